#pragma once
// The detect-and-repair engine: walks the requested check items in a fixed order on a
// worker thread, one result object per item, and reports each step by signals.

#include <CDetectInfo.h>

#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

struct StructOperateParam;

class DTOperateThread : public QThread
{
    Q_OBJECT
public:
    explicit DTOperateThread(QObject* parent = nullptr);
    // A running pass is aborted and waited for first.
    ~DTOperateThread() override;

    void startDetect(int nItems);
    void startRepair(int nItems);
    void pauseOperate();
    bool pauseOperateAndWait();
    void continueDetect();
    void continueRepair();
    void stopDetect();
    void stopRepair();
    void abortOperate();
    bool isDetectDone();
    bool isRepairDone();
    int detectItems();
    int repairItems();
    CDetectInfo* detectInfo(int nItem);
    void clearItem(int nItem);
    // The items the last repair pass could not repair, each with why; such an item
    // keeps its bit.
    QMap<int, QString> repairFailures();

    static int execOperate(StructOperateParam& param);
    // True while an execOperate pass runs (the window then refuses to close).
    static bool isBlockingPassRunning();

    // How long a repair waits for a driver to appear (600000 ms); for tests.
    static void setDriverWaitLimit(int ms);
    static int driverWaitLimit();

    static const int kDetectionOrder[10];
    static const int kRepairOrder[5];

public slots:
    void showWarning(const QString& strInfo);

signals:
    void sigStartOperate(bool bIsDetecting);
    void sigEndOperate(bool bIsDetecting);
    void sigStartDetectItem(CDetectInfo* pInfo);
    void sigEndDetectItem(CDetectInfo* pInfo);
    void sigStartOptimizeItem(CDetectInfo* pInfo);
    void sigEndOptimizeItem(CDetectInfo* pInfo);
    void sigWarning(const QString& strInfo);

protected:
    void run() override;

private:
    void startPass(bool detecting, int nItems);
    bool gate();
    void finishGate();
    bool stopRequested();
    void removeBit(int nItem);
    void detectPass();
    void repairPass();
    void detectOne(int nItem, CDetectInfo* info, bool* usbTreeBuilt);
    // Item 4 or 8: the script, then the wait for the driver; empty when it is there,
    // else why not.
    QString repairDriver(int nItem, CDetectInfo* info);
    // Runs one item's repair; empty when the item is in order afterwards, else why not.
    QString repairOne(int nItem, CDetectInfo* info);

    std::atomic<bool> m_bRestarting{false};
    std::atomic<bool> m_bIsDetecting{true};
    bool m_bStop = false; // m_mutex
    int m_nDelay = 0; // m_mutex
    QMutex m_mutex;
    QWaitCondition m_wake; // with m_mutex: a stop request ends a driver wait early
    int m_nDetectItems = 0; // m_mutex
    int m_nRepairItems = 0; // m_mutex
    QMap<int, QString> m_mapRepairFailures; // m_mutex
    QMap<int, CDetectInfo*> m_mapDetectInfo; // the worker during a pass, the GUI after it
    QStringList m_pendingWarnings; // GUI thread: warnings that came while a box was open
    bool m_bShowingWarning = false; // GUI thread
};

Q_DECLARE_METATYPE(CDetectInfo*)
