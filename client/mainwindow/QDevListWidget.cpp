/*
 * Shows the device tree with its tool bar and an information area, and turns clicks into signals
 * that ask others to open, close or operate a camera. A timer or a direct call rescans the
 * devices; the tree reports changed and removed items back, and the slots here bring the registry,
 * views, titles and dock width into line. After an operation, the setCameraItem methods write the
 * new state into the item's record and icon. Selection runs both ways between the tree and the
 * shared current camera id, with guards against echoes. A null m_pDeviceTree marks a widget that
 * has been torn down.
 */
#include "QDevListWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListToolBar.h"
#include "QLocalCfg.h"
#include "RenderViewRegistry.h"
#include "YVSDeviceInfoTree.h"
#include "YVSEventLogWidget.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMenu.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <new>

namespace {

const int kDockMinimumWidth = 280; // the expanded dock's own minimum
const int kDetectIntervalMs = 30000;
const unsigned int kLayers = YV_ENUM_MASK_GIGE_USB;
// Command ids of the producer file entries of the context menu.
const int kSelectCtiAction = 55;
const int kClearCtiAction = 56;

// Returns 0 for a null item, and also for an item that carries no type data.
int itemType(QTreeWidgetItem* item)
{
    return item ? item->data(0, YVSDeviceTree::RoleItemType).toInt() : 0;
}

// Returns -1 for a null item, the same value that stands for "no camera" in the calls below.
long itemId(QTreeWidgetItem* item)
{
    return item ? long(item->data(0, YVSDeviceTree::RoleItemId).toLongLong()) : -1;
}

// Asks only this process's task registry. A missing manager, entry or task counts as not
// connected, so a true result also means that the entry exists.
bool isConnectedHere(long lCameraID)
{
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(lCameraID)) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    return pTask && pTask->IsConnected();
}

} // namespace

QDevListWidget::QDevListWidget(QWidget* parent)
    : ZYQCustomWidget(parent)
{
    StructMulticast::metaTypeId();
    // A failed init() tears down and leaves before the widget is added as a listener or published
    // as the device list, so no one is handed a half-built one.
    YVS_ASSERT(init(), tearDown(); return);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, QColor("#242424"));
    gradient.setColorAt(1, QColor("#1c1e20"));
    cSetBackgroundColor(ZYQCustom::gradient2String(gradient), ZYQCustom::StatusNormal);
    YVSListenManager::instance()->addListen(this, 1);
    COMMONINTERFACE::SetDevListWidget(this);
}

QDevListWidget::~QDevListWidget()
{
    // Clears the shared pointer only if it still points here; another device list may have been
    // set since.
    if (COMMONINTERFACE::GetDevListWidget() == this)
        COMMONINTERFACE::SetDevListWidget(nullptr);
    tearDown();
    YVSListenManager::instance()->removeListen(this);
}

void QDevListWidget::tearDown()
{
    // Cuts the tree's signals first, so that nothing it emits while being deleted reaches slots
    // that use the members cleared here.
    if (m_pDeviceTree)
        disconnect(m_pDeviceTree, nullptr, this, nullptr);
    delete m_pDeviceTree;
    m_pDeviceTree = nullptr;
    if (m_pTreePane)
        delete m_pTreePane->layout();
    delete m_pMenu;
    m_pMenu = nullptr;
    // The actions belong to the menu deleted above, so the map would otherwise keep dangling
    // pointers.
    m_actions.clear();
    // m_copy is cleared under its lock, which is held until the function returns.
    std::lock_guard<std::mutex> locker(m_copyLock);
    m_copy.clear();
}

bool QDevListWidget::init()
{
    // Order matters: the slots must be connected before the first scan, so that its item events
    // are handled, and the menu must exist before setCtiPath(), which looks up its actions.
    if (!createWidgets() || !connectSignals() || !createContextMenu())
        return false;
    m_pDeviceTree->updateDeviceTypes(kLayers, false);
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // Without the settings store the start counts as failed, and the constructor tears everything
    // down again.
    if (!pCfg)
        return false;
    setAutoDetect(pCfg->GetAutoScanNewDev());
    setCtiPath(pCfg->GetOpenDefaultCtiPath(), pCfg->GetCtiFilePath());
    return true;
}

// Allocates all the widgets first and checks them together, so the code after the check can use
// them without null tests. Each has this widget as parent, so those that were created are still
// freed if another one fails.
bool QDevListWidget::createWidgets()
{
    m_pDeviceTree = new (std::nothrow) YVSDeviceTree(this);
    m_pDetectTimer = new (std::nothrow) QTimer(this);
    // The context menu and its actions are the menu's own (m_pMenu, m_actions).
    m_pToolBar = new (std::nothrow) QDevListToolBar(this);
    m_pInfoTree = new (std::nothrow) YVSDeviceInfoTree(this);
    m_pPictureLabel = new (std::nothrow) ZYQCustomLabel(this);
    m_pTextLabel = new (std::nothrow) ZYQCustomLabel(this);
    m_pSplitter = new (std::nothrow) QSplitter(Qt::Vertical, this);
    m_pTreePane = new (std::nothrow) QWidget(this);
    m_pPlaceholder = new (std::nothrow) QWidget(this);
    m_pInfoArea = new (std::nothrow) QWidget(this);
    if (!m_pDeviceTree || !m_pDetectTimer || !m_pToolBar || !m_pInfoTree || !m_pPictureLabel || !m_pTextLabel
        || !m_pSplitter || !m_pTreePane || !m_pPlaceholder || !m_pInfoArea)
        return false;
    m_pToolBar->setFixedHeight(40);
    m_pInfoTree->setMinimumHeight(30);
    m_pPictureLabel->setFixedSize(148, 80);
    m_pPictureLabel->setPixmap(QPixmap(QStringLiteral(":/YVS/Background/DeviceListNoCamera.png")));
    m_pTextLabel->cSetFontSize(14);
    // "#50ADAFB6" over the pane's #1d1f20 comes to #4a4c4f, 1.9:1: moved until it reads.
    m_pTextLabel->cSetFontColor(
        ZYQCustom::readableOn(QColor(QStringLiteral("#4a4c4f")), {QColor(QStringLiteral("#1d1f20"))}).name(),
        ZYQCustom::StatusNormal);
    m_pTextLabel->setText(tr("No device information"));
    m_pSplitter->setStyleSheet(
        QStringLiteral("QSplitter::handle{background:%1;}QSplitter::handle:horizontal{width: 1px;}"
                       "QSplitter::handle:vertical{height: 1px;}")
            .arg(QStringLiteral("#39393C")));
    if (!initDeviceInfoTree())
        return false;

    m_pDeviceTree->setDragEnabled(true);
    m_pDeviceTree->setVisibleItemTypes({1, 2, 3, 4, 5, 8, 9, 10, 13, 12, 11});
    m_pDeviceTree->setIndentation(20);
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pDeviceTree->setStayTopList(pCfg->GetStayTopCameras());
    buildLayout();
    showNoDeviceInfo(true);
    return true;
}

// Adding a widget to a pane's layout or to the splitter gives it a new parent: the tree moves
// under m_pTreePane, and the placeholder and info tree share m_pInfoArea. Everything still ends up
// below this widget.
void QDevListWidget::buildLayout()
{
    QVBoxLayout* pTreeLayout = new QVBoxLayout(m_pTreePane);
    pTreeLayout->setContentsMargins(0, 0, 0, 0);
    pTreeLayout->setSpacing(0);
    pTreeLayout->addWidget(m_pDeviceTree);

    m_pPlaceholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pPlaceholder->setMinimumHeight(30);
    QVBoxLayout* pPlaceLayout = new QVBoxLayout(m_pPlaceholder);
    pPlaceLayout->addSpacing(58);
    QHBoxLayout* pPictureRow = new QHBoxLayout;
    pPictureRow->addStretch();
    pPictureRow->addWidget(m_pPictureLabel);
    pPictureRow->addStretch();
    pPlaceLayout->addLayout(pPictureRow);
    pPlaceLayout->addSpacing(9);
    QHBoxLayout* pTextRow = new QHBoxLayout;
    pTextRow->addStretch();
    pTextRow->addWidget(m_pTextLabel);
    pTextRow->addStretch();
    pPlaceLayout->addLayout(pTextRow);
    pPlaceLayout->addStretch();

    QVBoxLayout* pInfoLayout = new QVBoxLayout(m_pInfoArea);
    pInfoLayout->setContentsMargins(0, 0, 0, 8);
    pInfoLayout->setSpacing(0);
    pInfoLayout->addWidget(m_pPlaceholder);
    pInfoLayout->addWidget(m_pInfoTree);

    m_pSplitter->setContentsMargins(0, 0, 0, 0);
    m_pSplitter->addWidget(m_pTreePane);
    m_pSplitter->addWidget(m_pInfoArea);
    // Qt multiplies these factors by the initial sizes when it shares out the height, so 6 and 4
    // do not give an exact 60 to 40 split.
    m_pSplitter->setStretchFactor(0, 6);
    m_pSplitter->setStretchFactor(1, 4);

    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addSpacing(11);
    pLayout->addWidget(m_pToolBar);
    pLayout->addWidget(m_pSplitter);
}

bool QDevListWidget::connectSignals()
{
    // Each later connect is tried only while bOk holds, so the first failure skips the rest and
    // makes init() fail.
    bool bOk = connect(m_pDeviceTree, &QTreeWidget::itemDoubleClicked, this, &QDevListWidget::OnTreeItemDoubleClicked);
    bOk = bOk
        && connect(m_pDeviceTree, &QTreeWidget::itemSelectionChanged, this, &QDevListWidget::OnTreeSelectesChanged);
    bOk = bOk && connect(m_pDeviceTree, &YVSDeviceTree::sigUpdateDeviceItem, this, &QDevListWidget::OnUpdateCamera);
    bOk = bOk && connect(m_pDeviceTree, &YVSDeviceTree::sigDeleteDeviceItem, this, &QDevListWidget::OnDeleteCamera);
    bOk = bOk && connect(m_pDetectTimer, &QTimer::timeout, this, &QDevListWidget::OnTimerDetect);
    // The context menu connects the tree's customContextMenuRequested and its own triggered.
    bOk = bOk && connect(m_pDeviceTree, &YVSDeviceTree::sigRightBtnClicked, this, &QDevListWidget::OnConnectBtnClicked);
    bOk = bOk
        && connect(m_pToolBar, &QDevListToolBar::SigToolBarBtnClicked, this, &QDevListWidget::OnToolBarBtnClicked);
    return bOk;
}

// ---- selection

void QDevListWidget::OnTreeSelectesChanged()
{
    // Carries a selection made in the tree to the rest of the client. Without a current item it
    // returns and leaves the shared camera id as it was.
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (!item)
        return;
    int nType = itemType(item);
    const long lId = itemId(item);
    const bool bCamera = m_pDeviceTree->isCameraItem(item);
    showItemInfo(item, nType, lId);
    // This widget is a listener too, so the notification would come back to
    // onCurrentItemChanged(); the flag makes it return there. The id is set before the
    // notification, because listeners such as that method read it from the shared store. Anything
    // but a camera sets -1.
    m_bNotifying = true;
    COMMONINTERFACE::SetCurrentCameraId(bCamera ? int(lId) : -1);
    YVSListenManager::instance()->notifyCurrentItemChanged(nType);
    m_bNotifying = false;
}

// Chooses the details to show, testing for a camera first because that goes by the item and not by
// nType. A kind without details of its own gets the placeholder. The caller must make sure that
// the tree and item exist.
void QDevListWidget::showItemInfo(QTreeWidgetItem* item, int nType, long lId)
{
    if (m_pDeviceTree->isCameraItem(item))
        showCameraInfo(lId);
    else if (nType == YVSDeviceTree::ItemNetwork)
        showNetworkInfo(lId);
    else if (nType == YVSDeviceTree::ItemUSBController)
        showUSBControllerInfo(lId);
    else if (nType == YVSDeviceTree::ItemGenTLInterface)
        showGenTLInterfaceInfo(lId);
    else
        showNoDeviceInfo(true);
}

void QDevListWidget::showCurrentItemInfo()
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (item)
        showItemInfo(item, itemType(item), itemId(item));
    else
        showNoDeviceInfo(true);
}

void QDevListWidget::onCurrentItemChanged(int nItemType)
{
    // The opposite direction to OnTreeSelectesChanged(): another part changed the current camera
    // and the tree follows. Changes that began in the tree are ignored.
    if (m_bNotifying || !m_pDeviceTree)
        return;
    const long lId = COMMONINTERFACE::GetCurrentCameraId();
    QTreeWidgetItem* item = m_pDeviceTree->findCameraItem(lId);
    // An id without a camera item, such as -1, falls back to the "no camera" item. If that is
    // missing too, the selection stays as it is.
    if (!item)
        item = m_pDeviceTree->findItem(YVSDeviceTree::ItemNoCamera, -1);
    if (!item || item == m_pDeviceTree->currentItem())
        return;
    // Selecting in code would otherwise run OnTreeSelectesChanged() and notify everybody again.
    // Returning when nothing was disconnected keeps the connect() below from adding a connection
    // that was not there before.
    if (!disconnect(m_pDeviceTree, &QTreeWidget::itemSelectionChanged, this, &QDevListWidget::OnTreeSelectesChanged))
        return;
    m_pDeviceTree->setCurrentItem(item);
    // The selection slot is disconnected at this point, so the details have to be updated here.
    showItemInfo(item, nItemType, lId);
    connect(m_pDeviceTree, &QTreeWidget::itemSelectionChanged, this, &QDevListWidget::OnTreeSelectesChanged);
}

// ---- requests

void QDevListWidget::OnTreeItemDoubleClicked(QTreeWidgetItem* item, int)
{
    // Only camera items react, and only with a request: whether the camera is already open is not
    // checked here.
    if (!m_pDeviceTree || !m_pDeviceTree->isCameraItem(item))
        return;
    const long lId = itemId(item);
    if (lId >= 0)
        emit SigOnOpenCamera(lId);
}

void QDevListWidget::OnConnectBtnClicked(long lCamID)
{
    if (!QCameraTaskManager::GetInstance())
        return;
    // One button serves both ways: a camera connected in this process is asked to close, any other
    // to open.
    if (isConnectedHere(lCamID))
        emit SigCloseCamera(lCamID);
    else
        emit SigOnOpenCamera(lCamID);
}

void QDevListWidget::OnToolBarBtnClicked(int nIndex)
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->currentItem() : nullptr;
    if (!item)
        return;
    // An adapter's or controller's id is no camera id.
    emit SigToolBarBtnClicked(nIndex, m_pDeviceTree->isCameraItem(item) ? itemId(item) : -1);
}

void QDevListWidget::OnTimerDetect()
{
    refreshDevices();
}

void QDevListWidget::refreshDevices()
{
    if (m_pDeviceTree)
        m_pDeviceTree->updateDeviceTypes(kLayers, false);
}

void QDevListWidget::setAutoDetect(bool bAuto)
{
    if (!m_pDetectTimer)
        return;
    // Starting a running timer begins its interval anew, so switching detection on again puts the
    // next scan a full 30 seconds away.
    if (bAuto)
        m_pDetectTimer->start(kDetectIntervalMs);
    else
        m_pDetectTimer->stop();
}

bool QDevListWidget::autoDetect() const
{
    return m_pDetectTimer && m_pDetectTimer->isActive();
}

void QDevListWidget::setCtiPath(bool bUseDefault, const QString& strPath)
{
    if (!m_pDeviceTree)
        return;
    m_pDeviceTree->setCtiPath(bUseDefault, strPath);
    // With the default path in use, both producer file entries are greyed out. value() gives null
    // for an id that is not in the map, so this also works without the menu.
    for (int nId : {kSelectCtiAction, kClearCtiAction})
        if (QAction* pAction = m_actions.value(nId))
            pAction->setEnabled(!bUseDefault);
}

void QDevListWidget::refreshEncodeType(int nType)
{
    if (m_pDeviceTree)
        m_pDeviceTree->refreshEncodeType(nType);
}

void QDevListWidget::refreshToolBar()
{
    if (m_pToolBar)
        m_pToolBar->refreshFaces();
}

void QDevListWidget::updateToolBar(long lCameraID)
{
    if (m_pToolBar)
        m_pToolBar->updateState(int(lCameraID));
}

// ---- the tree's item events

void QDevListWidget::OnUpdateCamera(QTreeWidgetItem* pDevItem)
{
    // Follows a change that the tree reports for one item. A connected camera only has its name
    // updated; for any other, the registry's device information is replaced by the item's and its
    // place in the tree is checked.
    if (!pDevItem)
        return;
    refreshCopy();
    const long lId = itemId(pDevItem);
    YVSEventLogWidget::updateTitle(YVSEventLogWidget::getInstance(int(lId), nullptr), pDevItem->text(0));
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    if (!pManager)
        return;
    QCameraBasicTask* pEntry = pManager->FindCameraTask(int(lId));
    if (isConnectedHere(lId)) {
        // Needs no null test: isConnectedHere() has just reached its task through the same entry.
        pEntry->SetCameraName(pDevItem->text(0));
    } else {
        // During an operation, or shortly after a removal, the registry is left untouched. This
        // also skips the title signal and the dock width below.
        if (pManager->IsRecentlyRemoved(int(lId)) || YVSOperateCameraThread::isThreadRunning())
            return;
        // Reads the item's record before the next call, which may delete the item.
        if (pEntry)
            pEntry->UpdateDeviceInfo(itemRecord(pDevItem).stDevInfo);
        DeleteUnNormalGigECamera(lId);
    }
    emit SigUpdatePreTitle(lId);
    // Looks the item up again instead of using pDevItem, which DeleteUnNormalGigECamera() may have
    // deleted by now.
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->findCameraItem(lId) : nullptr;
    if (item && item == m_pDeviceTree->currentItem())
        showCameraInfo(lId);
    fitDockWidth();
}

void QDevListWidget::DeleteUnNormalGigECamera(long lDevID)
{
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->findCameraItem(lDevID) : nullptr;
    if (!item || !item->parent())
        return;
    StructDeviceInfo record = itemRecord(item);
    // Removes an item that hangs under a different parent than the one its record calls for.
    // Missing and top-level items were already passed over.
    if (item->parent() != m_pDeviceTree->findActualParentItem(record))
        m_pDeviceTree->deleteCameraItem(item);
}

void QDevListWidget::OnDeleteCamera(QTreeWidgetItem* pDevItem)
{
    if (!pDevItem)
        return;
    // Drops what belongs to a camera that leaves the list, in this order: its view, its feature
    // tree, its connection and its registry entry.
    const long lId = itemId(pDevItem);
    refreshCopy(pDevItem);
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    // A camera being closed, or torn down after its loss, loses its view and entry to that
    // teardown, which may wait in a notice on the view meanwhile (its recording saved).
    if (pManager && pManager->IsCameraDeleting(int(lId)))
        return;
    COMMONINTERFACE::RemoveRenderWidget(int(lId));
    // A camera without a tree of its own leaves the panel (and the tree of id -1) alone.
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    if (!pFeatures || !pFeatures->hasFeatureTree(lId))
        return;
    pFeatures->removeFeatureTree(lId);
    if (QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(lId)) : nullptr) {
        // Disconnects while the entry is still registered; after RemoveCameraTask() the pointer
        // should not be used.
        pEntry->_DisConnectCamera();
        pManager->RemoveCameraTask(int(lId));
    }
}

void QDevListWidget::removeCameraItem(long lCameraID)
{
    if (QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->findCameraItem(lCameraID) : nullptr)
        m_pDeviceTree->deleteCameraItem(item);
}

// ---- item state after an operation

QTreeWidgetItem* QDevListWidget::applyItemState(long lCameraID, DeviceState (*next)(int nLayer, DeviceState state))
{
    // Shared by the four setCameraItem methods: next maps the transport layer and old state to the
    // new state. For a free GigE camera, openedState turns GigeFree into GigeOpen, which then goes
    // to the icon and the record. Returns null if the camera has no item. As next is a plain
    // function pointer, a lambda passed here cannot capture anything.
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->findCameraItem(lCameraID) : nullptr;
    if (!item)
        return nullptr;
    StructDeviceInfo record = itemRecord(item);
    // Calls next with the old state, as the line below does, so both get the same result as long
    // as next depends on its arguments alone.
    m_pDeviceTree->setCameraItemIcon(item, next(record.transportLayer(), record.nDeviceState));
    record.nDeviceState = next(record.transportLayer(), record.nDeviceState);
    // record is a local copy, so the new state reaches the tree only through this write.
    // refreshCopy() follows it in order to see the new state.
    item->setData(0, YVSDeviceTree::RoleItemRecord, QVariant::fromValue(record));
    refreshCopy();
    return item;
}

void QDevListWidget::setItemWeight(QTreeWidgetItem* item, int nWeight)
{
    // Starts from the tree's font and changes only the weight. On Qt 5's scale 75 is bold and 50
    // is normal. Bold text is wider, which is why the dock width is fitted again. Callers check
    // the item first.
    QFont font = m_pDeviceTree->font();
    font.setWeight(nWeight);
    item->setFont(0, font);
    fitDockWidth();
}

void QDevListWidget::fitDockWidth()
{
    // A collapsed dock has a fixed width that a new minimum would break, so nothing is done until
    // it is expanded and visible.
    QDockWidget* pDock = qobject_cast<QDockWidget*>(parentWidget());
    if (!pDock || !m_bExpanded || !m_pDeviceTree || !isVisible())
        return;
    // What lies around each tree's viewport stays the same however wide the dock is.
    const auto contentWidth
        = [](const QAbstractItemView* pView, int nColumn) { return pView->sizeHintForColumn(nColumn); };
    // Dock width minus viewport width is the space around the tree. With 320 of text, a second
    // column of 30, a dock of 300 and a viewport of 290, the need is 320 + 30 + 10 = 360.
    int nNeed = contentWidth(m_pDeviceTree, 0) + m_pDeviceTree->header()->sectionSize(1) + pDock->width()
        - m_pDeviceTree->viewport()->width();
    // The info tree sits in the same dock, so the wider need wins. A hidden one asks for nothing.
    if (m_pInfoTree && m_pInfoTree->isVisible())
        nNeed = qMax(nNeed,
            m_pInfoTree->columnWidth(0) + contentWidth(m_pInfoTree, 1) + pDock->width()
                - m_pInfoTree->viewport()->width());
    // Never goes below 280: a need of 260 gives 280, a need of 360 gives 360. Since it is set anew
    // each time, the minimum also shrinks when the text gets shorter.
    pDock->setMinimumWidth(qMax(kDockMinimumWidth, nNeed));
}

void QDevListWidget::setCameraItemOpened(long lCameraID)
{
    // A device the list last saw held elsewhere is opened for control once the other program let it go.
    const bool bReceiver = getMulticastInfo(lCameraID).nRole == 2;
    QTreeWidgetItem* item = applyItemState(lCameraID, bReceiver ? openedReceiverState : openedState);
    if (item)
        setItemWeight(item, 75);
    // This camera has just been opened, so the batch buttons can be enabled without a scan.
    if (m_pToolBar)
        m_pToolBar->setBatchEnabled(true);
}

void QDevListWidget::setCameraItemClosed(long lCameraID)
{
    if (!m_pDeviceTree)
        return;
    // The closed GigE Vision state follows the stored role: a data receiver shows "in use elsewhere".
    const bool bReceiver = getMulticastInfo(lCameraID).nRole == 2;
    QTreeWidgetItem* item = applyItemState(lCameraID, bReceiver ? closedReceiverState : closedState);
    if (item)
        setItemWeight(item, 50);
    // Passing false makes the tool bar search for another connected camera, so the batch buttons
    // go off only when none is left.
    if (m_pToolBar)
        m_pToolBar->setBatchEnabled(false);
}

// Gives the open state for each layer. GigE and USB change only from the states listed and
// otherwise keep what they have; Camera Link and GenTL change from any state. The two USB families
// stay apart: UsbInUse becomes UsbOpen, Usb2InUse becomes Usb2Open.
DeviceState QDevListWidget::openedState(int nLayer, DeviceState state)
{
    switch (nLayer) {
    case YV_GIGE_DEVICE:
        return (state >= DeviceState::GigeFree && state <= DeviceState::GigeUnreachable)
                || state == DeviceState::GigeOtherHost
            ? DeviceState::GigeOpen
            : state;
    case YV_USB_DEVICE:
        if (state == DeviceState::UsbFree || state == DeviceState::UsbInUse)
            return DeviceState::UsbOpen;
        return state == DeviceState::Usb2Free || state == DeviceState::Usb2InUse ? DeviceState::Usb2Open : state;
    case YV_CAMERALINK_DEVICE:
        return DeviceState::CameraLinkOpen;
    case YV_GENTL_DEVICE:
        return DeviceState::GenTLOpen;
    default:
        return state;
    }
}

// Differs from openedState() in one case: a GigE camera shown as held by another host keeps that
// mark in its open form. A receiver whose item shows GigeFree still becomes GigeOpen.
DeviceState QDevListWidget::openedReceiverState(int nLayer, DeviceState state)
{
    return nLayer == YV_GIGE_DEVICE && state == DeviceState::GigeOtherHost ? DeviceState::GigeOtherHostOpen
                                                                           : openedState(nLayer, state);
}

// The old state matters only for USB, where the range test picks the family to return to: Usb2Open
// becomes Usb2Free, and a state outside the Usb2 range becomes UsbFree.
DeviceState QDevListWidget::closedState(int nLayer, DeviceState state)
{
    switch (nLayer) {
    case YV_GIGE_DEVICE:
        return DeviceState::GigeFree;
    case YV_USB_DEVICE:
        return state >= DeviceState::Usb2Free && state <= DeviceState::Usb2Last ? DeviceState::Usb2Free
                                                                                : DeviceState::UsbFree;
    case YV_CAMERALINK_DEVICE:
        return DeviceState::CameraLinkFree;
    case YV_GENTL_DEVICE:
        return DeviceState::GenTLClosed;
    default:
        return state;
    }
}

// For GigE the old state is ignored: a receiver that lets go goes back to the other-host state,
// not to free.
DeviceState QDevListWidget::closedReceiverState(int nLayer, DeviceState state)
{
    return nLayer == YV_GIGE_DEVICE ? DeviceState::GigeOtherHost : closedState(nLayer, state);
}

void QDevListWidget::setCameraItemGrabbing(long lCameraID)
{
    applyItemState(lCameraID, [](int nLayer, DeviceState state) {
        switch (nLayer) {
        case YV_GIGE_DEVICE:
            return DeviceState::GigeGrabbing;
        case YV_USB_DEVICE:
            // The range check finds the first USB family: UsbOpen becomes UsbGrabbing, and a state
            // outside the range becomes Usb2Grabbing. Layers without a case keep their state.
            return state >= DeviceState::UsbFree && state <= DeviceState::UsbOpen ? DeviceState::UsbGrabbing
                                                                                  : DeviceState::Usb2Grabbing;
        case YV_GENTL_DEVICE:
            return DeviceState::GenTLGrabbing;
        default:
            return state;
        }
    });
}

void QDevListWidget::setCameraItemGrabStopped(long lCameraID)
{
    applyItemState(lCameraID, [](int nLayer, DeviceState state) {
        switch (nLayer) {
        case YV_GIGE_DEVICE:
            return DeviceState::GigeOpen;
        case YV_USB_DEVICE:
            // The way back from setCameraItemGrabbing(): UsbGrabbing returns to UsbOpen, and any
            // other USB state is taken to be of the second family.
            return state == DeviceState::UsbGrabbing ? DeviceState::UsbOpen : DeviceState::Usb2Open;
        case YV_GENTL_DEVICE:
            return DeviceState::GenTLOpen;
        default:
            return state;
        }
    });
}

// ---- collapse, expand, language

void QDevListWidget::OnSigExpand(bool bExpand)
{
    // A null tree means that tearDown() has run. While the tree exists after a successful init(),
    // so do the other widgets, which is why they are used below without checks.
    if (!m_pDeviceTree)
        return;
    m_pDeviceTree->setRightBtnVisible(bExpand);
    m_bExpanded = bExpand;
    QDockWidget* pDock = qobject_cast<QDockWidget*>(parentWidget());
    if (!bExpand) {
        if (pDock)
            pDock->setFixedWidth(48);
        m_pToolBar->hide();
        m_pInfoTree->hide();
        m_pPlaceholder->hide();
        // Has to be read before the next line sets it to 0, as expanding restores the indentation
        // from here.
        m_nSavedIndentation = m_pDeviceTree->indentation();
        m_pDeviceTree->setIndentation(0);
    } else {
        if (pDock) {
            // 16777215 is Qt's largest widget size and lifts the fixed width of 48. setFixedSize()
            // raises the minimum width as well, so the next line must bring it down again.
            pDock->setFixedSize(16777215, 16777215);
            pDock->setMinimumWidth(kDockMinimumWidth);
        }
        m_pDeviceTree->setIndentation(m_nSavedIndentation);
        m_pToolBar->show();
    }
    // When collapsed, rows that are not cameras get an empty size hint, leaving the camera rows
    // for the narrow strip. The invalid size (-1, -1) gives the row its natural height back.
    for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it)
        if (!m_pDeviceTree->isCameraItem(*it))
            (*it)->setSizeHint(0, bExpand ? QSize(-1, -1) : QSize(0, 0));
    if (bExpand) {
        // Collapsing hid both the info tree and the placeholder, so the current item decides again
        // what to show. The dock is fitted afterwards, because its width depends on whether the
        // info tree is visible.
        showCurrentItemInfo();
        fitDockWidth();
    }
}

void QDevListWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    if (m_pTextLabel)
        m_pTextLabel->setText(tr("No device information"));
    if (m_pDeviceTree) {
        // English gets a label column of 150 instead of 130. This is set before fitDockWidth(),
        // which adds that column's width to what the dock needs.
        m_pInfoTree->setColumnWidth(0, YVSInterface::language() == QLatin1String("ENG") ? 150 : 130);
        showCurrentItemInfo();
        fitDockWidth();
    }
}
