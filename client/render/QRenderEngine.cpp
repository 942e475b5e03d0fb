/*
 * Sorts camera pixel formats into the groups that steer conversion, and keeps a concrete engine's
 * handle matched to the frame format by driving its virtual destroy, format and create calls.
 */
#include "QRenderEngine.h"

#include "QRenderManager.h"
#include "YVCameraControl.h"

bool QRenderEngine::IsMono(int nPixelFormat)
{
    switch (unsigned(nPixelFormat)) {
    case YV_PIXEL_Mono8:
    case YV_PIXEL_Mono10:
    case YV_PIXEL_Mono12:
    case YV_PIXEL_Mono10Packed:
    case YV_PIXEL_Mono12Packed:
        return true;
    }
    return false;
}

bool QRenderEngine::IsYuv422(int nPixelFormat)
{
    return unsigned(nPixelFormat) == YV_PIXEL_YUV422Packed || unsigned(nPixelFormat) == YV_PIXEL_YUV422_YUYV;
}

bool QRenderEngine::IsBayer16(int nPixelFormat)
{
    // Relies on the enum values between GR16 and BG16 belonging to 16-bit Bayer formats alone.
    return unsigned(nPixelFormat) >= YV_PIXEL_BayerGR16 && unsigned(nPixelFormat) <= YV_PIXEL_BayerBG16;
}

bool QRenderEngine::IsBayer(int nPixelFormat)
{
    const unsigned int pf = unsigned(nPixelFormat);
    return (pf >= YV_PIXEL_BayerGR8 && pf <= YV_PIXEL_BayerBG8)
        || (pf >= YV_PIXEL_BayerGR10 && pf <= YV_PIXEL_BayerBG12)
        || (pf >= YV_PIXEL_BayerGR10Packed && pf <= YV_PIXEL_BayerBG12Packed) || IsBayer16(nPixelFormat);
}

bool QRenderEngine::IsColourBy3(int nPixelFormat)
{
    const unsigned int pf = unsigned(nPixelFormat);
    // 16-bit Bayer is left out although IsBayer accepts it, so QRenderManager::DisplayFrame asks
    // for Mono8 when it has to convert such a frame.
    return (IsBayer(nPixelFormat) && !IsBayer16(nPixelFormat)) || IsYuv422(nPixelFormat) || pf == YV_PIXEL_RGB8Packed
        || pf == YV_PIXEL_BGR8Packed || pf == QRenderManager::kJpegPixelType;
}

bool QRenderEngine::EnsureHandle(int nPixelFormat)
{
    // The new format is noted even if creation fails below; the next call then skips the destroy
    // and tries to create again.
    if (nPixelFormat != m_nFormat) {
        DestroyHandle();
        m_nFormat = nPixelFormat;
    }
    if (HasHandle())
        return true;
    const int format = RendererFormat(nPixelFormat);
    return format >= 0 && CreateHandle(format);
}

void QRenderEngine::ShowRotation(WId, bool)
{
    SendRotation(kMainPort);
}

void QRenderEngine::ReportInitFailed()
{
    if (m_onInitFailed)
        m_onInitFailed();
}

int QRenderEngine::NoDraw(void*, unsigned int, void*)
{
    return 0;
}
