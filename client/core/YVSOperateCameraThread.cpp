/*
 * Carries out connect, start, stop and disconnect requests for cameras one after another on a
 * worker thread and hands each outcome to the thread the object lives on. queue() files the ids by
 * kind under m_queueLock and starts a run if none is active; run() takes them through
 * pickOperate() and perform(), whose helpers fill an OperateResultInfo. Results cross threads as
 * queued slot calls, and m_nPendingResults counts those onOperateEnd() has still to handle. A run
 * ends with that count at zero and no ids left, so the owning thread has to keep delivering
 * events, which waitForThreadEnd() does while it blocks.
 */
#include "YVSOperateCameraThread.h"

#include "CommonInterface.h"
#include "IYVSDeviceList.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "StructDeviceInfo.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSharedPointer>

namespace {

// g_threadLock guards this pointer and g_released together, so a caller cannot make a worker
// between the moment the shutdown sets the flag and the moment it takes the pointer.
QSharedPointer<YVSOperateCameraThread> g_thread;
// Any thread may ask for the worker first.
std::mutex g_threadLock;
// Set by the shutdown: no worker is made again.
bool g_released = false;
// The suite's text of a code, then the SDK code it came from.
QString errorText(const QString& strDescription, int nCode)
{
    return strDescription + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nCode);
}

} // namespace

YVSOperateCameraThread::YVSOperateCameraThread()
{
    // A queued signal finds its argument type by the name written in the signal, which is the
    // short one here. The call without a name registers the type as Q_DECLARE_METATYPE spells it.
    qRegisterMetaType<OperateResultInfo>("OperateResultInfo");
    qRegisterMetaType<OperateResultInfo>();
    // Results must reach the GUI thread whichever thread asked first.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        moveToThread(pApp->thread());
    // These connections choose their kind at each emit: run() emits on the worker thread while the
    // object lives on another, so the slots are queued there and not run inside the worker.
    connect(this, &YVSOperateCameraThread::sigThreadStart, this, &YVSOperateCameraThread::onThreadStart);
    connect(this, &YVSOperateCameraThread::sigThreadEnd, this, &YVSOperateCameraThread::onThreadEnd);
    connect(this, &YVSOperateCameraThread::sigOperateStart, this, &YVSOperateCameraThread::onOperateStart);
    connect(this, &YVSOperateCameraThread::sigOperateEnd, this, &YVSOperateCameraThread::onOperateEnd);
    connect(this, &YVSOperateCameraThread::sigUpdateLoadingInfo, this, &YVSOperateCameraThread::onUpdateLoadingInfo);
}

YVSOperateCameraThread::~YVSOperateCameraThread()
{
    // A QThread must not be destroyed while it runs, so deletion blocks here until run() has
    // returned.
    quit();
    wait();
}

YVSOperateCameraThread* YVSOperateCameraThread::instance()
{
    std::lock_guard<std::mutex> lock(g_threadLock);
    if (!g_thread && !g_released) {
        try {
            // If memory runs out, g_thread stays null and a later call tries again; once
            // g_released is set, no call does.
            g_thread.reset(new YVSOperateCameraThread);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return g_thread.data();
}

void YVSOperateCameraThread::destroyInstance()
{
    bool bExists = false;
    {
        std::lock_guard<std::mutex> lock(g_threadLock);
        // Looked up directly because instance() would create a worker just to have it waited for.
        // The lock is given up before waitForThreadEnd(), which takes the same non-recursive mutex
        // through instance().
        bExists = !g_thread.isNull();
    }
    // Queued operations end and their results are handled while the hubs still exist.
    if (bExists)
        waitForThreadEnd(false);
    QSharedPointer<YVSOperateCameraThread> pThread;
    {
        std::lock_guard<std::mutex> lock(g_threadLock);
        g_released = true;
        // The pointer moves to a local declared outside the locked block, so the destructor and
        // its wait run after g_threadLock is free.
        pThread.swap(g_thread);
    }
}

void YVSOperateCameraThread::addOperate(int nOperate, int nCameraId)
{
    if (YVSOperateCameraThread* pThread = instance())
        pThread->queue(nOperate, QList<int>() << nCameraId);
}

void YVSOperateCameraThread::addOperateList(int nOperate, const QList<int>& cameraIds)
{
    if (YVSOperateCameraThread* pThread = instance())
        pThread->queue(nOperate, cameraIds);
}

// Adds the ids behind those already waiting for the same kind. The caller that finds m_bWorking
// false sets it and has to start the thread; others leave their ids to the active run. An empty
// list still starts a run, which finds nothing and ends.
void YVSOperateCameraThread::queue(int nOperate, const QList<int>& cameraIds)
{
    bool bStart = false;
    {
        std::lock_guard<std::mutex> locker(m_queueLock);
        m_requests[nOperate] << cameraIds;
        if (!m_bWorking) {
            m_bWorking = true;
            bStart = true;
        }
    }
    if (bStart) {
        // A run that has just decided to end may still be returning.
        wait();
        // QThread ignores start() while the thread is still running, so without the wait before it
        // the new ids would sit in m_requests with m_bWorking set and no run to take them.
        start(QThread::InheritPriority);
    }
}

bool YVSOperateCameraThread::isWorking()
{
    std::lock_guard<std::mutex> locker(m_queueLock);
    return m_bWorking;
}

bool YVSOperateCameraThread::isThreadRunning()
{
    YVSOperateCameraThread* pThread = instance();
    // Both tests are needed: m_bWorking covers the time between the request and the start of the
    // thread, isRunning() the time between clearing the flag and the return of run().
    return pThread && (pThread->isWorking() || pThread->isRunning());
}

void YVSOperateCameraThread::setShowFlags(const ShowFlags& stFlags)
{
    if (YVSOperateCameraThread* pThread = instance())
        pThread->m_stShowFlags = stFlags;
}

void YVSOperateCameraThread::setListen(IYVSListen* pListen)
{
    if (YVSOperateCameraThread* pThread = instance())
        pThread->m_pListen = pListen;
}

// Without bProcessEvents the caller must be on the thread the worker object lives on, because
// posted events can be sent only from there.
void YVSOperateCameraThread::waitForThreadEnd(bool bProcessEvents)
{
    YVSOperateCameraThread* pThread = instance();
    if (!pThread)
        return;
    if (bProcessEvents) {
        QEventLoop loop;
        connect(pThread, &YVSOperateCameraThread::sigThreadEnd, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The connection is made before the first check, so the end of a run seen as working
        // cannot be missed. The flag is tested again after each quit, since an event handled in
        // the loop may have queued requests for another run.
        while (pThread->isWorking())
            loop.exec();
    } else {
        // The worker ends only once its results are handled: hand them over, nothing else.
        while (pThread->isWorking()) {
            QCoreApplication::sendPostedEvents(pThread, QEvent::MetaCall);
            // Returns early when the thread finishes; otherwise the next round hands over what
            // arrived within the 20 ms.
            pThread->wait(QDeadlineTimer(20));
        }
    }
    // The run has ended its work but may still be returning; until then the thread runs.
    pThread->wait();
    // sigThreadEnd is emitted after m_bWorking is cleared, so its slot call may still be posted.
    // Delivered here, it cannot arrive later and reset the show flags set for a following run.
    QCoreApplication::sendPostedEvents(pThread, QEvent::MetaCall);
    pThread->endShowing();
}

// Order of arrival counts only within one kind. With disconnect 1 queued before connect 2 and
// connect 3, the picks are connect 2, connect 3, disconnect 1. The lock is taken anew for each
// pick, so a connect queued during a run goes ahead of the stops still waiting.
bool YVSOperateCameraThread::pickOperate(int& nOperate, int& nCameraId)
{
    static const int kOrder[] = {OperateConnect, OperateStartGrabbing, OperateStopGrabbing, OperateDisconnect};
    for (int nCandidate : kOrder) {
        auto it = m_requests.find(nCandidate);
        if (it != m_requests.end() && !it->isEmpty()) {
            nOperate = nCandidate;
            nCameraId = it->takeFirst();
            return true;
        }
    }
    // Removes the emptied lists, and with them ids filed under a kind that is not in kOrder, which
    // would otherwise keep run() finding more work.
    m_requests.clear();
    return false;
}

void YVSOperateCameraThread::run()
{
    emit sigThreadStart();
    {
        std::lock_guard<std::mutex> locker(m_queueLock);
        m_nPendingResults = 0;
    }
    for (;;) {
        int nOperate = 0;
        int nCameraId = -1;
        for (;;) {
            {
                std::lock_guard<std::mutex> locker(m_queueLock);
                if (!pickOperate(nOperate, nCameraId))
                    break;
            }
            // A negative id is no camera: it is dropped, the queue goes on.
            if (nCameraId < 0)
                continue;
            OperateResultInfo stInfo;
            stInfo.nType = nOperate;
            stInfo.nCameraId = nCameraId;
            emit sigOperateStart(stInfo);
            perform(stInfo);
        }
        std::unique_lock<std::mutex> locker(m_queueLock);
        // The wait gives up the lock while it sleeps; onOperateEnd() needs it to count down and
        // queue() to add requests.
        m_resultHandled.wait(locker, [this] { return m_nPendingResults <= 0; });
        // A request queued while the results were handled belongs to this run.
        bool bMore = false;
        for (const QList<int>& ids : qAsConst(m_requests))
            bMore = bMore || !ids.isEmpty();
        if (!bMore) {
            // The lock is still held from the check above. A request therefore either came before
            // it and was seen, or comes after it, finds the flag false and starts the next run.
            m_bWorking = false;
            break;
        }
    }
    emit sigThreadEnd();
}

// A helper that returns false had nothing to do, such as connecting a connected camera; no end
// report follows then, though run() has already announced the start.
void YVSOperateCameraThread::perform(OperateResultInfo& stInfo)
{
    bool bReported = false;
    switch (stInfo.nType) {
    case OperateConnect:
        bReported = openCamera(stInfo);
        break;
    case OperateDisconnect:
        bReported = closeCamera(stInfo);
        break;
    case OperateStartGrabbing:
        bReported = switchGrabbing(stInfo, true);
        break;
    case OperateStopGrabbing:
        bReported = switchGrabbing(stInfo, false);
        break;
    default:
        break;
    }
    if (!bReported)
        return;
    {
        std::lock_guard<std::mutex> locker(m_queueLock);
        // Raised before the signal goes out, so the count covers every result on its way: after
        // three reports with one handled it stands at 2, and run() goes on waiting.
        ++m_nPendingResults;
    }
    emit sigOperateEnd(stInfo);
}

// Connects a listed camera, making its registry entry first if there is none. A failed connect is
// reported with box and log texts; a failed multicast setting leaves the camera connected.
bool YVSOperateCameraThread::openCamera(OperateResultInfo& stInfo)
{
    const int nCameraId = stInfo.nCameraId;
    IYVSDeviceList* pDevList = COMMONINTERFACE::GetDevListWidget();
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    StructDeviceInfo stRecord;
    if (!pDevList || !pRegistry || !pDevList->getDeviceInfo(nCameraId, &stRecord))
        return false;

    std::shared_ptr<QCameraBasicTask> pEntry = pRegistry->FindSharedCameraTask(nCameraId);
    if (!pEntry) {
        if (!pRegistry->AddCameraTask(nCameraId))
            return false;
        pEntry = pRegistry->FindSharedCameraTask(nCameraId);
        if (!pEntry)
            return false;
        // Only a new entry is filled from the device list; an existing one keeps its data.
        pEntry->SetDeviceInfo(nCameraId, stRecord);
        pEntry->SetCameraName(pDevList->getCameraItemText(nCameraId));
        pEntry->SetOccupied(pDevList->isCameraOccupied(nCameraId) ? 1 : 0);
    }
    std::shared_ptr<QCameraTask> pTask = pEntry->GetSharedCameraTask();
    if (pTask && pTask->IsConnected())
        return false;

    StructMulticast stMulticast;
    // Read ahead of the connect because the role is one of its arguments.
    pDevList->updateMulticastInfo(nCameraId, &stMulticast);
    const int nRet = pEntry->_ConnectCamera(stMulticast.nRole);
    const QString strName = pEntry->GetCameraName();
    stInfo.bFailed = nRet != 0;
    stInfo.strLogSource = strName;
    if (nRet != 0) {
        // The entry goes on the GUI thread, when this result is handled.
        const QString strError = errorText(YVSInterface::GenerateYVSErrorDesc(nRet), nRet);
        stInfo.strBoxDetail = tr("Failed to connect camera.");
        stInfo.strBoxText = strError;
        stInfo.strLogText = tr("Failed to connect camera %1.(%2)").arg(strName, strError);
        YVS_LOG_CRITICAL(
            QStringLiteral("ConnectCamera failed.0x%1 [CameraID:%2]").arg(YVSErrorCode::hex(nRet)).arg(nCameraId));
        return true;
    }
    YVS_LOG_INFO(QStringLiteral("ConnectCamera succeed. [CameraID:%1]").arg(nCameraId));
    stInfo.strLogText = tr("%1 is connected").arg(strName);
    // Fetched again, since the pointer taken before the connect may have been null.
    pTask = pEntry->GetSharedCameraTask();
    if (unsigned(pEntry->GetDeviceType()) == YV_GIGE_DEVICE && pTask) {
        _YV_TRANSMISSION_TYPE_T stType = IYVSDeviceList::toTransmissionType(stMulticast);
        const int nMulticast = pTask->SetTransmissionType(&stType);
        if (nMulticast != 0) {
            YVS_LOG_CRITICAL(QStringLiteral("SetTransmissionType failed.0x%1 [CameraID:%2]")
                                 .arg(YVSErrorCode::hex(nMulticast))
                                 .arg(nCameraId));
            // bFailed stays false here, so onOperateEnd() keeps the entry and writes the connected
            // line as information, while the filled strBoxText still brings up a box.
            stInfo.strBoxDetail = tr("Failed to set multicast. The camera will be connected in non-multicast mode.");
            stInfo.strBoxText = errorText(YVSInterface::GenerateYVSErrorDesc(nMulticast), nMulticast);
            // The device list is told as well, so its multicast setting matches the mode the
            // camera is really in.
            stMulticast.bEnable = false;
            pDevList->setMulticastInfo(nCameraId, stMulticast);
        }
    }
    return true;
}

bool YVSOperateCameraThread::findTask(
    int nCameraId, std::shared_ptr<QCameraBasicTask>& pEntry, std::shared_ptr<QCameraTask>& pTask)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    pEntry = pRegistry ? pRegistry->FindSharedCameraTask(nCameraId) : nullptr;
    pTask = pEntry ? pEntry->GetSharedCameraTask() : nullptr;
    return pTask != nullptr;
}

// Closes a connected camera; one without a task or not connected gives no report. A failure goes
// to the log alone, as no box text is set.
bool YVSOperateCameraThread::closeCamera(OperateResultInfo& stInfo)
{
    const int nCameraId = stInfo.nCameraId;
    std::shared_ptr<QCameraBasicTask> pEntry;
    std::shared_ptr<QCameraTask> pTask;
    if (!findTask(nCameraId, pEntry, pTask) || !pTask->IsConnected())
        return false;
    pTask->SetDisconnectCallback(nullptr, nullptr);
    // The grab loop ends first: it could start the display again while the close stops it.
    if (pTask->IsGrabbing())
        pTask->StopGrabbing();
    const int nRet = pEntry->_DisConnectCamera();
    // This method's hold on the task ends here, while pEntry stays for the name used in the
    // report.
    pTask.reset();
    const QString strName = pEntry->GetCameraName();
    stInfo.bFailed = nRet != 0;
    stInfo.strLogSource = strName;
    if (nRet != 0) {
        YVS_LOG_CRITICAL(
            QStringLiteral("DisConnectCamera failed.0x%1 [CameraID:%2]").arg(YVSErrorCode::hex(nRet)).arg(nCameraId));
        stInfo.strLogText
            = tr("Failed to disconnect camera %1: %2").arg(strName, YVSInterface::GenerateYVSErrorDesc(nRet));
    } else {
        YVS_LOG_INFO(QStringLiteral("DisConnectCamera succeed. [CameraID:%1]").arg(nCameraId));
        stInfo.strLogText = tr("%1 is disconnected.").arg(strName);
    }
    return true;
}

// Unlike closeCamera() this asks just for a task, not for a connection, and leaves the verdict to
// the returned code. A failed start sets box and log texts, a failed stop the log text alone.
bool YVSOperateCameraThread::switchGrabbing(OperateResultInfo& stInfo, bool bStart)
{
    const int nCameraId = stInfo.nCameraId;
    std::shared_ptr<QCameraBasicTask> pEntry;
    std::shared_ptr<QCameraTask> pTask;
    if (!findTask(nCameraId, pEntry, pTask))
        return false;
    const int nRet = bStart ? pTask->StartGrabbing() : pTask->StopGrabbing();
    const QString strName = pEntry->GetCameraName();
    stInfo.bFailed = nRet != 0;
    stInfo.strLogSource = strName;
    if (nRet == 0) {
        YVS_LOG_INFO(QStringLiteral("%1 Succeed. [CameraID:%2]")
                         .arg(bStart ? QStringLiteral("StartGrabbing") : QStringLiteral("StopGrabbing"))
                         .arg(nCameraId));
        stInfo.strLogText
            = bStart ? tr("%1 started acquisition.").arg(strName) : tr("%1 stopped acquisition.").arg(strName);
        return true;
    }
    YVS_LOG_CRITICAL(
        QStringLiteral("%1 failed. 0x%2 [CameraID:%3]")
            .arg(bStart ? QStringLiteral("StartGrabbing") : QStringLiteral("StopGrabbing"), YVSErrorCode::hex(nRet))
            .arg(nCameraId));
    if (!bStart) {
        stInfo.strLogText
            = tr("%1 failed to stop acquisition. (%2)").arg(strName, YVSInterface::GenerateYVSErrorDesc(nRet));
        return true;
    }
    const QString strDescription
        = nRet == YVSErrorCode::NetworkError ? tr("Network error.") : YVSInterface::GenerateYVSErrorDesc(nRet);
    const QString strError = errorText(strDescription, nRet);
    stInfo.strBoxDetail = tr("Failed to start acquisition.");
    stInfo.strBoxText = strError;
    stInfo.strLogText = tr("%1 failed to start acquisition. (%2)").arg(strName, strError);
    return true;
}

void YVSOperateCameraThread::onThreadStart()
{
}

void YVSOperateCameraThread::onThreadEnd()
{
    endShowing();
}

// Reached from onThreadEnd() and from waitForThreadEnd(), so a presenter may get sigShowingEnded
// more than once for a run. The flags are tested before the reset, which sets bShowLoading back to
// 1.
void YVSOperateCameraThread::endShowing()
{
    if (m_stShowFlags.bShowLoading)
        emit sigShowingEnded();
    m_stShowFlags = ShowFlags();
}

void YVSOperateCameraThread::onOperateStart(OperateResultInfo oOperateInfo)
{
    if (m_stShowFlags.bShowLoading)
        emit sigShowLoading(oOperateInfo.nType);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyOperateStart(m_pListen, oOperateInfo);
}

// The run cannot end before this slot has finished with the listener, so a listener must not wait
// for the worker from inside its report. It may queue new requests: m_queueLock is free during the
// calls, and the active run picks them up.
void YVSOperateCameraThread::onOperateEnd(OperateResultInfo oOperateInfo)
{
    // A failed open leaves no entry; removed here, where entries are removed.
    if (oOperateInfo.nType == OperateConnect && oOperateInfo.bFailed) {
        if (QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance()) {
            QCameraBasicTask* pEntry = pRegistry->FindCameraTask(oOperateInfo.nCameraId);
            std::shared_ptr<QCameraTask> pTask = pEntry ? pEntry->GetSharedCameraTask() : nullptr;
            // A later open may have connected it meanwhile.
            if (pEntry && !(pTask && pTask->IsConnected()))
                pRegistry->RemoveCameraTask(oOperateInfo.nCameraId);
        }
    }
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyOperateEnd(m_pListen, oOperateInfo);
    if (!oOperateInfo.strBoxText.isEmpty())
        emit sigShowBox(oOperateInfo);
    if (!oOperateInfo.strLogText.isEmpty()) {
        if (QFunction* pHub = QFunction::GetInstance())
            QFunction::ShowMessage(pHub, oOperateInfo.bFailed ? QFunction::MsgCritical : QFunction::MsgInfo,
                oOperateInfo.strLogSource, oOperateInfo.strLogText);
    }
    std::lock_guard<std::mutex> locker(m_queueLock);
    // Counted down last, so that run() sees zero only when the listener, box and log steps of each
    // result are done.
    --m_nPendingResults;
    m_resultHandled.notify_all();
}

void YVSOperateCameraThread::onUpdateLoadingInfo(QString strInfo)
{
}
