#include "BandwidthCameraControl.h"

#include "YVSInterface.h"

#include <QDebug>

#include <cstring>
#include <new>
#include <vector>

namespace bwm {

BandwidthCameraControl::BandwidthCameraControl(const YV_CC_DEVICE_INFO& info)
    : m_info(info)
{
}

BandwidthCameraControl::~BandwidthCameraControl()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_handle)
        YV_CC_DestroyHandle(m_handle);
    m_handle = nullptr;
}

int BandwidthCameraControl::ConnectCamera(unsigned int nAccessMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_handle) {
        const int code = YV_CC_CreateHandle(&m_handle, &m_info);
        if (code != YV_OK) {
            m_handle = nullptr;
            return code;
        }
    }
    int status = YV_CC_OpenDevice(m_handle, nAccessMode, 0);
    if (status != YV_OK)
        return status;

    std::vector<unsigned char> buffer;
    try {
        buffer.assign(kXmlBufferSize, 0);
    } catch (const std::bad_alloc&) {
        qCritical() << "CAMEAR_CREAT_BUF_FAILED";
        return int(0x80000006);
    }
    unsigned int length = 0;
    status = YV_XML_GetGenICamXML(m_handle, buffer.data(), kXmlBufferSize, &length);
    if (length >= kXmlBufferSize) {
        // A larger description: fetched again whole into a buffer of its length.
        try {
            std::vector<unsigned char>().swap(buffer);
            buffer.assign(length, 0);
        } catch (const std::bad_alloc&) {
            qCritical() << "CAMEAR_CREAT_BUF_FAILED";
            return int(0x80000006);
        }
        unsigned int again = 0;
        status = YV_XML_GetGenICamXML(m_handle, buffer.data(), length, &again);
    }
    const size_t text = strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    if (!m_document.setContent(QByteArray(reinterpret_cast<const char*>(buffer.data()), int(text))))
        qCritical() << "Create XML DomDocument Failed";
    return status;
}

int BandwidthCameraControl::DisConnectCamera(bool bForce)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int status = YV_CC_CloseDevice(m_handle);
    if (status != YV_OK && !bForce)
        return status;
    if (m_handle)
        YV_CC_DestroyHandle(m_handle);
    m_handle = nullptr;
    return status;
}

bool BandwidthCameraControl::hasHandle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handle != nullptr;
}

bool BandwidthCameraControl::checkNode(const QString& strName, int code, int* pnCode) const
{
    if (pnCode)
        *pnCode = code;
    if (code == YV_OK)
        return true;
    qInfo().noquote() << QStringLiteral("Operate Feature Failed; NodeName : %1;  ErrorCode : %2")
                             .arg(strName, YVSInterface::toHexadecimalString(quint32(code), 0, 8));
    return false;
}

bool BandwidthCameraControl::GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.isEmpty() || !m_handle || !pValue)
        return false;
    std::memset(pValue, 0, sizeof(*pValue));
    return checkNode(strName, YV_CC_GetIntValueEx(m_handle, strName.toLocal8Bit().constData(), pValue), pnCode);
}

bool BandwidthCameraControl::SetIntegerNodeValue(const QString& strName, qint64 nValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.isEmpty() || !m_handle)
        return false;
    return checkNode(strName, YV_CC_SetIntValueEx(m_handle, strName.toLocal8Bit().constData(), nValue), pnCode);
}

bool BandwidthCameraControl::GetEnumNodeValue(const QString& strName, _YVCC_ENUMVALUE_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.isEmpty() || !m_handle || !pValue)
        return false;
    std::memset(pValue, 0, sizeof(*pValue));
    return checkNode(strName, YV_CC_GetEnumValue(m_handle, strName.toLocal8Bit().constData(), pValue), pnCode);
}

bool BandwidthCameraControl::SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.isEmpty() || !m_handle)
        return false;
    return checkNode(strName, YV_CC_SetEnumValue(m_handle, strName.toLocal8Bit().constData(), nValue), pnCode);
}

bool BandwidthCameraControl::GetFloatNodeValue(const QString& strName, _YVCC_FLOATVALUE_T* pValue, int* pnCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.isEmpty() || !m_handle || !pValue)
        return false;
    std::memset(pValue, 0, sizeof(*pValue));
    return checkNode(strName, YV_CC_GetFloatValue(m_handle, strName.toLocal8Bit().constData(), pValue), pnCode);
}

int BandwidthCameraControl::GetAllMatchInfo(_YV_ALL_MATCH_INFO_* pstInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_GetAllMatchInfo(m_handle, pstInfo);
}

int BandwidthCameraControl::GetOptimalPacketSize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_GetOptimalPacketSize(m_handle);
}

int BandwidthCameraControl::SetImageNodeNum(unsigned int nNum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_SetImageNodeNum(m_handle, nNum < 2 ? 2 : nNum);
}

int BandwidthCameraControl::SetThrowAbnormalImage(bool bThrow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_SetThrowAbnormalImage(m_handle, bThrow);
}

int BandwidthCameraControl::StartGrabbing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_StartGrabbing(m_handle);
}

int BandwidthCameraControl::StopGrabbing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_StopGrabbing(m_handle);
}

int BandwidthCameraControl::GetImageBuffer(YV_FRAME_OUT* pstFrame, unsigned int nMsec)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_handle;
    }
    return YV_CC_GetImageBuffer(handle, pstFrame, nMsec);
}

int BandwidthCameraControl::FreeImageBuffer(YV_FRAME_OUT* pstFrame)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_handle;
    }
    return YV_CC_FreeImageBuffer(handle, pstFrame);
}

int BandwidthCameraControl::RegisterExceptionCallBack(YV_ExceptionCallBack cb, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_RegisterExceptionCallBack(m_handle, cb, pUser);
}

int BandwidthCameraControl::RegisterAllEventCallBack(YV_EventCallBack cb, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_CC_RegisterAllEventCallBack(m_handle, cb, pUser);
}

int BandwidthCameraControl::SetResend(bool bEnable, unsigned int nPercent, unsigned int nTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return YV_GIGE_SetResend(m_handle, bEnable ? 1 : 0, nPercent, nTime);
}

} // namespace bwm
