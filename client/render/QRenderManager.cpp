/*
 * Runs one view's render loop and guards what it shares with the threads that configure it.
 * InitRender stores the geometry and engine, StartRender provides the frame buffer and starts the
 * loop, and StopRender ends the loop before it frees handles and buffers. A pass that is due
 * copies the owner's latest frame, makes sure the engine has a handle and calls DisplayFrame,
 * which converts if needed, uploads and displays. The 256-byte record behind the frame tells
 * whether it was uploaded already, so a repeated frame is displayed without a new upload.
 */
#include "QRenderManager.h"
#include "QRenderManager_p.h"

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
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

using RenderManagerPrivate::kWholeImage;

// Frame-information record fields the render manager reads.
static_assert(offsetof(YV_FRAME_OUT_INFO, enPixelType) == 4, "pixel type at byte 4");
static_assert(offsetof(YV_FRAME_OUT_INFO, nFrameLen) == 32, "frame length at byte 32");

// Loop sleeps in milliseconds.
const unsigned long kIdleSleep = 200; // nothing to show
const unsigned long kNoGeometrySleep = 15;
const unsigned long kNotDueSleep = 1;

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
        // exchange returns the earlier value, so the first of several failures prompts;
        // CheckEngineStatus shares the flag and StopRender clears it.
        if (!m_bD3DFailurePrompted.exchange(true))
            PromptD3DFailure();
    });
}

QRenderManager::~QRenderManager()
{
    // Taking m_callbackLock waits for a call in progress, so the receiver is not called again once
    // this returns.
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
    // Any number other than kGDIEngine selects D3D, including the 0 that StopRender leaves.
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
    // The loop tests the flag once per pass, so the wait can last for the rest of a sleep or a
    // frame. The flag stays set until StartRender clears it.
    m_bStopRender = true;
    m_displayThread.waitForFinished();
}

std::array<QRenderEngine*, 2> QRenderManager::Engines() const
{
    return {m_pD3D.get(), m_pGDI.get()};
}

void QRenderManager::DestroyHandles()
{
    m_bForgetUploaded = true;
    for (QRenderEngine* pEngine : Engines())
        pEngine->DestroyHandle();
}

void QRenderManager::InitRender(int nPixelFormat, unsigned int nWidth, unsigned int nHeight, unsigned int nFrameSize,
    int nEngine, bool bDisplayAllowed)
{
    m_bDisplayAllowed = bDisplayAllowed;
    const Geometry old = CurrentGeometry();
    // On a new size or format the handles are dropped, which has to wait until the loop has
    // stopped using them. The loop then stays stopped until StartRender. A change of nFrameSize
    // alone does not stop it.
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
    m_bForgetUploaded = true;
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
    m_bForgetUploaded = true;
    // Handles that survive keep their own rotation; bring them back to 0 with the angles.
    for (QRenderEngine* pEngine : Engines()) {
        pEngine->ResetRotation();
        if (pEngine->HasHandle())
            pEngine->SendRotation(m_nMainPort);
    }

    const unsigned int nFrameSize = CurrentGeometry().nFrameSize;
    // Between stops the buffer only grows. For 1000 bytes it is allocated with 1256 and the record
    // sits at offset 1000; a later size of 600 keeps that buffer and that offset, since the
    // record's place follows the capacity and not the frame size.
    if (nFrameSize > m_nFrameCapacity) {
        std::lock_guard<std::mutex> locker(m_frameLock);
        // Cleared before the allocation, so that a failure leaves a null pointer and capacity 0: a
        // running loop idles on that, and the next StartRender with a non-zero size allocates
        // again.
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
    // The loop has to end first because it uses the handles and buffers released below. The
    // destructor may repeat this call after an earlier stop; deleting the null pointers then does
    // nothing.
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
        // Back to format -1 and size 0, so the next InitRender with a real frame counts as a
        // change.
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
    // Stored after the upload flag: a pass that sees the new window also sees the request to
    // upload the still image.
    m_hDisplayWnd = hWnd;
    if (!hWnd)
        m_pacer.ClearActualRenderRate();
}

void QRenderManager::SetDisplayFrameCallback(DisplayFrameCallback pfnCallback, void* pUser)
{
    std::lock_guard<std::mutex> locker(m_callbackLock);
    m_pfnDisplayFrame = pfnCallback;
    m_pDisplayFrameUser = pUser;
    m_bForgetUploaded = true; // a new receiver gets the frame shown now
}

void QRenderManager::InputFrameData(const unsigned char* pData, unsigned int nLength)
{
    std::lock_guard<std::mutex> locker(m_frameLock);
    unsigned char* pBuffer = m_pFrameBuffer;
    // The input may carry the record behind the frame, so up to 1256 bytes fit a capacity of 1000.
    // A longer input, a null pointer or a missing buffer is ignored and the previous frame stays.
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
            // Starts from the last known rate, so a callback that writes nothing leaves it as it
            // was.
            float rate = m_fCameraFrameRate;
            pfnRate(&rate, pUser);
            m_fCameraFrameRate = rate;
        }
        if (!m_pacer.IsTimeToDisplay(m_fCameraFrameRate, m_nDisplayRate, m_bGrabbing)) {
            // Asleep until the frame is due, not woken every millisecond.
            const unsigned long nDueMs = m_pacer.MsUntilDue(m_fCameraFrameRate, m_nDisplayRate, m_bGrabbing);
            // Clamped to 1..200 ms: a due time of 0 still sleeps 1 ms, and one of 500 is cut to
            // 200 so that a stop or a new setting is noticed soon.
            QThread::msleep(std::min(std::max(nDueMs, kNotDueSleep), kIdleSleep));
            continue;
        }

        if (pfnCopy && pUser) {
            std::lock_guard<std::mutex> locker(m_frameLock);
            // The size handed to the callback includes the record, which therefore lands at the
            // capacity offset, where ShowsCopiedFrame and NoteUploaded read it.
            unsigned char* pBuffer = m_pFrameBuffer;
            bool copied = false;
            if (pBuffer)
                pfnCopy(pBuffer, m_nFrameCapacity + kFrameInfoSize, &copied, pUser);
            if (copied && !FrameFits(g)) {
                // Not the frame the buffers and the handle were made for: dropped.
                copied = false;
                m_bFrameValid = false;
            }
            // A frame already shown was evaluated when it came.
            if (copied && !ShowsCopiedFrame(m_bUploadedHalf)) {
                // Given m_bUploadedHalf, ShowsCopiedFrame compares that flag with itself, so just
                // the turn and the record decided here. The host is called under the frame lock,
                // which keeps the buffer in place meanwhile.
                const RenderHost& host = RenderHost::Get();
                if (host.frameCopied)
                    host.frameCopied(m_nCameraId, pBuffer, int(g.nWidth), int(g.nHeight));
            }
            if (copied)
                m_bFrameValid = true;
        }

        QRenderEngine& engine = Active();
        const bool bHadHandle = engine.HasHandle();
        if (!engine.EnsureHandle(g.nPixelFormat)) {
            m_bRenderReady = false;
        } else {
            if (!bHadHandle)
                m_bUploadedValid = false; // a new handle holds no frame
            m_bHandleReady = true;
            m_bRenderReady = true;
            if (!DisplayFrame(engine, g)) {
                // Nothing new to show: the loop waits for the next due time.
                const unsigned long nDueMs = m_pacer.MsUntilDue(m_fCameraFrameRate, m_nDisplayRate, m_bGrabbing);
                QThread::msleep(std::min(std::max(nDueMs, kNotDueSleep), kIdleSleep));
            }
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
        // The lock is held during the call, so a receiver must not call SetDisplayFrameCallback
        // from inside it: std::mutex is not recursive. It gets the camera frame even when the
        // renderer was given a converted one. With a receiver set, host.frameShown is not called.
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

// Uploads when there is something new, then displays in either case if a window is there. Returns
// true just for a successful upload, so the loop sleeps after a pass that merely showed the old
// frame again.
bool QRenderManager::DisplayFrame(QRenderEngine& engine, const Geometry& g)
{
    if (!engine.HasHandle())
        return false;
    if (m_bForgetUploaded.exchange(false) || m_pUploadedEngine != &engine)
        m_bUploadedValid = false;
    const int pf = g.nPixelFormat;
    const bool jpeg = unsigned(pf) == kJpegPixelType;
    const bool asIs = !jpeg && engine.UploadsAsIs(pf);
    const bool bHalf = !asIs && !jpeg && ShowsAtHalfSize(g);
    bool bShown = false;
    // A pending request skips this test, so a still image or a requested frame is uploaded even if
    // its record is unchanged.
    if (m_bGrabbing && !m_bUploadOnce) {
        // The display rate can come round before the camera's next frame: the handle
        // shows this one already, so it is displayed as it is.
        std::lock_guard<std::mutex> locker(m_frameLock);
        bShown = ShowsCopiedFrame(bHalf);
    }
    bool bUploaded = false;
    if ((m_bGrabbing || m_bUploadOnce) && m_bFrameValid && !bShown) {
        // Cleared before the upload, so a request that arrives meanwhile is kept for the next
        // pass.
        m_bUploadOnce = false;
        unsigned int result;
        if (asIs) {
            std::lock_guard<std::mutex> locker(m_frameLock);
            // Checked again under the lock of the upload: a restart may have re-made the buffer.
            result = FrameFits(g) ? engine.Upload(m_pFrameBuffer, g.nWidth, g.nHeight) : kNotUploaded;
            if (result == QRenderEngine::kOk) {
                NoteUploaded(engine, false);
                AfterUpload(g);
            }
        } else {
            unsigned int width = g.nWidth, height = g.nHeight;
            bool converted;
            if (jpeg) {
                converted = ParserJPG() == 0;
            } else {
                m_nDisplaySize = engine.DisplaySize(pf, g.nWidth, g.nHeight);
                converted = ConvertToDisplayFrame(
                    g, QRenderEngine::IsColourBy3(pf) ? YV_MP_PIXEL_RGB8 : YV_MP_PIXEL_MONO8, bHalf);
                if (bHalf) {
                    // Integer halves: 1920 x 1080 gives 960 x 540, and an odd width of 1921 also
                    // gives 960.
                    width /= 2;
                    height /= 2;
                }
            }
            // The frame lock is needed although the display buffer is uploaded, because
            // NoteUploaded and AfterUpload read the frame buffer.
            std::lock_guard<std::mutex> frameLocker(m_frameLock);
            std::lock_guard<std::mutex> locker(m_displayLock);
            result = converted ? engine.Upload(m_pDisplayBuffer, width, height) : kNotUploaded;
            if (result == QRenderEngine::kOk) {
                NoteUploaded(engine, bHalf);
                AfterUpload(g);
            }
        }
        bUploaded = result == QRenderEngine::kOk;
        if (result != QRenderEngine::kOk && result != kNotUploaded)
            CheckEngineStatus(engine);
    }
    // InitRender clears m_bRegionApplied, so the stored region is sent again once a handle exists.
    // It is copied out first, so that m_viewLock is free when SetMainDisplayRect runs.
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
    return bUploaded;
}

bool QRenderManager::ShowsCopiedFrame(bool bHalfSize) const
{
    const unsigned char* pBuffer = m_pFrameBuffer;
    // An identical record stands for an identical frame; pixels are not compared. A different turn
    // also gives false, so the frame is uploaded again and the receiver learns the new angle.
    return m_bUploadedValid && pBuffer && bHalfSize == m_bUploadedHalf && DisplayFrameAngle() == m_nUploadedAngle
        && std::memcmp(pBuffer + m_nFrameCapacity, m_uploadedRecord.data(), kFrameInfoSize) == 0;
}

void QRenderManager::NoteUploaded(const QRenderEngine& engine, bool bHalfSize)
{
    const unsigned char* pBuffer = m_pFrameBuffer;
    YV_FRAME_OUT_INFO info;
    // Copied out because the record starts at the capacity offset, which may not suit the struct's
    // alignment, 1001 for example.
    std::memcpy(&info, pBuffer + m_nFrameCapacity, sizeof(info));
    // An owner without records (local playback) gives no way to tell frames apart.
    m_bUploadedValid = info.nWidth != 0 || info.nHeight != 0 || info.nFrameLen != 0;
    std::memcpy(m_uploadedRecord.data(), pBuffer + m_nFrameCapacity, kFrameInfoSize);
    m_bUploadedHalf = bHalfSize;
    m_nUploadedAngle = DisplayFrameAngle();
    m_pUploadedEngine = &engine;
}

int QRenderManager::DisplayFrameAngle() const
{
    if (IsNotRotated())
        return 0;
    // The reported angle runs opposite to the tested one: 270 is reported as 90, and the quarter
    // turn left over at the end as 270.
    if (IsRotated270())
        return 90;
    if (IsRotated180())
        return 180;
    return 270;
}
