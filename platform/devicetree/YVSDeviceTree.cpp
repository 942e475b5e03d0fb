/*
 * Shows cameras below the network adapter or USB controller they are reached through and keeps the
 * rows in step with background scans. updateDeviceTypes collects layers and starts a scan on a
 * worker thread; onScanFinished applies its result on the GUI thread, adapters and controllers
 * first, because cameras then look for their parent among them. Items carry type, id and record in
 * data roles, and lookups walk the tree. The maps from key to id are kept apart from the items, so
 * a camera that comes back gets its old id. Signals announce new, changed and leaving cameras by
 * item pointer.
 */
#include "YVSDeviceTree.h"

#include "YVSDeviceScan_p.h"
#include "YVDeviceProbe.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

const char* const YVSDeviceTree::kDragFormat = "YVSDragTreeWidgetFormat";

namespace {

const int kButtonColumn = 1;

// Accepts null, which reads as type 0, so the result of a failed lookup can be passed straight in.
int itemType(const QTreeWidgetItem* item)
{
    return item ? item->data(0, YVSDeviceTree::RoleItemType).toInt() : 0;
}

// The tool tip repeats the name: the tools' fixed-width trees cut a long one.
void setCameraText(QTreeWidgetItem* item, const QString& text)
{
    item->setText(0, text);
    item->setToolTip(0, ZYQCustom::plainToolTip(text));
}

// The "Device List" and "All Devices" rows carry -1 as well, and adapters, controllers and cameras
// are numbered separately, so an id means something only together with the item type.
long itemId(const QTreeWidgetItem* item)
{
    return item ? long(item->data(0, YVSDeviceTree::RoleItemId).toLongLong()) : -1;
}

// Returns a copy: a change reaches the item only through setData. The item must not be null.
StructDeviceInfo cameraRecord(const QTreeWidgetItem* item)
{
    return item->data(0, YVSDeviceTree::RoleItemRecord).value<StructDeviceInfo>();
}

StructNetWork adapterRecord(const QTreeWidgetItem* item)
{
    return item->data(0, YVSDeviceTree::RoleItemRecord).value<StructNetWork>();
}

bool adapterHasAddress(const StructNetWork& net, quint32 ip)
{
    for (const StructNetAddress& a : net.vecAddress)
        if (quint32(a.nIPAddress) == ip)
            return true;
    return false;
}

// Compares the network parts under each mask: with 0xFFFFFF00, an ip that differs from the
// adapter's address only in the last byte is covered. An unset address of 0 is skipped, since
// together with a mask of 0 it would cover any ip.
bool adapterCovers(const StructNetWork& net, quint32 ip)
{
    for (const StructNetAddress& a : net.vecAddress) {
        const quint32 mask = quint32(a.nSubnetMask);
        if (a.nIPAddress && (quint32(a.nIPAddress) & mask) == (ip & mask))
            return true;
    }
    return false;
}

// Grey closed, green open, blue grabbing, orange in use elsewhere, red not reachable.
QColor stateColour(DeviceState state)
{
    switch (state) {
    case DeviceState::GigeOpen:
    case DeviceState::UsbOpen:
    case DeviceState::Usb2Open:
    case DeviceState::CameraLinkOpen:
    case DeviceState::GenTLOpen:
        return QColor("#3FB950");
    case DeviceState::GigeGrabbing:
    case DeviceState::UsbGrabbing:
    case DeviceState::Usb2Grabbing:
    case DeviceState::GenTLGrabbing:
        return QColor("#2F81F7");
    case DeviceState::GigeOtherHost:
    case DeviceState::GigeOtherHostOpen:
        return QColor("#D29922");
    case DeviceState::GigeUnreachable:
        return QColor("#F85149");
    default:
        return QColor("#8B949E");
    }
}

QIcon stateIcon(DeviceState state)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content; without the fill, the corners around the drawing would
    // show it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stateColour(state));
    painter.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
    painter.setBrush(QColor("#1C1E20"));
    painter.drawEllipse(QPointF(8, 8), 3, 3);
    return QIcon(pixmap);
}

// Decides whether a rescan reports a camera as changed. The device block is compared byte by byte,
// but only chosen adapter and controller fields count, so a new adapter description alone raises
// no update.
bool sameRecord(const StructDeviceInfo& a, const StructDeviceInfo& b)
{
    return a.nCameraID == b.nCameraID && a.nDeviceState == b.nDeviceState
        && std::memcmp(&a.stDevInfo, &b.stDevInfo, sizeof a.stDevInfo) == 0
        && a.stNicInfo.strName == b.stNicInfo.strName && a.stNicInfo.strMacAddress == b.stNicInfo.strMacAddress
        && a.stNicInfo.nLinkSpeed == b.stNicInfo.nLinkSpeed && a.stNicInfo.nIPAddress == b.stNicInfo.nIPAddress
        && a.stUSBControllerInfo.nIndex == b.stUSBControllerInfo.nIndex && a.nMulticastIP == b.nMulticastIP
        && a.nMulticastPort == b.nMulticastPort;
}

} // namespace

YVSDeviceTree::YVSDeviceTree(QWidget* parent)
    : ZYQCustomTreeWidget(parent)
    , m_watcher(new QFutureWatcher<YVSScanResult>)
{
    // Registered by name so that these types can also travel through queued signal connections.
    StructDeviceInfo::metaTypeId();
    StructNetWork::metaTypeId();
    qRegisterMetaType<StructUSBControllerInfo>("StructUSBControllerInfo");
    qRegisterMetaType<YV_GENTL_IF_INFO>("YV_GENTL_IF_INFO");
    qRegisterMetaType<QTreeWidgetItem*>("QTreeWidgetItem*");
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(kButtonColumn, QHeaderView::Fixed);
    header()->resizeSection(kButtonColumn, 30);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIconSize(QSize(16, 16));
    // Must exist before the first scan: findActualParentItem falls back to this row, and placeItem
    // uses the parent it is given without a null test.
    noCameraItem();
    // The watcher lives in the GUI thread, so the slot runs there although the scan ran on a
    // worker.
    connect(m_watcher.get(), &QFutureWatcher<YVSScanResult>::finished, this, &YVSDeviceTree::onScanFinished);
}

YVSDeviceTree::~YVSDeviceTree()
{
    // The scan touches no widget; wait so that it never outlives the tree's data.
    m_watcher->waitForFinished();
}

YVSDeviceTree::ItemType YVSDeviceTree::deviceType2ItemType(int nTLayerType)
{
    switch (nTLayerType) {
    case YV_GIGE_DEVICE:
        return ItemGigECamera;
    case YV_USB_DEVICE:
        return ItemUSBCamera;
    case YV_CAMERALINK_DEVICE:
        return ItemCameraLinkCamera;
    case YV_GENTL_DEVICE:
        return ItemGenTLCamera;
    default:
        return ItemUnknown;
    }
}

// Requests are merged: layers asked for while a scan runs wait in m_nPendingLayers and share one
// follow-up scan, so two scans never overlap.
void YVSDeviceTree::updateDeviceTypes(unsigned int nLayers, bool bRescan)
{
    if (bRescan) {
        // Rows of the batch tools follow cameras that come and go without a click.
        m_nRescanLayers |= nLayers;
        // One timer serves all callers. Later calls only add bits to m_nRescanLayers, which the
        // lambda reads anew at each tick.
        if (!m_pRescanTimer) {
            bool ok = false;
            const int ms = qEnvironmentVariableIntValue("TQLV_DEVICE_SCAN_MS", &ok);
            m_pRescanTimer = new QTimer(this);
            // A variable that is unset, not a number, zero or negative gives the default of 30000
            // ms.
            m_pRescanTimer->setInterval(ok && ms > 0 ? ms : 30000);
            connect(m_pRescanTimer, &QTimer::timeout, this, [this] { updateDeviceTypes(m_nRescanLayers, false); });
            m_pRescanTimer->start();
        }
    }
    m_nPendingLayers |= nLayers;
    if (!m_bScanning)
        startScan();
}

void YVSDeviceTree::startScan()
{
    // The worker gets copies made here and no pointer to the tree. The pending layers are cleared
    // before the start, so requests from now on count for the next scan.
    const unsigned int layers = m_nPendingLayers;
    m_nPendingLayers = 0;
    m_bScanning = true;
    const QVector<quint32> remote = m_remoteIps;
    const YVSDeviceFilter filter = YVSDeviceFilter::fromSettings();
    m_watcher->setFuture(
        QtConcurrent::run([layers, remote, filter] { return yvsScanDevices(layers, remote, filter); }));
}

bool YVSDeviceTree::hasEnumOnce(unsigned int nLayers) const
{
    // Each asked layer must have been in a scan already applied: with only 0x1 done, a query for
    // 0x5 gives false.
    return (m_nEnumeratedLayers & nLayers) == nLayers;
}

bool YVSDeviceTree::isEnumerating() const
{
    return m_bScanning;
}

void YVSDeviceTree::onScanFinished()
{
    // Cameras deleted while the scan ran are taken out first, because apply() would see them as
    // present and create their rows again.
    YVSScanResult result = m_watcher->result();
    for (int i = result.devices.size() - 1; i >= 0; --i)
        if (m_goneDuringScan.contains(yvsCameraKey(result.devices.at(i).block)))
            result.devices.remove(i);
    m_goneDuringScan.clear();
    apply(result);
    m_nEnumeratedLayers |= result.nLayers;
    // Cleared a second time because m_bScanning is still set during apply(): deleteCameraItem has
    // entered the cameras that this scan found missing, and they would be kept out of the next
    // result too.
    m_goneDuringScan.clear();
    // Reset only after apply(), so a slot that asks for layers in the meantime adds to the pending
    // ones and starts no nested scan.
    m_bScanning = false;
    if (m_nPendingLayers)
        startScan();
}

void YVSDeviceTree::apply(const YVSScanResult& result)
{
    // A vanished adapter takes its cameras with it in this step. One of them that still answers is
    // added anew by applyCameras, under its old id.
    applyAdapters(result);
    applyControllers(result);
    applyCameras(result);
}

// Finds or makes the one row that takes cameras for which no adapter or controller fits; a second
// call returns the same item.
QTreeWidgetItem* YVSDeviceTree::noCameraItem()
{
    if (QTreeWidgetItem* item = findItem(ItemNoCamera, -1))
        return item;
    QTreeWidgetItem* item = new QTreeWidgetItem;
    item->setData(0, RoleItemType, int(ItemNoCamera));
    item->setData(0, RoleItemId, -1);
    item->setText(0, tr("Device List"));
    insertTopLevelItem(0, item);
    applyVisibility(item);
    return item;
}

QTreeWidgetItem* YVSDeviceTree::newItem(QTreeWidgetItem* parent, ItemType type, long lId)
{
    QTreeWidgetItem* item = new QTreeWidgetItem;
    item->setData(0, RoleItemType, int(type));
    item->setData(0, RoleItemId, qlonglong(lId));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // isCameraItem reads the type role, so that role has to be set above. Only cameras can be
    // dragged.
    if (isCameraItem(item))
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // Has to follow the insertion, because setHidden has no effect on an item that is not yet in a
    // tree.
    applyVisibility(item);
    return item;
}

// Deletes an item with everything below it, from the last child to the first, since each deletion
// shortens the child list.
void YVSDeviceTree::removeItem(QTreeWidgetItem* item)
{
    // Cameras below an adapter or controller that vanished go first, each announced.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        if (isCameraItem(child))
            deleteCameraItem(child);
        else
            removeItem(child);
    }
    // Deleting a QTreeWidgetItem also takes it out of its parent or tree.
    delete item;
}

// The keep list holds the rows the current scan has touched; the type test leaves the other kinds
// of top row alone.
void YVSDeviceTree::removeStaleTopItems(ItemType type, const QList<QTreeWidgetItem*>& keep)
{
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (itemType(item) == type && !keep.contains(item))
            removeItem(item);
    }
}

void YVSDeviceTree::applyAdapters(const YVSScanResult& result)
{
    QList<QTreeWidgetItem*> seen;
    for (const YVSScanAdapter& adapter : result.adapters) {
        // The interface index serves as the id, so a known adapter keeps its row and the cameras
        // below it while record and text are refreshed.
        QTreeWidgetItem* item = findItem(ItemNetwork, adapter.net.nNetId);
        if (!item)
            item = newItem(nullptr, ItemNetwork, adapter.net.nNetId);
        item->setData(0, RoleItemRecord, QVariant::fromValue(adapter.net));
        // The same role holds a link speed on adapter rows and a list of serials on controller
        // rows, so a reader must check the item type first.
        item->setData(0, Qt::UserRole + 10, adapter.nLinkSpeed);
        item->setText(0, adapter.net.strDescription.isEmpty() ? adapter.net.strName : adapter.net.strDescription);
        item->setExpanded(true);
        seen.append(item);
    }
    removeStaleTopItems(ItemNetwork, seen);
}

void YVSDeviceTree::applyControllers(const YVSScanResult& result)
{
    // Without USB in the scan the list is empty because nobody asked; going on would remove all
    // controllers together with their cameras.
    if (!(result.nLayers & YV_USB_DEVICE))
        return;
    QList<QTreeWidgetItem*> seen;
    for (const YVSScanController& controller : result.controllers) {
        // The map's size is the next free id: the first PCI address gets 0, the second 1. This
        // works only as long as entries are never taken out.
        if (!m_controllerIds.contains(controller.strKey))
            m_controllerIds.insert(controller.strKey, m_controllerIds.size());
        const long id = m_controllerIds.value(controller.strKey);
        QTreeWidgetItem* item = findItem(ItemUSBController, id);
        if (!item)
            item = newItem(nullptr, ItemUSBController, id);
        StructUSBControllerInfo info = controller.info;
        // The lasting id replaces the position in the scan. Otherwise sameRecord would report
        // cameras as changed when controllers are merely listed in another order.
        info.nIndex = int(id);
        item->setData(0, RoleItemRecord, QVariant::fromValue(info));
        item->setData(0, Qt::UserRole + 10, controller.serials);
        item->setText(0, info.strDescription.isEmpty() ? controller.strKey : info.strDescription);
        item->setExpanded(true);
        seen.append(item);
    }
    removeStaleTopItems(ItemUSBController, seen);
}

// Gives each key one id and keeps the pair after the camera has gone, so an id held elsewhere is
// not passed on to a different camera.
long YVSDeviceTree::cameraIdFor(const QString& key)
{
    auto it = m_cameraIds.constFind(key);
    if (it != m_cameraIds.constEnd())
        return it.value();
    const long id = m_lNextCameraId++;
    m_cameraIds.insert(key, id);
    return id;
}

// Reads the GigE part of the block, so it must be called with GigE records only.
DeviceState YVSDeviceTree::reachableState(const StructDeviceInfo& info) const
{
    const quint32 ip = info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp;
    // findActualParentItem takes a non-const reference, hence the copy.
    StructDeviceInfo copy = info;
    QTreeWidgetItem* parent = findActualParentItem(copy);
    if (itemType(parent) != ItemNetwork)
        return DeviceState::GigeUnreachable;
    // The parent may have been chosen by nNetExport alone. A camera heard through that adapter but
    // set to an address outside its subnets still counts as unreachable.
    return adapterCovers(adapterRecord(parent), ip) ? DeviceState::GigeFree : DeviceState::GigeUnreachable;
}

// Merges one device into the tree: builds a fresh record, carries over what the old one knew,
// settles the state, then adds, moves or refreshes the row. No change signal is sent here; isNew
// and differs let the caller do that once the tree is in order.
QTreeWidgetItem* YVSDeviceTree::applyCamera(const YVSScanDevice& device, bool* isNew, bool* differs)
{
    StructDeviceInfo info;
    info.stDevInfo = device.block;
    info.nCameraID = int(cameraIdFor(yvsCameraKey(device.block)));
    QTreeWidgetItem* item = findCameraItem(info.nCameraID);
    // Taken from the old record before it is overwritten; this is how an open camera stays open
    // across a rescan.
    const DeviceState previous = item ? cameraRecord(item).nDeviceState : DeviceState::None;
    if (item) {
        const StructDeviceInfo old = cameraRecord(item);
        // The scan itself does not know these values. The MAC address is replaced below if the
        // parent is an adapter, and the multicast target if another host uses the camera.
        info.nMulticastIP = old.nMulticastIP;
        info.nMulticastPort = old.nMulticastPort;
        info.stNicInfo.strMacAddress = old.stNicInfo.strMacAddress;
    }
    QTreeWidgetItem* parent = findActualParentItem(info);
    if (itemType(parent) == ItemNetwork) {
        const StructNetWork net = adapterRecord(parent);
        const int speed = parent->data(0, Qt::UserRole + 10).toInt();
        info.stNicInfo.nIndex = net.nNetId;
        info.stNicInfo.strName = net.strName;
        info.stNicInfo.strDescription = net.strDescription;
        info.stNicInfo.strMacAddress = net.strMacAddress;
        // An unknown speed, held as -1 on the adapter row, becomes 1000, the default of the
        // record.
        info.stNicInfo.nLinkSpeed = speed > 0 ? speed : 1000;
        const quint32 local = device.block.SpecialInfo.stGigEInfo.nNetExport;
        for (const StructNetAddress& a : net.vecAddress) {
            // The first address is taken provisionally, while nIPAddress still holds -1, and one
            // equal to nNetExport replaces it. With addresses A and B and a local of B, A is
            // stored and then overwritten; without a match A stays.
            if (quint32(a.nIPAddress) == local || info.stNicInfo.nIPAddress == -1) {
                info.stNicInfo.nIPAddress = a.nIPAddress;
                info.stNicInfo.nSubnetMask = a.nSubnetMask;
            }
        }
    } else if (itemType(parent) == ItemUSBController) {
        info.stUSBControllerInfo = parent->data(0, RoleItemRecord).value<StructUSBControllerInfo>();
    }
    // The client's own open states are tested first, because the control bits read from the device
    // may be this client's and would make the camera look taken by another host.
    if (device.block.nTLayerType == YV_GIGE_DEVICE) {
        // 4, 5 and 7 are the client's: the camera is open here.
        if (previous == DeviceState::GigeOpen || previous == DeviceState::GigeGrabbing
            || previous == DeviceState::GigeOtherHostOpen) {
            info.nDeviceState = previous;
        } else if (reachableState(info) == DeviceState::GigeUnreachable) {
            info.nDeviceState = DeviceState::GigeUnreachable;
        } else if (device.bControlRead && (device.nCcp & 0x3u)) {
            // Either of the two lowest bits counts as in use: an nCcp of 2 does, an nCcp of 4 does
            // not. A failed read leaves the camera free.
            info.nDeviceState = DeviceState::GigeOtherHost;
            info.nMulticastIP = device.nStreamIp;
            info.nMulticastPort = int(device.nStreamPort);
        } else {
            info.nDeviceState = DeviceState::GigeFree;
        }
    } else {
        // A state from UsbFree to Usb2Last is kept, which relies on the order of the enumerators;
        // a new camera starts at UsbFree.
        info.nDeviceState
            = previous >= DeviceState::UsbFree && previous <= DeviceState::Usb2Last ? previous : DeviceState::UsbFree;
    }

    *isNew = !item;
    // A row whose parent is unchanged stays where it is, so its button and the selection survive
    // an ordinary rescan.
    if (*isNew)
        item = newItem(parent, deviceType2ItemType(device.block.nTLayerType), info.nCameraID);
    else if (item->parent() != parent)
        placeItem(item, parent);
    *differs = *isNew || !sameRecord(cameraRecord(item), info);
    // Only now, as the comparison above still needed the old record.
    item->setData(0, RoleItemRecord, QVariant::fromValue(info));
    setCameraText(item, cameraText(info));
    setCameraItemIcon(item, info.nDeviceState);
    if (*isNew)
        addConnectButton(item, info.nCameraID);
    return item;
}

// Applies the devices found, removes those that are missing, sorts, and only then announces
// additions and changes, so their slots see the rows in final order.
void YVSDeviceTree::applyCameras(const YVSScanResult& result)
{
    QList<QTreeWidgetItem*> seen;
    QList<QTreeWidgetItem*> added, changed;
    for (const YVSScanDevice& device : result.devices) {
        bool isNew = false, differs = false;
        QTreeWidgetItem* item = applyCamera(device, &isNew, &differs);
        seen.append(item);
        if (isNew)
            added.append(item);
        else if (differs)
            changed.append(item);
    }

    // Devices of the scanned layers that did not answer have gone.
    for (QTreeWidgetItem* item : allItems()) {
        if (!isCameraItem(item) || seen.contains(item))
            continue;
        // Cameras on layers outside the scan are left alone: after a USB scan, a GigE camera
        // absent from the result keeps its row. Deleting here does not disturb the loop, which
        // runs over a list made beforehand.
        const int layer = cameraRecord(item).transportLayer();
        if (unsigned(layer) & result.nLayers)
            deleteCameraItem(item);
    }
    // New and moved cameras were appended at the end, so the stay-top order has to be restored.
    for (QTreeWidgetItem* item : allItems())
        if (item->childCount())
            sortCameras(item);
    for (QTreeWidgetItem* item : added) {
        // A new camera gets both signals, in this order, so a slot for updates alone also hears of
        // it.
        emit sigNewDeviceItem(item);
        emit sigUpdateDeviceItem(item);
    }
    for (QTreeWidgetItem* item : changed)
        emit sigUpdateDeviceItem(item);
}

// Moves a camera row below another parent, which must not be null. The view drops the row's widget
// when the row is taken out, so the button is made again.
void YVSDeviceTree::placeItem(QTreeWidgetItem* item, QTreeWidgetItem* parent)
{
    // Noted before the removal, which makes the view choose another current item.
    const bool selected = item == currentItem();
    if (QTreeWidgetItem* old = item->parent())
        old->removeChild(item);
    parent->addChild(item);
    addConnectButton(item, itemId(item));
    if (selected)
        setCurrentItem(item);
}

// Puts cameras whose serial is in m_stayTop first and keeps the order within both groups: children
// A, B, C with C on the list become C, A, B.
void YVSDeviceTree::sortCameras(QTreeWidgetItem* parent)
{
    QList<QTreeWidgetItem*> top, rest;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        (m_stayTop.contains(getCameraSerial(child)) && isCameraItem(child) ? top : rest).append(child);
    }
    const QList<QTreeWidgetItem*> order = top + rest;
    // An order that is already right is left untouched, because taking the children out costs them
    // their buttons and may lose the current item.
    bool same = true;
    for (int i = 0; i < order.size(); ++i)
        same = same && parent->child(i) == order[i];
    if (same)
        return;
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> children = parent->takeChildren();
    parent->addChildren(order);
    // takeChildren removed the rows and the button widgets with them.
    for (QTreeWidgetItem* child : order)
        if (isCameraItem(child))
            addConnectButton(child, itemId(child));
    if (current && order.contains(current))
        setCurrentItem(current);
}

// The click handler captures the id and not the item pointer, so it does not depend on the item's
// lifetime.
void YVSDeviceTree::addConnectButton(QTreeWidgetItem* item, long lCameraID)
{
    ZYQCustomPushButton* button = new ZYQCustomPushButton(this, 1);
    button->setFixedSize(22, 22);
    button->setToolTip(tr("Connect Camera"));
    button->setIcon(stateIcon(DeviceState::GigeOpen));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, lCameraID] { emit sigRightBtnClicked(lCameraID); });
    // The tree takes ownership of the button. The item must already be in the tree, so callers
    // insert it first.
    setItemWidget(item, kButtonColumn, button);
}

// The user-defined name wins over the model name: a camera named "Left" with serial 123 reads
// "Left (123)", and just "Left" without a serial.
QString YVSDeviceTree::cameraText(const StructDeviceInfo& info) const
{
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    QString user, model;
    switch (b.nTLayerType) {
    case YV_GIGE_DEVICE:
        user = yvsFieldText(b.SpecialInfo.stGigEInfo.chUserDefinedName, 16);
        model = yvsFieldText(b.SpecialInfo.stGigEInfo.chModelName, 32);
        break;
    case YV_USB_DEVICE:
        user = yvsFieldText(b.SpecialInfo.stUsb3VInfo.chUserDefinedName, 64);
        model = yvsFieldText(b.SpecialInfo.stUsb3VInfo.chModelName, 64);
        break;
    default:
        break;
    }
    const QString serial = yvsCameraSerial(b);
    const QString name = user.isEmpty() ? model : user;
    return serial.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, serial);
}

// Returns a finished list, so callers can delete or move single cameras while looping. The
// const_cast is there because the iterator takes a non-const tree; nothing is changed through it.
QList<QTreeWidgetItem*> YVSDeviceTree::allItems() const
{
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(const_cast<YVSDeviceTree*>(this)); *it; ++it)
        items.append(*it);
    return items;
}

// An empty list shows every type except the "All Devices" row, which exists only while its type is
// named in the list.
void YVSDeviceTree::setVisibleItemTypes(const QList<int>& types)
{
    m_visibleTypes = types;
    applyAllDevicesItem();
    for (QTreeWidgetItem* item : allItems())
        applyVisibility(item);
}

void YVSDeviceTree::applyAllDevicesItem()
{
    QTreeWidgetItem* item = findItem(ItemAllDevices, -1);
    const bool wanted = m_visibleTypes.contains(int(ItemAllDevices));
    if (!wanted) {
        // The item may be null here, which delete accepts.
        delete item;
        return;
    }
    if (item)
        return;
    // Built by hand because newItem would append it, while this row belongs at the top.
    item = new QTreeWidgetItem;
    item->setData(0, RoleItemType, int(ItemAllDevices));
    item->setData(0, RoleItemId, -1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Translated in the context of DeviceListMgr and not of this class; changeEvent has to use the
    // same context.
    item->setText(0, QCoreApplication::translate("DeviceListMgr", "All Devices"));
    insertTopLevelItem(0, item);
}

void YVSDeviceTree::applyVisibility(QTreeWidgetItem* item)
{
    item->setHidden(!m_visibleTypes.isEmpty() && !m_visibleTypes.contains(itemType(item)));
}

void YVSDeviceTree::setStayTopList(const QStringList& keys)
{
    // The entries are compared with getCameraSerial, so they are bare serial texts and not the
    // keys of yvsCameraKey with the layer in front.
    m_stayTop = keys;
    for (QTreeWidgetItem* item : allItems())
        if (item->childCount())
            sortCameras(item);
}

// An empty text can mean no camera or a camera without a serial, which is why sortCameras checks
// the item type as well.
QString YVSDeviceTree::getCameraSerial(QTreeWidgetItem* item) const
{
    if (!isCameraItem(item))
        return QString();
    return yvsCameraSerial(cameraRecord(item).stDevInfo);
}

void YVSDeviceTree::setCtiPath(bool bUseDefault, const QString& strPath)
{
    if (bUseDefault) {
        // The standard variable may list several folders.
        const QString paths = qEnvironmentVariable("GENICAM_GENTL64_PATH");
        // Only the first folder is taken: "/a:/b" gives "/a".
        m_ctiFolder = paths.section(QLatin1Char(':'), 0, 0);
    } else {
        // A path to a file stands for its folder, so the other producers beside it are listed too.
        m_ctiFolder = QFileInfo(strPath).isFile() ? QFileInfo(strPath).absolutePath() : strPath;
    }
    applyCtiFiles();
}

// Clearing drops both sources, the folder and the picked files, so no producer row remains.
// Otherwise one picked file is added to what is there, and a cancelled dialog leaves the rows as
// they are.
void YVSDeviceTree::GenTLFileRest(bool bClear)
{
    if (bClear) {
        m_pickedCti.clear();
        m_ctiFolder.clear();
    } else {
        const QString file = YVSInterface::getOpenFileName(
            this, tr("Select cti File"), m_ctiFolder, QStringLiteral("GenTL Producer (*.cti)"));
        if (file.isEmpty())
            return;
        if (!m_pickedCti.contains(file))
            m_pickedCti.append(file);
    }
    applyCtiFiles();
}

// Joins the folder's files, sorted by name, with the picked ones. A picked file that also lies in
// the folder is listed once.
void YVSDeviceTree::applyCtiFiles()
{
    QStringList files;
    if (!m_ctiFolder.isEmpty()) {
        const QDir dir(m_ctiFolder);
        for (const QString& name : dir.entryList(QStringList{QStringLiteral("*.cti")}, QDir::Files, QDir::Name))
            files.append(dir.absoluteFilePath(name));
    }
    for (const QString& file : m_pickedCti)
        if (!files.contains(file))
            files.append(file);
    m_ctiFiles = files;
    // Producer rows are rebuilt from scratch, because their id is the index in the file list and
    // shifts when the list changes.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (itemType(topLevelItem(i)) == ItemGenTLProducer)
            removeItem(topLevelItem(i));
    for (int i = 0; i < files.size(); ++i) {
        QTreeWidgetItem* item = newItem(nullptr, ItemGenTLProducer, i);
        item->setText(0, QFileInfo(files[i]).fileName());
        item->setToolTip(0, ZYQCustom::plainToolTip(files[i]));
        item->setData(0, RoleItemRecord, files[i]);
    }
}

// Tests the type along with the id, since an adapter or controller may carry the same number.
QTreeWidgetItem* YVSDeviceTree::findCameraItem(long lCameraID) const
{
    for (QTreeWidgetItemIterator it(const_cast<YVSDeviceTree*>(this)); *it; ++it)
        if (isCameraItem(*it) && itemId(*it) == lCameraID)
            return *it;
    return nullptr;
}

QTreeWidgetItem* YVSDeviceTree::findItem(ItemType type, long lId) const
{
    for (QTreeWidgetItemIterator it(const_cast<YVSDeviceTree*>(this)); *it; ++it)
        if (itemType(*it) == type && itemId(*it) == lId)
            return *it;
    return nullptr;
}

bool YVSDeviceTree::isCameraItem(QTreeWidgetItem* item) const
{
    const int type = itemType(item);
    return type == ItemGigECamera || type == ItemUSBCamera || type == ItemCameraLinkCamera || type == ItemGenTLCamera;
}

// Picks the row a camera belongs below without changing the tree. An exact match wins over a
// plausible one, and the "Device List" row is the last resort, also for layers other than GigE and
// USB.
QTreeWidgetItem* YVSDeviceTree::findActualParentItem(StructDeviceInfo& info) const
{
    QTreeWidgetItem* fallback = findItem(ItemNoCamera, -1);
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    if (b.nTLayerType == YV_GIGE_DEVICE) {
        const quint32 local = b.SpecialInfo.stGigEInfo.nNetExport;
        const quint32 ip = b.SpecialInfo.stGigEInfo.nCurrentIp;
        QTreeWidgetItem* covering = nullptr;
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = topLevelItem(i);
            if (itemType(item) != ItemNetwork)
                continue;
            const StructNetWork net = adapterRecord(item);
            // The adapter that owns nNetExport wins even if it comes after one that merely covers
            // the camera's address; that is why the covering one is only remembered until the loop
            // ends.
            if (local && adapterHasAddress(net, local))
                return item;
            if (!covering && adapterCovers(net, ip))
                covering = item;
        }
        return covering ? covering : fallback;
    }
    if (b.nTLayerType == YV_USB_DEVICE) {
        const QString serial = yvsCameraSerial(b);
        QTreeWidgetItem* first = nullptr;
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = topLevelItem(i);
            if (itemType(item) != ItemUSBController)
                continue;
            // Compares the camera's serial with those found below the controller. A camera without
            // a serial, or with one that no controller lists, goes to the first controller.
            if (!serial.isEmpty() && item->data(0, Qt::UserRole + 10).toStringList().contains(serial))
                return item;
            if (!first)
                first = item;
        }
        return first ? first : fallback;
    }
    return fallback;
}

void YVSDeviceTree::deleteCameraItem(QTreeWidgetItem* item)
{
    if (!isCameraItem(item))
        return;
    // A scan under way may have heard the camera before it went: that scan
    // does not bring it back, the next one decides.
    if (m_bScanning)
        m_goneDuringScan.insert(yvsCameraKey(cameraRecord(item).stDevInfo));
    // Sent while the item is still whole, so directly connected slots can read its record; the
    // pointer must not be kept beyond that.
    emit sigDeleteDeviceItem(item);
    delete item;
}

// Asks one address directly on the calling thread, which waits for the answer. Returns the
// camera's id, or -1 for a layer other than GigE, an address of 0 or no answer.
long YVSDeviceTree::addRemoteDevice(StructDeviceInfo& info)
{
    if (info.transportLayer() != YV_GIGE_DEVICE)
        return -1;
    const quint32 ip = info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp;
    YVSScanDevice device;
    if (ip == 0 || YV_GIGE_DiscoverDevice(ip, &device.block) != YV_OK)
        return -1;
    // Later scans ask it again by unicast: a device outside every subnet answers no broadcast.
    if (!m_remoteIps.contains(ip))
        m_remoteIps.append(ip);
    // The id follows from the device that answered, so a camera already listed is recognised by
    // its key, and its row stays untouched.
    const long id = cameraIdFor(yvsCameraKey(device.block));
    if (findCameraItem(id))
        return id;
    // Has to come before applyCamera, which derives the in-use state from these values.
    yvsReadControlState(&device);
    bool isNew = false, differs = false;
    QTreeWidgetItem* item = applyCamera(device, &isNew, &differs);
    // A MAC address given by the caller replaces the one applyCamera has set. Later scans carry it
    // over as long as the camera's parent is not an adapter.
    if (!info.stNicInfo.strMacAddress.isEmpty()) {
        StructDeviceInfo record = cameraRecord(item);
        record.stNicInfo.strMacAddress = info.stNicInfo.strMacAddress;
        item->setData(0, RoleItemRecord, QVariant::fromValue(record));
    }
    if (item->parent())
        sortCameras(item->parent());
    emit sigNewDeviceItem(item);
    emit sigUpdateDeviceItem(item);
    return id;
}

// Changes the icon only; the state in the record is not touched.
void YVSDeviceTree::setCameraItemIcon(QTreeWidgetItem* item, DeviceState nDeviceState)
{
    if (item)
        item->setIcon(0, stateIcon(nDeviceState));
}

void YVSDeviceTree::setRightBtnVisible(bool bVisible)
{
    m_bRightBtnVisible = bVisible;
    // Hides the column and leaves the buttons attached, so showing it again needs no rebuild.
    setColumnHidden(kButtonColumn, !bVisible);
}

// The texts are decoded again from the raw bytes kept in each record, so switching the encoding
// back restores the earlier text.
void YVSDeviceTree::refreshEncodeType(int nType)
{
    if (nType != YVSInterface::encodingType())
        YVSInterface::SetEncodingType(nType);
    for (QTreeWidgetItem* item : allItems())
        if (isCameraItem(item))
            setCameraText(item, cameraText(cameraRecord(item)));
}

QStringList YVSDeviceTree::mimeTypes() const
{
    return QStringList{QLatin1String(kDragFormat)};
}

// Only a single camera can be dragged. For anything else the result is null, on which Qt starts no
// drag.
QMimeData* YVSDeviceTree::mimeData(const QList<QTreeWidgetItem*> items) const
{
    if (items.size() != 1 || !isCameraItem(items.first()))
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Written as a 32-bit int, so the drop side must read an int from a QDataStream: id 5 arrives
    // as the bytes 00 00 00 05.
    stream << int(itemId(items.first()));
    QMimeData* data = new QMimeData;
    data->setData(QLatin1String(kDragFormat), bytes);
    return data;
}

void YVSDeviceTree::startDrag(Qt::DropActions supportedActions)
{
    // Qt's own startDrag returns only after the drop or the cancel, so sigEndDrag follows in both
    // cases, and also when no drag was started.
    ZYQCustomTreeWidget::startDrag(supportedActions);
    emit sigEndDrag();
}

// Only these two rows have translated texts; the others take theirs from devices, adapters,
// controllers or file names.
void YVSDeviceTree::changeEvent(QEvent* event)
{
    ZYQCustomTreeWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        if (QTreeWidgetItem* item = findItem(ItemNoCamera, -1))
            item->setText(0, tr("Device List"));
        if (QTreeWidgetItem* item = findItem(ItemAllDevices, -1))
            item->setText(0, QCoreApplication::translate("DeviceListMgr", "All Devices"));
    }
}
