#include "YvRender.h"

#include "RenderBackend.h"

namespace {

const unsigned int kErrorBase = 0x80060000;

unsigned int code(RenderBackend::Status status)
{
    return RenderBackend::resultCode(status, kErrorBase);
}

RenderBackend::Layout layoutOf(tagYVRPixelFormat format)
{
    switch (format) {
    case YVR_PIXEL_MONO8:
        return RenderBackend::Layout::Mono8;
    case YVR_PIXEL_RGB24:
        return RenderBackend::Layout::Rgb8;
    }
    return RenderBackend::Layout::None;
}

RenderTarget::RectF rectOf(const tagYVRRectF& r)
{
    return {r.fLeft, r.fRight, r.fTop, r.fBottom};
}

} // namespace

#define YVR_BACKEND(h)                                                                                                 \
    std::shared_ptr<RenderBackend> pBackend = RenderBackend::fromHandle(h);                                            \
    if (!pBackend)                                                                                                     \
    return RenderBackend::badHandleCode(kErrorBase)

YVR_HANDLE YVR_CreateHandle()
{
    return RenderBackend::create();
}

unsigned int YVR_DestroyHandle(YVR_HANDLE hHandle)
{
    return RenderBackend::destroy(hHandle) ? YVR_OK : YVR_E_HANDLE;
}

unsigned int YVR_Init(YVR_HANDLE hHandle, tagYVRPixelFormat ePixelFormat, tagYVREngine eEngine, unsigned int)
{
    YVR_BACKEND(hHandle);
    if (eEngine != YVR_ENGINE_DEFAULT)
        return YVR_E_ENGINE;
    return code(pBackend->init(layoutOf(ePixelFormat)));
}

unsigned int YVR_AddSubPort(YVR_HANDLE hHandle, unsigned int nPort)
{
    YVR_BACKEND(hHandle);
    return code(pBackend->addPort(nPort, RenderTarget::Filter::Auto));
}

unsigned int YVR_DelSubPort(YVR_HANDLE hHandle, unsigned int nPort)
{
    YVR_BACKEND(hHandle);
    return code(pBackend->removePort(nPort));
}

unsigned int YVR_SetCallBack(
    YVR_HANDLE hHandle, unsigned int nPort, int nKind, YVR_DRAW_CALLBACK pfnCallBack, void* pUser)
{
    YVR_BACKEND(hHandle);
    if (nKind != YVR_CALLBACK_MAIN && nKind != YVR_CALLBACK_SUB)
        return YVR_E_PARAM;
    return code(pBackend->setCallback(nPort, pfnCallBack, hHandle, pUser));
}

unsigned int YVR_UpdateFrameData(
    YVR_HANDLE hHandle, const unsigned char* pData, unsigned int nWidth, unsigned int nHeight, unsigned int)
{
    YVR_BACKEND(hHandle);
    return code(pBackend->updateFrame(pData, nWidth, nHeight));
}

unsigned int YVR_Display(YVR_HANDLE hHandle, unsigned int nPort, WId hWnd)
{
    YVR_BACKEND(hHandle);
    return code(pBackend->display(nPort, hWnd));
}

unsigned int YVR_SetDisplayRect(
    YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRectF* pSrc, const tagYVRRectF* pDst)
{
    YVR_BACKEND(hHandle);
    if (!pSrc || !pDst)
        return YVR_E_PARAM;
    return code(pBackend->setDisplayRect(nPort, rectOf(*pSrc), rectOf(*pDst)));
}

unsigned int YVR_Rotate(YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRotate* pRotate)
{
    YVR_BACKEND(hHandle);
    if (!pRotate)
        return YVR_E_PARAM;
    // The GDI angle turns clockwise; the backend counts counter-clockwise.
    return code(pBackend->setRotation(nPort, -pRotate->fAngle));
}

unsigned int YVR_DrawRect(
    YVR_HANDLE hHandle, unsigned int nPort, const tagYVRRectF* pRect, const float* pColor, float fWidth)
{
    YVR_BACKEND(hHandle);
    if (!pRect || !pColor)
        return YVR_E_PARAM;
    return code(pBackend->addOverlay(nPort, RenderBackend::makeOverlay(rectOf(*pRect), pColor, fWidth)));
}
