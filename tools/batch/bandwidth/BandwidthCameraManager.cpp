#include "QCameraTaskManager.h"

#include "QCameraBasicTask.h"

#include <new>

namespace bwm {

QCameraTaskManager* QCameraTaskManager::GetInstance()
{
    // Never destroyed: the window closes the cameras before the process ends.
    static QCameraTaskManager* instance = new (std::nothrow) QCameraTaskManager;
    return instance;
}

QCameraBasicTask* QCameraTaskManager::FindCameraTask(int nCameraId)
{
    if (nCameraId < 0)
        return nullptr;
    QMutexLocker lock(&m_lock);
    for (QCameraBasicTask* entry : m_entries)
        if (entry->GetCameraId() == nCameraId)
            return entry;
    return nullptr;
}

QCameraBasicTask* QCameraTaskManager::AddCameraTask(int nCameraId)
{
    if (FindCameraTask(nCameraId))
        return nullptr;
    QCameraBasicTask* entry = QCameraBasicTask::Create();
    if (!entry)
        return nullptr;
    QMutexLocker lock(&m_lock);
    m_entries.push_back(entry);
    return entry;
}

void QCameraTaskManager::RemoveCameraTask(QCameraBasicTask* pEntry)
{
    if (!pEntry)
        return;
    QCameraBasicTask* gone = nullptr;
    {
        QMutexLocker lock(&m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->GetCameraId() == pEntry->GetCameraId()) {
                gone = *it;
                m_entries.erase(it);
                break;
            }
        }
    }
    // Closing the camera may take a while: not under the lock.
    delete gone;
}

int QCameraTaskManager::count()
{
    QMutexLocker lock(&m_lock);
    return int(m_entries.size());
}

} // namespace bwm
