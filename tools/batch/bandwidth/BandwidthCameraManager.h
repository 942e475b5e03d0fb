#ifndef BWM_BANDWIDTHCAMERAMANAGER_H
#define BWM_BANDWIDTHCAMERAMANAGER_H

#include <QMutex>

#include <vector>

namespace bwm {

class BandwidthCameraEntry;

// The process-wide registry of the cameras the bandwidth manager has opened.
// Only the analysis thread adds and removes; the window finds.
class BandwidthCameraManager
{
public:
    static BandwidthCameraManager* GetInstance();

    BandwidthCameraEntry* FindCameraTask(int nCameraId);
    BandwidthCameraEntry* AddCameraTask(int nCameraId);
    void RemoveCameraTask(BandwidthCameraEntry* pEntry);
    int count();

private:
    BandwidthCameraManager() = default;

    std::vector<BandwidthCameraEntry*> m_entries;
    QMutex m_lock;
};

} // namespace bwm

#endif // BWM_BANDWIDTHCAMERAMANAGER_H
