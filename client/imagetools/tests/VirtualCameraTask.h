// The virtual camera opened through the camera registry, for tests below the live view.
#ifndef VIRTUALCAMERATASK_H
#define VIRTUALCAMERATASK_H

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"
#include "TestCameras.h"

namespace VirtualCameraTask {

// The registry entry nId connected to that device; null when it cannot be opened.
inline QCameraTask* open(int nId, const YV_CC_DEVICE_INFO& info = TestCameras::virtualCamera())
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(nId);
    if (!pEntry)
        return nullptr;
    StructDeviceInfo st;
    st.nCameraID = nId;
    st.stDevInfo = info;
    pEntry->SetDeviceInfo(nId, st);
    return pEntry->_ConnectCamera(0) == 0 ? pEntry->GetCameraTask() : nullptr;
}

inline void close(int nId)
{
    if (QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(nId))
        pEntry->_DisConnectCamera();
    QCameraTaskManager::GetInstance()->RemoveCameraTask(nId);
}

} // namespace VirtualCameraTask

#endif // VIRTUALCAMERATASK_H
