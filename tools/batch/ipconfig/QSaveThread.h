#ifndef QSAVETHREAD_H
#define QSAVETHREAD_H

#include "StructDeviceInfo.h"
#include "StructIpConfigParam.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

// The IP configurator's worker: one camera's IP configuration type, address,
// mask, gateway and user ID (single mode), or one type for a list of cameras
// with consecutive free addresses from a start address (batch mode), through
// the camera layer, off the GUI thread. It shows nothing itself: its signals
// carry the texts.
class QSaveThread : public QThread
{
    Q_OBJECT
public:
    enum Mode { ModeSingle = 0, ModeBatch = 1 };

    QSaveThread();
    ~QSaveThread() override;

    // Called only while the worker is idle.
    void SetSingleParam(const QList<StructDeviceInfo>& allDevices, const StructDeviceInfo& current,
        const StructDeviceInfo& wanted);
    void SetBatchParam(const QList<StructDeviceInfo>& devices, const StructIpConfigParam& param);

    // Ends a run before its next camera or step; the run still ends with SigEndThread.
    void requestStop() { m_bStop = true; }
    bool isStopRequested() const { return m_bStop; }

signals:
    void SigShowMsg(QString strTitle, QString strContent);
    void SigShowBatchInfo(long lCamID, QString srInfo, bool bFailed);
    void SigRefresh();
    void SigEndThread();

protected:
    void run() override;

private:
    void runSingle();
    void runBatch();
    bool runBatchCamera(const StructDeviceInfo& device, quint32* pAddress, quint32 nThirdOctet);
    void endRun(bool bRefresh);

    bool CreateDevice();
    void DestroyDevice();
    bool SetDeviceIPType();
    bool SetIPAddrSubMaskAndGateWay();
    bool SetDeviceUserID();
    bool addressInUse(quint32 nIp, bool* pCannotProbe) const;

    // The translated text of a failed camera layer call with its code and description.
    QString failureText(const char* text, const char* logText, int nStatus) const;
    static unsigned sdkType(int nType);

    bool bRunning = false;
    int nSettingMode = ModeSingle;
    StructDeviceInfo stCurDeviceInfo;
    StructDeviceInfo stNewDeviceInfo;
    StructIpConfigParam stBatchParam;
    QList<StructDeviceInfo> listAllDevices;
    QList<StructDeviceInfo> listBatchDevices;
    void* hDevice = nullptr;
    std::atomic<bool> m_bStop{false};
};

#endif // QSAVETHREAD_H
