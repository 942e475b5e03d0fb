#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

// The client's process-wide notifier: any thread hands user-visible messages to the GUI through
// its signals; receivers connect with automatic connections. Created on the GUI thread at start.
class QFunction : public QObject
{
    Q_OBJECT
public:
    // Message-log levels of SigShowMessage.
    enum MsgLogLevel { MsgInfo = 0, MsgWarning = 1, MsgCritical = 2 };

    static QFunction* GetInstance();
    static void DestroyInstance();

    // Emits SigShowMessage on the hub; callers skip it when GetInstance() returned null.
    static void ShowMessage(QFunction* hub, int nMsgLogLevel, const QString& strSource, const QString& strMsg);
    // The kit's simple box; returns when it closes. An empty title becomes "Prompt". With an
    // empty second string the box shows the first; otherwise the second, with the first as detail.
    static int ShowMessageBox(
        QWidget* parent, const QString& strFirst, const QString& strSecond, const QString& strTitle, int nIconStyle);
    // The text as an HTML span in that colour, escaped, optionally bold.
    static QString FormatRichText(const QString& strText, const QColor& color, bool bBold);

    void ShowStatusBarMsg(const QString& message, int timeout);
    // Nothing is emitted for camera id -1.
    void StopRender(long lCameraID);
    void NotifyNoFrameCallback(long lCameraID);
    void NotifyTaskDestroyed(long lCameraID);

signals:
    void SigShowMessage(int nMsgLogLevel, QString strSource, QString strMsg);
    void SigShowStatusBarMsg(QString message, int timeout);
    void SigShowPromptByThread(int nShowType, QString strMsg, QString strTextTitle);
    void SigStopRender(long lCameraID);
    // On the render thread: a frame reached the renderer while no frame callback was registered.
    void SigNoFrameCallback(long lCameraID);
    // The camera's task is being destroyed.
    void SigTaskDestroyed(long lCameraID);

private slots:
    void OnShowPromptByThread(int nShowType, QString strMsg, QString strTextTitle);

private:
    QFunction();
    ~QFunction() override;
};
