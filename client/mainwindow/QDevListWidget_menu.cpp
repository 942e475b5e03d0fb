// The device list's context menu and the camera commands the central window
// calls back for.

#include "QDevListWidget.h"

bool QDevListWidget::createContextMenu()
{
    return true;
}
void QDevListWidget::OnDevListCunstomContextMenuRequested(const QPoint&) {}
void QDevListWidget::OnRBtnClicked(QAction*) {}
void QDevListWidget::toggleStayTop(QTreeWidgetItem*) {}
void QDevListWidget::addRemoteCamera() {}
void QDevListWidget::modifyCameraIp(long) {}
void QDevListWidget::modifyCurrentCameraIp() {}
void QDevListWidget::multicastSetting() {}
void QDevListWidget::renameUserId() {}
