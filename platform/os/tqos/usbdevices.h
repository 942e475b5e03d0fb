#pragma once
// The USB host controllers, hubs and devices of /sys/bus/usb/devices (read under the
// sysroot), as the suite's USB tree shows them.
//
// A controller is the PCI function above a root hub; its driver key is its PCI address.
// Its driver entry: description the pci.ids name, provider "Linux kernel", version the
// driver module's (else the kernel release), date the kernel's build date from
// /proc/sys/kernel/version as "M-D-YYYY" (empty when it names none). A controller with
// no bound driver has no entry.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tqos {

struct UsbDevice {
    QString sysName; // "usb2", "2-1", "2-1.3"
    int port = 0; // port on the parent hub, 0 for a root hub
    bool connected = true; // false for an empty port of a hub
    int busNumber = 0;
    int address = 0; // devnum
    int speedMbps = 0; // 1, 12, 480, 5000, ...
    int configurationValue = 0;
    int maxChild = 0; // ports, for a hub
    QByteArray descriptors; // the device descriptor, then the configuration descriptor sets
    QByteArray hubDescriptor; // for a hub; built from maxchild when usbfs does not give it
    QString manufacturer, product, serial;
    QVector<UsbDevice> children; // one per port of a hub, empty ports included, in port order
};

struct UsbController {
    QString pciAddress; // "0000:00:14.0", the driver key
    QString name; // pci.ids name
    quint32 vendorId = 0, deviceId = 0, subsystemId = 0, revision = 0;
    UsbDevice rootHub;
};

struct UsbControllerDriver {
    QString description, provider, date, version;
};

QVector<UsbController> listUsbControllers();

// False when no such controller has a bound driver.
bool readUsbControllerDriver(const QString& driverKey, UsbControllerDriver* driver);

// "M-D-YYYY" of the kernel's build date in a /proc/sys/kernel/version text; empty when none.
QString kernelBuildDate(const QString& versionText);

} // namespace tqos
