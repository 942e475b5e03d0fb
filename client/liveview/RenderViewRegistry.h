#ifndef RENDERVIEWREGISTRY_H
#define RENDERVIEWREGISTRY_H

// The one render view per id of the process. The views have no parent: the
// registry creates and deletes them, the render area only places them.
// GUI thread only.

#include <QMap>

class QRenderWidget;

namespace COMMONINTERFACE {

QMap<int, QRenderWidget*>& GetRenderWidgetMap();
// The view of the id, created on first use. An id of -1 or more that is not a
// registered camera gets the placeholder view (-1), which starts hidden.
QRenderWidget* GetRenderWidget(int nId);
// Tells the listeners (view removed) while the view still exists, then deletes it.
void RemoveRenderWidget(int nId);
void DeleteAllRenderWidgets();

} // namespace COMMONINTERFACE

#endif // RENDERVIEWREGISTRY_H
