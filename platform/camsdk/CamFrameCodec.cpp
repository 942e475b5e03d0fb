// Compressed and converted frames, and device file access.
// Not served yet: these answer "not supported".
#include "YVCameraControl.h"

extern "C" {

int YV_CC_HB_Decode(void *handle, YV_CC_HB_DECODE_PARAM *pstDecodeParam)
{
    return YV_E_SUPPORT;
}

int YV_CC_ConvertPixelType(void *handle, YV_CC_PIXEL_CONVERT_PARAM *pstCvtParam)
{
    return YV_E_SUPPORT;
}

int YV_CC_RotateImage(void *handle, YV_CC_ROTATE_IMAGE_PARAM *pstRotateParam)
{
    return YV_E_SUPPORT;
}

int YV_CC_FileAccessRead(void *handle, YV_CC_FILE_ACCESS *pstFileAccess)
{
    return YV_E_SUPPORT;
}

int YV_CC_FileAccessWrite(void *handle, YV_CC_FILE_ACCESS *pstFileAccess)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetFileAccessProgress(void *handle, YV_CC_FILE_ACCESS_PROGRESS *pstProgress)
{
    return YV_E_SUPPORT;
}

} // extern "C"
