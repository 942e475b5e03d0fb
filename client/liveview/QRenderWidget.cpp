/*
 * Runs one view of the multi-view area: title bar, docked tool bar, preview and status bar in a
 * column, plus floating helpers parented to the shared area widget. The id decides the kind of
 * view: from 0 up it is a camera looked up in the registry when needed, -1 is a placeholder, and
 * anything lower plays a local file through a task the view owns. Starting a grab launches the
 * capture thread and the info timers, and stopping takes one last record before the timers end.
 * The live-view flag decides whether the preview and sub view paint for themselves.
 */
#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QStatusItemSelectWidget.h"
#include "QSubPrevWidget.h"
#include "StructDrawRectInfo.h"
#include "YVSCrossHelperWidget.h"
#include "YVSHistogramSubWidget.h"
#include "YVSGridWidget.h"
#include "YVSHistogramWidget.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomSaveDoneHintDlg.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int kPlaceholderId = -1;
// Must equal QRenderToolBar::IdGrid.
const int kGridButton = 75;
const int kCameraLinkDevice = 8;
// Column of the collection table whose cell is set to 0 when a grabbing view is hidden.
const int kDisplayRateColumn = 9;
const int kSubViewSize = 200;
const int kSubViewMargin = 11;
const int kStatusBarHeight = 29;
const int kDockToolBarHeight = 40;
// Also the order of the menu entries. 68 and 69 answer a pending rectangle in OnRBtnClicked before
// they are passed on.
const int kMenuIds[] = {62, 63, 64, 65, 66, 67, 58, 68, 69};

} // namespace

QRenderWidget::QRenderWidget(int lCameraID, QWidget* parent)
    : QWidget(parent)
    , m_lCameraID(lCameraID)
{
    // BuildLayout and Connect use the children without creating them, so this has to run first.
    BuildChildren();
    BuildLayout();
    Connect();
    ResetStatusBar(false);
    setMouseTracking(true);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
    onRenderViewStateChanged(-1);
}

QRenderWidget::~QRenderWidget()
{
    // Must come before ReleaseChildren, which nulls the preview; after that ResetDisplay would
    // return without clearing anything.
    ResetDisplay();
    ReleaseChildren();
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

// Children come in two groups. Those parented to the view live in its layout or on top of it;
// those parented to the area float outside it, so they do not hide, move or die with the view, and
// other methods have to do that by hand.
void QRenderWidget::BuildChildren()
{
    QWidget* pArea = COMMONINTERFACE::GetMultiRenderWidget();
    m_pFrameInfoTimer = new QTimer(this);
    m_pFrameInfoTimer->setInterval(kFrameInfoMs);
    m_pEmbeddedInfoTimer = new QTimer(this);
    m_pEmbeddedInfoTimer->setInterval(kEmbeddedInfoMs);
    m_pCaptureThread = new YVSCaptureInfoThread(this);
    m_pPreview = new QPreviewWidget(m_lCameraID, this);
    m_pStatusBar = new QPrevStatusBar(this);
    m_pTitleBar = new QPrevTitleBar(m_lCameraID, this);
    m_pSubView = new QSubPrevWidget(this);
    m_pItemSelector = new QStatusItemSelectWidget(pArea);
    m_pItemSelector->hide();
    m_pRecordingTip = new YVSRecordingTipWidget(pArea, m_lCameraID);
    m_pRecordingTip->hide();
    m_pCrossHelper = new YVSCrossHelperWidget(pArea);
    m_pCrossHelper->hide();
    // From here on the view filters events of the overlays, title bar and preview; eventFilter
    // sorts them.
    m_pCrossHelper->installEventFilter(this);
    m_pTitleBar->installEventFilter(this);
    m_pPreview->installEventFilter(this);
    m_pPreview->GetDisplayWidget()->installEventFilter(this);
    if (pArea)
        m_pRecordingTip->installEventFilter(pArea);

    m_pMenu = new ZYQCustomMenu(this);
    // The entries start without text; the id in the action data is what identifies them.
    for (int nId : kMenuIds)
        m_pMenu->addAction(QString())->setData(nId);

    // The placeholder gets no tool bars, grid or histogram, so those pointers stay null and their
    // users must test them.
    if (m_lCameraID != kPlaceholderId) {
        m_pFloatToolBar = new QRenderToolBar(m_lCameraID, pArea);
        m_pFloatToolBar->hide();
        m_pSubView->setFixedSize(kSubViewSize, kSubViewSize);
        m_pDockToolBar = new QRenderToolBar(m_lCameraID, this);
        // Qt::Widget clears any window flag from the base class, so the bar sits in the layout
        // instead of opening as a window. Changing flags hides a widget, and the bar stays hidden
        // until a file is opened.
        m_pDockToolBar->setWindowFlags(Qt::Widget);
        m_pDockToolBar->setFixedHeight(kDockToolBarHeight);
        m_pDockToolBar->hide();
        m_pGrid = new YVSGridWidget(pArea);
        m_pGrid->hide();
        m_pGrid->installEventFilter(this);
        m_pHistogram = new YVSHistogramWidget(m_lCameraID, pArea);
        m_pHistogram->hide();
        // Ids below -1 are local files, for example -2. The task is created without a parent, so
        // ReleaseChildren has to delete it; the tip, sub view and both bars merely share the
        // pointer.
        if (m_lCameraID < kPlaceholderId) {
            m_pLocalTask = new QLocalTask(m_lCameraID);
            m_pRecordingTip->setLocalTask(m_pLocalTask);
            m_pSubView->SetLocalTask(m_pLocalTask);
            m_pFloatToolBar->SetLocalTask(m_pLocalTask);
            m_pDockToolBar->SetLocalTask(m_pLocalTask);
        }
    }
    // The children read the view's parts they need from what it hands them.
    m_pPreview->SetCrossHelperWidget(m_pCrossHelper);
    m_pSubView->SetPreviewWidget(m_pPreview);
    // The captured view outlives the callback, because ReleaseChildren deletes the status bar
    // while the view still exists.
    m_pStatusBar->SetItemCheck([this](int nItem) { return IsStatusItemChecked(nItem); });
    m_pStatusBar->setFixedHeight(kStatusBarHeight);
    // Created for every id, unlike m_pHistogram, so one may exist without the other.
    m_pHistogramSub = new YVSHistogramSubWidget(this);
    m_pHistogramSub->hide();
}

void QRenderWidget::BuildLayout()
{
    auto* pGrid = new QGridLayout;
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->addWidget(m_pPreview, 0, 0);
    auto* pBox = new QVBoxLayout(this);
    pBox->setSpacing(0);
    pBox->setContentsMargins(0, 0, 0, 0);
    pBox->addWidget(m_pTitleBar);
    if (m_pDockToolBar)
        pBox->addWidget(m_pDockToolBar);
    pBox->addLayout(pGrid);
    pBox->addWidget(m_pStatusBar);
    // Not part of any layout: it lies over the preview and PlaceSubView positions it. Without an
    // explicit hide Qt would show it together with the view.
    m_pSubView->hide();
}

void QRenderWidget::Connect()
{
    bool bOk = true;
    // One failure keeps bOk false, yet later connections are still made because each connect call
    // is evaluated before the lambda runs. The single check at the end reports the sum.
    auto must = [&bOk](const QMetaObject::Connection& c) { bOk = bOk && bool(c); };
    must(connect(m_pPreview, &QPreviewWidget::SigMousePos, this, &QRenderWidget::OnPreviewWidgetMouseMove));
    if (m_pHistogram)
        must(connect(this, &QRenderWidget::SigMousePos, m_pHistogram, &YVSHistogramWidget::onMousePos));
    must(connect(m_pPreview, &QPreviewWidget::SigZoomInfo, this, &QRenderWidget::OnPreviewWidgetZoomInfo));
    must(connect(m_pPreview, &QPreviewWidget::SigFrameSizeChanged, this, &QRenderWidget::OnFrameSizeChanged));
    must(connect(m_pPreview, &QPreviewWidget::SigUpdateVideoDisplay, this, &QRenderWidget::OnUpdateDisplayRect));
    must(connect(m_pFrameInfoTimer, &QTimer::timeout, this, &QRenderWidget::OnTimerUpdateFrameInfo));
    must(connect(m_pEmbeddedInfoTimer, &QTimer::timeout, this, &QRenderWidget::OnTimerUpdateEmbeddedInfo));
    must(connect(m_pStatusBar, &QPrevStatusBar::SigItemSelectBtnPressed, this, &QRenderWidget::OnItemSelectBtnPressed));
    must(connect(m_pStatusBar, &QPrevStatusBar::SigSubViewBtnPressed, this, &QRenderWidget::OnSubViewBtnPressed));
    must(connect(m_pItemSelector, &QStatusItemSelectWidget::SigItemToggled, m_pStatusBar,
        &QPrevStatusBar::OnItemSelectWidgetToggled));
    must(connect(m_pItemSelector, &QStatusItemSelectWidget::SigStatusChanged, this, &QRenderWidget::OnStatusChanged));
    // Automatic: queued from the loop; direct from the final refresh, so the
    // final record is in place for the last tick.
    must(
        connect(m_pCaptureThread, &YVSCaptureInfoThread::SigUpdateCaputure, this, &QRenderWidget::OnUpdateCaptureInfo));
    // Both bars feed the same slots, so it makes no difference to the view which one was clicked.
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar) {
            must(connect(pBar, &QRenderToolBar::SigToolBarBtnClicked, this, &QRenderWidget::onToolBarBtnClicked));
            must(connect(pBar, &QRenderToolBar::SigLiveViewChanged, this, &QRenderWidget::SetDisplayState));
        }
    must(connect(m_pMenu, &QMenu::triggered, this, &QRenderWidget::OnRBtnClicked));
    must(connect(m_pTitleBar, &QPrevTitleBar::SigClose, this, &QRenderWidget::SigClose));
    must(connect(this, &QRenderWidget::SigShowSaveMsg, this, &QRenderWidget::OnSigShowSaveMsg));
    if (m_pHistogram) {
        must(connect(m_pHistogram, &YVSHistogramWidget::sigROIVisible, m_pPreview,
            &QPreviewWidget::onHistogramROIVisibleChange));
        must(connect(
            m_pPreview, &QPreviewWidget::SigHistogramROIChanged, m_pHistogram, &YVSHistogramWidget::onROIChanged));
        must(connect(
            m_pHistogram, &YVSHistogramWidget::sigShow, m_pHistogramSub, &YVSHistogramSubWidget::onHistogramShow));
        must(connect(
            m_pHistogramSub, &YVSHistogramSubWidget::sigShow, m_pHistogram, &YVSHistogramWidget::onSubHistogramShow));
        must(connect(
            m_pHistogram, &YVSHistogramWidget::sigPlotDataOut, m_pHistogramSub, &YVSHistogramSubWidget::onPlotDataIn));
        must(connect(m_pHistogram, &YVSHistogramWidget::SigCloseHistogram, this, &QRenderWidget::ToggleHistogram));
    }
    must(connect(this, &QRenderWidget::SigResize, m_pHistogramSub, &YVSHistogramSubWidget::onResize));
    if (m_pLocalTask) {
        // An error in the task closes the view by the same signal as the title bar's close button.
        must(connect(m_pLocalTask, &QLocalTask::SigErrorInfo, this, &QRenderWidget::SigClose));
        // Passing the view as context drops the connection when the view is destroyed and runs the
        // lambda in the view's thread.
        must(connect(m_pLocalTask, &QLocalTask::SigThreadFinished, this, [this]() {
            if (YVSListenManager* pHub = YVSListenManager::instance())
                pHub->notifyLocalFileShown(this);
        }));
        must(connect(m_pLocalTask, &QLocalTask::SigFileRename, this, &QRenderWidget::SetLocalFileName));
    }
    must(connect(this, &QRenderWidget::sigROIVisible, m_pPreview, &QPreviewWidget::onHistogramROIVisibleChange));
    auto* pCross = static_cast<YVSCrossHelperWidget*>(m_pCrossHelper.data());
    must(connect(pCross, &YVSCrossHelperWidget::SigHideCross, this, &QRenderWidget::ToggleCrossHelper));
    must(connect(pCross, &YVSCrossHelperWidget::SigCrossCoorChanged, this, &QRenderWidget::UpdateCrossHelperPosition));
    // The signal goes out for all cameras, so each view compares the id and reacts to its own.
    if (QFunction* pHub = QFunction::GetInstance())
        must(connect(pHub, &QFunction::SigStopRender, this, [this](long lCameraID) {
            if (lCameraID == m_lCameraID)
                ResetDisplay();
        }));
    YVS_CHECK(bOk);
}

// Deletes everything explicitly because the floating widgets belong to the area and would outlive
// the view. The capture thread goes first, set to the same idle values that StopCaptureThread
// uses.
void QRenderWidget::ReleaseChildren()
{
    if (m_pCaptureThread) {
        m_pCaptureThread->SetCameraID(-1);
        m_pCaptureThread->SetStatusFlags(0);
        delete m_pCaptureThread;
        m_pCaptureThread = nullptr;
    }
    delete m_pRecordingTip.data();
    delete m_pFrameInfoTimer;
    m_pFrameInfoTimer = nullptr;
    delete m_pEmbeddedInfoTimer;
    m_pEmbeddedInfoTimer = nullptr;
    delete m_pTitleBar;
    m_pTitleBar = nullptr;
    delete m_pPreview;
    m_pPreview = nullptr;
    delete m_pStatusBar;
    m_pStatusBar = nullptr;
    delete m_pSubView;
    m_pSubView = nullptr;
    // If the area has already destroyed the widget, the QPointer is null and the delete does
    // nothing. The same holds for the other data() deletes.
    delete m_pItemSelector.data();
    if (m_pLocalTask) {
        delete m_pLocalTask;
        m_pLocalTask = nullptr;
        // Sent once per local-file view, while the view is half taken down: title bar, preview and
        // status bar are gone, so a slot must not call back into it.
        emit SigLocalFileNumberDecrease();
    }
    DeleteToolBars();
    delete m_pGrid.data();
    delete m_pCrossHelper.data();
    delete m_pHistogram.data();
    delete m_pHistogramSub;
    m_pHistogramSub = nullptr;
}

// Runs on destruction and also in mid-life for Camera Link cameras, so code that uses a bar has to
// test it first. The floating pointer clears itself; the docked one is nulled by hand.
void QRenderWidget::DeleteToolBars()
{
    if (m_pFloatToolBar) {
        m_pFloatToolBar->close();
        delete m_pFloatToolBar.data();
    }
    if (m_pDockToolBar) {
        m_pDockToolBar->close();
        delete m_pDockToolBar;
        m_pDockToolBar = nullptr;
    }
}

// Looks the camera up on each call instead of keeping the pointer, so a camera that has left the
// registry gives null. Negative ids, placeholder and local files alike, return null without a
// lookup.
QCameraBasicTask* QRenderWidget::CameraEntry() const
{
    if (m_lCameraID < 0)
        return nullptr;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
}

// An entry may exist without a task, so callers must test the result even for a listed camera.
QCameraTask* QRenderWidget::CameraTask() const
{
    QCameraBasicTask* pEntry = CameraEntry();
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Null once the area has destroyed the widget; the same goes for the three getters that follow.
QStatusItemSelectWidget* QRenderWidget::GetStatusItemSelector() const
{
    return m_pItemSelector;
}

QRenderToolBar* QRenderWidget::GetFloatToolBar() const
{
    return m_pFloatToolBar;
}

YVSHistogramWidget* QRenderWidget::GetHistogram() const
{
    return m_pHistogram;
}

YVSRecordingTipWidget* QRenderWidget::GetRecordingTip() const
{
    return m_pRecordingTip;
}

QWidget* QRenderWidget::GetDisplayWidget() const
{
    return m_pPreview ? m_pPreview->GetDisplayWidget() : nullptr;
}

// Local-file views report false here, because CameraTask is null for negative ids.
bool QRenderWidget::HasImage() const
{
    QCameraTask* pTask = CameraTask();
    return pTask && pTask->HasImage();
}

// Preview and sub view are switched together so that both follow the same painter. Neither pointer
// is tested, so callers must be sure both exist.
void QRenderWidget::SetViewUpdatesEnabled(bool bEnabled)
{
    m_pPreview->SetDisplayUpdatesEnabled(bEnabled);
    m_pSubView->SetDisplayUpdatesEnabled(bEnabled);
}

void QRenderWidget::AttachCamera()
{
    m_pPreview->BindCamera();
    QCameraBasicTask* pEntry = CameraEntry();
    if (pEntry && pEntry->GetDeviceType() == kCameraLinkDevice) {
        // Camera Link views work without tool bars from now on.
        DeleteToolBars();
    }
    // A view already on screen gets no further show event: hand it the image area now.
    if (isVisible())
        AttachDisplayWindow();
    UpdateTitle();
}

// Gives the task the preview's native window to draw in. The hide branch in event() takes it back
// by passing 0.
void QRenderWidget::AttachDisplayWindow()
{
    if (QCameraTask* pTask = CameraTask())
        pTask->SetDisplayWnd(m_pPreview->GetPreviewWinId());
}

void QRenderWidget::OnStartGrabbing()
{
    if (!m_pCaptureThread || !m_pItemSelector)
        return;
    // Id, flags and the cleared stop flag must be in place before the thread starts; with the stop
    // flag still set, OnUpdateCaptureInfo would drop the first records.
    m_pCaptureThread->SetCameraID(m_lCameraID);
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pCaptureThread->SetStatusFlags(pCfg->GetStatusShowFlag());
    m_bCaptureStopped = false;
    m_pCaptureThread->start(QThread::InheritPriority);
    // A placeholder has no title, histogram or camera to update, so it stops after starting the
    // thread.
    if (m_lCameraID == kPlaceholderId)
        return;
    UpdateTitle();
    m_pPreview->OnGrabStarted();
    m_pFrameInfoTimer->start();
    m_pEmbeddedInfoTimer->start();
    // With live view on, the widgets must not paint over the picture drawn into their window.
    SetViewUpdatesEnabled(!m_bLiveViewOn);
    ResetStatusBar(true);
    if (m_pSubView->isVisible())
        HideSubView();
    if (m_pHistogram)
        m_pHistogram->setGrabbing(true);
    update();
}

void QRenderWidget::OnStopGrabbing()
{
    if (!m_pCaptureThread)
        return;
    // The final refresh joins the loop first; its record arrives directly and
    // nothing queued before the stop may overwrite it.
    m_bCaptureStopped = true;
    // Lets exactly the record sent from inside RefreshFinal pass the stop flag.
    m_bInFinalRefresh = true;
    m_pCaptureThread->RefreshFinal();
    m_bInFinalRefresh = false;
    // Cleared after the refresh, which still needs to run under this camera's id.
    m_pCaptureThread->SetCameraID(-1);
    m_pFrameInfoTimer->stop();
    m_pEmbeddedInfoTimer->stop();
    // The timers are stopped, so both handlers are run once by hand to bring the final record to
    // the screen.
    OnTimerUpdateFrameInfo();
    OnTimerUpdateEmbeddedInfo();
    if (m_pHistogram)
        m_pHistogram->setGrabbing(false);
}

// The stop flag is raised first, so records still queued are ignored. The thread pointer is not
// tested here; SetCaptureInfoEnabled does that before calling.
void QRenderWidget::StopCaptureThread()
{
    m_bCaptureStopped = true;
    m_pCaptureThread->SetCameraID(-1);
    m_pCaptureThread->SetStatusFlags(0);
}

// Does nothing for placeholder and local-file views, as CameraTask gives them null. Enabling
// starts the thread only during a grab; otherwise OnStartGrabbing will do it.
void QRenderWidget::SetCaptureInfoEnabled(bool bEnabled)
{
    QCameraTask* pTask = CameraTask();
    if (!pTask || !m_pCaptureThread)
        return;
    if (!bEnabled) {
        StopCaptureThread();
        return;
    }
    m_pCaptureThread->SetCameraID(m_lCameraID);
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pCaptureThread->SetStatusFlags(pCfg->GetStatusShowFlag());
    if (pTask->IsGrabbing() && !m_pCaptureThread->isRunning()) {
        m_bCaptureStopped = false;
        m_pCaptureThread->start(QThread::InheritPriority);
    }
}

// Reached from the destructor and from SigStopRender. Updates are switched back on at the end so
// the widgets paint their cleared state themselves.
void QRenderWidget::ResetDisplay()
{
    if (!m_pPreview)
        return;
    m_pPreview->ClearDisplay();
    if (m_pSubView && m_pSubView->isVisible())
        HideSubView();
    if (m_pSubView)
        SetViewUpdatesEnabled(true);
}

// For closing the sub view from code: the status-bar button did not cause it and has to be toggled
// to match. Without the visibility test, a call on a closed sub view would flip the button the
// wrong way. isVisible is also false while the whole view is hidden.
void QRenderWidget::HideSubView()
{
    if (!m_pSubView->isVisible())
        return;
    m_pSubView->hide();
    m_pSubView->DelSubPort();
    m_pStatusBar->ToggleSubViewButton();
}

void QRenderWidget::OnSubViewBtnPressed()
{
    // The press came from the button itself, so HideSubView, which toggles it, is not used here.
    if (m_pSubView->isVisible()) {
        m_pSubView->hide();
        m_pSubView->DelSubPort();
        return;
    }
    // Placed before it is shown so it does not jump, then raised because the preview is a sibling
    // that could cover it.
    PlaceSubView();
    m_pSubView->show();
    m_pSubView->raise();
    m_pSubView->UpdateSubViewSize();
}

void QRenderWidget::PlaceSubView()
{
    if (!m_pPreview->GetDisplayWidget())
        return;
    // Bottom right corner of the preview, in view coordinates. A preview at (0, 70) of 800 by 600
    // with a 200 by 200 sub view gives x = 0 + 800 - 200 - 11 = 589 and y = 70 + 600 - 200 - 11 =
    // 459.
    const QRect rc = m_pPreview->geometry();
    m_pSubView->move(rc.x() + rc.width() - m_pSubView->width() - kSubViewMargin,
        rc.y() + rc.height() - m_pSubView->height() - kSubViewMargin);
}

bool QRenderWidget::OpenLocalFile(const QString& strPath)
{
    ResetStatusBar(false);
    if (m_pSubView->isVisible())
        HideSubView();
    SetLocalFileName(strPath);
    if (!m_pLocalTask)
        return false;
    if (m_pHistogram)
        m_pHistogram->bindLocalTask(m_pLocalTask);
    // Window and render widget are handed over before the file is opened, so the first picture
    // already has a target.
    m_pLocalTask->SetDisplayWnd(m_pPreview->GetPreviewWinId());
    m_pLocalTask->SetRenderWidget(m_pPreview);
    SetViewUpdatesEnabled(true);
    if (!m_pLocalTask->OpenLocalFile(strPath))
        return false;
    UpdateToolBarState(m_lCameraID);
    const int nPlayState = m_pLocalTask->GetPlayState();
    // For a still image or a single raw picture the painter follows the live-view flag; in other
    // play states the updates switched on above stay on.
    if (nPlayState == QLocalTask::PlayImage || nPlayState == QLocalTask::PlaySingleRaw) {
        SetViewUpdatesEnabled(!m_bLiveViewOn);
        ResetStatusBar(true);
    }
    // The docked bar is for the single-view layout.
    if (m_pDockToolBar && !isMultiWindowState(COMMONINTERFACE::GetRenderViewState()))
        m_pDockToolBar->show();
    m_pFrameInfoTimer->start();
    return true;
}

void QRenderWidget::ToggleLocalPlay()
{
    if (!m_pLocalTask)
        return;
    m_pLocalTask->PlayOrPause();
    ResetStatusBar(true);
    SetViewUpdatesEnabled(!m_bLiveViewOn);
}

void QRenderWidget::SetLocalFileName(const QString& strPath)
{
    // Takes the text after the last backslash: in D:\clips\a.raw it is at index 8, so mid(9) gives
    // a.raw.
    const int nSlash = strPath.lastIndexOf(QLatin1Char('\\'));
    // Linux paths use slashes: the file name is the title there too.
    m_strLocalFileName = nSlash >= 0 ? strPath.mid(nSlash + 1) : QFileInfo(strPath).fileName();
    UpdateTitle();
}

void QRenderWidget::UpdateTitle()
{
    // A placeholder keeps whatever title it has, and so does a camera view whose entry is missing.
    if (m_lCameraID == kPlaceholderId || !m_pTitleBar)
        return;
    if (m_lCameraID < kPlaceholderId) {
        m_pTitleBar->SetTitle(m_strLocalFileName);
        return;
    }
    if (QCameraBasicTask* pEntry = CameraEntry())
        m_pTitleBar->SetTitle(pEntry->GetCameraName());
}

void QRenderWidget::UpdateToolBarState(int lCameraID)
{
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar)
            pBar->UpdateToolBarState(lCameraID);
}

// Slot for either tool bar. The state goes back to both, so the bar that was not clicked shows the
// same.
void QRenderWidget::SetDisplayState(bool bLiveViewOn)
{
    m_bLiveViewOn = bLiveViewOn;
    // While live view is off the preview paints the last picture itself.
    SetViewUpdatesEnabled(!bLiveViewOn);
    m_pPreview->SetLiveViewState(bLiveViewOn);
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar)
            pBar->SetLiveViewState(bLiveViewOn);
}

void QRenderWidget::OnDispalyRateChanged(int nDisplayRate)
{
    QCameraTask* pTask = CameraTask();
    if (!pTask)
        return;
    m_nDisplayRate = nDisplayRate;
    SetViewUpdatesEnabled(!pTask->HasImage());
}

void QRenderWidget::OnUpdateDisplayRect()
{
    tagFRRectF rcSource;
    tagFRRectF rcDest;
    m_pPreview->GetDisplayRect(rcSource, rcDest);
    // The destination is always this fixed rectangle; what varies is the source part reported by
    // the preview. A placeholder matches neither branch.
    const tagFRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
    if (m_lCameraID >= 0) {
        if (QCameraTask* pTask = CameraTask())
            pTask->SetMainDisplayRect(&rcSource, &whole);
    } else if (m_pLocalTask) {
        m_pLocalTask->SetMainDisplayRect(&rcSource, &whole);
    }
}

void QRenderWidget::OnUpdateCaptureInfo(QVariant oCaputureInfo)
{
    // After a stop, records still in the event queue are older than the final one and would
    // overwrite it.
    if (m_bCaptureStopped && !m_bInFinalRefresh)
        return;
    // A payload of another type leaves the last record in place.
    if (oCaputureInfo.canConvert<YVSCaptureInfoThread::CCaptureInfo>())
        m_captureInfo = oCaputureInfo.value<YVSCaptureInfoThread::CCaptureInfo>();
}

// Going through a signal lets a call from another thread be queued to the view's thread, where the
// dialog must run. While a notice is open, further messages are dropped, not kept for later.
void QRenderWidget::ShowSaveMsg(const QString& strMsg, const QString& strSavePath)
{
    if (!m_bSaveMsgShown)
        emit SigShowSaveMsg(strMsg, strSavePath);
}

void QRenderWidget::OnSigShowSaveMsg(QString strMsg, QString strSavePath)
{
    m_bSaveMsgShown = true;
    // The notice's event loop may see this view removed (its camera gone from the list).
    const QPointer<QRenderWidget> self(this);
    // The dialog belongs to the area, which may destroy it during exec(); the pointer is then null
    // and the delete below has no effect.
    QPointer<ZYQCustomSaveDoneHintDlg> pDlg
        = new ZYQCustomSaveDoneHintDlg(COMMONINTERFACE::GetMultiRenderWidget(), QString(), QString());
    pDlg->SetMsgText(strMsg, strSavePath, false);
    pDlg->exec();
    delete pDlg.data();
    // If the view died in the nested event loop, writing the member would touch freed memory.
    if (self)
        m_bSaveMsgShown = false;
}

void QRenderWidget::onToolBarBtnClicked(int nIndex)
{
    // Overlays and panels are the view's own; every other id goes to the central window.
    if (nIndex == kGridButton) {
        ToggleGrid();
        return;
    }
    // The overlay handler is asked only when the panel handler declines the id.
    if (HandlePanelButton(nIndex) || HandleOverlayButton(nIndex))
        return;
    emit SigToolBarBtnClicked(nIndex, m_lCameraID);
}

void QRenderWidget::OnRBtnClicked(QAction* pAction)
{
    if (!pAction)
        return;
    const int nId = pAction->data().toInt();
    // 68 reports true and 69 false to the preview, and both still travel on to the listeners like
    // any other id.
    if (nId == 68 || nId == 69)
        m_pPreview->NotifyDrawRectResult(nId == 68);
    emit SigToolBarBtnClicked(nId, m_lCameraID);
}

void QRenderWidget::RenderToDevice(QPaintDevice* pDevice, bool bParent)
{
    // Snapshot mode has to enclose the render call, which paints before it returns. Overlays
    // parented to the area are not children of the view, so rendering the view alone leaves them
    // out.
    m_pPreview->SetSnapshotMode(true);
    QWidget* pSource = bParent && parentWidget() ? parentWidget() : this;
    pSource->render(pDevice, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_pPreview->SetSnapshotMode(false);
}

void QRenderWidget::UpdateRecordingTipPosition()
{
    if (!m_pTitleBar || !m_pFloatToolBar || !m_pRecordingTip)
        return;
    // Right edge under the title bar. A title bar at global (100, 50), 800 wide and 30 high, gives
    // (899, 50) and y = 80; a pinned bar 40 high makes it 120, and a tip 200 wide starts at x =
    // 699.
    const QPoint ptTop = m_pTitleBar->mapToGlobal(QPoint(m_pTitleBar->width() - 1, 0));
    int y = ptTop.y() + m_pTitleBar->height();
    if (m_bToolBarPinned)
        y += m_pFloatToolBar->height();
    m_pRecordingTip->move(ptTop.x() - m_pRecordingTip->width(), y);
}

void QRenderWidget::PlaceFloatToolBar()
{
    UpdateToolBarPosition();
}

// Qt sends a child no move event when its top-level window moves, so the floating widgets need
// this call to follow.
void QRenderWidget::UpdateFloatWidgetsPosition()
{
    if (isVisible()) {
        if (m_pRecordingTip && m_pRecordingTip->isVisible())
            UpdateRecordingTipPosition();
        // Raised even while the bar is hidden, unlike in resizeEvent.
        m_bToolBarPlacementDue = true;
        if (m_pFloatToolBar && m_pFloatToolBar->isVisible())
            PlaceFloatToolBar();
    }
    m_pPreview->UpdateDrawRectArea();
    PlaceOverlays();
}

bool QRenderWidget::event(QEvent* event)
{
    const bool bResult = QWidget::event(event);
    if (event->type() == QEvent::Show) {
        m_bToolBarPlacementDue = true;
        PlaceFloatToolBar();
        // The sub view is operated from the status bar, so it does not stay open without it.
        if (m_pStatusBar && !m_pStatusBar->isVisible() && m_pSubView && m_pSubView->isVisible())
            HideSubView();
        if (m_lCameraID >= 0 && !CameraTask())
            return bResult;
        if (m_lCameraID >= 0)
            AttachDisplayWindow();
        // Hiding the view hid the tip too; isActive tells whether it is still wanted, and it is
        // placed before it reappears.
        if (m_pRecordingTip && m_pRecordingTip->isActive()) {
            UpdateRecordingTipPosition();
            m_pRecordingTip->show();
        }
    } else if (event->type() == QEvent::Hide) {
        if (m_lCameraID >= 0) {
            QCameraTask* pTask = CameraTask();
            if (!pTask)
                return bResult;
            // Withdraws the window so the task no longer draws into a hidden view; the next show
            // event hands it over again.
            pTask->SetDisplayWnd(0);
            if (pTask->IsGrabbing())
                COMMONINTERFACE::CollectionWidgetSetCellText(m_lCameraID, kDisplayRateColumn, QStringLiteral("0"));
        }
        // These belong to the area, so hiding the view does not hide them.
        if (m_pFloatToolBar)
            m_pFloatToolBar->hide();
        if (m_pRecordingTip)
            m_pRecordingTip->hide();
        CloseOverlaysOutsideArea();
    }
    return bResult;
}

// Wheel zoom is tried first; true from either handler swallows the event. Children being deleted
// in ReleaseChildren may still send events here, when other members are already null.
bool QRenderWidget::eventFilter(QObject* pWatched, QEvent* event)
{
    if (ZoomFromOverlayWheel(pWatched, event) || OverlayEventFilter(pWatched, event))
        return true;
    return QWidget::eventFilter(pWatched, event);
}

void QRenderWidget::moveEvent(QMoveEvent* event)
{
    if (isVisible()) {
        if (m_pRecordingTip && m_pRecordingTip->isVisible())
            UpdateRecordingTipPosition();
        m_bToolBarPlacementDue = true;
        if (m_pFloatToolBar && m_pFloatToolBar->isVisible())
            PlaceFloatToolBar();
    }
    PlaceOverlays();
    QWidget::moveEvent(event);
}

void QRenderWidget::resizeEvent(QResizeEvent* event)
{
    if (isVisible()) {
        if (m_pRecordingTip && m_pRecordingTip->isVisible())
            UpdateRecordingTipPosition();
        if (m_pFloatToolBar && m_pFloatToolBar->isVisible()) {
            m_bToolBarPlacementDue = true;
            PlaceFloatToolBar();
        }
    }
    // isHidden is true only after an explicit hide, so an open sub view is also repositioned while
    // the view itself is not on screen.
    if (m_pSubView && !m_pSubView->isHidden())
        PlaceSubView();
    // Lets the histogram sub window follow the new size.
    emit SigResize();
    QWidget::resizeEvent(event);
}

void QRenderWidget::enterEvent(QEvent* event)
{
    m_bMouseInside = true;
    QWidget::enterEvent(event);
}

void QRenderWidget::leaveEvent(QEvent* event)
{
    m_bMouseInside = false;
    QWidget::leaveEvent(event);
}

void QRenderWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RefreshWidgetInfo();
}

// Rectangle notices may concern another camera, so the id is compared. With no drawing mode active
// the sub view stays open.
void QRenderWidget::onDrawRect(const StructDrawRectInfo& stInfo)
{
    if (stInfo.nCameraID == m_lCameraID && COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None)
        HideSubView();
}
