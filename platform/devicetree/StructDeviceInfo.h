#ifndef STRUCTDEVICEINFO_H
#define STRUCTDEVICEINFO_H

#include "StructNicInfo.h"
#include "StructUSBControllerInfo.h"
#include "YVCameraControl.h"

#include <QMetaType>

#include <cstddef>

// One device the device list knows: its id and state, the camera SDK's block
// for it and the adapter, USB controller and GenTL interface it hangs on.
struct StructDeviceInfo {
    StructDeviceInfo();

    int nCameraID = -1;
    int nDeviceState = 0; // 6 and 7: in use by another host; 1: added by IP
    YV_CC_DEVICE_INFO stDevInfo; // the SDK's block; blank = GigE with no data
    StructNicInfo stNicInfo;
    StructUSBControllerInfo stUSBControllerInfo;
    YV_GENTL_IF_INFO stGenTLIfInfo;
    unsigned char bFlag = 0;
    unsigned int nMulticastIP = 0;
    int nMulticastPort = 0;

    // Transport layer code of the SDK block (YV_GIGE_DEVICE, ...).
    int transportLayer() const;
    void setTransportLayer(int nTLayerType);

    // The meta-type id, registered under "StructDeviceInfo" on first use.
    static int metaTypeId();
};

static_assert(sizeof(StructDeviceInfo) == 968, "StructDeviceInfo layout");
static_assert(offsetof(StructDeviceInfo, stDevInfo) == 8, "SDK block offset");
static_assert(offsetof(StructDeviceInfo, stNicInfo) == 624, "adapter offset");
static_assert(offsetof(StructDeviceInfo, stUSBControllerInfo) == 672, "USB controller offset");
static_assert(offsetof(StructDeviceInfo, stGenTLIfInfo) == 728, "GenTL interface offset");
static_assert(offsetof(StructDeviceInfo, nMulticastIP) == 960, "multicast offset");

Q_DECLARE_METATYPE(StructDeviceInfo)

#endif // STRUCTDEVICEINFO_H
