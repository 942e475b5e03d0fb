/*
 * Runs one command per thread start on the cameras in the registry: load a list, connect and
 * measure, close, start or stop grabbing, or share out the link. The caller sets list, command and
 * camera id, then starts the thread; run picks the step, and results go out as signals. The loaded
 * list outlives a run, and connecting and closing look cameras up in it, so a load must come
 * first. Grabbing and sharing use the list passed with the command instead.
 */
#include "YVSBandWidthAnalysisThread.h"

#include "BandwidthCameraEntry.h"
#include "BandwidthCameraManager.h"
#include "BandwidthCameraTask.h"
#include "BatchDeviceTable.h"
#include "YVSLog.h"

#include <cmath>

using bwm::BandwidthCameraEntry;
using bwm::BandwidthCameraManager;
using bwm::BandwidthCameraTask;

namespace {

const QString kPacketSize = QStringLiteral("GevSCPSPacketSize");
const QString kPacketDelay = QStringLiteral("GevSCPD");
const QString kLimitMode = QStringLiteral("DeviceLinkThroughputLimitMode");
const QString kLimit = QStringLiteral("DeviceLinkThroughputLimit");

} // namespace

YVSBandWidthAnalysisThread::YVSBandWidthAnalysisThread(QObject* parent)
    : QThread(parent)
{
}

// To be called while the thread is not running, since run reads these fields without a lock.
void YVSBandWidthAnalysisThread::SetDeviceList(const QVector<StructDeviceInfo>& devices, int nCommand)
{
    m_devices = devices;
    m_nCommand = nCommand;
}

void YVSBandWidthAnalysisThread::SetCameraID(long lCameraId)
{
    m_lCameraId = lCameraId;
}

// Truncates to whole Mbps. A packet size of 1500 without delay gives 1464 / 1518, so 964; a delay
// of 1500 gives 1464 / 3018, so 485. A larger delay therefore means a lower bandwidth.
int YVSBandWidthAnalysisThread::Mbps(qint64 nPacketSize, qint64 nDelay)
{
    const qint64 payload = nPacketSize - 36, total = nPacketSize + 18 + nDelay;
    if (total == 0)
        return 0;
    return int(float(payload) / float(total) * 1000.0f);
}

qint64 YVSBandWidthAnalysisThread::DelayForShare(qint64 nPacketSize, int nShareMbps, qint64 nMin, qint64 nMax)
{
    // No share at all: the slowest the link allows is the node's minimum delay.
    if (nShareMbps <= 0)
        return nMin;
    // The formula of Mbps solved for the delay. For packet size 1500 and a share of 250: 1464 /
    // 0.25 - 1500 - 18 = 4338, and Mbps(1500, 4338) is 250 again. A share of 1000 gives -54, which
    // the clamp raises to the minimum.
    qint64 delay = qint64(float(nPacketSize - 36) / (float(nShareMbps) / 1000.0f) - float(nPacketSize) - 18.0f);
    if (delay < nMin)
        delay = nMin;
    else if (delay > nMax)
        delay = nMax;
    return delay;
}

void YVSBandWidthAnalysisThread::run()
{
    if (!BandwidthCameraManager::GetInstance())
        return;
    switch (m_nCommand) {
    case CmdLoad:
        m_loaded.clear();
        for (const StructDeviceInfo& info : m_devices)
            m_loaded.append(AnalysisDevice{info, true});
        break;
    case CmdConnect:
        connectAndMeasure();
        break;
    case CmdClose:
        closeOne();
        break;
    case CmdCloseAll:
        closeAll();
        break;
    case CmdStartGrab:
    case CmdStopGrab:
        grab(m_nCommand == CmdStartGrab);
        break;
    case CmdOptimize:
        optimize();
        break;
    default:
        break;
    }
    // Reached after a failed or unknown command as well, so a listener can wait for it whatever
    // the result.
    emit SigEndThread();
}

// Finds or adds the entry, then connects it if it has no open task. When no entry can be added,
// the two outputs stay unwritten, so callers initialise them. A returned task may still be closed;
// the connect code and the task's state tell.
BandwidthCameraTask* YVSBandWidthAnalysisThread::open(const StructDeviceInfo& info, BandwidthCameraEntry** ppEntry, int* pnConnect)
{
    BandwidthCameraManager* registry = BandwidthCameraManager::GetInstance();
    BandwidthCameraEntry* entry = registry->FindCameraTask(info.nCameraID);
    if (!entry) {
        entry = registry->AddCameraTask(info.nCameraID);
        if (!entry)
            return nullptr;
        entry->SetDeviceInfo(info.nCameraID, &info);
    }
    *ppEntry = entry;
    *pnConnect = YV_OK;
    BandwidthCameraTask* task = entry->GetCameraTask();
    // A task the device loss closed connects again as a new one would.
    if (!task || task->state() == BandwidthCameraTask::StateClosed) {
        *pnConnect = entry->_ConnectCamera(0);
        // Fetched again, because the connect may have given the entry its task.
        task = entry->GetCameraTask();
    }
    return task;
}

// Accepts null, so a lookup result can be passed straight in. The camera is disconnected while its
// entry is still registered; callers do not use the pointer afterwards.
void YVSBandWidthAnalysisThread::close(BandwidthCameraEntry* pEntry)
{
    if (!pEntry)
        return;
    pEntry->_DisConnectCamera();
    BandwidthCameraManager::GetInstance()->RemoveCameraTask(pEntry);
}

void YVSBandWidthAnalysisThread::fail(BandwidthCameraEntry* pEntry, const StructDeviceInfo& info)
{
    // Named as its row was: the row may have gone by the time the log is read.
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    YVS_LOG_CRITICAL(
        QStringLiteral("Camera %1 %2 could not be connected and measured.").arg(names.strModel, names.strSerial));
    // The three -1 values go with the false flag and are no measurement.
    emit SigUpdateBandwidth(false, -1, -1, -1, info.nCameraID);
    close(pEntry);
}

// Gives the first record with this id, or null. The pointer leads into m_loaded and is good only
// until the next load.
const YVSBandWidthAnalysisThread::AnalysisDevice* YVSBandWidthAnalysisThread::findLoaded(long lCameraId) const
{
    for (const AnalysisDevice& d : m_loaded)
        if (d.info.nCameraID == lCameraId)
            return &d;
    return nullptr;
}

// Opens the loaded camera, takes it out of trigger mode and reports its current, lowest and
// highest bandwidth. Each refused step on the way to the figures ends in fail, which also closes
// the entry; on success the camera stays open for later commands.
void YVSBandWidthAnalysisThread::connectAndMeasure()
{
    const AnalysisDevice* device = findLoaded(m_lCameraId);
    if (!device)
        return;
    const StructDeviceInfo info = device->info;
    const long id = info.nCameraID;
    BandwidthCameraEntry* entry = nullptr;
    int connect = YV_OK;
    BandwidthCameraTask* task = open(info, &entry, &connect);
    if (!entry)
        return;
    // A refused connect, and one that left no task, fail alike.
    if (connect != YV_OK || !task || task->state() == BandwidthCameraTask::StateClosed) {
        fail(entry, info);
        return;
    }
    // In trigger mode the camera would send frames only on a trigger. A failed read gives -1 and
    // leaves the mode alone.
    if (task->GetTriggerMode() == 1)
        task->SetTriggerMode(0);

    switch (info.transportLayer()) {
    case YV_GIGE_DEVICE: {
        // Has to come before the nodes are read, so that the figures are worked out from the
        // packet size now in force.
        entry->_OnAutoSetPacketSize();
        _YVCC_INTVALUE_EX_T packet{}, delay{};
        if (!task->GetIntegerNodeValue(kPacketSize, &packet) || !task->GetIntegerNodeValue(kPacketDelay, &delay)
            || packet.nCurValue < 0 || delay.nCurValue < 0) {
            fail(entry, info);
            return;
        }
        // The longest delay gives the lowest bandwidth and the shortest the highest, so nMax feeds
        // the minimum and nMin the maximum.
        emit SigUpdateBandwidth(true, Mbps(packet.nCurValue, delay.nCurValue), Mbps(packet.nCurValue, delay.nMax),
            Mbps(packet.nCurValue, delay.nMin), id);
        break;
    }
    case YV_USB_DEVICE: {
        _YVCC_INTVALUE_EX_T limit{};
        if (!task->SetEnumNodeValue(kLimitMode, 1) || !task->GetIntegerNodeValue(kLimit, &limit)) {
            fail(entry, info);
            return;
        }
        const qint64 current = limit.nCurValue * 8 / 1000 / 1000;
        const qint64 maximum = limit.nMax * 8 / 1000 / 1000;
        // The lower bound is rounded up while the others are rounded down, so whole Mbps stay
        // inside the node's range: a minimum of 12,400,000 bytes per second is 99.2 Mbps and is
        // shown as 100.
        const int lower = int(std::ceil(float(limit.nMin) * 8.0f / 1000.0f / 1000.0f));
        emit SigUpdateBandwidth(true, int(current), lower, int(maximum), id);
        break;
    }
    default:
        break;
    }
}

void YVSBandWidthAnalysisThread::closeOne()
{
    const AnalysisDevice* device = findLoaded(m_lCameraId);
    if (!device || !device->bCloseAllowed)
        return;
    close(BandwidthCameraManager::GetInstance()->FindCameraTask(device->info.nCameraID));
}

void YVSBandWidthAnalysisThread::closeAll()
{
    BandwidthCameraManager* registry = BandwidthCameraManager::GetInstance();
    for (const AnalysisDevice& device : m_loaded)
        if (device.bCloseAllowed)
            close(registry->FindCameraTask(device.info.nCameraID));
}

// Works only on cameras that already have a task; it connects none, and the return codes are not
// reported.
void YVSBandWidthAnalysisThread::grab(bool bStart)
{
    BandwidthCameraManager* registry = BandwidthCameraManager::GetInstance();
    for (const StructDeviceInfo& info : m_devices) {
        BandwidthCameraEntry* entry = registry->FindCameraTask(info.nCameraID);
        BandwidthCameraTask* task = entry ? entry->GetCameraTask() : nullptr;
        if (!task)
            continue;
        bStart ? task->StartGrabbing() : task->StopGrabbing();
    }
}

void YVSBandWidthAnalysisThread::optimize()
{
    const int n = m_devices.size();
    if (n == 0)
        return;
    // Integer division over the whole list: 4 cameras get 250 Mbps each, 3 get 333. A camera
    // skipped below still counts, so the others do not receive its share.
    const int share = kTotalMbps / n;
    for (const StructDeviceInfo& info : m_devices) {
        BandwidthCameraEntry* entry = nullptr;
        int connect = YV_OK;
        BandwidthCameraTask* task = open(info, &entry, &connect);
        if (!task)
            continue;
        _YVCC_INTVALUE_EX_T packet{}, delay{};
        if (!task->GetIntegerNodeValue(kPacketSize, &packet) || !task->GetIntegerNodeValue(kPacketDelay, &delay))
            continue;
        const qint64 d = DelayForShare(packet.nCurValue, share, delay.nMin, delay.nMax);
        // Reported only once the delay has been written, so the signal carries a value the node
        // accepted.
        if (!task->SetIntegerNodeValue(kPacketDelay, d))
            continue;
        emit SigUpdateBandwidth(
            true, Mbps(packet.nCurValue, d), Mbps(packet.nCurValue, delay.nMax), Mbps(packet.nCurValue, 0), info.nCameraID);
    }
}
