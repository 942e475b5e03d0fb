/*
 * Keeps one table of held combinations and recognises their key presses in two ways. With an X
 * connection, registering also grabs the key on the root window, and presses are found by keycode
 * and modifier state in native events; without one, the table is compared with Qt key events. Qt
 * keys are first turned into virtual-key codes and those into X keysyms, so a key needs an entry
 * in both tables to be usable from Qt. The table and the NumLock bit are plain globals without a
 * lock, so calls must come from one thread.
 */
#include "hotkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMap>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <vector>

namespace tqos {

namespace {

// One registered combination, in the caller's terms and, after a successful grab, in those of the
// X server. The X fields stay 0 when there is no X connection.
struct Held {
    unsigned modifiers = 0;
    unsigned virtualKey = 0;
    // X11 only.
    xcb_keycode_t keycode = 0;
    uint16_t xModifiers = 0;
};

// Keyed by the caller's id. registerHotKey keeps both the ids and the combinations unique, so a
// lookup by combination finds at most one entry.
QMap<int, Held> g_held;

// keysymdef.h values.
enum : unsigned {
    KsSpace = 0x20,
    KsApostrophe = 0x27,
    KsComma = 0x2c,
    KsMinus = 0x2d,
    KsPeriod = 0x2e,
    KsSlash = 0x2f,
    KsSemicolon = 0x3b,
    KsEqual = 0x3d,
    KsBracketLeft = 0x5b,
    KsBackslash = 0x5c,
    KsBracketRight = 0x5d,
    KsGrave = 0x60,
    KsBackSpace = 0xff08,
    KsTab = 0xff09,
    KsClear = 0xff0b,
    KsReturn = 0xff0d,
    KsPause = 0xff13,
    KsEscape = 0xff1b,
    KsHome = 0xff50,
    KsLeft = 0xff51,
    KsUp = 0xff52,
    KsRight = 0xff53,
    KsDown = 0xff54,
    KsPrior = 0xff55,
    KsNext = 0xff56,
    KsEnd = 0xff57,
    KsPrint = 0xff61,
    KsInsert = 0xff63,
    KsNumLock = 0xff7f,
    KsKpEnter = 0xff8d,
    KsKpMultiply = 0xffaa,
    KsKpAdd = 0xffab,
    KsKpSubtract = 0xffad,
    KsKpDecimal = 0xffae,
    KsKpDivide = 0xffaf,
    KsKp0 = 0xffb0,
    KsF1 = 0xffbe,
    KsDelete = 0xffff
};

// Alt is taken as Mod1 and the Win key as Mod4, the usual X assignment; unlike NumLock, these two
// are not looked up in the server's map.
uint16_t xModifiersOf(unsigned modifiers)
{
    uint16_t x = 0;
    if (modifiers & HotKeyShift)
        x |= XCB_MOD_MASK_SHIFT;
    if (modifiers & HotKeyControl)
        x |= XCB_MOD_MASK_CONTROL;
    if (modifiers & HotKeyAlt)
        x |= XCB_MOD_MASK_1;
    if (modifiers & HotKeyWin)
        x |= XCB_MOD_MASK_4;
    return x;
}

// The modifiers that tell combinations apart. Masking an event's state with it removes Lock,
// NumLock and the mouse button bits, which must not affect the match.
const uint16_t kComboMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return QX11Info::connection();
}

// The modifier bit of NumLock in this server's modifier map (Mod2 on most).
uint16_t numLockMask(xcb_connection_t* c, xcb_key_symbols_t* symbols)
{
    // Stays in force when the server has no NumLock key or the mapping request fails.
    uint16_t mask = XCB_MOD_MASK_2;
    xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(symbols, KsNumLock);
    xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (numLock && reply) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < perModifier; ++k) {
                // The reply is a flat table of 8 rows, one per modifier, each perModifier keycodes
                // long. With 4 codes per row, a NumLock code at index 17 is in row 4, which gives
                // the bit 1 << 4, Mod2.
                const xcb_keycode_t code = codes[m * perModifier + k];
                // A zero code is an unused slot in the table, and a zero also ends the NumLock
                // list, so neither may count as a match.
                for (const xcb_keycode_t* n = numLock; code && *n; ++n) {
                    if (*n == code)
                        mask = uint16_t(1u << m);
                }
            }
        }
    }
    std::free(reply);
    std::free(numLock);
    return mask;
}

// X compares the modifiers of a grab exactly, so a single grab would stop working once Caps Lock
// or NumLock is on. Control+Alt is 0x0C and, with NumLock on Mod2, yields 0x0C, 0x0E, 0x1C and
// 0x1E.
std::vector<uint16_t> lockVariants(uint16_t base, uint16_t numLock)
{
    return {base, uint16_t(base | XCB_MOD_MASK_LOCK), uint16_t(base | numLock),
        uint16_t(base | XCB_MOD_MASK_LOCK | numLock)};
}

// Has to name the same keycode and modifier sets that were grabbed, hence the shared
// lockVariants(). The flush sends the requests at once instead of leaving them in the output
// buffer.
void ungrab(xcb_connection_t* c, const Held& held, uint16_t numLock)
{
    const xcb_window_t root = QX11Info::appRootWindow();
    for (uint16_t m : lockVariants(held.xModifiers, numLock))
        xcb_ungrab_key(c, held.keycode, root, m);
    xcb_flush(c);
}

// Set by each grab and used again when a combination is released.
uint16_t g_numLock = XCB_MOD_MASK_2;

// Fills in the X fields of held and takes the key in all four lock states, or in none. The caller
// stores held only on success.
bool grab(xcb_connection_t* c, Held& held)
{
    const unsigned keysym = hotKeyKeysym(held.virtualKey);
    if (!keysym)
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return false;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    g_numLock = numLockMask(c, symbols);
    xcb_key_symbols_free(symbols);
    // A keysym that no key of the current layout produces has no keycode. The list may still be
    // allocated then, so it is freed on this path too.
    if (!codes || !codes[0]) {
        std::free(codes);
        return false;
    }
    // When several keys carry the keysym, only the first one is grabbed.
    held.keycode = codes[0];
    std::free(codes);
    held.xModifiers = xModifiersOf(held.modifiers);
    const xcb_window_t root = QX11Info::appRootWindow();
    std::vector<xcb_void_cookie_t> cookies;
    // All four requests go out before any result is awaited, so the wait for the server is not
    // repeated for each variant.
    for (uint16_t m : lockVariants(held.xModifiers, g_numLock))
        cookies.push_back(xcb_grab_key_checked(c, 0, root, m, held.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    // Every cookie is checked even after a failure, so that each error is collected and freed here
    // and does not turn up later in the event queue.
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    // A refused grab is a refused hot key: keep none of its variants.
    if (!ok)
        ungrab(c, held, g_numLock);
    return ok;
}

// Compares the modifier sets for equality: a held Control+A does not cover Control+Shift+A.
bool isHeld(unsigned modifiers, unsigned virtualKey)
{
    for (const Held& held : qAsConst(g_held)) {
        if (held.modifiers == modifiers && held.virtualKey == virtualKey)
            return true;
    }
    return false;
}

} // namespace

unsigned hotKeyVirtualKey(int qtKey, bool keypad)
{
    // Keypad keys have codes of their own, so the keypad 7 gives 0x67 and the main 7 gives 0x37. A
    // keypad key outside this table yields 0 and never falls through to the main one.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return 0x6A;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        case Qt::Key_Period:
            return 0x6E;
        case Qt::Key_Slash:
            return 0x6F;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x6C;
        default:
            break;
        }
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return unsigned(0x60 + (qtKey - Qt::Key_0));
        return 0;
    }
    switch (qtKey) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Apostrophe:
        return 0xDE;
    case Qt::Key_Asterisk:
        return 0x6A;
    // Plus and equals share one code, so either Qt key leads to the same hot key.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Slash:
        return 0xBF;
    case Qt::Key_Semicolon:
        return 0xBA;
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Backslash:
        return 0xDC;
    case Qt::Key_BracketRight:
        return 0xDD;
    case Qt::Key_QuoteLeft:
        return 0xC0;
    case Qt::Key_Escape:
        return 0x1B;
    // Qt reports Shift+Tab as Backtab; both are the same physical key, and Shift is carried in the
    // modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Print:
        return 0x2A;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    default:
        break;
    }
    // For digits and capital letters the Qt value, the ASCII code and the virtual-key code are the
    // same number.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return unsigned(qtKey);
    // Both ranges are contiguous: F5 is 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return unsigned(0x70 + (qtKey - Qt::Key_F1));
    return 0;
}

unsigned hotKeyModifiers(int qtModifiers)
{
    unsigned bits = 0;
    if (qtModifiers & Qt::ShiftModifier)
        bits |= HotKeyShift;
    if (qtModifiers & Qt::ControlModifier)
        bits |= HotKeyControl;
    if (qtModifiers & Qt::AltModifier)
        bits |= HotKeyAlt;
    if (qtModifiers & Qt::MetaModifier)
        bits |= HotKeyWin;
    return bits;
}

// Covers every code that hotKeyVirtualKey() can return. A code added there needs a keysym here as
// well, or registerHotKey() will refuse it.
unsigned hotKeyKeysym(unsigned vk)
{
    if ((vk >= 0x30 && vk <= 0x39))
        return vk;
    if (vk >= 0x41 && vk <= 0x5A)
        return vk + 0x20; // the lower-case keysym names the key
    // The keypad digits and the function keys are contiguous in both tables: 0x67 becomes 0xffb7,
    // and 0x74 (F5) becomes 0xffc2.
    if (vk >= 0x60 && vk <= 0x69)
        return KsKp0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)
        return KsF1 + (vk - 0x70);
    switch (vk) {
    case 0x20:
        return KsSpace;
    case 0xDE:
        return KsApostrophe;
    case 0x6A:
        return KsKpMultiply;
    case 0xBB:
        return KsEqual;
    case 0xBC:
        return KsComma;
    case 0xBD:
        return KsMinus;
    case 0xBE:
        return KsPeriod;
    case 0xBF:
        return KsSlash;
    case 0xBA:
        return KsSemicolon;
    case 0xDB:
        return KsBracketLeft;
    case 0xDC:
        return KsBackslash;
    case 0xDD:
        return KsBracketRight;
    case 0xC0:
        return KsGrave;
    case 0x1B:
        return KsEscape;
    case 0x09:
        return KsTab;
    case 0x08:
        return KsBackSpace;
    case 0x0D:
        return KsReturn;
    case 0x2D:
        return KsInsert;
    case 0x2E:
        return KsDelete;
    case 0x13:
        return KsPause;
    case 0x2A:
        return KsPrint;
    case 0x0C:
        return KsClear;
    case 0x24:
        return KsHome;
    case 0x23:
        return KsEnd;
    case 0x25:
        return KsLeft;
    case 0x26:
        return KsUp;
    case 0x27:
        return KsRight;
    case 0x28:
        return KsDown;
    case 0x21:
        return KsPrior;
    case 0x22:
        return KsNext;
    case 0x6B:
        return KsKpAdd;
    case 0x6D:
        return KsKpSubtract;
    case 0x6E:
        return KsKpDecimal;
    case 0x6F:
        return KsKpDivide;
    case 0x6C:
        return KsKpEnter;
    default:
        return 0;
    }
}

// Tells the caller which matcher applies: hotKeyOfNativeEvent() when true, hotKeyOfKeyEvent() when
// false.
bool hotKeysGrabbed()
{
    return connection() != nullptr;
}

bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey)
{
    // These tests come before the grab, because the server does not refuse a second grab of the
    // same key by the same client. The keysym test also applies without X, so the same keys are
    // accepted on either path.
    if (g_held.contains(id) || isHeld(modifiers, virtualKey) || !hotKeyKeysym(virtualKey))
        return false;
    Held held;
    held.modifiers = modifiers;
    held.virtualKey = virtualKey;
    if (xcb_connection_t* c = connection()) {
        if (!grab(c, held))
            return false;
    }
    // Reached only once the grab has succeeded or none was needed, so a refused combination leaves
    // no entry.
    g_held.insert(id, held);
    return true;
}

bool unregisterHotKey(int id)
{
    auto it = g_held.find(id);
    if (it == g_held.end())
        return false;
    // The grab goes first, while the entry still supplies the keycode and modifiers.
    if (xcb_connection_t* c = connection())
        ungrab(c, it.value(), g_numLock);
    g_held.erase(it);
    return true;
}

// The outputs are written only when the result is true. Releases are reported too, with *press
// false.
bool hotKeyOfNativeEvent(
    const QByteArray& eventType, void* message, bool* press, unsigned* modifiers, unsigned* virtualKey)
{
    if (eventType != "xcb_generic_event_t" || !message || g_held.isEmpty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout, so this cast serves both.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // The grabs are on the root window and their events name it; key events for other windows are
    // left alone.
    if (key->event != QX11Info::appRootWindow())
        return false;
    for (const Held& held : qAsConst(g_held)) {
        // Control with NumLock on Mod2 arrives as state 0x14; the mask leaves 0x04, which equals
        // the stored Control bit.
        if (held.keycode == key->detail && held.xModifiers == (key->state & kComboMask)) {
            *press = type == XCB_KEY_PRESS;
            *modifiers = held.modifiers;
            *virtualKey = held.virtualKey;
            return true;
        }
    }
    return false;
}

// Reports presses only, and writes the outputs only on a match. The keypad flag picks the table
// and is not part of the compared modifiers.
bool hotKeyOfKeyEvent(const QKeyEvent* event, unsigned* modifiers, unsigned* virtualKey)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const unsigned bits = hotKeyModifiers(int(event->modifiers()));
    const unsigned vk = hotKeyVirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (!vk || !isHeld(bits, vk))
        return false;
    *modifiers = bits;
    *virtualKey = vk;
    return true;
}

bool hotKeyAvailable(int qtModifiers, int qtKey)
{
    const unsigned virtualKey = hotKeyVirtualKey(qtKey, (unsigned(qtModifiers) & unsigned(Qt::KeypadModifier)) != 0);
    if (virtualKey == 0)
        return false;
    const unsigned modifiers = hotKeyModifiers(qtModifiers);
    // Control+F5, for example, is tried under 0x74 XOR 2 = 0x76.
    const int id = int(virtualKey ^ modifiers);
    if (!registerHotKey(id, modifiers, virtualKey))
        return false;
    unregisterHotKey(id);
    return true;
}

} // namespace tqos
