/*
 * Keeps one render view per id in a single map and builds a view the first time its id is asked
 * for. Ids of -1 or more without a registered camera share the view stored under -1. Removing one
 * view notifies the listen hub first, while deleting all of them notifies no one.
 */
#include "RenderViewRegistry.h"

#include "QCameraTaskManager.h"
#include "QRenderWidget.h"
#include "YVSListenManager.h"

#include <new>

namespace {

const int kPlaceholderId = -1;

QMap<int, QRenderWidget*> g_views;

bool isRegisteredCamera(int nId)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry && pRegistry->FindCameraTask(nId);
}

} // namespace

namespace COMMONINTERFACE {

QMap<int, QRenderWidget*>& GetRenderWidgetMap()
{
    return g_views;
}

QRenderWidget* GetRenderWidget(int nId)
{
    if (QRenderWidget* pView = g_views.value(nId))
        return pView;
    // Id 5 without a registered camera becomes -1; an id of -2 or below skips this and gets a view
    // of its own.
    if (nId >= kPlaceholderId && !isRegisteredCamera(nId)) {
        nId = kPlaceholderId;
        if (QRenderWidget* pView = g_views.value(nId))
            return pView;
    }
    auto* pView = new (std::nothrow) QRenderWidget(nId);
    if (!pView)
        return nullptr;
    pView->setObjectName(QStringLiteral("YVSRenderWidget"));
    if (nId == kPlaceholderId)
        pView->hide();
    g_views.insert(nId, pView);
    return pView;
}

void RemoveRenderWidget(int nId)
{
    QRenderWidget* pView = g_views.value(nId);
    if (!pView)
        return;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyRenderViewRemoved(nId);
    g_views.remove(nId);
    delete pView;
}

void DeleteAllRenderWidgets()
{
    // The map is emptied before the views die, so a lookup during their destruction finds no
    // dangling pointer.
    const QMap<int, QRenderWidget*> views = g_views;
    g_views.clear();
    qDeleteAll(views);
}

} // namespace COMMONINTERFACE
