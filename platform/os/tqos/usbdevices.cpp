#include "tqos/usbdevices.h"

#include "tqos/pciids_p.h"
#include "tqos/platform.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace tqos {

namespace {

const char kUsbDevices[] = "/sys/bus/usb/devices";
const quint8 kHubDescriptorType = 0x29;
const quint8 kSuperSpeedHubDescriptorType = 0x2A;
const int kSuperSpeedMbps = 5000;

QString attr(const QString& dir, const char* name, bool* ok = nullptr)
{
    return readHostLine(dir + QLatin1Char('/') + QLatin1String(name), ok);
}

QString hex4(const QString& text)
{
    QString id = text.trimmed().toLower();
    if (id.startsWith(QLatin1String("0x")))
        id.remove(0, 2);
    return id.rightJustified(4, QLatin1Char('0'));
}

quint32 hexValue(const QString& text)
{
    return hex4(text).toUInt(nullptr, 16);
}

// What a hub's descriptor says that sysfs can tell: its ports, nothing else known.
QByteArray builtHubDescriptor(int ports, bool superSpeed)
{
    const int removableBytes = ports / 8 + 1;
    QByteArray d(7 + 2 * removableBytes, '\0');
    d[0] = char(d.size());
    d[1] = char(superSpeed ? kSuperSpeedHubDescriptorType : kHubDescriptorType);
    d[2] = char(ports);
    for (int i = 0; i < removableBytes; ++i)
        d[7 + removableBytes + i] = char(0xFF); // port power control mask: all set, as the standard asks
    return d;
}

UsbDevice readDevice(const QString& dir, const QMap<QString, QString>& byName)
{
    UsbDevice d;
    d.sysName = QFileInfo(dir).fileName();
    const QString devpath = attr(dir, "devpath");
    d.port = d.sysName.startsWith(QLatin1String("usb")) ? 0 : devpath.section(QLatin1Char('.'), -1).toInt();
    d.busNumber = attr(dir, "busnum").toInt();
    d.address = attr(dir, "devnum").toInt();
    d.speedMbps = int(attr(dir, "speed").toDouble());
    d.configurationValue = attr(dir, "bConfigurationValue").toInt();
    d.maxChild = attr(dir, "maxchild").toInt();
    d.descriptors = readHostFile(dir + QStringLiteral("/descriptors"));
    d.manufacturer = attr(dir, "manufacturer");
    d.product = attr(dir, "product");
    d.serial = attr(dir, "serial");
    if (d.maxChild > 0) {
        d.hubDescriptor = builtHubDescriptor(d.maxChild, d.speedMbps >= kSuperSpeedMbps);
        // Children are named after this device: "usb2" -> "2-P", "2-1" -> "2-1.P".
        const QString prefix = d.port == 0 ? QStringLiteral("%1-").arg(d.busNumber) : d.sysName + QLatin1Char('.');
        for (int port = 1; port <= d.maxChild; ++port) {
            const QString child = byName.value(prefix + QString::number(port));
            if (!child.isEmpty()) {
                d.children.append(readDevice(child, byName));
            } else {
                UsbDevice empty;
                empty.port = port;
                empty.connected = false;
                d.children.append(empty);
            }
        }
    }
    return d;
}

QString moduleVersion(const QString& driverDir)
{
    const QString module = QFileInfo(driverDir + QStringLiteral("/module")).symLinkTarget();
    if (!module.isEmpty()) {
        bool ok = false;
        const QString version = readHostLine(module + QStringLiteral("/version"), &ok);
        if (ok && !version.isEmpty())
            return version;
    }
    return readHostLine(hostPath(QStringLiteral("/proc/sys/kernel/osrelease")));
}

} // namespace

QString kernelBuildDate(const QString& versionText)
{
    // Distribution kernels: "... Debian 6.1.76-1 (2024-02-01)".
    const QRegularExpression iso(QStringLiteral("\\((\\d{4})-(\\d{2})-(\\d{2})\\)"));
    QRegularExpressionMatch m = iso.match(versionText);
    if (m.hasMatch())
        return QStringLiteral("%1-%2-%3").arg(m.captured(2).toInt()).arg(m.captured(3).toInt()).arg(m.captured(1));
    // Plain builds: "#1 SMP PREEMPT Wed Jun 21 10:00:00 UTC 2006".
    const QRegularExpression plain(
        QStringLiteral("\\b([A-Z][a-z]{2}) +(\\d{1,2}) \\d{1,2}:\\d{2}:\\d{2} (?:\\S+ )?(\\d{4})\\b"));
    m = plain.match(versionText);
    if (m.hasMatch()) {
        static const QStringList months
            = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int month = months.indexOf(m.captured(1)) + 1;
        if (month > 0)
            return QStringLiteral("%1-%2-%3").arg(month).arg(m.captured(2).toInt()).arg(m.captured(3));
    }
    return QString();
}

QVector<UsbController> listUsbControllers()
{
    const QString base = hostPath(QLatin1String(kUsbDevices));
    QMap<QString, QString> byName; // sysfs name -> device folder
    for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (name.contains(QLatin1Char(':')))
            continue; // an interface
        const QString dir = QFileInfo(base + QLatin1Char('/') + name).canonicalFilePath();
        if (!dir.isEmpty())
            byName.insert(name, dir);
    }
    QVector<UsbController> controllers;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("usb")))
            continue;
        const QString pci = QFileInfo(it.value()).path();
        UsbController c;
        c.pciAddress = QFileInfo(pci).fileName();
        const QString vendor = hex4(attr(pci, "vendor")), device = hex4(attr(pci, "device"));
        c.vendorId = vendor.toUInt(nullptr, 16);
        c.deviceId = device.toUInt(nullptr, 16);
        c.subsystemId = hexValue(attr(pci, "subsystem_device")) << 16 | hexValue(attr(pci, "subsystem_vendor"));
        c.revision = hexValue(attr(pci, "revision"));
        c.name = pciIdsName(vendor, device);
        if (c.name.isEmpty())
            c.name = QStringLiteral("USB Host Controller");
        c.rootHub = readDevice(it.value(), byName);
        controllers.append(c);
    }
    std::sort(controllers.begin(), controllers.end(),
        [](const UsbController& a, const UsbController& b) { return a.rootHub.busNumber < b.rootHub.busNumber; });
    return controllers;
}

bool readUsbControllerDriver(const QString& driverKey, UsbControllerDriver* driver)
{
    if (driverKey.isEmpty() || driverKey.contains(QLatin1Char('/')) || driverKey.startsWith(QLatin1Char('.')))
        return false;
    const QString pci = hostPath(QStringLiteral("/sys/bus/pci/devices/") + driverKey);
    const QString bound = QFileInfo(pci + QStringLiteral("/driver")).symLinkTarget();
    if (bound.isEmpty() || !QFileInfo::exists(pci + QStringLiteral("/driver")))
        return false;
    driver->description = pciIdsName(hex4(attr(pci, "vendor")), hex4(attr(pci, "device")));
    driver->provider = QStringLiteral("Linux kernel");
    driver->version = moduleVersion(pci + QStringLiteral("/driver"));
    driver->date = kernelBuildDate(readHostLine(hostPath(QStringLiteral("/proc/sys/kernel/version"))));
    return true;
}

} // namespace tqos
