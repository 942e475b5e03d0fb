// The virtual camera's enumeration block, as a test finds it.
#ifndef VIRTUALCAMERAINFO_H
#define VIRTUALCAMERAINFO_H

#include "YVCameraControl.h"

#include <cstring>

// Valid until the next enumeration, like every block of the list.
inline const YV_CC_DEVICE_INFO* findVirtualCamera(YV_DEVICE_LIST& list)
{
    if (YV_CC_EnumDevices(YV_ENUM_MASK_GIGE_USB, &list) != YV_OK)
        return nullptr;
    for (unsigned i = 0; i < list.nDeviceNum; ++i)
        if (std::strncmp(list.pDeviceInfo[i]->SpecialInfo.stGigEInfo.chModelName, "TQ-VC5000", 32) == 0)
            return list.pDeviceInfo[i];
    return nullptr;
}

#endif // VIRTUALCAMERAINFO_H
