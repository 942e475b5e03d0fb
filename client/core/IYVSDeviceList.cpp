#include "IYVSDeviceList.h"

#include "CommonInterface.h"

IYVSDeviceList::~IYVSDeviceList()
{
    // A worker must never reach a device list that is gone.
    if (COMMONINTERFACE::GetDevListWidget() == this)
        COMMONINTERFACE::SetDevListWidget(nullptr);
}
