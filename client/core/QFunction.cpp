/*
 * Relays messages and camera events as signals of one shared QFunction object, and shows message
 * boxes. Callers get the object from GetInstance and call a method, which emits the matching
 * signal to whoever is connected. A prompt goes through the object's own signal and slot, while
 * ShowMessageBox opens its box directly in the calling thread.
 */
#include "QFunction.h"

#include "ZYQCustomMessageBox.h"

#include <new>

namespace {

QFunction* g_hub = nullptr;

const long kNoCamera = -1;

} // namespace

QFunction::QFunction()
    : QObject(nullptr)
{
    // With the default automatic connection a signal from another thread is queued, so the box
    // opens in the thread that the object lives in.
    connect(this, &QFunction::SigShowPromptByThread, this, &QFunction::OnShowPromptByThread);
}

QFunction::~QFunction() = default;

QFunction* QFunction::GetInstance()
{
    // There is no lock here, so the first call must finish before other threads ask for the
    // object. After DestroyInstance the next call creates a new one.
    if (!g_hub) {
        try {
            g_hub = new QFunction;
        } catch (const std::bad_alloc&) {
            g_hub = nullptr;
        }
    }
    return g_hub;
}

void QFunction::DestroyInstance()
{
    delete g_hub;
    g_hub = nullptr;
}

void QFunction::ShowMessage(QFunction* hub, int nMsgLogLevel, const QString& strSource, const QString& strMsg)
{
    if (hub)
        emit hub->SigShowMessage(nMsgLogLevel, strSource, strMsg);
}

int QFunction::ShowMessageBox(
    QWidget* parent, const QString& strFirst, const QString& strSecond, const QString& strTitle, int nIconStyle)
{
    const QString title = strTitle.isEmpty() ? tr("Prompt") : strTitle;
    if (strSecond.isEmpty())
        return ZYQCustomMessageBox::simple(parent, strFirst, QString(), title, nIconStyle, false);
    return ZYQCustomMessageBox::simple(parent, strSecond, strFirst, title, nIconStyle, false);
}

QString QFunction::FormatRichText(const QString& strText, const QColor& color, bool bBold)
{
    QString text = strText;
    // The ampersand goes first, or those added by the later steps would be escaped again. The line
    // breaks go last, so that the angle brackets of the break tag stay markup.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    // Two digits for each part, padded with zero: red 10 becomes 0a. Alpha is left out.
    const QString hex = QStringLiteral("%1%2%3")
                            .arg(color.red(), 2, 16, QLatin1Char('0'))
                            .arg(color.green(), 2, 16, QLatin1Char('0'))
                            .arg(color.blue(), 2, 16, QLatin1Char('0'));
    // One pass: filling the placeholders one by one would also fill a "%2" or "%3" in the text.
    return QStringLiteral("<span style=\" color:#%1; font-size:13px;font-family:Lato ;%3\">%2</span>")
        .arg(hex, text, bBold ? QStringLiteral("font-weight:bold") : QString());
}

void QFunction::ShowStatusBarMsg(const QString& message, int timeout)
{
    emit SigShowStatusBarMsg(message, timeout);
}

void QFunction::StopRender(long lCameraID)
{
    if (lCameraID != kNoCamera)
        emit SigStopRender(lCameraID);
}

void QFunction::NotifyNoFrameCallback(long lCameraID)
{
    if (lCameraID != kNoCamera)
        emit SigNoFrameCallback(lCameraID);
}

void QFunction::NotifyTaskDestroyed(long lCameraID)
{
    if (lCameraID != kNoCamera)
        emit SigTaskDestroyed(lCameraID);
}

void QFunction::OnShowPromptByThread(int nShowType, QString strMsg, QString strTextTitle)
{
    // A null parent is the kit's main dialog, which the main window registers together with
    // itself as the client's main window.
    ZYQCustomMessageBox::simple(nullptr, strMsg, strTextTitle, tr("Prompt"), nShowType, false);
}
