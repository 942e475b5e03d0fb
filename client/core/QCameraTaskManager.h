#ifndef QCAMERATASKMANAGER_H
#define QCAMERATASKMANAGER_H

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QCameraBasicTask;

// The process-wide registry of opened cameras, one entry per camera id, in the
// order they were added. Entries are removed on the GUI thread only, after the
// camera's workers have stopped; a worker that must outlive a removal holds the
// entry through FindSharedCameraTask. Walks skip entries without a task: such an
// entry is being opened, has just been closed, or serves an IP dialog.
class QCameraTaskManager
{
public:
    // Null once DestroyInstance has run.
    static QCameraTaskManager* GetInstance();
    static void DestroyInstance();

    // Null when the id already has an entry. The entry carries the id at once.
    QCameraBasicTask* AddCameraTask(int nCameraId);
    void RemoveCameraTask(int nCameraId);
    QCameraBasicTask* FindCameraTask(int nCameraId);
    std::shared_ptr<QCameraBasicTask> FindSharedCameraTask(int nCameraId);
    QCameraBasicTask* GetCameraTaskAt(int nIndex);
    int GetCameraTaskCount();
    int GetCameraCountBySerialNumber(const QString& strSerialNumber);
    // The ids whose task is in that state (1 open, 2 grabbing), Camera Link
    // devices left out: the cameras that start all and stop all reach.
    QList<int> GetCameraIdsInState(int nState);

    // GUI thread only.
    // True within 500 ms of the id's removal (late events of a closed camera).
    bool IsRecentlyRemoved(int nCameraId) const;
    static bool IsWithinRemovalWindow(qint64 nElapsedMs);
    bool IsAnyCameraOpen();
    void AddDeletingCamera(int nCameraId);
    bool IsCameraDeleting(int nCameraId) const;
    void RemoveDeletingCamera(int nCameraId);

private:
    QCameraTaskManager();
    ~QCameraTaskManager();

    // Copies of the entries, taken under the lock, for walks that call into tasks.
    std::vector<std::shared_ptr<QCameraBasicTask>> Snapshot();

    std::mutex m_lock;
    std::vector<std::shared_ptr<QCameraBasicTask>> m_entries;
    QList<int> m_deletingIds;
    int m_nLastRemovedId = -1;
    QElapsedTimer m_removalTime;
};

#endif // QCAMERATASKMANAGER_H
