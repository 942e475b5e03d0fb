#include "TestCameras.h"

#include <cstring>

bool TestCameras::find(const char* pszModel, YV_CC_DEVICE_INFO* pInfo)
{
    YV_DEVICE_LIST list{};
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return false;
    for (unsigned i = 0; i < list.nDeviceNum; ++i) {
        // Blocks are valid until the next enumeration: the caller gets a copy.
        const YV_CC_DEVICE_INFO* block = list.pDeviceInfo[i];
        const bool usb = block->nTLayerType == YV_USB_DEVICE;
        const char* model = usb ? block->SpecialInfo.stUsb3VInfo.chModelName : block->SpecialInfo.stGigEInfo.chModelName;
        if (std::strncmp(model, pszModel, usb ? 64 : 32) == 0) {
            if (pInfo)
                *pInfo = *list.pDeviceInfo[i];
            return true;
        }
    }
    return false;
}

YV_CC_DEVICE_INFO TestCameras::virtualCamera()
{
    YV_CC_DEVICE_INFO info{};
    find(kVirtualModel, &info);
    return info;
}
