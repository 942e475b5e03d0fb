// Views of the virtual camera opened the way the central window opens them:
// a registry entry, a connect, the registry's view, AttachCamera.
#ifndef LIVEVIEWFIXTURE_H
#define LIVEVIEWFIXTURE_H

#include "DeviceListFixture.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"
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
    return RegistryEntry::connectTask(nId, DeviceListFixture::virtualCamera(), QStringLiteral("VC-%1").arg(nId));
}

inline void closeCamera(int nId)
{
    COMMONINTERFACE::RemoveRenderWidget(nId);
    RegistryEntry::remove(nId);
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
