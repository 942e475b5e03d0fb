// The item routines over fixture trees: stray library copies under a sysroot, the
// environment drop-in, and jumbo frames on the simulated adapter store.
#include "CEnvDetectInfo.h"
#include "CSDKPathDetectInfo.h"
#include "DTDetectRoutines.h"

#include <CJumboPacketDetectInfo.h>
#include <HostDetector.h>
#include <tqos/libraryscan.h>
#include <tqos/netnamespace.h>
#include <tqos/netadapters.h>
#include <tqos/privilegedrunner.h>
#include <tqos/runner.h>
#include <tqos/simstore.h>
#include <tqos/sysenv.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "DiagnosticFixture.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using tqos::SimStore;
using tqos::SimValue;

using namespace diagfixture;

namespace {


// Inside a namespace: the jumbo check, the repair and the check again, as JSON.
int probeJumbo()
{
    CJumboPacketDetectInfo before;
    detectJumboFrame(&before);
    CJumboPacketDetectInfo after = before;
    // The repair works on a copy, so that before still holds the first check's result for the
    // output.
    repairJumboFrame(&after);
    // The parent test parses the output as one JSON document, so nothing else may be printed to
    // stdout in this mode.
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"before", before.mapJumboState.value("va") == 0 && !before.status},
                                             {"after", after.status}, {"size", after.mapJumboSize.value("va")}})
                               .toJson();
    return 0;
}

} // namespace

// Calls the detect and repair routines directly and checks both their result objects and what they
// left on disk, in the simulated store or in the process environment. init gives each test a new
// root and sets the variables that lead the host layer there. Tests that write through the
// privileged helper or change mounts skip themselves without root. The veth test starts this same
// program again inside a network namespace, where main runs probeJumbo instead of the tests.
class tst_DetectRoutines : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    // The routines take and return paths without this prefix: /usr/lib in a result stands for
    // m_sys + "/usr/lib" on disk.
    QString m_sys;

    // Two of the copies made here count as stray: /usr/lib/libNicCfgLib.so and
    // /opt/extra/libhAcqYVision.so. The others are packaged, a symlink, or in a subfolder that is
    // not searched.
    void makeLibraryTree()
    {
        // Debian's merged /lib, a package's own copy, a symlink, a subfolder and ld.so.conf.d.
        QDir().mkpath(m_sys + "/usr/lib/x86_64-linux-gnu");
        QDir().mkpath(m_sys + "/usr/local/lib/sub");
        // The target is relative, so it resolves inside the fixture; an absolute /usr/lib would
        // lead to the machine's own folder.
        QVERIFY(QFile::link("usr/lib", m_sys + "/lib"));
        write(m_sys + "/usr/lib/libNicCfgLib.so", "copy");
        write(m_sys + "/usr/lib/x86_64-linux-gnu/libhAcqYVision.so", "packaged");
        // The package list names the file by /lib while it lies in /usr/lib. It is only recognised
        // as packaged if the merged folder is taken into account.
        write(m_sys + "/var/lib/dpkg/info/tqlv-plugin.list", "/.\n/lib/x86_64-linux-gnu/libhAcqYVision.so\n");
        write(m_sys + "/usr/local/lib/real.so", "x");
        QVERIFY(QFile::link(m_sys + "/usr/local/lib/real.so", m_sys + "/usr/local/lib/libhAcqYVision.so"));
        write(m_sys + "/usr/local/lib/sub/libNicCfgLib.so", "nested");
        write(m_sys + "/etc/ld.so.conf", "include /etc/ld.so.conf.d/*.conf\n");
        // /usr/lib is listed a second time on purpose: the folder list in sdkTable must still hold
        // it once.
        write(m_sys + "/etc/ld.so.conf.d/tqlv.conf", "# extra\n/opt/extra\n/usr/lib\n");
        write(m_sys + "/opt/extra/libhAcqYVision.so", "stray");
    }

private slots:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        m_sys = m_root->path() + "/sys";
        // Sets the variables again for each test, which also brings back those that jumboOnVeth
        // unsets.
        useFixtureRoot(m_root->path());
    }

    void sdkTable()
    {
        makeLibraryTree();
        QCOMPARE(tqos::libraryFolders(),
            QStringList({"/usr/lib", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib", "/opt/extra"}));
        CSDKPathDetectInfo info;
        detectSdkFiles(&info);
        QCOMPARE(info.status, false);
        QMap<QString, QStringList> expected;
        expected["libNicCfgLib.so"] = QStringList{"/usr/lib"};
        expected["libhAcqYVision.so"] = QStringList{"/opt/extra"};
        // The whole map is compared, so a packaged, linked or nested copy that slipped in would
        // fail here too.
        QCOMPARE(info.mapSDKPath, expected);

        removeSdkFiles(&info);
        QVERIFY(info.status);
        QVERIFY(info.mapSDKPath.isEmpty());
        QVERIFY(!QFile::exists(m_sys + "/usr/lib/libNicCfgLib.so"));
        QVERIFY(!QFile::exists(m_sys + "/opt/extra/libhAcqYVision.so"));
        QVERIFY(QFile::exists(m_sys + "/usr/lib/x86_64-linux-gnu/libhAcqYVision.so"));
        QVERIFY(QFile::exists(m_sys + "/usr/local/lib/sub/libNicCfgLib.so"));
        // A new scan confirms the result from the disk, not just from the object that the removal
        // updated.
        detectSdkFiles(&info);
        QVERIFY(info.status);
    }

    // One stray copy can be deleted and the other cannot. The removal must go on past the failure,
    // keep the remaining copy in the map and leave the status false.
    void copyOnReadOnlyMountStays()
    {
        if (geteuid() != 0)
            QSKIP("needs root for a private mount namespace");
        makeLibraryTree();
        // The process stays in the new mount namespace afterwards, so the tests that follow run in
        // it as well.
        QVERIFY(unshare(CLONE_NEWNS) == 0);
        // Without private propagation the mounts below could spread back to the namespace the test
        // came from.
        QVERIFY(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
        const QByteArray extra = QFile::encodeName(m_sys + "/opt/extra");
        QVERIFY(mount(extra.constData(), extra.constData(), nullptr, MS_BIND, nullptr) == 0);
        // A bind mount takes its read-only flag in a second, remounting call. Root too is then
        // refused the deletion.
        QVERIFY(mount(nullptr, extra.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
        CSDKPathDetectInfo info;
        detectSdkFiles(&info);
        removeSdkFiles(&info);
        QCOMPARE(info.status, false);
        QCOMPARE(info.mapSDKPath.value("libhAcqYVision.so"), QStringList{"/opt/extra"});
        QVERIFY(!info.mapSDKPath.contains("libNicCfgLib.so"));
        // Undone so that the temporary tree can be removed.
        umount(extra.constData());
    }

    // Each row is a complete helper call that must be refused. The rows vary one thing at a time:
    // the interface, file name, folder, spelling of the path, ownership by a package, file type,
    // variable name or value.
    void helperRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown interface") << QStringList{"set-mtu", "nosuch0", "9000"};
        QTest::newRow("other file name") << QStringList{"remove-sdk-files", "/usr/lib/libc.so.6"};
        QTest::newRow("folder outside") << QStringList{"remove-sdk-files", "/home/user/libNicCfgLib.so"};
        // Begins with a searched folder but leads to /opt/extra.
        QTest::newRow("dot-dot") << QStringList{"remove-sdk-files", "/usr/lib/../../opt/extra/libNicCfgLib.so"};
        QTest::newRow("packaged copy") << QStringList{"remove-sdk-files", "/usr/lib/x86_64-linux-gnu/libhAcqYVision.so"};
        QTest::newRow("symlink") << QStringList{"remove-sdk-files", "/usr/local/lib/libhAcqYVision.so"};
        // The first path alone would be removed, as sdkTable shows. It must survive here, so the
        // arguments have to be checked together before anything is deleted.
        QTest::newRow("one bad of two") << QStringList{"remove-sdk-files", "/usr/lib/libNicCfgLib.so", "/etc/libNicCfgLib.so"};
        QTest::newRow("foreign variable") << QStringList{"write-env", "LD_PRELOAD", "/tmp/x.so"};
        // Written as it stands, this value would add a second line to the drop-in and set
        // LD_PRELOAD.
        QTest::newRow("newline") << QStringList{"write-env", "PATH", "/a\nLD_PRELOAD=/tmp/x.so"};
    }
    void helperRefuses()
    {
        QFETCH(QStringList, args);
        if (geteuid() != 0)
            QSKIP("the helper runs as root");
        makeLibraryTree();
        for (QString& a : args)
            a.replace("\\n", "\n");
        const tqos::RunResult r = tqos::PrivilegedRunner::run(args);
        // The exact code is compared, because a helper that failed for another reason would also
        // end with a nonzero one.
        QCOMPARE(r.exitCode, int(tqos::PrivilegedRunner::kRefused));
        QVERIFY(QFile::exists(m_sys + "/usr/lib/libNicCfgLib.so"));
        QVERIFY(!QFile::exists(m_sys + "/etc/environment.d/60-tqlv.conf"));
    }

    void unprivilegedChildWritesNothing()
    {
        if (geteuid() != 0 || tqos::findProgram("setpriv").isEmpty())
            QSKIP("needs root and setpriv");
        makeLibraryTree();
        // The helper refuses to run as anyone but root; the GUI's user gets no write.
        const tqos::RunResult r = tqos::runProgram("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
            tqos::PrivilegedRunner::helperPath(), "remove-sdk-files", "/usr/lib/libNicCfgLib.so"});
        // setpriv replaces itself with the helper, so the exit code is the helper's own.
        QVERIFY(r.started);
        QCOMPARE(r.exitCode, int(tqos::PrivilegedRunner::kRefused));
        QVERIFY(QFile::exists(m_sys + "/usr/lib/libNicCfgLib.so"));
    }

    void envRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // %R is the runtime folder
        QTest::addColumn<QString>("needed"); // empty: normal
        // The folder is there but lacks the closing colon, so the entry counts as missing. The
        // next row has the colon and is normal.
        QTest::newRow("PATH last entry without :") << "PATH" << "/usr/bin:%R/x86_64" << "%R/x86_64:";
        QTest::newRow("PATH has it") << "PATH" << "%R/x86_64:/usr/bin" << "";
        QTest::newRow("heartbeat 3000") << "YVCAM_GIGE_DEBUG_HEARTBEAT" << "3000" << "";
        QTest::newRow("heartbeat text") << "YVCAM_GIGE_DEBUG_HEARTBEAT" << "soon" << "60000";
        // A null string, unlike an empty one, makes the test unset the variable.
        QTest::newRow("heartbeat unset") << "YVCAM_GIGE_DEBUG_HEARTBEAT" << QString() << "60000";
        // The bare runtime folder is to be dropped while the foreign entry /a stays in front.
        QTest::newRow("CL protocol and runtime") << "YVCAM_GENICAM_CLPROTOCOL" << "/a:%R/CLProtocol:%R/" << "/a:%R/CLProtocol";
        QTest::newRow("CL protocol alone") << "YVCAM_GENICAM_CLPROTOCOL" << "%R/CLProtocol/" << "";
        QTest::newRow("GenTL missing") << "GENICAM_GENTL64_PATH" << "/x" << "%R/x86_64:";
    }
    // Sets one variable, runs the check and compares what it asks for. Other variables may be
    // reported as well; only the row's own is looked at.
    void envRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, needed);
        const QString runtime = sdkRuntimeFolder();
        QCOMPARE(runtime, m_root->path() + "/CommonFiles/TQLV/Runtime");
        const QByteArray key = name.toLatin1();
        const QByteArray saved = qgetenv(key.constData());
        if (value.isNull())
            qunsetenv(key.constData());
        else
            qputenv(key.constData(), QString(value).replace("%R", runtime).toUtf8());
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        // Put back before the comparison, since a failing QCOMPARE leaves the function at once.
        qputenv(key.constData(), saved);
        // A normal variable has no entry in the map, so value() yields an empty list; otherwise
        // one proposed value is expected.
        QCOMPARE(info.mapEnvNeeded.value(name), needed.isEmpty() ? QStringList() : QStringList{needed.replace("%R", runtime)});
    }

    void runEnvWithoutApplications()
    {
        // Points the variable at a path beside the test program; the check must not ask for a
        // change.
        qputenv("YVCAM_COMMON_RUNENV", (QCoreApplication::applicationFilePath() + "Development").toUtf8());
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        QVERIFY(!info.mapEnvNeeded.contains("YVCAM_COMMON_RUNENV"));
    }

    // The repair has two targets with different results: the running process gets the new value at
    // once, and the drop-in gets it for later sessions. Both are checked, then a second repair is
    // run over the first.
    void envRepair()
    {
        if (geteuid() != 0)
            QSKIP("the drop-in is written by root only");
        const QString dropIn = m_sys + "/etc/environment.d/60-tqlv.conf";
        const QByteArray old = "# the suite\nFOREIGN_KEY=keep me\nPATH=/stored/bin:${PATH}\n";
        write(dropIn, old);
        const QString runtime = sdkRuntimeFolder();
        const QByteArray savedPath = qgetenv("PATH");
        // 3009 characters, to show that a long PATH comes through the repair uncut.
        const QString longPath = "/usr/bin:" + QString(3000, QLatin1Char('p'));
        qputenv("PATH", longPath.toUtf8());
        qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "x");
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        QVERIFY(!info.status);
        repairSdkEnv(&info);
        detectSdkEnv(&info);
        // Read before the saved PATH is restored in the next line, which in turn comes before the
        // checks that may leave the function.
        const QByteArray processPath = qgetenv("PATH");
        qputenv("PATH", savedPath);
        QVERIFY2(!info.mapEnvNeeded.contains("PATH"), qPrintable(info.mapEnvNeeded.keys().join(',')));
        QVERIFY(!info.mapEnvNeeded.contains("YVCAM_GIGE_DEBUG_HEARTBEAT"));
        QCOMPARE(QString::fromUtf8(processPath), runtime + "/x86_64:" + longPath);
        // The .bak holds the drop-in as it was before the repair, not a step of it.
        QCOMPARE(readAll(dropIn + ".bak"), old);
        QString stored;
        QVERIFY(tqos::systemEnvironmentValue("PATH", &stored));
        // The entry goes in front of the stored value. The process's long PATH must not be copied
        // into the file.
        QCOMPARE(stored, runtime + "/x86_64:/stored/bin:${PATH}");
        QVERIFY(tqos::systemEnvironmentValue("FOREIGN_KEY", &stored));
        QCOMPARE(stored, QString("keep me"));
        QVERIFY(tqos::systemEnvironmentValue("GENICAM_GENTL64_PATH", &stored));
        // Nothing was stored for this name, so the new value refers to the variable itself and
        // keeps what a session already has.
        QCOMPARE(stored, runtime + "/x86_64:${GENICAM_GENTL64_PATH}");
        QVERIFY(tqos::systemEnvironmentValue("YVCAM_GIGE_DEBUG_HEARTBEAT", &stored));
        QCOMPARE(stored, QString("60000"));
        // A second repair adds no entry twice.
        qputenv("PATH", "/usr/bin");
        // With the short PATH the entry is missing from the process again, so this repair really
        // has PATH to handle while the drop-in already holds it.
        detectSdkEnv(&info);
        repairSdkEnv(&info);
        qputenv("PATH", savedPath);
        QVERIFY(tqos::systemEnvironmentValue("PATH", &stored));
        QCOMPARE(stored, runtime + "/x86_64:/stored/bin:${PATH}");
    }

    // Several variables are repaired in a row and the file does not exist at first. A backup made
    // at a later step would hold a half-repaired file, so none may appear.
    void envRepairWithoutDropInMakesNoBackup()
    {
        if (geteuid() != 0)
            QSKIP("the drop-in is written by root only");
        const QString dropIn = m_sys + "/etc/environment.d/60-tqlv.conf";
        QVERIFY(QDir().mkpath(m_sys + "/etc"));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "x");
        qputenv("PATH", "/usr/bin");
        CEnvDetectInfo info;
        detectSdkEnv(&info);
        QVERIFY(info.mapEnvNeeded.size() > 1);
        repairSdkEnv(&info);
        qputenv("PATH", savedPath);
        QVERIFY(QFile::exists(dropIn));
        QVERIFY(!QFile::exists(dropIn + ".bak"));
        QString stored;
        QVERIFY(tqos::systemEnvironmentValue("YVCAM_GIGE_DEBUG_HEARTBEAT", &stored));
        QCOMPARE(stored, QString("60000"));
    }

    // Each adapter stands for one case: 1 and 3 are on, 2 is off without a list of sizes, 4 has no
    // jumbo value and 5 is off with a list. The states expected are 1 for on, 0 for off and 2 for
    // no value.
    void jumboOnStore()
    {
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        for (int i = 1; i <= 5; ++i)
            simAdapter(QStringLiteral("eth%1").arg(i), i);
        QVERIFY(SimStore::writeValue(simKey(1), "*JumboPacket", SimValue::fromString("9")));
        QVERIFY(SimStore::writeValue(simKey(2), "*JumboPacket", SimValue::fromString("1514")));
        QVERIFY(SimStore::writeValue(simKey(3), "JumboPacket", SimValue::fromString("9014")));
        // eth4 has no jumbo value; eth5 is off and offers three sizes.
        QVERIFY(SimStore::writeValue(simKey(5), "MaxPacketSize", SimValue::fromString("1514")));
        // The value names below this key are the sizes the driver allows, the texts their labels.
        const QString enum5 = simKey(5) + "\\Ndi\\params\\MaxPacketSize\\enum";
        QVERIFY(SimStore::writeValue(enum5, "1514", SimValue::fromString("Disabled")));
        QVERIFY(SimStore::writeValue(enum5, "4088", SimValue::fromString("4 KB")));
        QVERIFY(SimStore::writeValue(enum5, "9014", SimValue::fromString("9 KB")));

        CJumboPacketDetectInfo info;
        detectJumboFrame(&info);
        QVERIFY(!info.status);
        QCOMPARE(info.mapJumboState.value("NIC eth1"), 1);
        // The stored 9 is no frame size in bytes; the check reports 10240 for it.
        QCOMPARE(info.mapJumboSize.value("NIC eth1"), 10240);
        QCOMPARE(info.mapJumboState.value("NIC eth2"), 0);
        QCOMPARE(info.mapJumboState.value("NIC eth3"), 1);
        QCOMPARE(info.mapJumboState.value("NIC eth4"), 2);
        QCOMPARE(info.mapJumboState.value("NIC eth5"), 0);

        repairJumboFrame(&info);
        SimValue v;
        QVERIFY(SimStore::readValue(simKey(5), "MaxPacketSize", &v));
        // The largest of 1514, 4088 and 9014 is chosen.
        QCOMPARE(v.toString(), QString("9014"));
        QVERIFY(!SimStore::readValue(simKey(4), "*JumboPacket", &v));
        QCOMPARE(info.mapJumboState.value("NIC eth5"), 1);
        QCOMPARE(info.mapJumboState.value("NIC eth4"), 2);
        // eth2 has no allowed values: unchanged, still off, and restarted with eth5.
        QCOMPARE(info.mapJumboState.value("NIC eth2"), 0);
        const QString prefix = "restart " + kClass + "\\";
        // Adapters already on, and the one without a value, are not restarted.
        QCOMPARE(QString::fromUtf8(readAll(m_root->path() + "/Sim/Adapters.log")), prefix + "0002\n" + prefix + "0005\n");
    }

    // A veth pair in a namespace of its own: 1500 becomes 9000, and the default route stays.
    void jumboOnVeth()
    {
        if (!tqos::NetNamespace::unavailableReason().isEmpty())
            QSKIP(qPrintable(tqos::NetNamespace::unavailableReason()));
        // The started child inherits this environment. Without the two variables it sees the
        // namespace's real interfaces instead of the fixture.
        qunsetenv("TQLV_SYSROOT");
        qunsetenv("TQLV_PLATFORM_ADAPTERS");
        tqos::NetNamespace ns(QStringLiteral("jumbo"));
        QVERIFY2(ns.isValid(), qPrintable(ns.lastError()));
        QVERIFY(ns.ip({"link", "add", "va", "type", "veth", "peer", "name", "vb"}));
        QVERIFY(ns.ip({"addr", "add", "10.9.0.1/24", "dev", "va"}));
        QVERIFY(ns.ip({"link", "set", "va", "up"}));
        QVERIFY(ns.ip({"link", "set", "vb", "up"}));
        QVERIFY(ns.ip({"route", "add", "default", "via", "10.9.0.2", "dev", "va"}));
        QByteArray out;
        QVERIFY2(ns.exec({QCoreApplication::applicationFilePath(), QStringLiteral("--probe-jumbo")}, &out),
            qPrintable(ns.lastError()));
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        QVERIFY2(o.value("before").toBool(), out.constData());
        QVERIFY2(o.value("after").toBool(), out.constData());
        // The size counts the 14 bytes of the Ethernet header, the MTU does not: 9014 - 14 = 9000,
        // as read below.
        QCOMPARE(o.value("size").toInt(), 9014);
        QByteArray mtu, routes;
        QVERIFY(ns.exec({"cat", "/sys/class/net/va/mtu"}, &mtu));
        QCOMPARE(mtu.trimmed(), QByteArray("9000"));
        QVERIFY(ns.exec({"ip", "route", "show", "default"}, &routes));
        QVERIFY2(routes.contains("default via 10.9.0.2 dev va"), routes.constData());
    }

    // An empty store must not pass as a good result merely because no adapter was found to be off.
    void noAdapterIsNotNormal()
    {
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        CJumboPacketDetectInfo info;
        detectJumboFrame(&info);
        QVERIFY(!info.status);
        QVERIFY(info.mapJumboState.isEmpty());
    }
};

// Written out instead of using a QTEST macro, so that the probe mode can branch off before QTest
// sees an argument it does not know.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--probe-jumbo") == 0)
        return probeJumbo();
    tst_DetectRoutines test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DetectRoutines.moc"
