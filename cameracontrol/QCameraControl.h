#ifndef QCAMERACONTROL_H
#define QCAMERACONTROL_H

#include "SdkHandleNodeAccess.h"
#include "YVCameraControl.h"

#include <cstring>
#include <memory>
#include <mutex>

#include <QDomDocument>
#include <QString>

// Owner of one camera's SDK handle and GenICam document, for the client's and
// the bandwidth manager's camera tasks. A thin synchronous layer: each call
// forwards to the camera SDK and hands back its code; node calls go through the
// suite's one node access on the handle (nodes()).
//
// Connect, disconnect, the forced-IP calls and the destructor change the handle
// under the control's lock: a device-loss callback may close while another
// thread connects. Every other call reads the handle without it, as the SDK
// serves concurrent calls on one handle, answers a destroyed one with its handle
// code and lets calls in flight finish.
class QCameraControl
{
public:
    // The node access holds the handle; without one the control makes a plain one.
    explicit QCameraControl(const YV_CC_DEVICE_INFO& stDevInfo, std::unique_ptr<SdkHandleNodeAccess> pAccess = nullptr);
    ~QCameraControl();
    QCameraControl(const QCameraControl&) = delete;
    QCameraControl& operator=(const QCameraControl&) = delete;

    int ConnectCamera(unsigned int nAccessMode);
    int DisConnectCamera(bool bForce);
    bool hasHandle() const { return handle() != nullptr; }
    // Info lines before and after the close and the destroy of a disconnect (the client's log).
    void setTraceDisconnect(bool bTrace) { m_bTraceDisconnect = bTrace; }

    // The node access on this control's handle.
    SdkHandleNodeAccess& nodes() { return *m_pAccess; }
    int InvalidateNodes();
    QDomDocument& GetXmlDocument();

    int FileAccessRead(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessWrite(const QString& strLocalFile, const QString& strDeviceFile);
    int FileAccessProgress(int64_t& nTotal, int64_t& nCompleted);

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
    void* handle() const { return m_pAccess->handle(); }
    int forceIpCall(
        int (*call)(void*, unsigned int, unsigned int, unsigned int), unsigned int a, unsigned int b, unsigned int c);

    YV_CC_DEVICE_INFO m_stDevInfo;
    std::unique_ptr<SdkHandleNodeAccess> m_pAccess; // holds the SDK handle
    std::mutex m_handleLock; // held while the handle changes
    QDomDocument m_domDocument; // written by connect only
    bool m_bTraceDisconnect = false;
};

#endif // QCAMERACONTROL_H
