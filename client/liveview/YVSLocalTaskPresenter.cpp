/*
 * Turns two signals of a local-file task into dialogs: an error text with an optional code becomes
 * a message box, and a flag shows or hides one loading dialog. The constructor makes both
 * connections, after which the task drives everything.
 */
#include "YVSLocalTaskPresenter.h"

#include "QLocalTask.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"

#include <QCoreApplication>

namespace {

const int kLoadingId = 0;

// The texts keep the task's translation context, where they were translated.
QString taskText(const char* pszText)
{
    return QCoreApplication::translate("QLocalTask", pszText);
}

} // namespace

YVSLocalTaskPresenter::YVSLocalTaskPresenter(QLocalTask* pTask, QObject* pParent)
    : QObject(pParent)
    , m_pTask(pTask)
{
    // Without a task nothing is connected and the presenter stays idle.
    if (!pTask)
        return;
    // The playback thread emits these: they arrive queued on the GUI thread.
    connect(pTask, &QLocalTask::SigErrorInfo, this, &YVSLocalTaskPresenter::onErrorInfo);
    connect(pTask, &QLocalTask::SigShowLoadingDlg, this, &YVSLocalTaskPresenter::onShowLoading);
}

void YVSLocalTaskPresenter::onErrorInfo(QString strInfo, int nErrorCode)
{
    // The unsigned cast gives a negative code its 32-bit pattern: -2 is shown as fffffffe. Code 0
    // adds no suffix, so an empty text with code 0 opens no box.
    if (nErrorCode != 0)
        strInfo += taskText(QT_TRANSLATE_NOOP("QLocalTask", "[Error code:0x"))
            + QString::number(uint32_t(nErrorCode), 16) + "]";
    if (strInfo.isEmpty())
        return;
    ZYQCustomMessageBox::error(nullptr, QString(), QString(), 1, strInfo);
}

void YVSLocalTaskPresenter::onShowLoading(bool bShow)
{
    if (bShow)
        ZYQCustomLoadingDialog::showLoading(
            taskText(QT_TRANSLATE_NOOP("QLocalTask", "Copying and renaming ...")), kLoadingId);
    else
        ZYQCustomLoadingDialog::hideLoading(kLoadingId);
}
