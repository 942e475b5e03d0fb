/*
 * Runs a polling loop that fills one record of display strings from a camera's statistics and
 * emits a copy after each pass. Each step looks the camera up again through Find(), so a missing
 * camera or a requested stop makes the step fail and ends the loop. SetCameraID() does not start
 * the thread; a camera that is not grabbing when run() begins gets the idle record and nothing
 * more. RefreshFinal() ends the loop first and then reuses the frame step for one last record.
 */
#include "YVSCaptureInfoThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const unsigned long kPollMs = 100;
const qint64 kResultingRateMs = 1000;
const int kGigEDevice = 1;
const int kUsbDevice = 4;
const unsigned int kStatisticsSize = 40;
const float kSeriousLossRatio = 0.1f;
const float kRatioTolerance = 0.0001f;

// The number of errors and lost packets to leave out of the shown counts; 0 without a
// configuration.
int ignoreCount()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg ? pCfg->GetIgnoreNum() : 0;
}

// The SDK's statistics block of that type (1 GigE Vision, 2 USB3 Vision).
bool requestStatistics(QCameraTask* pTask, unsigned int nType, unsigned char* pBlock)
{
    _YV_ALL_MATCH_INFO_ stRequest{};
    stRequest.nType = nType;
    stRequest.pInfo = pBlock;
    stRequest.nInfoSize = kStatisticsSize;
    return pTask->GetMatchInfoDetect(&stRequest) == 0;
}

const int kMetaTypeId = qRegisterMetaType<YVSCaptureInfoThread::CCaptureInfo>("YVSCaptureInfoThread::CCaptureInfo");

} // namespace

YVSCaptureInfoThread::YVSCaptureInfoThread(QObject* parent)
    : QThread(parent)
{
    Q_UNUSED(kMetaTypeId);
    ResetInfo();
}

// Any negative id stops the loop and waits for it, because a QThread must not be destroyed while
// it runs.
YVSCaptureInfoThread::~YVSCaptureInfoThread()
{
    SetCameraID(-1);
}

YVSCaptureInfoThread::CCaptureInfo YVSCaptureInfoThread::IdleInfo()
{
    CCaptureInfo info;
    info.strErrors = info.strPacketsLost = info.strResendRequested = info.strResent = info.strImageNumber
        = QStringLiteral("0");
    info.strLineRate = info.strAcquisitionRate = info.strBandwidth = info.strDisplayRate = QStringLiteral("--");
    info.strTemperature = QStringLiteral("--℃");
    return info;
}

void YVSCaptureInfoThread::SetCameraID(int nCameraID)
{
    m_nCameraID = nCameraID;
    if (nCameraID >= 0) {
        m_bStop = false;
        return;
    }
    StopLoop();
}

void YVSCaptureInfoThread::StopLoop()
{
    // The flag is set before the lock is taken, and run() tests it under the same mutex before it
    // waits. The wake-up therefore cannot slip in between that test and the wait, which would cost
    // a full pause.
    m_bStop = true;
    {
        // Ends the 100 ms pause at once.
        QMutexLocker locker(&m_sleepLock);
        m_wake.wakeAll();
    }
    quit();
    // Returns at once if the thread is not running, otherwise blocks until the current pass is
    // over.
    wait();
}

void YVSCaptureInfoThread::ResetInfo()
{
    m_info = IdleInfo();
}

// The shared pointers keep the entry and the task alive for the length of one step, even if the
// registry drops them meanwhile. Callers need to test only pTask, since an entry without a task is
// reset too.
YVSCaptureInfoThread::Camera YVSCaptureInfoThread::Find() const
{
    Camera camera;
    if (m_bStop && !m_bFinalStep)
        return camera;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return camera;
    camera.pEntry = pRegistry->FindSharedCameraTask(m_nCameraID);
    if (camera.pEntry)
        camera.pTask = camera.pEntry->GetSharedCameraTask();
    if (!camera.pTask)
        camera.pEntry.reset();
    return camera;
}

void YVSCaptureInfoThread::Emit()
{
    emit SigUpdateCaputure(QVariant::fromValue(m_info));
}

void YVSCaptureInfoThread::run()
{
    ResetInfo();
    Emit();
    m_nLastLostPackets = 0;
    m_nLastPacketCount = 0;
    Camera camera = Find();
    if (!camera.pTask || !camera.pTask->IsGrabbing())
        return;
    // The packet size is read once and later turns the byte count into a packet count. If the node
    // cannot be read it is 0, which UpdateGigEStatistics() checks before dividing.
    _YVCC_INTVALUE_EX_T stPacket{};
    m_nPacketSize = camera.pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPSPacketSize"), &stPacket)
        ? stPacket.nCurValue
        : 0;
    const int nDeviceType = camera.pEntry->GetDeviceType();
    // Drops the references, so the loop does not keep the camera alive during its pauses.
    camera = Camera();

    while (!m_bStop) {
        if (nDeviceType == kGigEDevice && !UpdateGigEStatistics())
            break;
        if (nDeviceType == kUsbDevice && !UpdateUsbStatistics())
            break;
        // This has to run before UpdateFrameStatistics(), which limits the display rate by the
        // acquisition rate text written here.
        if (!UpdateAcquisitionRate())
            break;
        if ((m_nStatusFlags & kLineRateFlag) && m_bLineScan && !UpdateLineRate())
            break;
        if ((m_nStatusFlags & kTemperatureFlag) && !UpdateTemperature())
            break;
        if (!UpdateFrameStatistics())
            break;
        Emit();
        QMutexLocker locker(&m_sleepLock);
        if (!m_bStop)
            m_wake.wait(&m_sleepLock, kPollMs);
    }
}

// Only a missing camera returns false and ends the loop. A failed request shows zeros and lets the
// next pass try again.
bool YVSCaptureInfoThread::UpdateGigEStatistics()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    unsigned char block[kStatisticsSize] = {};
    if (!requestStatistics(camera.pTask.get(), 1, block)) {
        m_info.strErrors = m_info.strPacketsLost = m_info.strResendRequested = m_info.strResent = QStringLiteral("0");
        return true;
    }
    int64_t nBytes = 0, nLost = 0, nResendRequested = 0, nResent = 0;
    uint32_t nErrors = 0;
    // memcpy reads the values from the byte buffer without relying on its alignment. The error
    // count takes 4 bytes at offset 16, and the next value starts at 24.
    std::memcpy(&nBytes, block + 0, 8);
    std::memcpy(&nLost, block + 8, 8);
    std::memcpy(&nErrors, block + 16, 4);
    std::memcpy(&nResendRequested, block + 24, 8);
    std::memcpy(&nResent, block + 32, 8);
    const int64_t nIgnore = ignoreCount();
    // With 3 errors and 5 to ignore, the clamp shows 0 instead of -2.
    m_info.strErrors = QString::number(std::max<int64_t>(int64_t(nErrors) - nIgnore, 0));
    const int64_t nPackets = m_nPacketSize != 0 ? nBytes / m_nPacketSize : 0;
    m_info.bPacketLossSerious = false;
    // The ratio covers only the change since the previous pass: 30 more lost against 200 more
    // packets gives 0.15, which is above 0.1 and counts as serious if the total lost also exceeds
    // the ignore number. An unchanged packet count is skipped, as it would divide by zero.
    if (nPackets != m_nLastPacketCount) {
        const float fRatio = float(nLost - m_nLastLostPackets) / float(nPackets - m_nLastPacketCount);
        if (fRatio - kSeriousLossRatio > kRatioTolerance && nLost > nIgnore)
            m_info.bPacketLossSerious = true;
    }
    m_nLastLostPackets = nLost;
    m_nLastPacketCount = nPackets;
    m_info.strPacketsLost = QString::number(std::max<int64_t>(nLost - nIgnore, 0));
    m_info.strResendRequested = QString::number(nResendRequested);
    m_info.strResent = QString::number(nResent);
    return true;
}

bool YVSCaptureInfoThread::UpdateUsbStatistics()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    // The USB block is not read for resends, so both fields show dashes.
    m_info.strResendRequested = m_info.strResent = QStringLiteral("--");
    unsigned char block[kStatisticsSize] = {};
    if (!requestStatistics(camera.pTask.get(), 2, block)) {
        m_info.strPacketsLost = m_info.strErrors = QStringLiteral("0");
        return true;
    }
    uint32_t nErrors = 0;
    std::memcpy(&nErrors, block + 12, 4);
    m_info.strErrors = QString::number(std::max<int64_t>(int64_t(nErrors) - ignoreCount(), 0));
    return true;
}

// Shows the measured rate, limited to the camera's ResultingFrameRate: 31.2 measured with a limit
// of 30 shows 30.00. A negative rate shows dashes.
bool YVSCaptureInfoThread::UpdateAcquisitionRate()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    float fRate = camera.pTask->GetActualFrameRate();
    if (m_pNoResultingRate != camera.pTask.get()) {
        if (m_pRateOf != camera.pTask.get() || !m_sinceRateRead.isValid()
            || m_sinceRateRead.elapsed() >= kResultingRateMs) {
            _YVCC_FLOATVALUE_T stNode{};
            int nCode = 0;
            // Cleared before the read, so a failed one leaves no old limit in force and the next
            // pass asks again.
            m_pRateOf = nullptr;
            if (camera.pTask->GetNodeAccess().getFloat(QStringLiteral("ResultingFrameRate"), &stNode, &nCode)) {
                m_pRateOf = camera.pTask.get();
                m_fResultingRate = stNode.fCurValue;
                m_sinceRateRead.start();
            } else if (nCode == YV_E_GC_NODE_NOT_FOUND) {
                m_pNoResultingRate = camera.pTask.get();
            }
        }
        if (m_pRateOf == camera.pTask.get() && fRate > m_fResultingRate)
            fRate = m_fResultingRate;
    }
    m_info.strAcquisitionRate = fRate < 0 ? QStringLiteral("--") : QString::number(double(fRate), 'f', 2);
    return true;
}

bool YVSCaptureInfoThread::UpdateLineRate()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    m_info.strLineRate = QStringLiteral("--");
    int64_t nLineRate = 0;
    if (camera.pTask->GetActualLineRate(nLineRate))
        m_info.strLineRate = QString::number(nLineRate);
    return true;
}

bool YVSCaptureInfoThread::UpdateTemperature()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    _YVCC_FLOATVALUE_T stNode{};
    m_info.strTemperature = camera.pTask->GetNodeAccess().getFloat(QStringLiteral("DeviceTemperature"), &stNode)
        ? QString::number(double(stNode.fCurValue), 'f', 1) + QStringLiteral("℃")
        : QStringLiteral("--℃");
    return true;
}

bool YVSCaptureInfoThread::UpdateFrameStatistics()
{
    const Camera camera = Find();
    if (!camera.pTask)
        return false;
    QCameraTask* pTask = camera.pTask.get();
    m_info.strImageNumber = QString::number(pTask->GetFrameCount());
    const float fBandwidth = pTask->GetBandwidth();
    m_info.strBandwidth = fBandwidth < 0 ? QStringLiteral("--") : QString::number(double(fBandwidth), 'f', 1);
    double d = pTask->GetActualRenderRate();
    bool bNumber = false;
    // The rate is read back from its text. Dashes do not parse and count as 0, which then pulls
    // the display rate down to 0 too.
    double a = m_info.strAcquisitionRate.toDouble(&bNumber);
    if (!bNumber)
        a = 0;
    if (d - a > kRatioTolerance)
        d = a;
    // Rates above 30 are cut and lower ones rounded: 59.8 shows 59, while 24.6 shows 25.
    if (d > 30)
        d = std::floor(d);
    const bool bHasImage = pTask->HasImage();
    // A display rate needs an image, a live view that is on and a camera that grabs; otherwise it
    // is 0.
    if (d < 0 || (bHasImage && !pTask->IsGrabbing()) || !pTask->IsLiveViewOn() || !bHasImage)
        d = 0;
    m_info.strDisplayRate = QString::number(qint64(std::floor(d + 0.5)));
    return true;
}

void YVSCaptureInfoThread::RefreshFinal()
{
    // The loop ends first, so the record is this thread's alone; the stop also
    // ends the pause at once.
    StopLoop();
    m_bFinalStep = true;
    // A camera that no longer streams loses no packets.
    m_info.bPacketLossSerious = false;
    // If the camera is gone, this changes nothing and the last record goes out with its loss flag
    // cleared.
    UpdateFrameStatistics();
    // The task keeps its last measured rate until the next frame; a stopped
    // camera receives nothing.
    const Camera camera = Find();
    if (camera.pTask && !camera.pTask->IsGrabbing()) {
        m_info.strAcquisitionRate = QString::number(0.0, 'f', 2);
        m_info.strBandwidth = QString::number(0.0, 'f', 1);
    }
    // Reset only after the Find() above, which would return nulls without it because the stop is
    // still set.
    m_bFinalStep = false;
    Emit();
}
