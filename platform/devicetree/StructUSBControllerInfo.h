#ifndef STRUCTUSBCONTROLLERINFO_H
#define STRUCTUSBCONTROLLERINFO_H

#include <QMetaType>
#include <QString>

// The USB controller of a USB3 Vision device, as the host diagnostics library
// reports it; the five texts are the rows of the device list's information.
struct StructUSBControllerInfo {
    int nIndex = -1;
    QString strDescription;
    QString strVendorID;
    QString strDeviceID;
    QString strSubSystemID;
    QString strRevision;
    int nReserved = 0;
};

static_assert(sizeof(StructUSBControllerInfo) == 56, "StructUSBControllerInfo is carried by value in a fixed layout");

Q_DECLARE_METATYPE(StructUSBControllerInfo)

#endif // STRUCTUSBCONTROLLERINFO_H
