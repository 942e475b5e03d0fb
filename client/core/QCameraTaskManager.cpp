/*
 * Keeps one process-wide list of camera entries and hands out raw or shared pointers to them by
 * camera id or position. GetInstance creates the registry on first use, and DestroyInstance ends
 * it for good. Lookups scan the list under m_lock, while the walks that query tasks
 * (GetCameraIdsInState, IsAnyCameraOpen) run over a copy from Snapshot, so no task is called with
 * the lock held. RemoveCameraTask also notes the id and starts a timer that IsRecentlyRemoved
 * reads later. The ids being deleted form a separate list, kept without the lock.
 */
#include "QCameraTaskManager.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

std::atomic<QCameraTaskManager*> g_registry{nullptr};
std::atomic<bool> g_destroyed{false};
std::mutex g_instanceLock;

// A removal this recent still counts as the camera being deleted.
const qint64 kRecentRemovalMs = 500;

} // namespace

QCameraTaskManager::QCameraTaskManager() = default;

QCameraTaskManager::~QCameraTaskManager() = default;

QCameraTaskManager* QCameraTaskManager::GetInstance()
{
    if (QCameraTaskManager* pRegistry = g_registry.load())
        return pRegistry;
    std::lock_guard<std::mutex> locker(g_instanceLock);
    if (g_destroyed.load())
        return nullptr;
    // Tested again under the lock: two threads can both read null above, and the second must find
    // the first one's registry instead of making another.
    if (!g_registry.load())
        g_registry.store(new (std::nothrow) QCameraTaskManager);
    return g_registry.load();
}

void QCameraTaskManager::DestroyInstance()
{
    QCameraTaskManager* pRegistry = nullptr;
    {
        std::lock_guard<std::mutex> locker(g_instanceLock);
        // Set in the same locked section as the exchange, so a GetInstance that was waiting for
        // the lock returns null instead of creating a new registry.
        g_destroyed.store(true);
        pRegistry = g_registry.exchange(nullptr);
    }
    // Outside the lock: a task that ends may still ask for the registry (and find none).
    delete pRegistry;
}

QCameraBasicTask* QCameraTaskManager::AddCameraTask(int nCameraId)
{
    std::lock_guard<std::mutex> locker(m_lock);
    for (const auto& pEntry : m_entries) {
        if (pEntry->GetCameraId() == nCameraId)
            return nullptr;
    }
    std::shared_ptr<QCameraBasicTask> pEntry(QCameraBasicTask::Create());
    if (!pEntry)
        return nullptr;
    // Set under the lock, so two adds of one id never both succeed.
    pEntry->m_nCameraId.store(nCameraId);
    try {
        // Growing the vector can throw. The list is then unchanged, and pEntry frees the new entry
        // on return.
        m_entries.push_back(pEntry);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return pEntry.get();
}

void QCameraTaskManager::RemoveCameraTask(int nCameraId)
{
    if (nCameraId < 0)
        return;
    std::shared_ptr<QCameraBasicTask> pRemoved;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
            [nCameraId](const auto& pEntry) { return pEntry->GetCameraId() == nCameraId; });
        if (it == m_entries.end())
            return;
        m_nLastRemovedId = nCameraId;
        m_removalTime.start();
        // Moved out first, so that erase destroys an empty pointer and the list's reference
        // survives until the lock is released.
        pRemoved = std::move(*it);
        m_entries.erase(it);
    }
    // Freed outside the lock: the task's teardown may take a while.
    pRemoved.reset();
}

QCameraBasicTask* QCameraTaskManager::FindCameraTask(int nCameraId)
{
    // The shared pointer ends with this statement, so the raw one stays valid only while the
    // registry or another holder keeps the entry.
    return FindSharedCameraTask(nCameraId).get();
}

std::shared_ptr<QCameraBasicTask> QCameraTaskManager::FindSharedCameraTask(int nCameraId)
{
    if (nCameraId < 0)
        return nullptr;
    std::lock_guard<std::mutex> locker(m_lock);
    for (const auto& pEntry : m_entries) {
        if (pEntry->GetCameraId() == nCameraId)
            return pEntry;
    }
    return nullptr;
}

QCameraBasicTask* QCameraTaskManager::GetCameraTaskAt(int nIndex)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (nIndex < 0 || size_t(nIndex) >= m_entries.size())
        return nullptr;
    return m_entries[size_t(nIndex)].get();
}

int QCameraTaskManager::GetCameraTaskCount()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return int(m_entries.size());
}

int QCameraTaskManager::GetCameraCountBySerialNumber(const QString& strSerialNumber)
{
    std::lock_guard<std::mutex> locker(m_lock);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
        [&strSerialNumber](const auto& pEntry) { return pEntry->GetSerialNumber() == strSerialNumber; }));
}

std::vector<std::shared_ptr<QCameraBasicTask>> QCameraTaskManager::Snapshot()
{
    std::lock_guard<std::mutex> locker(m_lock);
    // The copied pointers keep each entry alive even if it is removed during the walk.
    return m_entries;
}

QList<int> QCameraTaskManager::GetCameraIdsInState(int nState)
{
    QList<int> ids;
    for (const auto& pEntry : Snapshot()) {
        std::shared_ptr<QCameraTask> pTask = pEntry->GetSharedCameraTask();
        if (!pTask || pTask->GetCameraState() != nState || unsigned(pEntry->GetDeviceType()) == YV_CAMERALINK_DEVICE)
            continue;
        ids << pEntry->GetCameraId();
    }
    return ids;
}

bool QCameraTaskManager::IsRecentlyRemoved(int nCameraId) const
{
    // Only the latest removal is remembered. With id 7 removed, a query for 7 is true after 300 ms
    // and false after 501 ms, and false at once when id 8 is removed in between.
    return nCameraId == m_nLastRemovedId && m_removalTime.isValid() && IsWithinRemovalWindow(m_removalTime.elapsed());
}

bool QCameraTaskManager::IsWithinRemovalWindow(qint64 nElapsedMs)
{
    return nElapsedMs <= kRecentRemovalMs;
}

bool QCameraTaskManager::IsAnyCameraOpen()
{
    for (const auto& pEntry : Snapshot()) {
        std::shared_ptr<QCameraTask> pTask = pEntry->GetSharedCameraTask();
        if (pTask && pTask->GetCameraState() != QCameraTask::StateClosed)
            return true;
    }
    return false;
}

void QCameraTaskManager::AddDeletingCamera(int nCameraId)
{
    // Each id is held once, so a single removeOne clears it.
    if (!m_deletingIds.contains(nCameraId))
        m_deletingIds << nCameraId;
}

bool QCameraTaskManager::IsCameraDeleting(int nCameraId) const
{
    return m_deletingIds.contains(nCameraId);
}

void QCameraTaskManager::RemoveDeletingCamera(int nCameraId)
{
    m_deletingIds.removeOne(nCameraId);
}
