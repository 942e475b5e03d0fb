// Transport calls: GigE Vision, USB3 Vision, Camera Link and stream statistics.
// Not served yet: these answer "not supported".
#include "YVCameraControl.h"

extern "C" {

bool YV_CC_IsDriverWorking(void *handle)
{
    return false;
}

int YV_CC_GetAllMatchInfo(void *handle, _YV_ALL_MATCH_INFO_ *pstInfo)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_ForceIpEx(void *handle, unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetIpConfig(void *handle, unsigned int nType)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_GetGvcpTimeout(void *handle, unsigned int *pnMillisec)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetGvcpTimeout(void *handle, unsigned int nMillisec)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_GetRetryGvcpTimes(void *handle, unsigned int *pnRetryGvcpTimes)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetRetryGvcpTimes(void *handle, unsigned int nRetryGvcpTimes)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_GetGvspTimeout(void *handle, unsigned int *pnMillisec)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetGvspTimeout(void *handle, unsigned int nMillisec)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetResend(void *handle, unsigned int bEnable, unsigned int nMaxResendPercent, unsigned int nResendTimeout)
{
    return YV_E_SUPPORT;
}

int YV_GIGE_SetTransmissionType(void *handle, _YV_TRANSMISSION_TYPE_T *pstTransmissionType)
{
    return YV_E_SUPPORT;
}

unsigned int YV_GIGE_IssueActionCommand(YV_ACTION_CMD_INFO *pstActionCmdInfo, YV_ACTION_CMD_RESULT_LIST *pstActionCmdResults)
{
    return static_cast<unsigned int>(YV_E_SUPPORT);
}

int YV_USB_GetTransferSize(void *handle, unsigned int *pnTransferSize)
{
    return YV_E_SUPPORT;
}

int YV_USB_SetTransferSize(void *handle, unsigned int nTransferSize)
{
    return YV_E_SUPPORT;
}

int YV_USB_GetTransferWays(void *handle, unsigned int *pnTransferWays)
{
    return YV_E_SUPPORT;
}

int YV_USB_SetTransferWays(void *handle, unsigned int nTransferWays)
{
    return YV_E_SUPPORT;
}

int YV_CAML_GetSupportBauderates(void *handle, unsigned int *pnBaudrateAblity)
{
    return YV_E_SUPPORT;
}

int YV_CAML_GetDeviceBauderate(void *handle, unsigned int *pnCurrentBaudrate)
{
    return YV_E_SUPPORT;
}

int YV_CAML_SetDeviceBauderate(void *handle, unsigned int nBaudrate)
{
    return YV_E_SUPPORT;
}

} // extern "C"
