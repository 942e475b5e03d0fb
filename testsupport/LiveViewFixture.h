// Views of the virtual camera opened the way the central window opens them:
// a registry entry, a connect, the registry's view, AttachCamera.
#ifndef LIVEVIEWFIXTURE_H
#define LIVEVIEWFIXTURE_H

#include "DeviceListFixture.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QRenderWidget.h"
#include "RenderTarget.h"
#include "RenderViewRegistry.h"
#include "StructDeviceInfo.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace LiveViewFixture {

// The registry entry of an opened virtual camera; null when it cannot be opened.
inline QCameraTask* openVirtualCamera(int nId)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->AddCameraTask(nId);
    if (!pEntry)
        return nullptr;
    StructDeviceInfo st;
    st.nCameraID = nId;
    st.stDevInfo = DeviceListFixture::virtualCamera();
    pEntry->SetDeviceInfo(nId, st);
    pEntry->SetCameraName(QStringLiteral("VC-%1").arg(nId));
    if (pEntry->_ConnectCamera(0) != 0)
        return nullptr;
    return pEntry->GetCameraTask();
}

inline void closeCamera(int nId)
{
    COMMONINTERFACE::RemoveRenderWidget(nId);
    if (QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(nId))
        pEntry->_DisConnectCamera();
    QCameraTaskManager::GetInstance()->RemoveCameraTask(nId);
}

// The image area as the user sees it.
inline QImage imageArea(QRenderWidget* pView)
{
    QWidget* pArea = pView->GetDisplayWidget();
    return pArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline quint64 paintCount(QRenderWidget* pView)
{
    const std::shared_ptr<RenderTarget> target = RenderTarget::find(pView->GetDisplayWidget()->winId());
    return target ? target->paintCount() : 0;
}

} // namespace LiveViewFixture

#endif // LIVEVIEWFIXTURE_H
