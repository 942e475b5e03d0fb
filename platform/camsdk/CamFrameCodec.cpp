// Compressed frames, pixel conversion and rotation. None of them needs an
// open device, but each takes a valid handle as every SDK call does.
#include "CamHandle_p.h"
#include "HbCodec.h"
#include "JpegCodec.h"
#include "PixelConverter.h"

#include <cstring>

namespace {

// JPEG frames decode too, for callers that send every bit-31 frame here.
int decodeJpeg(YV_CC_HB_DECODE_PARAM *p)
{
    uint32_t w = 0, h = 0;
    bool gray = false;
    if (!JpegCodec::info(p->pSrcBuf, p->nSrcLen, &w, &h, &gray))
        return YV_E_FRAME_DATA;
    const uint64_t len = uint64_t(w) * h * (gray ? 1 : 3);
    if (len > 0xFFFFFFFFu)
        return YV_E_FRAME_DATA;
    std::memset(&p->stEmbeddedInfo, 0, sizeof p->stEmbeddedInfo);
    p->stEmbeddedInfo.nWidth = uint16_t(w);
    p->stEmbeddedInfo.nHeight = uint16_t(h);
    p->nDstBufLen = uint32_t(len);
    p->enDstPixelType = gray ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed;
    p->nWidth = w;
    p->nHeight = h;
    if (!p->pDstBuf || p->nDstBufSize < len)
        return YV_E_BUFOVER;
    return JpegCodec::decode(p->pSrcBuf, p->nSrcLen, gray, p->pDstBuf) ? YV_OK : YV_E_FRAME_DATA;
}

} // namespace

extern "C" {

int YV_CC_HB_Decode(void *handle, YV_CC_HB_DECODE_PARAM *pstDecodeParam)
{
    if (!camLookup(handle) || !pstDecodeParam || !pstDecodeParam->pSrcBuf || pstDecodeParam->nSrcLen == 0)
        return YV_E_HANDLE;
    pstDecodeParam->nDstBufLen = 0;
    if (JpegCodec::isJpegStream(pstDecodeParam->pSrcBuf, pstDecodeParam->nSrcLen))
        return decodeJpeg(pstDecodeParam);
    return HbCodec::decode(pstDecodeParam);
}

int YV_CC_ConvertPixelType(void *handle, YV_CC_PIXEL_CONVERT_PARAM *pstCvtParam)
{
    if (!camLookup(handle))
        return YV_E_HANDLE;
    return PixelConverter::convert(pstCvtParam);
}

int YV_CC_RotateImage(void *handle, YV_CC_ROTATE_IMAGE_PARAM *pstRotateParam)
{
    if (!camLookup(handle))
        return YV_E_HANDLE;
    return PixelConverter::rotate(pstRotateParam);
}

} // extern "C"
