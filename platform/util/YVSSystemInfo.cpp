// Folder tests and the display facts of the host.

#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>

namespace YVSInterface {

namespace {

// Only a null override means "not set"; an empty but non-null string is used as the value.
// compute() is not called when an override exists.
QString fact(const char* name, const std::function<QString()>& compute)
{
    const QString v = Internal::factOverride(QLatin1String(name));
    return v.isNull() ? compute() : v;
}

// Reads at most 1 MiB (1 << 20). A missing or unreadable file gives empty data, which the callers
// treat as "not found".
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(1 << 20);
}

// A value of /proc/meminfo in kB, or -1.
qint64 meminfoKb(const char* key)
{
    const QList<QByteArray> lines = readSmallFile(Internal::procRoot() + QStringLiteral("/meminfo")).split('\n');
    // The colon is part of the prefix, so a key does not match a longer one that starts with the
    // same letters.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        QByteArray v = line.mid(prefix.size()).trimmed();
        if (v.endsWith("kB"))
            v.chop(2);
        bool ok = false;
        const qint64 kb = v.trimmed().toLongLong(&ok);
        return ok ? kb : -1;
    }
    return -1;
}

// Whole MiB: callers read the number before the unit as an integer.
QString memoryText(const char* key)
{
    const qint64 kb = meminfoKb(key);
    // 16309204 kB / 1024 gives "15926 MB", rounded down. A missing value shows as "0 MB", so the
    // text keeps its form.
    return QStringLiteral("%1 MB").arg(kb < 0 ? 0 : kb / 1024);
}

// Looks the two ids up in the first database that knows the vendor. An unknown device gives the
// vendor's name with the id in brackets; an unknown vendor, or no database, gives the bare ids.
QString pciName(const QString& vendor, const QString& device)
{
    for (const char* db : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        QFile f(QString::fromLatin1(db));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString vendorName;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.startsWith('#') || line.trimmed().isEmpty())
                continue;
            // Vendor lines start in the first column, their devices follow with one tab, and
            // subsystem lines have two tabs and are skipped.
            if (line.at(0) != '\t') {
                // The next vendor begins here, so the device is not in the list and reading on
                // could only match another vendor's device.
                if (!vendorName.isEmpty())
                    break;
                if (line.startsWith(vendor.toLatin1() + ' '))
                    vendorName = QString::fromUtf8(line.mid(4)).trimmed();
            } else if (!vendorName.isEmpty() && line.size() > 1 && line.at(1) != '\t'
                && line.mid(1).startsWith(device.toLatin1() + ' ')) {
                // Skips the tab and the four hex digits; trimmed() removes the blanks after them
                // and the line end.
                return vendorName + QLatin1Char(' ') + QString::fromUtf8(line.mid(5)).trimmed();
            }
        }
        if (!vendorName.isEmpty())
            return vendorName + QStringLiteral(" [") + device + QLatin1Char(']');
    }
    return QStringLiteral("PCI %1:%2").arg(vendor, device);
}

// Gives the bare lower-case form used in pci.ids: "0x8086" becomes "8086". A missing file gives
// "".
QString idOf(const QString& devDir, const char* file)
{
    QString id = QString::fromLatin1(readSmallFile(devDir + QLatin1Char('/') + QLatin1String(file))).trimmed();
    if (id.startsWith(QLatin1String("0x")))
        id = id.mid(2);
    return id.toLower();
}

} // namespace

// Tests whether a file can be created in the folder, or, with isFilePath, in the folder that holds
// the path. The folder must exist already; it is not created.
bool testDirPermission(const QString& path, bool isFilePath)
{
    if (path.isEmpty())
        return false;
    const QString dir = isFilePath ? QFileInfo(path).absolutePath() : path;
    if (!QFileInfo(dir).isDir())
        return false;
    // A real write: read-only mounts and ACLs fool access().
    QTemporaryFile probe(dir + QStringLiteral("/.tqlv_probe_XXXXXX"));
    if (!probe.open())
        return false;
    probe.close();
    return probe.remove();
}

// A folder is accepted when it can be written and does not lie on one of the kernel's pseudo file
// systems, where a file could not be kept like on a disk.
bool isSupportDir(const QString& path)
{
    if (!testDirPermission(path, false))
        return false;
    static const QByteArray pseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "debugfs",
        "securityfs", "tracefs", "configfs", "pstore", "bpf"};
    // The type is that of the mount that holds the path, so a folder deep inside such a file
    // system is refused as well.
    const QByteArray type = QStorageInfo(path).fileSystemType();
    for (const QByteArray& p : pseudo) {
        if (type == p)
            return false;
    }
    return true;
}

int systemType()
{
    return YVS_SYSTEM_TYPE_OTHER;
}

int systemName()
{
    return YVS_SYSTEM_NAME_LINUX;
}

QString availbleMmeory()
{
    return fact("availbleMmeory", [] { return memoryText("MemAvailable"); });
}

QString totalMmeory()
{
    return fact("totalMmeory", [] { return memoryText("MemTotal"); });
}

QString cpu()
{
    return fact("cpu", [] {
        const QList<QByteArray> lines = readSmallFile(Internal::procRoot() + QStringLiteral("/cpuinfo")).split('\n');
        for (const QByteArray& line : lines) {
            // The entry is repeated for each logical processor; the first one is taken. Where
            // cpuinfo has no such line, the result is "Unknown".
            if (line.startsWith("model name")) {
                const int colon = line.indexOf(':');
                if (colon > 0)
                    return QString::fromUtf8(line.mid(colon + 1)).trimmed();
            }
        }
        return QStringLiteral("Unknown");
    });
}

QString numOfCpu()
{
    // Counts logical processors, so cores with two hardware threads count twice.
    return fact("numOfCpu", [] { return QString::number(QThread::idealThreadCount()); });
}

QString byteOrder()
{
    return fact("byteOrder", [] {
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringLiteral("Little Endian")
                                                             : QStringLiteral("Big Endian");
    });
}

QString operatingSys()
{
    return fact(
        "operatingSys", [] { return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion(); });
}

// Collects the display controllers on the PCI bus in the order of their addresses and joins
// several with "; ". Without a PCI folder or a match the answer is "Unknown".
QString graphicsChips()
{
    return fact("graphicsChips", [] {
        const QString root = Internal::sysRoot() + QStringLiteral("/bus/pci/devices");
        QStringList names;
        const QStringList devices = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& d : devices) {
            const QString dir = root + QLatin1Char('/') + d;
            // PCI class 0x03: display controllers.
            if (!idOf(dir, "class").startsWith(QLatin1String("03")))
                continue;
            names << pciName(idOf(dir, "vendor"), idOf(dir, "device"));
        }
        return names.isEmpty() ? QStringLiteral("Unknown") : names.join(QStringLiteral("; "));
    });
}

QString resolution()
{
    return fact("resolution", [] {
        // Screens exist only under a QGuiApplication; a console program, or no application object
        // at all, gets an empty text.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QString();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QString();
        const QSize s = screen->size();
        return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
    });
}

} // namespace YVSInterface
