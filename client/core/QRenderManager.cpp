/*
 * Shows camera frames in a window through one of two engines, GDI (YVR_ calls) or FastRender (FR_
 * calls), picked by m_nEngine. InitRender stores the geometry, StartRender allocates the frame
 * buffer and starts a loop that pulls a frame, converts or decodes it where the engine cannot take
 * it as it is, uploads it and presents it. StopRender ends the loop, then frees handles and
 * buffers. A second loop draws a sub view with a marker around the shown region. Where locks nest,
 * the order is m_frameLock, m_displayLock, m_callbackLock, m_viewLock; keep it, or two threads can
 * deadlock.
 */
#include "QRenderManager.h"

#include "QDataProcessManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QSharpnessManager.h"
#include "YVCameraControl.h"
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
// ParserJPG copies this record out of raw bytes behind the frame and takes the decode length from
// it, so a shifted field must stop the build instead of yielding a wrong length.
static_assert(offsetof(YV_FRAME_OUT_INFO, nFrameLen) == 32, "frame length at byte 32");

// Rectangles list left, right, top, bottom, not left, top, right, bottom. Values are fractions of
// the image, so 0..1 on both axes is the whole of it.
const tagFRRectF kWholeImage = { 0.0f, 1.0f, 0.0f, 1.0f };
const float kMarkerColour[4] = { 0.8125f, 0.871f, 0.0f, 1.0f };
const float kMarkerWidth = 2.0f;
// Serves angles in degrees and also the camera frame rate, where a value this small counts as no
// stream.
const float kAngleEpsilon = 0.0001f;
const unsigned int kHealthyStatus = 0x80050012;   // FastRender: initialised, nothing presented yet
const int kNotifyFrameUploaded = 16;

// Loop sleeps in milliseconds.
const unsigned long kIdleSleep = 200;       // nothing to show
const unsigned long kNoGeometrySleep = 15;
// Also the finest step at which the loop notices that a frame is due.
const unsigned long kNotDueSleep = 1;
// Caps the sub view at about 33 draws per second (1000 / 30), whatever the camera rate.
const unsigned long kSubViewPeriod = 30;

tagYVRRectF toYVR(const tagFRRectF& r)
{
    return { r.fLeft, r.fRight, r.fTop, r.fBottom };
}

QString hex(unsigned int code)
{
    return QString::number(code, 16);
}

// Maps any whole angle into 0..359. The second step is needed because % keeps the sign in C++: -90
// gives -90, then 270; 450 gives 90 and stays 90. Fractions of a degree are cut off.
int reduceAngle(float angle)
{
    return ((int(angle) % 360) + 360) % 360;
}

// Mono16 is left out on purpose of the callers: GetGDIPixelFormat names it separately, and the
// size tables give it their four-byte default.
bool isMono(int pf)
{
    switch (unsigned(pf)) {
    case YV_PIXEL_Mono8:
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono12:
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12Packed:
        return true;
    }
    return false;
}

bool isYuv422(int pf)
{
    return unsigned(pf) == YV_PIXEL_YUV422Packed || unsigned(pf) == YV_PIXEL_YUV422_YUYV;
}

// Relies on the four 16-bit Bayer codes being consecutive, from GR to BG. IsBayerPixelFormat makes
// the same assumption for the other depths.
bool isBayer16(int pf)
{
    return unsigned(pf) >= YV_PIXEL_BayerGR16 && unsigned(pf) <= YV_PIXEL_BayerBG16;
}

// The formats the renderers show as colour once converted or decoded to RGB8.
bool isColourBy3(int pf)
{
    // 16-bit Bayer is excluded here, which makes GetFRPixelFormat answer -1 for it. A format added
    // to this list gets three bytes per pixel in both size tables and an RGB8 target in the GDI
    // conversion.
    return (QRenderManager::IsBayerPixelFormat(pf) && !isBayer16(pf)) || isYuv422(pf)
        || unsigned(pf) == YV_PIXEL_RGB8Packed || unsigned(pf) == YV_PIXEL_BGR8Packed
        || unsigned(pf) == QRenderManager::kJpegPixelType;
}

// Shifts one (start, end) range back into 0..1, keeping its size.
void normaliseRange(float& start, float& end)
{
    // Moves the far end by the same amount so that the zoom does not change: (-0.2, 0.5) becomes
    // (0, 0.7).
    if (start < 0.0f) {
        end += -start;
        start = 0.0f;
    }
    // The same at the upper edge: (0.6, 1.2) becomes (0.4, 1). The result lies within 0..1 for a
    // range no longer than 1.
    if (end > 1.0f) {
        start -= end - 1.0f;
        end = 1.0f;
    }
}

} // namespace

QRenderManager::QRenderManager(int nCameraId)
    : m_nCameraId(nCameraId)
{
    // FastRender rotation is a list of items; here it has one, and nCount switches it between no
    // rotation (0) and the angle in the item (1).
    m_frRotate.pItems = &m_frRotateItem;
    m_pMedia = new QDataProcessManager(nCameraId);
    m_pMedia->CreateHandle();
    std::memset(&m_gdiRotate, 0, sizeof(m_gdiRotate));
}

// The display callback goes first: its setter waits for a call in progress, so the owner is not
// called again. The render loop must have ended before m_pMedia is deleted, because conversion and
// decoding run on that object. The sub view task captured this and so has to finish before the
// members disappear.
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

void QRenderManager::WaitRenderLoop()
{
    // The flag is tested once per pass, so the wait can last one whole pass, including an idle
    // sleep of 200 ms. Calling this from the loop's own thread would make it wait for itself. The
    // flag stays set until StartRender clears it.
    m_bStopRender = true;
    m_displayThread.waitForFinished();
}

// The exchange hands the handle to one caller and leaves null for the rest, so it cannot be
// destroyed twice, and a call without a handle does nothing. The main port is removed before the
// handle that holds it.
void QRenderManager::DestroyGDIHandle()
{
    if (YVR_HANDLE h = m_hGDIRender.exchange(nullptr)) {
        YVR_DelSubPort(h, m_nMainPort);
        YVR_DestroyHandle(h);
    }
}

void QRenderManager::DestroyFRHandle()
{
    if (FR_HANDLE h = m_hFastRender.exchange(nullptr)) {
        FR_DelSubPort(h, m_nMainPort);
        FR_DestroyHandle(h);
    }
}

// Prepares the next StartRender. A new size or pixel format stops the loop and drops both engines'
// handles, since they were set up for the old frames; a change of frame size, engine or permission
// alone leaves the loop running. Handles are not created here but by the loop, in
// CheckRenderHandle.
void QRenderManager::InitRender(int nPixelFormat, unsigned int nWidth, unsigned int nHeight, unsigned int nFrameSize,
                                int nEngine, bool bDisplayAllowed)
{
    m_bDisplayAllowed = bDisplayAllowed;
    const Geometry old = CurrentGeometry();
    if (nWidth != old.nWidth || nHeight != old.nHeight || nPixelFormat != old.nPixelFormat) {
        WaitRenderLoop();
        DestroyFRHandle();
        DestroyGDIHandle();
    }
    {
        std::lock_guard<std::mutex> locker(m_geometryLock);
        m_geometry.nPixelFormat = nPixelFormat;
        m_geometry.nWidth = nWidth;
        m_geometry.nHeight = nHeight;
        m_geometry.nFrameSize = nFrameSize;
    }
    m_nEngine = nEngine;
    // Makes the GDI draw send the stored region again, and keeps RedisplayFrame from drawing until
    // a region has reached the engine.
    m_bRegionApplied = false;
    m_nDisplaySize = nEngine == kGDIEngine ? CalcGDIDisplaySize(nPixelFormat, nWidth, nHeight)
                                           : CalcFRDisplaySize(nPixelFormat, nWidth, nHeight);
}

// May be called while the loop runs, after an InitRender that kept the geometry; then it resets
// the state and keeps the task. Returns -4 when the frame buffer cannot be allocated, in which
// case no loop is started and the started flag is not set.
int QRenderManager::StartRender()
{
    const bool running = m_displayThread.isRunning();
    if (!running)
        m_pacer.Reset();
    else
        m_bResetPacing = true;   // the loop owns the pacer while it runs
    // Whatever the buffer still holds belongs to the previous run. Nothing is uploaded until a
    // copy callback or InputFrameData delivers a frame.
    m_bFrameValid = false;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_gdiRotate.fAngle = 0.0f;
        m_frRotateItem.fAngle = 0.0f;
        m_frRotateItem.byApply = 0;
        m_frRotate.nCount = 0;
    }
    // Handles that survive keep their own rotation; bring them back to 0 with the angles.
    tagFRRotate reset = { nullptr, 0 };
    // The count of 0 tells FastRender to drop the rotation, so no item is needed.
    if (FR_HANDLE h = m_hFastRender)
        FR_Rotate(h, m_nMainPort, &reset);
    if (YVR_HANDLE h = m_hGDIRender) {
        tagYVRRotate none = {};
        YVR_Rotate(h, m_nMainPort, &none);
    }

    const unsigned int nFrameSize = CurrentGeometry().nFrameSize;
    // The buffer only grows: after a run with 6,000,000 byte frames, one with 2,000,000 keeps it.
    // The capacity then stays at 6,000,000, and the information record is still looked for behind
    // that many bytes.
    if (nFrameSize > m_nFrameCapacity) {
        std::lock_guard<std::mutex> locker(m_frameLock);
        // Pointer and capacity change together under m_frameLock, because the copy callback,
        // InputFrameData and the conversions use them as a pair. The capacity goes to 0 first so
        // that a failed allocation leaves no stale size behind.
        delete[] m_pFrameBuffer.exchange(nullptr);
        m_nFrameCapacity = 0;
        unsigned char* pBuffer = new (std::nothrow) unsigned char[size_t(nFrameSize) + kFrameInfoSize];
        if (!pBuffer) {
            YVS_LOG_CRITICAL(QString("StartRender: no memory for a frame of %1 bytes").arg(nFrameSize));
            return -4;
        }
        // Until the owner fills in a record, its frame length reads as 0, so ParserJPG passes the
        // decoder an empty input and not random memory.
        std::memset(pBuffer + nFrameSize, 0, kFrameInfoSize);
        m_pFrameBuffer = pBuffer;
        m_nFrameCapacity = nFrameSize;
    }
    // Must precede the start of the task, which would otherwise see the flag left by
    // WaitRenderLoop and return at once.
    m_bStopRender = false;
    // Set before the loop starts, so that they cannot overwrite what its first passes found.
    m_bRenderStarted = true;
    m_bRenderReady = true;
    if (!running)
        m_displayThread = QtConcurrent::run([this] { return RenderThreadFunc(); });
    return 0;
}

// The order matters: the loop uses the handles and both buffers, so it has to be finished before
// any of them is released. Can be called again, or without a start, since each step accepts null
// handles and empty buffers. Callbacks, display window and m_mainRegion survive for the next
// start.
int QRenderManager::StopRender()
{
    WaitRenderLoop();
    DestroyGDIHandle();
    DestroyFRHandle();
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_gdiRotate.fAngle = 0.0f;
        m_frRotate.nCount = 0;
        m_frRotateItem = { 0, 0, 0, 0.0f };
    }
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
        // An empty geometry differs from any real one, so the next InitRender takes the path that
        // discards old handles.
        m_geometry = Geometry();
    }
    m_nEngine = 0;
    m_bHandleReady = false;
    // Allows one new prompt per render session if FastRender fails again.
    m_bD3DFailurePrompted = false;
    m_bRenderStarted = false;
    return 0;
}

void QRenderManager::SetFrameCallbacks(RateCallback pfnRate, CopyCallback pfnCopy, void* pUser)
{
    // Both functions and their user pointer change under one lock, the one the loop holds while
    // reading them, so it never pairs an old function with a new pointer.
    std::lock_guard<std::mutex> locker(m_frameLock);
    m_pfnRate = pfnRate;
    m_pfnCopy = pfnCopy;
    m_pCallbackUser = pUser;
}

void QRenderManager::SetDisplayWnd(WId hWnd)
{
    // A window of 0 detaches the view: the loop then idles without pulling frames, and the
    // measured rate is cleared so that it does not freeze at its last value.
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
    // AfterUpload holds this lock during the call. Once this method returns, the previous callback
    // is therefore neither running nor about to run; in turn a callback must not call this method,
    // as the mutex is not recursive.
    std::lock_guard<std::mutex> locker(m_callbackLock);
    m_pfnDisplayFrame = pfnCallback;
    m_pDisplayFrameUser = pUser;
}

// Feeds a frame from outside, for instance a still image, in place of the copy callback. The
// length may include the information record, which sits behind the full capacity and not behind
// the pixels. A null pointer, a missing buffer (before StartRender) or too long an input is
// dropped silently, leaving the previous frame as it was.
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

void QRenderManager::SetNewFrameFlag(bool bNew) { m_bUploadOnce = bNew; }
// While grabbing, each due pass uploads the buffer; otherwise a pass uploads only after
// m_bUploadOnce was set.
void QRenderManager::SetGrabbingState(bool bGrabbing) { m_bGrabbing = bGrabbing; }
void QRenderManager::SetDisplayRate(int nRate) { m_nDisplayRate = nRate; }
void QRenderManager::SetInterpolationMethod(int nMethod) { m_nInterpolation = nMethod; }
void QRenderManager::ChangeLiveView() { m_bLiveViewOn = !m_bLiveViewOn; }
bool QRenderManager::IsLiveViewOn() const { return m_bLiveViewOn; }
bool QRenderManager::IsGDIRenderEngine() const { return m_nEngine == kGDIEngine; }
bool QRenderManager::IsRenderStarted() const { return m_bRenderStarted; }
bool QRenderManager::IsRenderReady() const { return m_bRenderReady; }
float QRenderManager::GetActualRenderRate() const { return m_pacer.GetActualRenderRate(); }

void QRenderManager::SetPacingClock(QRenderPacer::Clock clock)
{
    // Only while the loop is stopped: the loop owns the pacer.
    if (!m_displayThread.isRunning())
        m_pacer.SetClock(std::move(clock));
}

// ---------------------------------------------------------------- render loop

QRenderManager::Geometry QRenderManager::CurrentGeometry() const
{
    // Returns a copy, so that one pass of the loop works with a width, height, format and size
    // that belong together even if InitRender runs meanwhile.
    std::lock_guard<std::mutex> locker(m_geometryLock);
    return m_geometry;
}

// One pass goes from cheap checks to costly work: stop and reset flags, permission and window,
// geometry, camera rate, pacing, and then copying, handle check and drawing. Each check that fails
// sleeps before the next pass, so the loop does not spin. After a draw there is no sleep; the
// pacer decides when the next one is due.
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
            // The functions are copied out so that the rate callback can run without the lock and
            // does not hold up InputFrameData.
            std::lock_guard<std::mutex> locker(m_frameLock);
            pfnRate = m_pfnRate;
            pfnCopy = m_pfnCopy;
            pUser = m_pCallbackUser;
        }
        if (pfnRate && pUser) {
            // Starts from the last known rate, so a callback that leaves the value alone changes
            // nothing.
            float rate = m_fCameraFrameRate;
            pfnRate(&rate, pUser);
            m_fCameraFrameRate = rate;
        }
        if (!m_pacer.IsTimeToDisplay(m_fCameraFrameRate, m_nDisplayRate, m_bGrabbing)) {
            QThread::msleep(kNotDueSleep);
            continue;
        }

        if (pfnCopy && pUser) {
            // The copy callback runs with m_frameLock held, so it must not call InputFrameData or
            // SetFrameCallbacks, which take the same lock. Sharpness is measured under the lock
            // too, while the pixels cannot be replaced.
            std::lock_guard<std::mutex> locker(m_frameLock);
            unsigned char* pBuffer = m_pFrameBuffer;
            bool copied = false;
            if (pBuffer)
                pfnCopy(pBuffer, m_nFrameCapacity + kFrameInfoSize, &copied, pUser);
            if (copied) {
                QSharpnessManager* pSharpness = QSharpnessManager::instance();
                if (pSharpness->isEnabled(m_nCameraId))
                    pSharpness->evaluate(m_nCameraId, pBuffer, int(g.nWidth), int(g.nHeight), false);
                // Set only on a real copy and not cleared otherwise: when no new frame came, the
                // last one stays showable.
                m_bFrameValid = true;
            }
        }

        // A failure does not end the loop; the next due pass tries again, and IsRenderReady
        // reports false until then.
        if (!CheckRenderHandle(g)) {
            m_bRenderReady = false;
        } else {
            m_bRenderReady = true;
            if (m_nEngine == kGDIEngine)
                DisplayGDIRender(g);
            else
                DisplayFRRender(g);
        }
    }
    return 0;
}

// Makes the active engine's handle match the current format, creating it on first use. A format
// that the table answers with -1, such as Mono16 with FastRender, ends in false before any draw.
// Each engine remembers its own format, so a handle can outlive a switch to the other engine and
// be used again later.
bool QRenderManager::CheckRenderHandle(const Geometry& g)
{
    const int pf = g.nPixelFormat;
    if (m_nEngine == kGDIEngine) {
        if (pf != m_nGDIFormat) {
            DestroyGDIHandle();
            m_nGDIFormat = pf;
        }
        if (!m_hGDIRender) {
            const int format = GetGDIPixelFormat(pf);
            if (format < 0 || !InitGDIRender(tagYVRPixelFormat(format), YVR_ENGINE_DEFAULT, 1))
                return false;
        }
    } else {
        if (pf != m_nD3DFormat) {
            DestroyFRHandle();
            m_nD3DFormat = pf;
        }
        if (!m_hFastRender) {
            const int format = GetFRPixelFormat(pf);
            if (format < 0 || !InitFastRender(tagFRPixelFormat(format), FR_ENGINE_DEFAULT, 1))
                return false;
        }
    }
    m_bHandleReady = true;
    return true;
}

// A handle whose initialisation fails is destroyed, so the next check starts
// afresh instead of drawing with it.
bool QRenderManager::InitGDIRender(tagYVRPixelFormat eFormat, tagYVREngine eEngine, unsigned int nReserved)
{
    DestroyGDIHandle();
    YVR_HANDLE h = YVR_CreateHandle();
    if (!h)
        return false;
    unsigned int result = YVR_Init(h, eFormat, eEngine, nReserved);
    if (result != YVR_OK) {
        YVS_LOG_CRITICAL("YVR_Init failed.0x" + hex(result));
        if (QFunction* pHub = QFunction::GetInstance())
            QFunction::ShowMessage(pHub, QFunction::MsgCritical, m_strName, tr("GDI rendering engine initialization failed."));
        YVR_DestroyHandle(h);
        return false;
    }
    result = YVR_AddSubPort(h, m_nMainPort);
    if (result != YVR_OK) {
        YVS_LOG_CRITICAL("YVR_AddSubPort failed.0x" + hex(result));
        YVR_DestroyHandle(h);
        return false;
    }
    // Published only after initialisation and port creation, so the local copies that other
    // methods take do not refer to a half-built handle.
    m_hGDIRender = h;
    result = YVR_SetCallBack(h, m_nMainPort, YVR_CALLBACK_MAIN, &QRenderManager::MainDrawCallBack, this);
    if (result != YVR_OK) {
        // The main port's callback draws nothing; the handle stays usable.
        YVS_LOG_CRITICAL("YVR_SetCallBack failed.0x" + hex(result));
        return false;
    }
    return true;
}

bool QRenderManager::InitFastRender(tagFRPixelFormat eFormat, tagFRRenderEngine eEngine, unsigned int)
{
    DestroyFRHandle();
    FR_HANDLE h = FR_CreateHandle();
    if (!h)
        return false;
    unsigned int result = FR_Init(h, eFormat, eEngine, 0);
    if (result != FR_OK) {
        // Once per render: the dropped handle is tried again on the next cycle.
        if (!m_bD3DFailurePrompted.exchange(true))
            PromptD3DFailure();
        YVS_LOG_CRITICAL("FR_Init failed.0x" + hex(result));
        FR_DestroyHandle(h);
        return false;
    }
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg) {
        FR_DestroyHandle(h);
        return false;
    }
    result = FR_AddSubPortEx(h, m_nMainPort, 0, pCfg->GetFRMode());
    if (result != FR_OK) {
        YVS_LOG_CRITICAL("FR_AddSubPortEx failed.0x" + hex(result));
        FR_DestroyHandle(h);
        return false;
    }
    // From here on a failure is logged but tolerated: the sync period and the empty main callback
    // are not needed to present a frame.
    result = FR_SetVerticalSyncPeriod(h, m_nMainPort, pCfg->GetFRVMode() ? 1 : 0);
    if (result != FR_OK)
        YVS_LOG_CRITICAL("FR_SetVerticalSyncPeriod failed.0x" + hex(result));
    result = FR_SetCallBack(h, m_nMainPort, FR_CALLBACK_MAIN, &QRenderManager::MainDrawCallBack, this);
    if (result != FR_OK)
        YVS_LOG_CRITICAL("FR_SetCallBack failed.0x" + hex(result));
    m_hFastRender = h;
    return true;
}

int QRenderManager::MainDrawCallBack(void*, unsigned int, void*)
{
    return 0;
}

void QRenderManager::PromptD3DFailure()
{
    QFunction* pHub = QFunction::GetInstance();
    if (!pHub)
        return;
    emit pHub->SigShowPromptByThread(3, tr("Stop acquisition and change the rendering engine to GDI in View -> Rendering Engine."),
                                     tr("D3D rendering engine initialization failed."));
    pHub->StopRender(m_nCameraId);
}

// Called after a failed upload to tell a lost engine from a passing error. The prompt flag is
// shared with InitFastRender, so the user sees one message per session whichever of the two fails
// first. Returns true while the engine reports a usable state.
bool QRenderManager::GetFRLastStatusInfo()
{
    const unsigned int status = FR_GetLastStatusInfo(m_hFastRender, 0);
    if (status == FR_OK || status == kHealthyStatus)
        return true;
    if (m_bD3DFailurePrompted)
        return false;
    PromptD3DFailure();
    YVS_LOG_CRITICAL(QString("FR_UpdataframeData failed.0x%1").arg(hex(status)));
    m_bD3DFailurePrompted = true;
    return false;
}

// Runs under the lock of the buffer just uploaded.
void QRenderManager::AfterUpload(const Geometry& g)
{
    {
        // A display callback replaces the hub's notification; the two are not combined. It runs on
        // the render loop with this lock and a buffer lock held, so it has to be short and must
        // not call back into methods that take them.
        std::lock_guard<std::mutex> locker(m_callbackLock);
        if (m_pfnDisplayFrame) {
            m_pfnDisplayFrame(m_pFrameBuffer, g.nFrameSize, g.nWidth, g.nHeight, DisplayFrameAngle(), g.nPixelFormat,
                              m_pDisplayFrameUser);
            return;
        }
    }
    if (QFunction* pHub = QFunction::GetInstance())
        pHub->Notify(m_nCameraId, kNotifyFrameUploaded);
}

void QRenderManager::DisplayGDIRender(const Geometry& g)
{
    YVR_HANDLE h = m_hGDIRender;
    if (!h)
        return;
    // Uploading is separate from presenting. Without a new frame the upload is skipped, but
    // YVR_Display below still redraws the last image, which keeps the window painted.
    if ((m_bGrabbing || m_bUploadOnce) && m_bFrameValid) {
        // Cleared before the buffer is read: a frame that InputFrameData delivers during the
        // upload sets it again and is shown in the next pass.
        m_bUploadOnce = false;
        const unsigned int pf = unsigned(g.nPixelFormat);
        unsigned int result;
        // These two formats already have the layout the GDI renderer was created for, so they go
        // up without a detour through the display buffer.
        if (pf == YV_PIXEL_Mono8 || pf == YV_PIXEL_RGB8Packed) {
            std::lock_guard<std::mutex> locker(m_frameLock);
            result = YVR_UpdateFrameData(h, m_pFrameBuffer, g.nWidth, g.nHeight, 0);
            if (result == YVR_OK)
                AfterUpload(g);
        } else {
            // Decoding and conversion take m_displayLock themselves, so they must be done before
            // it is locked here.
            if (pf == kJpegPixelType)
                ParserJPG();
            else
                ChangeGDIToDisplayFrame(g);
            std::lock_guard<std::mutex> locker(m_displayLock);
            result = YVR_UpdateFrameData(h, m_pDisplayBuffer, g.nWidth, g.nHeight, 0);
            if (result == YVR_OK)
                AfterUpload(g);
        }
        if (result != YVR_OK)
            YVS_LOG_CRITICAL("YVR_UpdateFrameData failed.0x" + hex(result));
    }
    // FastRender's draw has no such step; a region stored before its handle was ready has to be
    // set again by the caller.
    if (!m_bRegionApplied && m_bHandleReady) {
        tagFRRectF region;
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            region = m_mainRegion;
        }
        SetMainDisplayRect(&region, &kWholeImage);
    }
    const WId hWnd = m_hDisplayWnd;
    if (hWnd && m_bLiveViewOn && m_bDisplayAllowed) {
        const unsigned int result = YVR_Display(h, m_nMainPort, hWnd);
        // Counts the attempt whether or not it succeeded, so a failing window is retried at the
        // normal pace.
        m_pacer.FrameDisplayed();
        if (result != YVR_OK && m_bFrameValid)
            YVS_LOG_CRITICAL("YVR_Display failed.0x" + hex(result));
    }
}

void QRenderManager::DisplayFRRender(const Geometry& g)
{
    FR_HANDLE h = m_hFastRender;
    if (!h)
        return;
    if ((m_bGrabbing || m_bUploadOnce) && m_bFrameValid) {
        m_bUploadOnce = false;
        const int pf = g.nPixelFormat;
        const bool jpeg = unsigned(pf) == kJpegPixelType;
        if (jpeg)
            ParserJPG();
        unsigned int result;
        // The handle was created for RGB8 in these cases, so Bayer is converted and JPEG decoded
        // first. 16-bit Bayer does not get this far from the loop, as CheckRenderHandle refuses
        // it.
        if (IsBayerPixelFormat(pf) || jpeg) {
            if (!jpeg)
                ChangeFRToDisplayFrame(g);
            std::lock_guard<std::mutex> locker(m_displayLock);
            result = FR_UpdateFrameData(h, m_pDisplayBuffer, g.nWidth, g.nHeight, 0);
            if (result == FR_OK)
                AfterUpload(g);
        } else {
            // FastRender takes mono, packed mono, YUV and RGB/BGR frames as they are.
            std::lock_guard<std::mutex> locker(m_frameLock);
            result = FR_UpdateFrameData(h, m_pFrameBuffer, g.nWidth, g.nHeight, 0);
            if (result == FR_OK)
                AfterUpload(g);
        }
        if (result != FR_OK) {
            YVS_LOG_CRITICAL("FR_UpdateFrameData failed.0x" + hex(result));
            GetFRLastStatusInfo();
        }
    }
    const WId hWnd = m_hDisplayWnd;
    if (hWnd && m_bLiveViewOn && m_bDisplayAllowed) {
        const unsigned int result = FR_Display(h, m_nMainPort, hWnd);
        if (result != FR_OK && m_bFrameValid)
            YVS_LOG_CRITICAL("FR_Display failed.0x" + hex(result));
        m_pacer.FrameDisplayed();
    }
}

// Gives both engines one common answer by resting on IsRotated270. A single RotatePlus90 from 0
// stores 90 in D3D and 270 in GDI, and both report 270 here; a single RotateMinus90 reports 90 in
// both.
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
    // Reuses the buffer while it is big enough and reallocates only for a larger need. On failure
    // the pointer is null and the capacity 0, so the next call tries again and the caller skips
    // its conversion.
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

void QRenderManager::ChangeGDIToDisplayFrame(const Geometry& g)
{
    // The target has to agree with the format that GetGDIPixelFormat gave the renderer; deeper
    // mono formats are reduced to 8 bits here.
    ConvertToDisplayFrame(g, isColourBy3(g.nPixelFormat) ? YV_MP_PIXEL_RGB8 : YV_MP_PIXEL_MONO8);
}

void QRenderManager::ChangeFRToDisplayFrame(const Geometry& g)
{
    // Set before the conversion, because EnsureDisplayBuffer allocates by this member and the
    // converter is told it as the room available.
    m_nDisplaySize = CalcFRDisplaySize(g.nPixelFormat, g.nWidth, g.nHeight);
    ConvertToDisplayFrame(g, YV_MP_PIXEL_RGB8);
}

void QRenderManager::ConvertToDisplayFrame(const Geometry& g, int nDstMediaType)
{
    if (!EnsureDisplayBuffer())
        return;
    const int pf = g.nPixelFormat;
    YV_MP_CONVERT_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nWidth = uint16_t(g.nWidth);
    param.nHeight = uint16_t(g.nHeight);
    param.nSrcPixelType = uint32_t(GetMediaPixelType(pf));
    param.nSrcDataLen = g.nFrameSize;
    param.nDstPixelType = uint32_t(nDstMediaType);
    param.nDstBufferSize = m_nDisplaySize;
    param.nInterpolation = uint32_t(m_nInterpolation.load());

    // Both locks stay held through the conversion, since StartRender and StopRender may replace or
    // free the buffers. The pointers are read only once the locks are taken, for the same reason.
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    param.pSrcData = m_pFrameBuffer;
    param.pDstBuffer = m_pDisplayBuffer;
    const int result = m_pMedia->ConvertPixelType(&param);
    if (result != 0)
        YVS_LOG_CRITICAL(QString("CoverPixelType Failed.[Error code:%1] [PixelType:%2] [SrcImgSize:%3] [DstImgSize:%4]")
                             .arg(hex(unsigned(result))).arg(pf).arg(g.nFrameSize).arg(m_nDisplaySize.load()));
}

// Returns -2 without a display buffer, otherwise the decoder's code, with 0 for success. A
// decoding error is logged and leaves the display buffer to the caller.
int QRenderManager::ParserJPG()
{
    if (!EnsureDisplayBuffer())
        return -2;
    std::lock_guard<std::mutex> frameLocker(m_frameLock);
    std::lock_guard<std::mutex> displayLocker(m_displayLock);
    YV_FRAME_OUT_INFO info;
    // The record begins at the capacity, not at the current frame size. It is copied out because
    // that offset need not suit the alignment of the structure.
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
                             .arg(hex(unsigned(result))).arg(info.enPixelType).arg(info.nFrameLen).arg(m_nDisplaySize.load()));
    return result;
}

// ---------------------------------------------------------------- tables

int QRenderManager::GetGDIPixelFormat(int nPixelFormat)
{
    // Says what the renderer is created for, not what the camera sends: Mono10 to Mono16 count as
    // MONO8 because the frame is converted before upload. -1 means the format cannot be shown.
    if (isMono(nPixelFormat) || unsigned(nPixelFormat) == YV_PIXEL_Mono16)
        return YVR_PIXEL_MONO8;
    if (IsBayerPixelFormat(nPixelFormat) || isColourBy3(nPixelFormat))
        return YVR_PIXEL_RGB24;
    return -1;
}

int QRenderManager::GetFRPixelFormat(int nPixelFormat)
{
    // Unlike GDI, FastRender has its own formats for deeper mono and for YUV, so those frames are
    // uploaded without conversion.
    switch (unsigned(nPixelFormat)) {
    case YV_PIXEL_Mono8: return FR_PIXEL_MONO8;
    case YV_PIXEL_Mono10: return FR_PIXEL_MONO10;
    case YV_PIXEL_Mono12: return FR_PIXEL_MONO12;
    case YV_PIXEL_Mono10Packed: return FR_PIXEL_MONO10_PACKED;
    case YV_PIXEL_Mono12Packed: return FR_PIXEL_MONO12_PACKED;
    case YV_PIXEL_YUV422Packed: return FR_PIXEL_YUV422_PACKED;
    case YV_PIXEL_YUV422_YUYV: return FR_PIXEL_YUV422_YUYV;
    case YV_PIXEL_BGR8Packed: return FR_PIXEL_BGR8;
    }
    // Bayer (not 16-bit), RGB8 and JPEG reach FastRender as RGB8.
    if (isColourBy3(nPixelFormat))
        return FR_PIXEL_RGB8;
    return -1;
}

unsigned int QRenderManager::CalcGDIDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    // For 1920 x 1080 that is 2,073,600 bytes for mono, 6,220,800 for RGB and 8,294,400 for the
    // remaining formats.
    const unsigned int pixels = nWidth * nHeight;
    if (isMono(nPixelFormat))
        return pixels;
    if (isColourBy3(nPixelFormat))
        return pixels * 3;
    return pixels * 4;
}

unsigned int QRenderManager::CalcFRDisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    const unsigned int pixels = nWidth * nHeight;
    switch (unsigned(nPixelFormat)) {
    case YV_PIXEL_Mono8: return pixels;
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono12: return pixels * 2;
    case YV_PIXEL_Mono10Packed:
    // Packed 10 and 12 bit mono stores two pixels in three bytes. Multiplying before the shift
    // keeps the half byte: 1920 x 1080 gives 3,110,400.
    case YV_PIXEL_Mono12Packed: return (pixels * 3) >> 1;
    case YV_PIXEL_YUV422Packed:
    case YV_PIXEL_YUV422_YUYV: return pixels * 2;
    }
    return isColourBy3(nPixelFormat) ? pixels * 3 : pixels * 4;
}

int QRenderManager::GetMediaPixelType(int nPixelFormat)
{
    const int type = QDataProcessManager::GetRecordPixelType(unsigned(nPixelFormat));
    // Callers put the result in an unsigned field, where a negative code would turn into a huge
    // number; 0 stands for no known type.
    return type < 0 ? 0 : type;
}

bool QRenderManager::IsBayerPixelFormat(int nPixelFormat)
{
    // Each comparison needs the codes from GR to BG, and from the 10 to the 12 bit variants, to be
    // consecutive.
    const unsigned int pf = unsigned(nPixelFormat);
    return (pf >= YV_PIXEL_BayerGR8 && pf <= YV_PIXEL_BayerBG8) || (pf >= YV_PIXEL_BayerGR10 && pf <= YV_PIXEL_BayerBG12)
        || (pf >= YV_PIXEL_BayerGR10Packed && pf <= YV_PIXEL_BayerBG12Packed) || isBayer16(nPixelFormat);
}

QString QRenderManager::GetPixelFormatName(int nPixelFormat)
{
    return QDataProcessManager::GetPixelFormatName(unsigned(nPixelFormat));
}

// ---------------------------------------------------------------- sub port

bool QRenderManager::AddSubPort(WId hWnd, bool bWithCallback)
{
    // The window is set and the stop flag cleared before the task starts, so that its first pass
    // can already draw. A task that still runs picks up the new window on its next pass. The port
    // steps then go in order, each only if the one before succeeded, and the return value covers
    // them all.
    m_hSubWnd = hWnd;
    m_bStopSubRender = false;
    if (!m_subViewThread.isRunning())
        m_subViewThread = QtConcurrent::run([this] { return SubRenderThreadFunc(); });

    unsigned int result;
    if (m_nEngine == kGDIEngine) {
        YVR_HANDLE h = m_hGDIRender;
        result = YVR_AddSubPort(h, m_nSubPort);
        if (result == YVR_OK) {
            const tagYVRRectF whole = toYVR(kWholeImage);
            result = YVR_SetDisplayRect(h, m_nSubPort, &whole, &whole);
            if (bWithCallback && result == YVR_OK)
                result = YVR_SetCallBack(h, m_nSubPort, YVR_CALLBACK_SUB, &QRenderManager::SubDrawTrampoline, this);
        }
        if (result != YVR_OK)
            YVS_LOG_CRITICAL("AddSubPort Failed---GDI");
        return result == YVR_OK;
    }
    FR_HANDLE h = m_hFastRender;
    result = FR_AddSubPort(h, m_nSubPort, 0);
    if (result == FR_OK) {
        result = FR_SetDisplayRect(h, m_nSubPort, &kWholeImage, &kWholeImage);
        if (bWithCallback && result == FR_OK)
            result = FR_SetCallBack(h, m_nSubPort, FR_CALLBACK_SUB, &QRenderManager::SubDrawTrampoline, this);
    }
    if (result != FR_OK)
        YVS_LOG_CRITICAL("AddSubPort Failed---D3D");
    return result == FR_OK;
}

// The loop is stopped and waited for before the port goes, so it cannot draw on a deleted one; the
// wait can include its 30 ms sleep. Both engines are cleaned, whichever is active, because a
// handle of the other may still exist.
void QRenderManager::DelSubPort()
{
    m_hSubWnd = 0;
    m_bStopSubRender = true;
    m_subViewThread.waitForFinished();
    if (FR_HANDLE h = m_hFastRender)
        FR_DelSubPort(h, m_nSubPort);
    if (YVR_HANDLE h = m_hGDIRender)
        YVR_DelSubPort(h, m_nSubPort);
}

unsigned int QRenderManager::SubRenderThreadFunc()
{
    while (!m_bStopSubRender) {
        const WId hWnd = m_hSubWnd;
        if (m_bLiveViewOn && m_bDisplayAllowed && hWnd) {
            const unsigned int result = m_nEngine == kGDIEngine ? YVR_Display(m_hGDIRender, m_nSubPort, hWnd)
                                                                : FR_Display(m_hFastRender, m_nSubPort, hWnd);
            // Logged when the outcome changes: a missing handle would log every 30 ms.
            if (result != FR_OK && result != m_nLastSubError)
                YVS_LOG_CRITICAL("SubRenderThreadFunc failed.0x" + hex(result));
            // Success is stored as well, so an error that returns after a good draw is logged
            // again.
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
    // The engine interfaces take a plain function; the object comes back through the user pointer
    // that AddSubPort registered.
    return static_cast<QRenderManager*>(pUser)->SubRenderDrawCallBack();
}

// Turns the shown region into the place where it appears on the rotated sub view. For left 0.1,
// right 0.4, top 0.2, bottom 0.6, D3D 270 gives left 0.2, right 0.6, top 0.6, bottom 0.9; D3D 90
// gives left 0.4, right 0.8, top 0.1, bottom 0.4. A quarter turn swaps the axes and mirrors one of
// them.
tagFRRectF QRenderManager::CalcSubMarker(const tagFRRectF& main, float fAngle, bool bGDI)
{
    const float m0 = main.fLeft, m1 = main.fRight, m2 = main.fTop, m3 = main.fBottom;
    const int a = reduceAngle(fAngle);
    // Brings GDI angles to the D3D sense: GDI 90 becomes 270. 0 and 180 are the same either way,
    // so the tests below can use a for them.
    const int e = bGDI ? (360 - a) % 360 : a;
    tagFRRectF r;
    if (a == 0)
        r = main;
    else if (e == 270)
        r = { m2, m3, 1.0f - m1, 1.0f - m0 };
    else if (a == 180)
        r = { 1.0f - m1, 1.0f - m0, 1.0f - m3, 1.0f - m2 };
    else
        r = { 1.0f - m3, 1.0f - m2, m0, m1 };
    // The stored region is the caller's raw one and may reach beyond the image; clamping keeps the
    // marker inside the view.
    r.fLeft = std::max(r.fLeft, 0.0f);
    r.fTop = std::max(r.fTop, 0.0f);
    r.fRight = std::min(r.fRight, 1.0f);
    r.fBottom = std::min(r.fBottom, 1.0f);
    return r;
}

int QRenderManager::SubRenderDrawCallBack()
{
    const bool gdi = m_nEngine == kGDIEngine;
    tagFRRectF marker;
    {
        // The lock covers the calculation and not the drawing call. The marker is also kept for
        // GetSubMarkerRect.
        std::lock_guard<std::mutex> locker(m_viewLock);
        marker = CalcSubMarker(m_mainRegion, gdi ? m_gdiRotate.fAngle : m_frRotateItem.fAngle, gdi);
        m_subMarker = marker;
    }
    if (gdi) {
        const tagYVRRectF rect = toYVR(marker);
        const unsigned int result = YVR_DrawRect(m_hGDIRender, m_nSubPort, &rect, kMarkerColour, kMarkerWidth);
        if (result != YVR_OK)
            YVS_LOG_CRITICAL("SubRenderDrawCallBack failed.0x" + hex(result));
    } else {
        FR_HANDLE h = m_hFastRender;
        if (FR_DrawRect(h, &marker, kMarkerColour, kMarkerWidth, m_nSubPort, 0) != FR_OK) {
            unsigned int code = 0;
            FR_GetLastError(h, m_nSubPort, &code);
            YVS_LOG_CRITICAL("SubRenderDrawCallBack failed.0x" + hex(code));
        }
    }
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
    // Shifts a region that was dragged past an edge back onto the image at the same size, each
    // axis by itself.
    tagFRRectF r = region;
    normaliseRange(r.fTop, r.fBottom);
    normaliseRange(r.fLeft, r.fRight);
    return r;
}

// Stores the region and sends it to the main port. The member keeps the raw values for the sub
// view marker, while the engine gets the shifted ones. Returns 0 also when the region was merely
// stored, -4 for null arguments or a missing handle, otherwise the engine's code.
int QRenderManager::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return -4;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_mainRegion = *pSrc;
    }
    const tagFRRectF source = NormaliseRegion(*pSrc);
    if (!m_bHandleReady)
        return 0;   // the GDI draw applies the stored region once a handle exists
    unsigned int result;
    if (m_nEngine == kGDIEngine) {
        YVR_HANDLE h = m_hGDIRender;
        if (!h) {
            YVS_LOG_CRITICAL("m_hGDIRender is null");
            return -4;
        }
        const tagYVRRectF src = toYVR(source), dst = toYVR(*pDst);
        result = YVR_SetDisplayRect(h, m_nMainPort, &src, &dst);
    } else {
        FR_HANDLE h = m_hFastRender;
        if (!h) {
            YVS_LOG_CRITICAL("m_hFastRender is null");
            return -4;
        }
        result = FR_SetDisplayRect(h, m_nMainPort, &source, pDst);
    }
    if (result != FR_OK)
        return int(result);
    // Not set on failure, so the GDI draw tries again on its next pass.
    m_bRegionApplied = true;
    return 0;
}

// Writes the same m_mainRegion as SetMainDisplayRect, so the marker follows this call too. The
// rectangle goes to the sub port as given, without the shift back onto the image.
int QRenderManager::SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    if (!pSrc || !pDst)
        return -4;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_mainRegion = *pSrc;
    }
    if (!m_bHandleReady)
        return 0;
    unsigned int result;
    if (m_nEngine == kGDIEngine) {
        YVR_HANDLE h = m_hGDIRender;
        if (!h) {
            YVS_LOG_CRITICAL("m_hGDIRender is null");
            return -4;
        }
        const tagYVRRectF src = toYVR(*pSrc), dst = toYVR(*pDst);
        result = YVR_SetDisplayRect(h, m_nSubPort, &src, &dst);
    } else {
        FR_HANDLE h = m_hFastRender;
        if (!h) {
            YVS_LOG_CRITICAL("m_hFastRender is null");
            return -4;
        }
        result = FR_SetDisplayRect(h, m_nSubPort, pSrc, pDst);
    }
    return result == FR_OK ? 0 : int(result);
}

// ---------------------------------------------------------------- rotation

void QRenderManager::SendFRRotation(unsigned int nPort)
{
    // Copied under the lock and sent after it, with the record pointing at the local item. The
    // engine call thus does not hold up readers of the angle, and a concurrent turn cannot change
    // the item halfway.
    tagFRRotateItem item;
    tagFRRotate record;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        item = m_frRotateItem;
        record = { &item, m_frRotate.nCount };
    }
    FR_Rotate(m_hFastRender, nPort, &record);
}

void QRenderManager::AfterGDIRotation()
{
    tagYVRRotate record;
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        record = m_gdiRotate;
    }
    YVR_Rotate(m_hGDIRender, m_nMainPort, &record);
    // Nothing new arrives to show the turn: draw the last frame again now.
    if (m_fCameraFrameRate <= kAngleEpsilon)
        YVR_Display(m_hGDIRender, m_nMainPort, m_hDisplayWnd);
}

void QRenderManager::ResetRotate()
{
    if (m_nEngine == kGDIEngine) {
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            m_gdiRotate.fAngle = 0.0f;
        }
        AfterGDIRotation();
        return;
    }
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_frRotateItem.byApply = 0;
        m_frRotateItem.fAngle = 0.0f;
        m_frRotate.nCount = 0;
    }
    // The count of 0 in the record is what removes the rotation; the item is reset so that the
    // angle queries agree.
    SendFRRotation(m_nMainPort);
}

void QRenderManager::RotatePlus90()
{
    if (m_nEngine == kGDIEngine) {
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            // Turning forward lowers the GDI angle because GDI counts the other way. Adding 360
            // before % keeps it in 0..359: from 0, -90 becomes 270; from 90, 360 becomes 0.
            m_gdiRotate.fAngle = float((int(m_gdiRotate.fAngle - 90.0f) + 360) % 360);
        }
        AfterGDIRotation();
        return;
    }
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        // The D3D angle is not wrapped: four turns store 360. Readers that compare angles go
        // through ActiveAngle, which reduces it.
        m_frRotateItem.fAngle += 90.0f;
        m_frRotateItem.byApply = 1;
        m_frRotate.nCount = 1;
    }
    SendFRRotation(m_nMainPort);
}

void QRenderManager::RotateMinus90()
{
    if (m_nEngine == kGDIEngine) {
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            // The sum cannot be negative here, so % is enough: 270 + 90 gives 0.
            m_gdiRotate.fAngle = float(int(m_gdiRotate.fAngle + 90.0f) % 360);
        }
        AfterGDIRotation();
        return;
    }
    {
        std::lock_guard<std::mutex> locker(m_viewLock);
        m_frRotateItem.fAngle -= 90.0f;
        m_frRotateItem.byApply = 1;
        m_frRotate.nCount = 1;
    }
    SendFRRotation(m_nMainPort);
}

void QRenderManager::ReapplyRotate()
{
    // Sends the current rotation to the sub port, whereas the turning methods address the main
    // port only. Needed after AddSubPort, for example, if the sub view is to match the main one.
    if (m_hFastRender)
        SendFRRotation(m_nSubPort);
    if (YVR_HANDLE h = m_hGDIRender) {
        tagYVRRotate record;
        {
            std::lock_guard<std::mutex> locker(m_viewLock);
            record = m_gdiRotate;
        }
        YVR_Rotate(h, m_nSubPort, &record);
    }
}

int QRenderManager::ActiveAngle() const
{
    std::lock_guard<std::mutex> locker(m_viewLock);
    // Reducing matters for D3D, whose stored angle can be -90 or 450; these compare as 270 and 90.
    return reduceAngle(m_nEngine == kGDIEngine ? m_gdiRotate.fAngle : m_frRotateItem.fAngle);
}

bool QRenderManager::IsNotRotated() const { return ActiveAngle() == 0; }
bool QRenderManager::IsRotated180() const { return ActiveAngle() == 180; }

bool QRenderManager::IsWidthHeightSwapped() const
{
    // Needs no distinction between the engines: 90 and 270 exchange width and height in either
    // direction.
    const int a = ActiveAngle();
    return a == 90 || a == 270;
}

bool QRenderManager::IsRotated270() const
{
    // GDI angles turn the other way: GDI 90 is the screen orientation of D3D 270.
    return ActiveAngle() == (m_nEngine == kGDIEngine ? 90 : 270);
}

float QRenderManager::GetRotateAngle() const
{
    // The raw angle in the engine's own sense, so D3D may return values outside 0..359.
    std::lock_guard<std::mutex> locker(m_viewLock);
    return m_nEngine == kGDIEngine ? m_gdiRotate.fAngle : m_frRotateItem.fAngle;
}

// ---------------------------------------------------------------- D3D options

void QRenderManager::SetFRFilterMode(int nMode)
{
    FR_HANDLE h = m_hFastRender;
    if (m_nEngine == kGDIEngine || !h)
        return;
    // The mode is an argument of adding the port, so changing it means removing the port and
    // adding it again. Callback, region and rotation belong to the port and are set anew
    // afterwards.
    FR_DelSubPort(h, m_nMainPort);
    unsigned int result = FR_AddSubPortEx(h, m_nMainPort, 0, nMode);
    if (result == FR_OK) {
        FR_SetCallBack(h, m_nMainPort, FR_CALLBACK_MAIN, &QRenderManager::MainDrawCallBack, this);
        // The re-created port starts on the whole image: give it back the shown region.
        if (m_bRegionApplied) {
            tagFRRectF region;
            {
                std::lock_guard<std::mutex> locker(m_viewLock);
                region = NormaliseRegion(m_mainRegion);
            }
            FR_SetDisplayRect(h, m_nMainPort, &region, &kWholeImage);
        }
        if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
            SendFRRotation(m_nMainPort);
    } else {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
    }
}

void QRenderManager::SetFRVMode(bool bOn)
{
    if (m_nEngine == kGDIEngine)
        return;
    const unsigned int result = FR_SetVerticalSyncPeriod(m_hFastRender, m_nMainPort, bOn ? 1 : 0);
    if (result == FR_OK) {
        // The rotation is sent again after the change, unless the angle is zero and there is
        // nothing to restore.
        if (std::fabs(GetRotateAngle()) > kAngleEpsilon)
            SendFRRotation(m_nMainPort);
    } else {
        YVS_LOG_CRITICAL("FR_Rotate Failed");
    }
}

// Presents the last uploaded frame again outside the loop's timing, without uploading or telling
// the pacer. Returns false when viewing is off or not allowed, when no region has been applied
// yet, or when the engine reports an error.
bool QRenderManager::RedisplayFrame()
{
    if (!m_bLiveViewOn || !m_bDisplayAllowed || !m_bRegionApplied)
        return false;
    const WId hWnd = m_hDisplayWnd;
    const unsigned int result = m_nEngine == kGDIEngine ? YVR_Display(m_hGDIRender, m_nMainPort, hWnd)
                                                        : FR_Display(m_hFastRender, m_nMainPort, hWnd);
    return result == FR_OK;
}
