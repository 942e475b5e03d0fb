/*
 * Holds the configured shortcuts as system-wide hot keys and reports them as action numbers. Each
 * settings pair is turned into a native key and modifier bits, entered in a map and registered,
 * along with its keypad alternate if there is one. An event filter hands held keys to deliver,
 * which looks them up in the map. Key presses that arrive while no keys are held go through
 * deliverKeyPress, which searches the settings instead, because unregisterAll empties the map.
 */
#include "YVSGlobalShortCut.h"

#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "YVSWinEventFilter.h"
#include "ZYQCustom.h"

#include <QCoreApplication>

#include <tqos/hotkeys.h>

namespace {

// The settings pair of an action, false without a store.
bool shortcutPair(const QLocalCfg* pCfg, int nAction, int* pModifiers, int* pKey)
{
    // The macro list expands to one case per shortcut, each reading that shortcut's two getters.
    // An action outside the list returns false and leaves the outputs untouched.
    switch (nAction) {
#define YVS_SHORTCUT_CASE(Stem, Key, Action, Modifiers, KeyCode)                                                       \
    case Action:                                                                                                       \
        *pModifiers = pCfg->Get##Stem##ModifierKey();                                                                  \
        *pKey = pCfg->Get##Stem##ShortcutKey();                                                                        \
        return true;
        QLOCALCFG_SHORTCUTS(YVS_SHORTCUT_CASE)
#undef YVS_SHORTCUT_CASE
    default:
        return false;
    }
}

// There is no 11. A new action needs an entry here as well as in the macro list, or forEachPair
// does not visit it.
const int kActions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

// Every action's current pair, in action order; nothing without a store.
template <typename Fn> void forEachPair(Fn fn)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    for (int nAction : kActions) {
        int nModifiers = 0;
        int nKey = 0;
        if (shortcutPair(pCfg, nAction, &nModifiers, &nKey))
            fn(nModifiers, nKey, nAction);
    }
}

} // namespace

YVSGlobalShortCut::YVSGlobalShortCut(QObject* parent)
    : QObject(parent)
{
    registerAll();
    m_pFilter = new YVSWinEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(m_pFilter);
    QCoreApplication::instance()->installEventFilter(m_pFilter);
}

YVSGlobalShortCut::~YVSGlobalShortCut()
{
    unregisterAll();
    // The application object may already be gone at shutdown; then there is nothing to remove the
    // filter from.
    if (QCoreApplication* pApp = QCoreApplication::instance()) {
        pApp->removeNativeEventFilter(m_pFilter);
        pApp->removeEventFilter(m_pFilter);
    }
    delete m_pFilter;
}

bool YVSGlobalShortCut::nativeKey(int nModifiers, int nKey, unsigned* pVirtualKey, unsigned* pModifiers)
{
    // Qt gives keypad digits the same key codes as the main row, so the keypad modifier has to
    // tell them apart. The cast through quint32 prevents sign extension.
    const bool bKeypad = YVSInterface::testFlag(quint64(Qt::KeypadModifier), quint64(quint32(nModifiers)));
    *pVirtualKey = tqos::hotKeyVirtualKey(nKey, bKeypad);
    *pModifiers = tqos::hotKeyModifiers(nModifiers);
    return *pVirtualKey != 0;
}

bool YVSGlobalShortCut::registerOne(int nModifiers, int nKey, int nAction)
{
    // A bare Delete stays the applications' own key.
    if (nModifiers == 0 && nKey == Qt::Key_Delete)
        return true;
    int nAltKey = 0;
    int nAltModifiers = 0;
    const bool bAlternate = QLocalCfg::GetKeypadAlternateKey(nKey, nModifiers, nAltKey, nAltModifiers);
    unsigned nVirtualKey = 0;
    unsigned nBits = 0;
    bool bOk = true;
    if (nativeKey(nModifiers, nKey, &nVirtualKey, &nBits)) {
        // The map entry is made whether or not the registration succeeds, and a later action with
        // the same combination replaces it. The id is the key XOR the modifier bits; unregisterOne
        // must compute it the same way.
        m_hotKeys[NativeKey(nVirtualKey, nBits)] = nAction;
        bOk = tqos::registerHotKey(int(nVirtualKey ^ nBits), nBits, nVirtualKey);
    }
    if (bAlternate && nativeKey(nAltModifiers, nAltKey, &nVirtualKey, &nBits)) {
        m_hotKeys[NativeKey(nVirtualKey, nBits)] = nAction;
        // The alternate is not registered once the main key has failed, though its map entry is
        // still made.
        if (bOk)
            bOk = tqos::registerHotKey(int(nVirtualKey ^ nBits), nBits, nVirtualKey);
    }
    return bOk;
}

// Mirrors registerOne: ids are recomputed from the pair, and the alternate is released only if the
// main key was released or has no native key.
void YVSGlobalShortCut::unregisterOne(int nModifiers, int nKey)
{
    int nAltKey = 0;
    int nAltModifiers = 0;
    const bool bAlternate = QLocalCfg::GetKeypadAlternateKey(nKey, nModifiers, nAltKey, nAltModifiers);
    unsigned nVirtualKey = 0;
    unsigned nBits = 0;
    bool bMainReleased = true;
    if (nativeKey(nModifiers, nKey, &nVirtualKey, &nBits))
        bMainReleased = tqos::unregisterHotKey(int(nVirtualKey ^ nBits));
    if (bAlternate && bMainReleased && nativeKey(nAltModifiers, nAltKey, &nVirtualKey, &nBits))
        tqos::unregisterHotKey(int(nVirtualKey ^ nBits));
}

void YVSGlobalShortCut::registerAll()
{
    forEachPair([this](int nModifiers, int nKey, int nAction) { registerOne(nModifiers, nKey, nAction); });
}

// Works from the pairs now in the settings, not from the map. Call it before the settings change,
// or the ids of the old pairs can no longer be computed.
void YVSGlobalShortCut::unregisterAll()
{
    m_hotKeys.clear();
    forEachPair([this](int nModifiers, int nKey, int) { unregisterOne(nModifiers, nKey); });
    m_hotKeys.clear();
}

bool YVSGlobalShortCut::IsShortCutAvailable(int nModifiers, int nKey)
{
    return tqos::hotKeyAvailable(nModifiers, nKey);
}

// Compares native values, so different Qt spellings of one combination match. The first match in
// action order wins, and later pairs are then skipped. A bare Delete is passed over, as in
// registerOne.
int YVSGlobalShortCut::configuredAction(unsigned nVirtualKey, unsigned nModifiers)
{
    int nFound = 0;
    auto matches = [&](int nMods, int nKey) {
        unsigned nVk = 0;
        unsigned nBits = 0;
        return nativeKey(nMods, nKey, &nVk, &nBits) && nVk == nVirtualKey && nBits == nModifiers;
    };
    forEachPair([&](int nModifiers, int nKey, int nAction) {
        if (nFound || (nModifiers == 0 && nKey == Qt::Key_Delete))
            return;
        int nAltKey = 0;
        int nAltModifiers = 0;
        if (matches(nModifiers, nKey)
            || (QLocalCfg::GetKeypadAlternateKey(nKey, nModifiers, nAltKey, nAltModifiers)
                && matches(nAltModifiers, nAltKey)))
            nFound = nAction;
    });
    return nFound;
}

// False means the press was not used: it has no native key, shortcuts are disabled at the moment,
// or no action has this combination.
bool YVSGlobalShortCut::deliverKeyPress(int nQtModifiers, int nQtKey)
{
    unsigned nVirtualKey = 0;
    unsigned nBits = 0;
    if (!nativeKey(nQtModifiers, nQtKey, &nVirtualKey, &nBits) || !ZYQCustom::enableActiveShortcut())
        return false;
    const int nAction = configuredAction(nVirtualKey, nBits);
    if (nAction == 0)
        return false;
    emit activated(nAction);
    return true;
}

void YVSGlobalShortCut::deliver(unsigned nVirtualKey, unsigned nModifiers)
{
    if (!ZYQCustom::enableActiveShortcut())
        return;
    // A combination missing from the map is still reported, as action 0, so receivers must accept
    // that value.
    emit activated(m_hotKeys.value(NativeKey(nVirtualKey, nModifiers), 0));
}
