/*
 * Wraps one SDK handle so that the calls of several threads on it take turns. ConnectCamera
 * creates the handle, opens the device and reads its description; the other calls then use that
 * handle until DisConnectCamera or the destructor destroys it. Methods take m_mutex for the whole
 * SDK call, apart from the two frame buffer calls, which hold it only while they copy the handle.
 * The mutex is not recursive, so a method that holds it must not call another one that locks.
 */
#include "BandwidthCameraControl.h"

#include "CameraDescription.h"

#include <QDebug>

namespace bwm {

BandwidthCameraControl::BandwidthCameraControl(const YV_CC_DEVICE_INFO& info)
    : m_info(info)
{
}

// DisConnectCamera leaves a null handle behind, so a handle it has destroyed is not destroyed a
// second time here.
BandwidthCameraControl::~BandwidthCameraControl()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_access.handle())
        YV_CC_DestroyHandle(m_access.handle());
    m_access.setHandle(nullptr);
}

// Returns the first failing SDK code, or else the status of the description fetch, so a result
// other than YV_OK can also come after the device was opened.
int BandwidthCameraControl::ConnectCamera(unsigned int nAccessMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The handle survives a failed open, so a second attempt goes straight to YV_CC_OpenDevice
    // instead of creating another one.
    if (!m_access.handle()) {
        void* created = nullptr;
        const int code = YV_CC_CreateHandle(&created, &m_info);
        if (code != YV_OK)
            return code;
        // Stored only after success, so a failed creation leaves the handle null and the next call
        // tries again.
        m_access.setHandle(created);
    }
    int status = YV_CC_OpenDevice(m_access.handle(), nAccessMode, 0);
    if (status != YV_OK)
        return status;

    const CameraDescription description = CameraDescription::fetch(m_access.handle());
    if (description.outOfMemory()) {
        qCritical() << "CAMEAR_CREAT_BUF_FAILED";
        return YV_E_RESOURCE;
    }
    m_document = description.document();
    // A document that cannot be parsed is only logged; the caller learns of it just as far as
    // status() reflects it.
    if (!description.parsed())
        qCritical() << "Create XML DomDocument Failed";
    return description.status();
}

// Without bForce a failed close keeps the handle, so the caller can try again. With bForce the
// handle is destroyed anyway, yet the code of the failed close is still returned: a result other
// than YV_OK then does not mean that the handle is left.
int BandwidthCameraControl::DisConnectCamera(bool bForce)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int status = YV_CC_CloseDevice(m_access.handle());
    if (status != YV_OK && !bForce)
        return status;
    if (m_access.handle())
        YV_CC_DestroyHandle(m_access.handle());
    m_access.setHandle(nullptr);
    return status;
}

bool BandwidthCameraControl::hasHandle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_access.handle() != nullptr;
}

bool BandwidthCameraControl::GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Runs under the lock, so a disconnect on another thread cannot destroy the handle in the
    // middle of the access.
    return m_access.getInteger(strName, pValue, pnCode, false);
}

bool BandwidthCameraControl::SetIntegerNodeValue(const QString& strName, qint64 nValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_access.setInteger(strName, nValue, pnCode);
}

bool BandwidthCameraControl::GetEnumNodeValue(const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_access.getEnum(strName, pValue, pnCode, false);
}

bool BandwidthCameraControl::SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_access.setEnum(strName, nValue, pnCode);
}

bool BandwidthCameraControl::GetFloatNodeValue(const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_access.getFloat(strName, pValue, pnCode, false);
}

int BandwidthCameraControl::GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_GetAllMatchInfo(m_access.handle(), pstInfo);
}

int BandwidthCameraControl::GetOptimalPacketSize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_GetOptimalPacketSize(m_access.handle());
}

int BandwidthCameraControl::SetImageNodeNum(unsigned int nNum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Raises the number of image nodes to at least 2: 0 and 1 become 2, while 5 stays 5.
    return YV_CC_SetImageNodeNum(m_access.handle(), nNum < 2 ? 2 : nNum);
}

int BandwidthCameraControl::SetThrowAbnormalImage(bool bThrow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_SetThrowAbnormalImage(m_access.handle(), bThrow);
}

int BandwidthCameraControl::StartGrabbing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_StartGrabbing(m_access.handle());
}

int BandwidthCameraControl::StopGrabbing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_StopGrabbing(m_access.handle());
}

// The lock is released before the SDK call, so StopGrabbing and node access need not wait until a
// frame arrives or nMsec runs out. In return, the grab loop must have ended before the handle is
// destroyed.
int BandwidthCameraControl::GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_access.handle();
    }
    return YV_CC_GetImageBuffer(handle, pstFrame, nMsec);
}

int BandwidthCameraControl::FreeImageBuffer(YV_FRAME_OUT* pstFrame)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_access.handle();
    }
    return YV_CC_FreeImageBuffer(handle, pstFrame);
}

int BandwidthCameraControl::RegisterExceptionCallBack(YV_ExceptionCallBack cb, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_RegisterExceptionCallBack(m_access.handle(), cb, pUser);
}

int BandwidthCameraControl::RegisterAllEventCallBack(YV_EventCallBack cb, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_RegisterAllEventCallBack(m_access.handle(), cb, pUser);
}

int BandwidthCameraControl::SetResend(bool bEnable, unsigned int nPercent, unsigned int nTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_GIGE_SetResend(m_access.handle(), bEnable ? 1 : 0, nPercent, nTime);
}

} // namespace bwm
