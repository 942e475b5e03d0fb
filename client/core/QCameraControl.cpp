#include "QCameraControl.h"

#include "QLocalCfg.h"
#include "StructDeviceInfo.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <cstring>
#include <new>

namespace {

const int BUFFER_FAILED = int(0x80000006);
const int EMPTY_ARGUMENT = int(0x80000000);
const int STRING_BUFFER_SIZE = 256;
const int STRING_MAX_BYTES = 255;
bool isAccessible(YV_XML_AccessMode mode)
{
    return mode == YV_AM_WO || mode == YV_AM_RO || mode == YV_AM_RW;
}

} // namespace

QCameraControl::QCameraControl(const YV_CC_DEVICE_INFO& stDevInfo)
    : m_stDevInfo(stDevInfo)
{
}

QCameraControl::QCameraControl(const StructDeviceInfo& stDeviceInfo)
    : m_stDevInfo(stDeviceInfo.stDevInfo)
{
}

QCameraControl::~QCameraControl()
{
    // The task closes the device first (DisConnectCamera); here only the handle goes.
    if (m_hHandle) {
        YV_CC_DestroyHandle(m_hHandle);
        m_hHandle = nullptr;
    }
}

int QCameraControl::ConnectCamera(unsigned int nAccessMode)
{
    int nRet = YV_OK;
    if (!m_hHandle) {
        nRet = m_stDevInfo.nTLayerType == int(YV_GENTL_DEVICE) ? YV_CC_CreateHandleByGenTL(&m_hHandle, &m_stDevInfo)
                                                               : YV_CC_CreateHandle(&m_hHandle, &m_stDevInfo);
        if (nRet != YV_OK) {
            m_hHandle = nullptr;
            return nRet;
        }
    }
    nRet = YV_CC_OpenDevice(m_hHandle, nAccessMode, 0);
    if (nRet != YV_OK)
        return nRet; // the handle stays for the next try

    unsigned int nSize = XML_FIRST_BUFFER;
    QByteArray buffer;
    try {
        buffer.fill('\0', int(nSize));
    } catch (const std::bad_alloc&) {
        YVS_LOG_CRITICAL("CAMEAR_CREAT_BUF_FAILED");
        return BUFFER_FAILED;
    }
    unsigned int nLen = 0;
    nRet = YV_XML_GetGenICamXML(m_hHandle, reinterpret_cast<unsigned char*>(buffer.data()), nSize, &nLen);
    if (nLen > XML_FIRST_BUFFER - 1) {
        nSize = nLen;
        try {
            buffer = QByteArray();
            buffer.fill('\0', int(nSize));
        } catch (const std::bad_alloc&) {
            YVS_LOG_CRITICAL("CAMEAR_CREAT_BUF_FAILED");
            return BUFFER_FAILED;
        }
        nLen = 0;
        nRet = YV_XML_GetGenICamXML(m_hHandle, reinterpret_cast<unsigned char*>(buffer.data()), nSize, &nLen);
    }
    const QString text = QString::fromUtf8(buffer.constData(), int(strnlen(buffer.constData(), size_t(buffer.size()))));
    if (!m_domDocument.setContent(text, false))
        YVS_LOG_CRITICAL("Create XML DomDocument Failed");
    return nRet;
}

int QCameraControl::DisConnectCamera(bool bForce)
{
    YVS_LOG_INFO("YV_CC_CloseDevice In");
    const int nRet = YV_CC_CloseDevice(m_hHandle);
    YVS_LOG_INFO("YV_CC_CloseDevice out");
    if ((nRet != YV_OK && !bForce) || !m_hHandle)
        return nRet;
    YVS_LOG_INFO("YV_CC_DestroyHandle In");
    YV_CC_DestroyHandle(m_hHandle);
    YVS_LOG_INFO("YV_CC_DestroyHandle out");
    m_hHandle = nullptr;
    // A forced disconnect may report the close failure although the handle is gone.
    return nRet;
}

bool QCameraControl::finishNodeCall(const QString& strName, int nCode, int* pErrCode)
{
    if (pErrCode)
        *pErrCode = nCode;
    if (nCode == YV_OK)
        return true;
    YVS_LOG_CRITICAL(
        QString("Operate Feature Failed; NodeName : %1;  ErrorCode : %2").arg(strName, YVSErrorCode::hex(nCode)));
    return false;
}

bool QCameraControl::readable(const QString& strName, bool bCheckAccess)
{
    return !bCheckAccess || isAccessible(GetNodeAccessMode(strName));
}

bool QCameraControl::GetIntegerNodeValue(
    const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pErrCode, bool bCheckAccess)
{
    return getNodeValue(strName, pValue, pErrCode, bCheckAccess, YV_CC_GetIntValueEx);
}

bool QCameraControl::GetFloatNodeValue(
    const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pErrCode, bool bCheckAccess)
{
    return getNodeValue(strName, pValue, pErrCode, bCheckAccess, YV_CC_GetFloatValue);
}

bool QCameraControl::GetEnumNodeValue(
    const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pErrCode, bool bCheckAccess)
{
    return getNodeValue(strName, pValue, pErrCode, bCheckAccess, YV_CC_GetEnumValue);
}

bool QCameraControl::GetBoolNodeValue(const QString& strName, bool* pValue, int* pErrCode, bool bCheckAccess)
{
    if (strName.isEmpty() || !pValue || !m_hHandle || !readable(strName, bCheckAccess))
        return false;
    return finishNodeCall(strName, YV_CC_GetBoolValue(m_hHandle, strName.toLocal8Bit().constData(), pValue), pErrCode);
}

bool QCameraControl::GetStringNodeValue(
    const QString& strName, QString& strValue, int64_t* pMaxLength, int* pErrCode, bool bCheckAccess)
{
    if (strName.isEmpty() || !m_hHandle || !readable(strName, bCheckAccess))
        return false;
    _YVCC_STRINGVALUE_T value;
    std::memset(&value, 0, sizeof value);
    const bool ok
        = finishNodeCall(strName, YV_CC_GetStringValue(m_hHandle, strName.toLocal8Bit().constData(), &value), pErrCode);
    if (!ok) {
        strValue.clear();
        return false;
    }
    if (pMaxLength)
        *pMaxLength = value.nMaxLength;
    QLocalCfg::GetInstance(); // the text encoding comes from the settings
    strValue = YVSInterface::GetEncodeQStringFromChar(value.chCurValue, -1);
    return true;
}

bool QCameraControl::SetIntegerNodeValue(const QString& strName, int64_t nValue, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    return finishNodeCall(strName, YV_CC_SetIntValueEx(m_hHandle, strName.toLocal8Bit().constData(), nValue), pErrCode);
}

bool QCameraControl::SetFloatNodeValue(const QString& strName, float fValue, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    return finishNodeCall(strName, YV_CC_SetFloatValue(m_hHandle, strName.toLocal8Bit().constData(), fValue), pErrCode);
}

bool QCameraControl::SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    return finishNodeCall(strName, YV_CC_SetEnumValue(m_hHandle, strName.toLocal8Bit().constData(), nValue), pErrCode);
}

bool QCameraControl::SetBoolNodeValue(const QString& strName, bool bValue, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    return finishNodeCall(strName, YV_CC_SetBoolValue(m_hHandle, strName.toLocal8Bit().constData(), bValue), pErrCode);
}

bool QCameraControl::SetStringNodeValue(const QString& strName, const QString& strValue, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    char* buffer = new (std::nothrow) char[STRING_BUFFER_SIZE];
    if (!buffer)
        return false;
    std::memset(buffer, 0, STRING_BUFFER_SIZE);
    QLocalCfg::GetInstance();
    YVSInterface::CovertEncodeCharFromQString(strValue, buffer, STRING_MAX_BYTES);
    const int nRet = YV_CC_SetStringValue(m_hHandle, strName.toLocal8Bit().constData(), buffer);
    delete[] buffer;
    return finishNodeCall(strName, nRet, pErrCode);
}

bool QCameraControl::SetCommandNodeValue(const QString& strName, int* pErrCode)
{
    if (strName.isEmpty() || !m_hHandle)
        return false;
    return finishNodeCall(strName, YV_CC_SetCommandValue(m_hHandle, strName.toLocal8Bit().constData()), pErrCode);
}

YV_XML_AccessMode QCameraControl::GetNodeAccessMode(const QString& strName, int* pErrCode)
{
    YV_XML_AccessMode mode = YV_AM_NI;
    const int nRet = YV_XML_GetNodeAccessMode(m_hHandle, strName.toLocal8Bit().constData(), &mode);
    if (!finishNodeCall(strName, nRet, pErrCode))
        return YV_AM_NI;
    return mode;
}

int QCameraControl::InvalidateNodes()
{
    return YV_CC_InvalidateNodes(m_hHandle);
}

QDomDocument& QCameraControl::GetXmlDocument()
{
    return m_domDocument;
}

int QCameraControl::FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile)
{
    if (strLocalFile.isEmpty() || strDeviceFile.isEmpty() || !m_hHandle)
        return EMPTY_ARGUMENT;
    const QByteArray local = strLocalFile.toLocal8Bit(), device = strDeviceFile.toLocal8Bit();
    YV_CC_FILE_ACCESS access;
    std::memset(&access, 0, sizeof access);
    access.pUserFileName = local.constData();
    access.pDevFileName = device.constData();
    return YV_CC_FileAccessRead(m_hHandle, &access);
}

int QCameraControl::FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile)
{
    if (strLocalFile.isEmpty() || strDeviceFile.isEmpty() || !m_hHandle)
        return EMPTY_ARGUMENT;
    const QByteArray local = strLocalFile.toLocal8Bit(), device = strDeviceFile.toLocal8Bit();
    YV_CC_FILE_ACCESS access;
    std::memset(&access, 0, sizeof access);
    access.pUserFileName = local.constData();
    access.pDevFileName = device.constData();
    return YV_CC_FileAccessWrite(m_hHandle, &access);
}

int QCameraControl::FileAccessProgress(int64_t& nTotal, int64_t& nCompleted)
{
    YV_CC_FILE_ACCESS_PROGRESS progress;
    std::memset(&progress, 0, sizeof progress);
    const int nRet = YV_CC_GetFileAccessProgress(m_hHandle, &progress);
    nTotal = nRet == YV_OK ? progress.nTotal : 0;
    nCompleted = nRet == YV_OK ? progress.nCompleted : 0;
    return nRet;
}

bool QCameraControl::ReadMemory(const int64_t* pAddress, void* pBuffer, int64_t nLength, int* pErrCode)
{
    if (!pBuffer || !pAddress || !m_hHandle)
        return false;
    const int nRet = YV_CC_ReadMemory(m_hHandle, pBuffer, *pAddress, nLength);
    if (pErrCode)
        *pErrCode = nRet;
    return nRet == YV_OK;
}

bool QCameraControl::WriteMemory(const int64_t* pAddress, const void* pBuffer, int64_t nLength, int* pErrCode)
{
    if (!pBuffer || !pAddress || !m_hHandle)
        return false;
    const int nRet = YV_CC_WriteMemory(m_hHandle, pBuffer, *pAddress, nLength);
    if (pErrCode)
        *pErrCode = nRet;
    return nRet == YV_OK;
}

int QCameraControl::forceIpCall(
    int (*call)(void*, unsigned int, unsigned int, unsigned int), unsigned int a, unsigned int b, unsigned int c)
{
    if (!m_hHandle) {
        const int nRet = YV_CC_CreateHandleWithoutLog(&m_hHandle, &m_stDevInfo);
        if (nRet != YV_OK) {
            m_hHandle = nullptr;
            return nRet;
        }
    }
    const int nRet = call(m_hHandle, a, b, c);
    if (nRet != YV_OK)
        return nRet;
    const int nDestroy = YV_CC_DestroyHandle(m_hHandle);
    m_hHandle = nullptr;
    return nDestroy;
}

int QCameraControl::ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    return forceIpCall(&YV_GIGE_ForceIpEx, nIP, nSubNetMask, nDefaultGateWay);
}

int QCameraControl::ForceIPType(unsigned int nType)
{
    return forceIpCall(
        [](void* h, unsigned int type, unsigned int, unsigned int) { return YV_GIGE_SetIpConfig(h, type); }, nType, 0,
        0);
}

int QCameraControl::GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec)
{
    return YV_CC_GetImageBuffer(m_hHandle, pstFrame, nMsec);
}

int QCameraControl::FreeImageBuffer(YV_FRAME_OUT* pstFrame)
{
    return YV_CC_FreeImageBuffer(m_hHandle, pstFrame);
}

int QCameraControl::HB_Decode(YV_CC_HB_DECODE_PARAM* pstDecodeParam)
{
    return YV_CC_HB_Decode(m_hHandle, pstDecodeParam);
}

int QCameraControl::StartGrabbing()
{
    return YV_CC_StartGrabbing(m_hHandle);
}

int QCameraControl::StopGrabbing()
{
    return YV_CC_StopGrabbing(m_hHandle);
}

int QCameraControl::SetImageNodeNum(unsigned int nNum)
{
    return YV_CC_SetImageNodeNum(m_hHandle, nNum < MIN_IMAGE_NODE_NUM ? MIN_IMAGE_NODE_NUM : nNum);
}

int QCameraControl::SetThrowAbnormalImage(bool bThrow)
{
    return YV_CC_SetThrowAbnormalImage(m_hHandle, bThrow);
}

int QCameraControl::FeatureLoad(const QString& strFile)
{
    return YV_CC_FeatureLoad(m_hHandle, strFile.toLocal8Bit().constData());
}

int QCameraControl::FeatureSave(const QString& strFile)
{
    return YV_CC_FeatureSave(m_hHandle, strFile.toLocal8Bit().constData());
}

int QCameraControl::GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo)
{
    return YV_CC_GetAllMatchInfo(m_hHandle, pstInfo);
}

bool QCameraControl::IsDriverWorking()
{
    return YV_CC_IsDriverWorking(m_hHandle);
}

unsigned int QCameraControl::GetOptimalPacketSize()
{
    return static_cast<unsigned int>(YV_CC_GetOptimalPacketSize(m_hHandle));
}

int QCameraControl::GetGvcpTimeout(unsigned int& nMillisec)
{
    return YV_GIGE_GetGvcpTimeout(m_hHandle, &nMillisec);
}
int QCameraControl::SetGvcpTimeout(unsigned int nMillisec)
{
    return YV_GIGE_SetGvcpTimeout(m_hHandle, nMillisec);
}
int QCameraControl::GetGvspTimeout(unsigned int& nMillisec)
{
    return YV_GIGE_GetGvspTimeout(m_hHandle, &nMillisec);
}
int QCameraControl::SetGvspTimeout(unsigned int nMillisec)
{
    return YV_GIGE_SetGvspTimeout(m_hHandle, nMillisec);
}
int QCameraControl::GetRetryGvcpTimes(unsigned int& nTimes)
{
    return YV_GIGE_GetRetryGvcpTimes(m_hHandle, &nTimes);
}
int QCameraControl::SetRetryGvcpTimes(unsigned int nTimes)
{
    return YV_GIGE_SetRetryGvcpTimes(m_hHandle, nTimes);
}

int QCameraControl::SetResend(unsigned int bEnable, unsigned int nPercent, unsigned int nTimeout)
{
    return YV_GIGE_SetResend(m_hHandle, bEnable, nPercent, nTimeout);
}

int QCameraControl::SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType)
{
    return YV_GIGE_SetTransmissionType(m_hHandle, pstType);
}

int QCameraControl::GetTransferSize(unsigned int& nSize)
{
    return YV_USB_GetTransferSize(m_hHandle, &nSize);
}
int QCameraControl::SetTransferSize(unsigned int nSize)
{
    return YV_USB_SetTransferSize(m_hHandle, nSize);
}
int QCameraControl::GetTransferWays(unsigned int& nWays)
{
    return YV_USB_GetTransferWays(m_hHandle, &nWays);
}
int QCameraControl::SetTransferWays(unsigned int nWays)
{
    return YV_USB_SetTransferWays(m_hHandle, nWays);
}

int QCameraControl::GetDeviceBauderate(unsigned int& nBaudrate)
{
    nBaudrate = 0;
    return YV_CAML_GetDeviceBauderate(m_hHandle, &nBaudrate);
}

int QCameraControl::SetDeviceBauderate(unsigned int nBaudrate)
{
    return YV_CAML_SetDeviceBauderate(m_hHandle, nBaudrate);
}

int QCameraControl::GetSupportBauderates(unsigned int& nBaudrates)
{
    nBaudrates = 0;
    return YV_CAML_GetSupportBauderates(m_hHandle, &nBaudrates);
}

int QCameraControl::RegisterExceptionCallBack(YV_ExceptionCallBack cbException, void* pUser)
{
    // GenTL devices report no loss through this path.
    if (m_stDevInfo.nTLayerType == int(YV_GENTL_DEVICE))
        return YV_OK;
    return YV_CC_RegisterExceptionCallBack(m_hHandle, cbException, pUser);
}

int QCameraControl::RegisterAllEventCallBack(YV_EventCallBack cbEvent, void* pUser)
{
    return YV_CC_RegisterAllEventCallBack(m_hHandle, cbEvent, pUser);
}
