#ifndef YVSNATIVEEVENTFILTER_H
#define YVSNATIVEEVENTFILTER_H

#include <QAbstractNativeEventFilter>
#include <QString>

class QWidget;
class YVSNativeEventFilterPrivate;

// Receives the messages other programs of the suite send to this one and hands
// them to the main window: the language change becomes the custom event 1100,
// the close message closes the window. On Linux the messages come over a
// per-user local socket named after the program; window messages do not exist.
// A main window whose X window another program destroys is closed as by its
// close button, marked with WindowLostProperty, so the program does not run on
// without a window; a window whose close is refused (the program is busy) is
// shown again.
class YVSNativeEventFilter : public QAbstractNativeEventFilter
{
public:
    static const int LanguageChangeMessage = 2048;
    static const int CloseMessage = 16; // WM_CLOSE
    static const int LanguageChangeEventType = 1100;
    // Set (true) on the main window before the close that follows its X window's loss.
    static constexpr const char* WindowLostProperty = "tqlvWindowLost";

    explicit YVSNativeEventFilter(QWidget* mainWindow);
    // serverName: the socket name (default: the program's base name).
    YVSNativeEventFilter(QWidget* mainWindow, const QString& serverName);
    ~YVSNativeEventFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
    // True when the native event tells that the shown window's X window was destroyed.
    static bool isWindowDestroyed(const QByteArray& eventType, void* message, const QWidget* window);

    bool isListening() const;
    QString serverName() const;
    // Hands one message to the main window as a window message would arrive.
    void deliverMessage(int message, qintptr wParam, qintptr lParam);

private:
    Q_DISABLE_COPY(YVSNativeEventFilter)
    YVSNativeEventFilterPrivate* d;
};

#endif // YVSNATIVEEVENTFILTER_H
