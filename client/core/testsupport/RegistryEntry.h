// An entry of the client's camera registry opened on a camera block, as the
// device list opens a camera, and its removal.
#ifndef REGISTRYENTRY_H
#define REGISTRYENTRY_H

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "StructDeviceInfo.h"

#include <QString>

class RegistryEntry
{
public:
    // A registry entry of that id for any camera block (with that name, if one),
    // connected as the controller; null (and the code) when the connection fails.
    static QCameraBasicTask* connect(
        int nCameraId, const YV_CC_DEVICE_INFO& info, int* pCode = nullptr, const QString& strName = QString())
    {
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(nCameraId);
        if (!pEntry)
            return nullptr;
        StructDeviceInfo st;
        st.nCameraID = nCameraId;
        st.stDevInfo = info;
        pEntry->SetDeviceInfo(nCameraId, st);
        if (!strName.isEmpty())
            pEntry->SetCameraName(strName);
        const int nCode = pEntry->_ConnectCamera(0);
        if (pCode)
            *pCode = nCode;
        return nCode == 0 ? pEntry : nullptr;
    }
    // connect(), as the entry's task.
    static QCameraTask* connectTask(int nCameraId, const YV_CC_DEVICE_INFO& info, const QString& strName = QString())
    {
        QCameraBasicTask* pEntry = connect(nCameraId, info, nullptr, strName);
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }
    // After the shutdown there is no registry: it closed what it held.
    static void remove(int nCameraId)
    {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        if (!pRegistry)
            return;
        if (QCameraBasicTask* pEntry = pRegistry->FindCameraTask(nCameraId))
            pEntry->_DisConnectCamera();
        pRegistry->RemoveCameraTask(nCameraId);
    }
};

#endif // REGISTRYENTRY_H
