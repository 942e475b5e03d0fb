#ifndef QCAMERACONTROL_H
#define QCAMERACONTROL_H

#include "SdkHandleNodeAccess.h"
#include "YVCameraControl.h"

#include <cstring>

#include <QDomDocument>
#include <QString>

struct StructDeviceInfo;

// Owner of one camera's SDK handle and GenICam document. A thin synchronous
// layer: each call forwards to the camera SDK and hands back its code; the
// node calls go through the suite's one node access on the handle.
// No lock of its own: the SDK serves concurrent calls on one handle.
class QCameraControl
{
public:
    explicit QCameraControl(const YV_CC_DEVICE_INFO& stDevInfo);
    explicit QCameraControl(const StructDeviceInfo& stDeviceInfo);
    ~QCameraControl();
    QCameraControl(const QCameraControl&) = delete;
    QCameraControl& operator=(const QCameraControl&) = delete;

    int ConnectCamera(unsigned int nAccessMode);
    int DisConnectCamera(bool bForce);

    // Typed reads: false without an SDK call for an empty name, a null value
    // pointer or no handle; with bCheckAccess, false unless the node is
    // WO, RO or RW (no log line then).
    bool GetIntegerNodeValue(
        const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pErrCode = nullptr, bool bCheckAccess = false);
    bool GetFloatNodeValue(
        const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pErrCode = nullptr, bool bCheckAccess = false);
    bool GetEnumNodeValue(
        const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pErrCode = nullptr, bool bCheckAccess = false);
    bool GetBoolNodeValue(const QString& strName, bool* pValue, int* pErrCode = nullptr, bool bCheckAccess = false);
    bool GetStringNodeValue(const QString& strName, QString& strValue, int64_t* pMaxLength = nullptr,
        int* pErrCode = nullptr, bool bCheckAccess = false);

    bool SetIntegerNodeValue(const QString& strName, int64_t nValue, int* pErrCode = nullptr);
    bool SetFloatNodeValue(const QString& strName, float fValue, int* pErrCode = nullptr);
    bool SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pErrCode = nullptr);
    bool SetBoolNodeValue(const QString& strName, bool bValue, int* pErrCode = nullptr);
    bool SetStringNodeValue(const QString& strName, const QString& strValue, int* pErrCode = nullptr);
    bool SetCommandNodeValue(const QString& strName, int* pErrCode = nullptr);

    YV_XML_AccessMode GetNodeAccessMode(const QString& strName, int* pErrCode = nullptr);
    int InvalidateNodes();
    QDomDocument& GetXmlDocument();

    int FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessProgress(int64_t& nTotal, int64_t& nCompleted);
    bool ReadMemory(const int64_t* pAddress, void* pBuffer, int64_t nLength, int* pErrCode = nullptr);
    bool WriteMemory(const int64_t* pAddress, const void* pBuffer, int64_t nLength, int* pErrCode = nullptr);

    // On a camera that is not open; a success destroys the handle.
    int ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay);
    int ForceIPType(unsigned int nType);

    int GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec);
    int FreeImageBuffer(YV_FRAME_OUT* pstFrame);
    int HB_Decode(YV_CC_HB_DECODE_PARAM* pstDecodeParam);
    int StartGrabbing();
    int StopGrabbing();
    int SetImageNodeNum(unsigned int nNum);
    int SetThrowAbnormalImage(bool bThrow);
    int FeatureLoad(const QString& strFile);
    int FeatureSave(const QString& strFile);
    int GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo);
    bool IsDriverWorking();
    // A packet size, or an SDK code with bit 31 set: never a size then.
    unsigned int GetOptimalPacketSize();

    int GetGvcpTimeout(unsigned int& nMillisec);
    int SetGvcpTimeout(unsigned int nMillisec);
    int GetGvspTimeout(unsigned int& nMillisec);
    int SetGvspTimeout(unsigned int nMillisec);
    int GetRetryGvcpTimes(unsigned int& nTimes);
    int SetRetryGvcpTimes(unsigned int nTimes);
    int SetResend(unsigned int bEnable, unsigned int nPercent, unsigned int nTimeout);
    int SetTransmissionType(_YV_TRANSMISSION_TYPE_T* pstType);
    int GetTransferSize(unsigned int& nSize);
    int SetTransferSize(unsigned int nSize);
    int GetTransferWays(unsigned int& nWays);
    int SetTransferWays(unsigned int nWays);
    int GetDeviceBauderate(unsigned int& nBaudrate);
    int SetDeviceBauderate(unsigned int nBaudrate);
    int GetSupportBauderates(unsigned int& nBaudrates);

    int RegisterExceptionCallBack(YV_ExceptionCallBack cbException, void* pUser);
    int RegisterAllEventCallBack(YV_EventCallBack cbEvent, void* pUser);

    // Smallest SDK frame buffer count.
    static const unsigned int MIN_IMAGE_NODE_NUM = 2;

private:
    void* handle() const { return m_access.handle(); }
    int forceIpCall(
        int (*call)(void*, unsigned int, unsigned int, unsigned int), unsigned int a, unsigned int b, unsigned int c);

    YV_CC_DEVICE_INFO m_stDevInfo;
    SdkHandleNodeAccess m_access; // holds the SDK handle
    QDomDocument m_domDocument;
};

#endif // QCAMERACONTROL_H
