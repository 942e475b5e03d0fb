/*
 * Keeps the opened cameras' entries in a list that is searched by camera id. A new entry still has
 * id -1 and cannot be found until its SetDeviceInfo is called. The mutex guards the list but not
 * the entries, so a pointer from FindCameraTask is good only until that entry is removed.
 */
#include "BandwidthCameraManager.h"

#include "BandwidthCameraEntry.h"

#include <new>

namespace bwm {

BandwidthCameraManager* BandwidthCameraManager::GetInstance()
{
    // Never destroyed: the window closes the cameras before the process ends.
    static BandwidthCameraManager* instance = new (std::nothrow) BandwidthCameraManager;
    // Null if the one allocation failed; taskOf checks for that.
    return instance;
}

BandwidthCameraEntry* BandwidthCameraManager::FindCameraTask(int nCameraId)
{
    if (nCameraId < 0)
        return nullptr;
    QMutexLocker lock(&m_lock);
    for (BandwidthCameraEntry* entry : m_entries)
        if (entry->GetCameraId() == nCameraId)
            return entry;
    return nullptr;
}

BandwidthCameraEntry* BandwidthCameraManager::AddCameraTask(int nCameraId)
{
    // Must come before the lock below, because FindCameraTask takes the same non-recursive mutex.
    // An id already present gives null, not the existing entry.
    if (FindCameraTask(nCameraId))
        return nullptr;
    BandwidthCameraEntry* entry = BandwidthCameraEntry::Create();
    if (!entry)
        return nullptr;
    QMutexLocker lock(&m_lock);
    m_entries.push_back(entry);
    return entry;
}

void BandwidthCameraManager::RemoveCameraTask(BandwidthCameraEntry* pEntry)
{
    if (!pEntry)
        return;
    BandwidthCameraEntry* gone = nullptr;
    {
        QMutexLocker lock(&m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            // Matches by id, not by pointer. The entry found is deleted below, so the caller must
            // not use pEntry afterwards.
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

int BandwidthCameraManager::count()
{
    QMutexLocker lock(&m_lock);
    return int(m_entries.size());
}

} // namespace bwm
