// Feature, transport and device accessors, and the display forwards.
#include "QCameraTask.h"

#include <QDomDocument>

bool QCameraTask::GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pErrCode,
                                      bool bCheckAccess)
{
    return false;
}

bool QCameraTask::GetFloatNodeValue(const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pErrCode,
                                    bool bCheckAccess)
{
    return false;
}

bool QCameraTask::GetEnumNodeValue(const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pErrCode,
                                   bool bCheckAccess)
{
    return false;
}

bool QCameraTask::GetBoolNodeValue(const QString& strName, bool* pValue, int* pErrCode, bool bCheckAccess)
{
    return false;
}

bool QCameraTask::GetStringNodeValue(const QString& strName, QString& strValue, int64_t* pMaxLength, int* pErrCode,
                                     bool bCheckAccess)
{
    return false;
}

bool QCameraTask::SetIntegerNodeValue(const QString& strName, int64_t nValue, int* pErrCode)
{
    return false;
}

bool QCameraTask::SetFloatNodeValue(const QString& strName, float fValue, int* pErrCode)
{
    return false;
}

bool QCameraTask::SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pErrCode)
{
    return false;
}

bool QCameraTask::SetBoolNodeValue(const QString& strName, bool bValue, int* pErrCode)
{
    return false;
}

bool QCameraTask::SetStringNodeValue(const QString& strName, const QString& strValue, int* pErrCode)
{
    return false;
}

bool QCameraTask::SetCommandNodeValue(const QString& strName, int* pErrCode)
{
    return false;
}

YV_XML_AccessMode QCameraTask::GetNodeAccessMode(const QString& strName, int* pErrCode)
{
    return YV_AM_NI;
}

void QCameraTask::GetXmlDocument(QDomDocument& domDocument)
{
}

bool QCameraTask::ReadMemory(const int64_t* pAddress, void* pBuffer, int64_t nLength, int* pErrCode)
{
    return false;
}

bool QCameraTask::WriteMemory(const int64_t* pAddress, const void* pBuffer, int64_t nLength, int* pErrCode)
{
    return false;
}

bool QCameraTask::GetActualLineRate(int64_t& nLineRate)
{
    return false;
}

int QCameraTask::ClearGenIcamBuffers()
{
    return -4;
}

int QCameraTask::LoadFeatures(const QString& strFile)
{
    return -4;
}

int QCameraTask::SaveFeatures(const QString& strFile)
{
    return -4;
}

int QCameraTask::GetDeviceBauderate(unsigned int& nBaudrate)
{
    return -4;
}

int QCameraTask::SetDeviceBauderate(unsigned int nBaudrate)
{
    return -4;
}

int QCameraTask::GetSupportBauderates(unsigned int& nBaudrates)
{
    return -4;
}

int QCameraTask::GetGigeGvcpTimeout(unsigned int& nMillisec)
{
    return -4;
}

int QCameraTask::SetGigeGvcpTimeout(unsigned int nMillisec)
{
    return -4;
}

int QCameraTask::GetGigeGvspTimeout(unsigned int& nMillisec)
{
    return -4;
}

int QCameraTask::SetGigeGvspTimeout(unsigned int nMillisec)
{
    return -4;
}

int QCameraTask::GetGigeRetryGvcpTimes(unsigned int& nTimes)
{
    return -4;
}

int QCameraTask::SetGigeRetryGvcpTimes(unsigned int nTimes)
{
    return -4;
}

int QCameraTask::GetUsbTransferSize(unsigned int& nSize)
{
    return -4;
}

int QCameraTask::SetUsbTransferSize(unsigned int nSize)
{
    return -4;
}

int QCameraTask::GetUsbTransferWays(unsigned int& nWays)
{
    return -4;
}

int QCameraTask::SetUsbTransferWays(unsigned int nWays)
{
    return -4;
}

int QCameraTask::setResendInfo(bool bEnable, unsigned int nPercent, unsigned int nTime)
{
    return -4;
}

int QCameraTask::SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType)
{
    return -4;
}

int QCameraTask::SetImageNodeNum(unsigned int nNum)
{
    return -4;
}

int QCameraTask::OnSetThrowAbnormalImage(bool bThrow)
{
    return -4;
}

int QCameraTask::GetMatchInfoDetect(_YV_ALL_MATCH_INFO_* pstInfo)
{
    return -4;
}

int QCameraTask::FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile)
{
    return -4;
}

int QCameraTask::FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile)
{
    return -4;
}

int QCameraTask::FileAccessProgress(int64_t& nTotal, int64_t& nCompleted)
{
    return -4;
}

int QCameraTask::ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    return -4;
}

int QCameraTask::ForceIPType(unsigned int nType)
{
    return -4;
}

unsigned int QCameraTask::GetOptimalPacketSize()
{
    return 0xFFFFFFFCu;
}

bool QCameraTask::IsDriverWorking()
{
    return false;
}

int QCameraTask::XML_TLParamsLock(bool bLock)
{
    return -4;
}

void QCameraTask::SetTriggerMode(int nMode)
{
}

QString QCameraTask::GetGenTLTransportType() const
{
    return QString();
}

bool QCameraTask::IsOtherCamera() const
{
    return false;
}

void QCameraTask::SetInterpolationMethod(int nMethod)
{
}

int QCameraTask::GetInterpolationMethod() const
{
    return m_nInterpolationMethod;
}

int QCameraTask::MapSdkCode(int nSdkCode, const char* pszOperation, int nBase)
{
    return nSdkCode;
}

void QCameraTask::SetDisplayWnd(WId hWnd)
{
}

void QCameraTask::SetDisplayMode(int nRate)
{
}

int QCameraTask::SetMainDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    return -4;
}

int QCameraTask::SetSubDisplayRect(const tagFRRectF* pSrc, const tagFRRectF* pDst)
{
    return -4;
}

bool QCameraTask::AddSubPort(WId hWnd, bool bWithCallback)
{
    return false;
}

void QCameraTask::DelSubPort()
{
}

void QCameraTask::ChangeLiveView()
{
}

bool QCameraTask::IsLiveViewOn() const
{
    return false;
}

bool QCameraTask::RedisplayFrame()
{
    return false;
}

bool QCameraTask::IsRenderReady() const
{
    return false;
}

void QCameraTask::StopRender()
{
}

void QCameraTask::SetFRFilterMode(int nMode)
{
}

void QCameraTask::SetFRVMode(int nMode)
{
}

void QCameraTask::SetHistogramCallback(HistogramCallback pfnCallback, void* pUser)
{
}

bool QCameraTask::IsGDIRenderEngine() const
{
    return false;
}

float QCameraTask::GetActualRenderRate() const
{
    return -4.0f;
}

void QCameraTask::ResetRotate()
{
}

void QCameraTask::RotatePlus90()
{
}

void QCameraTask::RotateMinus90()
{
}

void QCameraTask::ReapplyRotate()
{
}

float QCameraTask::GetRotateAngle() const
{
    return 0.0f;
}

bool QCameraTask::IsNotRotated() const
{
    return false;
}

bool QCameraTask::IsRotated180() const
{
    return false;
}

bool QCameraTask::IsRotated270() const
{
    return false;
}

bool QCameraTask::IsWidthHeightSwapped() const
{
    return false;
}
