#ifndef DRIVERWORKERTHREAD_H
#define DRIVERWORKERTHREAD_H

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// Runs one driver script through the privileged helper and judges its outcome:
// 0 done, 1 not finished in time, 2 done and a reboot asked for, 3 failed; 4 and 5
// pkexec refused or its prompt was dismissed, 6 no helper fit to run, 7 the helper
// refused the script (in these nothing was run).
class DriverWorkerThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kNoHelper = 6;
    static constexpr int kRefusedScript = 7;

    explicit DriverWorkerThread(QObject* parent = nullptr, int startTimeoutMs = 30000, int finishTimeoutMs = 300000);
    ~DriverWorkerThread() override;

    void setScript(const QString& path);
    QString script() const;

signals:
    void sigResult(int nRet);

public slots:
    void onReadData(const QString& strLine);

protected:
    void run() override;

private:
    int runScript(const QString& script);

    mutable QMutex m_mutex;
    QString m_script;
    std::atomic<bool> m_reboot{false};
    const int m_startTimeoutMs;
    const int m_finishTimeoutMs;
};

#endif // DRIVERWORKERTHREAD_H
