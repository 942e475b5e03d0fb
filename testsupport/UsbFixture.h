#pragma once
// A sysfs tree with an xHCI controller, its root hub, an external hub with an empty
// port and a USB3 Vision camera behind it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

class UsbFixture
{
public:
    explicit UsbFixture(const QString& root)
        : m_root(root)
    {
    }

    static QByteArray rootHubDescriptors()
    {
        return QByteArray::fromHex("120100030900030 96b1d030001060302 0101"
                                   "09021f00010100e000 090400000109000000 0705810304000c 063000000200");
    }
    static QByteArray hubDescriptors()
    {
        return QByteArray::fromHex("12012003090003 09e3052606050000010001"
                                   "09021f00010100a000 090400000109000000 0705810304000c 063000000200");
    }
    static QByteArray cameraDescriptors()
    {
        return QByteArray::fromHex("12012003ef020109 4b2a01000001010203 01"
                                   "0902480001010080fa 080b0003ef050000"
                                   "090400000 2ef050000 07058102000400 07050102000400"
                                   "090401000 1ef050100 07058202000400"
                                   "090402000 1ef050200 07058302000400");
    }

    void write(const QString& path, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(m_root + path).path());
        QFile f(m_root + path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }

    void link(const QString& target, const QString& path) const
    {
        QDir().mkpath(QFileInfo(m_root + path).path());
        QDir().mkpath(m_root + target);
        QFile::link(m_root + target, m_root + path);
    }

    void device(const QString& dir, int devnum, const QByteArray& devpath, int maxchild, const QByteArray& descriptors,
        const QByteArray& manufacturer, const QByteArray& product, const QByteArray& serial) const
    {
        write(dir + "/busnum", "2\n");
        write(dir + "/devnum", QByteArray::number(devnum) + "\n");
        write(dir + "/devpath", devpath + "\n");
        write(dir + "/speed", "5000\n");
        write(dir + "/maxchild", QByteArray::number(maxchild) + "\n");
        write(dir + "/bConfigurationValue", "1\n");
        write(dir + "/descriptors", descriptors);
        if (!manufacturer.isEmpty())
            write(dir + "/manufacturer", manufacturer + "\n");
        if (!product.isEmpty())
            write(dir + "/product", product + "\n");
        if (!serial.isEmpty())
            write(dir + "/serial", serial + "\n");
        link(dir, "/sys/bus/usb/devices/" + QFileInfo(dir).fileName());
    }

    void build(const QByteArray& kernelVersion = "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2012-11-03)") const
    {
        const QString pci = "/sys/devices/pci0000:00/0000:00:14.0";
        write(pci + "/vendor", "0x8086\n");
        write(pci + "/device", "0xa36d\n");
        write(pci + "/subsystem_vendor", "0x1028\n");
        write(pci + "/subsystem_device", "0x0869\n");
        write(pci + "/revision", "0x10\n");
        link("/sys/bus/pci/drivers/xhci_hcd", pci + "/driver");
        link("/sys/module/xhci_pci", "/sys/bus/pci/drivers/xhci_hcd/module");
        link(pci, "/sys/bus/pci/devices/0000:00:14.0");
        device(
            pci + "/usb2", 1, "0", 2, rootHubDescriptors(), "Linux xhci-hcd", "xHCI Host Controller", "0000:00:14.0");
        device(pci + "/usb2/2-1", 2, "1", 2, hubDescriptors(), "", "USB3.0 Hub", "");
        device(pci + "/usb2/2-1/2-1.1", 3, "1.1", 0, cameraDescriptors(), "TQ", "U3V Camera", "SN01");
        link(pci + "/usb2/2-1/2-1.1/2-1.1:1.0", "/sys/bus/usb/devices/2-1.1:1.0");
        write("/proc/sys/kernel/version", kernelVersion + "\n");
        write("/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        write("/usr/share/misc/pci.ids",
            "8086  Intel Corporation\n\ta36d  Cannon Lake PCH USB 3.1 xHCI Host Controller\n");
    }

    void unbindDriver() const { QFile::remove(m_root + "/sys/devices/pci0000:00/0000:00:14.0/driver"); }

private:
    QString m_root;
};
