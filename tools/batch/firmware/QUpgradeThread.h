#ifndef QUPGRADETHREAD_H
#define QUPGRADETHREAD_H

#include "StructDeviceInfo.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// Loads one firmware file into one camera on a thread of its own: opens the
// camera, lets the repack library take the image for the camera's board out
// of a bundle, starts the upgrade and follows its progress to 100. Reports
// only by its four signals.
class QUpgradeThread : public QThread
{
    Q_OBJECT
public:
    static const int kPollMs = 200;
    static const qint64 kStallMs = 200000;

    // The progress loop's outside: one progress query, a millisecond clock and a sleep.
    using Poll = std::function<int(unsigned int*)>;
    using Clock = std::function<qint64()>;
    using Sleep = std::function<void(int)>;

    explicit QUpgradeThread(QObject* parent = nullptr);
    // Waits for a run to end; never cuts one off.
    ~QUpgradeThread() override;

    void SetUpgradeInfo(const StructDeviceInfo& info, QString strPath);

    // The Camera Link baud rate an upgrade runs at, from the supported flags.
    static unsigned int upgradeBaudrate(unsigned int nSupported);
    // Whether the device is opened by the upgrade open: USB3 Vision with byte 32 at 0.
    static bool UsesUpgradeOpen(const YV_CC_DEVICE_INFO& block);
    // The repacked file's name stem: model and version, every character
    // outside [A-Za-z0-9._-] dropped.
    static QString repackStem(const StructDeviceInfo& info);

    // Polls every kPollMs until the camera reports 100; emits the progress,
    // and reports a failing query or kStallMs without an increase. True at 100.
    bool FollowProgress(const Poll& poll, const Clock& now, const Sleep& sleep);

signals:
    void SigDeviceBeginUpgarde(long nDeviceID);
    void SigDeviceEndUpgrade(long nDeviceID);
    void SigDeviceUpgradeInfo(long nDeviceID, QString strMsg, bool bFailed);
    void SigDeviceUpgradeProgress(long nDeviceID, int nPercent);

protected:
    void run() override;

private:
    void Upgrade();
    void SetCamlBaudrate(void* handle);
    int OpenDevice(void* handle);
    int GetBoardType(void* handle, unsigned int* pnBoardType);
    void CloseDevice(void* handle);
    void Progress(int nPercent);
    void Report(const QString& strMsg);
    void Log(const QString& strText) const;
    // Logs and reports an upgrade the camera did not take.
    void ReportUpgradeFailure(int nSdkCode);
    // The translated text, the printed code and, after the separator, the description.
    static QString ErrorText(const char* text, int nSdkCode, const QString& strSeparator);

    StructDeviceInfo m_stDeviceInfo;
    QString m_strFilePath;
    std::atomic<bool> m_bBusy{false};
    int m_nSavedBaudrate = -1;
};

#endif // QUPGRADETHREAD_H
