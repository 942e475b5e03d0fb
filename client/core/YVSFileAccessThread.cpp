/*
 * Runs one blocking file transfer per thread start: SetParam stores the job, run() copies it,
 * finds the camera's task, transfers and emits the result. A camera without a task is reported as
 * a failure.
 */
#include "YVSFileAccessThread.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"

namespace {

} // namespace

YVSFileAccessThread::YVSFileAccessThread(int nCameraId, QObject* parent)
    : QThread(parent)
    , m_nCameraId(nCameraId)
{
}

YVSFileAccessThread::~YVSFileAccessThread()
{
    // run() starts no event loop for quit() to end, so wait() blocks until a transfer in progress
    // returns. The thread must have finished before its members go.
    quit();
    wait();
}

void YVSFileAccessThread::SetParam(int nThreadType, const QString& strDeviceFile, const QString& strLocalFile)
{
    if (isRunning())
        return;
    std::lock_guard<std::mutex> locker(m_paramLock);
    m_nThreadType = nThreadType;
    m_strDeviceFile = strDeviceFile;
    m_strLocalFile = strLocalFile;
}

void YVSFileAccessThread::run()
{
    int nType;
    QString strDeviceFile;
    QString strLocalFile;
    {
        // Copied so that the lock is not held during the transfer.
        std::lock_guard<std::mutex> locker(m_paramLock);
        nType = m_nThreadType;
        strDeviceFile = m_strDeviceFile;
        strLocalFile = m_strLocalFile;
    }
    if (nType != TypeWrite && nType != TypeRead)
        return;

    // Stays the result when the manager, the camera's entry or its task is missing.
    int nRet = YVSErrorCode::NullObject;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    std::shared_ptr<QCameraBasicTask> pEntry = pRegistry ? pRegistry->FindSharedCameraTask(m_nCameraId) : nullptr;
    // Held for the transfer: a close meanwhile cannot free the task under it.
    std::shared_ptr<QCameraTask> pTask = pEntry ? pEntry->GetSharedCameraTask() : nullptr;
    if (pTask) {
        // Both calls take the local path first, the reverse of SetParam's order.
        nRet = nType == TypeRead ? pTask->FileAccessRead(strLocalFile, strDeviceFile)
                                 : pTask->FileAccessWrite(strLocalFile, strDeviceFile);
    }
    QString strError;
    if (nRet != 0)
        strError = QStringLiteral("\r\n") + tr("SDK Error:%1").arg(YVSInterface::GenerateSDKCode(nRet));
    emit SigEndFileAccessThread(nType, nRet == 0, strError);
}
