/*
 * Tests adapter listing, network device listing and driver key lookups against three sources: a
 * fake sysfs tree in a temporary directory, a real network namespace, and a simulated registry
 * store. Environment variables choose the source, so a test fills its tree or store and sets the
 * variables before it makes the calls it checks. The namespace test cannot look in from outside,
 * so it starts this same program again inside the namespace with --probe and compares the JSON
 * that comes back.
 */
#include <tqos/netadapters.h>
#include <tqos/netnamespace.h>
#include <tqos/simstore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QJsonValue>

using namespace tqos;

namespace {

const QString kClass = QLatin1String(kNetClassGuid);

// Pads the interface index to four decimal digits behind the class GUID, so index 2 ends in \0002
// and index 99 in \0099. The number is the kernel's ifindex, not a position in the list returned
// by listAdapters().
QString driverKey(int index)
{
    return QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
}

// Inside the namespace: what the adapter layer sees, as JSON on stdout.
int probeAdapters()
{
    // The field names used below are a contract with readsAdaptersInANetworkNamespace(), which
    // looks them up by the same strings. A renamed field would read there as an empty or zero
    // value.
    QJsonArray adapters;
    for (const NetAdapter& a : listAdapters()) {
        QJsonArray addresses;
        for (const AdapterAddress& ip : a.ipv4)
            addresses.append(ip.address + QLatin1Char('/') + ip.mask);
        // Declared inside the loop and read without checking the result, so an adapter without the
        // value reports its own empty string and not the one of the adapter before it.
        QString jumbo;
        readAdapterValue(driverKey(int(a.index)), QStringLiteral("*JumboPacket"), &jumbo);
        adapters.append(
            QJsonObject{{"name", a.name}, {"description", a.description}, {"mtu", a.mtu}, {"oper", a.operStatus},
                {"speed", double(a.speedMbps)}, {"bus", int(a.bus)}, {"ipv4", addresses}, {"jumbo", jumbo}});
    }
    // PCI names are collected separately because the parent test checks how many devices that
    // query returns, which the adapter array cannot show.
    QJsonArray pci;
    for (const NetDevice& d : listNetDevices(QStringLiteral("PCI")))
        pci.append(d.friendlyName);
    // The parent parses the whole of stdout as one JSON document, so nothing else may be printed
    // on this path.
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"adapters", adapters}, {"pci", pci}}).toJson();
    return 0;
}

// Builds a miniature sysfs below a temporary root. Paths are given as absolute system paths such
// as /sys/class/net/eth0 and the root is put in front, so tests read like the real layout. The
// object holds just the root path; the QTemporaryDir in the test owns the files and has to outlive
// every lookup.
class SysfsFixture
{
public:
    explicit SysfsFixture(const QString& root)
        : m_root(root)
    {
    }

    // Creates missing parent directories first, because opening a file for writing does not. The
    // bytes are stored as given, so callers add the trailing newline that kernel attribute files
    // have.
    void write(const QString& path, const QByteArray& data) const
    {
        const QString full = m_root + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // The target comes first and the new link second, both below the root. The target is created
    // as a directory if it is missing, so naming a bus or driver folder is enough to make it
    // exist. The link path itself must still be free, since QFile::link does not overwrite.
    void link(const QString& target, const QString& path) const
    {
        QDir().mkpath(QFileInfo(m_root + path).path());
        QDir().mkpath(m_root + target);
        QVERIFY(QFile::link(m_root + target, m_root + path));
    }

    // An interface directory with its attributes, and its /sys/class/net entry.
    void iface(const QString& dir, int index, const QByteArray& mtu, const QByteArray& state, const QByteArray& speed,
        const QByteArray& flags = "0x1003", const QByteArray& type = "1") const
    {
        // The last path component doubles as the interface name, so a directory ending in
        // /net/eth0 is published as /sys/class/net/eth0.
        const QString name = QFileInfo(dir).fileName();
        write(dir + QStringLiteral("/ifindex"), QByteArray::number(index) + '\n');
        write(dir + QStringLiteral("/type"), type + '\n');
        write(dir + QStringLiteral("/flags"), flags + '\n');
        write(dir + QStringLiteral("/mtu"), mtu + '\n');
        write(dir + QStringLiteral("/operstate"), state + '\n');
        // The index supplies the last two digits to keep addresses distinct: index 2 gives
        // 00:11:22:33:44:12. This yields a two-digit group for indexes up to 89.
        write(dir + QStringLiteral("/address"), "00:11:22:33:44:" + QByteArray::number(10 + index) + '\n');
        // An empty speed leaves the file out instead of writing a blank one. The eth1 case relies
        // on this to get the reported speed of -1.
        if (!speed.isEmpty())
            write(dir + QStringLiteral("/speed"), speed + '\n');
        link(dir, QStringLiteral("/sys/class/net/") + name);
    }

    // Gives a directory the attributes that mark it as a PCI function. Bus and driver are
    // expressed by where the subsystem and driver links point, so the driver name a test expects
    // is the last component of the link target.
    void pciFunction(
        const QString& dir, const QByteArray& vendor, const QByteArray& device, const QString& driver) const
    {
        write(dir + QStringLiteral("/vendor"), vendor + '\n');
        write(dir + QStringLiteral("/device"), device + '\n');
        link(QStringLiteral("/sys/bus/pci"), dir + QStringLiteral("/subsystem"));
        link(QStringLiteral("/sys/bus/pci/drivers/") + driver, dir + QStringLiteral("/driver"));
    }

private:
    QString m_root;
};

} // namespace

class TstNetAdapters : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The variables belong to the process, so without
    // this a sysroot or the simulated mode set by one test would still steer the next, and the
    // namespace probe would inherit them as well.
    void init()
    {
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM");
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
    }

    void readsAdaptersFromSysfsFixture();
    void operStateFollowsTheKernel_data();
    void operStateFollowsTheKernel();
    void udevNamesOnlyInTheHostNamespace();
    void fixtureAddressesComeFromTheKernelFiles();
    void readsAdaptersInANetworkNamespace();
    void simulatedStoreServesTheSameCalls();
};

// One tree covers the cases side by side: eth0 on PCI, eth1 on USB, eth2 and eth3 as two ports of
// one card, a virtual veth0, and the loopback that has to be left out.
void TstNetAdapters::readsAdaptersFromSysfsFixture()
{
    QTemporaryDir root;
    const SysfsFixture fx(root.path());
    const QString onboard = QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.6");
    // The same device 15b8 is also listed in the pci.ids below with a slightly different text,
    // "Ethernet Connection (2) I219-V". The description expected for eth0 is the udev one, which
    // shows that udev data is preferred.
    fx.pciFunction(onboard, "0x8086", "0x15b8", QStringLiteral("e1000e"));
    fx.iface(onboard + QStringLiteral("/net/eth0"), 2, "9000", "up", "1000");
    fx.link(onboard, onboard + QStringLiteral("/net/eth0/device"));
    fx.write(QStringLiteral("/run/udev/data/n2"),
        "I:123\nE:ID_VENDOR_FROM_DATABASE=Intel Corporation\nE:ID_MODEL_FROM_DATABASE=Ethernet Connection I219-V\n");

    // A USB adapter spreads its facts over two levels: ids, serial and product texts sit on the
    // device 2-1, while the driver link sits on its interface 2-1:1.0. The network device links to
    // the interface, so the lookup has to reach the parent for the names. No udev file exists for
    // index 3, which leaves the manufacturer and product strings.
    const QString usbDevice = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1");
    fx.pciFunction(
        QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0"), "0x8086", "0xa36d", QStringLiteral("xhci_hcd"));
    fx.write(usbDevice + QStringLiteral("/idVendor"), "0b95\n");
    fx.write(usbDevice + QStringLiteral("/idProduct"), "1790\n");
    fx.write(usbDevice + QStringLiteral("/serial"), "000000000002B0\n");
    fx.write(usbDevice + QStringLiteral("/manufacturer"), "ASIX\n");
    fx.write(usbDevice + QStringLiteral("/product"), "AX88179\n");
    fx.link(QStringLiteral("/sys/bus/usb"), usbDevice + QStringLiteral("/subsystem"));
    const QString usbIface = usbDevice + QStringLiteral("/2-1:1.0");
    fx.link(QStringLiteral("/sys/bus/usb"), usbIface + QStringLiteral("/subsystem"));
    fx.link(QStringLiteral("/sys/bus/usb/drivers/ax88179_178a"), usbIface + QStringLiteral("/driver"));
    fx.iface(usbIface + QStringLiteral("/net/eth1"), 3, "1500", "down", QByteArray());
    fx.link(usbIface, usbIface + QStringLiteral("/net/eth1/device"));

    // Two ports of one card, named from pci.ids.
    fx.write(QStringLiteral("/usr/share/misc/pci.ids"),
        "# pci.ids\n8086  Intel Corporation\n\t1521  I350 Gigabit Network Connection\n"
        "\t\t8086 0001  Ethernet Server Adapter I350-T4\n\t15b8  Ethernet Connection (2) I219-V\n"
        "8087  Intel Corporation\n\t1521  Wrong vendor\n");
    // Creates functions 0000:03:00.0 and 0000:03:00.1 carrying eth2 with index 4 and eth3 with
    // index 5. Equal vendor and device ids give both the same base description, which forces the
    // numbering checked below.
    for (int port = 0; port < 2; ++port) {
        const QString fn = QStringLiteral("/sys/devices/pci0000:00/0000:03:00.%1").arg(port);
        fx.pciFunction(fn, "0x8086", "0x1521", QStringLiteral("igb"));
        const QString dir = fn + QStringLiteral("/net/eth%1").arg(2 + port);
        fx.iface(dir, 4 + port, "1500", "up", "1000");
        fx.link(fn, dir + QStringLiteral("/device"));
    }
    // The state is unknown here, so the flags decide: 0x1043 contains the running bit 0x40 and the
    // adapter counts as operational.
    fx.iface(QStringLiteral("/sys/devices/virtual/net/veth0"), 6, "1500", "unknown", "10000", "0x1043");
    fx.iface(QStringLiteral("/sys/devices/virtual/net/lo"), 1, "65536", "unknown", QByteArray(), "0x9", "772");
    // Set after the tree is complete; from here on the lookups read below the temporary root and
    // not the machine's own /sys.
    qputenv("TQLV_SYSROOT", root.path().toUtf8());

    const QVector<NetAdapter> adapters = listAdapters();
    QStringList names;
    for (const NetAdapter& a : adapters)
        names << a.name;
    // The loopback has the lowest index, 1, and would come into view here if it were not filtered
    // out.
    QCOMPARE(names, QStringList({"eth0", "eth1", "eth2", "eth3", "veth0"}));

    const NetAdapter& eth0 = adapters[0];
    QCOMPARE(eth0.description, QStringLiteral("Intel Corporation Ethernet Connection I219-V"));
    QCOMPARE(eth0.bus, AdapterBus::Pci);
    QCOMPARE(eth0.driver, QStringLiteral("e1000e"));
    QCOMPARE(eth0.mtu, 9000);
    QCOMPARE(eth0.speedMbps, qint64(1000));
    QCOMPARE(eth0.operStatus, int(OperOperational));
    QVERIFY(eth0.ipv4.isEmpty()); // a fixture tree has no live addresses

    const NetAdapter& eth1 = adapters[1];
    QCOMPARE(eth1.description, QStringLiteral("ASIX AX88179"));
    QCOMPARE(eth1.bus, AdapterBus::Usb);
    QCOMPARE(eth1.driver, QStringLiteral("ax88179_178a"));
    QCOMPARE(eth1.operStatus, int(OperDisconnected));
    QCOMPARE(eth1.speedMbps, qint64(-1));

    // Two lines in pci.ids try to mislead the search for 8086:1521. The doubly indented line under
    // it names a subsystem, not a device, and vendor 8087 has a device 1521 of its own. The second
    // port with the same text gets " #2" appended.
    QCOMPARE(adapters[2].description, QStringLiteral("Intel Corporation I350 Gigabit Network Connection"));
    QCOMPARE(adapters[3].description, QStringLiteral("Intel Corporation I350 Gigabit Network Connection #2"));
    QCOMPARE(adapters[4].bus, AdapterBus::Other);
    QCOMPARE(adapters[4].description, QStringLiteral("veth0"));
    QCOMPARE(adapters[4].operStatus, int(OperOperational));

    // The id is put together from the sysfs attributes: 0b95 and 1790 become VID_0B95&PID_1790 in
    // upper case, followed by the serial number. The driver key ends in 0003 because eth1 has
    // index 3.
    const QVector<NetDevice> usb = listNetDevices(QStringLiteral("USB"));
    QCOMPARE(usb.size(), 1);
    QCOMPARE(usb[0].friendlyName, eth1.description);
    QCOMPARE(usb[0].driverKey, driverKey(3));
    QCOMPARE(usb[0].instanceId, QStringLiteral("USB\\VID_0B95&PID_1790\\000000000002B0"));
    const QVector<NetDevice> pci = listNetDevices(QStringLiteral("PCI"));
    // Four entries are eth0, eth2, eth3 and also veth0, since an adapter on no bus is listed with
    // the PCI ones. The USB controller is a PCI function too but carries no interface and is not
    // counted.
    QCOMPARE(pci.size(), 4);
    QCOMPARE(pci[0].instanceId, QStringLiteral("PCI\\VEN_8086&DEV_15B8\\0000:00:1f.6"));
    // The entry at position 2 is eth3. Its description stays the plain device text, and the
    // numbering that tells equal cards apart appears only in the friendly name.
    QCOMPARE(pci[2].description, QStringLiteral("Intel Corporation I350 Gigabit Network Connection"));
    QCOMPARE(pci[2].friendlyName, pci[2].description + QStringLiteral(" #2"));
    QVERIFY(listNetDevices(QStringLiteral("ROOT")).isEmpty());

    QString value;
    // The jumbo value is the MTU plus the 14 bytes of an Ethernet header: 9000 gives 9014 and 1500
    // gives 1514.
    QVERIFY(readAdapterValue(driverKey(2), QStringLiteral("*JumboPacket"), &value));
    QCOMPARE(value, QStringLiteral("9014"));
    // Key and value name are both lower-cased here, because lookups must ignore case in either.
    QVERIFY(readAdapterValue(driverKey(3).toLower(), QStringLiteral("*jumbopacket"), &value));
    QCOMPARE(value, QStringLiteral("1514"));
    QVERIFY(readAdapterValue(driverKey(4), QStringLiteral("NetCfgInstanceId"), &value));
    QCOMPARE(value, QStringLiteral("eth2"));
    // The asterisk is part of the value name, so the name without it does not match.
    QVERIFY(!readAdapterValue(driverKey(2), QStringLiteral("JumboPacket"), &value));
    QVERIFY(!readAdapterValue(driverKey(1), QStringLiteral("*JumboPacket"), &value)); // loopback
    QVERIFY(!readAdapterValue(driverKey(99), QStringLiteral("*JumboPacket"), &value));
    // An index alone is refused; the key has to carry the class GUID in front.
    QVERIFY(!readAdapterValue(QStringLiteral("0002"), QStringLiteral("*JumboPacket"), &value));
}

// The udev files describe the interfaces of the host's namespace by index. This test runs the same
// tree twice, first with process 1 in our own namespace and then in another, and expects the udev
// name in the first case alone.
void TstNetAdapters::udevNamesOnlyInTheHostNamespace()
{
    QTemporaryDir root;
    const SysfsFixture fx(root.path());
    const QString fn = QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.6");
    fx.pciFunction(fn, "0x8086", "0x15b8", QStringLiteral("e1000e"));
    fx.iface(fn + QStringLiteral("/net/eth0"), 2, "1500", "up", "100");
    fx.link(fn, fn + QStringLiteral("/net/eth0/device"));
    // The counter is larger than 32 bits can hold (4294967295), so a narrower type on the way
    // would change the value checked below.
    fx.write(fn + QStringLiteral("/net/eth0/statistics/rx_bytes"), "123456789012\n");
    fx.write(QStringLiteral("/sys/module/e1000e/version"), "3.2.6-k\n");
    fx.write(QStringLiteral("/run/udev/data/n2"), "E:ID_MODEL_FROM_DATABASE=Host Card\n");
    fx.write(QStringLiteral("/usr/share/misc/pci.ids"), "8086  Intel Corporation\n\t15b8  I219-V\n");
    fx.iface(QStringLiteral("/sys/devices/virtual/net/veth0"), 3, "1500", "up", "10000");
    fx.write(QStringLiteral("/proc/sys/kernel/osrelease"), "6.1.0-test\n");
    QVERIFY(QDir().mkpath(root.path() + "/proc/1/ns"));
    qputenv("TQLV_SYSROOT", root.path().toUtf8());

    // The link target has the form net:[number], but symLinkTarget() returns it as an absolute
    // path. Taking the file name recovers the bare text.
    const QString ours = QFileInfo(QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget()).fileName();
    // The link dangles on purpose. Its target text is what identifies the namespace, and nothing
    // has to exist behind it.
    QVERIFY(QFile::link(ours, root.path() + "/proc/1/ns/net"));
    QCOMPARE(listAdapters().first().description, QStringLiteral("Host Card"));
    QCOMPARE(listAdapters().first().rxBytes, quint64(123456789012));

    // Another namespace reuses the index: udev's file is not this adapter's.
    QVERIFY(QFile::remove(root.path() + "/proc/1/ns/net"));
    // Any text other than our own namespace's would do. With the udev file ruled out, the name
    // falls back to the vendor and device found in pci.ids.
    QVERIFY(QFile::link(QStringLiteral("net:[1]"), root.path() + "/proc/1/ns/net"));
    QCOMPARE(listAdapters().first().description, QStringLiteral("Intel Corporation I219-V"));

    // Values of the key over the same facts; no ioctl under a sysroot.
    QString value;
    // The e1000e module has a version file, so that text is the driver version. veth0 has no
    // driver link, and the kernel release stands in for it.
    QVERIFY(readAdapterValue(driverKey(2), QStringLiteral("DriverVersion"), &value));
    QCOMPARE(value, QStringLiteral("3.2.6-k"));
    QVERIFY(readAdapterValue(driverKey(3), QStringLiteral("DriverVersion"), &value));
    QCOMPARE(value, QStringLiteral("6.1.0-test"));
    QVERIFY(readAdapterValue(driverKey(2), QStringLiteral("Characteristics"), &value));
    QCOMPARE(value, QStringLiteral("4"));
    QVERIFY(readAdapterValue(driverKey(3), QStringLiteral("Characteristics"), &value));
    QCOMPARE(value, QStringLiteral("0"));
    QVERIFY(!readAdapterValue(driverKey(2), QStringLiteral("*TransmitBuffers"), &value));
}

// The flags matter only where the state is unknown: 0x41 has the running bit 0x40 and counts as
// operational, while 0x1 is merely up and counts as disconnected. In the other rows the state word
// settles the result.
void TstNetAdapters::operStateFollowsTheKernel_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<int>("expected");
    QTest::newRow("up") << QByteArray("up") << QByteArray("0x1003") << int(OperOperational);
    QTest::newRow("dormant") << QByteArray("dormant") << QByteArray("0x1003") << int(OperConnecting);
    QTest::newRow("down") << QByteArray("down") << QByteArray("0x1002") << int(OperDisconnected);
    QTest::newRow("lower layer down") << QByteArray("lowerlayerdown") << QByteArray("0x1003") << int(OperDisconnected);
    QTest::newRow("not present") << QByteArray("notpresent") << QByteArray("0x1002") << int(OperNonOperational);
    QTest::newRow("unknown, running") << QByteArray("unknown") << QByteArray("0x41") << int(OperOperational);
    QTest::newRow("unknown, up only") << QByteArray("unknown") << QByteArray("0x1") << int(OperDisconnected);
}

void TstNetAdapters::operStateFollowsTheKernel()
{
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, flags);
    QFETCH(int, expected);
    QTemporaryDir root;
    // Each row gets a fresh tree with a single virtual interface, so the size check also proves
    // that nothing of the machine itself is picked up. The empty speed leaves that file out.
    SysfsFixture(root.path()).iface(QStringLiteral("/sys/devices/virtual/net/t0"), 7, "1500", state, "", flags);
    qputenv("TQLV_SYSROOT", root.path().toUtf8());
    const QVector<NetAdapter> adapters = listAdapters();
    QCOMPARE(adapters.size(), 1);
    QCOMPARE(adapters[0].operStatus, expected);
}

void TstNetAdapters::fixtureAddressesComeFromTheKernelFiles()
{
    QTemporaryDir root;
    const SysfsFixture fx(root.path());
    fx.iface(QStringLiteral("/sys/devices/virtual/net/eth0"), 2, "1500", "up", "100");
    fx.iface(QStringLiteral("/sys/devices/virtual/net/eth1"), 3, "1500", "up", "1000");
    // As the kernel prints them: two subnets on eth0 (one inside a wider route), a default
    // route, a gateway route, and an address no connected route covers.
    fx.write(QStringLiteral("/proc/net/route"),
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "eth1\t0000000A\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"
        "eth0\t0000030A\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "eth1\t0000A8C0\t010200C0\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0\n");
    fx.write(QStringLiteral("/proc/net/fib_trie"),
        "Main:\n  +-- 0.0.0.0/0 3 0 5\n     |-- 0.0.0.0\n        /0 universe UNICAST\n"
        "     +-- 192.0.2.0/24 2 0 2\n        |-- 192.0.2.0\n           /24 link UNICAST\n"
        "        |-- 192.0.2.2\n           /32 host LOCAL\n        |-- 192.0.2.255\n           /32 link BROADCAST\n"
        "     |-- 10.3.0.9\n        /32 host LOCAL\n     |-- 10.7.0.1\n        /32 host LOCAL\n"
        "     |-- 192.168.5.5\n        /32 host LOCAL\n"
        "Local:\n     |-- 192.0.2.2\n        /32 host LOCAL\n");
    qputenv("TQLV_SYSROOT", root.path().toUtf8());

    const QVector<NetAdapter> adapters = listAdapters();
    QCOMPARE(adapters.size(), 2);
    auto text = [](const NetAdapter& a) {
        QStringList list;
        for (const AdapterAddress& address : a.ipv4)
            list << address.address + QLatin1Char('/') + address.mask;
        return list;
    };
    // 10.3.0.9 lies in eth1's 10.0.0.0/8 too; eth0's narrower route wins. The broadcast
    // entry is no address; 192.168.5.5 is reached only through a gateway.
    QCOMPARE(text(adapters[0]), QStringList({"192.0.2.2/255.255.255.0", "10.3.0.9/255.255.0.0"}));
    QCOMPARE(text(adapters[1]), QStringList({"10.7.0.1/255.0.0.0"}));
    QCOMPARE(adapters[0].speedMbps, qint64(100));
}

void TstNetAdapters::readsAdaptersInANetworkNamespace()
{
    // Creating a namespace needs rights and tools that a build machine may lack, so the test is
    // skipped with the reason instead of failing.
    const QString reason = NetNamespace::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    NetNamespace ns(QStringLiteral("adapters"));
    QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
    // A veth pair gives two linked interfaces without hardware. Different MTUs and prefix lengths
    // on the two ends make a mix-up between them visible.
    QVERIFY2(ns.ip({"link", "add", "va", "mtu", "9000", "type", "veth", "peer", "name", "vb", "mtu", "1500"}),
        qPrintable(ns.lastError()));
    QVERIFY(ns.ip({"addr", "add", "10.23.1.1/24", "dev", "va"}));
    QVERIFY(ns.ip({"addr", "add", "10.23.2.1/25", "dev", "vb"}));
    // Both ends have to be up: a veth end has no carrier until its peer is up too, and va would
    // not be reported as operational.
    QVERIFY(ns.ip({"link", "set", "va", "up"}));
    QVERIFY(ns.ip({"link", "set", "vb", "up"}));

    QByteArray out;
    QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), QStringLiteral("--probe")}, &out),
        qPrintable(ns.lastError()));
    const QJsonObject seen = QJsonDocument::fromJson(out).object();
    QByteArray kernelSpeed;
    // The expected speed is read from the kernel in the same namespace, because va does not exist
    // outside it and the number is the kernel's choice.
    QVERIFY(ns.exec({QStringLiteral("cat"), QStringLiteral("/sys/class/net/va/speed")}, &kernelSpeed));

    // A QMap returns its keys sorted, so the comparison does not depend on the order in which
    // adapters are listed.
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& v : seen.value("adapters").toArray())
        byName.insert(v.toObject().value("name").toString(), v.toObject());
    QCOMPARE(byName.keys(), QStringList({"va", "vb"})); // loopback is not an adapter

    const QJsonObject va = byName.value("va"), vb = byName.value("vb");
    QCOMPARE(va.value("mtu").toInt(), 9000);
    QCOMPARE(va.value("jumbo").toString(), QStringLiteral("9014"));
    QCOMPARE(vb.value("jumbo").toString(), QStringLiteral("1514"));
    QCOMPARE(va.value("ipv4").toArray().first().toString(), QStringLiteral("10.23.1.1/255.255.255.0"));
    // The /25 prefix leaves one bit of the last octet to the network, hence 128 at the end of the
    // mask.
    QCOMPARE(vb.value("ipv4").toArray().first().toString(), QStringLiteral("10.23.2.1/255.255.255.128"));
    QCOMPARE(va.value("oper").toInt(), int(OperOperational));
    QCOMPARE(qint64(va.value("speed").toDouble()), kernelSpeed.trimmed().toLongLong());
    QCOMPARE(va.value("bus").toInt(), int(AdapterBus::Other));
    QCOMPARE(seen.value("pci").toArray().size(), 2); // adapters on no bus are checked like PCI ones
}

// The simulated store answers the same three calls from registry-like keys. The root variable says
// where the store lives and the adapters variable selects it, and both must be set before the
// first write and lookup.
void TstNetAdapters::simulatedStoreServesTheSameCalls()
{
    QTemporaryDir root;
    qputenv("TQLV_SIMROOT", root.path().toUtf8());
    qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
    const QString adapter = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\{A1}");
    QVERIFY(SimStore::writeValue(adapter, "Description", SimValue::fromString("Sim NIC")));
    QVERIFY(SimStore::writeValue(adapter, "Index", SimValue::fromDword(9)));
    QVERIFY(SimStore::writeValue(adapter, "IPAddress", SimValue::fromList({"192.168.5.2", "192.168.6.2"})));
    QVERIFY(SimStore::writeValue(adapter, "SubnetMask", SimValue::fromList({"255.255.255.0", "255.255.0.0"})));
    const QString device = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_0B95&PID_1790\\001");
    // The GUID is stored in lower case and still has to be recognised as the network class.
    QVERIFY(SimStore::writeValue(device, "ClassGUID", SimValue::fromString(kClass.toLower())));
    QVERIFY(SimStore::writeValue(device, "FriendlyName", SimValue::fromString("Sim NIC")));
    QVERIFY(SimStore::writeValue(device, "Driver", SimValue::fromString(kClass + "\\0003")));
    const QString other = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1234&PID_0001\\001");
    // A second USB device of a different class, present so that the size check below proves the
    // filtering by class.
    QVERIFY(SimStore::writeValue(other, "ClassGUID", SimValue::fromString("{36FC9E60-C465-11CF-8056-444553540000}")));
    QVERIFY(SimStore::writeValue("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\" + kClass + "\\0003", "JumboPacket",
        SimValue::fromString("9014")));

    const QVector<NetAdapter> adapters = listAdapters();
    QCOMPARE(adapters.size(), 1);
    QCOMPARE(adapters[0].name, QStringLiteral("{A1}"));
    QCOMPARE(adapters[0].index, 9u);
    QCOMPARE(adapters[0].ipv4.size(), 2);
    QCOMPARE(adapters[0].ipv4[1].mask, QStringLiteral("255.255.0.0"));
    const QVector<NetDevice> usb = listNetDevices("USB");
    QCOMPARE(usb.size(), 1); // only the network class
    QCOMPARE(usb[0].instanceId, QStringLiteral("USB\\VID_0B95&PID_1790\\001"));
    QString value;
    // The driver key found through the device listing leads to the class key written above. Values
    // come back as stored, so here the name without the asterisk exists and the one with it does
    // not, the reverse of the sysfs case.
    QVERIFY(readAdapterValue(usb[0].driverKey, "jumbopacket", &value));
    QCOMPARE(value, QStringLiteral("9014"));
    QVERIFY(!readAdapterValue(usb[0].driverKey, "*JumboPacket", &value));
}

int main(int argc, char* argv[])
{
    // Checked before the test framework sees the arguments, since it does not know --probe and its
    // own output would spoil the JSON. The option counts only as the first argument.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        return probeAdapters();
    }
    QCoreApplication app(argc, argv);
    TstNetAdapters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NetAdapters.moc"
