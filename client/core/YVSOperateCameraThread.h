#ifndef YVSOPERATECAMERATHREAD_H
#define YVSOPERATECAMERATHREAD_H

#include "OperateResultInfo.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

class IYVSListen;
class QCameraBasicTask;
class QCameraTask;

// The one worker that opens, starts, stops and closes cameras, so that the GUI
// never waits for the SDK. Requests are taken connect first, then start, stop
// and disconnect; each is reported when it starts and when it ends. The object
// lives on the GUI thread: its slots turn results into message-log lines and
// the start and end reports for the one result listener, and ask a presenter of the
// window layer, through the sigShow* signals, for the loading dialog and boxes.
class YVSOperateCameraThread : public QThread
{
    Q_OBJECT
public:
    enum Operate { OperateConnect = 1, OperateDisconnect = 2, OperateStartGrabbing = 3, OperateStopGrabbing = 4 };

    using OperateResultInfo = ::OperateResultInfo;

    // The first flag shows the loading dialog; the second is kept with it.
    struct ShowFlags {
        unsigned char bShowLoading = 1;
        unsigned char bSecond = 1;
    };

    ~YVSOperateCameraThread() override;

    static void addOperate(int nOperate, int nCameraId);
    static void addOperateList(int nOperate, const QList<int>& cameraIds);
    // True from the first request until every result has been handled.
    static bool isThreadRunning();
    // For the requests that follow; back to 1, 1 when the worker ends.
    static void setShowFlags(const ShowFlags& stFlags);
    static void setListen(IYVSListen* pListen);
    // Returns once the worker is idle. Queued results keep being handled meanwhile
    // (all GUI events with bProcessEvents, only this thread's results without).
    static void waitForThreadEnd(bool bProcessEvents);
    // The worker, made on first use; null without memory and after destroyInstance.
    static YVSOperateCameraThread* instance();
    // At shutdown: waits for the queued operations, then ends the worker for good.
    static void destroyInstance();

signals:
    void sigThreadStart();
    void sigThreadEnd();
    void sigOperateStart(OperateResultInfo oOperateInfo);
    void sigOperateEnd(OperateResultInfo oOperateInfo);
    void sigUpdateLoadingInfo(QString strInfo);
    // On the GUI thread, for a presenter: an operation starts with the loading
    // dialog on, the run that showed it ended, a result asks for a box.
    void sigShowLoading(int nOperate);
    void sigShowingEnded();
    void sigShowBox(OperateResultInfo oOperateInfo);

private slots:
    void onThreadStart();
    void onThreadEnd();
    void onOperateStart(OperateResultInfo oOperateInfo);
    void onOperateEnd(OperateResultInfo oOperateInfo);
    void onUpdateLoadingInfo(QString strInfo);

protected:
    void run() override;

private:
    YVSOperateCameraThread();

    void queue(int nOperate, const QList<int>& cameraIds);
    bool isWorking();
    // Under the queue lock: the first id of the first non-empty list.
    bool pickOperate(int& nOperate, int& nCameraId);
    void perform(OperateResultInfo& stInfo);
    bool openCamera(OperateResultInfo& stInfo);
    bool closeCamera(OperateResultInfo& stInfo);
    bool switchGrabbing(OperateResultInfo& stInfo, bool bStart);
    // The camera's entry and task, held for one operation; false without task.
    static bool findTask(int nCameraId, std::shared_ptr<QCameraBasicTask>& pEntry, std::shared_ptr<QCameraTask>& pTask);
    void endShowing();

    std::mutex m_queueLock;
    std::condition_variable m_resultHandled;
    int m_nPendingResults = 0;
    // Under the queue lock: set by the request that starts a run, cleared when the run ends.
    bool m_bWorking = false;
    QMap<int, QList<int>> m_requests;
    IYVSListen* m_pListen = nullptr;
    ShowFlags m_stShowFlags;
};

Q_DECLARE_METATYPE(YVSOperateCameraThread::OperateResultInfo)

#endif // YVSOPERATECAMERATHREAD_H
