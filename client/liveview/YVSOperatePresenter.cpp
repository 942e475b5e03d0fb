/*
 * Turns signals of the operate-camera worker into dialogs. The constructor makes the connections,
 * and without a worker instance the object stays idle. The start of a run looks up its text and
 * shows the loading dialog, the end of the run hides it, and a failure opens a message box.
 */
#include "YVSOperatePresenter.h"

#include "CommonInterface.h"
#include "QFunction.h"
#include "ZYQCustomLoadingDialog.h"

#include <QCoreApplication>
#include <QString>

namespace {

// Showing and hiding must use the same id, or the dialog would stay open.
const int kLoadingId = 2;
const int kIconFailure = 3;

// QT_TRANSLATE_NOOP only marks the texts for translation. workerText translates them when they are
// shown, in the language then in use.
const struct {
    int nOperate;
    const char* pszText;
} kLoadingTexts[] = {
    {YVSOperateCameraThread::OperateConnect, QT_TRANSLATE_NOOP("YVSOperateCameraThread", "Connecting camera...")},
    {YVSOperateCameraThread::OperateDisconnect, QT_TRANSLATE_NOOP("YVSOperateCameraThread", "Disconnecting camera...")},
    {YVSOperateCameraThread::OperateStartGrabbing, QT_TRANSLATE_NOOP("YVSOperateCameraThread", "Start Grabbing...")},
    {YVSOperateCameraThread::OperateStopGrabbing, QT_TRANSLATE_NOOP("YVSOperateCameraThread", "Stop Grabbing...")},
};

// The texts keep the worker's translation context, where they were translated.
QString workerText(const char* pszText)
{
    return QCoreApplication::translate("YVSOperateCameraThread", pszText);
}

} // namespace

YVSOperatePresenter::YVSOperatePresenter(QWidget* pWindow, QObject* pParent)
    : QObject(pParent)
    , m_pWindow(pWindow)
{
    if (YVSOperateCameraThread* pThread = YVSOperateCameraThread::instance()) {
        // The worker emits these on the GUI thread: shown before its call returns.
        connect(pThread, &YVSOperateCameraThread::sigShowLoading, this, &YVSOperatePresenter::onShowLoading);
        connect(pThread, &YVSOperateCameraThread::sigShowingEnded, this, &YVSOperatePresenter::onShowingEnded);
        connect(pThread, &YVSOperateCameraThread::sigShowBox, this, &YVSOperatePresenter::onShowBox);
    }
}

void YVSOperatePresenter::onShowLoading(int nOperate)
{
    // An operation that is not in the table leaves the text empty; the dialog appears all the
    // same.
    QString strText;
    for (const auto& entry : kLoadingTexts) {
        if (entry.nOperate == nOperate)
            strText = workerText(entry.pszText);
    }
    ZYQCustomLoadingDialog::showLoading(strText, kLoadingId);
}

void YVSOperatePresenter::onShowingEnded()
{
    ZYQCustomLoadingDialog::hideLoading(kLoadingId);
    if (QWidget* pArea = COMMONINTERFACE::GetMultiRenderWidget())
        pArea->setFocus();
}

void YVSOperatePresenter::onShowBox(YVSOperateCameraThread::OperateResultInfo oOperateInfo)
{
    // The QPointer turns null once the window is destroyed; the main window then becomes the
    // parent.
    QWidget* pParent = m_pWindow ? m_pWindow.data() : COMMONINTERFACE::GetMainWindow();
    QFunction::ShowMessageBox(pParent, oOperateInfo.strBoxDetail, oOperateInfo.strBoxText,
        workerText(QT_TRANSLATE_NOOP("YVSOperateCameraThread", "Prompt")), kIconFailure);
}
