#ifndef YVSGLOBALSHORTCUT_H
#define YVSGLOBALSHORTCUT_H

#include <QObject>

// The client's system-wide hot keys. Registering them with the display server
// comes with the shortcut settings; until then the object only keeps its state.
class YVSGlobalShortCut : public QObject
{
    Q_OBJECT
public:
    explicit YVSGlobalShortCut(QObject* parent = nullptr);

    void registerAll();
    void unregisterAll();
    bool isRegistered() const { return m_bRegistered; }

signals:
    // The shortcut type (1 Connect ... 10 ActualSize, 12 the service panel).
    void activated(int nShortCutType);

private:
    bool m_bRegistered = false;
};

#endif // YVSGLOBALSHORTCUT_H
