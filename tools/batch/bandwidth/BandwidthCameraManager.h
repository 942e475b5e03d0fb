#ifndef BWM_QCAMERATASKMANAGER_H
#define BWM_QCAMERATASKMANAGER_H

#include <QMutex>

#include <vector>

namespace bwm {

class QCameraBasicTask;

// The process-wide registry of the cameras the bandwidth manager has opened.
// Only the analysis thread adds and removes; the window finds.
class QCameraTaskManager
{
public:
    static QCameraTaskManager* GetInstance();

    QCameraBasicTask* FindCameraTask(int nCameraId);
    QCameraBasicTask* AddCameraTask(int nCameraId);
    void RemoveCameraTask(QCameraBasicTask* pEntry);
    int count();

private:
    QCameraTaskManager() = default;

    std::vector<QCameraBasicTask*> m_entries;
    QMutex m_lock;
};

} // namespace bwm

#endif // BWM_QCAMERATASKMANAGER_H
