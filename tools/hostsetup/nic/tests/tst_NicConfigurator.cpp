// The NIC configurator over the simulated store (the settings rules) and over veth
// adapters of network namespaces the test makes (the kernel through the helper).
#include <NicConfiguratorMainWidget.h>
#include <ZYQCustom.h>
#include <ZYQCustomCheckBox.h>
#include <ZYQCustomComboBox.h>
#include <ZYQCustomSpinBox.h>
#include <ZYQCustomTest.h>
#include <tqos/netadapters.h>
#include <tqos/netnamespace.h>
#include <tqos/simstore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QResource>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTest>
#include <QJsonValue>
#include <QProcess>
#include <QTimer>

using tqos::SimStore;
using tqos::SimValue;

namespace {

// Serves as the class of a simulated device and as the first part of its driver key, which ties
// the two together.
const QString kClass = QLatin1String(tqos::kNetClassGuid);
const QString kClassRoot = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\");

// Describes one simulated adapter before addAdapter writes it. The defaults give a connected PCI
// adapter with a driver key, so a test names only what differs.
struct SimAdapter {
    SimAdapter(const QString& n, int i, const QString& b = QStringLiteral("PCI"), int o = 5, bool key = true)
        : name(n)
        , index(i)
        , bus(b)
        , oper(o)
        , driverKey(key)
    {
    }
    QString name;
    int index;
    QString bus;
    int oper;
    bool driverKey;
    QList<QPair<QString, QString>> values; // the adapter's own, in order
    QList<QPair<QString, QPair<QString, QString>>> subValues; // subkey, name, value
};

// Builds the driver key in the form the store uses, the class and a four-digit number: index 2
// gives the class followed by \0002.
QString keyOf(int index)
{
    return QStringLiteral("%1\\%2").arg(kClass).arg(index, 4, 10, QLatin1Char('0'));
}

// Writes the three places the window joins: the IP stack's adapter, the device on its bus and the
// driver's class key. They are linked by the Driver value and by NetCfgInstanceId, which holds the
// adapter's name.
void addAdapter(const SimAdapter& a)
{
    const QString ip = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\") + a.name;
    SimStore::writeValue(ip, "Description", SimValue::fromString("NIC " + a.name));
    SimStore::writeValue(ip, "Index", SimValue::fromDword(quint32(a.index)));
    SimStore::writeValue(ip, "OperStatus", SimValue::fromDword(quint32(a.oper)));
    const QString device = QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Enum\\%1\\DEV_%2\\0").arg(a.bus, a.name);
    SimStore::writeValue(device, "ClassGUID", SimValue::fromString(kClass));
    SimStore::writeValue(device, "FriendlyName", SimValue::fromString("NIC " + a.name));
    SimStore::writeValue(device, "DeviceDesc", SimValue::fromString("NIC"));
    // Without this link the device has an empty driver key for the window, even though the class
    // key below is still written.
    if (a.driverKey)
        SimStore::writeValue(device, "Driver", SimValue::fromString(keyOf(a.index)));
    const QString key = kClassRoot + keyOf(a.index);
    SimStore::writeValue(key, "NetCfgInstanceId", SimValue::fromString(a.name));
    for (const auto& v : a.values)
        SimStore::writeValue(key, v.first, SimValue::fromString(v.second));
    for (const auto& v : a.subValues)
        SimStore::writeValue(key + "\\" + v.first, v.second.first, SimValue::fromString(v.second.second));
}

QString valueOf(int index, const QString& name)
{
    SimValue v;
    return SimStore::readValue(kClassRoot + keyOf(index), name, &v) ? v.toString() : QStringLiteral("<none>");
}

// A jumbo value and its three options, as most drivers keep them.
SimAdapter jumboAdapter(const QString& name, int index, const QString& jumbo = "1514")
{
    // The three options share one enum key; their order matters, since the window writes the last
    // to enable and the first to disable.
    SimAdapter a{name, index};
    a.values = {{"*JumboPacket", jumbo}};
    for (const char* option : {"1514", "4088", "9014"})
        a.subValues << qMakePair(QStringLiteral("Ndi\\params\\*JumboPacket\\enum"), qMakePair(QString(option), QString(option)));
    return a;
}

// Despite its name it also sets up *TransmitBuffers. An empty step leaves the Step value out
// altogether, which is how a test makes limits incomplete.
void receiveRange(SimAdapter* a, const QString& name, int value, int min, int max, const QString& step = "8")
{
    a->values << qMakePair(name, QString::number(value));
    const QString key = "Ndi\\params\\" + name;
    a->subValues << qMakePair(key, qMakePair(QStringLiteral("Min"), QString::number(min)))
                 << qMakePair(key, qMakePair(QStringLiteral("Max"), QString::number(max)));
    if (!step.isEmpty())
        a->subValues << qMakePair(key, qMakePair(QStringLiteral("Step"), step));
}

// Looks a control up by the object name set in the window's constructor; a renamed object gives
// null here.
template <typename T> T* child(NicConfiguratorMainWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps only the message boxes from the log of requested dialogs, so a test can count the
// warnings.
QList<ZYQCustom::Test::Request> boxes()
{
    QList<ZYQCustom::Test::Request> out;
    for (const auto& r : ZYQCustom::Test::log()) {
        if (r.kind == ZYQCustom::Test::MessageBox)
            out << r;
    }
    return out;
}

// Inside the namespace: the window over the kernel's adapters, driven as a user would.
int netnsScenario()
{
    // Nothing is judged in this process: the findings are gathered as JSON and printed, and the
    // test that started it makes the comparisons.
    QJsonObject out;
    // The size is read straight from the kernel, not from the window, so it shows whether a write
    // got through. A missing interface reads as 0.
    auto mtu = [](const char* ifname) {
        return readAll(QStringLiteral("/sys/class/net/%1/mtu").arg(QLatin1String(ifname))).trimmed().toInt();
    };
    auto defaultRoute = [] {
        QProcess ip;
        ip.start("ip", {"route", "show", "default"});
        ip.waitForFinished();
        return QString::fromLatin1(ip.readAllStandardOutput()).trimmed();
    };
    ZYQCustom::setLanguage(ZYQCustom::English);
    NicConfiguratorMainWidget w;
    w.show();
    QJsonArray listed;
    for (const AdapterInfo& a : w.adapters())
        listed << a.netCfgInstanceId;
    out["listed"] = listed;
    auto* list = child<ZYQCustomComboBox>(w, "AdapterList");
    auto* jumbo = child<ZYQCustomCheckBox>(w, "JumboFrame");
    auto* rx = child<ZYQCustomSpinBox>(w, "ReceiveBuffers");
    auto* tx = child<ZYQCustomSpinBox>(w, "TransmitBuffers");
    auto* batch = child<ZYQCustomCheckBox>(w, "BatchSettings");
    // Selects va by its interface name, as the order of the kernel's adapters is not taken for
    // granted.
    for (int i = 0; i < w.adapters().size(); ++i) {
        if (w.adapters()[i].netCfgInstanceId == "va")
            list->setCurrentIndex(i);
    }
    out["jumboEnabled"] = jumbo->isEnabled();
    out["jumboChecked"] = jumbo->isChecked();
    out["rxEnabled"] = rx->isEnabled();
    out["txEnabled"] = tx->isEnabled();
    out["rxRange"] = QStringLiteral("%1..%2").arg(rx->minimum()).arg(rx->maximum());
    out["routeBefore"] = defaultRoute();

    jumbo->setChecked(true);
    w.cButton(0)->click();
    out["mtuEnabled"] = mtu("va");
    out["checkedAfterEnable"] = jumbo->isChecked();
    // Compared with the route from before: applying a setting must not cost the machine its
    // default route.
    out["routeAfter"] = defaultRoute();

    jumbo->setChecked(false);
    w.cButton(0)->click();
    out["mtuDisabled"] = mtu("va");

    if (rx->isEnabled()) {
        const int before = rx->value();
        // Asks for a size sure to differ from the present one, as an equal value would end before
        // any write: 256 becomes 1, and 1 becomes 2. The box has to return to the old number
        // afterwards.
        rx->setValue(before == 1 ? 2 : 1);
        w.cButton(0)->click();
        out["rxAfterRefused"] = rx->value();
        out["rxBefore"] = before;
    }

    // Jumbo was just turned off, so the box has to be ticked again for the batch to change
    // something.
    batch->setChecked(true);
    jumbo->setChecked(true);
    w.cButton(0)->click();
    QJsonArray batchMtus;
    for (const char* ifname : {"va", "vb", "veth1"})
        batchMtus << mtu(ifname);
    out["batchMtus"] = batchMtus;
    // vc has no carrier and is not listed, so the batch must pass it by.
    out["vcMtu"] = mtu("vc");

    // Cancel: the program ends at once with 0 and nothing more is written.
    batch->setChecked(false);
    // Leaves an unapplied change in the window; if Cancel wrote it, the size would fall from 9000
    // to 1500.
    jumbo->setChecked(false);
    // Queued now and run once exec() starts, because an exit requested before the event loop runs
    // would have no effect.
    QTimer::singleShot(0, w.cButton(1), &QPushButton::click);
    // Ends the loop after ten seconds if Cancel fails to, with a code that cannot be mistaken for
    // its 0.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(5); });
    out["cancelExit"] = QApplication::exec();
    out["mtuAfterCancel"] = mtu("va");
    QTextStream(stdout) << QJsonDocument(out).toJson();
    return 0;
}

} // namespace

// Each test fills the store first and creates the window afterwards, because the window lists its
// adapters only at construction. Clicks on button 0 are Apply and on button 1 Cancel.
class TstNicConfigurator : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_store;

    // The simulated platform logs a line with the driver key for each restart. Without a log file
    // this is empty, which the tests take as no restart.
    QString restarts() const { return QString::fromUtf8(readAll(m_store->path() + "/Adapters.log")); }

private slots:
    void initTestCase()
    {
        // The window's icons come from this resource file; once for the whole run is enough.
        QVERIFY(QResource::registerResource(qEnvironmentVariable("TQLV_BIN_DIR") + "/rcc/yvs.rcc"));
    }

    // Gives each test an empty store of its own; replacing the directory object also deletes the
    // previous one. The variables are set again each time because the namespace test removes them.
    void init()
    {
        m_store.reset(new QTemporaryDir);
        qputenv("TQLV_SIMROOT", m_store->path().toUtf8());
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        ZYQCustom::setLanguage(ZYQCustom::English);
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::clearAnswers();
    }

    void listsConnectedAdaptersUsbFirst()
    {
        addAdapter({"eth0", 2});
        // State 2 lies below the connected range, while 3 and 4 further down lie inside it along
        // with the default of 5.
        addAdapter({"eth1", 3, "PCI", 2}); // no cable
        addAdapter({"eth2", 4, "PCI", 5, false}); // no driver key: skipped, the rest still listed
        addAdapter({"eth3", 5, "PCI", 4});
        addAdapter({"usb0", 6, "USB", 3});
        NicConfiguratorMainWidget w;
        QStringList names;
        for (const AdapterInfo& a : w.adapters())
            names << a.netCfgInstanceId;
        // usb0 was added last and still comes first, because the USB bus is searched before PCI.
        QCOMPARE(names, (QStringList{"usb0", "eth0", "eth3"}));
        auto* list = child<ZYQCustomComboBox>(w, "AdapterList");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(0), QStringLiteral("NIC usb0"));
        QCOMPARE(w.adapters()[1].driverKey, keyOf(2));
    }

    // The rows cover each side of the size limit, the kilobyte form and a name the window does not
    // know.
    void jumboState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("9014 on") << "*JumboPacket" << "9014" << true << true;
        QTest::newRow("1514 off") << "*JumboPacket" << "1514" << true << false;
        QTest::newRow("0 off") << "JumboPacket" << "0" << true << false;
        // (4 + 1) * 1024 = 5120, above 1514. Without the conversion, 4 would read as off.
        QTest::newRow("4 is 5 kB, on") << "Jumboframe" << "4" << true << true;
        QTest::newRow("no jumbo value") << "JumboSize" << "9014" << false << false;
    }

    void jumboState()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        SimAdapter a = jumboAdapter("eth0", 2);
        // Replaces the adapter's own values but keeps the options, so the value under test is the
        // only jumbo setting the driver has.
        a.values = {{name, value}};
        addAdapter(a);
        NicConfiguratorMainWidget w;
        auto* jumbo = child<ZYQCustomCheckBox>(w, "JumboFrame");
        QCOMPARE(jumbo->isEnabled(), enabled);
        QCOMPARE(jumbo->isChecked(), checked);
        if (!enabled) {
            // Apply leaves the adapter alone.
            jumbo->setChecked(true);
            w.cButton(0)->click();
            QCOMPARE(valueOf(2, name), value);
            QCOMPARE(restarts(), QString());
        }
    }

    // The second row leaves the params key out entirely, which is the condition for falling back
    // to savedparams.
    void jumboWritesTheLastOrFirstOption_data()
    {
        QTest::addColumn<QString>("optionsKey");
        QTest::newRow("params") << "Ndi\\params\\*JumboPacket\\enum";
        QTest::newRow("saved params when params has none") << "Ndi\\savedparams\\*JumboPacket\\enum";
    }

    void jumboWritesTheLastOrFirstOption()
    {
        QFETCH(QString, optionsKey);
        SimAdapter a{"eth0", 2};
        a.values = {{"*JumboPacket", "1514"}};
        // The data is a meaningless x, so the test fails if the window writes an option's data
        // instead of its name.
        for (const char* option : {"1514", "4088", "9014"})
            a.subValues << qMakePair(optionsKey, qMakePair(QString(option), QString("x")));
        addAdapter(a);
        NicConfiguratorMainWidget w;
        auto* jumbo = child<ZYQCustomCheckBox>(w, "JumboFrame");
        jumbo->setChecked(true);
        w.cButton(0)->click();
        QCOMPARE(valueOf(2, "*JumboPacket"), QStringLiteral("9014"));
        QVERIFY(jumbo->isChecked());
        jumbo->setChecked(false);
        w.cButton(0)->click();
        QCOMPARE(valueOf(2, "*JumboPacket"), QStringLiteral("1514"));
        // One restart for each of the two Apply clicks, both for the same driver key.
        QCOMPARE(restarts(), QString("restart %1\nrestart %1\n").arg(keyOf(2)));
    }

    void receiveRanges()
    {
        // RxBufferSize steps by one whatever its Step says.
        SimAdapter a{"eth0", 2};
        receiveRange(&a, "RxBufferSize", 256, 80, 2048, "8");
        receiveRange(&a, "*TransmitBuffers", 512, 80, 4096, "8");
        addAdapter(a);
        // *ReceiveBuffers without Step: the range comes from the next name.
        SimAdapter b{"eth1", 3};
        // Its limits of 64 to 1024 must not appear in the box. The value 300 is still read from
        // this name, while the limits of 32 to 512 come from the next.
        receiveRange(&b, "*ReceiveBuffers", 300, 64, 1024, "");
        receiveRange(&b, "RxBufferSize", 300, 32, 512, "");
        addAdapter(b);
        NicConfiguratorMainWidget w;
        auto* rx = child<ZYQCustomSpinBox>(w, "ReceiveBuffers");
        auto* tx = child<ZYQCustomSpinBox>(w, "TransmitBuffers");
        QVERIFY(rx->isEnabled() && tx->isEnabled());
        QCOMPARE(rx->value(), 256);
        QCOMPARE(rx->singleStep(), 1);
        QCOMPARE(tx->singleStep(), 8);
        QCOMPARE(tx->maximum(), 4096);
        // Goes through OnAdapterChanged, so the limits of the first adapter must be replaced and
        // the transmit box, which has none here, disabled.
        child<ZYQCustomComboBox>(w, "AdapterList")->setCurrentIndex(1);
        QCOMPARE(rx->minimum(), 32);
        QCOMPARE(rx->maximum(), 512);
        QCOMPARE(rx->value(), 300);
        QVERIFY(!tx->isEnabled());
    }

    void outOfRangeIsReportedAndNotWritten()
    {
        SimAdapter a{"eth0", 2};
        receiveRange(&a, "*ReceiveBuffers", 256, 80, 2048);
        addAdapter(a);
        NicConfiguratorMainWidget w;
        auto* rx = child<ZYQCustomSpinBox>(w, "ReceiveBuffers");
        // Still within 80 to 2048, so the box accepts it; the refusal has to come from the limits
        // read again on Apply.
        rx->setValue(1000);
        // The driver narrows its range while the window is open.
        SimStore::writeValue(kClassRoot + keyOf(2) + "\\Ndi\\params\\*ReceiveBuffers", "Max", SimValue::fromString("512"));
        w.cButton(0)->click();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].call, QStringLiteral("warning"));
        QCOMPARE(boxes()[0].text, QStringLiteral("NIC eth0 SetRevBuffers:The value(1000) out of range[80-512]."));
        QCOMPARE(valueOf(2, "*ReceiveBuffers"), QStringLiteral("256"));
        // The refused 1000 is gone from the box, as Apply ends by showing the stored value.
        QCOMPARE(rx->value(), 256);
        QCOMPARE(restarts(), QString());
    }

    // A batch in which the adapters differ: eth0 takes jumbo and 1000 receive buffers, eth1 takes
    // jumbo but refuses 1000 because its limit is 512, and the other two already match.
    void batchChecksEachAdapterAndRestartsEachChangedOnce()
    {
        SimAdapter a = jumboAdapter("eth0", 2);
        receiveRange(&a, "*ReceiveBuffers", 256, 80, 2048);
        receiveRange(&a, "*TransmitBuffers", 256, 80, 2048);
        addAdapter(a);
        SimAdapter b = jumboAdapter("eth1", 3);
        receiveRange(&b, "*ReceiveBuffers", 256, 80, 512);
        receiveRange(&b, "*TransmitBuffers", 256, 80, 512);
        addAdapter(b);
        SimAdapter c = jumboAdapter("eth2", 4, "9014"); // already as wanted
        receiveRange(&c, "*ReceiveBuffers", 1000, 80, 2048);
        receiveRange(&c, "*TransmitBuffers", 256, 80, 2048);
        addAdapter(c);
        // eth10 contains eth1's name: a restart by name would hit it too.
        addAdapter(jumboAdapter("eth10", 5, "9014"));

        NicConfiguratorMainWidget w;
        QCOMPARE(w.adapters().size(), 4);
        child<ZYQCustomCheckBox>(w, "JumboFrame")->setChecked(true);
        child<ZYQCustomSpinBox>(w, "ReceiveBuffers")->setValue(1000);
        child<ZYQCustomCheckBox>(w, "BatchSettings")->setChecked(true);
        w.cButton(0)->click();

        QCOMPARE(valueOf(2, "*JumboPacket"), QStringLiteral("9014"));
        QCOMPARE(valueOf(3, "*JumboPacket"), QStringLiteral("9014"));
        QCOMPARE(valueOf(2, "*ReceiveBuffers"), QStringLiteral("1000"));
        QCOMPARE(valueOf(3, "*ReceiveBuffers"), QStringLiteral("256"));
        // Only eth1 complains. The transmit value of 256 equals what is stored, so it raises no
        // warning and no write.
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("NIC eth1 SetRevBuffers:The value(1000) out of range[80-512]."));
        // eth0 has two changed settings but a single restart, and eth1 is restarted for its jumbo
        // change despite the refused buffers.
        QCOMPARE(restarts(), QString("restart %1\nrestart %2\n").arg(keyOf(2), keyOf(3)));
    }

    void cancelEndsAtOnceWithoutWriting()
    {
        addAdapter(jumboAdapter("eth0", 2));
        NicConfiguratorMainWidget w;
        w.show();
        // An unapplied change, so that a write by Cancel would show up as 9014 in the store.
        child<ZYQCustomCheckBox>(w, "JumboFrame")->setChecked(true);
        QTimer::singleShot(0, w.cButton(1), &QPushButton::click);
        QTimer::singleShot(10000, [] { QCoreApplication::exit(5); });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(valueOf(2, "*JumboPacket"), QStringLiteral("1514"));
        QCOMPARE(restarts(), QString());
    }

    void widthFollowsTheLanguage()
    {
        addAdapter(jumboAdapter("eth0", 2));
        NicConfiguratorMainWidget w;
        w.show();
        QCOMPARE(w.size(), QSize(460, 438));
        QTranslator chinese;
        QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Network_Adapter_Configuration_zh_CN.qm"));
        // Set before the translator is installed, because the width depends on this language and
        // the texts on the translator; both must be in place when the event arrives.
        ZYQCustom::setLanguage(ZYQCustom::Chinese);
        QCoreApplication::installTranslator(&chinese);
        // Qt posts the language change to the windows, and no event loop runs here, so it is
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("网卡配置工具"));
        QCOMPARE(w.cButton(0)->text(), QString::fromUtf8("应用"));
        QCOMPARE(w.width(), 376);
        ZYQCustom::setLanguage(ZYQCustom::English);
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(w.width(), 460);
        QCOMPARE(w.windowTitle(), QStringLiteral("NIC Configurator"));
    }

    // Puts small shell scripts in place of NetworkManager's programs. The editor script records
    // its arguments, which shows which connection the window picked.
    void ipv4PropertiesOpenTheActiveConnection()
    {
        addAdapter({"eth0", 2});
        addAdapter({"eth1", 3});
        QTemporaryDir bin;
        const QString record = bin.path() + "/edited";
        // A failed check in here leaves only the lambda, not the test.
        auto tool = [&](const char* name, const QByteArray& body) {
            QFile f(bin.path() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + body);
            f.close();
            // The scripts must be executable to be started by name, and the file is closed first
            // because a program still open for writing cannot be run.
            f.setPermissions(QFile::Permissions(0x7755));
        };
        const QByteArray path = qgetenv("PATH");
        NicConfiguratorMainWidget w;
        // Choosing the second adapter means that its line, not simply the first, has to be found
        // in the output.
        child<ZYQCustomComboBox>(w, "AdapterList")->setCurrentIndex(1);

        // Without NetworkManager's tools the button does nothing.
        qputenv("PATH", bin.path().toUtf8());
        child<QPushButton>(w, "IpProperties")->click();
        QVERIFY(!QFileInfo::exists(record));

        // Answers only to the exact arguments the window is expected to pass; anything else fails
        // and nothing would be recorded. The script uses shell built-ins alone, as PATH holds just
        // this directory.
        tool("nmcli", "[ \"$*\" = '-t -f UUID,DEVICE connection show --active' ] || exit 1\n"
                      "echo 'aaaa-1111:eth0'\necho 'bbbb-2222:eth1'\n");
        tool("nm-connection-editor", "echo \"$@\" > '" + record.toUtf8() + "'\n");
        child<QPushButton>(w, "IpProperties")->click();
        qputenv("PATH", path);
        // The editor is started detached, so its record may appear a little after the click; the
        // comparison is repeated until then.
        QTRY_COMPARE(readAll(record), QByteArray("--edit bbbb-2222\n"));
        // The other button has nothing to open here.
        child<QPushButton>(w, "NicProperties")->click();
        QVERIFY(boxes().isEmpty());
    }

    void kernelAdaptersInANamespace()
    {
        if (!tqos::NetNamespace::unavailableReason().isEmpty())
            QSKIP(qPrintable(tqos::NetNamespace::unavailableReason()));
        // With the simulation's variables gone, the child process works on the kernel's adapters.
        // The init step puts them back for a later test.
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
        qunsetenv("TQLV_SIMROOT");
        // The second namespace holds the far end of veth1, which gives veth1 a carrier without vx
        // being listed beside it.
        tqos::NetNamespace ns(QStringLiteral("nic")), peer(QStringLiteral("nicpeer"));
        QVERIFY2(ns.isValid() && peer.isValid(), qPrintable(ns.lastError()));
        const QList<QStringList> steps = {
            {"link", "add", "va", "type", "veth", "peer", "name", "vb"},
            {"link", "add", "veth1", "type", "veth", "peer", "name", "vx", "netns", peer.name()},
            {"link", "add", "vc", "type", "veth", "peer", "name", "vd"},
            {"link", "set", "va", "up"}, {"link", "set", "vb", "up"}, {"link", "set", "veth1", "up"},
            {"link", "set", "vc", "up"}, // its peer stays down: no carrier
            {"addr", "add", "10.77.0.1/24", "dev", "va"},
            {"route", "add", "default", "via", "10.77.0.2", "dev", "va"},
        };
        for (const QStringList& step : steps)
            QVERIFY2(ns.ip(step), qPrintable(ns.lastError()));
        QVERIFY(peer.ip({"link", "set", "vx", "up"}));

        QByteArray out;
        // Starts this same program inside the namespace with a flag that main() recognises, since
        // the window must run where the adapters are.
        QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), "--netns-scenario"}, &out, 120000),
            qPrintable(ns.lastError()));
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        QVERIFY2(!o.isEmpty(), out.constData());
        QStringList listed;
        for (const QJsonValue v : o["listed"].toArray())
            listed << v.toString();
        listed.sort();
        QCOMPARE(listed, (QStringList{"va", "vb", "veth1"}));
        QVERIFY(o["jumboEnabled"].toBool());
        QVERIFY(!o["jumboChecked"].toBool());
        QCOMPARE(o["mtuEnabled"].toInt(), 9000);
        QVERIFY(o["checkedAfterEnable"].toBool());
        QVERIFY(o["routeBefore"].toString().startsWith("default via 10.77.0.2"));
        QCOMPARE(o["routeAfter"].toString(), o["routeBefore"].toString());
        QCOMPARE(o["mtuDisabled"].toInt(), 1500);
        // Sizes of va, vb and veth1 in that order; vb and veth1 were never selected, so only the
        // batch can have raised them.
        QCOMPARE(o["batchMtus"].toArray(), (QJsonArray{9000, 9000, 9000}));
        QCOMPARE(o["vcMtu"].toInt(), 1500);
        // veth's rings: absent on some kernels (both boxes off), else 1..256 and not settable.
        QCOMPARE(o["rxEnabled"].toBool(), o["txEnabled"].toBool());
        if (o["rxEnabled"].toBool()) {
            QCOMPARE(o["rxRange"].toString(), QStringLiteral("1..256"));
            QCOMPARE(o["rxAfterRefused"].toInt(), o["rxBefore"].toInt());
        }
        QCOMPARE(o["cancelExit"].toInt(), 0);
        // Still the batch's size, so the unticked box was not applied on Cancel.
        QCOMPARE(o["mtuAfterCancel"].toInt(), 9000);
    }
};

// Runs the tests, or, when started with the scenario flag inside a namespace, only the scenario.
// That path registers the resource file itself because initTestCase does not run there.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--netns-scenario") == 0) {
        QResource::registerResource(qEnvironmentVariable("TQLV_BIN_DIR") + "/rcc/yvs.rcc");
        return netnsScenario();
    }
    TstNicConfigurator test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NicConfigurator.moc"
