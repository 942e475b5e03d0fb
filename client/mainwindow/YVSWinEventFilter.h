#ifndef YVSWINEVENTFILTER_H
#define YVSWINEVENTFILTER_H

#include <QAbstractNativeEventFilter>
#include <QObject>

class YVSGlobalShortCut;

// Hands the hot keys of the window system to the shortcut object: the native
// events of the key grabs, or, where there are no grabs, the application's key presses.
class YVSWinEventFilter : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit YVSWinEventFilter(YVSGlobalShortCut* pShortCut);

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    YVSGlobalShortCut* m_pShortCut;
};

#endif // YVSWINEVENTFILTER_H
