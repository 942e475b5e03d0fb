/*
 * Tests HostDetector, the tool launchers and the system facts on Linux, using fixture trees, real
 * child processes and, where permitted, a network namespace. The program has two roles: normally
 * it runs the tests, but started with --firewall it prints one firewall verdict and exits. The
 * namespace test starts it that way, because the verdict must be formed by a process inside the
 * namespace. Fixture trees reach the detector through TQLV_SYSROOT, which init() clears again.
 */
#include "CDetectInfo.h"
#include "CSystemDetectInfo.h"
#include "HostDetector.h"
#include "HostToolLaunchers.h"
#include "YVSInterface.h"
#include "TestRoot.h"

#include <tqos/netnamespace.h>
#include <tqos/runner.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QDirIterator>

#include <unistd.h>

using tqos::NetNamespace;

namespace {

// Creates missing parent folders first. The file is closed when f goes out of scope, so the data
// is on disk for readers on return. A failed QVERIFY marks the test as failed but leaves this
// helper alone, not its caller.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Inside the namespace: the firewall item as the detector judges it.
int probeFirewall()
{
    HostDetector detector;
    CDetectInfo info;
    detector.detectFirewall(&info);
    // The temporary stream flushes when it is destroyed at the end of the statement. No newline is
    // written, since the caller compares the output exactly.
    QTextStream(stdout) << (info.status ? "in order" : "blocking");
    return 0;
}

// Processes of that name whose parent is this test.
int childrenNamed(const QString& name)
{
    // Reads the state and parent of each process from /proc/<pid>/stat. The kernel cuts the name
    // there to 15 characters, so a longer one would not match.
    int count = 0;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        // Entries that are not processes have no such file, and a process can end between the
        // listing and the open; both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The name stands in parentheses and may itself contain spaces or parentheses, so its end
        // is the last one in the line.
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // Skips ") ", which puts the state at index 0 and the parent at 1: "812 (sleep) S 77 ..."
        // gives "S" and "77".
        const QStringList rest = line.mid(close + 2).split(' ');
        // A child that ended but was not yet reaped is a zombie, gone all the same.
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest.at(1) == self
            && rest.at(0) != "Z")
            ++count;
    }
    return count;
}

} // namespace

class TstHostChecks : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        qputenv("TQLV_SIMROOT", (m_root->path() + "/Sim").toUtf8());
        // A previous test may have left this pointing at a temporary tree that is already deleted.
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM");
        qunsetenv("TQLV_PLATFORM_GEVFILTER");
        qunsetenv("TQLV_PLATFORM_FIREWALL");
    }

    void gigeDriverIsTheTunedReceivePath_data();
    void gigeDriverIsTheTunedReceivePath();
    void usb3DriverIsTheInstalledRules_data();
    void usb3DriverIsTheInstalledRules();
    void firewallInANetworkNamespace();
    void runCommandIsKilledAtItsLimit();
    void launchersPassTheLanguage();
    void findFileFoldersListsAFolderPerFile();
    void systemFactsComeFromTheUtilityLibrary();

private:
    QScopedPointer<TestRoot> m_root;
};

void TstHostChecks::gigeDriverIsTheTunedReceivePath_data()
{
    QTest::addColumn<QByteArray>("rmemMax");
    QTest::addColumn<QByteArray>("rpAll");
    QTest::addColumn<QByteArray>("rpNic");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<bool>("installed");
    // The kernel applies the higher of the "all" and the per-adapter rp_filter value, where 1 is
    // strict and 2 is loose. Here max(0, 2) = 2, which passes along with the large buffer.
    QTest::newRow("tuned") << QByteArray("33554432") << QByteArray("0") << QByteArray("2") << QByteArray("up") << true;
    QTest::newRow("small buffer") << QByteArray("212992") << QByteArray("0") << QByteArray("0") << QByteArray("up")
                                  << false;
    QTest::newRow("no buffer setting") << QByteArray() << QByteArray("0") << QByteArray("0") << QByteArray("up")
                                       << false;
    QTest::newRow("strict on the adapter")
        << QByteArray("67108864") << QByteArray("0") << QByteArray("1") << QByteArray("up") << false;
    QTest::newRow("strict for all") << QByteArray("67108864") << QByteArray("1") << QByteArray("0") << QByteArray("up")
                                    << false;
    // max(1, 2) = 2 is loose, so the strict setting for all does not count; the row above has
    // max(1, 0) = 1 and fails.
    QTest::newRow("loose beats strict") << QByteArray("67108864") << QByteArray("1") << QByteArray("2")
                                        << QByteArray("up") << true;
    // Strict on both levels, yet accepted: an adapter that is down must not spoil the verdict.
    QTest::newRow("strict, adapter down")
        << QByteArray("67108864") << QByteArray("1") << QByteArray("1") << QByteArray("down") << true;
}

void TstHostChecks::gigeDriverIsTheTunedReceivePath()
{
    QFETCH(QByteArray, rmemMax);
    QFETCH(QByteArray, rpAll);
    QFETCH(QByteArray, rpNic);
    QFETCH(QByteArray, state);
    QFETCH(bool, installed);
    QTemporaryDir root;
    const QString r = root.path();
    // An empty value means that the file is left out, which differs from a file with a low number
    // in it.
    if (!rmemMax.isEmpty())
        writeFile(r + "/proc/sys/net/core/rmem_max", rmemMax + "\n");
    writeFile(r + "/proc/sys/net/ipv4/conf/all/rp_filter", rpAll + "\n");
    writeFile(r + "/proc/sys/net/ipv4/conf/eth0/rp_filter", rpNic + "\n");
    // Mirrors the layout of sysfs: the adapter's folder lies below its PCI device, and
    // /sys/class/net/eth0 is a link to it. Folders are made before the links placed in them, since
    // creating a link does not create its parent.
    const QString fn = r + "/sys/devices/pci0000:00/0000:00:1f.6";
    writeFile(fn + "/vendor", "0x8086\n");
    QDir().mkpath(r + "/sys/bus/pci");
    QVERIFY(QFile::link(r + "/sys/bus/pci", fn + "/subsystem"));
    const QString dir = fn + "/net/eth0";
    for (const auto& a : QList<QPair<const char*, QByteArray>>{
             {"ifindex", "2"}, {"type", "1"}, {"flags", "0x1003"}, {"mtu", "1500"}, {"operstate", state}})
        writeFile(dir + "/" + a.first, a.second + "\n");
    QVERIFY(QFile::link(fn, dir + "/device"));
    QDir().mkpath(r + "/sys/class/net");
    QVERIFY(QFile::link(dir, r + "/sys/class/net/eth0"));
    qputenv("TQLV_SYSROOT", r.toUtf8());
    HostDetector detector;
    QCOMPARE(detector.isGevFilterDriverInstalled(), installed);
}

void TstHostChecks::usb3DriverIsTheInstalledRules_data()
{
    QTest::addColumn<QString>("rulesDir");
    QTest::addColumn<QByteArray>("usbfsMb");
    QTest::addColumn<bool>("installed");
    // Both conditions must hold: a rules file in a udev folder and a sufficient usbfs limit. 0
    // means no limit and passes, 1000 passes, 16 does not.
    QTest::newRow("etc, no limit") << "/etc/udev/rules.d" << QByteArray("0") << true;
    QTest::newRow("lib, 1000 MB") << "/usr/lib/udev/rules.d" << QByteArray("1000") << true;
    QTest::newRow("default limit") << "/etc/udev/rules.d" << QByteArray("16") << false;
    QTest::newRow("no limit file") << "/etc/udev/rules.d" << QByteArray() << false;
    QTest::newRow("no rules") << QString() << QByteArray("0") << false;
    // The rules file shipped with the runtime has no effect on udev from there, so it must not
    // count as installed.
    QTest::newRow("only the runtime's copy") << "/CommonFiles/TQLV/Drivers/Usb3.0" << QByteArray("0") << false;
}

void TstHostChecks::usb3DriverIsTheInstalledRules()
{
    QFETCH(QString, rulesDir);
    QFETCH(QByteArray, usbfsMb);
    QFETCH(bool, installed);
    QTemporaryDir root;
    if (!rulesDir.isEmpty())
        writeFile(root.path() + rulesDir + "/60-tqlv-u3v.rules", "SUBSYSTEM==\"usb\"\n");
    if (!usbfsMb.isEmpty())
        writeFile(root.path() + "/sys/module/usbcore/parameters/usbfs_memory_mb", usbfsMb + "\n");
    qputenv("TQLV_SYSROOT", root.path().toUtf8());
    HostDetector detector;
    QCOMPARE(detector.isUsb3DriverInstalled(), installed);
}

void TstHostChecks::firewallInANetworkNamespace()
{
    // Creating a namespace depends on the kernel and on the user's rights, so a host that does not
    // permit it skips the test instead of failing it.
    const QString reason = NetNamespace::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (tqos::findProgram("nft").isEmpty())
        QSKIP("nft (nftables) is not installed");
    NetNamespace ns(QStringLiteral("hostfw"));
    QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
    QByteArray out;
    // Firewall rules belong to a network namespace. A new one has none, so the first verdict is
    // "in order" whatever the host has loaded.
    QVERIFY(ns.exec({QCoreApplication::applicationFilePath(), "--firewall"}, &out));
    QCOMPARE(out, QByteArray("in order"));

    QTemporaryDir dir;
    // Drops incoming packets by default and accepts replies to existing connections only, so a
    // packet a camera sends unasked would be lost.
    writeFile(dir.path() + "/rules.nft",
        "table inet t {\n chain input {\n  type filter hook input priority 0; policy drop;\n"
        "  ct state established,related accept\n }\n}\n");
    QVERIFY2(ns.exec({tqos::findProgram("nft"), "-f", dir.path() + "/rules.nft"}), qPrintable(ns.lastError()));
    QVERIFY(ns.exec({QCoreApplication::applicationFilePath(), "--firewall"}, &out));
    QCOMPARE(out, QByteArray("blocking"));
}

void TstHostChecks::runCommandIsKilledAtItsLimit()
{
    HostDetector detector;
    QCOMPARE(detector.runCommand("echo", {"one two"}, true), QStringLiteral("one two\n"));
    // The argument is one word to the program, never a shell line.
    QCOMPARE(detector.runCommand("echo", {"$(id); x"}, true), QStringLiteral("$(id); x\n"));
    QElapsedTimer clock;
    clock.start();
    // The limit is 200 ms against a sleep of 30 s. The lower bound of 150 leaves some slack for
    // the timer, and staying below 10 s shows that the command did not run to its end.
    QCOMPARE(detector.runCommand("sleep", {"30"}, true, 200), QString());
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 150 && waited < 10000, qPrintable(QString::number(waited)));
    // Returning on time is not enough: the child must have been ended too, not left running.
    QCOMPARE(childrenNamed("sleep"), 0);
    // Without waiting there is no output to return. A missing program also gives an empty string,
    // so callers cannot tell these cases from a command that was killed.
    QCOMPARE(detector.runCommand("echo", {"later"}, false), QString());
    QCOMPARE(detector.runCommand("no-such-program-tqlv", {}, true), QString());
}

void TstHostChecks::launchersPassTheLanguage()
{
    // Stand-ins for the tools in a folder of this test's own, so a failed run leaves nothing behind.
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    HostToolLaunchersTest::setProgramFolder(tools.path());
    const QString record = m_root->path() + "/launched.txt";
    const QStringList programs
        = {"TQ_Driver_Installation_Tool", "TQ_LogViewer", "TQ_NIC_Configurator", "TQ_System_Info"};
    for (const QString& program : programs) {
        const QString path = tools.path() + "/" + program;
        writeFile(path, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"" + record.toUtf8() + "\"\n");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    YVSInterface::setLanguage("ENG");
    LaunchDriverInstallationTool();
    LaunchLogViewer();
    LaunchNicConfigurator();
    LaunchSystemInfo();
    // The tools run side by side and may write in any order, hence the sort. Until the first one
    // has written, the file is missing and the list is empty.
    auto lines = [&]() {
        QFile f(record);
        f.open(QIODevice::ReadOnly);
        QStringList l = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        l.sort();
        return l;
    };
    // Launching does not wait for the tool, so the count is polled until the lines have arrived.
    QTRY_COMPARE(lines().size(), 4);
    QCOMPARE(lines(),
        QStringList(
            {"TQ_Driver_Installation_Tool ENG", "TQ_LogViewer ENG", "TQ_NIC_Configurator ENG", "TQ_System_Info ENG"}));
    YVSInterface::setLanguage("CH");
    LaunchLogViewer();
    // The four earlier lines are still in the record, so one more launch makes five. It also shows
    // that the language is taken at launch time.
    QTRY_COMPARE(lines().size(), 5);
    QVERIFY(lines().contains("TQ_LogViewer CH"));
    HostToolLaunchersTest::setProgramFolder(QString());
}

void TstHostChecks::findFileFoldersListsAFolderPerFile()
{
    const QString base = m_root->path() + "/search";
    writeFile(base + "/a/one.dll", "x");
    writeFile(base + "/a/two.dll", "x");
    writeFile(base + "/b/c/three.dll", "x");
    writeFile(base + "/b/readme.txt", "x");
    HostDetector detector;
    // Without name filters the result is empty, not a list of everything; an empty base folder
    // likewise finds nothing.
    QVERIFY(detector.findFileFolders(base, {}, QDirIterator::Subdirectories).isEmpty());
    QVERIFY(detector.findFileFolders(QString(), {"*.dll"}, QDirIterator::Subdirectories).isEmpty());
    QStringList found = detector.findFileFolders(base, {"*.dll"}, QDirIterator::Subdirectories);
    found.sort();
    // Folder a appears twice because it holds two matches: there is one entry per file, and
    // duplicates are kept.
    QCOMPARE(found, QStringList({base + "/a", base + "/a", base + "/b/c"}));
    QVERIFY(detector.findFileFolders(base, {"*.dll"}, QDirIterator::NoIteratorFlags).isEmpty());
    QCOMPARE(detector.runtimeFolder(), YVSInterface::commonFilesPath() + "/TQLV");
}

void TstHostChecks::systemFactsComeFromTheUtilityLibrary()
{
    HostDetector detector;
    CSystemDetectInfo info;
    // Starts from false, so the check below proves that the detector set it.
    info.status = false;
    detector.detectSystemInfo(&info);
    QVERIFY(info.status);
    QCOMPARE(info.cpu, YVSInterface::cpu());
    QCOMPARE(info.numOfCpu, YVSInterface::numOfCpu());
    QCOMPARE(info.byteOrder, YVSInterface::byteOrder());
    QCOMPARE(info.operatingSystem, YVSInterface::operatingSys());
}

int main(int argc, char* argv[])
{
    // Comes before the branch because both roles need an application object. The switch is handled
    // here, ahead of qExec(), which would reject it as an unknown option.
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--firewall") == 0)
        return probeFirewall();
    TstHostChecks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HostChecks.moc"
