#ifndef BWM_BANDWIDTHCAMERAENTRY_H
#define BWM_BANDWIDTHCAMERAENTRY_H

#include "StructDeviceInfo.h"
#include "YVSErrorCode.h"

#include <QString>

#include <atomic>

namespace bwm {

class BandwidthCameraTask;

// A camera's entry in the registry: its device record and its task, and the
// program's buffer, packet and resend settings, applied after each connect.
class BandwidthCameraEntry
{
public:
    static const int kCreateFailed = YVSErrorCode::NoMemory;
    static const int kNoTask = YVSErrorCode::NullObject;

    static BandwidthCameraEntry* Create();
    ~BandwidthCameraEntry();
    BandwidthCameraEntry(const BandwidthCameraEntry&) = delete;
    BandwidthCameraEntry& operator=(const BandwidthCameraEntry&) = delete;

    void SetDeviceInfo(int nCameraId, const StructDeviceInfo* pInfo);
    BandwidthCameraTask* GetCameraTask() const { return m_pTask.load(); }
    int GetCameraId() const { return m_nCameraId; }
    const YV_CC_DEVICE_INFO& deviceInfo() const { return m_info; }
    QString settingsPath() const { return m_strSettingsPath; }

    // Access request 0 or 1 opens for control (3), 2 exclusively (7).
    int _ConnectCamera(unsigned int nAccess);
    int _DisConnectCamera();
    // GigE Vision: the packet size becomes the optimal size, aligned to the node.
    void _OnAutoSetPacketSize();

    // S clamped to [minimum, maximum] and aligned down to the increment
    // (an increment below 1 counts as 1).
    static qint64 AlignPacketSize(qint64 nSize, qint64 nMin, qint64 nMax, qint64 nInc);

private:
    BandwidthCameraEntry();

    int m_nCameraId = -1;
    YV_CC_DEVICE_INFO m_info;
    std::atomic<BandwidthCameraTask*> m_pTask{nullptr};
    QString m_strSettingsPath;
};

} // namespace bwm

#endif // BWM_BANDWIDTHCAMERAENTRY_H
