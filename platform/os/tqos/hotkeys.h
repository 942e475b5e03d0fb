#pragma once
// System-wide hot keys. On X11 a hot key is a passive key grab on the root
// window (once per Lock/NumLock state); elsewhere the held combinations are
// matched against the application's own key events.

#include <QByteArray>

class QKeyEvent;

namespace tqos {

// The hot-key modifier bits.
enum HotKeyModifier : unsigned { HotKeyAlt = 1, HotKeyControl = 2, HotKeyShift = 4, HotKeyWin = 8 };

// The virtual-key code of a Qt key from the main or the keypad table; 0 outside it.
unsigned hotKeyVirtualKey(int qtKey, bool keypad);
// The hot-key modifier bits of a Qt modifier set; other bits are ignored.
unsigned hotKeyModifiers(int qtModifiers);
// The X keysym of a virtual-key code; 0 without one.
unsigned hotKeyKeysym(unsigned virtualKey);

// Whether presses come as native events of key grabs (X11) rather than as key events.
bool hotKeysGrabbed();

// Takes the combination under that id; false when it is held already, here or
// by another client, or when the key has no keysym.
bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey);
// Releases the combination of that id; false when the id holds none.
bool unregisterHotKey(int id);
// Whether a Qt key and modifier set (keypad bit included) could be held now:
// takes the combination under the id modifiers XOR key and releases it at once.
// False without a virtual key, or when it is held, here or by another client.
bool hotKeyAvailable(int qtModifiers, int qtKey);

// A native event of a held combination: true, with press set for a press and
// the combination filled in.
bool hotKeyOfNativeEvent(
    const QByteArray& eventType, void* message, bool* press, unsigned* modifiers, unsigned* virtualKey);
// Without grabs: whether a key press is a held combination.
bool hotKeyOfKeyEvent(const QKeyEvent* event, unsigned* modifiers, unsigned* virtualKey);

} // namespace tqos
