/*
 * Tests how HostDetector lists network adapters and judges their jumbo frames and line rate,
 * against real interfaces, a fake sysfs tree and a simulated store. The source is picked through
 * environment variables, which init() resets before each test, so a test sets what it needs before
 * it asks the detector. The namespace test starts this same program again with --probe inside the
 * namespace; probe() prints the detector's findings as JSON and the test compares them. The store
 * tests build adapters with simAdapter() and add driver values under simKey().
 */
#include "CDetectInfo.h"
#include "CJumboPacketDetectInfo.h"
#include "CNetworkSpeedDetectInfo.h"
#include "CUSBControllerDriverInfo.h"
#include "CUsbBasicDetectInfo.h"
#include "HostDetector.h"
#include "TestRoot.h"

#include <tqos/netadapters.h>
#include <tqos/netnamespace.h>
#include <tqos/runner.h>
#include <tqos/simstore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpressionMatch>

#include <memory>

using tqos::NetNamespace;
using tqos::SimStore;
using tqos::SimValue;

namespace {

const QString kClass = QLatin1String(tqos::kNetClassGuid);
// Ends in a backslash so that a driver key such as class GUID plus \0007 can be appended as it is.
const QString kClassRoot = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\");

// Inside the namespace: what the detector sees, as JSON on stdout.
int probe()
{
    HostDetector detector;
    QJsonObject adapters;
    for (const StructNicDetectInfo& nic : detector.adapterList()) {
        // The description serves as the JSON key, so adapters sharing a description would collapse
        // into one entry. QJsonObject returns its keys sorted, which lets the namespace test
        // compare them with a fixed list.
        adapters.insert(nic.description,
            QJsonObject{{"driverKey", nic.driverKey}, {"version", nic.driverVersion}, {"jumboOk", nic.jumboOk},
                {"jumboBytes", nic.jumboBytes}, {"tx", nic.transmitBuffers}, {"speed", nic.speedMbps},
                {"rx", double(nic.receivedOctets)}});
    }
    CJumboPacketDetectInfo jumbo;
    detector.detectJumboPacket(&jumbo);
    CNetworkSpeedDetectInfo speed;
    // Cleared first, so that a true lineRate in the output proves that detectNetworkSpeed() set
    // it.
    speed.status = false;
    detector.detectNetworkSpeed(&speed);
    // The temporary stream flushes when it is destroyed at the end of this statement, so the whole
    // document is out before main() returns.
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"adapters", adapters}, {"jumbo", jumbo.status},
                                             {"lineRate", speed.status}, {"speedMap", int(speed.mapSpeed.size())}})
                               .toJson();
    return 0;
}

// Creates the parent directories as needed. A failing QVERIFY returns from this helper alone: the
// failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Makes the symbolic link at path point to target. The target is created as a directory first so
// the link does not dangle, which means this helper suits directory targets; an existing file at
// path makes it fail.
void link(const QString& target, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QDir().mkpath(target);
    QVERIFY(QFile::link(target, path));
}

// A simulated adapter on a bus: its IP stack entry, its device and its class key.
void simAdapter(const QString& name, int index, const QString& bus, int speed, int oper = tqos::OperOperational)
{
    const QString adapter = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\") + name;
    QVERIFY(SimStore::writeValue(adapter, "Description", SimValue::fromString("NIC " + name)));
    QVERIFY(SimStore::writeValue(adapter, "Index", SimValue::fromDword(quint32(index))));
    QVERIFY(SimStore::writeValue(adapter, "Speed", SimValue::fromDword(quint32(speed))));
    QVERIFY(SimStore::writeValue(adapter, "OperStatus", SimValue::fromDword(quint32(oper))));
    // The index is padded to four decimal digits, so index 7 gives the key class GUID\0007. The
    // detector reports this same text as driverKey.
    const QString key = QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
    // Index 1 on USB gives the instance USB\DEV_1\1, the id collectionTakesTheCallersReaders()
    // expects back.
    const QString device = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\%1\\DEV_%2\\1").arg(bus).arg(index);
    QVERIFY(SimStore::writeValue(device, "ClassGUID", SimValue::fromString(kClass)));
    // Two values join the three records: Driver leads from the device to its class key, and
    // NetCfgInstanceId leads from the class key back to the name of the stack entry. Without
    // either link the adapter's parts cannot be matched.
    QVERIFY(SimStore::writeValue(device, "Driver", SimValue::fromString(key)));
    QVERIFY(SimStore::writeValue(kClassRoot + key, "NetCfgInstanceId", SimValue::fromString(name)));
}

// Has to format the index exactly as simAdapter() does; otherwise driver values written by a test
// land in a key that no device refers to.
QString simKey(int index)
{
    return kClassRoot + QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
}

} // namespace

class TstHostDetectorAdapters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Environment variables
    // outlive a test, so without the resets the sysfs test would leave TQLV_SYSROOT pointing at a
    // directory that has since been deleted, and "sim" would leak into tests that look at the
    // host.
    void init()
    {
        m_root.reset(new TestRoot);
        qputenv("TQLV_SIMROOT", (m_root->path() + "/Sim").toUtf8());
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM");
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
    }

    void recordsStartInOrder()
    {
        std::unique_ptr<CDetectInfo> usb(new CUsbBasicDetectInfo);
        QCOMPARE(usb->checkItem, 1);
        QVERIFY(usb->status);
        QVERIFY(!static_cast<CUsbBasicDetectInfo*>(usb.get())->rootItem);
        std::unique_ptr<CDetectInfo> driver(new CUSBControllerDriverInfo);
        QVERIFY(static_cast<CUSBControllerDriverInfo*>(driver.get())->date.isEmpty());
        HostDetector detector;
        detector.unloadNicCfgLib(); // never loaded: nothing happens
        QVERIFY(!detector.nicCfgLib);
    }

    void adaptersInANetworkNamespace();
    void slowPhysicalAdapterFromSysfs();
    void jumboTableFromTheStore_data();
    void jumboTableFromTheStore();
    void storeKeysAndBuffers();
    void collectionTakesTheCallersReaders();
    void hostRingsMatchEthtool();

private:
    QScopedPointer<TestRoot> m_root;
};

void TstHostDetectorAdapters::adaptersInANetworkNamespace()
{
    // Creating a namespace depends on the privileges and kernel of the machine, so the test skips
    // with the reported reason instead of failing.
    const QString reason = NetNamespace::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    NetNamespace ns(QStringLiteral("hostdiag"));
    QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
    // What enters one end of a veth pair comes out of the other. The different MTUs give one jumbo
    // adapter (va) and one standard adapter (vb), and both ends must be up for either to have a
    // carrier.
    QVERIFY(ns.ip({"link", "add", "va", "mtu", "9000", "type", "veth", "peer", "name", "vb", "mtu", "1500"}));
    QVERIFY(ns.ip({"addr", "add", "10.24.1.1/24", "dev", "va"}));
    QVERIFY(ns.ip({"link", "set", "va", "up"}));
    QVERIFY(ns.ip({"link", "set", "vb", "up"}));

    // Each call starts a new probe process, so it sees the namespace as it is at that moment. The
    // inner lambda is there because QVERIFY2 expands to a plain return, which does not compile in
    // a lambda that returns an object. If the probe fails, the failure is recorded and parsing
    // goes on with whatever output there was.
    auto look = [&]() {
        QByteArray out;
        [&]() {
            QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), "--probe"}, &out), qPrintable(ns.lastError()));
        }();
        return QJsonDocument::fromJson(out).object();
    };
    QJsonObject seen = look();
    QJsonObject adapters = seen.value("adapters").toObject();
    QCOMPARE(adapters.keys(), QStringList({"va", "vb"})); // loopback is none
    const QJsonObject va = adapters.value("va").toObject(), vb = adapters.value("vb").toObject();
    // The frame size is the MTU plus the 14-byte Ethernet header: 9000 + 14 = 9014 counts as
    // jumbo, while 1500 + 14 = 1514 is the standard frame and does not.
    QCOMPARE(va.value("jumboBytes").toInt(), 9014);
    QCOMPARE(va.value("jumboOk").toInt(), 1);
    QCOMPARE(vb.value("jumboBytes").toInt(), 1514);
    QCOMPARE(vb.value("jumboOk").toInt(), 0);
    QCOMPARE(va.value("tx").toInt(), 0); // veth has no rings

    QByteArray speed, ethtool;
    // The result is deliberately not checked, as the kernel may refuse to report a speed. An empty
    // text converts to 0 and a reported -1 is mapped to 0 below, so both cases expect speed 0.
    ns.exec({"cat", "/sys/class/net/va/speed"}, &speed);
    const int kernelSpeed = speed.trimmed().toInt();
    QCOMPARE(va.value("speed").toInt(), kernelSpeed > 0 ? kernelSpeed : 0);
    if (!tqos::findProgram("ethtool").isEmpty()) {
        QVERIFY(ns.exec({tqos::findProgram("ethtool"), "-i", "va"}, &ethtool));
        // The anchor at the line start keeps the pattern from matching ethtool's firmware-version
        // line.
        const QRegularExpressionMatch m = QRegularExpression("^version: *(.*)$", QRegularExpression::MultilineOption)
                                              .match(QString::fromUtf8(ethtool));
        QVERIFY(m.hasMatch());
        QCOMPARE(va.value("version").toString(), m.captured(1).trimmed());
    }
    // One adapter without jumbo frames spoils the overall result: va passes with 9014, vb does not
    // with 1514.
    QVERIFY(!seen.value("jumbo").toBool());
    QVERIFY(seen.value("lineRate").toBool()); // veth is not physical
    QCOMPARE(seen.value("speedMap").toInt(), 0);

    // Frames sent out of va to vb's address arrive on vb.
    QByteArray mac;
    QVERIFY(ns.exec({"cat", "/sys/class/net/vb/address"}, &mac));
    QVERIFY(ns.ip({"neigh", "add", "10.24.1.2", "lladdr", QString::fromLatin1(mac.trimmed()), "dev", "va"}));
    const double before = vb.value("rx").toDouble();
    const QByteArray payload(1200, 'x');
    QVERIFY(ns.exec({"python3", "-c",
        "import socket\ns=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
        "for i in range(20): s.sendto(b'x'*1200,('10.24.1.2',9))"}));
    seen = look();
    // The payload alone is 20 * 1200 = 24000 bytes. Headers and other traffic are counted on top,
    // so the test asks for a lower bound and not an exact number.
    QVERIFY(seen.value("adapters").toObject().value("vb").toObject().value("rx").toDouble() >= before + 20 * 1200);

    // With both ends at 9000 no standard adapter is left, and the overall jumbo result turns true.
    QVERIFY(ns.ip({"link", "set", "vb", "mtu", "9000"}));
    QVERIFY(look().value("jumbo").toBool());

    QVERIFY(ns.ip({"link", "set", "vb", "down"}));
    QVERIFY(look().value("adapters").toObject().isEmpty()); // va has no carrier either
}

void TstHostDetectorAdapters::slowPhysicalAdapterFromSysfs()
{
    // Declared before the detector, so the tree still exists for as long as the detector does.
    QTemporaryDir root;
    const QString base = root.path();
    // Builds one PCI function with one interface, linked both ways as in sysfs:
    // /sys/class/net/<name> leads to the interface directory, and its device link leads back to
    // the function. The subsystem link names the bus.
    auto nic = [&](const QString& fn, const QString& name, int index, const QByteArray& speed) {
        writeFile(base + fn + "/vendor", "0x8086\n");
        writeFile(base + fn + "/device", "0x15b8\n");
        link(base + "/sys/bus/pci", base + fn + "/subsystem");
        const QString dir = fn + "/net/" + name;
        writeFile(base + dir + "/ifindex", QByteArray::number(index) + "\n");
        writeFile(base + dir + "/type", "1\n");
        writeFile(base + dir + "/flags", "0x1003\n");
        writeFile(base + dir + "/mtu", "1500\n");
        writeFile(base + dir + "/operstate", "up\n");
        writeFile(base + dir + "/speed", speed + "\n");
        link(base + fn, base + dir + "/device");
        link(base + dir, base + "/sys/class/net/" + name);
    };
    nic("/sys/devices/pci0000:00/0000:00:1f.6", "eth0", 2, "100");
    nic("/sys/devices/pci0000:00/0000:00:1f.7", "eth1", 3, "-1"); // a virtual NIC that reports no speed
    qputenv("TQLV_SYSROOT", base.toUtf8());

    HostDetector detector;
    CNetworkSpeedDetectInfo info;
    detector.detectNetworkSpeed(&info);
    // The 100 of eth0 is enough to fail the check. The -1 of eth1 is no measurement, so it gets no
    // entry in the map.
    QVERIFY(!info.status);
    QCOMPARE(info.mapSpeed.size(), 1);
    QCOMPARE(info.mapSpeed.first(), 100);
    QVERIFY(HostDetector::isPhysicalAdapter("eth0"));
    // No eth9 exists in the tree, so an unknown name counts as not physical.
    QVERIFY(!HostDetector::isPhysicalAdapter("eth9"));

    const QVector<StructNicDetectInfo> list = detector.adapterList();
    // Unlike the speed map, the adapter list keeps eth1 and turns its -1 into 0.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].speedMbps, 100);
    QCOMPARE(list[1].speedMbps, 0); // unreported
}

void TstHostDetectorAdapters::jumboTableFromTheStore_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("ok");
    // Stored values come in two units. Large ones are bytes and are taken as they stand; 1 to 1023
    // are kilobytes of payload to which one more kilobyte is added, so "9" gives (9 + 1) * 1024 =
    // 10240 and "1023" gives 1024 * 1024 = 1048576. Zero stays zero. An adapter is jumbo from 1515
    // bytes, one above the standard frame.
    QTest::newRow("bytes") << "9014" << 9014 << 1;
    QTest::newRow("standard frame") << "1514" << 1514 << 0;
    QTest::newRow("one above") << "1515" << 1515 << 1;
    QTest::newRow("kilobytes") << "9" << 10240 << 1;
    QTest::newRow("largest kilobytes") << "1023" << 1048576 << 1;
    QTest::newRow("zero") << "0" << 0 << 0;
}

void TstHostDetectorAdapters::jumboTableFromTheStore()
{
    QFETCH(QString, value);
    QFETCH(int, bytes);
    QFETCH(int, ok);
    qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
    // Index 7 leads to key \0007, and the name to the description "NIC {A1}", under which the
    // result maps are looked up below.
    simAdapter("{A1}", 7, "PCI", 1000);
    QVERIFY(SimStore::writeValue(simKey(7), "*JumboPacket", SimValue::fromString(value)));
    HostDetector detector;
    CJumboPacketDetectInfo info;
    detector.detectJumboPacket(&info);
    QCOMPARE(info.mapJumboSize.value("NIC {A1}"), bytes);
    QCOMPARE(info.mapJumboState.value("NIC {A1}"), ok);
    // With a single adapter the overall result equals that adapter's own state.
    QCOMPARE(info.status, ok == 1);
}

void TstHostDetectorAdapters::storeKeysAndBuffers()
{
    qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
    simAdapter("{A1}", 1, "PCI", 1000);
    // {A1} holds both spellings of two settings, and the starred one wins: 9014 over 1514, and 512
    // over 64.
    QVERIFY(SimStore::writeValue(simKey(1), "*JumboPacket", SimValue::fromString("9014")));
    QVERIFY(SimStore::writeValue(simKey(1), "Jumboframe", SimValue::fromString("1514")));
    QVERIFY(SimStore::writeValue(simKey(1), "*TransmitBuffers", SimValue::fromString("512")));
    QVERIFY(SimStore::writeValue(simKey(1), "TransmitBuffers", SimValue::fromString("64")));
    QVERIFY(SimStore::writeValue(simKey(1), "*DriverVersion", SimValue::fromString("1.2")));
    simAdapter("{B2}", 2, "USB", 100);
    // {B2} has the plain spellings alone, which serve as fallback: 4 means (4 + 1) * 1024 = 5120
    // bytes.
    QVERIFY(SimStore::writeValue(simKey(2), "Jumboframe", SimValue::fromString("4")));
    QVERIFY(SimStore::writeValue(simKey(2), "TransmitBuffers", SimValue::fromString("64")));
    // For the driver version the preference is reversed: the plain name wins over the starred one,
    // so 9.9 is expected here, while {A1} falls back to its starred 1.2.
    QVERIFY(SimStore::writeValue(simKey(2), "DriverVersion", SimValue::fromString("9.9")));
    QVERIFY(SimStore::writeValue(simKey(2), "*DriverVersion", SimValue::fromString("1.0")));
    simAdapter("{C3}", 3, "PCI", 1000, tqos::OperDisconnected);

    HostDetector detector;
    const QVector<StructNicDetectInfo> list = detector.adapterList();
    QCOMPARE(list.size(), 2); // the disconnected one is left out
    QCOMPARE(list[0].description, QStringLiteral("NIC {A1}"));
    QCOMPARE(list[0].jumboBytes, 9014);
    QCOMPARE(list[0].transmitBuffers, 512);
    QCOMPARE(list[0].driverVersion, QStringLiteral("1.2"));
    QCOMPARE(list[1].description, QStringLiteral("NIC {B2}"));
    QCOMPARE(list[1].jumboBytes, 5120);
    QCOMPARE(list[1].transmitBuffers, 64);
    QCOMPARE(list[1].driverVersion, QStringLiteral("9.9"));
    QCOMPARE(list[1].speedMbps, 100);
    // Filled while the adapters are read, so it is looked up after adapterList(). It records per
    // driver key which spelling supplied the jumbo value.
    QCOMPARE(detector.jumboPropertyNames.value(list[0].driverKey), QStringLiteral("*JumboPacket"));
    QCOMPARE(detector.jumboPropertyNames.value(list[1].driverKey), QStringLiteral("Jumboframe"));

    // A key that does not open: 2, which the jumbo check does not count.
    StructNicDetectInfo missing;
    QCOMPARE(detector.readAdapterRegistry(kClass + "\\0042", &missing), 2);

    // The line rate asks the physical flag of the key.
    QVERIFY(SimStore::writeValue(simKey(2), "Characteristics", SimValue::fromDword(0x84)));
    CNetworkSpeedDetectInfo speed;
    detector.detectNetworkSpeed(&speed);
    QVERIFY(!speed.status);
    // {B2} alone was given a Characteristics value, and it is the sole entry expected; its 100
    // fails the line rate.
    QCOMPARE(speed.mapSpeed, (QMap<QString, int>{{"NIC {B2}", 100}}));
}

void TstHostDetectorAdapters::collectionTakesTheCallersReaders()
{
    qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
    simAdapter("{A1}", 1, "USB", 1000);
    HostDetector detector;
    QStringList asked;
    // The caller passes a bus filter and two readers, one called with the adapter name and one
    // with the driver key. The order in asked shows that the name reader runs first.
    detector.collectAdapters(
        "USB",
        [&](const QString& name, StructNicDetectInfo* info) {
            asked << name;
            info->description = "own";
            return true;
        },
        [&](const QString& key, StructNicDetectInfo* info) {
            asked << key;
            info->jumboOk = 0;
            return 0;
        });
    QCOMPARE(asked, QStringList({"{A1}", kClass + "\\0001"}));
    QCOMPARE(detector.adapters.size(), 1);
    QCOMPARE(detector.adapters[0].jumboOk, 0);
    // Neither reader sets the instance id, so it has to come from the collection itself.
    QCOMPARE(detector.adapters[0].instanceId, QStringLiteral("USB\\DEV_1\\1"));
}

void TstHostDetectorAdapters::hostRingsMatchEthtool()
{
    const QString ethtool = tqos::findProgram("ethtool");
    if (ethtool.isEmpty())
        QSKIP("ethtool is not installed");
    // init() has cleared the overrides, so this walks the adapters of the machine that runs the
    // test.
    for (const tqos::NetDevice& device : tqos::listNetDevices("PCI") + tqos::listNetDevices("USB")) {
        QString name, tx;
        tqos::readAdapterValue(device.driverKey, "NetCfgInstanceId", &name);
        // Adapters without a transmit ring value, such as those whose driver has no rings, are
        // passed over.
        if (!tqos::readAdapterValue(device.driverKey, "*TransmitBuffers", &tx))
            continue;
        const tqos::RunResult run = tqos::runProgram(ethtool, {"-g", name});
        QVERIFY(run.ok());
        const QString text = QString::fromUtf8(run.out);
        // ethtool prints the preset maximums first, with a TX line of their own. Cutting the text
        // at the current settings makes the pattern find the value in use.
        const QString current = text.mid(text.indexOf("Current hardware settings"));
        const QRegularExpressionMatch m
            = QRegularExpression("^TX:\\s*(\\d+)", QRegularExpression::MultilineOption).match(current);
        QVERIFY(m.hasMatch());
        QCOMPARE(tx, m.captured(1));
        // One adapter is enough, so the skip below is reached when none had a ring value.
        return;
    }
    QSKIP("no host adapter with rings");
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Handled before QTest::qExec(), which would reject --probe as an unknown option. This is why
    // the file has its own main() instead of a QTEST macro.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probe();
    TstHostDetectorAdapters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HostDetectorAdapters.moc"
