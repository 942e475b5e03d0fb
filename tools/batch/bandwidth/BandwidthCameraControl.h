#ifndef BWM_BANDWIDTHCAMERACONTROL_H
#define BWM_BANDWIDTHCAMERACONTROL_H

#include "SdkHandleNodeAccess.h"
#include "YVCameraControl.h"

#include <QDomDocument>
#include <QString>

#include <mutex>

namespace bwm {

// The bandwidth manager's one caller of the camera SDK for an open camera:
// the handle, the device's GenICam document and the node accessors, which go
// through the suite's one node access on the handle.
class BandwidthCameraControl
{
public:
    explicit BandwidthCameraControl(const YV_CC_DEVICE_INFO& info);
    ~BandwidthCameraControl();
    BandwidthCameraControl(const BandwidthCameraControl&) = delete;
    BandwidthCameraControl& operator=(const BandwidthCameraControl&) = delete;

    int ConnectCamera(unsigned int nAccessMode);
    int DisConnectCamera(bool bForce);

    bool GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pnCode = nullptr);
    bool SetIntegerNodeValue(const QString& strName, qint64 nValue, int* pnCode = nullptr);
    bool GetEnumNodeValue(const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pnCode = nullptr);
    bool SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pnCode = nullptr);
    bool GetFloatNodeValue(const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pnCode = nullptr);

    int GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo);
    int GetOptimalPacketSize();
    int SetImageNodeNum(unsigned int nNum);
    int SetThrowAbnormalImage(bool bThrow);
    int StartGrabbing();
    int StopGrabbing();
    // Not under the handle lock: only the grab loop calls them, and the
    // handle outlives the loop.
    int GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec);
    int FreeImageBuffer(YV_FRAME_OUT* pstFrame);
    int RegisterExceptionCallBack(YV_ExceptionCallBack cb, void* pUser);
    int RegisterAllEventCallBack(YV_EventCallBack cb, void* pUser);
    int SetResend(bool bEnable, unsigned int nPercent, unsigned int nTime);

    bool hasHandle() const;
    const QDomDocument& document() const { return m_document; }

private:
    YV_CC_DEVICE_INFO m_info;
    SdkHandleNodeAccess m_access; // holds the SDK handle
    mutable std::mutex m_mutex; // the SDK's thread closes on a loss while the GUI reads
    QDomDocument m_document;
};

} // namespace bwm

#endif // BWM_BANDWIDTHCAMERACONTROL_H
