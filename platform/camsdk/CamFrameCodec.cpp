// Compressed frames, pixel conversion and rotation. None of them needs an
// open device, but each takes a valid handle as every SDK call does.
#include "CamHandle_p.h"
#include "HbCodec.h"
#include "JpegCodec.h"
#include "PixelConverter.h"

#include <cstring>

extern "C" {

int YV_CC_HB_Decode(void* handle, YV_CC_HB_DECODE_PARAM* pstDecodeParam)
{
    if (!camLookup(handle) || !pstDecodeParam || !pstDecodeParam->pSrcBuf || pstDecodeParam->nSrcLen == 0)
        return YV_E_HANDLE;
    pstDecodeParam->nDstBufLen = 0;
    if (JpegCodec::isJpegStream(pstDecodeParam->pSrcBuf, pstDecodeParam->nSrcLen))
        return JpegCodec::decodeFrame(pstDecodeParam);
    return HbCodec::decode(pstDecodeParam);
}

int YV_CC_ConvertPixelType(void* handle, YV_CC_PIXEL_CONVERT_PARAM* pstCvtParam)
{
    if (!camLookup(handle))
        return YV_E_HANDLE;
    return PixelConverter::convert(pstCvtParam);
}

int YV_CC_RotateImage(void* handle, YV_CC_ROTATE_IMAGE_PARAM* pstRotateParam)
{
    if (!camLookup(handle))
        return YV_E_HANDLE;
    return PixelConverter::rotate(pstRotateParam);
}

} // extern "C"
