#include "FastRender.h"

#include "RenderBackend.h"

namespace {

const unsigned int kErrorBase = 0x80050000;

unsigned int code(RenderBackend::Status status)
{
    return RenderBackend::resultCode(status, kErrorBase);
}

RenderBackend::Layout layoutOf(tagFRPixelFormat format)
{
    switch (format) {
    case FR_PIXEL_MONO8:
        return RenderBackend::Layout::Mono8;
    case FR_PIXEL_MONO10:
        return RenderBackend::Layout::Mono10;
    case FR_PIXEL_MONO12:
        return RenderBackend::Layout::Mono12;
    case FR_PIXEL_MONO10_PACKED:
        return RenderBackend::Layout::Mono10Packed;
    case FR_PIXEL_MONO12_PACKED:
        return RenderBackend::Layout::Mono12Packed;
    case FR_PIXEL_YUV422_PACKED:
        return RenderBackend::Layout::Uyvy;
    case FR_PIXEL_YUV422_YUYV:
        return RenderBackend::Layout::Yuyv;
    case FR_PIXEL_RGB8:
        return RenderBackend::Layout::Rgb8;
    case FR_PIXEL_BGR8:
        return RenderBackend::Layout::Bgr8;
    }
    return RenderBackend::Layout::None;
}

bool filterOf(int nMode, RenderTarget::Filter& filter)
{
    switch (nMode) {
    case FR_FILTER_DISABLED:
        filter = RenderTarget::Filter::Auto;
        return true;
    case FR_FILTER_NEAREST:
        filter = RenderTarget::Filter::Nearest;
        return true;
    case FR_FILTER_BILINEAR:
    case FR_FILTER_ANISOTROPIC:
        filter = RenderTarget::Filter::Smooth;
        return true;
    }
    return false;
}

RenderTarget::RectF rectOf(const tagFRRectF& r)
{
    return {r.fLeft, r.fRight, r.fTop, r.fBottom};
}

} // namespace

// Resolves the handle or answers the bad-handle code from the calling function.
#define FR_BACKEND(h)                                                                                                  \
    std::shared_ptr<RenderBackend> pBackend = RenderBackend::fromHandle(h);                                            \
    if (!pBackend)                                                                                                     \
    return RenderBackend::badHandleCode(kErrorBase)

FR_HANDLE FR_CreateHandle()
{
    return RenderBackend::create();
}

unsigned int FR_DestroyHandle(FR_HANDLE hHandle)
{
    return RenderBackend::destroy(hHandle) ? FR_OK : FR_E_HANDLE;
}

unsigned int FR_Init(FR_HANDLE hHandle, tagFRPixelFormat ePixelFormat, tagFRRenderEngine eEngine, unsigned int)
{
    FR_BACKEND(hHandle);
    if (eEngine != FR_ENGINE_DEFAULT)
        return FR_E_ENGINE;
    return code(pBackend->init(layoutOf(ePixelFormat)));
}

unsigned int FR_AddSubPort(FR_HANDLE hHandle, unsigned int nPort, unsigned int)
{
    FR_BACKEND(hHandle);
    return code(pBackend->addPort(nPort, RenderTarget::Filter::Auto));
}

unsigned int FR_AddSubPortEx(FR_HANDLE hHandle, unsigned int nPort, unsigned int, int nFilterMode)
{
    FR_BACKEND(hHandle);
    RenderTarget::Filter filter;
    if (!filterOf(nFilterMode, filter))
        return FR_E_PARAM;
    return code(pBackend->addPort(nPort, filter));
}

unsigned int FR_DelSubPort(FR_HANDLE hHandle, unsigned int nPort)
{
    FR_BACKEND(hHandle);
    return code(pBackend->removePort(nPort));
}

unsigned int FR_SetVerticalSyncPeriod(FR_HANDLE hHandle, unsigned int nPort, int nFlag)
{
    FR_BACKEND(hHandle);
    return code(pBackend->setVerticalSync(nPort, nFlag != 0));
}

unsigned int FR_SetCallBack(FR_HANDLE hHandle, unsigned int nPort, int nKind, FR_DRAW_CALLBACK pfnCallBack, void* pUser)
{
    FR_BACKEND(hHandle);
    if (nKind != FR_CALLBACK_MAIN && nKind != FR_CALLBACK_SUB)
        return FR_E_PARAM;
    return code(pBackend->setCallback(nPort, pfnCallBack, hHandle, pUser));
}

unsigned int FR_UpdateFrameData(
    FR_HANDLE hHandle, const unsigned char* pData, unsigned int nWidth, unsigned int nHeight, unsigned int)
{
    FR_BACKEND(hHandle);
    return code(pBackend->updateFrame(pData, nWidth, nHeight));
}

unsigned int FR_Display(FR_HANDLE hHandle, unsigned int nPort, WId hWnd)
{
    FR_BACKEND(hHandle);
    return code(pBackend->display(nPort, hWnd));
}

unsigned int FR_GetLastStatusInfo(FR_HANDLE hHandle, unsigned int)
{
    FR_BACKEND(hHandle);
    if (!pBackend->isInitialised())
        return FR_E_NOT_INIT;
    return pBackend->hasPresented() ? FR_OK : FR_S_NOT_PRESENTED;
}

unsigned int FR_SetDisplayRect(FR_HANDLE hHandle, unsigned int nPort, const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    FR_BACKEND(hHandle);
    if (!pSrc || !pDst)
        return FR_E_PARAM;
    return code(pBackend->setDisplayRect(nPort, rectOf(*pSrc), rectOf(*pDst)));
}

unsigned int FR_Rotate(FR_HANDLE hHandle, unsigned int nPort, const tagFRRotate* pRotate)
{
    FR_BACKEND(hHandle);
    if (!pRotate || (pRotate->nCount > 0 && !pRotate->pItems))
        return FR_E_PARAM;
    float angle = 0.0f;
    if (pRotate->nCount > 0 && pRotate->pItems[0].byApply)
        angle = pRotate->pItems[0].fAngle;
    return code(pBackend->setRotation(nPort, angle));
}

unsigned int FR_DrawRect(
    FR_HANDLE hHandle, const tagFRRectF* pRect, const float* pColor, float fWidth, unsigned int nPort, unsigned int)
{
    FR_BACKEND(hHandle);
    if (!pRect || !pColor)
        return FR_E_PARAM;
    return code(pBackend->addOverlay(nPort, RenderBackend::makeOverlay(rectOf(*pRect), pColor, fWidth)));
}

unsigned int FR_GetLastError(FR_HANDLE hHandle, unsigned int nPort, unsigned int* pCode)
{
    FR_BACKEND(hHandle);
    if (!pCode)
        return FR_E_PARAM;
    *pCode = code(pBackend->lastError(nPort));
    return FR_OK;
}
