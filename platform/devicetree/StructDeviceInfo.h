#ifndef STRUCTDEVICEINFO_H
#define STRUCTDEVICEINFO_H

#include "StructNicInfo.h"
#include "StructUSBControllerInfo.h"
#include "YVCameraControl.h"

#include <QMetaType>

#include <cstddef>

// A device's state as the device tree reports it and the device list updates it: a
// range per transport layer; the USB3 Vision states from Usb2Free to Usb2Last are a
// camera on a USB 2.0 port. Values without a name are the device tree's own.
enum class DeviceState : int {
    None = 0,
    GigeFree = 1,
    GigeInUse = 2, // by another program
    GigeUnreachable = 3, // not in the adapter's subnet: offered the IP dialog instead of opening
    GigeOpen = 4,
    GigeGrabbing = 5,
    GigeOtherHost = 6, // controlled by another host, which may stream to a multicast group
    GigeOtherHostOpen = 7, // that stream received here
    UsbFree = 8,
    UsbInUse = 9,
    UsbOpen = 10,
    UsbGrabbing = 11,
    Usb2Free = 13,
    Usb2InUse = 14,
    Usb2Open = 15,
    Usb2Grabbing = 16,
    Usb2Last = 17,
    CameraLinkFree = 18,
    CameraLinkOpen = 19,
    GenTLClosed = 21,
    GenTLOpen = 22,
    GenTLGrabbing = 23
};

// One device the device list knows: its id and state, the camera SDK's block
// for it and the adapter, USB controller and GenTL interface it hangs on.
struct StructDeviceInfo {
    StructDeviceInfo();

    int nCameraID = -1;
    DeviceState nDeviceState = DeviceState::None; // a camera added by IP is GigeFree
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
