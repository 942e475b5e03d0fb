/*
 * Renders camera frames through the FastRender library. CreateHandle must succeed before frames
 * can flow: it sets up the renderer and its main port, after which Upload hands over the pixels
 * and Display draws them on a port. Extra ports come and go through AddSubPort and DelSubPort on
 * the same handle. The handle is an atomic that DestroyHandle empties, while the rotation state is
 * guarded separately by m_rotateLock and reaches a port only when SendRotation is called.
 */
#include "QD3DRenderEngine.h"

#include "RenderHost.h"
#include "YVCameraControl.h"
#include "YVSLog.h"

#include <QString>

QD3DRenderEngine::QD3DRenderEngine()
{
    // The record points into this object; Turn and ResetRotation switch the item on and off
    // through nCount and leave this pointer alone.
    m_rotate.pItems = &m_rotateItem;
}

QD3DRenderEngine::~QD3DRenderEngine()
{
    DestroyHandle();
}

void QD3DRenderEngine::DestroyHandle()
{
    // The exchange takes the handle and clears the member in one step, so of two callers only one
    // gets to destroy it, and a repeated call does nothing.
    if (FR_HANDLE h = m_hHandle.exchange(nullptr)) {
        FR_DelSubPort(h, kMainPort);
        FR_DestroyHandle(h);
    }
}

int QD3DRenderEngine::PixelFormatFor(int nPixelFormat)
{
    switch (unsigned(nPixelFormat)) {
    case YV_PIXEL_Mono8:
        return FR_PIXEL_MONO8;
    case YV_PIXEL_Mono10:
        return FR_PIXEL_MONO10;
    case YV_PIXEL_Mono12:
        return FR_PIXEL_MONO12;
    case YV_PIXEL_Mono10Packed:
        return FR_PIXEL_MONO10_PACKED;
    case YV_PIXEL_Mono12Packed:
        return FR_PIXEL_MONO12_PACKED;
    case YV_PIXEL_YUV422Packed:
        return FR_PIXEL_YUV422_PACKED;
    case YV_PIXEL_YUV422_YUYV:
        return FR_PIXEL_YUV422_YUYV;
    case YV_PIXEL_BGR8Packed:
        return FR_PIXEL_BGR8;
    }
    // Bayer (not 16-bit), RGB8 and JPEG reach FastRender as RGB8.
    if (IsColourBy3(nPixelFormat))
        return FR_PIXEL_RGB8;
    return -1;
}

// Bytes for one frame in the layout sent to the renderer. For 1920 x 1080 (2073600 pixels) Mono8
// gives 2073600, Mono10 4147200, Mono10Packed 3110400, and a format found by IsColourBy3 6220800.
unsigned int QD3DRenderEngine::DisplaySizeFor(int nPixelFormat, unsigned int nWidth, unsigned int nHeight)
{
    const unsigned int pixels = nWidth * nHeight;
    switch (unsigned(nPixelFormat)) {
    case YV_PIXEL_Mono8:
        return pixels;
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono12:
        return pixels * 2;
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12Packed:
        // Packed formats hold two pixels in three bytes, hence 1.5 bytes a pixel in whole numbers.
        return (pixels * 3) >> 1;
    case YV_PIXEL_YUV422Packed:
    case YV_PIXEL_YUV422_YUYV:
        return pixels * 2;
    }
    return IsColourBy3(nPixelFormat) ? pixels * 3 : pixels * 4;
}

int QD3DRenderEngine::RendererFormat(int nPixelFormat) const
{
    return PixelFormatFor(nPixelFormat);
}

bool QD3DRenderEngine::CreateHandle(int nRendererFormat)
{
    // The old handle goes first, so any failure below leaves the engine with no handle and
    // HasHandle answers false.
    DestroyHandle();
    FR_HANDLE h = FR_CreateHandle();
    if (!h)
        return false;
    unsigned int result = FR_Init(h, tagFRPixelFormat(nRendererFormat), FR_ENGINE_DEFAULT, 0);
    if (result != FR_OK) {
        ReportInitFailed();
        YVS_LOG_CRITICAL("FR_Init failed.0x" + Hex(result));
        FR_DestroyHandle(h);
        return false;
    }
    const RenderHost& host = RenderHost::Get();
    int nFRMode = 0;
    bool bVerticalSync = false;
    // The filter mode and vertical sync come from the host. Without that function, or when it
    // answers false, the new handle is dropped, because the main port cannot be added without a
    // mode.
    if (!host.frSettings || !host.frSettings(&nFRMode, &bVerticalSync)) {
        FR_DestroyHandle(h);
        return false;
    }
    result = FR_AddSubPortEx(h, kMainPort, 0, nFRMode);
    if (result != FR_OK) {
        YVS_LOG_CRITICAL("FR_AddSubPortEx failed.0x" + Hex(result));
        FR_DestroyHandle(h);
        return false;
    }
    // From here on failures are only logged: the port exists and can draw without its sync period
    // or its callback.
    result = FR_SetVerticalSyncPeriod(h, kMainPort, bVerticalSync ? 1 : 0);
    if (result != FR_OK)
        YVS_LOG_CRITICAL("FR_SetVerticalSyncPeriod failed.0x" + Hex(result));
    result = FR_SetCallBack(h, kMainPort, FR_CALLBACK_MAIN, &QRenderEngine::NoDraw, this);
    if (result != FR_OK)
        YVS_LOG_CRITICAL("FR_SetCallBack failed.0x" + Hex(result));
    // Stored last, so other methods never pick up a handle that is still being set up.
    m_hHandle = h;
    return true;
}

unsigned int QD3DRenderEngine::DisplaySize(int nPixelFormat, unsigned int nWidth, unsigned int nHeight) const
{
    return DisplaySizeFor(nPixelFormat, nWidth, nHeight);
}

bool QD3DRenderEngine::UploadsAsIs(int nPixelFormat) const
{
    return !IsBayer(nPixelFormat);
}

unsigned int QD3DRenderEngine::Upload(const unsigned char* pData, unsigned int nWidth, unsigned int nHeight)
{
    const unsigned int result = FR_UpdateFrameData(m_hHandle, pData, nWidth, nHeight, 0);
    if (result != FR_OK)
        YVS_LOG_CRITICAL("FR_UpdateFrameData failed.0x" + Hex(result));
    return result;
}

unsigned int QD3DRenderEngine::LastStatus() const
{
    const unsigned int status = FR_GetLastStatusInfo(m_hHandle, 0);
    // A frame that was not presented counts as success here, so callers do not treat it as a
    // renderer error.
    return status == FR_S_NOT_PRESENTED ? kOk : status;
}

unsigned int QD3DRenderEngine::Display(unsigned int nPort, WId hWnd)
{
    return FR_Display(m_hHandle, nPort, hWnd);
}

unsigned int QD3DRenderEngine::SetDisplayRect(unsigned int nPort, const tagFRRectF& src, const tagFRRectF& dst)
{
    return FR_SetDisplayRect(m_hHandle, nPort, &src, &dst);
}

bool QD3DRenderEngine::AddSubPort(unsigned int nPort, DrawCallback pfnDraw, void* pUser)
{
    // Fractions from 0 to 1 on both axes: the whole frame shown on the whole port.
    static const tagFRRectF kWhole = {0.0f, 1.0f, 0.0f, 1.0f};
    FR_HANDLE h = m_hHandle;
    unsigned int result = FR_AddSubPort(h, nPort, 0);
    if (result == FR_OK) {
        result = FR_SetDisplayRect(h, nPort, &kWhole, &kWhole);
        // A null pfnDraw is allowed and gives a port without a drawing callback.
        if (pfnDraw && result == FR_OK)
            result = FR_SetCallBack(h, nPort, FR_CALLBACK_SUB, pfnDraw, pUser);
    }
    if (result != FR_OK)
        YVS_LOG_CRITICAL("AddSubPort Failed---D3D");
    return result == FR_OK;
}

void QD3DRenderEngine::DelSubPort(unsigned int nPort)
{
    if (FR_HANDLE h = m_hHandle)
        FR_DelSubPort(h, nPort);
}

void QD3DRenderEngine::DrawMarker(unsigned int nPort, const tagFRRectF& marker)
{
    FR_HANDLE h = m_hHandle;
    if (FR_DrawRect(h, &marker, kMarkerColour, kMarkerWidth, nPort, 0) != FR_OK) {
        // FR_DrawRect is only tested for success; the code worth logging is fetched separately for
        // this port.
        unsigned int code = 0;
        FR_GetLastError(h, nPort, &code);
        YVS_LOG_CRITICAL("SubRenderDrawCallBack failed.0x" + Hex(code));
    }
}

float QD3DRenderEngine::Angle() const
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    return m_rotateItem.fAngle;
}

void QD3DRenderEngine::ResetRotation()
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    m_rotateItem = {0, 0, 0, 0.0f};
    // With a count of 0 the next SendRotation passes a record without items, though the pointer to
    // the item stays set.
    m_rotate.nCount = 0;
}

// Adds to the angle without wrapping: four turns of +90 from 0 give 360, and one of -90 gives -90.
// The count stays at 1 until ResetRotation, even if the turns cancel out.
void QD3DRenderEngine::Turn(float fDegrees)
{
    std::lock_guard<std::mutex> locker(m_rotateLock);
    m_rotateItem.fAngle += fDegrees;
    m_rotateItem.byApply = 1;
    m_rotate.nCount = 1;
}

void QD3DRenderEngine::RotatePlus90()
{
    Turn(90.0f);
}

void QD3DRenderEngine::RotateMinus90()
{
    Turn(-90.0f);
}

void QD3DRenderEngine::SendRotation(unsigned int nPort)
{
    // Both are locals, so the record can point at a copy of the item that no other thread changes.
    // The lock is held only for the copying and not during the library call, which needs item and
    // record to live until it returns.
    tagFRRotateItem item;
    tagFRRotate record;
    {
        std::lock_guard<std::mutex> locker(m_rotateLock);
        item = m_rotateItem;
        record = {&item, m_rotate.nCount};
    }
    FR_Rotate(m_hHandle, nPort, &record);
}

bool QD3DRenderEngine::RecreateMainPort(int nFilterMode)
{
    FR_HANDLE h = m_hHandle;
    if (!h)
        return false;
    // The filter mode is an argument of adding a port, so changing it means deleting the port and
    // adding it again on the same handle.
    FR_DelSubPort(h, kMainPort);
    if (FR_AddSubPortEx(h, kMainPort, 0, nFilterMode) != FR_OK)
        return false;
    // The callback belonged to the deleted port and has to be set again on the new one.
    FR_SetCallBack(h, kMainPort, FR_CALLBACK_MAIN, &QRenderEngine::NoDraw, this);
    return true;
}

unsigned int QD3DRenderEngine::SetVerticalSync(bool bOn)
{
    return FR_SetVerticalSyncPeriod(m_hHandle, kMainPort, bOn ? 1 : 0);
}
