#ifndef QCAMERABASICTASK_H
#define QCAMERABASICTASK_H

#include "YVCameraControl.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QCameraTask;
struct StructDeviceInfo;

// One opened camera in the registry: its id, display name and SDK device block,
// and its camera task while it is connected. Connecting applies the client's
// buffer, abnormal-image, resend and packet-size settings.
//
// Any thread may read an entry; its own lock guards name, block and task and is
// taken after the registry's lock, never before it. The task is held shared, so
// a walk that holds it keeps it alive while a disconnect lets it go.
class QCameraBasicTask
{
public:
    static constexpr int kDeviceInfoSize = int(sizeof(YV_CC_DEVICE_INFO));

    QCameraBasicTask();
    ~QCameraBasicTask();
    QCameraBasicTask(const QCameraBasicTask&) = delete;
    QCameraBasicTask& operator=(const QCameraBasicTask&) = delete;

    // Null when the entry cannot be allocated.
    static QCameraBasicTask* Create();

    // The task is valid while the camera is not being closed; GetSharedCameraTask
    // keeps it alive across a close on another thread.
    QCameraTask* GetCameraTask() const;
    std::shared_ptr<QCameraTask> GetSharedCameraTask() const;

    int GetCameraId() const { return m_nCameraId.load(); }
    QString GetCameraName() const;
    void SetCameraName(const QString& strName);
    void SetDeviceInfo(int nCameraId, const StructDeviceInfo& stInfo);
    void UpdateDeviceInfo(const YV_CC_DEVICE_INFO& stInfo);
    void GetDeviceInfo(YV_CC_DEVICE_INFO* pInfo) const;
    // 1, 4, 8 or 16.
    int GetDeviceType() const;
    QString GetModelName() const;
    QString GetSerialNumber() const;
    unsigned int GetCurrentIp() const;
    // The host adapter's IPv4 of a GigE device, else -1.
    int GetNetExport() const;
    bool IsOccupied() const { return m_nOccupied.load() != 0; }
    void SetOccupied(int nOccupied) { m_nOccupied.store(nOccupied); }

    // Access mode 2 (the data receiver role) opens the device as a monitor.
    int _ConnectCamera(int nAccessMode);
    int _DisConnectCamera();
    int _ForceIP(unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay);
    int _ForceIPType(unsigned int nType);
    // DeviceScanType: 1 line scan, 0 area scan; -1 without task or on failure.
    int _GetDeviceScanType();
    void _OnAutoSetPacketSize();

    // The packet size a node of that range takes for the optimal size: clamped,
    // then down to the node's grid; an increment below 1 counts as 1.
    static int64_t AlignPacketSize(int64_t nOptimal, int64_t nMin, int64_t nMax, int64_t nInc);

private:
    friend class QCameraTaskManager;

    // Creates the task when there is none: 0, or -2 when it cannot be created.
    int CreateTask();
    void DropTask();

    mutable std::mutex m_lock;
    std::atomic<int> m_nCameraId{-1};
    std::atomic<int> m_nOccupied{0};
    QString m_strName;
    YV_CC_DEVICE_INFO m_stDeviceInfo;
    std::shared_ptr<QCameraTask> m_pTask;
};

#endif // QCAMERABASICTASK_H
