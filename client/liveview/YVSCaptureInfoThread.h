#ifndef YVSCAPTUREINFOTHREAD_H
#define YVSCAPTUREINFOTHREAD_H

#include <QElapsedTimer>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>

class QCameraBasicTask;
class QCameraTask;

// Polls the acquisition statistics of one view's camera every 100 ms while it
// grabs and hands each record to the view as a copy.
class YVSCaptureInfoThread : public QThread
{
    Q_OBJECT
public:
    struct CCaptureInfo {
        bool bPacketLossSerious = false;
        QString strErrors;
        QString strPacketsLost;
        QString strResendRequested;
        QString strResent;
        QString strImageNumber;
        QString strLineRate;
        QString strAcquisitionRate;
        QString strBandwidth;
        QString strDisplayRate;
        QString strTemperature;
    };

    static constexpr int kLineRateFlag = 0x1;
    static constexpr int kTemperatureFlag = 0x4000;

    explicit YVSCaptureInfoThread(QObject* parent = nullptr);
    ~YVSCaptureInfoThread() override;

    // Below 0 stops the loop and waits for it; 0 or more only clears the stop.
    void SetCameraID(int nCameraID);
    int GetCameraID() const { return m_nCameraID.load(); }
    void SetStatusFlags(int nFlags) { m_nStatusFlags = nFlags; }
    void SetLineScan(bool bLineScan) { m_bLineScan = bLineScan; }
    // Ends the loop and waits for it, then one frame-statistics step and one
    // emission on the caller's thread, so the two never write the record together.
    void RefreshFinal();
    static CCaptureInfo IdleInfo();

signals:
    void SigUpdateCaputure(QVariant oCaputureInfo);

protected:
    void run() override;

private:
    struct Camera {
        std::shared_ptr<QCameraBasicTask> pEntry;
        std::shared_ptr<QCameraTask> pTask;
    };
    // The registry entry and task, or nulls (also when a stop is requested).
    Camera Find() const;
    void StopLoop();
    void ResetInfo();
    bool UpdateGigEStatistics();
    bool UpdateUsbStatistics();
    bool UpdateAcquisitionRate();
    bool UpdateLineRate();
    bool UpdateTemperature();
    bool UpdateFrameStatistics();
    void Emit();

    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nCameraID{-1};
    // 64-bit: an int overflows on long runs and corrupts the loss ratio.
    int64_t m_nLastLostPackets = 0;
    int64_t m_nLastPacketCount = 0;
    int64_t m_nPacketSize = 0;
    std::atomic<int> m_nStatusFlags{0};
    bool m_bFinalStep = false; // RefreshFinal's step reads the camera past the stop
    std::atomic<bool> m_bLineScan{false};
    // The task whose description has no ResultingFrameRate: asked once, not every pass.
    const QCameraTask* m_pNoResultingRate = nullptr;
    // The camera's resulting rate changes only with its settings: read over the
    // network once a second, not on every poll.
    const QCameraTask* m_pRateOf = nullptr;
    float m_fResultingRate = 0.0f;
    QElapsedTimer m_sinceRateRead;
    CCaptureInfo m_info; // the loop's thread, or the caller of RefreshFinal once the loop ended
    QMutex m_sleepLock;
    QWaitCondition m_wake;
};

Q_DECLARE_METATYPE(YVSCaptureInfoThread::CCaptureInfo)

#endif // YVSCAPTUREINFOTHREAD_H
