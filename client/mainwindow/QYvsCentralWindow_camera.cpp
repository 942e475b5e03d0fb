// The central window's camera operations: opening, closing, grabbing, the
// results of the operate-camera thread, device loss and closing at exit.

#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "IYVSDeviceList.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "StructDeviceInfo.h"
#include "StructMulticast.h"
#include "YVSEventLogWidget.h"
#include "YVSFeatureTree.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomDockWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace {

// These codes are compared with GetDeviceType(). OnStartGrabbing and OnStopGrabbing leave type 8
// alone, while type 1 gets the link checks after opening and a bandwidth entry once it grabs.
const int kCameraLinkDevice = 8;
const int kGigEDevice = 1;

// Runs on the camera SDK's thread: only hands the id to the GUI thread.
void onDeviceLost(QObject* pReceiver, int nCameraId)
{
    // The receiver is the window that onCameraOpened passes to SetDisconnectCallback. For an
    // object of another class the cast gives null and nothing is emitted.
    if (auto* pWindow = qobject_cast<QYvsCentralWindow*>(pReceiver))
        emit pWindow->SigCameraDisconnect(nCameraId);
}

// Looks up the registry entry for an id and returns its task, or null when the registry, the entry
// or the task is missing. A non-null result means that *ppEntry is non-null too, so callers test
// only the task before they use the entry. The reverse does not hold: an entry may have no task
// yet.
QCameraTask* taskOf(long lCameraID, QCameraBasicTask** ppEntry = nullptr)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    if (ppEntry)
        *ppEntry = pEntry;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// True from AddDeletingCamera to RemoveDeletingCamera, the span in which a close or a device loss
// is being worked through. Without a registry it is false.
bool isDeleting(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry && pRegistry->IsCameraDeleting(int(lCameraID));
}

// The camera's tree when the dock holds one; never creates one.
YVSFeatureTree* featureTreeOf(long lCameraID)
{
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    return pFeatures && pFeatures->hasFeatureTree(lCameraID) ? pFeatures->featureTree(lCameraID, true) : nullptr;
}

// Falls back to 30 when there is no configuration object.
int displayRate()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetDisplayRate() : 30;
}

} // namespace

bool QYvsCentralWindow::OnOpenCamera(long lCamID, bool bShowTip)
{
    // Only real cameras are opened here: -1 is the placeholder and ids below -1 are local files.
    if (lCamID < 0)
        return false;
    StructDeviceInfo stRecord;
    IYVSDeviceList* pRecords = COMMONINTERFACE::GetDevListWidget();
    if (pRecords && pRecords->getDeviceInfo(lCamID, &stRecord)
        && stRecord.nDeviceState == DeviceState::GigeUnreachable) {
        // An address the host cannot reach: the IP dialog rather than a failed open.
        if (bShowTip && m_pDevList)
            m_pDevList->modifyCameraIp(lCamID);
        return false;
    }
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return false;
    QCameraTask* pTask = taskOf(lCamID);
    // For a camera that is not connected, true means only that the request was queued. The window
    // is updated later, when the result reaches onOperateEnd and onCameraOpened.
    if (!pTask || !pTask->IsConnected()) {
        if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow && m_pRenderArea)
            m_pRenderArea->CloseCurrentLocalFile();
        YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateConnect, int(lCamID));
        return true;
    }
    // An already connected camera is just brought to the front, and only in the one-window layout.
    // In other layouts nothing changes and the result is still true.
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow) {
        changeFeatureWidget(lCamID);
        showInFirstCell(lCamID);
    }
    return true;
}

// First half of a close: it marks the camera, quiets its tree and view, ends saving and queues the
// stop and the disconnect. The second half is onCameraClosed, which runs when the disconnect
// result arrives and clears the mark.
void QYvsCentralWindow::OnCloseCamera(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!m_pDevList || !pRegistry)
        return;
    if (pRegistry->IsCameraDeleting(int(lCameraID))) {
        YVS_LOG_INFO(QStringLiteral("disconnet callback Is Deleting the Camera"));
        return;
    }
    QCameraTask* pTask = taskOf(lCameraID);
    if (!pTask || !pTask->IsConnected())
        return;
    // Set before the rest, so that a second close, a new start or a loss report returns early
    // while this close is under way.
    pRegistry->AddDeletingCamera(int(lCameraID));
    // Stopped readers start no new pass, so none runs when the tree goes with the close.
    if (YVSFeatureTree* pTree = featureTreeOf(lCameraID))
        pTree->stopThreads(true);
    // value() gives null for a camera without a view and adds nothing to the map.
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->SetCaptureInfoEnabled(false);
    // The last argument must be false: the camera has just been marked as deleting, and with true
    // OnStopGrabbing would return before it ended the recording or queued the stop.
    OnStopGrabbing(lCameraID, true, false);
    // The worker takes stop requests before disconnects.
    YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateDisconnect, int(lCameraID));
}

// Only queues the request. The list, view, tree and tool bar change in onGrabbingStarted once the
// operation has succeeded.
void QYvsCentralWindow::OnStartGrabbing(long lCameraID, bool bIsUpdateTool)
{
    Q_UNUSED(bIsUpdateTool)
    if (isDeleting(lCameraID)) {
        YVS_LOG_INFO(QStringLiteral("disconnet callback Is Deleting the Camera"));
        return;
    }
    QCameraBasicTask* pEntry = nullptr;
    if (taskOf(lCameraID, &pEntry) && pEntry->GetDeviceType() != kCameraLinkDevice)
        YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateStartGrabbing, int(lCameraID));
}

// With bNeedUpdateFeature true a camera that is being closed is left alone; OnCloseCamera passes
// false to get past that check. Saving is ended here, at once, while the stop of the grabbing
// itself is queued.
void QYvsCentralWindow::OnStopGrabbing(long lCameraID, bool bIsUpdateTool, bool bNeedUpdateFeature)
{
    Q_UNUSED(bIsUpdateTool)
    if (bNeedUpdateFeature && isDeleting(lCameraID)) {
        YVS_LOG_INFO(QStringLiteral("disconnet callback Is Deleting the Camera"));
        return;
    }
    QCameraBasicTask* pEntry = nullptr;
    QCameraTask* pTask = taskOf(lCameraID, &pEntry);
    if (!pTask || pEntry->GetDeviceType() == kCameraLinkDevice)
        return;
    // Must come before the stop request, because a recording or continuous capture still has to
    // take in its waiting frames while the camera grabs.
    stopSaving(lCameraID);
    // Looked up again, since ending the saving can run event loops in which the camera's task may
    // go away.
    pTask = taskOf(lCameraID);
    // A camera that is connected but idle needs no stop request.
    if (pTask && pTask->IsGrabbing())
        YVSOperateCameraThread::addOperate(YVSOperateCameraThread::OperateStopGrabbing, int(lCameraID));
}

// Ends a recording and then a continuous capture, each through OnActionRecord and each only while
// the task reports it as running. Either, both or neither may be active.
void QYvsCentralWindow::stopSaving(long lCameraID)
{
    // The earlier value is put back at the end instead of false. If an event loop inside
    // OnActionRecord leads to a nested call, that call must not clear the flag for the outer one.
    const bool bWasInPlace = m_bStopInPlace;
    m_bStopInPlace = true;
    QCameraTask* pTask = taskOf(lCameraID);
    if (pTask && pTask->IsRecording())
        OnActionRecord(lCameraID, true, true, false, 0);
    // Fetched anew because the recording's stop may have let other events run.
    pTask = taskOf(lCameraID);
    if (pTask && pTask->IsAutoSave())
        OnActionRecord(lCameraID, true, true, false, 0);
    m_bStopInPlace = bWasInPlace;
}

void QYvsCentralWindow::OnSingleStopRander()
{
    OnStopGrabbing(m_nCurrentCameraId, true, true);
    // No further timeout comes after this until the timer is started again.
    if (m_pSingleStopTimer)
        m_pSingleStopTimer->stop();
}

// A nonzero state counts as open, whether the camera is idle (1) or grabbing (2), and leads to a
// close. State 0 or a missing task leads to an open.
void QYvsCentralWindow::toggleCamera(long lCameraID)
{
    QCameraTask* pTask = taskOf(lCameraID);
    if (pTask && pTask->GetCameraState() != 0)
        OnCloseCamera(lCameraID);
    else
        OnOpenCamera(lCameraID, true);
}

// The id decides the meaning: from 0 up it is a camera, which starts in state 1 and stops in state
// 2; below -1 it is a local file, whose playback is toggled. The placeholder, -1, matches neither
// branch, so nothing happens.
void QYvsCentralWindow::toggleGrabbing(long lCameraID)
{
    if (lCameraID >= 0) {
        QCameraTask* pTask = taskOf(lCameraID);
        const int nState = pTask ? pTask->GetCameraState() : 0;
        if (nState == 1)
            OnStartGrabbing(lCameraID, true);
        else if (nState == 2)
            OnStopGrabbing(lCameraID, true, true);
    }
    if (lCameraID < -1) {
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID));
        if (!pView)
            return;
        pView->ToggleLocalPlay();
        // Sent after the toggle, so a listener that asks the view finds its new play state.
        if (YVSListenManager* pHub = YVSListenManager::instance())
            pHub->notifyLocalFileShown(pView);
    }
}

void QYvsCentralWindow::startAllGrabbing()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // Entries still opening have no task yet: they are skipped, not the end of the walk.
    const QList<int> ids = pRegistry->GetCameraIdsInState(1);
    if (ids.isEmpty())
        return;
    // One request carries all the ids. Each camera's own result then comes back through
    // onOperateEnd.
    YVSOperateCameraThread::addOperateList(YVSOperateCameraThread::OperateStartGrabbing, ids);
    if (ids.contains(m_nCurrentCameraId))
        UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(m_nCurrentCameraId), m_nCurrentCameraId);
}

void QYvsCentralWindow::stopAllGrabbing()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    const QList<int> ids = pRegistry->GetCameraIdsInState(2);
    // Saving ends for each camera before the common stop request is queued, the same order as in
    // OnStopGrabbing.
    for (int nId : ids)
        stopSaving(nId);
    if (ids.isEmpty())
        return;
    YVSOperateCameraThread::addOperateList(YVSOperateCameraThread::OperateStopGrabbing, ids);
    if (ids.contains(m_nCurrentCameraId))
        UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(m_nCurrentCameraId), m_nCurrentCameraId);
}

void QYvsCentralWindow::showInFirstCell(long lCameraID)
{
    if (!m_pRenderArea)
        return;
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(lCameraID))) {
        // The view goes in first, so the cell already holds this camera when it becomes current.
        m_pRenderArea->addRenderWidget(0, 0, pView);
        m_pRenderArea->SetCurrentCeil(0, 0);
    }
}

// Takes the results of the queued operations and passes each to the method that brings the window
// in line with it. A failed open, start or stop changes nothing here.
void QYvsCentralWindow::onOperateEnd(const OperateResultInfo& stInfo)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // A failed disconnect still goes on to onCameraClosed. OnCloseCamera has already marked the
    // camera and stopped its tree's threads, and without the clean-up the mark would stay and
    // block later closes and starts.
    if (stInfo.bFailed && stInfo.nType != YVSOperateCameraThread::OperateDisconnect)
        return;
    // The entry can be gone by now, for instance when OnCameraDisconnect removed the camera while
    // its stop was still queued. There is then nothing left to update.
    if (!pRegistry->FindCameraTask(stInfo.nCameraId))
        return;
    switch (stInfo.nType) {
    case YVSOperateCameraThread::OperateConnect:
        onCameraOpened(stInfo.nCameraId);
        break;
    case YVSOperateCameraThread::OperateDisconnect:
        onCameraClosed(stInfo.nCameraId);
        break;
    case YVSOperateCameraThread::OperateStartGrabbing:
        onGrabbingStarted(stInfo.nCameraId);
        break;
    case YVSOperateCameraThread::OperateStopGrabbing:
        onGrabbingStopped(stInfo.nCameraId);
        break;
    default:
        break;
    }
}

// Does nothing unless the view exists together with a tree that can serve it, so it has to run
// after both were created.
void QYvsCentralWindow::connectSource(long lCameraID)
{
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID));
    if (!pView || !pFeatures)
        return;
    // A local file has no tree of its own: its commands go through the placeholder's
    // tree, as they do in OnToolBarBtnClicked, and its play button needs this wiring.
    const bool bOwnTree = pFeatures->hasFeatureTree(lCameraID);
    // Id -3 without a tree is wired if the placeholder's tree exists; id 3 without a tree is not.
    if (!bOwnTree && !(lCameraID < -1 && pFeatures->hasFeatureTree(-1)))
        return;
    // A repeated call adds no second connection. Otherwise one tool bar click would be handled
    // twice.
    const auto unique = Qt::UniqueConnection;
    connect(pView, &QRenderWidget::SigLostPacketSerious, this, &QYvsCentralWindow::OnLossPacketSerious, unique);
    connect(pView, &QRenderWidget::SigStatusChanged, this, &QYvsCentralWindow::OnSigStatusChanged, unique);
    connect(pView, &QRenderWidget::SigToolBarBtnClicked, this, &QYvsCentralWindow::OnToolBarBtnClicked, unique);
    // These two run the other way, from the window to the view: one emit reaches every view that
    // is connected at the time.
    connect(this, &QYvsCentralWindow::SigDisplayModeChanged, pView, &QRenderWidget::OnDispalyRateChanged, unique);
    connect(this, &QYvsCentralWindow::SigUpdateShortCutTips, pView, &QRenderWidget::OnUpdateShortCutTips, unique);
    if (YVSFeatureTree* pTree = bOwnTree ? pFeatures->featureTree(lCameraID) : nullptr)
        connectFeatureJobs(pTree);
}

// Undoes connectSource link by link and leaves the view's other connections alone. It finds the
// view and the tree by id, so it must run before they are removed.
void QYvsCentralWindow::disconnectSource(long lCameraID)
{
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID));
    if (!pView)
        return;
    disconnect(pView, &QRenderWidget::SigLostPacketSerious, this, &QYvsCentralWindow::OnLossPacketSerious);
    disconnect(pView, &QRenderWidget::SigStatusChanged, this, &QYvsCentralWindow::OnSigStatusChanged);
    disconnect(pView, &QRenderWidget::SigToolBarBtnClicked, this, &QYvsCentralWindow::OnToolBarBtnClicked);
    disconnect(this, &QYvsCentralWindow::SigDisplayModeChanged, pView, &QRenderWidget::OnDispalyRateChanged);
    disconnect(this, &QYvsCentralWindow::SigUpdateShortCutTips, pView, &QRenderWidget::OnUpdateShortCutTips);
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    if (pFeatures && pFeatures->hasFeatureTree(lCameraID)) {
        if (YVSFeatureTree* pTree = pFeatures->featureTree(lCameraID)) {
            disconnect(pTree, &YVSFeatureTree::SigEndExportFeature, this, &QYvsCentralWindow::OnEndFeatureExport);
            disconnect(pTree, &YVSFeatureTree::SigEndImportFeature, this, &QYvsCentralWindow::OnEndFeatureImport);
        }
    }
}

// Second half of an open, run when the connect result arrives: it builds the feature tree, wires
// the view, registers the loss callback, runs the link checks and makes the camera current. The
// tree and the view have to be there before connectSource is called.
void QYvsCentralWindow::onCameraOpened(long lCameraID)
{
    QCameraBasicTask* pEntry = nullptr;
    QCameraTask* pTask = taskOf(lCameraID, &pEntry);
    if (!pTask)
        return;
    dropOffline(pEntry->GetCameraName());
    StructMulticast stMulticast;
    if (IYVSDeviceList* pRecords = COMMONINTERFACE::GetDevListWidget())
        pRecords->updateMulticastInfo(lCameraID, &stMulticast);
    pTask->SetDisplayMode(displayRate());
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    // The role counts only while multicast is enabled: with bEnable false and nRole 2 the tree is
    // built with 0. Without a device list the struct keeps its defaults.
    if (YVSFeatureTree* pTree = pFeatures ? pFeatures->featureTree(lCameraID, true) : nullptr)
        pTree->buildFeatureTree(stMulticast.bEnable ? stMulticast.nRole : 0);

    if (m_pDevList && m_pFeatureDock) {
        m_pDevList->setCameraItemOpened(lCameraID);
        m_pFeatureDock->show();
        changeFeatureWidget(lCameraID);
        UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(int(lCameraID)), int(lCameraID));
        if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(lCameraID))) {
            pView->AttachCamera();
            pView->OnDispalyRateChanged(displayRate());
        }
        connectSource(lCameraID);
        COMMONINTERFACE::CollectionWidgetAddCamera(lCameraID);
        COMMONINTERFACE::ImgInfoWidgetAddCamera(lCameraID);
        // Comes last in this block, so that a loss reported from here on finds the view, the tree
        // and the panel entries in place.
        pTask->SetDisconnectCallback(&onDeviceLost, this);
    }
    // Its event monitor, hidden until command 46.
    YVSEventLogWidget::getInstance(int(lCameraID), this);
    if (pEntry->GetDeviceType() == kGigEDevice) {
        CheckDriverWorking(lCameraID);
        checkLinkSpeed(lCameraID);
        checkJumboFrame(lCameraID);
    }
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow)
        showInFirstCell(lCameraID);
    // The shared id is set before the hub is told, so listeners that read it get the new camera.
    // If it is current already, no notice is sent.
    if (COMMONINTERFACE::GetCurrentCameraId() != int(lCameraID)) {
        COMMONINTERFACE::SetCurrentCameraId(int(lCameraID));
        int nType = COMMONINTERFACE::GetCameraItemType(int(lCameraID));
        if (YVSListenManager* pHub = YVSListenManager::instance())
            pHub->notifyCurrentItemChanged(nType);
    }
}

// Second half of OnCloseCamera. Signals are cut while the view and tree still exist, then the
// tree, the view, the event monitor and the registry entry go in that order. The registry needs no
// test here, as onOperateEnd returns early without one.
void QYvsCentralWindow::onCameraClosed(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (m_pRenderArea)
        m_pRenderArea->removeRenderWidget(lCameraID);
    disconnectSource(lCameraID);
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->ResetDisplay();
    COMMONINTERFACE::CollectionWidgetRemoveCamera(lCameraID);
    COMMONINTERFACE::ImgInfoWidgetRemoveCamera(lCameraID);
    if (m_pDevList)
        m_pDevList->setCameraItemClosed(lCameraID);
    // Moves the feature panel to the placeholder before this camera's tree is removed below, so
    // the panel does not keep showing a tree that is gone.
    if (m_nCurrentCameraId == lCameraID)
        changeFeatureWidget(-1);
    UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(int(lCameraID)), int(lCameraID));
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->removeFeatureTree(lCameraID);
    COMMONINTERFACE::RemoveRenderWidget(int(lCameraID));
    // The camera's callbacks have stopped: its event monitor can go.
    YVSEventLogWidget::removeInstance(int(lCameraID));
    pRegistry->RemoveCameraTask(int(lCameraID));
    // Cleared after the entry is gone, so no lookup finds a half-closed camera that is no longer
    // marked.
    pRegistry->RemoveDeletingCamera(int(lCameraID));
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow && m_pRenderArea) {
        QRenderWidget* pFirst = m_pRenderArea->GetRenderWidget(0, 0);
        // Refills the cell only if it is empty, held this camera or shows the placeholder. Closing
        // camera 3 while the cell shows camera 5 leaves 5 in place.
        if (!pFirst || pFirst->GetCameraId() == lCameraID || pFirst->GetCameraId() == -1)
            fillFirstCell();
    }
}

// Prefers the current camera, then the first suitable one in registry order, and returns -1 if
// there is none. If camera 2 is current but closing and camera 4 is open with a view, the result
// is 4.
long QYvsCentralWindow::cameraForEmptyCell() const
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return -1;
    // A camera qualifies when it is connected, is not being closed and already has a view.
    auto showable = [pRegistry](long lId) {
        QCameraBasicTask* pEntry = pRegistry->FindCameraTask(int(lId));
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        return pTask && pTask->IsConnected() && !pRegistry->IsCameraDeleting(int(lId))
            && COMMONINTERFACE::GetRenderWidgetMap().value(int(lId));
    };
    // The current id may also be the placeholder or a local file, which are both negative and not
    // looked up as cameras.
    if (m_nCurrentCameraId >= 0 && showable(m_nCurrentCameraId))
        return m_nCurrentCameraId;
    for (int i = 0; i < pRegistry->GetCameraTaskCount(); ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        if (pEntry && showable(pEntry->GetCameraId()))
            return pEntry->GetCameraId();
    }
    return -1;
}

void QYvsCentralWindow::fillFirstCell()
{
    if (COMMONINTERFACE::GetRenderLayoutType() != RenderLayout::OneWindow || !m_pRenderArea)
        return;
    const long lId = cameraForEmptyCell();
    if (lId == -1) {
        if (QRenderWidget* pPlaceholder = COMMONINTERFACE::GetRenderWidget(-1))
            m_pRenderArea->addRenderWidget(0, 0, pPlaceholder);
        return;
    }
    showInFirstCell(lId);
    // The shared current id and this window's own copy are both compared. If either differs, the
    // hub is told, which covers the case where only one of them has moved on.
    if (COMMONINTERFACE::GetCurrentCameraId() != int(lId) || m_nCurrentCameraId != lId) {
        COMMONINTERFACE::SetCurrentCameraId(int(lId));
        const int nType = COMMONINTERFACE::GetCameraItemType(int(lId));
        if (YVSListenManager* pHub = YVSListenManager::instance())
            pHub->notifyCurrentItemChanged(nType);
    }
}

void QYvsCentralWindow::onGrabbingStarted(long lCameraID)
{
    if (!m_pDevList)
        return;
    m_pDevList->setCameraItemGrabbing(lCameraID);
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->OnStartGrabbing();
    // Grabbing locks features: the tree reads their state again.
    if (YVSFeatureTree* pTree = featureTreeOf(lCameraID))
        pTree->onGrabbingStarted();
    // A camera started while one window shows no camera is shown there.
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow && m_pRenderArea) {
        QRenderWidget* pFirst = m_pRenderArea->GetRenderWidget(0, 0);
        // Only an empty cell or the placeholder gives way; a view that the user is watching is not
        // replaced.
        if (!pFirst || pFirst->GetCameraId() == -1)
            showInFirstCell(lCameraID);
    }
    UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(int(lCameraID)), int(lCameraID));
    QCameraBasicTask* pEntry = nullptr;
    if (taskOf(lCameraID, &pEntry) && pEntry->GetDeviceType() == kGigEDevice)
        COMMONINTERFACE::BandwidthWidgetAddCamera(lCameraID);
}

// During a close this runs before onCameraClosed, because the worker takes stops before
// disconnects, so the view and the tree can still be told.
void QYvsCentralWindow::onGrabbingStopped(long lCameraID)
{
    UpdateToolBarState(COMMONINTERFACE::GetCameraItemType(int(lCameraID)), int(lCameraID));
    if (!m_pDevList)
        return;
    m_pDevList->setCameraItemGrabStopped(lCameraID);
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->OnStopGrabbing();
    if (YVSFeatureTree* pTree = featureTreeOf(lCameraID))
        pTree->onGrabbingStopped();
    COMMONINTERFACE::BandwidthWidgetRemoveCamera(lCameraID);
}

// Handles a lost device in one pass on the GUI thread, without the operate thread: it ends saving,
// reports the loss, removes all that belongs to the camera and refills the cell. Unlike a normal
// close, it removes the camera's item from the device list instead of marking it closed.
void QYvsCentralWindow::OnCameraDisconnect(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // A close already under way does its own clean-up in onCameraClosed; doing it here as well
    // would remove things twice.
    if (pRegistry->IsCameraDeleting(int(lCameraID))) {
        YVS_LOG_INFO(QStringLiteral("YVSOperateCameraThread Is Deleting the Camera"));
        return;
    }
    QCameraBasicTask* pEntry = nullptr;
    QCameraTask* pTask = taskOf(lCameraID, &pEntry);
    if (!pTask)
        return;
    // Set before events are processed below, so a second loss report or a close command arriving
    // there is turned away.
    pRegistry->AddDeletingCamera(int(lCameraID));
    if (m_pRenderArea && m_pRenderArea->IsFullScreen())
        m_pRenderArea->ChangeFullScreen();
    // Read before the stops: their notices wait in event loops of their own.
    const QString strName = pEntry->GetCameraName();
    // The recording is finished and reported before the offline message.
    if (pTask->IsRecording()) {
        OnActionRecord(lCameraID, true, true, false, 0);
        QCoreApplication::processEvents();
    }
    // Events have run since the first lookup, so the old pointer may no longer hold.
    pTask = taskOf(lCameraID);
    if (pTask && pTask->IsAutoSave()) {
        OnActionRecord(lCameraID, true, true, false, 0);
        QCoreApplication::processEvents();
    }
    YVS_LOG_CRITICAL(QStringLiteral("Device is offline. [CameraID:%1]").arg(lCameraID));
    if (QFunction* pHub = QFunction::GetInstance())
        QFunction::ShowMessage(pHub, QFunction::MsgCritical, strName, tr("\"%1\" is offline.").arg(strName));
    // The message log is often hidden: the loss is told over the picture too.
    showOffline(strName);

    // The tree's jobs are ended while it still exists; it is removed further down.
    if (YVSFeatureTree* pTree = featureTreeOf(lCameraID))
        pTree->abortAll();
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->SetCaptureInfoEnabled(false);
    if (m_pRenderArea)
        m_pRenderArea->removeRenderWidget(lCameraID);
    COMMONINTERFACE::CollectionWidgetRemoveCamera(lCameraID);
    COMMONINTERFACE::ImgInfoWidgetRemoveCamera(lCameraID);
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->removeFeatureTree(lCameraID);
    COMMONINTERFACE::RemoveRenderWidget(int(lCameraID));
    // Called directly instead of queuing a disconnect. It has to come before RemoveCameraTask,
    // after which the task can no longer be found by id.
    if ((pTask = taskOf(lCameraID)))
        pTask->DisConnectOfflineCamera();
    YVSEventLogWidget::removeInstance(int(lCameraID));
    pRegistry->RemoveCameraTask(int(lCameraID));
    if (m_pDevList)
        m_pDevList->removeCameraItem(lCameraID);
    QCoreApplication::processEvents();
    if (m_nCurrentCameraId == lCameraID)
        changeFeatureWidget(-1);
    pRegistry->RemoveDeletingCamera(int(lCameraID));
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow && m_pRenderArea) {
        QRenderWidget* pFirst = m_pRenderArea->GetRenderWidget(0, 0);
        if (!pFirst || pFirst->GetCameraId() == -1)
            fillFirstCell();
    }
}

// Adds a name to the note over the render area. The label is created at the first loss and then
// reused, with one line for each lost camera.
void QYvsCentralWindow::showOffline(const QString& strName)
{
    if (!m_pRenderArea)
        return;
    // The label is a child of the main window, so it can be deleted with it. The QPointer is then
    // null and a later call would create a new one.
    if (!m_pOfflineNote) {
        // On the main window, as the packet-loss notice is: above the views' own windows.
        m_pOfflineNote = new QLabel(m_pRenderArea->window());
        m_pOfflineNote->setObjectName(QStringLiteral("OfflineNote"));
        // Camera names are shown as they are, never as markup.
        m_pOfflineNote->setTextFormat(Qt::PlainText);
        m_pOfflineNote->setAlignment(Qt::AlignCenter);
        m_pOfflineNote->setStyleSheet(QStringLiteral(
            "QLabel#OfflineNote{background-color:#5A1D1D;color:#FFFFFF;border:1px solid #F85149;"
            "border-radius:4px;padding:8px 16px;font-size:14px;}"));
        m_pOfflineNote->installEventFilter(this);
        m_pRenderArea->installEventFilter(this);
    }
    // A name is listed once, at its latest loss: A, B and then A again gives B, A.
    m_offlineNames.removeAll(strName);
    m_offlineNames.append(strName);
    placeOfflineNote();
}

void QYvsCentralWindow::dropOffline(const QString& strName)
{
    // removeAll returns how many entries went, so 0 means that this camera was not listed and the
    // note can stay as it is. With A and B listed, reopening A leaves one line and reopening B
    // hides the note.
    if (!m_offlineNames.removeAll(strName) || !m_pOfflineNote)
        return;
    if (m_offlineNames.isEmpty())
        m_pOfflineNote->hide();
    else
        placeOfflineNote();
}

void QYvsCentralWindow::placeOfflineNote()
{
    if (!m_pOfflineNote || !m_pRenderArea || m_offlineNames.isEmpty())
        return;
    QStringList lines;
    for (const QString& strName : qAsConst(m_offlineNames))
        lines << tr("\"%1\" is offline.").arg(strName);
    m_pOfflineNote->setText(lines.join(QLatin1Char('\n')));
    // Leaves 12 pixels on each side but never goes below 100: an area 800 wide allows 776, and one
    // 60 wide still allows 100.
    m_pOfflineNote->setMaximumWidth(qMax(100, m_pRenderArea->width() - 24));
    // Must come before the move, which uses the label's new width to centre it.
    m_pOfflineNote->adjustSize();
    // The label's parent is the main window, so the area's corner is needed in that window's
    // coordinates. With the corner at (200, 50), an area 800 wide and a note 300 wide, the note
    // lands at (450, 126).
    const QPoint area = m_pRenderArea->mapTo(m_pOfflineNote->parentWidget(), QPoint(0, 0));
    // Below a view's title and tool bar, whose buttons stay free.
    m_pOfflineNote->move(area.x() + (m_pRenderArea->width() - m_pOfflineNote->width()) / 2, area.y() + 76);
    m_pOfflineNote->show();
    // Raised each time, as sibling widgets shown in the meantime could lie over it.
    m_pOfflineNote->raise();
}

void QYvsCentralWindow::openCameraByKey(int nKeyKind, const QString& strValue)
{
    if (!m_pDevList)
        return;
    const long lCameraID = m_pDevList->findCameraId(nKeyKind, strValue);
    // A negative id means that no listed device matched, and the request is dropped without a
    // message.
    if (lCameraID >= 0)
        OnOpenCamera(lCameraID, true);
}

void QYvsCentralWindow::closeAllCamerasExcept(const QList<int>& keepIds)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    // Walks down because the events processed below can deliver a result that removes an entry.
    // Removing entry 2 of 0 to 2 leaves 0 and 1 where they are, whereas a walk upwards would skip
    // one.
    for (int i = pRegistry->GetCameraTaskCount() - 1; i >= 0; --i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        if (!pTask || !pTask->IsConnected() || keepIds.contains(pEntry->GetCameraId()))
            continue;
        // Only queues the disconnect, so the camera may still be connected when the loop moves on.
        // A caller that needs the closes finished has to wait for the operate thread, as
        // closeEvent does.
        OnCloseCamera(pEntry->GetCameraId());
        QCoreApplication::processEvents();
    }
}

void QYvsCentralWindow::closeEvent(QCloseEvent* event)
{
    // Before the cameras close and the native windows go, the docks are as the user left them.
    takeWindowGeometry();
    // An open still queued would otherwise end after the close-all and leave its camera open.
    YVSOperateCameraThread::waitForThreadEnd(true);
    closeAllCamerasExcept(QList<int>());
    // Results keep being handled until every queued operation has ended.
    YVSOperateCameraThread::waitForThreadEnd(true);
    // Detached only after the wait, so that the results of the closes above still reach
    // onOperateEnd and the clean-up in onCameraClosed.
    YVSOperateCameraThread::setListen(nullptr);
    QWidget::closeEvent(event);
}
