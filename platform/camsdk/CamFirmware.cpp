// Firmware upgrade, board type and debug information.
// Not served yet: these answer "not supported".
#include "YVCameraControl.h"

extern "C" {

int YV_CC_GetBoardDeviceType(void *handle, YV_CC_BOARD_DEVICE_TYPE *pstBoardType)
{
    return YV_E_SUPPORT;
}

int YV_CC_ReadDebugInfo(void *handle, unsigned int nType, void *pBuffer, unsigned int nBufferSize)
{
    return YV_E_SUPPORT;
}

int YV_CC_LocalUpgrade(void *handle, const char *strFilePath)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetUpgradeProcess(void *handle, unsigned int *pnProcess)
{
    return YV_E_SUPPORT;
}

} // extern "C"
