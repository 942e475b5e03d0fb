// Adapters from /sys/class/net (read under the sysroot) and the kernel's address list.
#include "tqos/netadapters_p.h"

#include "tqos/linkcontrol.h"
#include "tqos/pciids_p.h"
#include "tqos/privilegedrunner.h"
#include "tqos/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tqos {
namespace linuxnet {

namespace {

const char kNetClassPath[] = "/sys/class/net";
const char kDevicesPath[] = "/sys/devices";
const char kUdevData[] = "/run/udev/data/n";
const int kArphrdEther = 1; // Ethernet link type in .../type
const int kArphrdLoopback = 772;
const int kEthHeaderBytes = 14; // what the jumbo keyword counts beyond the MTU

// The scan's working record. The adapter part is what callers receive; the rest feeds the device
// list and the adapter key's values. An empty model or instanceId means no source has supplied one
// yet, and scanInterfaces() fills in a fallback before the record leaves it.
struct Interface {
    NetAdapter adapter;
    int linkType = 0;
    QString model; // name before a "#n" suffix
    QString instanceId;
    bool onDevice = false; // a bus device (or at least a "device" link) below it
};

// Callers that pass no ok rely on Qt's number parsing, which turns missing or malformed text into
// 0.
QString attr(const QString& dir, const char* name, bool* ok = nullptr)
{
    return readHostLine(dir + QLatin1Char('/') + QLatin1String(name), ok);
}

// Sysfs expresses relations as symbolic links, and the last part of the target is the name wanted:
// a "subsystem" link ending in "bus/pci" gives "pci". A path that is not a link gives an empty
// string.
QString linkName(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? QFileInfo(info.symLinkTarget()).fileName() : QString();
}

// Maps the kernel's operstate words to the IP stack's numbers. The flags matter just for
// "unknown"; for the other words the state alone decides.
int operStatus(const QString& state, uint flags)
{
    if (state == QLatin1String("up"))
        return OperOperational;
    if (state == QLatin1String("dormant") || state == QLatin1String("testing"))
        return OperConnecting;
    if (state == QLatin1String("notpresent"))
        return OperNonOperational;
    if (state == QLatin1String("unknown")) {
        // Drivers without carrier reporting (tun, dummy) say "unknown" while they work.
        const uint running = IFF_UP | IFF_RUNNING;
        // Both bits must be set: an interface that is administratively up but not running counts
        // as disconnected.
        return (flags & running) == running ? OperOperational : OperDisconnected;
    }
    return OperDisconnected; // down, lowerlayerdown
}

// udev keys its network data by interface index, which another network namespace
// reuses: there the file would name a host card. Pid 1 stands for the host; where its
// namespace cannot be read, a namespace that `ip netns` named is not the host's.
bool inHostNetNamespace()
{
    const QString ownLink = QStringLiteral("/proc/self/ns/net");
    const QFileInfo init(hostPath(QStringLiteral("/proc/1/ns/net")));
    // The link's target carries the namespace's identity in its last part, in the form
    // "net:[number]", so equal names mean the same namespace.
    if (init.isSymLink() && !init.symLinkTarget().isEmpty())
        return QFileInfo(QFileInfo(ownLink).symLinkTarget()).fileName() == QFileInfo(init.symLinkTarget()).fileName();
    struct stat own;
    // When its own namespace cannot be examined, the process is taken to be in the host's, and the
    // udev data is used.
    if (::stat(ownLink.toLatin1().constData(), &own) != 0)
        return true;
    const QString named = hostPath(QStringLiteral("/run/netns"));
    for (const QString& entry : QDir(named).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat other;
        // Device and inode number together identify a namespace. A named entry is a mount of the
        // same object, so its path differs but this pair matches.
        if (::stat(QFile::encodeName(named + QLatin1Char('/') + entry).constData(), &other) == 0
            && other.st_dev == own.st_dev && other.st_ino == own.st_ino)
            return false;
    }
    return true;
}

// An ethtool request on the named interface of this process's namespace.
bool ethtoolRequest(const QString& name, void* request)
{
    const QByteArray ifname = name.toLocal8Bit();
    // The kernel's name field holds IFNAMSIZ bytes including the terminating zero, so a longer
    // name is refused rather than cut short, which could address another interface.
    if (ifname.isEmpty() || ifname.size() >= IFNAMSIZ)
        return false;
    // The socket serves only as a handle for the ioctl; nothing is sent through it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq ifr;
    // Clearing the whole request also supplies the terminating zero, since the copy below moves
    // just the name's own bytes.
    std::memset(&ifr, 0, sizeof ifr);
    std::memcpy(ifr.ifr_name, ifname.constData(), size_t(ifname.size()));
    // The kernel reads the command from the caller's structure and writes its answer into the same
    // memory, so the structure must match the command set in it.
    ifr.ifr_data = static_cast<char*>(request);
    const bool ok = ::ioctl(fd, SIOCETHTOOL, &ifr) == 0;
    ::close(fd);
    return ok;
}

// Tries three sources from the most to the least specific: the driver's own answer, the module's
// version file, then the kernel release. An empty answer counts as none and passes on to the next
// source.
QString driverVersion(const Interface& iface)
{
    // An ioctl would ask the running machine, not the tree under the sysroot, so there the files
    // alone are used.
    if (sysroot().isEmpty()) {
        ethtool_drvinfo info;
        std::memset(&info, 0, sizeof info);
        info.cmd = ETHTOOL_GDRVINFO;
        if (ethtoolRequest(iface.adapter.name, &info)) {
            // The version field has a fixed size, so the length is bounded by it in case the text
            // fills it without a terminating zero.
            const QString version = QString::fromLatin1(info.version, int(qstrnlen(info.version, sizeof info.version)));
            if (!version.isEmpty())
                return version;
        }
    }
    if (!iface.adapter.driver.isEmpty()) {
        bool ok = false;
        const QString version
            = readHostLine(hostPath(QStringLiteral("/sys/module/%1/version").arg(iface.adapter.driver)), &ok);
        if (ok && !version.isEmpty())
            return version;
    }
    return readHostLine(hostPath(QStringLiteral("/proc/sys/kernel/osrelease")));
}

// The live ring sizes; none under a sysroot.
bool liveRings(const Interface& iface, linkcontrol::Rings* rings)
{
    // The sysroot test comes first, so under a sysroot no kernel call is made and the caller's
    // structure keeps its contents.
    return sysroot().isEmpty() && linkcontrol::rings(iface.adapter.name.toStdString(), rings);
}

// Reads the udev record of one interface index, for instance "/run/udev/data/n3" for index 3, and
// joins vendor and model with a space. A vendor without a model gives nothing, so that findBus()
// can still supply a name.
QString udevModel(quint32 index)
{
    if (!inHostNetNamespace())
        return QString();
    const QStringList lines
        = QString::fromUtf8(readHostFile(hostPath(QLatin1String(kUdevData)) + QString::number(index)))
              .split(QLatin1Char('\n'));
    QString vendor, model;
    for (const QString& line : lines) {
        // Taking the text from the first "=" to the end keeps a model name whole even if it
        // contains another "=".
        if (line.startsWith(QLatin1String("E:ID_MODEL_FROM_DATABASE=")))
            model = line.section(QLatin1Char('='), 1).trimmed();
        else if (line.startsWith(QLatin1String("E:ID_VENDOR_FROM_DATABASE=")))
            vendor = line.section(QLatin1Char('='), 1).trimmed();
    }
    if (model.isEmpty())
        return QString();
    return vendor.isEmpty() ? model : vendor + QLatin1Char(' ') + model;
}

// Brings an id to at least four lower-case digits without a prefix: "0x8086" becomes "8086" and
// "b95" becomes "0b95". A missing attribute therefore gives "0000".
QString hexId(const QString& text)
{
    QString id = text.trimmed().toLower();
    if (id.startsWith(QLatin1String("0x")))
        id.remove(0, 2);
    return id.rightJustified(4, QLatin1Char('0'));
}

// The bus device the interface sits on: the first USB device or PCI function above it.
void findBus(const QString& ifaceDir, Interface* iface)
{
    // Both paths are made canonical because the climb below compares them as text, and sysfs
    // reaches devices through links. Either is empty when it does not exist, and then the loop
    // does not run.
    const QString devicesRoot = QFileInfo(hostPath(QLatin1String(kDevicesPath))).canonicalFilePath();
    QString dir = QFileInfo(ifaceDir + QLatin1String("/device")).canonicalFilePath();
    NetAdapter& a = iface->adapter;
    // Set before the climb, so an interface on some other kind of bus still gets its driver name
    // although its bus stays Other.
    a.driver = linkName(ifaceDir + QLatin1String("/device/driver"));
    // The added slash makes the prefix match whole path parts and ends the climb at the devices
    // root itself, so the walk does not leave the tree.
    while (!dir.isEmpty() && !devicesRoot.isEmpty() && dir.startsWith(devicesRoot + QLatin1Char('/'))) {
        const QString subsystem = linkName(dir + QLatin1String("/subsystem"));
        // USB interface nodes, such as "1-2:1.0", belong to the same subsystem but have no
        // idVendor. Asking for that file makes the climb go on to the device itself.
        if (subsystem == QLatin1String("usb") && QFileInfo::exists(dir + QLatin1String("/idVendor"))) {
            a.bus = AdapterBus::Usb;
            const QString serial = attr(dir, "serial");
            // The last part is the serial number when the device has one, else its directory name,
            // which tells apart two devices of the same vendor and product.
            iface->instanceId
                = QStringLiteral("USB\\VID_%1&PID_%2\\%3")
                      .arg(hexId(attr(dir, "idVendor")).toUpper(), hexId(attr(dir, "idProduct")).toUpper(),
                          serial.isEmpty() ? QFileInfo(dir).fileName() : serial);
            // A model already found in the udev data wins; the device's own strings are just a
            // substitute.
            if (iface->model.isEmpty()) {
                const QString maker = attr(dir, "manufacturer"), product = attr(dir, "product");
                iface->model = (maker + QLatin1Char(' ') + product).trimmed();
            }
            // Stopping at the nearest match matters: the controller above a USB adapter is
            // commonly a PCI function, and climbing on would report the adapter as PCI.
            return;
        }
        if (subsystem == QLatin1String("pci")) {
            a.bus = AdapterBus::Pci;
            const QString vendor = hexId(attr(dir, "vendor")), device = hexId(attr(dir, "device"));
            iface->instanceId = QStringLiteral("PCI\\VEN_%1&DEV_%2\\%3")
                                    .arg(vendor.toUpper(), device.toUpper(), QFileInfo(dir).fileName());
            if (iface->model.isEmpty())
                iface->model = pciIdsName(vendor, device);
            return;
        }
        dir = QFileInfo(dir).path();
    }
}

// The result points into the vector, so it holds only until the vector is resized or reordered.
// Null means the name was not scanned.
Interface* findInterface(QVector<Interface>& ifaces, const QString& name)
{
    auto found = std::find_if(ifaces.begin(), ifaces.end(), [&](const Interface& i) { return i.adapter.name == name; });
    return found == ifaces.end() ? nullptr : &*found;
}

QString dotted(const in_addr& a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

QString dotted(quint32 hostOrder)
{
    in_addr a;
    a.s_addr = htonl(hostOrder);
    return dotted(a);
}

// A fixture tree has no address list to ask: its addresses are what the kernel's own
// files would show, the local addresses of /proc/net/fib_trie, each on the interface
// of /proc/net/route's connected route that covers it. Without these files, none.
void addFixtureAddresses(QVector<Interface>& ifaces)
{
    struct Route {
        QString iface;
        quint32 destination, mask;
    };
    QVector<Route> routes;
    const QList<QByteArray> routeLines = readHostFile(hostPath(QStringLiteral("/proc/net/route"))).split('\n');
    // Starts at 1 because the first line of the route table holds the column titles.
    for (int i = 1; i < routeLines.size(); ++i) {
        const QList<QByteArray> f = routeLines[i].simplified().split(' ');
        bool okDest = false, okGateway = false, okMask = false;
        // The mask is the eighth column, index 7, so a shorter line, the empty last one included,
        // cannot be used.
        if (f.size() < 8)
            continue;
        // The kernel prints each address as the raw network-order word.
        const quint32 destination = ntohl(f[1].toUInt(&okDest, 16));
        // The gateway is only compared with zero, which is the same in either byte order, so it
        // needs no conversion as destination and mask do.
        const quint32 gateway = f[2].toUInt(&okGateway, 16);
        const quint32 mask = ntohl(f[7].toUInt(&okMask, 16));
        // No gateway means the network is directly connected. A zero mask is left out because a
        // default route would cover every address and claim those that belong to no interface.
        if (okDest && okGateway && okMask && gateway == 0 && mask != 0)
            routes.append({QString::fromLocal8Bit(f[0]), destination, mask});
    }
    // The trie prints an address on one line and its kind on lines below it, so the address last
    // read has to be carried forward to the "/32 host LOCAL" line.
    QString last;
    QStringList seen;
    for (const QByteArray& raw : readHostFile(hostPath(QStringLiteral("/proc/net/fib_trie"))).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("|-- ")) {
            last = QString::fromLatin1(line.mid(4));
            continue;
        }
        if (line != "/32 host LOCAL" || last.isEmpty() || seen.contains(last))
            continue;
        // The same local address can appear more than once in the file; remembering it keeps it
        // from being listed twice.
        seen << last;
        in_addr a;
        if (inet_pton(AF_INET, last.toLatin1().constData(), &a) != 1)
            continue;
        const quint32 address = ntohl(a.s_addr);
        const Route* best = nullptr;
        for (const Route& r : routes)
            if ((address & r.mask) == (r.destination & r.mask) && (!best || r.mask > best->mask))
                best = &r;
        if (!best)
            continue;
        // The route may name an interface that the scan left out, such as loopback; its address is
        // then dropped.
        if (Interface* iface = findInterface(ifaces, best->iface))
            iface->adapter.ipv4.append({last, dotted(best->mask)});
    }
}

void addAddresses(QVector<Interface>& ifaces)
{
    // getifaddrs() would report the running machine's addresses, which do not belong to the tree
    // under the sysroot.
    if (!sysroot().isEmpty()) {
        addFixtureAddresses(ifaces);
        return;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // The list has one entry per address and family, and an entry may have no address at all,
        // so the pointer is tested before its family is read.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_name)
            continue;
        // An alias label ("eth0:1") belongs to its interface.
        const QString name = QString::fromLocal8Bit(it->ifa_name).section(QLatin1Char(':'), 0, 0);
        Interface* found = findInterface(ifaces, name);
        if (!found)
            continue;
        const QString mask
            = it->ifa_netmask ? dotted(reinterpret_cast<sockaddr_in*>(it->ifa_netmask)->sin_addr) : QString();
        found->adapter.ipv4.append({dotted(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr), mask});
    }
    // The loop has copied names and addresses into strings, so nothing refers to the list once it
    // is freed.
    freeifaddrs(list);
}

// Builds the full list anew on each call, so results follow the system's present state but cost a
// walk of sysfs. The order of steps matters: read each interface, sort by index, number equal
// models, then attach addresses to the finished records.
QVector<Interface> scanInterfaces(bool withLoopback = false)
{
    QVector<Interface> ifaces;
    const QString base = hostPath(QLatin1String(kNetClassPath));
    const QStringList names = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        const QString dir = base + QLatin1Char('/') + name;
        Interface iface;
        NetAdapter& a = iface.adapter;
        bool ok = false;
        a.index = attr(dir, "ifindex", &ok).toUInt();
        // An interface can vanish between the listing and this read. Without a usable index it
        // could have no driver key, so it is skipped.
        if (!ok || a.index == 0)
            continue;
        iface.linkType = attr(dir, "type").toInt();
        const uint flags = attr(dir, "flags").toUInt(nullptr, 16);
        // Either sign is enough to treat an interface as loopback, the link type or the flag.
        if (!withLoopback && (iface.linkType == kArphrdLoopback || (flags & IFF_LOOPBACK)))
            continue;
        a.name = name;
        a.mtu = attr(dir, "mtu").toInt();
        a.operStatus = operStatus(attr(dir, "operstate"), flags);
        const qint64 speed = attr(dir, "speed", &ok).toLongLong();
        // SPEED_UNKNOWN is -1; older kernels print it unsigned.
        a.speedMbps = ok && speed >= 0 && speed < qint64(0xFFFFFFFF) ? speed : -1;
        if (iface.linkType == kArphrdEther)
            a.mac = attr(dir, "address");
        a.rxBytes = attr(dir, "statistics/rx_bytes").toULongLong();
        iface.onDevice = QFileInfo::exists(dir + QLatin1String("/device"));
        // Order sets the preference for the name: udev's database first, then what findBus() reads
        // from the device, then the driver, and last the interface name. Each later source fills
        // only an empty model.
        iface.model = udevModel(a.index);
        findBus(dir, &iface);
        if (iface.model.isEmpty())
            iface.model = a.driver.isEmpty() ? name : a.driver;
        // An interface on neither USB nor PCI still needs a distinct instance id, so it is built
        // from its name, such as "ROOT\NET\br0".
        if (iface.instanceId.isEmpty())
            iface.instanceId = QStringLiteral("ROOT\\NET\\") + name;
        ifaces.append(iface);
    }
    // Sorting before the numbering gives the plain name to the lowest index; directory order would
    // hand out the suffixes differently.
    std::sort(ifaces.begin(), ifaces.end(),
        [](const Interface& x, const Interface& y) { return x.adapter.index < y.adapter.index; });

    // Two cards of one model need told-apart names, as the device manager gives them.
    QHash<QString, int> seen;
    for (Interface& iface : ifaces) {
        // Counts models without regard to case. The first card keeps the model name alone and the
        // second of the same model becomes "model #2"; iface.model itself stays without a suffix.
        const int n = ++seen[iface.model.toLower()];
        iface.adapter.description = n == 1 ? iface.model : QStringLiteral("%1 #%2").arg(iface.model).arg(n);
    }
    addAddresses(ifaces);
    return ifaces;
}

// The index is padded to at least four digits, so 7 ends the key as "0007", while 12345 is written
// in full. interfaceOf() reads the same form back.
QString driverKeyOf(quint32 index)
{
    return QStringLiteral("%1\\%2").arg(QLatin1String(kNetClassGuid)).arg(index, 4, 10, QLatin1Char('0'));
}

} // namespace

QVector<NetAdapter> listAdapters(bool withLoopback)
{
    QVector<NetAdapter> adapters;
    for (const Interface& iface : scanInterfaces(withLoopback))
        adapters.append(iface.adapter);
    return adapters;
}

QVector<NetDevice> listNetDevices(const QString& enumerator)
{
    const bool usb = enumerator.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0;
    if (!usb && enumerator.compare(QLatin1String("PCI"), Qt::CaseInsensitive) != 0)
        return {};
    QVector<NetDevice> devices;
    for (const Interface& iface : scanInterfaces()) {
        // Anything that is not USB falls to the "PCI" list, including Ethernet interfaces on no
        // bus, whose instance ids begin with "ROOT\NET\". Other link types appear in neither list.
        if (iface.linkType != kArphrdEther || (iface.adapter.bus == AdapterBus::Usb) != usb)
            continue;
        // The values fill NetDevice by position and all four are strings, so reordering its fields
        // would mix them up without a compile error.
        devices.append({iface.adapter.description, iface.model, driverKeyOf(iface.adapter.index), iface.instanceId});
    }
    return devices;
}

namespace {

// Turns a driver key back into its interface by a fresh scan. The scan omits loopback, so a key
// with the loopback index finds nothing. The output is written just when the result is true.
bool interfaceOf(const QString& driverKey, Interface* out)
{
    const QString prefix = QLatin1String(kNetClassGuid) + QLatin1Char('\\');
    if (!driverKey.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    bool ok = false;
    // The padded digits are parsed as decimal, so "0012" is 12. Anything other than a number after
    // the class GUID is refused.
    const quint32 index = driverKey.mid(prefix.size()).toUInt(&ok);
    if (!ok)
        return false;
    for (const Interface& iface : scanInterfaces()) {
        if (iface.adapter.index == index) {
            *out = iface;
            return true;
        }
    }
    return false;
}

bool is(const QString& name, const char* keyword)
{
    return name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

const char kParams[] = "Ndi\\params\\";
const int kJumboOptions[] = {1514, 4088, 9014};

// The value names of a key below the adapter's; false when the key does not exist.
bool subKeyValues(const Interface& iface, const QString& subKey, QStringList* names, QStringList* values)
{
    if (!subKey.startsWith(QLatin1String(kParams), Qt::CaseInsensitive))
        return false;
    // sizeof counts the terminating zero of kParams, hence the 1 taken off: the prefix is 11
    // characters long and the parameter name starts right after it.
    const QString param = subKey.mid(int(sizeof kParams) - 1);
    const bool rx = is(param, "*ReceiveBuffers"), tx = is(param, "*TransmitBuffers");
    if (rx || tx) {
        linkcontrol::Rings rings;
        const quint32 max = liveRings(iface, &rings) ? (rx ? rings.rxMax : rings.txMax) : 0;
        // A maximum of 0 covers both a driver without rings and one that lacks this direction; the
        // key then does not exist.
        if (max == 0)
            return false;
        *names = QStringList{QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Step")};
        *values = QStringList{QStringLiteral("1"), QString::number(max), QStringLiteral("1")};
        return true;
    }
    // For jumbo frames only the "enum" key exists; the parameter's key above it is reported as
    // missing.
    if (is(param, "*JumboPacket\\enum") && iface.linkType == kArphrdEther) {
        linkcontrol::MtuLimits limits;
        // Under a sysroot, or when the kernel states no maximum, the limit is unknown and all the
        // options are offered.
        const bool known = sysroot().isEmpty() && linkcontrol::mtuLimits(iface.adapter.name.toStdString(), &limits)
            && limits.maxMtu > 0;
        names->clear();
        for (const int option : kJumboOptions) {
            // Options count the Ethernet header and the limit does not, so 14 is added. A maximum
            // MTU of 1500 keeps 1514 alone; 9000 admits 9014 and so all three.
            if (!known || option <= limits.maxMtu + kEthHeaderBytes)
                *names << QString::number(option);
        }
        *values = *names;
        return true;
    }
    return false;
}

// Computes one value of the adapter's own key on demand. False means the key has no such value,
// and a null value pointer lets adapterKeyValueNames() test for existence alone.
bool ownValue(const Interface& iface, const QString& valueName, QString* value)
{
    QString v;
    if (is(valueName, "NetCfgInstanceId"))
        v = iface.adapter.name;
    else if (is(valueName, "DriverDesc"))
        v = iface.model;
    else if (is(valueName, "*JumboPacket") && iface.linkType == kArphrdEther)
        v = QString::number(iface.adapter.mtu + kEthHeaderBytes);
    else if (is(valueName, "DriverVersion"))
        v = driverVersion(iface);
    else if (is(valueName, "Characteristics"))
        v = QString::number(iface.onDevice ? 0x4 : 0);
    else if (is(valueName, "*TransmitBuffers") || is(valueName, "*ReceiveBuffers")) {
        linkcontrol::Rings rings;
        const bool rx = is(valueName, "*ReceiveBuffers");
        // Rings may exist for one direction only, so the maximum of the direction asked for
        // decides whether the value exists.
        if (!liveRings(iface, &rings) || (rx ? rings.rxMax : rings.txMax) == 0)
            return false;
        v = QString::number(rx ? rings.rx : rings.tx);
    } else
        return false;
    if (value)
        *value = v;
    return true;
}

// The helper's verb; as root it runs directly, else pkexec asks for the password.
bool runHelper(const QStringList& verb)
{
    return PrivilegedRunner::run(verb).ok();
}

} // namespace

bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value)
{
    Interface iface;
    return interfaceOf(driverKey, &iface) && ownValue(iface, valueName, value);
}

bool adapterKeyExists(const QString& driverKey, const QString& subKey)
{
    Interface iface;
    QStringList names, values;
    // The two lists are only there to satisfy subKeyValues(); its result says whether the key
    // exists.
    return interfaceOf(driverKey, &iface) && (subKey.isEmpty() || subKeyValues(iface, subKey, &names, &values));
}

bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value)
{
    Interface iface;
    if (!interfaceOf(driverKey, &iface))
        return false;
    if (subKey.isEmpty())
        return ownValue(iface, valueName, value);
    QStringList names, values;
    if (!subKeyValues(iface, subKey, &names, &values))
        return false;
    // Names and values are parallel lists, so the position of the matching name selects the value.
    for (int i = 0; i < names.size(); ++i) {
        if (is(names[i], valueName.toLatin1().constData())) {
            if (value)
                *value = values[i];
            return true;
        }
    }
    return false;
}

QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey)
{
    Interface iface;
    QStringList names, values;
    if (!interfaceOf(driverKey, &iface))
        return {};
    if (subKey.isEmpty()) {
        // This order is the enumeration order callers see. Each name is tried through ownValue(),
        // so the list holds just what can be read: an adapter without rings shows neither buffer
        // value.
        for (const char* name : {"NetCfgInstanceId", "DriverDesc", "*JumboPacket", "*ReceiveBuffers",
                 "*TransmitBuffers", "DriverVersion", "Characteristics"}) {
            if (ownValue(iface, QLatin1String(name), nullptr))
                names << QLatin1String(name);
        }
        return names;
    }
    // The result can be ignored because subKeyValues() leaves the lists untouched when it returns
    // false, so a missing key gives an empty list.
    subKeyValues(iface, subKey, &names, &values);
    return names;
}

bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value)
{
    Interface iface;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // The text is checked before interfaceOf(), so malformed or negative input is refused without
    // a scan.
    if (!ok || number < 0 || !interfaceOf(driverKey, &iface))
        return false;
    const QString name = iface.adapter.name;
    if (is(valueName, "*JumboPacket")) {
        // The number includes the 14 header bytes, so 14 or less would leave no MTU. A value of
        // 9014 sets an MTU of 9000.
        if (iface.linkType != kArphrdEther || number <= kEthHeaderBytes)
            return false;
        const QString mtu = QString::number(number - kEthHeaderBytes);
        if (!sysroot().isEmpty()) {
            // A fixture tree: its mtu file is the kernel's.
            QFile file(hostPath(QLatin1String(kNetClassPath)) + QLatin1Char('/') + name + QStringLiteral("/mtu"));
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(mtu.toLatin1() + '\n') > 0;
        }
        return runHelper({QStringLiteral("set-mtu"), name, mtu});
    }
    const bool rx = is(valueName, "*ReceiveBuffers");
    // A sysroot has no live rings to change, so there these two names fall through to the refusal
    // at the end.
    if ((rx || is(valueName, "*TransmitBuffers")) && sysroot().isEmpty()) {
        const QString keep = QStringLiteral("-"), count = QString::number(number);
        // The verb takes receive and then transmit; "-" fills the place of the one not being
        // written. Setting 512 transmit buffers on eth0 passes "eth0", "-", "512".
        return runHelper({QStringLiteral("set-rings"), name, rx ? count : keep, rx ? keep : count});
    }
    return false;
}

bool restartAdapter(const QString& driverKey)
{
    // The kernel applies an MTU or ring change at once; taking the link down would
    // only drop its routes, the default route among them.
    Interface iface;
    // Success therefore means only that the key still names a present adapter.
    return interfaceOf(driverKey, &iface);
}

} // namespace linuxnet
} // namespace tqos
