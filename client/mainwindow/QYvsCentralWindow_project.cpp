// The central window's project files: the writer, the reader and the feature
// jobs' end slots. A file is a run of records, each the record separator, a
// serial number, the field separator and one features XML document.
#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QFunction.h"
#include "YVSEventLogWidget.h"
#include "YVSFeatureImExThread.h"
#include "YVSFeatureTree.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomLoadingDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const int kCameraLinkDevice = 8;
const int kLoadingId = 0;
// Equal to kCameraLinkDevice in value only: this one goes to notifyCurrentItemChanged, the other
// is compared with GetDeviceType, so the two must stay separate.
const int kCameraItemType = 8;

// The job state of one project run; the counters under the mutex, the rest GUI thread only.
QMutex g_projectLock;
int g_nPendingImports = 0;
int g_nPendingExports = 0;
// The two flags start from opposite ends: one failed export spoils a save, while one successful
// import is enough for an open.
bool g_bExportSuccess = true;
bool g_bImportSuccess = false;
QList<int> g_failedCameras;

// Returns the value reached under the lock, so a caller can tell that its own decrement was the
// last one without a second, unguarded read.
int decrementPending(int& nCounter)
{
    QMutexLocker locker(&g_projectLock);
    return --nCounter;
}

void incrementPending(int& nCounter)
{
    QMutexLocker locker(&g_projectLock);
    ++nCounter;
}

// How many of the ids have left the registry: their jobs can no longer report.
int goneCount(const QList<int>& ids)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    int nGone = 0;
    // A null registry counts every id as gone, so a wait cannot hang on a registry that no longer
    // exists.
    for (int nId : ids)
        nGone += (!pRegistry || !pRegistry->FindCameraTask(nId)) ? 1 : 0;
    return nGone;
}

// Waits until every pending job has reported or can no longer report; false when some could not.
bool waitForJobs(int& nCounter, const QList<int>& ids)
{
    // End slots that arrive as events run inside processEvents below, so the loop has to turn
    // events instead of blocking. The mutex is held only in the inner block: the slots take it
    // through decrementPending, and it is not recursive.
    bool bAllReported = true;
    forever
    {
        const int nGone = goneCount(ids);
        {
            QMutexLocker locker(&g_projectLock);
            if (nCounter <= 0)
                break;
            if (nGone >= nCounter) {
                nCounter = 0;
                bAllReported = false;
                break;
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return bAllReported;
}

// Null when the feature widget does not exist or holds no tree for the camera; callers then leave
// that camera out or treat it as failed.
YVSFeatureTree* featureTreeOf(long lCameraID)
{
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    return pFeatures && pFeatures->hasFeatureTree(lCameraID) ? pFeatures->featureTree(lCameraID) : nullptr;
}

} // namespace

// Runs before every save and load, on trees that may be connected already. Without
// UniqueConnection a second run would call the end slot twice for one job and take two off the
// counter.
void QYvsCentralWindow::connectFeatureJobs(YVSFeatureTree* pTree)
{
    connect(pTree, &YVSFeatureTree::SigEndExportFeature, this, &QYvsCentralWindow::OnEndFeatureExport,
        Qt::UniqueConnection);
    connect(pTree, &YVSFeatureTree::SigEndImportFeature, this, &QYvsCentralWindow::OnEndFeatureImport,
        Qt::UniqueConnection);
}

// Starts one export job per usable camera, gives them all the same temporary file, waits for their
// end slots and renames the file over the target. False means the target was not replaced: no
// temporary file, no camera to save, a failed or vanished job, or a failed rename.
bool QYvsCentralWindow::WriteProjectFile(const QString& strPath)
{
    // The records go to a file beside the target, which is replaced only by a whole project.
    const QFileInfo target(strPath);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    // The jobs get the file by name, so only the handle is closed here. The object still owns the
    // file and deletes it in its destructor on each return that comes before the rename.
    temp.close();
    const QString strTemp = temp.fileName();

    ZYQCustomLoadingDialog::showLoading(tr("Saving the project file..."), kLoadingId);
    g_bExportSuccess = true;
    {
        QMutexLocker locker(&g_projectLock);
        // The one is this function's own hold, released after the loop. If the first job ends at
        // once, the counter goes 1, 2, 1 and not to 0, so the end slot does not hide the loading
        // box while other jobs are still to start.
        g_nPendingExports = 1;
    }
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QList<int> started;
    for (int i = 0; pRegistry && i < pRegistry->GetCameraTaskCount(); ++i) {
        QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        if (!pTask || pEntry->GetDeviceType() == kCameraLinkDevice || pTask->GetCameraState() != 1)
            continue;
        YVSFeatureTree* pTree = featureTreeOf(pEntry->GetCameraId());
        if (!pTree)
            continue;
        connectFeatureJobs(pTree);
        // Counted before the start, because the end slot may run before saveFeatures returns.
        incrementPending(g_nPendingExports);
        pTree->saveFeatures(true, strTemp);
        started << pEntry->GetCameraId();
    }
    decrementPending(g_nPendingExports);
    // With no job started no end slot will run, so the loading box has to be hidden here.
    if (!pRegistry || started.isEmpty()) {
        ZYQCustomLoadingDialog::hideLoading(kLoadingId);
        return false;
    }
    // A job that could not report counts as a failure, since its record may be missing from the
    // temporary file.
    if (!waitForJobs(g_nPendingExports, started))
        g_bExportSuccess = false;
    ZYQCustomLoadingDialog::hideLoading(kLoadingId);
    if (!g_bExportSuccess)
        return false;
    // The temporary file is private to its owner; a project gets the target's or the usual permissions.
    QFile::setPermissions(strTemp,
        target.exists() ? QFile::permissions(target.absoluteFilePath())
                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // An atomic replace: the old project stays until the new one is whole.
    if (std::rename(QFile::encodeName(strTemp).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    // The temporary name is gone after the rename and the file now belongs to the project, so the
    // destructor has nothing left to delete.
    temp.setAutoRemove(false);
    return true;
}

void QYvsCentralWindow::OnEndFeatureExport(bool bSuccess, long lCameraID)
{
    Q_UNUSED(lCameraID)
    if (!bSuccess)
        g_bExportSuccess = false;
    // Zero is reached here only if WriteProjectFile has already released its hold; otherwise that
    // function hides the box after its wait.
    if (decrementPending(g_nPendingExports) == 0)
        ZYQCustomLoadingDialog::hideLoading(kLoadingId);
}

// Opens the camera of each record, then loads the stored features into those that connected.
// Returns 0 when nothing usable was read or a record is malformed, 1 when the records were read
// but no import succeeded, and 2 otherwise. Serials that were not found, not opened or not
// connected are added to notFound.
int QYvsCentralWindow::ReadProjectFile(const QString& strPath, QStringList& notFound)
{
    if (!m_pDevList)
        return 0;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    ZYQCustomLoadingDialog::showLoading(tr("Opening the project file..."), kLoadingId);
    g_bImportSuccess = false;
    {
        QMutexLocker locker(&g_projectLock);
        g_nPendingImports = 1;
    }
    g_failedCameras.clear();

    const QString strText = QString::fromUtf8(file.readAll());
    file.close();
    int nResult = 0;
    QList<int> opened;
    QMap<int, QString> features;
    QMap<int, QString> serials;
    const QStringList records = strText.split(YVSFeatureImExThread::kBagSeparatorFirst, Qt::KeepEmptyParts);
    for (const QString& strRecord : records) {
        // Each record begins with the separator, so a file with two records splits into three
        // pieces, the first of them empty.
        if (strRecord.trimmed().isEmpty())
            continue;
        const QStringList fields = strRecord.split(YVSFeatureImExThread::kBagSeparatorSecond, Qt::KeepEmptyParts);
        // One malformed record ends the reading with 0, and the step that closes the other cameras
        // is then skipped.
        if (fields.size() != 2) {
            nResult = 0;
            break;
        }
        const QString strSerial = fields.at(0).trimmed();
        const long lCameraID = m_pDevList->findCameraId(2, strSerial);
        if (lCameraID < 0) {
            notFound << strSerial;
        } else {
            YVSOperateCameraThread::ShowFlags stQuiet;
            stQuiet.bShowLoading = 0;
            stQuiet.bSecond = 0;
            YVSOperateCameraThread::setShowFlags(stQuiet);
            if (OnOpenCamera(lCameraID, false)) {
                // A serial may occur twice: the camera is listed once, and the later record
                // replaces the earlier features in the map.
                if (!opened.contains(int(lCameraID)))
                    opened << int(lCameraID);
                features[int(lCameraID)] = fields.at(1);
                serials[int(lCameraID)] = strSerial;
            } else {
                notFound << strSerial;
            }
        }
        // Set for a camera that was not found too: it means only that the record was well formed.
        // The import results decide below whether 2 stands.
        nResult = 2;
    }
    // IsConnected is read below, so the opening threads must have ended first.
    YVSOperateCameraThread::waitForThreadEnd(true);

    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry) {
        ZYQCustomLoadingDialog::hideLoading(kLoadingId);
        return nResult;
    }
    QList<int> imports;
    for (int nId : qAsConst(opened)) {
        QCameraBasicTask* pEntry = pRegistry->FindCameraTask(nId);
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        YVSFeatureTree* pTree = pTask && pTask->IsConnected() ? featureTreeOf(nId) : nullptr;
        if (pTree) {
            imports << nId;
            connectFeatureJobs(pTree);
            incrementPending(g_nPendingImports);
            pTree->loadFeatures(true, features.value(nId));
        } else {
            g_failedCameras << nId;
            notFound << serials.value(nId);
        }
    }
    decrementPending(g_nPendingImports);
    waitForJobs(g_nPendingImports, imports);

    // Loops over a copy, since an import slot that runs during a disconnect may append to the
    // list.
    for (int nId : QList<int>(g_failedCameras))
        OnCameraDisconnect(nId);
    if (nResult == 2) {
        // One success is enough: with three imports and one failure the result stays 2, with three
        // failures it becomes 1 and the other cameras are left open.
        if (!imports.isEmpty() && g_bImportSuccess) {
            closeAllCamerasExcept(imports);
            COMMONINTERFACE::SetCurrentCameraId(imports.last());
        } else {
            nResult = 1;
        }
    }
    g_failedCameras.clear();
    if (YVSListenManager* pHub = YVSListenManager::instance()) {
        int nType = kCameraItemType;
        pHub->notifyCurrentItemChanged(nType);
    }
    ZYQCustomLoadingDialog::hideLoading(kLoadingId);
    return nResult;
}

// Sorts a finished import into success or failure before it lowers the counter. A failed camera
// goes to g_failedCameras, which ReadProjectFile disconnects after the wait.
void QYvsCentralWindow::OnEndFeatureImport(bool bSuccess, long lCameraID)
{
    YVSFeatureTree* pTree = featureTreeOf(lCameraID);
    if (!bSuccess && pTree && pTree->lastCheckCode() == YVSFeatureImExThread::kParamError
        && !pTree->lastFailedFeatures().isEmpty()) {
        // The camera refused some values: it stays open, and the user learns which.
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
        const QString strName = pEntry ? pEntry->GetCameraName() : QString();
        const QString strText
            = tr("The camera refused these features: %1").arg(pTree->lastFailedFeatures().join(QStringLiteral(", ")));
        YVS_LOG_WARN(strText);
        if (QFunction* pHub = QFunction::GetInstance())
            QFunction::ShowMessage(pHub, QFunction::MsgWarning, strName, strText);
        bSuccess = true;
    }
    if (bSuccess)
        g_bImportSuccess = true;
    else
        g_failedCameras << int(lCameraID);
    // Unlike the export slot, this one leaves the loading box alone: ReadProjectFile still has
    // cameras to disconnect and close after the last report.
    decrementPending(g_nPendingImports);
}
