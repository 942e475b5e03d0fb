/*
 * Declares the per-camera task that the analysis thread drives and the state it shares with its
 * grab loop. Callers connect, start, poll GetStatistics and stop; the loop in between writes the
 * counters and rates that the getters read. Values that cross threads are atomics, and the mutex
 * covers the exchange of the two frame structs.
 */
#ifndef BWM_BANDWIDTHCAMERATASK_H
#define BWM_BANDWIDTHCAMERATASK_H

#include "StructStatisticsInfo.h"
#include "YVCameraControl.h"
#include "YVSErrorCode.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

// A forward declaration is enough for the unique_ptr member because constructor and destructor are
// defined in the .cpp, where the type is complete. An inline destructor here would not compile.
class QCameraControl;

namespace bwm {

// One camera of the bandwidth manager: open, close, grab with a loop that
// only counts frames, and the transfer statistics of a grabbing camera.
class BandwidthCameraTask
{
public:
    using DisconnectCallback = void (*)(void* pReceiver, int nCameraId);
    enum State { StateClosed = 0, StateOpen = 1, StateGrabbing = 2 };
    static const int kNoControl = YVSErrorCode::NullObject;
    // What StopGrabbing returns when the camera was not grabbing.
    static const int kNotGrabbing = YVSErrorCode::NotGrabbing;

    BandwidthCameraTask(int nCameraId, const YV_CC_DEVICE_INFO& info);
    ~BandwidthCameraTask();
    // The SDK holds a pointer to this object as callback user data, and the loop captures it too,
    // so the task must stay at one address.
    BandwidthCameraTask(const BandwidthCameraTask&) = delete;
    BandwidthCameraTask& operator=(const BandwidthCameraTask&) = delete;

    int ConnectCamera(unsigned int nAccessMode);
    int DisConnectCamera();
    int StartGrabbing();
    int StopGrabbing();
    bool GetStatistics(StructStatisticsInfo* pInfo);
    void ResetStatistics(bool bKeepCurrent);
    void SetDisconnectCallback(DisconnectCallback callback, void* pReceiver);

    bool GetIntegerNodeValue(const QString& strName, _YVCC_INTVALUE_EX_T* pValue, int* pnCode = nullptr);
    bool SetIntegerNodeValue(const QString& strName, qint64 nValue, int* pnCode = nullptr);
    bool SetEnumNodeValue(const QString& strName, unsigned int nValue, int* pnCode = nullptr);
    int GetTriggerMode();
    void SetTriggerMode(unsigned int nValue);
    int GetMatchInfoDetect(_YV_ALL_MATCH_INFO_* pstInfo);
    int GetOptimalPacketSize();
    int SetImageNodeNum(unsigned int nNum);
    int OnSetThrowAbnormalImage(bool bThrow);
    int setResendInfo(bool bEnable, int nPercent, int nTime);
    int XML_TLParamsLock(bool bLock);

    int state() const { return m_nState.load(); }
    int cameraId() const { return m_nCameraId; }
    int transport() const;
    // Lent, not given: the task keeps ownership, and the pointer dies with it.
    QCameraControl* control() const { return m_pControl.get(); }
    // Stays 0 until the first window of a second is complete, then holds the last rate even when
    // frames stop coming.
    float measuredFrameRate() const { return m_fFrameRate.load(); }
    quint32 frameCount() const { return m_nFrameCount.load(); }

    static void ExceptionCallback(unsigned int nMsgType, void* pUser);

private:
    void GrabLoop();
    void waitForGrabLoop();
    // The transport's statistics record; false when the request fails.
    bool readMatchInfo(quint32* pnLostPackets, quint32* pnLostFrames);

    // Raised by waitForGrabLoop and the destructor, lowered only by StartGrabbing.
    std::atomic<bool> m_bStop{false};
    QMutex m_frameLock;
    std::atomic<quint32> m_nFrameCount{0};
    // The frame count at which the current rate window began.
    std::atomic<quint32> m_nWindowStart{0};
    // The count at the last pass that looked at it; a window closes only once the count has passed
    // it.
    std::atomic<quint32> m_nLastSeen{0};
    std::unique_ptr<QCameraControl> m_pControl;
    std::atomic<int> m_nState{StateClosed};
    QFuture<void> m_grabLoop;
    // Used by the loop alone, so it needs no lock.
    QElapsedTimer m_rateTimer;
    std::atomic<DisconnectCallback> m_callback{nullptr};
    std::atomic<void*> m_pReceiver{nullptr};
    int m_nCameraId;
    std::atomic<float> m_fFrameRate{0};
    std::atomic<float> m_fBandwidth{0};
    YV_CC_DEVICE_INFO m_info;
    // Newest frame and the one to give back next; the loop swaps them. Both are plain SDK structs,
    // zeroed in the constructor.
    YV_FRAME_OUT m_latest;
    YV_FRAME_OUT m_pending;
    // Subtracted from the running totals in GetStatistics; set by ResetStatistics.
    std::atomic<quint32> m_nImagesBase{0};
    std::atomic<quint32> m_nLostPacketsBase{0};
    std::atomic<quint32> m_nLostFramesBase{0};
};

} // namespace bwm

#endif // BWM_BANDWIDTHCAMERATASK_H
