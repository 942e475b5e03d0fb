// Temporary entry points until each area is written.
#include "YVCameraControl.h"

extern "C" {

// Answers camera API calls with a fixed result and does no work behind them. Functions that return
// a status give YV_E_SUPPORT, those that return bool give false, and the one void setter does
// nothing. No argument is read, so a null pointer or a stale handle gets the same answer as a good
// one, and output parameters keep whatever the caller had in them. There is no shared state, so
// the order of calls makes no difference. With C linkage a name can have one definition in a
// linked program, so an entry here has to go when its area defines the same name.
int YV_CC_EnumDevices(unsigned int nTLayerType, YV_DEVICE_LIST *pstDevList)
{
    return YV_E_SUPPORT;
}

// The bool result has no room for an error code, so false here covers both a device that cannot be
// reached and a call that is not supported.
bool YV_CC_IsDeviceAccessible(const YV_CC_DEVICE_INFO *pstDevInfo, unsigned int nAccessMode)
{
    return false;
}

// The flag is dropped rather than stored, so YV_CC_IsVirtualCameraEnabled still answers false
// after a call with true.
void YV_CC_SetVirtualCameraEnabled(bool bEnable)
{
}

bool YV_CC_IsVirtualCameraEnabled(void)
{
    return false;
}

// *handle is not written, not even with null. A caller must test the return code before it uses
// the variable, which otherwise still holds its earlier content.
int YV_CC_CreateHandle(void **handle, const YV_CC_DEVICE_INFO *pstDevInfo)
{
    return YV_E_SUPPORT;
}

int YV_CC_CreateHandleWithoutLog(void **handle, const YV_CC_DEVICE_INFO *pstDevInfo)
{
    return YV_E_SUPPORT;
}

int YV_CC_CreateHandleByGenTL(void **handle, const YV_CC_DEVICE_INFO *pstDevInfo)
{
    return YV_E_SUPPORT;
}

// Nothing is released here, which matches the create functions above: they hand out no handle that
// would need it.
int YV_CC_DestroyHandle(void *handle)
{
    return YV_E_SUPPORT;
}

int YV_CC_OpenDevice(void *handle, unsigned int nAccessMode, unsigned int nSwitchoverKey)
{
    return YV_E_SUPPORT;
}

int YV_CC_OpenDeviceForUpgrade(void *handle, unsigned int nAccessMode, unsigned int nSwitchoverKey)
{
    return YV_E_SUPPORT;
}

int YV_CC_CloseDevice(void *handle)
{
    return YV_E_SUPPORT;
}

// Neither pData nor *pnDataLen is written, so a caller that asks for the length first must check
// the code before it allocates by that length.
int YV_XML_GetGenICamXML(void *handle, unsigned char *pData, unsigned int nDataSize, unsigned int *pnDataLen)
{
    return YV_E_SUPPORT;
}

int YV_XML_GetNodeAccessMode(void *handle, const char *strName, YV_XML_AccessMode *penAccessMode)
{
    return YV_E_SUPPORT;
}

int YV_XML_GetNodeInterfaceType(void *handle, const char *strName, YV_XML_InterfaceType *penInterfaceType)
{
    return YV_E_SUPPORT;
}

int YV_XML_GetRootNode(void *handle, YV_XML_NODE_T *pstNode)
{
    return YV_E_SUPPORT;
}

// The list is left as the caller passed it. A loop over its entries is valid only after a YV_OK
// result, because the count in it is not reset to zero.
int YV_XML_GetChildren(void *handle, const YV_XML_NODE_T *pstNode, YV_XML_NODES_LIST *pstNodesList)
{
    return YV_E_SUPPORT;
}

int YV_XML_GetNodeFeature(void *handle, const YV_XML_NODE_T *pstNode, YV_XML_FEATURE_T *pstFeature)
{
    return YV_E_SUPPORT;
}

// The value record is not cleared on this path, so a current value, minimum or maximum read from
// it after the call would be the caller's own old data.
int YV_CC_GetIntValueEx(void *handle, const char *strKey, _YVCC_INTVALUE_EX_T *pIntValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetIntValueEx(void *handle, const char *strKey, int64_t nValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetIntValue(void *handle, const char *strKey, _YVCC_INTVALUE_T *pIntValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetIntValue(void *handle, const char *strKey, unsigned int nValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetEnumValue(void *handle, const char *strKey, _YVCC_ENUMVALUE_T *pEnumValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetEnumValue(void *handle, const char *strKey, unsigned int nValue)
{
    return YV_E_SUPPORT;
}

// The text in strValue is not looked up, so a misspelt entry name and a correct one give the same
// code.
int YV_CC_SetEnumValueByString(void *handle, const char *strKey, const char *strValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetFloatValue(void *handle, const char *strKey, _YVCC_FLOATVALUE_T *pFloatValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetFloatValue(void *handle, const char *strKey, float fValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetBoolValue(void *handle, const char *strKey, bool *pbValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetBoolValue(void *handle, const char *strKey, bool bValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_GetStringValue(void *handle, const char *strKey, _YVCC_STRINGVALUE_T *pStringValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetStringValue(void *handle, const char *strKey, const char *strValue)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetCommandValue(void *handle, const char *strKey)
{
    return YV_E_SUPPORT;
}

// No node values are cached in this file, so there is nothing to drop and the call reports
// YV_E_SUPPORT like its neighbours.
int YV_CC_InvalidateNodes(void *handle)
{
    return YV_E_SUPPORT;
}

int YV_CC_StartGrabbing(void *handle)
{
    return YV_E_SUPPORT;
}

int YV_CC_StopGrabbing(void *handle)
{
    return YV_E_SUPPORT;
}

int YV_CC_StartGrabbingEx(void *handle, unsigned int nReserved)
{
    return YV_E_SUPPORT;
}

int YV_CC_StopGrabbingEx(void *handle, unsigned int nReserved)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetImageNodeNum(void *handle, unsigned int nNum)
{
    return YV_E_SUPPORT;
}

int YV_CC_SetThrowAbnormalImage(void *handle, bool bThrow)
{
    return YV_E_SUPPORT;
}

// The call returns at once and does not wait for nMsec. A grab loop that simply repeats on failure
// would therefore spin without a pause; it should stop on YV_E_SUPPORT.
int YV_CC_GetImageBuffer(void *handle, YV_FRAME_OUT *pstFrame, unsigned int nMsec)
{
    return YV_E_SUPPORT;
}

// No buffer is lent out by YV_CC_GetImageBuffer, so there is no ownership to take back and
// pstFrame is left alone.
int YV_CC_FreeImageBuffer(void *handle, YV_FRAME_OUT *pstFrame)
{
    return YV_E_SUPPORT;
}

int YV_CC_ClearImageBuffer(void *handle)
{
    return YV_E_SUPPORT;
}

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

int YV_CC_GetOptimalPacketSize(void *handle)
{
    return YV_E_SUPPORT;
}

// As a bool query this reports false for a null handle too; the answer says nothing about the
// handle itself.
bool YV_CC_IsDriverWorking(void *handle)
{
    return false;
}

int YV_CC_GetAllMatchInfo(void *handle, _YV_ALL_MATCH_INFO_ *pstInfo)
{
    return YV_E_SUPPORT;
}

// No byte of pBuffer is changed and nLength is not checked, so zero or negative lengths get the
// same code as valid ones.
int YV_CC_ReadMemory(void *handle, void *pBuffer, int64_t nAddress, int64_t nLength)
{
    return YV_E_SUPPORT;
}

int YV_CC_WriteMemory(void *handle, const void *pBuffer, int64_t nAddress, int64_t nLength)
{
    return YV_E_SUPPORT;
}

int YV_CC_FeatureSave(void *handle, const char *strFileName)
{
    return YV_E_SUPPORT;
}

int YV_CC_FeatureLoad(void *handle, const char *strFileName)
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

// Neither the function pointer nor pUser is kept. The callback will not be called, and the caller
// may free pUser right after the return.
int YV_CC_RegisterExceptionCallBack(void *handle, YV_ExceptionCallBack cbException, void *pUser)
{
    return YV_E_SUPPORT;
}

int YV_CC_RegisterAllEventCallBack(void *handle, YV_EventCallBack cbEvent, void *pUser)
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

// Ranges are not checked at this point, so an impossible percentage gives YV_E_SUPPORT and not a
// range error.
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
    // The function returns unsigned int while the other status calls return int. The cast keeps
    // the bit pattern, so a caller should compare with the code cast to unsigned int in the same
    // way.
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

// *pnProcess is not set, so a progress loop must end on the return code and not wait for the
// number to reach its final value.
int YV_CC_GetUpgradeProcess(void *handle, unsigned int *pnProcess)
{
    return YV_E_SUPPORT;
}

} // extern "C"
