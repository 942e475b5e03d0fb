/*
 * Builds and runs the main working area: the device list docked on the left, the camera features
 * on the right and the render views between them. The constructor registers the window with the
 * shared services; init() must follow, and it creates the children, connects them and restores the
 * saved layout. After that, selecting an item sets m_nCurrentCameraId, from which the tool bars
 * and the feature panel are refreshed. tearDown() undoes the registrations and saves layout and
 * favourites; it runs from a failed init() or from the destructor, and its work is done once.
 */
#include "QYvsCentralWindow.h"

#include "ClientSignals.h"
#include "CommonInterface.h"
#include "FavoriteFeatures.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QEmbededdedImgInfoWidget.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "QMessageLogMngWidget.h"
#include "QRenderWidget.h"
#include "QYvsMainWindow.h"
#include "RenderViewRegistry.h"
#include "YVSActionCommandWidget.h"
#include "YVSBandwidthAdjustWidget.h"
#include "YVSCollectionWidget.h"
#include "YVSDeviceTree.h"
#include "YVSEventLogWidget.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSMultiRenderWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomDockTitleBar.h"
#include "ZYQCustomDockWidget.h"

#include <QDir>
#include <QHBoxLayout>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidgetItem>

#include <new>

namespace {

const int kDockMinimumWidth = 280;
const int kRenderAreaMinimum = 280;
const int kBtnFullScreen = 58; // the tool bar's full-screen button
const char* const kGeometryGroup = "mainWindow";

// Device-tree item types of camera items.
bool isCameraItem(int nType)
{
    return nType >= 8 && nType <= 11;
}

} // namespace

// Only registers and loads; the children come in init(), which can report failure. Listener,
// thread listener, event handler and favourites each have their counterpart in tearDown(), so a
// registration added here needs one there.
QYvsCentralWindow::QYvsCentralWindow(QWidget* parent)
    : QMainWindow(parent)
{
    COMMONINTERFACE::SetCentralWindow(this);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
    COMMONINTERFACE::loadFavoritesXml();
    YVSOperateCameraThread::setListen(this);
    // Camera events reach the event monitors from here on.
    YVSEventLogWidget::installEventHandler(true);
    setStyleSheet(QStringLiteral("QMainWindow::separator{ background: %1; width:2px; height:2px;}")
                      .arg(QStringLiteral("#444546")));
}

QYvsCentralWindow::~QYvsCentralWindow()
{
    tearDown();
}

// Picks where the layout is kept. Reading and saving both go through here, so they meet in the
// same store. With TQLV_ROOT set to /tmp/t the path starts with /tmp/t/ProgramData/; unset or
// empty, the user's own settings are used. The caller owns the result, and QSettings writes
// pending changes when it is destroyed.
std::unique_ptr<QSettings> QYvsCentralWindow::geometryStore()
{
    const QString strOrganisation = QStringLiteral("Software Inc.");
    const QString strApplication = QStringLiteral("Icon Editor");
    const QByteArray root = qgetenv("TQLV_ROOT");
    if (root.isEmpty())
        return std::make_unique<QSettings>(
            QSettings::NativeFormat, QSettings::UserScope, strOrganisation, strApplication);
    // The same layout as the user scope, kept below the test root.
    const QString strPath = QFile::decodeName(root) + QStringLiteral("/ProgramData/") + strOrganisation
        + QLatin1Char('/') + strApplication + QStringLiteral(".conf");
    return std::make_unique<QSettings>(strPath, QSettings::NativeFormat);
}

bool QYvsCentralWindow::init()
{
    // connectSignals() runs only if createChildren() succeeded, which is why it can use the
    // children without null checks.
    if (!createChildren() || !connectSignals()) {
        YVS_LOG_CRITICAL(QStringLiteral("Building the central window failed."));
        tearDown();
        return false;
    }
    // Must come after createChildren(): restoreState() can place only docks that already exist and
    // have their object names.
    restoreWindowGeometry();
    m_pDevList->setObjectName(QStringLiteral("YVSDeviceTreeWidget"));
    m_pMessageLog->setObjectName(QStringLiteral("YVSMessageLogWidget"));
    m_pRenderArea->setObjectName(QStringLiteral("YVSMultiRenderWidget"));
    m_pCollection->setObjectName(QStringLiteral("YVSStatusCollectWidget"));
    m_pImgInfo->setObjectName(QStringLiteral("YVSEmbeddededImgInfoWidget"));
    m_pBandwidth->setObjectName(QStringLiteral("YVSBandwidthAdjustWidget"));
    return true;
}

bool QYvsCentralWindow::createChildren()
{
    // Each widget is created only if the one before it was, so a single test of the last pointer
    // covers the whole chain.
    m_pDevList = new (std::nothrow) QDevListWidget(this);
    m_pMessageLog = m_pDevList ? new (std::nothrow) QMessageLogMngWidget(this) : nullptr;
    m_pRenderArea = m_pMessageLog ? new (std::nothrow) YVSMultiRenderWidget(this) : nullptr;
    m_pCollection = m_pRenderArea ? new (std::nothrow) YVSCollectionWidget(this) : nullptr;
    m_pImgInfo = m_pCollection ? new (std::nothrow) QEmbededdedImgInfoWidget(this) : nullptr;
    m_pBandwidth = m_pImgInfo ? new (std::nothrow) YVSBandwidthAdjustWidget(this) : nullptr;
    m_pActionCommand = m_pBandwidth ? new (std::nothrow) YVSActionCommandWidget(this) : nullptr;
    if (!m_pActionCommand)
        return false;
    // Windows of their own, shown on command; without the flag they would sit inside this window.
    for (QWidget* pWindow :
        {static_cast<QWidget*>(m_pMessageLog), static_cast<QWidget*>(m_pCollection), static_cast<QWidget*>(m_pImgInfo),
            static_cast<QWidget*>(m_pBandwidth), static_cast<QWidget*>(m_pActionCommand)})
        pWindow->setWindowFlag(Qt::Window, true);
    COMMONINTERFACE::SetMultiRenderWidget(m_pRenderArea);
    connect(m_pRenderArea, &YVSMultiRenderWidget::SigRenderViewAdded, this, &QYvsCentralWindow::renderWidgetAdded);
    connect(m_pRenderArea, &YVSMultiRenderWidget::SigToolBarStateRequested, this,
        &QYvsCentralWindow::UpdateToolBarState);
    // Escape on a floating overlay of the render area.
    connect(ClientSignals::instance(), &ClientSignals::leaveFullScreenRequested, this,
        [this] { OnBtnClicked(kBtnFullScreen); });
    // The signal carries four values; the fifth parameter of OnActionRecord keeps its default.
    connect(ClientSignals::instance(), &ClientSignals::recordStopRequested, this,
        [this](long lCameraID, bool bShowMsg, bool bFromRecording, bool bForceStop) {
            OnActionRecord(lCameraID, bShowMsg, bFromRecording, bForceStop);
        });

    // Created without a parent; addDockWidget() below makes this window the owner of the docks.
    // The timer never gets a parent, so tearDown() deletes it.
    m_pDeviceDock = new (std::nothrow) ZYQCustomDockWidget(nullptr);
    m_pFeatureDock = new (std::nothrow) ZYQCustomDockWidget(nullptr);
    m_pSingleStopTimer = new (std::nothrow) QTimer;
    if (!m_pDeviceDock || !m_pFeatureDock || !m_pSingleStopTimer)
        return false;
    buildLossPacketNotice();

    // The filters run both ways: this window watches the render area to keep the offline note in
    // place, and the render area sees the events of this window.
    m_pRenderArea->installEventFilter(this);
    installEventFilter(m_pRenderArea);
    m_pRenderArea->setMinimumSize(kRenderAreaMinimum, kRenderAreaMinimum);

    // saveState() and restoreState() match docks by object name. Renaming "Device" or "Features"
    // would make layouts that users have already stored miss the dock.
    m_pDeviceDock->setObjectName(QStringLiteral("Device"));
    m_pDeviceDock->setWidget(m_pDevList);
    m_pDeviceDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pDeviceDock->cSetShadowOffset(2.0, 0.0);
    addDockWidget(Qt::LeftDockWidgetArea, m_pDeviceDock);
    // Closable alone means that the user can neither drag the dock elsewhere nor float it.
    m_pDeviceDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_pDeviceTitleBar = new (std::nothrow) ZYQCustomDockTitleBar(nullptr);
    if (!m_pDeviceTitleBar)
        return false;
    m_pDeviceTitleBar->cSetTitleControls(2);
    m_pDeviceTitleBar->setFixedHeight(28);
    m_pDeviceDock->setTitleBarWidget(m_pDeviceTitleBar);
    m_pDeviceDock->setMinimumWidth(kDockMinimumWidth);

    // Once this has returned a widget, connectSignals() uses instance() without testing it, so a
    // null must end the build here.
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance(this);
    if (!pFeatures)
        return false;
    m_pFeatureDock->setObjectName(QStringLiteral("Features"));
    m_pFeatureDock->setWidget(pFeatures);
    m_pFeatureDock->setAllowedAreas(Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_pFeatureDock);
    m_pFeatureDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_pFeatureDock->setTitleBarWidget(pFeatures->dockTitleBar());
    m_pFeatureDock->hide();
    m_pFeatureDock->cSetShadowOffset(0.0, 0.0);
    // Needs both docks and the title bar, as it gives them their texts.
    retranslateUi();

    COMMONINTERFACE::SetCollectionWidget(m_pCollection);
    COMMONINTERFACE::SetImgInfoWidget(m_pImgInfo);
    COMMONINTERFACE::SetBandwidthWidget(m_pBandwidth);

    // A null pLayout stands for either allocation failing. A holder left without a layout is a
    // child of this window and goes with it.
    auto* pCentral = new (std::nothrow) QWidget(this);
    auto* pLayout = pCentral ? new (std::nothrow) QHBoxLayout(pCentral) : nullptr;
    if (!pLayout)
        return false;
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pRenderArea);
    setCentralWidget(pCentral);

    // The layout is set before listeners are told of the change, so that they find the new one
    // when they ask. Without a configuration the layout is left as it was, and the notice goes out
    // all the same.
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
        int nMask = 0;
        QString strName;
        pCfg->GetFrameShowFlag(nMask, strName);
        COMMONINTERFACE::SetRenderLayout(static_cast<RenderLayout>(nMask), strName);
    }
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyLayoutChanged();
    // -1 is the id this window uses for "no camera", so a one-view layout starts with a view that
    // belongs to none.
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow) {
        if (QRenderWidget* pPlaceholder = COMMONINTERFACE::GetRenderWidget(-1))
            m_pRenderArea->addRenderWidget(0, 0, pPlaceholder);
    }
    return true;
}

bool QYvsCentralWindow::connectSignals()
{
    // From here on bOk short-circuits: after the first failed connection the remaining ones are
    // not tried, and init() fails as a whole.
    bool bOk = connect(m_pDevList, &QDevListWidget::SigToolBarBtnClicked, this, &QYvsCentralWindow::OnToolBarBtnClicked);
    bOk = bOk
        && connect(YVSMainFeatureWidget::instance(), &YVSMainFeatureWidget::SigToolBarBtnClicked, this,
            &QYvsCentralWindow::OnToolBarBtnClicked);
    bOk = bOk && connect(m_pDevList, &QDevListWidget::SigOnOpenCamera, this, [this](long lCamID) { OnOpenCamera(lCamID); });
    bOk = bOk && connect(m_pDevList, &QDevListWidget::SigCloseCamera, this, &QYvsCentralWindow::OnCloseCamera);
    bOk = bOk && connect(this, &QYvsCentralWindow::SigCameraDisconnect, this, &QYvsCentralWindow::OnCameraDisconnect);
    bOk = bOk && connect(m_pSingleStopTimer, &QTimer::timeout, this, &QYvsCentralWindow::OnSingleStopRander);
    bOk = bOk && connect(this, &QYvsCentralWindow::SigStopRecording, this, &QYvsCentralWindow::OnSigStopRecording);
    bOk = bOk && connect(m_pDevList, &QDevListWidget::SigUpdatePreTitle, this, &QYvsCentralWindow::OnUpdatePreTitle);
    // The drag end comes from the device tree; a panel without one has nothing to connect.
    if (YVSDeviceTree* pTree = m_pDevList->deviceTree()) {
        bOk = bOk && connect(pTree, &YVSDeviceTree::sigEndDrag, m_pRenderArea, &YVSMultiRenderWidget::on_endDrag);
        // A lost camera listed again is no longer offline.
        bOk = bOk && connect(pTree, &YVSDeviceTree::sigNewDeviceItem, this, [this](QTreeWidgetItem* pItem) {
            // Other item types are ignored. The camera is matched by its text in column 0, not by
            // an id, so that text has to equal the name under which the loss was noted.
            if (pItem && isCameraItem(pItem->data(0, YVSDeviceTree::RoleItemType).toInt()))
                dropOffline(pItem->text(0));
        });
    }
    bOk = bOk && connect(m_pDeviceTitleBar, &ZYQCustomDockTitleBar::SigExpandBtn, m_pDevList, &QDevListWidget::OnSigExpand);
    return bOk;
}

// At the first start, or without a configuration, nothing is read and the layout from
// createChildren() stands. Missing keys give empty arrays, which Qt rejects without changing the
// window.
void QYvsCentralWindow::restoreWindowGeometry()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || pCfg->GetFirstStartClient())
        return;
    std::unique_ptr<QSettings> store = geometryStore();
    store->beginGroup(QLatin1String(kGeometryGroup));
    restoreGeometry(store->value(QStringLiteral("geometry")).toByteArray());
    // The 0 is the layout version and must equal the one in takeWindowGeometry(); restoreState()
    // refuses a state saved under another number.
    restoreState(store->value(QStringLiteral("state")).toByteArray(), 0);
    store->endGroup();
    keepDeviceDockReachable();
    // The state brings back the dock's place; no camera is open yet, so it stays
    // hidden until the first one opens, as at the first start.
    if (m_pFeatureDock)
        m_pFeatureDock->hide();
}

void QYvsCentralWindow::keepDeviceDockReachable()
{
    // The list is the only way to a camera and nothing offers to bring it back:
    // whatever state was stored, it stays shown and docked on the left.
    if (!m_pDeviceDock)
        return;
    // Order matters: the dock is first put back from floating, then moved to the left if it is
    // elsewhere, and shown last, since a stored state may have hidden it.
    if (m_pDeviceDock->isFloating())
        m_pDeviceDock->setFloating(false);
    if (dockWidgetArea(m_pDeviceDock) != Qt::LeftDockWidgetArea)
        addDockWidget(Qt::LeftDockWidgetArea, m_pDeviceDock);
    m_pDeviceDock->show();
}

// Takes both values together, because saveWindowGeometry() tests only the state to learn whether a
// snapshot exists. A later call replaces the earlier snapshot.
void QYvsCentralWindow::takeWindowGeometry()
{
    m_closedGeometry = saveGeometry();
    m_closedState = saveState(0);
}

void QYvsCentralWindow::saveWindowGeometry()
{
    // A close by the window manager destroys the native windows after the close
    // and hides the docks that are native: what the user left is taken at the close.
    if (m_closedState.isEmpty())
        takeWindowGeometry();
    std::unique_ptr<QSettings> store = geometryStore();
    store->beginGroup(QLatin1String(kGeometryGroup));
    store->setValue(QStringLiteral("geometry"), m_closedGeometry);
    store->setValue(QStringLiteral("state"), m_closedState);
    store->endGroup();
}

// The flag is set before any work, so a second call, from the destructor or from within these
// steps, returns at once. It must run while the docks still exist, because saveWindowGeometry()
// may have to read them; the destructor body does, being ahead of the base class.
void QYvsCentralWindow::tearDown()
{
    if (m_bTornDown)
        return;
    m_bTornDown = true;
    m_pendingStopTimer.stop();
    // The shared pointer to the render area is cleared before the views are deleted, so code that
    // runs during the deletion no longer finds the area through it.
    COMMONINTERFACE::SetMultiRenderWidget(nullptr);
    COMMONINTERFACE::DeleteAllRenderWidgets();
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->releaseAllFeatureTrees();
    COMMONINTERFACE::ResetCollectionWidget();
    COMMONINTERFACE::ResetImgInfoWidget();
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
    YVSOperateCameraThread::setListen(nullptr);
    YVSEventLogWidget::installEventHandler(false);
    COMMONINTERFACE::saveFavoritesXml();
    saveWindowGeometry();
    if (m_pSingleStopTimer) {
        m_pSingleStopTimer->stop();
        delete m_pSingleStopTimer;
        m_pSingleStopTimer = nullptr;
    }
}

// Items that are not cameras give -1, which clears the current camera. The id must be stored
// before UpdateToolBarState(), which compares against it to decide whether the device list's tool
// bar is refreshed.
void QYvsCentralWindow::onCurrentItemChanged(int nItemType)
{
    m_nCurrentCameraId = isCameraItem(nItemType) ? COMMONINTERFACE::GetCurrentCameraId() : -1;
    changeFeatureWidget(m_nCurrentCameraId);
    UpdateToolBarState(nItemType, m_nCurrentCameraId);
}

// Goes through a signal to this window's own slot. The connection is automatic, so the slot runs
// in the window's thread even if the call comes from another one.
void QYvsCentralWindow::onRecordingStopped(const YVSStopRecordInfo& stInfo)
{
    emit SigStopRecording(stInfo.lCameraID, stInfo.bShowImg, stInfo.bFromRecording, stInfo.nErrorCode);
}

void QYvsCentralWindow::onLocalFileOpened(QLocalTask* pTask)
{
    if (pTask)
        connectSource(pTask->GetCameraId());
}

void QYvsCentralWindow::onLocalFileClosed(QLocalTask* pTask)
{
    if (pTask)
        disconnectSource(pTask->GetCameraId());
}

void QYvsCentralWindow::onLocalFileShown(QRenderWidget* pView)
{
    if (!pView)
        return;
    const long lCameraID = pView->GetCameraID();
    pView->UpdateToolBarState(int(lCameraID));
    // A recording of the file ends where its playback stops.
    QLocalTask* pTask = pView->GetLocalTask();
    // A view without a local task counts as PlayImage and leaves at the test below. The code after
    // it relies on that when it uses pTask unchecked.
    const int nState = pTask ? pTask->GetPlayState() : QLocalTask::PlayImage;
    if (nState != QLocalTask::PlayNone && nState != QLocalTask::PlayPaused)
        return;
    // Each flag is read right before its own call, so the test for auto save sees the state the
    // first call left behind.
    if (pTask->IsRecording())
        OnActionRecord(lCameraID, true, true, false, 0);
    if (pTask->IsAutoSave())
        OnActionRecord(lCameraID, true, true, false, 0);
}

// Changes only tasks that are connected now. The signal goes out even if there was no such task,
// so listeners can still take over the mode.
void QYvsCentralWindow::setDisplayModeForAll(int nMode)
{
    if (QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance()) {
        for (int i = 0; i < pRegistry->GetCameraTaskCount(); ++i) {
            QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
            QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
            if (pTask && pTask->IsConnected())
                pTask->SetDisplayMode(nMode);
        }
    }
    emit SigDisplayModeChanged(nMode);
}

// Refreshes the places that show this camera's state. The device list has one tool bar for the
// current camera, so news about another camera skips it, while that camera's own view is still
// updated. nItemType has no effect here.
void QYvsCentralWindow::UpdateToolBarState(int nItemType, int lCameraID)
{
    Q_UNUSED(nItemType)
    if (lCameraID == m_nCurrentCameraId && m_pDevList)
        m_pDevList->updateToolBar(lCameraID);
    // value() gives null for a camera without a view and, unlike operator[], adds no entry to the
    // map.
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(lCameraID))
        pView->UpdateToolBarState(lCameraID);
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->updateToolBar(lCameraID);
    if (auto* pMain = qobject_cast<QYvsMainWindow*>(COMMONINTERFACE::GetMainWindow()))
        pMain->UpdateActionsEnabled();
}

// Switches the feature panel to the camera; -1 stands for none. The id is logged in hexadecimal,
// so 26 reads 1a.
void QYvsCentralWindow::changeFeatureWidget(long lCameraID)
{
    YVS_LOG_INFO(QStringLiteral("change Feature Widget [CameraID : %1]").arg(lCameraID, 0, 16));
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->setCurrentCamera(lCameraID);
}

// False also while there is no device list, so callers need not know whether init() has run.
bool QYvsCentralWindow::hasEnumeratedOnce() const
{
    return m_pDevList && m_pDevList->hasEnumeratedOnce(false);
}

bool QYvsCentralWindow::hasRenderViews() const
{
    return m_pRenderArea && m_pRenderArea->viewCount() != 0;
}

void QYvsCentralWindow::setAutoScan(bool bAuto)
{
    if (m_pDevList)
        m_pDevList->setAutoDetect(bAuto);
}

void QYvsCentralWindow::setCtiPath(bool bUseDefault, const QString& strPath)
{
    if (m_pDevList)
        m_pDevList->setCtiPath(bUseDefault, strPath);
}

// The device list is refreshed directly, other holders of shortcut tips through the signal, which
// is sent even without a list.
void QYvsCentralWindow::updateShortCutTips()
{
    if (m_pDevList)
        m_pDevList->refreshToolBar();
    emit SigUpdateShortCutTips();
}

void QYvsCentralWindow::refreshEncodeType(int nType)
{
    if (m_pDevList)
        m_pDevList->refreshEncodeType(nType);
}

// The view is looked up by camera id, and a camera that is not shown simply has no title to
// update.
void QYvsCentralWindow::OnUpdatePreTitle(long lCameraID)
{
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->UpdateTitle();
    if (YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance())
        pFeatures->featureTree(lCameraID);
}

void QYvsCentralWindow::OnSigStatusChanged()
{
    // Refreshing each view's status bar comes with the live view.
}

// A click on the note is consumed and empties the list of names, so the next loss starts a new
// one. A resize of the render area only moves a visible note and is passed on, as the area still
// has to handle it itself.
bool QYvsCentralWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pOfflineNote && event->type() == QEvent::MouseButtonPress) {
        // Read: the note goes.
        m_offlineNames.clear();
        m_pOfflineNote->hide();
        return true;
    }
    if (watched == m_pRenderArea && event->type() == QEvent::Resize && m_pOfflineNote && m_pOfflineNote->isVisible())
        placeOfflineNote();
    return QObject::eventFilter(watched, event);
}

void QYvsCentralWindow::timerEvent(QTimerEvent* event)
{
    // Only the pending-stop timer is handled here; it is not stopped at this point. Other timers
    // of this object must reach the base class.
    if (event->timerId() == m_pendingStopTimer.timerId()) {
        finishPendingStops();
        return;
    }
    QObject::timerEvent(event);
}

void QYvsCentralWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The texts change first, because the note is placed again to suit its new text.
        retranslateUi();
        if (m_pOfflineNote && m_pOfflineNote->isVisible())
            placeOfflineNote();
    }
}

// The null checks matter because a language change can arrive before init() has built the docks or
// after it failed halfway.
void QYvsCentralWindow::retranslateUi()
{
    if (m_pDeviceDock)
        m_pDeviceDock->setWindowTitle(tr("Device"));
    if (m_pDeviceTitleBar)
        m_pDeviceTitleBar->SetTitle(tr("Device List"));
    if (m_pFeatureDock)
        m_pFeatureDock->setWindowTitle(tr("Features"));
    retranslateNotice();
}
