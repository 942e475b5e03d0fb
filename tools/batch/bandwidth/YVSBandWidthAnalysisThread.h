#ifndef YVSBANDWIDTHANALYSISTHREAD_H
#define YVSBANDWIDTHANALYSISTHREAD_H

#include "StructDeviceInfo.h"

#include <QThread>
#include <QVector>

namespace bwm {
class BandwidthCameraEntry;
class BandwidthCameraTask;
} // namespace bwm

// The bandwidth manager's worker: each start runs one numbered command on the
// cameras of the registry and reports through its two signals.
class YVSBandWidthAnalysisThread : public QThread
{
    Q_OBJECT
public:
    enum Command {
        CmdLoad = 0,
        CmdConnect = 1,
        CmdClose = 2,
        CmdCloseAll = 3,
        CmdStartGrab = 4,
        CmdStopGrab = 5,
        CmdOptimize = 6
    };
    struct AnalysisDevice {
        StructDeviceInfo info;
        bool bCloseAllowed = true;
    };
    static const int kTotalMbps = 1000;

    explicit YVSBandWidthAnalysisThread(QObject* parent = nullptr);

    void SetDeviceList(const QVector<StructDeviceInfo>& devices, int nCommand);
    void SetCameraID(long lCameraId);
    int command() const { return m_nCommand; }
    QVector<AnalysisDevice> loadedList() const { return m_loaded; }

    // Whole Mbps a packet size and delay let through: (P - 36) / (P + 18 + D) x 1000.
    static int Mbps(qint64 nPacketSize, qint64 nDelay);
    // The delay that gives a camera its share of the link, clamped to the node.
    static qint64 DelayForShare(qint64 nPacketSize, int nShareMbps, qint64 nMin, qint64 nMax);

signals:
    void SigUpdateBandwidth(bool bSucceeed, int nBandwidth, int nBandwidthMin, int nBandwidthMax, long lDevID);
    void SigEndThread();

protected:
    void run() override;

private:
    // The registry entry of the record, made and connected when needed.
    bwm::BandwidthCameraTask* open(const StructDeviceInfo& info, bwm::BandwidthCameraEntry** ppEntry, int* pnConnect);
    void close(bwm::BandwidthCameraEntry* pEntry);
    const AnalysisDevice* findLoaded(long lCameraId) const;
    void connectAndMeasure();
    void closeOne();
    void closeAll();
    void grab(bool bStart);
    void optimize();
    void fail(bwm::BandwidthCameraEntry* pEntry, const StructDeviceInfo& info);

    QVector<StructDeviceInfo> m_devices;
    QVector<AnalysisDevice> m_loaded;
    int m_nCommand = CmdStartGrab;
    long m_lCameraId = -1;
};

#endif // YVSBANDWIDTHANALYSISTHREAD_H
