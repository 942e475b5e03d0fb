/*
 * Checks how the client decides whether the adapter that owns an IP address has jumbo packets
 * enabled, and which adapters it lists on the way. Adapter tests write a simulated registry-like
 * store, call the COMMONINTERFACE functions and compare the answer and the resulting list. One
 * test uses real veth interfaces instead: it starts this same executable inside a network
 * namespace with --probe, and main() then prints one digit per address rather than running the
 * tests. The environment variables set in init() choose between the two sources.
 */
#include "NetworkAdapters.h"
#include "NetworkAdapters_p.h"

#include "YVSInterface.h"
#include "TestRoot.h"

#include <tqos/netadapters.h>
#include <tqos/netnamespace.h>
#include <tqos/simstore.h>

#include <QTest>

using tqos::SimStore;
using tqos::SimValue;

namespace {

// These roots end in a backslash, so a key name is appended to them directly.
const QString kClassRoot = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\");
const QString kSimAdapters = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\");
const QString kEnum = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\");
const QString kNicAddress = QStringLiteral("192.168.10.2");

QString driverKey(int n)
{
    // The number is padded to four digits, so 5 becomes the class GUID followed by \0005. The same
    // text serves as the device's Driver value and as the path below kClassRoot, which is what
    // ties the two together.
    return QStringLiteral("%1\\%2").arg(QLatin1String(tqos::kNetClassGuid)).arg(n, 4, 10, QLatin1Char('0'));
}

// An adapter of the IP stack and its device on a bus, as the simulated store holds them.
void addSimAdapter(const QString& name, const QString& description, const QString& address, const QString& bus,
    int number, quint32 operStatus = tqos::OperOperational)
{
    // An adapter is spread over three keys. The IP stack entry is named after the adapter, the
    // device below Enum points through Driver to a class key, and NetCfgInstanceId in that class
    // key leads back to the adapter name. Without any of these links the adapter cannot be
    // followed from its address to its jumbo value.
    QVERIFY(SimStore::writeValue(kSimAdapters + name, "Description", SimValue::fromString(description)));
    QVERIFY(SimStore::writeValue(kSimAdapters + name, "IPAddress", SimValue::fromList({address})));
    QVERIFY(SimStore::writeValue(kSimAdapters + name, "OperStatus", SimValue::fromDword(operStatus)));
    // Both %1 take the same number, so bus USB and number 5 give USB\DEV_5\5 below Enum.
    const QString device = kEnum + bus + QStringLiteral("\\DEV_%1\\%1").arg(number);
    QVERIFY(SimStore::writeValue(device, "ClassGUID", SimValue::fromString(QLatin1String(tqos::kNetClassGuid))));
    // The device name is stored in upper case, so it differs from the IP stack's description in
    // case alone. That lets the tests tell which of the two names ended up in the list.
    QVERIFY(SimStore::writeValue(
        device, bus == "PCI" ? "FriendlyName" : "DeviceDesc", SimValue::fromString(description.toUpper())));
    QVERIFY(SimStore::writeValue(device, "Driver", SimValue::fromString(driverKey(number))));
    QVERIFY(SimStore::writeValue(kClassRoot + driverKey(number), "NetCfgInstanceId", SimValue::fromString(name)));
}

// Inside a network namespace: the check for each address given.
int probeJumbo(int argc, char* argv[])
{
    QTextStream out(stdout);
    // The addresses start at argv[2], after the program name and the --probe switch.
    for (int i = 2; i < argc; ++i)
        out << (COMMONINTERFACE::IsJumbPacketEnabled(YVSInterface::strIP2IntIP(QString::fromLatin1(argv[i]))) ? '1'
                                                                                                              : '0');
    out << '\n';
    return 0;
}

} // namespace

class TstNetworkAdapters : public QObject
{
    Q_OBJECT

private slots:
    // A new root for every data row gives it an empty store, so values written by an earlier row
    // cannot answer for a later one. The backend is selected again each time because the namespace
    // test removes that variable.
    void init()
    {
        m_root.reset(new TestRoot);
        qputenv("TQLV_SIMROOT", (m_root->path() + "/Sim").toUtf8());
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
    }

    void jumboFromAdapterValue_data();
    void jumboFromAdapterValue();
    void valueNamesFollowTheSystem();
    void usbAdaptersCountOnlyWhenConnected();
    void jumboOnVethPairInANetworkNamespace();

private:
    QScopedPointer<TestRoot> m_root;
};

// Covers the value formats, the order of the names and the default. An adapter without a known
// value, or an address no adapter owns, counts as enabled; a value that is not a number counts as
// disabled.
void TstNetworkAdapters::jumboFromAdapterValue_data()
{
    QTest::addColumn<QStringList>("values"); // name, data, name, data, ...
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("JumboPacket 9014") << QStringList{"JumboPacket", "9014"} << kNicAddress << true;
    QTest::newRow("JumboPacket 1514") << QStringList{"JumboPacket", "1514"} << kNicAddress << false;
    QTest::newRow("JumboPacket 0") << QStringList{"JumboPacket", "0"} << kNicAddress << false;
    QTest::newRow("*JumboPacket 4088") << QStringList{"*JumboPacket", "4088"} << kNicAddress << true;
    QTest::newRow("MaxPacketSize 1514") << QStringList{"MaxPacketSize", "1514"} << kNicAddress << false;
    // Small numbers are taken as kilobytes and raised by one before scaling: 9 gives (9 + 1) x
    // 1024 = 10240 and 1 gives 2048, both above 1514.
    QTest::newRow("kilobytes 9") << QStringList{"JumboPacket", "9"} << kNicAddress << true;
    QTest::newRow("kilobytes 1") << QStringList{"JumboPacket", "1"} << kNicAddress << true;
    QTest::newRow("trailing text") << QStringList{"JumboPacket", "9014 Bytes"} << kNicAddress << true;
    QTest::newRow("not a number") << QStringList{"JumboPacket", "Disabled"} << kNicAddress << false;
    // What decides is the order in which the names are looked up, not the order in which this row
    // writes them: JumboPacket is asked for before *JumboPacket, so 1514 wins over 9014.
    QTest::newRow("first name found wins")
        << QStringList{"*JumboPacket", "9014", "JumboPacket", "1514"} << kNicAddress << false;
    // Jumboframe is the name used for Windows 7 and is not looked up here, so its 0 has no effect.
    QTest::newRow("none of the names") << QStringList{"Jumboframe", "0", "*SpeedDuplex", "0"} << kNicAddress << true;
    QTest::newRow("address no adapter owns") << QStringList{"JumboPacket", "1514"} << "192.168.77.7" << true;
}

void TstNetworkAdapters::jumboFromAdapterValue()
{
    QFETCH(QStringList, values);
    QFETCH(QString, address);
    QFETCH(bool, enabled);
    addSimAdapter("{6B1C}", "Sim Gigabit NIC", kNicAddress, "PCI", 1);
    addSimAdapter("{7A2D}", "Other NIC", "10.0.0.5", "PCI", 2);
    // The second adapter is enabled, so the rows that expect false would fail if its value were
    // read in place of the first adapter's.
    QVERIFY(SimStore::writeValue(kClassRoot + driverKey(2), "JumboPacket", SimValue::fromString("9014")));
    for (int i = 0; i + 1 < values.size(); i += 2)
        QVERIFY(SimStore::writeValue(kClassRoot + driverKey(1), values[i], SimValue::fromString(values[i + 1])));

    QCOMPARE(COMMONINTERFACE::IsJumbPacketEnabled(YVSInterface::strIP2IntIP(address)), enabled);
    // The check leaves the adapter list filled; the friendly name is matched case-insensitively.
    QCOMPARE(COMMONINTERFACE::GetNetworkAdapters().size(), 2);
    QCOMPARE(COMMONINTERFACE::GetNetworkAdapters().first().strName, QStringLiteral("SIM GIGABIT NIC"));
}

void TstNetworkAdapters::valueNamesFollowTheSystem()
{
    QCOMPARE(COMMONINTERFACE::Jumbo::valueNames(YVS_SYSTEM_NAME_WIN7), QStringList{"Jumboframe"});
    QCOMPARE(COMMONINTERFACE::Jumbo::valueNames(YVS_SYSTEM_NAME_LINUX),
        QStringList({"JumboPacket", "*JumboPacket", "MaxPacketSize"}));
    QVERIFY(COMMONINTERFACE::Jumbo::valueEnabled("9")); // (9 + 1) x 1024
    QVERIFY(COMMONINTERFACE::Jumbo::valueEnabled("1")); // 2048
    QVERIFY(!COMMONINTERFACE::Jumbo::valueEnabled("0"));
    // The limit lies between these two values: 1514 is still off, 1515 is on.
    QVERIFY(!COMMONINTERFACE::Jumbo::valueEnabled("1514"));
    QVERIFY(COMMONINTERFACE::Jumbo::valueEnabled("1515"));
}

// EnumNetWorks() leaves USB devices out, and EnumUsbNetWorks() adds those whose status is
// operational.
void TstNetworkAdapters::usbAdaptersCountOnlyWhenConnected()
{
    addSimAdapter("{U1}", "USB 3.0 Gigabit Adapter", "169.254.1.2", "USB", 5);
    addSimAdapter("{U2}", "USB 3.0 Gigabit Adapter #2", "169.254.2.2", "USB", 6, tqos::OperDisconnected);
    QVERIFY(SimStore::writeValue(kClassRoot + driverKey(5), "*JumboPacket", SimValue::fromString("9014")));
    QVERIFY(SimStore::writeValue(kClassRoot + driverKey(6), "*JumboPacket", SimValue::fromString("1514")));

    COMMONINTERFACE::EnumNetWorks();
    QVERIFY(COMMONINTERFACE::GetNetworkAdapters().isEmpty());
    COMMONINTERFACE::EnumUsbNetWorks();
    const QVector<NetworkAdapterEntry>& list = COMMONINTERFACE::GetNetworkAdapters();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].strName, QStringLiteral("USB 3.0 Gigabit Adapter")); // the IP stack's description
    QCOMPARE(list[0].strDriverKey, driverKey(5));
    QCOMPARE(list[0].strDeviceInstanceId, QStringLiteral("USB\\DEV_5\\5"));
    QCOMPARE(list[0].strNetCfgInstanceId, QStringLiteral("{U1}"));

    QVERIFY(COMMONINTERFACE::IsJumbPacketEnabled(YVSInterface::strIP2IntIP("169.254.1.2")));
    // The disconnected adapter is not listed, so its 1514 is never read.
    QVERIFY(COMMONINTERFACE::IsJumbPacketEnabled(YVSInterface::strIP2IntIP("169.254.2.2")));
    // A second enumeration starts the list again.
    COMMONINTERFACE::EnumNetWorks();
    QVERIFY(COMMONINTERFACE::GetNetworkAdapters().isEmpty());
}

void TstNetworkAdapters::jumboOnVethPairInANetworkNamespace()
{
    // An empty reason means that namespaces can be used; otherwise the test is skipped, not
    // failed.
    const QString reason = tqos::NetNamespace::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    tqos::NetNamespace ns(QStringLiteral("jumbo"));
    QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
    // The two ends of one veth pair carry different MTUs and so serve as two adapters.
    QVERIFY2(ns.ip({"link", "add", "nic9000", "mtu", "9000", "type", "veth", "peer", "name", "nic1500", "mtu", "1500"}),
        qPrintable(ns.lastError()));
    QVERIFY(ns.ip({"link", "add", "nic1501", "mtu", "1501", "type", "veth", "peer", "name", "peer1501"}));
    QVERIFY(ns.ip({"addr", "add", "10.31.1.1/24", "dev", "nic9000"}));
    QVERIFY(ns.ip({"addr", "add", "10.31.2.1/24", "dev", "nic1500"}));
    QVERIFY(ns.ip({"addr", "add", "10.31.3.1/24", "dev", "nic1501"}));
    // A veth end has carrier only while its peer is up as well, so peer1501 is raised although it
    // has no address.
    for (const char* dev : {"nic9000", "nic1500", "nic1501", "peer1501"})
        QVERIFY(ns.ip({"link", "set", dev, "up"}));

    // The real backend, not the store: the child starts without the simulation settings.
    qunsetenv("TQLV_PLATFORM_ADAPTERS");
    QByteArray out;
    QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), "--probe", "10.31.1.1", "10.31.2.1", "10.31.3.1",
                         "10.31.9.9"},
                 &out),
        qPrintable(ns.lastError()));
    // One digit per address, in order: MTU 9000 is on, 1500 is off, 1501 is on, and the address
    // nobody owns falls back to on.
    QCOMPARE(out.trimmed(), QByteArray("1011"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Tested before Qt Test sees the arguments, so the child prints its digits and leaves without
    // running any test.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probeJumbo(argc, argv);
    TstNetworkAdapters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NetworkAdapters.moc"
