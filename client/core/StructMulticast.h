#ifndef STRUCTMULTICAST_H
#define STRUCTMULTICAST_H

#include "YVCameraControl.h"

#include <QMetaType>

// A camera's multicast setting, kept by the device list on the camera's item.
// Roles: 0 controller and data receiver, 1 controller, 2 data receiver (the
// camera is then opened as a monitor).
struct StructMulticast {
    int nRole = 0;
    bool bEnable = false;
    quint32 nIP = YV_GIGE_DEFAULT_MULTICAST_IP; // 239.192.1.1
    quint32 nPort = YV_GIGE_DEFAULT_MULTICAST_PORT;

    // The SDK's transmission type for this setting: unicast while disabled.
    _YV_TRANSMISSION_TYPE_T toTransmissionType() const;

    // The meta-type id, registered under "StructMulticast" on first use.
    static int metaTypeId();
};

Q_DECLARE_METATYPE(StructMulticast)

#endif // STRUCTMULTICAST_H
