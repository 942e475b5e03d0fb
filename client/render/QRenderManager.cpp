#include "QRenderManager.h"

#include "RenderTarget.h"

#include "QD3DRenderEngine.h"
#include "QDataProcessManager.h"
#include "QGDIRenderEngine.h"
#include "RenderHost.h"
#include "YVCameraControl.h"
#include "YVSErrorCode.h"
#include "YVSLog.h"

#include <QCoreApplication>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Frame-information record fields the render manager reads.
static_assert(offsetof(YV_FRAME_OUT_INFO, enPixelType) == 4, "pixel type at byte 4");
static_assert(offsetof(YV_FRAME_OUT_INFO, nFrameLen) == 32, "frame length at byte 32");

const tagFRRectF kWholeImage = {0.0f, 1.0f, 0.0f, 1.0f};
const float kAngleEpsilon = 0.0001f;

// Loop sleeps in milliseconds.
const unsigned long kIdleSleep = 200; // nothing to show
const unsigned long kNoGeometrySleep = 15;
const unsigned long kNotDueSleep = 1;
const unsigned long kSubViewPeriod = 30;

// Bytes a frame of this size fills in a GigE Vision pixel format (bits 16..23 give the bits
// per pixel); 0 for JPEG, whose length says nothing about its size.
uint64_t frameBytes(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    if (unsigned(nPixelFormat) == QRenderManager::kJpegPixelType)
        return 0;
    const uint64_t bits = (unsigned(nPixelFormat) >> 16) & 0xFFu;
    return (uint64_t(nWidth) * nHeight * bits + 7) / 8;
}

int reduceAngle(float angle)
{
    return ((int(angle) % 360) + 360) % 360;
}

// Shifts one (start, end) range back into 0..1, keeping its size.
void normaliseRange(float& start, float& end)
{
    if (start < 0.0f) {
        end += -start;
        start = 0.0f;
    }
    if (end > 1.0f) {
        start -= end - 1.0f;
        end = 1.0f;
    }
}

} // namespace

QRenderManager::QRenderManager(int nCameraId)
    : m_nCameraId(nCameraId)
    , m_pGDI(new QGDIRenderEngine)
    , m_pD3D(new QD3DRenderEngine)
{
    m_pMedia = new QDataProcessManager(nCameraId);
    m_pMedia->CreateHandle();
    m_pGDI->SetInitFailedHandler([this] {
        const RenderHost& host = RenderHost::Get();
        if (host.initFailed)
            host.initFailed(m_strName, tr("GDI rendering engine initialization failed."));
    });
    // Once per render: the dropped handle is tried again on the next cycle.
    m_pD3D->SetInitFailedHandler([this] {
        if (!m_bD3DFailurePrompted.exchange(true))
            PromptD3DFailure();
    });
}

QRenderManager::~QRenderManager()
{
    SetDisplayFrameCallback(nullptr, nullptr);
    StopRender();
    delete m_pMedia;
    m_pMedia = nullptr;
    m_bStopSubRender = true;
    m_subViewThread.waitForFinished();
}

// ---------------------------------------------------------------- lifecycle

QRenderEngine& QRenderManager::Engine(int nEngine) const
{
    if (nEngine == kGDIEngine)
        return *m_pGDI;
    return *m_pD3D;
}

QRenderEngine& QRenderManager::Active() const
{
    return Engine(m_nEngine);
}

void QRenderManager::WaitRenderLoop()
{
    m_bStopRender = true;
    m_displayThread.waitForFinished();
}

std::array<QRenderEngine*, 2> QRenderManager::Engines() const
{
    return {m_pD3D.get(), m_pGDI.get()};
}

void QRenderManager::DestroyHandles()
{
    for (QRenderEngine* pEngine : Engines())
        pEngine->DestroyHandle();
}

void QRenderManager::InitRender(int nPixelFormat, unsigned int nWidth, unsigned int nHeight, unsigned int nFrameSize,
    int nEngine, bool bDisplayAllowed)
{
    m_bDisplayAllowed = bDisplayAllowed;
    const Geometry old = CurrentGeometry();
    if (nWidth != old.nWidth || nHeight != old.nHeight || nPixelFormat != old.nPixelFormat) {
        WaitRenderLoop();
        DestroyHandles();
    }
    {
        std::lock_guard<std::mutex> locker(m_geometryLock);
        m_geometry.nPixelFormat = nPixelFormat;
        m_geometry.nWidth = nWidth;
        m_geometry.nHeight = nHeight;
        m_geometry.nFrameSize = nFrameSize;
    }
    m_nEngine = nEngine;
    m_bRegionApplied = false;
    m_nDisplaySize = Engine(nEngine).DisplaySize(nPixelFormat, nWidth, nHeight);
}

int QRenderManager::StartRender()
{
    const bool running = m_displayThread.isRunning();
    if (!running)
        m_pacer.Reset();
    else
        m_bResetPacing = true; // the loop owns the pacer while it runs
    m_bFrameValid = false;
    // Handles that survive keep their own rotation; bring them back to 0 with the angles.
    for (QRenderEngine* pEngine : Engines()) {
        pEngine->ResetRotation();
        if (pEngine->HasHandle())
            pEngine->SendRotation(m_nMainPort);
    }

    const unsigned int nFrameSize = CurrentGeometry().nFrameSize;
    if (nFrameSize > m_nFrameCapacity) {
        std::lock_guard<std::mutex> locker(m_frameLock);
        delete[] m_pFrameBuffer.exchange(nullptr);
        m_nFrameCapacity = 0;
        unsigned char* pBuffer = new (std::nothrow) unsigned char[size_t(nFrameSize) + kFrameInfoSize];
        if (!pBuffer) {
            YVS_LOG_CRITICAL(QString("StartRender: no memory for a frame of %1 bytes").arg(nFrameSize));
            return YVSErrorCode::NullObject;
        }
        std::memset(pBuffer + nFrameSize, 0, kFrameInfoSize);
        m_pFrameBuffer = pBuffer;
        m_nFrameCapacity = nFrameSize;
    }
    m_bStopRender = false;
    // Set before the loop starts, so that they cannot overwrite what its first passes found.
    m_bRenderStarted = true;
    m_bRenderReady = true;
    if (!running)
        m_displayThread = QtConcurrent::run([this] { return RenderThreadFunc(); });
    return 0;
}

int QRenderManager::StopRender()
{
    WaitRenderLoop();
    DestroyHandles();
    for (QRenderEngine* pEngine : Engines())
        pEngine->ResetRotation();
    {
        std::lock_guard<std::mutex> locker(m_frameLock);
        delete[] m_pFrameBuffer.exchange(nullptr);
        m_nFrameCapacity = 0;
    }
    {
        std::lock_guard<std::mutex> locker(m_displayLock);
        delete[] m_pDisplayBuffer;
        m_pDisplayBuffer = nullptr;
        m_nDisplaySize = 0;
        m_nDisplayCapacity = 0;
    }
    {
        std::lock_guard<std::mutex> locker(m_geometryLock);
        m_geometry = Geometry();
    }
    m_nEngine = 0;
    m_bHandleReady = false;
    m_bD3DFailurePrompted = false;
    m_bRenderStarted = false;
    return 0;
}

void QRenderManager::SetFrameCallbacks(RateCallback pfnRate, CopyCallback pfnCopy, void* pUser)
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    m_pfnRate = pfnRate;
    m_pfnCopy = pfnCopy;
    m_pCallbackUser = pUser;
}

void QRenderManager::SetDisplayWnd(WId hWnd)
{
    const WId old = m_hDisplayWnd;
    if (hWnd == old)
        return;
    // A still image shows at once in the first window it gets.
    m_bUploadOnce = old == 0 && !m_bGrabbing && hWnd != 0;
    m_hDisplayWnd = hWnd;
    if (!hWnd)
        m_pacer.ClearActualRenderRate();
}

void QRenderManager::SetDisplayFrameCallback(DisplayFrameCallback pfnCallback, void* pUser)
{
    std::lock_guard<std::mutex> locker(m_callbackLock);
    m_pfnDisplayFrame = pfnCallback;
    m_pDisplayFrameUser = pUser;
}

void QRenderManager::InputFrameData(const unsigned char* pData, unsigned int nLength)
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    unsigned char* pBuffer = m_pFrameBuffer;
    if (!pData || !pBuffer || size_t(m_nFrameCapacity) + kFrameInfoSize < nLength)
        return;
    std::memcpy(pBuffer, pData, nLength);
    m_bUploadOnce = true;
    m_bFrameValid = true;
}

void QRenderManager::SetNewFrameFlag(bool bNew)
{
    m_bUploadOnce = bNew;
}
void QRenderManager::SetGrabbingState(bool bGrabbing)
{
    m_bGrabbing = bGrabbing;
}
void QRenderManager::SetDisplayRate(int nRate)
{
    m_nDisplayRate = nRate;
}
void QRenderManager::SetInterpolationMethod(int nMethod)
{
    m_nInterpolation = nMethod;
}
void QRenderManager::ChangeLiveView()
{
    m_bLiveViewOn = !m_bLiveViewOn;
}
bool QRenderManager::IsLiveViewOn() const
{
    return m_bLiveViewOn;
}
bool QRenderManager::IsGDIRenderEngine() const
{
    return m_nEngine == kGDIEngine;
}
bool QRenderManager::IsRenderStarted() const
{
    return m_bRenderStarted;
}
bool QRenderManager::IsRenderReady() const
{
    return m_bRenderReady;
}
float QRenderManager::GetActualRenderRate() const
{
    return m_pacer.GetActualRenderRate();
}

void QRenderManager::SetPacingClock(QRenderPacer::Clock clock)
{
    // Only while the loop is stopped: the loop owns the pacer.
    if (!m_displayThread.isRunning())
        m_pacer.SetClock(std::move(clock));
}

// ---------------------------------------------------------------- render loop

QRenderManager::Geometry QRenderManager::CurrentGeometry() const
{
    std::lock_guard<std::mutex> locker(m_geometryLock);
    return m_geometry;
}

unsigned int QRenderManager::RenderThreadFunc()
{
    while (!m_bStopRender) {
        if (m_bResetPacing.exchange(false))
            m_pacer.Reset();
        if (!m_bLiveViewOn || !m_bDisplayAllowed || !m_hDisplayWnd) {
            QThread::msleep(kIdleSleep);
            continue;
        }
        const Geometry g = CurrentGeometry();
        if (!g.nWidth || !g.nHeight || !g.nFrameSize || !m_pFrameBuffer) {
            QThread::msleep(kNoGeometrySleep);
            continue;
        }
        m_pacer.UpdateActualRenderRate();

        RateCallback pfnRate;
        CopyCallback pfnCopy;
        void* pUser;
        {
            std::lock_guard<std::mutex> locker(m_frameLock);
            pfnRate = m_pfnRate;
            pfnCopy = m_pfnCopy;
            pUser = m_pCallbackUser;
        }
        if (pfnRate && pUser) {
            float rate = m_fCameraFrameRate;
            pfnRate(&rate, pUser);
            m_fCameraFrameRate = rate;
        }
        if (!m_pacer.IsTimeToDisplay(m_fCameraFrameRate, m_nDisplayRate, m_bGrabbing)) {
            QThread::msleep(kNotDueSleep);
            continue;
        }

        if (pfnCopy && pUser) {
            std::lock_guard<std::mutex> locker(m_frameLock);
            unsigned char* pBuffer = m_pFrameBuffer;
            bool copied = false;
            if (pBuffer)
                pfnCopy(pBuffer, m_nFrameCapacity + kFrameInfoSize, &copied, pUser);
            if (copied && !FrameFits(g)) {
                // Not the frame the buffers and the handle were made for: dropped.
                copied = false;
                m_bFrameValid = false;
            }
            if (copied) {
                const RenderHost& host = RenderHost::Get();
                if (host.frameCopied)
                    host.frameCopied(m_nCameraId, pBuffer, int(g.nWidth), int(g.nHeight));
                m_bFrameValid = true;
            }
        }

        QRenderEngine& engine = Active();
        if (!engine.EnsureHandle(g.nPixelFormat)) {
            m_bRenderReady = false;
        } else {
            m_bHandleReady = true;
            m_bRenderReady = true;
            DisplayFrame(engine, g);
        }
    }
    return 0;
}

void QRenderManager::PromptD3DFailure()
{
    const RenderHost& host = RenderHost::Get();
    if (!host.renderFailed)
        return;
    host.renderFailed(m_nCameraId,
        tr("Stop acquisition and change the rendering engine to GDI in View -> Rendering Engine."),
        tr("D3D rendering engine initialization failed."));
}

void QRenderManager::CheckEngineStatus(const QRenderEngine& engine)
{
    const unsigned int status = engine.LastStatus();
    if (status == QRenderEngine::kOk || m_bD3DFailurePrompted)
        return;
    PromptD3DFailure();
    YVS_LOG_CRITICAL(QString("FR_UpdataframeData failed.0x%1").arg(QRenderEngine::Hex(status)));
    m_bD3DFailurePrompted = true;
}

// Runs under the lock of the buffer just uploaded.
void QRenderManager::AfterUpload(const Geometry& g)
{
    {
        std::lock_guard<std::mutex> locker(m_callbackLock);
        if (m_pfnDisplayFrame) {
            m_pfnDisplayFrame(m_pFrameBuffer, g.nFrameSize, g.nWidth, g.nHeight, DisplayFrameAngle(), g.nPixelFormat,
                m_pDisplayFrameUser);
            return;
        }
    }
    const RenderHost& host = RenderHost::Get();
    if (host.frameShown)
        host.frameShown(m_nCameraId);
}

void QRenderManager::DisplayFrame(QRenderEngine& engine, const Geometry& g)
{
    if (!engine.HasHandle())
        return;
    if ((m_bGrabbing || m_bUploadOnce) && m_bFrameValid) {
        m_bUploadOnce = false;
        const int pf = g.nPixelFormat;
        const bool jpeg = unsigned(pf) == kJpegPixelType;
        unsigned int result;
        if (!jpeg && engine.UploadsAsIs(pf)) {
            std::lock_guard<std::mutex> locker(m_frameLock);
            // Checked again under the lock of the upload: a restart may have re-made the buffer.
            result = FrameFits(g) ? engine.Upload(m_pFrameBuffer, g.nWidth, g.nHeight) : kNotUploaded;
            if (result == QRenderEngine::kOk)
                AfterUpload(g);
        } else {
            unsigned int width = g.nWidth, height = g.nHeight;
            bool converted;
            if (jpeg) {
                converted = ParserJPG() == 0;
            } else {
                m_nDisplaySize = engine.DisplaySize(pf, g.nWidth, g.nHeight);
                const bool half = ShowsAtHalfSize(g);
                converted = ConvertToDisplayFrame(
                    g, QRenderEngine::IsColourBy3(pf) ? YV_MP_PIXEL_RGB8 : YV_MP_PIXEL_MONO8, half);
                if (half) {
                    width /= 2;
                    height /= 2;
                }
            }
            std::lock_guard<std::mutex> locker(m_displayLock);
            result = converted ? engine.Upload(m_pDisplayBuffer, width, height) : kNotUploaded;
            if (result == QRenderEngine::kOk)
                AfterUpload(g);
        }
        if (result != QRenderEngine::kOk && result != kNotUploaded)
            CheckEngineStatus(engine);
    }
    if (engine.AppliesStoredRegion() && !m_bRegionApplied && m_bHandleReady) {
        tagFRRectF region;
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            region = m_mainRegion;
        }
        SetMainDisplayRect(&region, &kWholeImage);
    }
    const WId hWnd = m_hDisplayWnd;
    if (hWnd && m_bLiveViewOn && m_bDisplayAllowed) {
        const unsigned int result = engine.Display(m_nMainPort, hWnd);
        m_pacer.FrameDisplayed();
        if (result != QRenderEngine::kOk && m_bFrameValid)
            YVS_LOG_CRITICAL(QString("%1 display failed.0x%2").arg(engine.Kind(), QRenderEngine::Hex(result)));
    }
}

int QRenderManager::DisplayFrameAngle() const
{
    if (IsNotRotated())
        return 0;
    if (IsRotated270())
        return 90;
    if (IsRotated180())
        return 180;
    return 270;
}

// ---------------------------------------------------------------- conversion

bool QRenderManager::EnsureDisplayBuffer()
{
    std::lock_guard<std::mutex> locker(m_displayLock);
    if (m_pDisplayBuffer && m_nDisplayCapacity >= m_nDisplaySize)
        return true;
    delete[] m_pDisplayBuffer;
    m_nDisplayCapacity = 0;
    m_pDisplayBuffer = new (std::nothrow) unsigned char[m_nDisplaySize];
    if (!m_pDisplayBuffer)
        return false;
    m_nDisplayCapacity = m_nDisplaySize;
    return true;
}

bool QRenderManager::ShowsAtHalfSize(const Geometry& g) const
{
    // A paused frame stays full size: the user may zoom in on it without a new upload.
    if (!m_bGrabbing || !IsBayerPixelFormat(g.nPixelFormat) || !QRenderEngine::IsColourBy3(g.nPixelFormat)
        || g.nWidth < 2 || g.nHeight < 2)
        return false;
    const QSize frame(int(g.nWidth), int(g.nHeight));
    bool shown = false;
    for (const WId hWnd : {m_hDisplayWnd.load(), m_hSubWnd.load()}) {
        const std::shared_ptr<RenderTarget> pTarget = hWnd ? RenderTarget::find(hWnd) : nullptr;
        if (!pTarget)
            continue;
        const double scale = pTarget->displayScale(frame);
        if (scale <= 0.0 || scale > 0.5)
            return false;
        shown = true;
    }
    return shown;
}

bool QRenderManager::FrameFits(const Geometry& g) const
{
    const unsigned int capacity = m_nFrameCapacity;
    const unsigned char* pBuffer = m_pFrameBuffer;
    if (!pBuffer || g.nFrameSize > capacity || frameBytes(g.nPixelFormat, g.nWidth, g.nHeight) > capacity)
        return false;
    YV_FRAME_OUT_INFO info;
    std::memcpy(&info, pBuffer + capacity, sizeof(info));
    // An owner that writes no record (local playback) keeps the geometry's frames.
    if (info.nWidth == 0 && info.nHeight == 0 && info.nFrameLen == 0)
        return true;
    return info.nWidth == g.nWidth && info.nHeight == g.nHeight && int(info.enPixelType) == g.nPixelFormat
        && info.nFrameLen <= capacity;
}

bool QRenderManager::ConvertToDisplayFrame(const Geometry& g, int nDstMediaType, bool bHalfSize)
{
    if (!EnsureDisplayBuffer())
        return false;
    const int pf = g.nPixelFormat;
    YV_MP_CONVERT_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nWidth = uint16_t(g.nWidth);
    param.nHeight = uint16_t(g.nHeight);
    param.nSrcPixelType = uint32_t(GetMediaPixelType(pf));
    param.nSrcDataLen = g.nFrameSize;
    param.nDstPixelType = uint32_t(nDstMediaType);
    param.nInterpolation = uint32_t(m_nInterpolation.load());

    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    if (!FrameFits(g))
        return false;
    param.pSrcData = m_pFrameBuffer;
    param.pDstBuffer = m_pDisplayBuffer;
    param.nDstBufferSize = m_nDisplayCapacity;
    const int result = bHalfSize ? m_pMedia->ConvertBayerHalfSize(&param) : m_pMedia->ConvertPixelType(&param);
    if (result != 0)
        YVS_LOG_CRITICAL(QString("CoverPixelType Failed.[Error code:%1] [PixelType:%2] [SrcImgSize:%3] [DstImgSize:%4]")
                             .arg(QRenderEngine::Hex(unsigned(result)))
                             .arg(pf)
                             .arg(g.nFrameSize)
                             .arg(m_nDisplaySize.load()));
    return result == 0;
}

int QRenderManager::ParserJPG()
{
    if (!EnsureDisplayBuffer())
        return YVSErrorCode::NoMemory;
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    if (!m_pFrameBuffer)
        return YVSErrorCode::NullObject;
    YV_FRAME_OUT_INFO info;
    std::memcpy(&info, m_pFrameBuffer + m_nFrameCapacity, sizeof(info));
    YV_MP_DECODE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.pSrcData = m_pFrameBuffer;
    // The record comes from the owner; never read past the frame buffer.
    param.nSrcDataLen = std::min<uint32_t>(info.nFrameLen, m_nFrameCapacity);
    param.nSrcFormat = YV_MP_FORMAT_JPEG;
    param.pDstBuffer = m_pDisplayBuffer;
    param.nDstBufferSize = m_nDisplayCapacity;
    const int result = m_pMedia->Decode(&param);
    if (result != 0)
        YVS_LOG_CRITICAL(QString("ParserJPG Failed.[Error code:%1] [ImageFormat:%2] [SrcImgSize:%3] [DstImgSize:%4]")
                             .arg(QRenderEngine::Hex(unsigned(result)))
                             .arg(info.enPixelType)
                             .arg(info.nFrameLen)
                             .arg(m_nDisplaySize.load()));
    return result;
}

// ---------------------------------------------------------------- tables

int QRenderManager::GetGDIPixelFormat(int nPixelFormat)
{
    return QGDIRenderEngine::PixelFormatFor(nPixelFormat);
}

int QRenderManager::GetFRPixelFormat(int nPixelFormat)
{
    return QD3DRenderEngine::PixelFormatFor(nPixelFormat);
}

unsigned int QRenderManager::CalcGDIDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    return QGDIRenderEngine::DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

unsigned int QRenderManager::CalcFRDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    return QD3DRenderEngine::DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

int QRenderManager::GetMediaPixelType(int nPixelFormat)
{
    const int type = QDataProcessManager::GetRecordPixelType(unsigned(nPixelFormat));
    return type < 0 ? 0 : type;
}

bool QRenderManager::IsBayerPixelFormat(int nPixelFormat)
{
    return QRenderEngine::IsBayer(nPixelFormat);
}

QString QRenderManager::GetPixelFormatName(int nPixelFormat)
{
    return QDataProcessManager::GetPixelFormatName(unsigned(nPixelFormat));
}

// ---------------------------------------------------------------- sub port

bool QRenderManager::AddSubPort(WId hWnd, bool bWithCallback)
{
    m_hSubWnd = hWnd;
    m_bStopSubRender = false;
    if (!m_subViewThread.isRunning())
        m_subViewThread = QtConcurrent::run([this] { return SubRenderThreadFunc(); });

    return Active().AddSubPort(m_nSubPort, bWithCallback ? &QRenderManager::SubDrawTrampoline : nullptr, this);
}

void QRenderManager::DelSubPort()
{
    m_hSubWnd = 0;
    m_bStopSubRender = true;
    m_subViewThread.waitForFinished();
    for (QRenderEngine* pEngine : Engines())
        pEngine->DelSubPort(m_nSubPort);
}

unsigned int QRenderManager::SubRenderThreadFunc()
{
    while (!m_bStopSubRender) {
        const WId hWnd = m_hSubWnd;
        if (m_bLiveViewOn && m_bDisplayAllowed && hWnd) {
            const unsigned int result = Active().Display(m_nSubPort, hWnd);
            // Logged when the outcome changes: a missing handle would log every 30 ms.
            if (result != FR_OK && result != m_nLastSubError)
                YVS_LOG_CRITICAL("SubRenderThreadFunc failed.0x" + QRenderEngine::Hex(result));
            m_nLastSubError = result;
        }
        QThread::msleep(kSubViewPeriod);
    }
    return 0;
}

int QRenderManager::SubDrawTrampoline(void*, unsigned int, void* pUser)
{
    if (!pUser)
        return 0;
    return static_cast<QRenderManager*>(pUser)->SubRenderDrawCallBack();
}

tagFRRectF QRenderManager::CalcSubMarker(const tagFRRectF& main, float fAngle, bool bGDI)
{
    const float m0 = main.fLeft, m1 = main.fRight, m2 = main.fTop, m3 = main.fBottom;
    const int a = reduceAngle(fAngle);
    const int e = bGDI ? (360 - a) % 360 : a;
    tagFRRectF r;
    if (a == 0)
        r = main;
    else if (e == 270)
        r = {m2, m3, 1.0f - m1, 1.0f - m0};
    else if (a == 180)
        r = {1.0f - m1, 1.0f - m0, 1.0f - m3, 1.0f - m2};
    else
        r = {1.0f - m3, 1.0f - m2, m0, m1};
    r.fLeft = std::max(r.fLeft, 0.0f);
    r.fTop = std::max(r.fTop, 0.0f);
    r.fRight = std::min(r.fRight, 1.0f);
    r.fBottom = std::min(r.fBottom, 1.0f);
    return r;
}

int QRenderManager::SubRenderDrawCallBack()
{
    QRenderEngine& engine = Active();
    const float angle = engine.Angle();
    tagFRRectF marker;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        marker = CalcSubMarker(m_mainRegion, angle, engine.ClockwiseAngles());
        m_subMarker = marker;
    }
    engine.DrawMarker(m_nSubPort, marker);
    return 0;
}

tagFRRectF QRenderManager::GetSubMarkerRect() const
{
    std::lock_guard<std::mutex> locker(m_viewLock);
    return m_subMarker;
}

// ---------------------------------------------------------------- regions

tagFRRectF QRenderManager::NormaliseRegion(const tagFRRectF& region)
{
    tagFRRectF r = region;
    normaliseRange(r.fTop, r.fBottom);
    normaliseRange(r.fLeft, r.fRight);
    return r;
}

// Stores the region and gives it to the active engine once a handle exists (*pApplied).
int QRenderManager::ApplyDisplayRect(
    unsigned int nPort, const tagFRRectF& region, const tagFRRectF& source, const tagFRRectF& dst, bool* pApplied)
{
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_mainRegion = region;
    }
    *pApplied = false;
    if (!m_bHandleReady)
        return YVSErrorCode::Ok; // the GDI draw applies the stored region once a handle exists
    QRenderEngine& engine = Active();
    if (!engine.HasHandle()) {
        YVS_LOG_CRITICAL(QString("%1 render handle is null").arg(engine.Kind()));
        return YVSErrorCode::NullObject;
    }
    const unsigned int result = engine.SetDisplayRect(nPort, source, dst);
    if (result != QRenderEngine::kOk)
        return int(result);
    *pApplied = true;
    return YVSErrorCode::Ok;
}

int QRenderManager::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return YVSErrorCode::NullObject;
    bool applied = false;
    const int result = ApplyDisplayRect(m_nMainPort, *pSrc, NormaliseRegion(*pSrc), *pDst, &applied);
    if (applied)
        m_bRegionApplied = true;
    return result;
}

int QRenderManager::SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return YVSErrorCode::NullObject;
    bool applied = false;
    return ApplyDisplayRect(m_nSubPort, *pSrc, *pSrc, *pDst, &applied);
}

// ---------------------------------------------------------------- rotation

void QRenderManager::ResetRotate()
{
    Active().ResetRotation();
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::RotatePlus90()
{
    Active().RotatePlus90();
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::RotateMinus90()
{
    Active().RotateMinus90();
    Active().ShowRotation(m_hDisplayWnd, m_fCameraFrameRate <= kAngleEpsilon);
}

void QRenderManager::ReapplyRotate()
{
    for (QRenderEngine* pEngine : Engines()) {
        if (pEngine->HasHandle())
            pEngine->SendRotation(m_nSubPort);
    }
}

int QRenderManager::ActiveAngle() const
{
    return reduceAngle(Active().Angle());
}

bool QRenderManager::IsNotRotated() const
{
    return ActiveAngle() == 0;
}
bool QRenderManager::IsRotated180() const
{
    return ActiveAngle() == 180;
}

bool QRenderManager::IsWidthHeightSwapped() const
{
    const int a = ActiveAngle();
    return a == 90 || a == 270;
}

bool QRenderManager::IsRotated270() const
{
    // GDI angles turn the other way: GDI 90 is the screen orientation of D3D 270.
    return ActiveAngle() == (Active().ClockwiseAngles() ? 90 : 270);
}

float QRenderManager::GetRotateAngle() const
{
    return Active().Angle();
}

// ---------------------------------------------------------------- D3D options

void QRenderManager::SetFRFilterMode(int nMode)
{
    if (m_nEngine == kGDIEngine || !m_pD3D->HasHandle())
        return;
    if (!m_pD3D->RecreateMainPort(nMode)) {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
        return;
    }
    // The re-created port starts on the whole image: give it back the shown region.
    if (m_bRegionApplied) {
        tagFRRectF region;
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            region = NormaliseRegion(m_mainRegion);
        }
        m_pD3D->SetDisplayRect(m_nMainPort, region, kWholeImage);
    }
    if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
        m_pD3D->SendRotation(m_nMainPort);
}

void QRenderManager::SetFRVMode(bool bOn)
{
    if (m_nEngine == kGDIEngine)
        return;
    if (m_pD3D->SetVerticalSync(bOn) == QRenderEngine::kOk) {
        if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
            m_pD3D->SendRotation(m_nMainPort);
    } else {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
    }
}

bool QRenderManager::RedisplayFrame()
{
    if (!m_bLiveViewOn || !m_bDisplayAllowed || !m_bRegionApplied)
        return false;
    return Active().Display(m_nMainPort, m_hDisplayWnd) == QRenderEngine::kOk;
}
