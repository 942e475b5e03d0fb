#ifndef YVSGLOBALSHORTCUT_H
#define YVSGLOBALSHORTCUT_H

#include <QMap>
#include <QObject>
#include <QPair>

class YVSWinEventFilter;

// The client's system-wide shortcuts: each configured pair of the settings store
// held as a hot key, reported as its action number while the kit allows.
class YVSGlobalShortCut : public QObject
{
    Q_OBJECT
public:
    // (virtual key, modifier bits), ordered by key, then modifiers.
    typedef QPair<unsigned, unsigned> NativeKey;

    explicit YVSGlobalShortCut(QObject* parent = nullptr);
    ~YVSGlobalShortCut() override;

    // Actions 1 to 10 and 12 from the settings store (the map is not cleared first).
    void registerAll();
    void unregisterAll();
    // The settings dialog's names for the two.
    void RegisterShortCuts() { registerAll(); }
    void UnregisterShortCuts() { unregisterAll(); }
    bool isRegistered() const { return !m_hotKeys.isEmpty(); }
    const QMap<NativeKey, int>& hotKeys() const { return m_hotKeys; }

    // Whether the combination can be held now (tqos::hotKeyAvailable); for the older callers.
    static bool IsShortCutAvailable(int nModifiers, int nKey);
    // The virtual key and modifier bits of a Qt key and modifiers; false outside the tables.
    static bool nativeKey(int nModifiers, int nKey, unsigned* pVirtualKey, unsigned* pModifiers);

    // The filter's delivery of a hot key.
    void deliver(unsigned nVirtualKey, unsigned nModifiers);
    // A key press that reached one of the client's windows while no key is held:
    // true when it is a configured shortcut and was delivered.
    bool deliverKeyPress(int nQtModifiers, int nQtKey);

signals:
    // The shortcut type (1 Connect ... 10 ActualSize, 12 the service panel), 0 for an unknown key.
    void activated(int nShortCutType);

private:
    // The action of a combination in the settings pairs, keypad alternates included; 0 for none.
    static int configuredAction(unsigned nVirtualKey, unsigned nModifiers);
    bool registerOne(int nModifiers, int nKey, int nAction);
    void unregisterOne(int nModifiers, int nKey);

    QMap<NativeKey, int> m_hotKeys;
    YVSWinEventFilter* m_pFilter = nullptr;
};

#endif // YVSGLOBALSHORTCUT_H
