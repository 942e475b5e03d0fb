// The camera task: construction, connection, device loss, the grab loop and frame access.
#include "QCameraTask.h"

#include "QCameraControl.h"
#include "QDataProcessManager.h"
#include "QFunction.h"
#include "FrameSaveLoop.h"
#include "QLocalCfg.h"
#include "RenderHostLink.h"
#include "StructDeviceInfo.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <mutex>

namespace {

// The task's node access: touching an embedded-information switch, whatever the
// result, makes the grab loop read the switch's register again.
class RereadMarkingAccess final : public SdkHandleNodeAccess
{
public:
    RereadMarkingAccess(std::atomic<bool>* pFrameSpec, std::atomic<bool>* pChunk)
        : m_pFrameSpec(pFrameSpec)
        , m_pChunk(pChunk)
    {
    }

    bool getBool(const QString& name, bool* value, int* code = nullptr, bool checkAccess = false) override
    {
        if (name == QLatin1String("FrameSpecInfo"))
            *m_pFrameSpec = true;
        else if (name == QLatin1String("ChunkEnable"))
            *m_pChunk = true;
        return SdkHandleNodeAccess::getBool(name, value, code, checkAccess);
    }
    bool setInteger(const QString& name, qint64 value, int* code = nullptr) override
    {
        if (name == QLatin1String("FrameSpecInfo_Reg"))
            *m_pFrameSpec = true;
        else if (name == QLatin1String("ChunkEnable_Reg"))
            *m_pChunk = true;
        return SdkHandleNodeAccess::setInteger(name, value, code);
    }
    bool setBool(const QString& name, bool value, int* code = nullptr) override
    {
        if (name == QLatin1String("ChunkModeActive"))
            *m_pChunk = true;
        return SdkHandleNodeAccess::setBool(name, value, code);
    }

private:
    std::atomic<bool>* m_pFrameSpec;
    std::atomic<bool>* m_pChunk;
};

const unsigned int kHBFlag = 0x80000000u;
const int kNoCameraId = -1;

// Slow cameras get a short poll, so that stopping stays quick.
const float kSlowCameraRate = 10.0f;
const unsigned int kSlowPollMs = 100;
const unsigned int kPollMs = 1000;
// Fast cameras lose little time after a failed poll.
const float kFastCameraRate = 100.0f;
const unsigned long kFastRetrySleepMs = 1;
const unsigned long kRetrySleepMs = 5;
const qint64 kRateWindowMs = 1000;
// A chunk mode that reads false leaves only the time stamp bit.
const unsigned int kChunkOffMask = 1;

std::atomic<QCameraTask::EventLogHandler> g_eventLogHandler{nullptr};

// Decoded bytes per pixel of the HB types; 0 for a type that is not HB-compressed.
unsigned int hbFactor(unsigned int nType)
{
    switch (nType) {
    case 0x81080001u:
        return 1;
    case 0x81100003u:
    case 0x810C0004u:
    case 0x81100005u:
    case 0x810C0006u:
    case 0x81100007u:
    case 0x8210001Fu:
    case 0x82100032u:
        return 2;
    case 0x82180014u:
    case 0x82180015u:
        return 3;
    case 0x82200016u:
    case 0x82200017u:
        return 4;
    default:
        break;
    }
    if ((nType >= 0x81080008u && nType <= 0x8108000Bu) || (nType >= 0x8110000Cu && nType <= 0x81100013u)
        || (nType >= 0x810C0026u && nType <= 0x810C002Du))
        return 4;
    return 0;
}

unsigned char* allocFrame(unsigned int nImageBytes)
{
    return new (std::nothrow) unsigned char[size_t(nImageBytes) + QCameraTask::kFrameInfoSize];
}

void freeFrame(unsigned char*& pBuffer)
{
    delete[] pBuffer;
    pBuffer = nullptr;
}

void logNullObject()
{
    YVS_LOG_CRITICAL("CAMERA_POINT_NULL_RETURN");
}

// The frame-information record and the decoder's embedded block name these fields alike.
template <typename Source> void fillEmbedded(StructEmbeddedInfo& e, const Source& s)
{
    e.nSecondCount = s.nSecondCount;
    e.nCycleCount = s.nCycleCount;
    e.nCycleOffset = s.nCycleOffset;
    e.fGain = s.fGain;
    e.fExposureTime = s.fExposureTime;
    e.fExposureMultiplier = 1.0f;
    e.nAverageBrightness = s.nAverageBrightness;
    e.nRed = s.nRed;
    e.nGreen = s.nGreen;
    e.nBlue = s.nBlue;
    e.nFrameCounter = s.nFrameCounter;
    e.nTriggerCount = s.nTriggerIndex;
    e.nLineInput = int32_t(s.nInput);
    e.nLineOutput = int32_t(s.nOutput);
    e.nOffsetX = s.nOffsetX;
    e.nOffsetY = s.nOffsetY;
}

} // namespace

QCameraTask::QCameraTask(int nCameraId, const StructDeviceInfo& stDeviceInfo)
    : m_nCameraId(nCameraId)
    , m_stDeviceInfo(stDeviceInfo.stDevInfo)
{
    std::memset(&m_stEmbeddedInfo, 0, sizeof(m_stEmbeddedInfo));
    std::memset(&m_stCurFrame, 0, sizeof(m_stCurFrame));
    std::memset(&m_stSpareFrame, 0, sizeof(m_stSpareFrame));
    try {
        m_pDriveRoot = new wchar_t[kDriveRootLength]();
        m_pCameraControl = new QCameraControl(
            stDeviceInfo.stDevInfo, std::make_unique<RereadMarkingAccess>(&m_bRereadFrameSpec, &m_bRereadChunk));
        // The client logs each step of a disconnect.
        m_pCameraControl->setTraceDisconnect(true);
        m_pDataProcess = new QDataProcessManager(nCameraId);
        RenderHostLink::Install();
        m_pRenderManager = new QRenderManager(nCameraId);
        FrameSaveLoop::Hooks hooks;
        hooks.nCameraId = nCameraId;
        hooks.sourceName = [this] { return GetSourceName(); };
        // The saved frame's own stamp: the newest frame may be a later one.
        hooks.cameraTimeName = [](const YV_FRAME_OUT_INFO& stInfo) {
            return QStringLiteral("%1").arg(qint64(stInfo.nHostTimeStamp), 16, 10, QLatin1Char('0'));
        };
        hooks.interpolation = [this] { return GetInterpolationMethod(); };
        m_pSaveLoop.reset(new FrameSaveLoop(m_pDataProcess, std::move(hooks)));
    } catch (const std::bad_alloc&) {
        delete m_pRenderManager;
        delete m_pDataProcess;
        delete m_pCameraControl;
        delete[] m_pDriveRoot;
        throw;
    }
    m_pRenderManager->SetFrameCallbacks(&QCameraTask::FrameRateCallback, &QCameraTask::CopyFrameCallback, this);
}

QCameraTask::~QCameraTask()
{
    if (m_nCameraId != kNoCameraId) {
        if (QFunction* hub = QFunction::GetInstance())
            hub->NotifyTaskDestroyed(m_nCameraId);
    }
    m_bStopGrab = true;
    DisConnectCamera();
    // A failed close leaves the device open: no late device-loss call may reach this task.
    StopLoops();
    if (m_nState != StateClosed && m_pCameraControl)
        m_pCameraControl->RegisterExceptionCallBack(nullptr, nullptr);

    delete[] m_pDriveRoot;
    m_pDriveRoot = nullptr;
    // The render thread reads the frames through the copy callback: it goes first.
    delete m_pRenderManager;
    m_pRenderManager = nullptr;
    // The loop uses the media library: it goes before it.
    m_pSaveLoop.reset();
    delete m_pDataProcess;
    m_pDataProcess = nullptr;
    ReleaseFrames();
    delete m_pCameraControl;
    m_pCameraControl = nullptr;
    freeFrame(m_pDecodeBuffer);
}

// ------------------------------------------------------------ connection

int QCameraTask::ConnectCamera(unsigned int nAccessMode)
{
    if (m_nState != StateClosed)
        return 0;
    if (!m_pCameraControl) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    int nRet = m_pCameraControl->ConnectCamera(nAccessMode);
    if (nRet != YV_OK)
        return YVSInterface::SDKCode2YVSCode(nRet);
    m_nState = StateOpen;

    nRet = m_pCameraControl->RegisterExceptionCallBack(&QCameraTask::ExceptionCallBack, this);
    if (nRet != YV_OK)
        return YVSInterface::SDKCode2YVSCode(nRet);
    m_pCameraControl->RegisterAllEventCallBack(&QCameraTask::EventCallBack, this);
    if (m_pDataProcess)
        m_pDataProcess->CreateHandle();

    bool bActive = false;
    m_bChunkNodeReadable
        = m_pCameraControl->nodes().getBool(QStringLiteral("ChunkModeActive"), &bActive, nullptr, true);
    m_bChunkModeActive = m_bChunkNodeReadable && bActive;
    return 0;
}

int QCameraTask::DisConnectCamera()
{
    if (!m_pCameraControl || !m_pRenderManager) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    m_pCameraControl->RegisterAllEventCallBack(nullptr, nullptr);
    m_pRenderManager->StopRender();
    if (m_nState == StateGrabbing) {
        const int nRet = StopGrabbing();
        if (nRet != 0)
            return nRet;
    }
    // The render thread is stopped: the held frames can go back before the handle closes.
    ReleaseFrames();
    const int nRet = m_pCameraControl->DisConnectCamera(false);
    if (nRet != YV_OK)
        return YVSInterface::SDKCode2YVSCode(nRet);
    m_nState = StateClosed;
    m_bHasImage = false;
    m_bDisplayWndSet = false;
    if (m_pDataProcess)
        m_pDataProcess->DestroyHandle();
    DeleteSavePool();
    return 0;
}

void QCameraTask::DisConnectOfflineCamera()
{
    if (m_pCameraControl && m_pRenderManager) {
        m_pCameraControl->RegisterAllEventCallBack(nullptr, nullptr);
        m_pRenderManager->StopRender();
    }
    StopLoops();
    if (m_nState == StateGrabbing && m_pCameraControl) {
        m_pCameraControl->StopGrabbing();
        AfterGrabbingStopped();
    }
    if (m_pDataProcess)
        m_pDataProcess->DestroyHandle();
    DeleteSavePool();
    m_nState = StateClosed;
    m_bHasImage = false;
    m_bDisplayWndSet = false;
    ReleaseFrames();
    if (m_pCameraControl)
        m_pCameraControl->DisConnectCamera(true);
}

void QCameraTask::SetDisconnectCallback(DisconnectCallback pfnCallback, QObject* pReceiver)
{
    std::lock_guard<std::mutex> locker(m_callbackLock);
    m_pfnDisconnect = pfnCallback;
    m_pDisconnectReceiver = pReceiver;
}

void QCameraTask::SetCameraName(const QString& strName)
{
    m_strDisplayName = strName;
    QString strSource = strName;
    YVSInterface::RemoveIllegalChar(strSource);
    std::lock_guard<std::mutex> locker(m_nameLock);
    m_strSourceName = strSource;
}

void QCameraTask::SetCameraKey(const QString&)
{
}

QString QCameraTask::GetSourceName()
{
    std::lock_guard<std::mutex> locker(m_nameLock);
    return m_strSourceName;
}

int QCameraTask::GetCameraState() const
{
    return m_nState;
}

bool QCameraTask::IsConnected() const
{
    return m_nState != StateClosed;
}

bool QCameraTask::IsGrabbing() const
{
    return m_nState == StateGrabbing;
}

int QCameraTask::GetDeviceType() const
{
    return m_stDeviceInfo.nTLayerType;
}

QString QCameraTask::GetLastErrorInfo() const
{
    return QString();
}

void QCameraTask::SetEventLogHandler(EventLogHandler pfnHandler)
{
    g_eventLogHandler = pfnHandler;
}

void QCameraTask::ExceptionCallBack(unsigned int nMsgType, void* pUser)
{
    if (pUser && nMsgType == YV_EXCEPTION_DEV_DISCONNECT)
        static_cast<QCameraTask*>(pUser)->DeviceLost();
}

void QCameraTask::EventCallBack(YV_EVENT_INFO* pEventInfo, void* pUser)
{
    if (!pUser)
        return;
    if (EventLogHandler pfnHandler = g_eventLogHandler.load())
        pfnHandler(static_cast<QCameraTask*>(pUser)->m_nCameraId, pEventInfo);
}

void QCameraTask::DeviceLost()
{
    StopLoops();
    {
        std::lock_guard<std::mutex> locker(m_callbackLock);
        if (m_pfnDisconnect) {
            // The receiver's teardown (DisConnectOfflineCamera) follows on its own thread.
            m_pfnDisconnect(m_pDisconnectReceiver, m_nCameraId);
            return;
        }
    }
    m_nState = StateClosed;
}

void QCameraTask::StopLoops()
{
    m_bStopGrab = true;
    m_grabFuture.waitForFinished();
    m_pSaveLoop->Stop();
}

void QCameraTask::StartMissingLoops()
{
    if (!m_grabFuture.isRunning()) {
        m_bStopGrab = false;
        m_grabFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return GrabThreadFunc(); });
    }
    m_pSaveLoop->Start();
}

void QCameraTask::AfterGrabbingStopped()
{
    XML_TLParamsLock(false);
    DeleteSavePool();
    if (m_pRenderManager)
        m_pRenderManager->SetGrabbingState(false);
    m_nState = StateOpen;
    m_pSaveLoop->EndJobs();
}

void QCameraTask::DeleteSavePool()
{
    m_pSaveLoop->DropPool();
}

void QCameraTask::ReleaseFrames()
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    if (m_pCameraControl) {
        m_pCameraControl->FreeImageBuffer(&m_stCurFrame);
        m_pCameraControl->FreeImageBuffer(&m_stSpareFrame);
    }
    std::memset(&m_stCurFrame, 0, sizeof(m_stCurFrame));
    std::memset(&m_stSpareFrame, 0, sizeof(m_stSpareFrame));
}

// -------------------------------------------------------------- grabbing

int QCameraTask::StartGrabbing()
{
    if (m_nState == StateGrabbing) {
        // After a failed stop the SDK still streams but the loops have ended.
        StartMissingLoops();
        return 0;
    }
    m_nFrameCount = 0;
    m_nRateWindowStart = 0;
    m_nRateWindowLast = 0;
    m_nRateMarks = 0;
    m_fFrameRate = 0.0f;
    m_fBandwidth = 0.0f;
    m_bStopGrab = false;
    m_nWidth = 0;
    m_nHeight = 0;
    // Frames held from an earlier run go back to the SDK.
    ReleaseFrames();
    if (!m_pCameraControl) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const int nRet = m_pCameraControl->StartGrabbing();
    if (nRet != YV_OK)
        return YVSInterface::SDKCode2YVSCode(nRet);

    bool bActive = false;
    m_pCameraControl->nodes().getBool(QStringLiteral("ChunkModeActive"), &bActive, nullptr, true);
    m_bChunkModeActive = bActive;
    if (!bActive)
        m_bRereadFrameSpec = true;
    // A camera with chunk support parses the chunk layout also while chunk mode is
    // off, so its mask is read again either way (it becomes 1 then).
    if (bActive || m_bChunkNodeReadable)
        m_bRereadChunk = true;
    XML_TLParamsLock(true);
    StartMissingLoops();
    m_nState = StateGrabbing;
    return 0;
}

int QCameraTask::StopGrabbing()
{
    if (m_nState != StateGrabbing)
        return YVSErrorCode::NotGrabbing;
    if (!m_pCameraControl) {
        logNullObject();
        return YVSErrorCode::NullObject;
    }
    const int nRet = m_pCameraControl->StopGrabbing();
    StopLoops();
    if (nRet != YV_OK)
        return YVSInterface::SDKCode2YVSCode(nRet);
    AfterGrabbingStopped();
    return 0;
}

void QCameraTask::SetFrameSizeCallback(FrameSizeCallback pfnCallback, QObject* pReceiver)
{
    std::lock_guard<std::mutex> locker(m_callbackLock);
    m_pfnFrameSize = pfnCallback;
    m_pFrameSizeReceiver = pReceiver;
}

float QCameraTask::GetBandwidth() const
{
    return m_fBandwidth;
}

float QCameraTask::GetActualFrameRate() const
{
    return m_fFrameRate;
}

unsigned int QCameraTask::GetFrameCount() const
{
    return m_nFrameCount;
}

bool QCameraTask::HasImage() const
{
    return m_bHasImage;
}

unsigned int QCameraTask::PollTimeoutMs(float fFrameRate)
{
    return fFrameRate < kSlowCameraRate ? kSlowPollMs : kPollMs;
}

unsigned long QCameraTask::RetrySleepMs(float fFrameRate)
{
    return fFrameRate > kFastCameraRate ? kFastRetrySleepMs : kRetrySleepMs;
}

void QCameraTask::MeasureFrameRate()
{
    const qint64 nElapsed = m_rateTimer.isValid() ? m_rateTimer.elapsed() : 0;
    m_nRateWindowElapsed = int(nElapsed);
    const unsigned int nCount = m_nFrameCount;
    if (nCount == 0) {
        m_rateTimer.start();
        return;
    }
    // The rate is the frames' own: intervals between frames over their host
    // time stamps, from the first frame on (the wait for it is no frame time)
    // and over the last few windows, so that a loop held up by a reconfigured
    // display or a recording that starts does not change what it measures.
    const uint64_t nHostUs = m_stCurFrame.stFrameInfo.nHostTimeStamp;
    const int nMaxMarks = int(sizeof m_rateMarks / sizeof m_rateMarks[0]);
    if (m_nRateMarks > 0 && nHostUs < m_rateMarks[m_nRateMarks - 1].nHostUs)
        m_nRateMarks = 0; // the host clock went back
    if (m_nRateMarks == 0) {
        m_rateMarks[m_nRateMarks++] = RateMark{nCount, nHostUs};
        m_nRateWindowStart = m_nRateWindowLast = nCount;
        m_rateTimer.restart();
        m_nRateWindowElapsed = 0;
        return;
    }
    if (nElapsed < kRateWindowMs) {
        m_nRateWindowLast = nCount;
        return;
    }
    // No new frame since the last check: the rate keeps its value.
    if (m_nRateWindowLast < nCount) {
        const RateMark& first = m_rateMarks[0];
        if (nHostUs > first.nHostUs && first.nHostUs != 0)
            m_fFrameRate = float(double(nCount - first.nCount) * 1e6 / double(nHostUs - first.nHostUs));
        else if (nElapsed != 0)
            m_fFrameRate = float(nCount - m_nRateWindowStart) * (1000.0f / float(nElapsed));
        if (m_nRateMarks == nMaxMarks) {
            std::copy(m_rateMarks + 1, m_rateMarks + nMaxMarks, m_rateMarks);
            --m_nRateMarks;
        }
        m_rateMarks[m_nRateMarks++] = RateMark{nCount, nHostUs};
        m_nRateWindowStart = nCount;
        m_nRateWindowLast = nCount;
        m_rateTimer.restart();
        m_nRateWindowElapsed = 0;
    }
}

bool QCameraTask::DecodeCurrentFrame(unsigned char* pDst, unsigned int nCapacity, YV_CC_HB_DECODE_PARAM& stParam)
{
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.pSrcBuf = m_stCurFrame.pBufAddr;
    stParam.nSrcLen = m_stCurFrame.stFrameInfo.nFrameLen;
    stParam.pDstBuf = pDst;
    stParam.nDstBufSize = nCapacity;
    return m_pCameraControl && m_pCameraControl->HB_Decode(&stParam) == YV_OK;
}

unsigned int QCameraTask::GrabThreadFunc()
{
    if (!m_pCameraControl)
        return 1;
    m_pSaveLoop->DropPool();
    while (!m_bStopGrab) {
        MeasureFrameRate();
        const float fRate = m_fFrameRate;
        m_fBandwidth = float(m_stCurFrame.stFrameInfo.nFrameLen) * fRate * 8.0f / 1000.0f / 1000.0f;

        m_pCameraControl->FreeImageBuffer(&m_stSpareFrame);
        if (m_pCameraControl->GetImageBuffer(&m_stSpareFrame, PollTimeoutMs(fRate)) != YV_OK) {
            QThread::msleep(RetrySleepMs(fRate));
            continue;
        }

        YV_FRAME_OUT_INFO stLocal;
        bool bCompressed = false;
        bool bDecoded = false;
        bool bChanged = false;
        unsigned int nSize = 0;
        unsigned int nDecodedLen = 0;
        unsigned int nType = 0;
        {
            std::lock_guard<std::mutex> frameLocker(m_frameLock);
            std::swap(m_stCurFrame, m_stSpareFrame);
            stLocal = m_stCurFrame.stFrameInfo;
            const unsigned int nFactor = hbFactor(stLocal.enPixelType);
            bCompressed = nFactor != 0;
            m_bFrameCompressed = bCompressed;
            if (bCompressed) {
                nType = stLocal.enPixelType & ~kHBFlag;
                const uint64_t nEstimate = uint64_t(stLocal.nWidth) * stLocal.nHeight * nFactor;
                nSize = unsigned(std::max<uint64_t>(nEstimate, m_nCapacity));
            } else {
                nType = stLocal.enPixelType;
                nSize = stLocal.nFrameLen;
            }
            {
                std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
                if (nSize > m_nCapacity && m_pDecodeBuffer)
                    freeFrame(m_pDecodeBuffer);
                if (!m_pDecodeBuffer)
                    m_pDecodeBuffer = allocFrame(nSize);
                if (bCompressed && m_pDecodeBuffer) {
                    YV_CC_HB_DECODE_PARAM stParam;
                    bDecoded = DecodeCurrentFrame(m_pDecodeBuffer, nSize, stParam);
                    if (!bDecoded && stParam.nDstBufLen > nSize) {
                        // The SDK said how much it needs: grow once and decode again.
                        const unsigned int nNeed = stParam.nDstBufLen;
                        freeFrame(m_pDecodeBuffer);
                        m_pDecodeBuffer = allocFrame(nNeed);
                        if (m_pDecodeBuffer) {
                            nSize = nNeed;
                            bDecoded = DecodeCurrentFrame(m_pDecodeBuffer, nSize, stParam);
                        }
                    }
                    if (bDecoded) {
                        RereadFrameSpecRegister();
                        TakeDecodedInfo(stParam.stEmbeddedInfo);
                        nType = stParam.enDstPixelType;
                        nDecodedLen = stParam.nDstBufLen;
                    }
                }
            }
            if (stLocal.nHeight != m_nHeight || stLocal.nWidth != m_nWidth || nType != m_nPixelType) {
                m_bGeometryChanged = true;
                bChanged = true;
            }
        }

        unsigned int nRenderSize = nSize;
        if (m_bGeometryChanged) {
            m_nWidth = stLocal.nWidth;
            m_nHeight = stLocal.nHeight;
            m_nPixelType = nType;
            if (nType == YV_PIXEL_JPEG) {
                // The display needs room for the decoded RGB image, not for the stream.
                YV_MP_IMAGE_INFO stInfo;
                std::memset(&stInfo, 0, sizeof(stInfo));
                stInfo.pSrcData = m_stCurFrame.pBufAddr;
                stInfo.nSrcDataLen = m_stCurFrame.stFrameInfo.nFrameLen;
                stInfo.nSrcFormat = 1;
                if (m_pDataProcess && m_pDataProcess->GetImageInfo(&stInfo) == 0)
                    nRenderSize = stInfo.nLineSize * stInfo.nHeight;
                else
                    nRenderSize = unsigned(stLocal.nWidth) * stLocal.nHeight * 3;
                nSize = std::max(nSize, nRenderSize);
            }
            QLocalCfg* pCfg = QLocalCfg::GetInstance();
            const int nEngine = pCfg ? pCfg->GetRenderEngine() : QRenderManager::kGDIEngine;
            if (m_pRenderManager) {
                m_pRenderManager->InitRender(
                    int(nType), stLocal.nWidth, stLocal.nHeight, nRenderSize, nEngine, IsSupportedPixelType());
                m_pRenderManager->StartRender();
                m_pRenderManager->SetGrabbingState(true);
            }
            m_bGeometryChanged = false;
        }

        // A decoded frame is as long as the decoder said; a failed one keeps the reserved size.
        if (bCompressed)
            stLocal.nFrameLen = bDecoded ? nDecodedLen : nSize;
        stLocal.enPixelType = nType;

        if (nSize > m_nCapacity) {
            m_nCapacity = nSize;
            std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
            // A plain frame's buffer was sized for the stream; a JPEG frame needs the decoded size.
            if (!bCompressed)
                freeFrame(m_pDecodeBuffer);
            if (!m_pDecodeBuffer)
                m_pDecodeBuffer = allocFrame(m_nCapacity);
        }

        if (!bCompressed) {
            const bool bChunk = m_bChunkNodeReadable;
            if (bChunk)
                RereadChunkRegister();
            else
                RereadFrameSpecRegister();
            std::lock_guard<std::mutex> frameLocker(m_frameLock);
            TakeFrameInfo(stLocal, bChunk);
        }
        // Decided before the count: a frame counted before saving was switched on is never saved.
        const bool bSave = m_pSaveLoop->IsRecording() || m_pSaveLoop->IsAutoSave();
        // Counted only now: whoever sees the new count also finds this frame's embedded information.
        ++m_nFrameCount;
        m_bHasImage = true;
        // Told only now: the view shows its image area when it hears of the size and finds
        // an image, so the notice must not overtake the frame.
        if (bChanged) {
            std::lock_guard<std::mutex> locker(m_callbackLock);
            if (m_pfnFrameSize && m_pFrameSizeReceiver)
                m_pfnFrameSize(int(stLocal.nWidth), int(stLocal.nHeight), m_pFrameSizeReceiver);
        }

        if (bSave)
            QueueForSaving(bCompressed, stLocal);
    }
    return 0;
}

void QCameraTask::QueueForSaving(bool bCompressed, const YV_FRAME_OUT_INFO& stLocalInfo)
{
    const unsigned int nCapacity = m_nCapacity;
    m_pSaveLoop->Feed(nCapacity, [&](unsigned char* pBuffer, unsigned int nSize) {
        std::lock_guard<std::mutex> frameLocker(m_frameLock);
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        // A compressed frame is saved as the decode buffer holds it, decoded.
        const unsigned char* pSource = bCompressed ? m_pDecodeBuffer : m_stCurFrame.pBufAddr;
        if (!pSource)
            return false;
        std::memcpy(pBuffer, pSource, std::min(stLocalInfo.nFrameLen, nCapacity));
        std::memcpy(pBuffer + nSize - kFrameInfoSize, &stLocalInfo, kFrameInfoSize);
        return true;
    });
}

// --------------------------------------------------------- frame access

bool QCameraTask::GetCurrentFrameData(unsigned char* pBuffer, unsigned int nSize)
{
    if (!pBuffer)
        return false;
    std::lock_guard<std::mutex> locker(m_frameLock);
    const YV_FRAME_OUT_INFO& stInfo = m_stCurFrame.stFrameInfo;
    if (m_nFrameCount == 0 || m_bGeometryChanged || !m_stCurFrame.pBufAddr)
        return false;
    if (uint64_t(nSize) < uint64_t(stInfo.nFrameLen) + kFrameInfoSize)
        return false;
    unsigned char* pInfo = pBuffer + nSize - kFrameInfoSize;
    // The display asks at its own rate: a frame it holds already is not copied again.
    if (!m_bFrameCompressed && std::memcmp(pInfo, &stInfo, kFrameInfoSize) == 0)
        return true;
    if (m_bFrameCompressed) {
        YV_CC_HB_DECODE_PARAM stParam;
        if (!DecodeCurrentFrame(pBuffer, nSize - kFrameInfoSize, stParam))
            return false;
        // The copy describes what it holds: the decoded length and type.
        YV_FRAME_OUT_INFO stDecoded = stInfo;
        stDecoded.nFrameLen = stParam.nDstBufLen;
        stDecoded.enPixelType = stParam.enDstPixelType;
        std::memcpy(pInfo, &stDecoded, kFrameInfoSize);
        return true;
    }
    std::memcpy(pBuffer, m_stCurFrame.pBufAddr, stInfo.nFrameLen);
    std::memcpy(pInfo, &stInfo, kFrameInfoSize);
    return true;
}

void QCameraTask::CopyFrameCallback(unsigned char* pBuffer, unsigned int nSize, bool* pCopied, void* pUser)
{
    const bool bCopied = pUser && static_cast<QCameraTask*>(pUser)->GetCurrentFrameData(pBuffer, nSize);
    if (pCopied)
        *pCopied = bCopied;
}

void QCameraTask::FrameRateCallback(float* pFrameRate, void* pUser)
{
    if (pFrameRate && pUser)
        *pFrameRate = static_cast<QCameraTask*>(pUser)->m_fFrameRate;
}

bool QCameraTask::GetFrameSpecInfo(YV_FRAME_OUT_INFO* pstInfo)
{
    if (!pstInfo)
        return false;
    std::lock_guard<std::mutex> locker(m_frameLock);
    bool bHasBuffer = false;
    {
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        bHasBuffer = m_pDecodeBuffer != nullptr;
    }
    if (!bHasBuffer || m_nFrameCount == 0)
        return false;
    *pstInfo = m_stCurFrame.stFrameInfo;
    return true;
}

QString QCameraTask::GetHostTimeStampText()
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    bool bHasBuffer = false;
    {
        std::lock_guard<std::mutex> decodeLocker(m_decodeLock);
        bHasBuffer = m_pDecodeBuffer != nullptr;
    }
    if (!bHasBuffer || m_nFrameCount == 0)
        return QString();
    return QString("%1").arg(qint64(m_stCurFrame.stFrameInfo.nHostTimeStamp), 16, 10, QChar('0'));
}

void QCameraTask::GetEmbeddedInfo(int& nMask, StructEmbeddedInfo& stInfo)
{
    nMask = int(m_nEmbeddedMask.load());
    std::lock_guard<std::mutex> locker(m_frameLock);
    stInfo = m_stEmbeddedInfo;
}

void QCameraTask::GetImageSize(unsigned int& nWidth, unsigned int& nHeight) const
{
    nWidth = m_nWidth;
    nHeight = m_nHeight;
}

bool QCameraTask::IsChunkNodeReadable() const
{
    return m_bChunkNodeReadable;
}

bool QCameraTask::IsChunkModeActive() const
{
    return m_bChunkModeActive;
}

void QCameraTask::TakeFrameInfo(const YV_FRAME_OUT_INFO& stInfo, bool bChunk)
{
    fillEmbedded(m_stEmbeddedInfo, stInfo);
    m_stEmbeddedInfo.nWidth = bChunk ? stInfo.nChunkWidth : stInfo.nWidth;
    m_stEmbeddedInfo.nHeight = bChunk ? stInfo.nChunkHeight : stInfo.nHeight;
}

void QCameraTask::TakeDecodedInfo(const YV_HB_EMBEDDED_INFO& stInfo)
{
    fillEmbedded(m_stEmbeddedInfo, stInfo);
    m_stEmbeddedInfo.nWidth = stInfo.nWidth;
    m_stEmbeddedInfo.nHeight = stInfo.nHeight;
}

void QCameraTask::RereadFrameSpecRegister()
{
    if (!m_bRereadFrameSpec.exchange(false) || !m_pCameraControl)
        return;
    _YVCC_INTVALUE_EX_T stValue;
    if (m_pCameraControl->nodes().getInteger(QStringLiteral("FrameSpecInfo_Reg"), &stValue, nullptr, true))
        m_nEmbeddedMask = unsigned(stValue.nCurValue);
}

void QCameraTask::RereadChunkRegister()
{
    if (!m_bRereadChunk.exchange(false) || !m_pCameraControl)
        return;
    bool bActive = false;
    if (!m_pCameraControl->nodes().getBool(QStringLiteral("ChunkModeActive"), &bActive, nullptr, true) || !bActive) {
        m_nEmbeddedMask = kChunkOffMask;
        return;
    }
    _YVCC_INTVALUE_EX_T stValue;
    if (m_pCameraControl->nodes().getInteger(QStringLiteral("ChunkEnable_Reg"), &stValue, nullptr, true))
        m_nEmbeddedMask = unsigned(stValue.nCurValue);
}
