/*
 * Opens one camera through QCameraControl, pulls its frames in a background loop that counts and
 * rates them, and turns the figures into transfer statistics. The state goes from closed to open
 * to grabbing and back, and GetStatistics fills in figures only while grabbing. The loop runs on a
 * thread-pool thread and hands over its count, rate and bandwidth through atomics; m_bStop asks it
 * to end. Stopping joins the loop before the SDK stops grabbing, and a device loss goes through
 * the same join before the handle is closed.
 */
#include "BandwidthCameraTask.h"

#include "QCameraControl.h"
#include "YVSInterface.h"

#include <QDebug>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace bwm {

namespace {

// Byte offsets into the record that readMatchInfo requests. The farthest read starts at 16 and
// ends at 20, well inside the 40-byte buffer.
const quint32 kNetLostPacketsAt = 8;
const quint32 kNetLostFramesAt = 16;
const quint32 kUsbLostFramesAt = 12;

quint32 word(const unsigned char* record, quint32 at)
{
    // Copied rather than cast, because the byte buffer need not be aligned for a quint32. The
    // value is taken in host byte order, and the caller must keep at + 4 within the record.
    quint32 v = 0;
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

} // namespace

BandwidthCameraTask::BandwidthCameraTask(int nCameraId, const YV_CC_DEVICE_INFO& info)
    : m_pControl(new QCameraControl(info))
    , m_nCameraId(nCameraId)
    , m_info(info)
{
    std::memset(&m_latest, 0, sizeof m_latest);
    std::memset(&m_pending, 0, sizeof m_pending);
}

BandwidthCameraTask::~BandwidthCameraTask()
{
    // The flag goes up first so that the loop is already winding down while the camera closes.
    m_bStop = true;
    DisConnectCamera();
    // DisConnectCamera joins the loop only in the grabbing state. This second join covers the
    // other states, because the loop uses m_pControl until it returns.
    waitForGrabLoop();
    // A camera that would not close still gives its handle back.
    m_pControl.reset();
}

int BandwidthCameraTask::transport() const
{
    // The mirror field stands in when the main transport field is 0.
    return m_info.nTLayerType != 0 ? int(m_info.nTLayerType) : int(m_info.nTLayerTypeMirror);
}

// Does nothing in any state but closed. The state becomes open before the exception callback is
// registered, so an error code from the registration still leaves an open camera behind, which the
// caller can tell from state().
int BandwidthCameraTask::ConnectCamera(unsigned int nAccessMode)
{
    if (m_nState.load() != StateClosed)
        return YV_OK;
    const int code = m_pControl->ConnectCamera(nAccessMode);
    if (code != YV_OK)
        return code;
    m_nState = StateOpen;
    return m_pControl->RegisterExceptionCallBack(&BandwidthCameraTask::ExceptionCallback, this);
}

// Stops a running grab first. If the stop is refused, the method returns that code with the handle
// still open and the state still grabbing; ExceptionCallback then falls back to the forced close.
int BandwidthCameraTask::DisConnectCamera()
{
    m_pControl->RegisterAllEventCallBack(nullptr, nullptr);
    if (m_nState.load() == StateGrabbing) {
        const int code = StopGrabbing();
        if (code != YV_OK)
            return code;
    }
    const int code = m_pControl->DisConnectCamera(false);
    if (code == YV_OK)
        m_nState = StateClosed;
    return code;
}

int BandwidthCameraTask::StartGrabbing()
{
    if (m_nState.load() == StateGrabbing)
        return YV_OK;
    // Count, window and rate start from zero together; a rate is the difference of two counts, so
    // a leftover window start would falsify the first one.
    m_nFrameCount = 0;
    m_nWindowStart = 0;
    m_nLastSeen = 0;
    m_fFrameRate = 0;
    m_fBandwidth = 0;
    // Must be cleared before the loop is launched, or the loop would leave at its first check.
    m_bStop = false;
    {
        QMutexLocker lock(&m_frameLock);
        std::memset(&m_latest, 0, sizeof m_latest);
    }
    std::memset(&m_pending, 0, sizeof m_pending);
    const int code = m_pControl->StartGrabbing();
    if (code != YV_OK)
        return code;
    XML_TLParamsLock(true);
    // A default QFuture does not count as running, so the first start launches the loop too. A
    // loop that is still running is kept, so two never pull frames from one camera.
    if (!m_grabLoop.isRunning())
        m_grabLoop = QtConcurrent::run([this] { GrabLoop(); });
    m_nState = StateGrabbing;
    return YV_OK;
}

// Blocks until the loop has returned, and returns at once when none was ever started. It must not
// be called from the loop itself, which would then wait for its own end.
void BandwidthCameraTask::waitForGrabLoop()
{
    m_bStop = true;
    m_grabLoop.waitForFinished();
}

// The loop is joined even when the state turns out not to be grabbing. The join comes before the
// SDK call so that no GetImageBuffer is under way while grabbing stops. A refused stop leaves the
// state at grabbing although the loop has ended.
int BandwidthCameraTask::StopGrabbing()
{
    waitForGrabLoop();
    if (m_nState.load() != StateGrabbing)
        return kNotGrabbing;
    const int code = m_pControl->StopGrabbing();
    if (code != YV_OK)
        return code;
    XML_TLParamsLock(false);
    m_nState = StateOpen;
    return YV_OK;
}

void BandwidthCameraTask::GrabLoop()
{
    if (!m_pControl)
        return;
    while (!m_bStop.load()) {
        const quint32 count = m_nFrameCount.load();
        const qint64 elapsed = m_rateTimer.isValid() ? m_rateTimer.elapsed() : 0;
        // The timer is restarted on each pass until a frame has been counted, so the idle time
        // before the first frame does not lower the first rate.
        if (count == 0) {
            m_rateTimer.start();
        } else if (elapsed < 1000) {
            m_nLastSeen = count;
        } else if (count > m_nLastSeen.load()) {
            if (elapsed != 0)
                m_fFrameRate = float(count - m_nWindowStart.load()) * (1000.0f / float(elapsed));
            m_nWindowStart = count;
            m_nLastSeen = count;
            m_rateTimer.start();
        }
        // Without a frame for a while the rate keeps its last value.
        const float rate = m_fFrameRate.load();
        // Bytes per frame times frames per second, as megabits: 1,000,000 bytes at 50 fps give 400
        // Mbps. The length is that of the newest frame, so the figure follows a change of frame
        // size at the next pass.
        m_fBandwidth = float(m_latest.stFrameInfo.nFrameLen) * rate * 8.0f / 1000.0f / 1000.0f;
        // A rate below 10, which includes the 0 of a fresh start, takes the short timeout. The
        // stop flag is checked only between passes, so a stop waits until the current call
        // returns.
        const unsigned int timeout = rate < 10.0f ? 100 : 1000;
        m_pControl->FreeImageBuffer(&m_pending);
        if (m_pControl->GetImageBuffer(&m_pending, timeout) != YV_OK) {
            QThread::msleep(rate > 100.0f ? 1 : 5);
            continue;
        }
        {
            // The newest frame stays with the SDK until the next pass frees it.
            QMutexLocker lock(&m_frameLock);
            // After the swap m_pending holds the frame before the newest, which the next pass
            // gives back; at most two buffers are held at a time.
            std::swap(m_latest, m_pending);
        }
        ++m_nFrameCount;
    }
    // Both buffers go back before the loop ends, hence before StopGrabbing reaches the SDK, and
    // the structs are zeroed so that no stale buffer pointer remains.
    m_pControl->FreeImageBuffer(&m_pending);
    m_pControl->FreeImageBuffer(&m_latest);
    std::memset(&m_pending, 0, sizeof m_pending);
    std::memset(&m_latest, 0, sizeof m_latest);
}

// Any transport other than GigE is asked for the USB record, so callers check the type first. On
// failure the two outputs are left unwritten.
bool BandwidthCameraTask::readMatchInfo(quint32* pnLostPackets, quint32* pnLostFrames)
{
    const int type = transport();
    unsigned char record[40] = {};
    _YV_ALL_MATCH_INFO_ request{};
    request.nType = type == YV_GIGE_DEVICE ? YV_MATCH_TYPE_NET_DETECT : YV_MATCH_TYPE_USB_DETECT;
    request.pInfo = record;
    request.nInfoSize = sizeof record;
    if (m_pControl->GetAllMatchInfo(&request) != YV_OK)
        return false;
    if (type == YV_GIGE_DEVICE) {
        *pnLostPackets = word(record, kNetLostPacketsAt);
        *pnLostFrames = word(record, kNetLostFramesAt);
    } else {
        *pnLostPackets = 0;
        *pnLostFrames = word(record, kUsbLostFramesAt);
    }
    return true;
}

// Outside grabbing the record is reset and false returned. Later failures also return false but
// leave the caller's record as it was, and a transport that is neither GigE nor USB returns true
// without writing to it.
bool BandwidthCameraTask::GetStatistics(StructStatisticsInfo* pInfo)
{
    if (!pInfo)
        return false;
    if (m_nState.load() != StateGrabbing) {
        *pInfo = StructStatisticsInfo();
        return false;
    }
    const int type = transport();
    if (type != YV_GIGE_DEVICE && type != YV_USB_DEVICE)
        return true;
    quint32 lostPackets = 0, lostFrames = 0;
    if (!readMatchInfo(&lostPackets, &lostFrames))
        return false;
    _YVCC_FLOATVALUE_T rate{};
    _YVCC_INTVALUE_EX_T payload{};
    if (!m_pControl->nodes().getFloat(QStringLiteral("ResultingFrameRate"), &rate)
        || !m_pControl->nodes().getInteger(QStringLiteral("PayloadSize"), &payload))
        return false;
    // What the camera's own settings promise: a payload of 1,310,720 bytes at 60 fps makes about
    // 629 Mbps.
    const float sent = (float(payload.nCurValue) * rate.fCurValue) / 1000.0f / 1000.0f * 8.0f;
    const float bandwidth = m_fBandwidth.load(), measured = m_fFrameRate.load();
    pInfo->fPayloadSent = sent;
    // Received figures are capped at the sent ones, since a measured window can come out slightly
    // high: 60.4 fps measured against 60 set is shown as 60.
    pInfo->fPayloadReceived = bandwidth > sent ? sent : bandwidth;
    pInfo->fFramesSent = rate.fCurValue;
    pInfo->fFramesReceived = measured > rate.fCurValue ? rate.fCurValue : measured;
    pInfo->nImages = m_nFrameCount.load() - m_nImagesBase.load();
    if (type == YV_GIGE_DEVICE)
        pInfo->nLostPackets = lostPackets - m_nLostPacketsBase.load();
    pInfo->nLostFrames = lostFrames - m_nLostFramesBase.load();
    return true;
}

// Keeping the current values makes them the new zero: with 500 frames counted now, a count of 620
// later shows as 120. Otherwise, or when the record cannot be read, the bases go to 0 and the
// totals show in full.
void BandwidthCameraTask::ResetStatistics(bool bKeepCurrent)
{
    const int type = transport();
    quint32 lostPackets = 0, lostFrames = 0;
    if (!bKeepCurrent || (type != YV_GIGE_DEVICE && type != YV_USB_DEVICE) || !readMatchInfo(&lostPackets, &lostFrames)) {
        m_nImagesBase = 0;
        m_nLostPacketsBase = 0;
        m_nLostFramesBase = 0;
        return;
    }
    m_nImagesBase = m_nFrameCount.load();
    m_nLostPacketsBase = lostPackets;
    m_nLostFramesBase = lostFrames;
}

void BandwidthCameraTask::SetDisconnectCallback(DisconnectCallback callback, void* pReceiver)
{
    // The receiver is stored before the callback, so a callback first seen by ExceptionCallback
    // already has its receiver.
    m_pReceiver = pReceiver;
    m_callback = callback;
}

bool BandwidthCameraTask::GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pnCode)
{
    return m_pControl && m_pControl->nodes().getInteger(strName, pValue, pnCode);
}

bool BandwidthCameraTask::SetIntegerNodeValue(const QString& strName, qint64 nValue, int* pnCode)
{
    return m_pControl && m_pControl->nodes().setInteger(strName, nValue, pnCode);
}

bool BandwidthCameraTask::SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pnCode)
{
    return m_pControl && m_pControl->nodes().setEnum(strName, nValue, pnCode);
}

// Returns -1 when the node cannot be read, which no caller should take for a mode.
int BandwidthCameraTask::GetTriggerMode()
{
    _YVCC_ENUMVALUE_T value{};
    if (!m_pControl->nodes().getEnum(QStringLiteral("TriggerMode"), &value)) {
        qCritical() << "GetTriggerMode failed.";
        return -1;
    }
    return int(value.nCurValue);
}

void BandwidthCameraTask::SetTriggerMode(unsigned int nValue)
{
    if (!m_pControl->nodes().setEnum(QStringLiteral("TriggerMode"), nValue))
        qCritical() << "SetTriggerMode failed.";
}

int BandwidthCameraTask::GetMatchInfoDetect(_YV_ALL_MATCH_INFO_* pstInfo)
{
    return m_pControl->GetAllMatchInfo(pstInfo);
}

int BandwidthCameraTask::GetOptimalPacketSize()
{
    // A failed query keeps its SDK code, bit 31 set.
    return int(m_pControl->GetOptimalPacketSize());
}

int BandwidthCameraTask::SetImageNodeNum(unsigned int nNum)
{
    return m_pControl->SetImageNodeNum(nNum);
}

int BandwidthCameraTask::OnSetThrowAbnormalImage(bool bThrow)
{
    return m_pControl->SetThrowAbnormalImage(bThrow);
}

int BandwidthCameraTask::setResendInfo(bool bEnable, int nPercent, int nTime)
{
    const int code = m_pControl->SetResend(bEnable ? 1u : 0u, unsigned(nPercent), unsigned(nTime));
    if (code != YV_OK)
        qCritical().noquote()
            << QStringLiteral("Set Resend Info Failed [Error Code : %1]").arg(YVSInterface::Int2HexNumberQString(code));
    return code;
}

// The outcome of the node write is not passed on; the result is YV_OK either way.
int BandwidthCameraTask::XML_TLParamsLock(bool bLock)
{
    m_pControl->nodes().setInteger(QStringLiteral("TLParamsLocked"), bLock ? 1 : 0);
    return YV_OK;
}

// Acts only on a device loss. The loop is joined first, then the camera closed, and the state is
// closed before the receiver is told, so a receiver that looks at state() finds a task ready to
// connect again.
void BandwidthCameraTask::ExceptionCallback(unsigned int nMsgType, void* pUser)
{
    BandwidthCameraTask* task = static_cast<BandwidthCameraTask*>(pUser);
    if (!task || nMsgType != YV_EXCEPTION_DEV_DISCONNECT)
        return;
    task->waitForGrabLoop();
    // A lost device may refuse the orderly close; its handle goes all the same,
    // so that the camera opens again at the first try once it is back.
    if (task->DisConnectCamera() != YV_OK)
        task->m_pControl->DisConnectCamera(true);
    task->m_nState = StateClosed;
    if (DisconnectCallback callback = task->m_callback.load())
        callback(task->m_pReceiver.load(), task->m_nCameraId);
}

} // namespace bwm
