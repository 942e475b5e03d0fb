// The device list's lookups by id, its multicast settings and the copy of the
// camera items that the operate-camera thread reads.
#include "QDevListWidget.h"

#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "YVSInterface.h"

#include <QCoreApplication>
#include <QThread>
#include <QTreeWidgetItemIterator>

#include <atomic>

namespace {

// Cleared by the first hasEnumeratedOnce of the process, which enumerates.
std::atomic<bool> g_firstEnumeratedCall{true};

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The same conversion as the information pane's, so a serial number shown there can be given to
// findCameraId as it is.
QString deviceText(const char* data, int size)
{
    return YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(data), size);
}

// True means that the item exists, not that its record had the wanted type: with another type,
// *out gets a default T. It reads the item itself and so belongs on the GUI thread.
template <typename T> bool readRecord(YVSDeviceTree* tree, YVSDeviceTree::ItemType type, long lId, T* out)
{
    QTreeWidgetItem* item = tree ? tree->findItem(type, lId) : nullptr;
    if (!item || !out)
        return false;
    const QVariant value = item->data(0, YVSDeviceTree::RoleItemRecord);
    *out = value.canConvert<T>() ? value.value<T>() : T();
    return true;
}

} // namespace

StructDeviceInfo QDevListWidget::itemRecord(QTreeWidgetItem* item)
{
    const QVariant value = item->data(0, YVSDeviceTree::RoleItemRecord);
    return value.canConvert<StructDeviceInfo>() ? value.value<StructDeviceInfo>() : StructDeviceInfo();
}

// Rebuilds the whole copy from the tree, on the GUI thread. The items are read without the lock,
// which is held just for the merge and the swap, so a worker's lookup waits only briefly. pGoing
// is an item still in the tree whose camera must already be left out.
void QDevListWidget::refreshCopy(QTreeWidgetItem* pGoing)
{
    QHash<long, CameraCopy> copy;
    if (m_pDeviceTree) {
        for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (item == pGoing || !m_pDeviceTree->isCameraItem(item))
                continue;
            CameraCopy entry;
            entry.record = itemRecord(item);
            entry.text = item->text(0);
            const QVariant multicast = item->data(0, kMulticastRole);
            if (multicast.canConvert<StructMulticast>())
                entry.multicast = multicast.value<StructMulticast>();
            copy.insert(long(item->data(0, YVSDeviceTree::RoleItemId).toLongLong()), entry);
        }
    }
    // The local map is declared before the locker and so destroyed after it: the old entries are
    // freed with the lock released.
    std::lock_guard<std::mutex> locker(m_copyLock);
    // Settings the worker wrote that have not reached their item yet.
    for (auto it = m_pendingMulticast.constBegin(); it != m_pendingMulticast.constEnd(); ++it)
        if (copy.contains(it.key()))
            copy[it.key()].multicast = it.value();
    m_copy.swap(copy);
}

bool QDevListWidget::getDeviceInfo(long lCameraID, StructDeviceInfo* pInfo)
{
    std::lock_guard<std::mutex> locker(m_copyLock);
    auto it = m_copy.constFind(lCameraID);
    if (it == m_copy.constEnd() || !pInfo)
        return false;
    *pInfo = it->record;
    return true;
}

QString QDevListWidget::getCameraItemText(long lCameraID)
{
    std::lock_guard<std::mutex> locker(m_copyLock);
    return m_copy.value(lCameraID).text;
}

// A camera without an entry counts as not occupied. The answer is as old as the last refreshCopy.
bool QDevListWidget::isCameraOccupied(long lCameraID)
{
    std::lock_guard<std::mutex> locker(m_copyLock);
    auto it = m_copy.constFind(lCameraID);
    if (it == m_copy.constEnd())
        return false;
    const DeviceState state = it->record.nDeviceState;
    return state == DeviceState::GigeOtherHost || state == DeviceState::GigeOtherHostOpen;
}

StructMulticast QDevListWidget::getMulticastInfo(long lCameraID)
{
    std::lock_guard<std::mutex> locker(m_copyLock);
    return m_copy.value(lCameraID).multicast;
}

// Gives the stored setting after checking it against the camera's present state, and stores any
// correction, so later lookups agree. An unknown camera yields the default setting.
void QDevListWidget::updateMulticastInfo(long lCameraID, StructMulticast* pInfo)
{
    if (!pInfo)
        return;
    StructDeviceInfo record;
    {
        // The lock ends with this block because setMulticastInfo below takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> locker(m_copyLock);
        auto it = m_copy.constFind(lCameraID);
        if (it == m_copy.constEnd()) {
            *pInfo = StructMulticast();
            return;
        }
        *pInfo = it->multicast;
        record = it->record;
    }
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(lCameraID)) : nullptr;
    const bool bOpenHere = pEntry && pEntry->GetCameraTask();
    StructMulticast receiver;
    receiver.nRole = 2;
    receiver.bEnable = true;
    receiver.nIP = record.nMulticastIP;
    receiver.nPort = quint32(record.nMulticastPort);
    // Only a stream to a multicast group can be received beside its controller:
    // one aimed at the other program's own address leaves nothing to join, and
    // the open asks for control, which the camera refuses while it is held.
    const bool bMulticastStream = (record.nMulticastIP & 0xF0000000u) == 0xE0000000u;
    if (record.nDeviceState == DeviceState::GigeOtherHost && !bOpenHere && bMulticastStream)
        *pInfo = receiver;
    else if (pInfo->nRole == 2 && pManager)
        *pInfo = bOpenHere ? receiver : StructMulticast();
    else
        return;
    setMulticastInfo(lCameraID, *pInfo);
}

// Changes the copy at once, so the next lookup on either thread sees the value, and then brings it
// to the item. An unknown camera is ignored.
void QDevListWidget::setMulticastInfo(long lCameraID, StructMulticast stInfo)
{
    {
        std::lock_guard<std::mutex> locker(m_copyLock);
        auto it = m_copy.find(lCameraID);
        if (it == m_copy.end())
            return;
        it->multicast = stInfo;
        // The item still holds the old value until the queued call runs; the pending entry keeps
        // refreshCopy from bringing that value back.
        if (!onGuiThread())
            m_pendingMulticast.insert(lCameraID, stInfo);
    }
    // Done outside the lock, since writeMulticastRole locks again. The queued lambda holds the id
    // and the setting by value because the caller has moved on when it runs.
    if (onGuiThread())
        writeMulticastRole(lCameraID, stInfo);
    else
        QMetaObject::invokeMethod(
            this, [this, lCameraID, stInfo] { writeMulticastRole(lCameraID, stInfo); }, Qt::QueuedConnection);
}

// Runs on the GUI thread. If the worker wrote A and then B, the call for A finds B pending and
// keeps it: the item holds A for a moment, while refreshCopy goes on giving B. The call for B then
// removes the pending entry.
void QDevListWidget::writeMulticastRole(long lCameraID, const StructMulticast& stInfo)
{
    {
        std::lock_guard<std::mutex> locker(m_copyLock);
        auto it = m_pendingMulticast.find(lCameraID);
        // A later write from the worker is still on its way.
        if (it != m_pendingMulticast.end() && it->nRole == stInfo.nRole && it->bEnable == stInfo.bEnable
            && it->nIP == stInfo.nIP && it->nPort == stInfo.nPort)
            m_pendingMulticast.erase(it);
    }
    QTreeWidgetItem* item = m_pDeviceTree ? m_pDeviceTree->findCameraItem(lCameraID) : nullptr;
    if (item)
        item->setData(0, kMulticastRole, QVariant::fromValue(stInfo));
    refreshCopy();
}

QVector<StructDeviceInfo> QDevListWidget::getAllDeviceInfos()
{
    QVector<StructDeviceInfo> infos;
    if (!m_pDeviceTree)
        return infos;
    for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it)
        if (m_pDeviceTree->isCameraItem(*it))
            infos.append(itemRecord(*it));
    return infos;
}

QVector<StructNetWork> QDevListWidget::getNetworkInfos()
{
    QVector<StructNetWork> infos;
    if (!m_pDeviceTree)
        return infos;
    for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it)
        if ((*it)->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemNetwork)
            infos.append((*it)->data(0, YVSDeviceTree::RoleItemRecord).value<StructNetWork>());
    return infos;
}

bool QDevListWidget::getNetworkInfo(long lId, StructNetWork* pInfo)
{
    return readRecord(m_pDeviceTree, YVSDeviceTree::ItemNetwork, lId, pInfo);
}

bool QDevListWidget::getGenTLInterfaceInfo(long lId, YV_GENTL_IF_INFO* pInfo)
{
    return readRecord(m_pDeviceTree, YVSDeviceTree::ItemGenTLInterface, lId, pInfo);
}

bool QDevListWidget::getUSBControllerInfo(long lId, StructUSBControllerInfo* pInfo)
{
    return readRecord(m_pDeviceTree, YVSDeviceTree::ItemUSBController, lId, pInfo);
}

// Builds a key from each record with the functions the information pane uses and compares it
// exactly, so a MAC address must be spelled as int2StringMacAddress writes it. Only GigE cameras
// have an IP key. An unknown kind leaves the key empty and matches nothing; among duplicates the
// first in tree order wins.
long QDevListWidget::findCameraId(int nKind, const QString& strKey)
{
    if (strKey.isEmpty() || !m_pDeviceTree)
        return -1;
    for (QTreeWidgetItemIterator it(m_pDeviceTree); *it; ++it) {
        if (!m_pDeviceTree->isCameraItem(*it))
            continue;
        const StructDeviceInfo record = itemRecord(*it);
        const YV_CC_DEVICE_INFO& b = record.stDevInfo;
        const int layer = record.transportLayer();
        QString key;
        if (nKind == 0) {
            if (layer == YV_GIGE_DEVICE)
                key = YVSInterface::numIP2StrIP(int(b.SpecialInfo.stGigEInfo.nCurrentIp));
        } else if (nKind == 1) {
            key = YVSInterface::int2StringMacAddress(b.nMacAddrHigh, b.nMacAddrLow);
        } else if (nKind == 2) {
            if (layer == YV_GIGE_DEVICE)
                key = deviceText(b.SpecialInfo.stGigEInfo.chSerialNumber, 16);
            else if (layer == YV_USB_DEVICE)
                key = deviceText(b.SpecialInfo.stUsb3VInfo.chSerialNumber, 64);
            else if (layer == YV_CAMERALINK_DEVICE)
                key = deviceText(b.SpecialInfo.stCamLInfo.chSerialNumber, 64);
            else if (layer == YV_GENTL_DEVICE)
                key = deviceText(b.SpecialInfo.stGenTLInfo.chSerialNumber, 64);
        }
        if (!key.isEmpty() && key == strKey)
            return record.nCameraID;
    }
    return -1;
}

bool QDevListWidget::hasEnumeratedOnce(bool bAll)
{
    if (!m_pDeviceTree)
        return false;
    const unsigned int nMask = bAll ? YV_ENUM_MASK_GIGE_USB_CL : YV_ENUM_MASK_GIGE_USB;
    // The exchange lets a single call in the process start the enumeration, with that call's mask;
    // a call without a tree has returned earlier and does not use it up. Later calls only ask the
    // tree.
    if (g_firstEnumeratedCall.exchange(false))
        m_pDeviceTree->updateDeviceTypes(nMask, false);
    return m_pDeviceTree->hasEnumOnce(nMask);
}
