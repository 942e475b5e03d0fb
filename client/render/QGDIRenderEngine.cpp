/*
 * Renders camera frames through the YvRender library, which is given just two layouts here, 8-bit
 * mono and RGB24. CreateHandle sets up the renderer and its main port; Upload then passes a frame
 * that already has one of those layouts, and Display draws it on a port. Rectangles arrive in
 * FastRender's type and are converted on the way. The angle is kept under m_rotateLock, always as
 * a clockwise value, and takes effect on a port once SendRotation has passed it on.
 */
#include "QGDIRenderEngine.h"

#include "YVCameraControl.h"
#include "YVSLog.h"

#include <QString>

#include <cstring>

namespace {

// Copied field by field because each library has its own rectangle type; the order is left, right,
// top, bottom.
tagYVRRectF toYVR(const tagFRRectF& r)
{
    return {r.fLeft, r.fRight, r.fTop, r.fBottom};
}

} // namespace

QGDIRenderEngine::QGDIRenderEngine()
{
    // Clears the whole record, not just the angle, since SendRotation hands all of it to the
    // library.
    std::memset(&m_rotate, 0, sizeof(m_rotate));
}

QGDIRenderEngine::~QGDIRenderEngine()
{
    DestroyHandle();
}

void QGDIRenderEngine::DestroyHandle()
{
    if (YVR_HANDLE h = m_hHandle.exchange(nullptr)) {
        YVR_DelSubPort(h, kMainPort);
        YVR_DestroyHandle(h);
    }
}

int QGDIRenderEngine::PixelFormatFor(int nPixelFormat)
{
    // Deeper mono formats share the 8-bit layout, so their frames must be reduced to 8 bits before
    // Upload.
    if (IsMono(nPixelFormat) || unsigned(nPixelFormat) == YV_PIXEL_Mono16)
        return YVR_PIXEL_MONO8;
    if (IsBayer(nPixelFormat) || IsColourBy3(nPixelFormat))
        return YVR_PIXEL_RGB24;
    return -1;
}

// Bytes for one frame on display. At 640 x 480 (307200 pixels) a mono format needs 307200, a
// format found by IsColourBy3 921600 and anything else 1228800.
unsigned int QGDIRenderEngine::DisplaySizeFor(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    const unsigned int pixels = nWidth * nHeight;
    if (IsMono(nPixelFormat))
        return pixels;
    if (IsColourBy3(nPixelFormat))
        return pixels * 3;
    return pixels * 4;
}

int QGDIRenderEngine::RendererFormat(int nPixelFormat) const
{
    return PixelFormatFor(nPixelFormat);
}

// A handle whose initialisation fails is destroyed, so the next check starts
// afresh instead of drawing with it.
bool QGDIRenderEngine::CreateHandle(int nRendererFormat)
{
    DestroyHandle();
    YVR_HANDLE h = YVR_CreateHandle();
    if (!h)
        return false;
    unsigned int result = YVR_Init(h, tagYVRPixelFormat(nRendererFormat), YVR_ENGINE_DEFAULT, 1);
    if (result != YVR_OK) {
        YVS_LOG_CRITICAL("YVR_Init failed.0x" + Hex(result));
        ReportInitFailed();
        YVR_DestroyHandle(h);
        return false;
    }
    result = YVR_AddSubPort(h, kMainPort);
    if (result != YVR_OK) {
        YVS_LOG_CRITICAL("YVR_AddSubPort failed.0x" + Hex(result));
        YVR_DestroyHandle(h);
        return false;
    }
    // Stored before the callback is set, so when only the callback fails this method returns false
    // while HasHandle already answers true. After the earlier failures there is no handle at all.
    m_hHandle = h;
    result = YVR_SetCallBack(h, kMainPort, YVR_CALLBACK_MAIN, &QRenderEngine::NoDraw, this);
    if (result != YVR_OK) {
        // The main port's callback draws nothing; the handle stays usable.
        YVS_LOG_CRITICAL("YVR_SetCallBack failed.0x" + Hex(result));
        return false;
    }
    return true;
}

unsigned int QGDIRenderEngine::DisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight) const
{
    return DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

bool QGDIRenderEngine::UploadsAsIs(int nPixelFormat) const
{
    // Only these two match a renderer layout byte for byte. BGR8, for one, has the right size but
    // the wrong channel order.
    return unsigned(nPixelFormat) == YV_PIXEL_Mono8 || unsigned(nPixelFormat) == YV_PIXEL_RGB8Packed;
}

unsigned int QGDIRenderEngine::Upload(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight)
{
    const unsigned int result = YVR_UpdateFrameData(m_hHandle, pData, nWidth, nHeight, 0);
    if (result != YVR_OK)
        YVS_LOG_CRITICAL("YVR_UpdateFrameData failed.0x" + Hex(result));
    return result;
}

unsigned int QGDIRenderEngine::Display(unsigned int nPort, WId hWnd)
{
    return YVR_Display(m_hHandle, nPort, hWnd);
}

unsigned int QGDIRenderEngine::SetDisplayRect(unsigned int nPort, const tagFRRectF& src, const tagFRRectF& dst)
{
    const tagYVRRectF s = toYVR(src), d = toYVR(dst);
    return YVR_SetDisplayRect(m_hHandle, nPort, &s, &d);
}

bool QGDIRenderEngine::AddSubPort(unsigned int nPort, DrawCallback pfnDraw, void* pUser)
{
    YVR_HANDLE h = m_hHandle;
    unsigned int result = YVR_AddSubPort(h, nPort);
    if (result == YVR_OK) {
        const tagYVRRectF whole = {0.0f, 1.0f, 0.0f, 1.0f};
        // Maps the whole frame onto the whole port. The callback is set only after this succeeds,
        // and only if the caller gave one.
        result = YVR_SetDisplayRect(h, nPort, &whole, &whole);
        if (pfnDraw && result == YVR_OK)
            result = YVR_SetCallBack(h, nPort, YVR_CALLBACK_SUB, pfnDraw, pUser);
    }
    if (result != YVR_OK)
        YVS_LOG_CRITICAL("AddSubPort Failed---GDI");
    return result == YVR_OK;
}

void QGDIRenderEngine::DelSubPort(unsigned int nPort)
{
    // Without a handle there is no port left to delete, so a call after DestroyHandle does
    // nothing.
    if (YVR_HANDLE h = m_hHandle)
        YVR_DelSubPort(h, nPort);
}

void QGDIRenderEngine::DrawMarker(unsigned int nPort, const tagFRRectF& marker)
{
    const tagYVRRectF rect = toYVR(marker);
    // The library returns the error code directly, so it can be logged without a second query.
    const unsigned int result = YVR_DrawRect(m_hHandle, nPort, &rect, kMarkerColour, kMarkerWidth);
    if (result != YVR_OK)
        YVS_LOG_CRITICAL("SubRenderDrawCallBack failed.0x" + Hex(result));
}

float QGDIRenderEngine::Angle() const
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    return m_rotate.fAngle;
}

void QGDIRenderEngine::ResetRotation()
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    m_rotate.fAngle = 0.0f;
}

void QGDIRenderEngine::RotatePlus90()
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    // A plus turn lowers the angle because angles here are clockwise. Adding 360 before the
    // remainder keeps it from going negative: 0 becomes -90, then 270; 90 becomes 0, then 360,
    // then 0.
    m_rotate.fAngle = float((int(m_rotate.fAngle - 90.0f) + 360) % 360);
}

void QGDIRenderEngine::RotateMinus90()
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    // Wraps at a full turn: 270 + 90 = 360 becomes 0.
    m_rotate.fAngle = float(int(m_rotate.fAngle + 90.0f) % 360);
}

void QGDIRenderEngine::SendRotation(unsigned int nPort)
{
    tagYVRRotate record;
    {
        std::lock_guard<std::mutex> locker(m_rotateLock);
        // Copied under the lock so that the library call below runs without holding it.
        record = m_rotate;
    }
    YVR_Rotate(m_hHandle, nPort, &record);
}

void QGDIRenderEngine::ShowRotation(WId hWnd, bool bStill)
{
    // The angle must reach the port before the redraw, or the last frame would be drawn at the old
    // angle.
    SendRotation(kMainPort);
    // Nothing new arrives to show the turn: draw the last frame again now.
    if (bStill)
        YVR_Display(m_hHandle, kMainPort, hWnd);
}
