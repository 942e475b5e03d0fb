#pragma once
// One camera item of the device list as the bundle export copies it, in tree order,
// on the GUI thread when an export starts: the fields of the device tree's record that
// the camera files show.

#include "YVCameraControl.h"

#include <QString>

struct StructBundleCamera {
    int itemType = 0; // 8 GigE Vision, 9 USB3 Vision; others are skipped
    QString displayText;
    YV_CC_DEVICE_INFO devInfo = {};
    int deviceState = 0; // 13..17: on a USB 2.0 port
    int nicIp = -1; // the network card's IPv4 address
};
