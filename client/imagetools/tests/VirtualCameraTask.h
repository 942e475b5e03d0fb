// The virtual camera opened through the camera registry, for tests below the live view.
#ifndef VIRTUALCAMERATASK_H
#define VIRTUALCAMERATASK_H

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"
#include "StructDeviceInfo.h"
#include "TestCameras.h"

namespace VirtualCameraTask {

// The registry entry nId connected to that device; null when it cannot be opened.
inline QCameraTask* open(int nId, const YV_CC_DEVICE_INFO& info = TestCameras::virtualCamera())
{
    return RegistryEntry::connectTask(nId, info);
}

inline void close(int nId)
{
    RegistryEntry::remove(nId);
}

} // namespace VirtualCameraTask

#endif // VIRTUALCAMERATASK_H
