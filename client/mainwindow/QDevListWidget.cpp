#include "QDevListWidget.h"

#include "CommonInterface.h"

QDevListWidget::QDevListWidget(QWidget* parent)
    : QWidget(parent)
{
    COMMONINTERFACE::SetDevListWidget(this);
}

QDevListWidget::~QDevListWidget()
{
    if (COMMONINTERFACE::GetDevListWidget() == this)
        COMMONINTERFACE::SetDevListWidget(nullptr);
}

bool QDevListWidget::getDeviceInfo(long, StructDeviceInfo*)
{
    return false;
}

QString QDevListWidget::getCameraItemText(long)
{
    return QString();
}

bool QDevListWidget::isCameraOccupied(long)
{
    return false;
}

void QDevListWidget::updateMulticastInfo(long, StructMulticast* pInfo)
{
    if (pInfo)
        *pInfo = StructMulticast();
}

void QDevListWidget::setMulticastInfo(long, StructMulticast)
{
}
