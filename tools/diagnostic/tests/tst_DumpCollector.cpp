// The crash dump collector over a fixture root: which reports it gathers, where the
// copies go and how they are protected, and the folder it remembers.
#include "DTGrabDumpTool.h"
#include "DiagnosticFixture.h"

#include <ZYQCustomFolderSelectWidget.h>
#include <ZYQCustomTest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

using namespace diagfixture;

namespace {

// Drives the dump collecting dialog over a temporary root: the tests plant reports and kernel
// dumps, press OK and then read the TQLVDumps folder. They run in the order of their declaration
// and share m_root, so the files and the remembered folder that one leaves behind are the starting
// point of the next. For unreadableFilesAreSkipped the program starts itself again with the
// argument below, upon which main drops to an unprivileged user and collects without running
// tests.
const char kAsNobody[] = "--collect-as-nobody";

// System and Hidden widen the list, so a broken link or a dot file left by the collector shows up
// in a comparison too. The order is case-sensitive, capitals first, and a missing folder gives an
// empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_DumpCollector : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dump;

    QString destination() const { return m_dump + "/TQLVDumps"; }

    // The Qt Test macros return from this helper alone, so after a failure here the calling test
    // runs on.
    void clickOK(DTGrabDumpTool& dlg)
    {
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.cButton(0), Qt::LeftButton);
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

private slots:
    void initTestCase()
    {
        useFixtureRoot(m_root.path());
        m_dump = m_root.path() + "/UserData/Dump";
        ZYQCustom::Test::clearHandler();
    }

    void suiteDumpNames_data()
    {
        // A name counts when it begins with a known head, whatever the case: in xTQLV.DMP the head
        // comes one character too late. Bandwidth_Manager is no such head.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("suite");
        QTest::newRow("client") << "TQLV1.2.0.0_20240102030405.DMP" << true;
        QTest::newRow("client, lower case") << "tqlv1.2.0.0_20240102030405.dmp" << true;
        QTest::newRow("ip configurator") << "IP_Configurator_20240102030405.DMP" << true;
        QTest::newRow("features tool") << "Import_Export_Features_20240102030405.DMP" << true;
        QTest::newRow("firmware updater") << "firmware_updator_20240102030405.DMP" << true;
        QTest::newRow("log viewer") << "LogViewer_20240102030405.DMP" << true;
        QTest::newRow("bandwidth manager") << "Bandwidth_Manager_20240102030405.DMP" << false;
        QTest::newRow("other") << "core.1234" << false;
        QTest::newRow("head inside") << "xTQLV.DMP" << false;
    }
    void suiteDumpNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, suite);
        QCOMPARE(DTGrabDumpTool::isSuiteDumpFile(name), suite);
    }

    void freshRootGetsTheWholeDestination()
    {
        // This has to run before any test that writes below m_dump, as it checks that the folder
        // does not exist yet. Opening the dialog creates nothing; OK does.
        DTGrabDumpTool dlg;
        QCOMPARE(dlg.size(), QSize(430, 230));
        QCOMPARE(dlg.folderEdit()->text(), m_dump);
        QVERIFY(dlg.folderEdit()->isReadOnly());
        QVERIFY(!QFileInfo::exists(m_dump));
        clickOK(dlg);
        const QFileInfo made(destination());
        QVERIFY(made.isDir());
        // A QFile permission set has one hex digit each for owner, current user, group and others.
        // The mask keeps all four, and the expected value is 0x7700, the mode 0700.
        QCOMPARE(int(made.permissions() & 0x7777), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        QVERIFY(filesIn(destination()).isEmpty());
        QDir(destination()).removeRecursively();
    }

    void collectsTheSuitesReportsAndTheNewestKernelDump()
    {
        write(m_dump + "/TQLV1.2.0.0_20240102030405.DMP", "client");
        write(m_dump + "/tqlv1.2.0.0_20240102030406.dmp", "client lower case");
        write(m_dump + "/LogViewer_20240102030405.DMP", "log viewer");
        write(m_dump + "/IP_Configurator_Dump/IP_Configurator_20240102030405.DMP", "ip configurator");
        write(m_dump + "/Firmware_Updator_Dump/Firmware_Updator_20240102030405.DMP", "firmware", QFile::Permissions(0x6000));
        // Reports of this tool are left out both in a subfolder of their own and directly in the
        // dump folder, unlike those of the two tools above.
        write(m_dump + "/Bandwidth_Manager_Dump/Bandwidth_Manager_20240102030405.DMP", "bandwidth");
        write(m_dump + "/Bandwidth_Manager_20240102030405.DMP", "bandwidth, wrong folder");
        write(m_dump + "/sub/TQLV_nested.DMP", "nested");
        write(m_dump + "/notes.txt", "not a report");
        write(m_root.path() + "/secret", "outside");
        // The link has a matching name, yet it must not be followed: otherwise the text of a file
        // outside the dump folder would land among the copies.
        QVERIFY(QFile::link(m_root.path() + "/secret", m_dump + "/TQLV_link.DMP"));
        const QString crash = m_root.path() + "/sys/var/crash";
        write(crash + "/202401020304/dump.202401020304", "old kernel dump");
        write(crash + "/202401020304/dmesg.202401020304", "old dmesg");
        write(crash + "/202402030405/dump.202402030405", "kernel dump");
        write(crash + "/202402030405/dmesg.202402030405", "dmesg");
        write(crash + "/202402030405/other.txt", "not taken");
        write(crash + "/kexec_cmd", "");
        // Sorts after 202402030405, but has thirteen digits instead of twelve and holds nothing.
        // The kernel dump must still come from 202402030405.
        QDir().mkpath(crash + "/9999999999999");

        DTGrabDumpTool dlg;
        clickOK(dlg);
        // Five suite reports and the two files of the newest crash folder remain, all side by side
        // in one folder. Capitals sort before small letters, which puts tqlv last.
        QCOMPARE(filesIn(destination()),
            QStringList({"Firmware_Updator_20240102030405.DMP", "IP_Configurator_20240102030405.DMP",
                "LogViewer_20240102030405.DMP", "TQLV1.2.0.0_20240102030405.DMP", "dmesg.202402030405",
                "dump.202402030405", "tqlv1.2.0.0_20240102030406.dmp"}));
        QCOMPARE(readAll(destination() + "/IP_Configurator_20240102030405.DMP"), QByteArray("ip configurator"));
        QCOMPARE(readAll(destination() + "/dump.202402030405"), QByteArray("kernel dump"));
        for (const QString& name : filesIn(destination()))
            QCOMPARE(QFileInfo(destination() + "/" + name).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void aSecondCollectionReplacesNothing()
    {
        // The report of this name still lies in m_dump from the test before, with the text
        // "client". A copy that overwrote would bring that text back.
        write(destination() + "/TQLV1.2.0.0_20240102030405.DMP", "changed by the user");
        write(m_dump + "/TQLV1.2.0.1_20240105030405.DMP", "a new crash");
        DTGrabDumpTool dlg;
        clickOK(dlg);
        QCOMPARE(readAll(destination() + "/TQLV1.2.0.0_20240102030405.DMP"), QByteArray("changed by the user"));
        QCOMPARE(readAll(destination() + "/TQLV1.2.0.1_20240105030405.DMP"), QByteArray("a new crash"));
    }

    // kdump-tools writes as root: what the user may not read is left out, the rest copied.
    void unreadableFilesAreSkipped()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to start a child as nobody");
        QTemporaryDir root;
        const QString dump = root.path() + "/UserData/Dump";
        write(dump + "/TQLV1.2.0.0_20240102030405.DMP", "readable");
        write(dump + "/TQLV1.2.0.0_20240102030406.DMP", "root only", QFile::Permissions(0x6000));
        const QString crash = root.path() + "/sys/var/crash/202402030405";
        write(crash + "/dump.202402030405", "root only", QFile::Permissions(0x6000));
        write(crash + "/dmesg.202402030405", "readable");
        // QTemporaryDir makes its folder for the owner alone. The child's user must be able to
        // enter each folder on the way to the reports, so they get 0x7755, the mode 0755.
        for (const QString& dir : {root.path(), root.path() + "/UserData", root.path() + "/sys", root.path() + "/sys/var",
                 root.path() + "/sys/var/crash", crash})
            QVERIFY(QFile::setPermissions(dir, QFile::Permissions(0x7755)));
        // The child creates TQLVDumps in here, so this folder must be writable for others as well.
        QVERIFY(QFile::setPermissions(dump, QFile::Permissions(0x7777)));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is a new process, so the fixture root is handed to it through its environment.
        env.insert("TQLV_ROOT", root.path());
        env.insert("TQLV_SYSROOT", root.path() + "/sys");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kAsNobody});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // One file of each pair gets through. A failed copy must not leave an empty file behind
        // either, as filesIn would list it.
        QCOMPARE(filesIn(dump + "/TQLVDumps"), QStringList({"TQLV1.2.0.0_20240102030405.DMP", "dmesg.202402030405"}));
        QCOMPARE(readAll(dump + "/TQLVDumps/dmesg.202402030405"), QByteArray("readable"));
    }

    void anotherFolderLivesOnAfterCancel()
    {
        const QString other = m_root.path() + "/elsewhere";
        QDir().mkpath(other);
        {
            DTGrabDumpTool dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // The click asks for the folder, so the answer has to be waiting beforehand.
            ZYQCustom::Test::pushAnswer(other);
            QTest::mouseClick(dlg.folderEdit()->cSearchButton(), Qt::LeftButton);
            QCOMPARE(dlg.folderEdit()->text(), other);
            dlg.reject();
            QVERIFY(!QFileInfo::exists(other + "/TQLVDumps"));
        }
        // The first dialog is gone by now, so the folder comes from what was remembered and not
        // from a live object.
        DTGrabDumpTool again;
        QCOMPARE(again.folderEdit()->text(), other);
        clickOK(again);
        // This report lies in m_dump, put there by aSecondCollectionReplacesNothing. The choice
        // moves the destination, not the place that is searched.
        QVERIFY(filesIn(other + "/TQLVDumps").contains("TQLV1.2.0.1_20240105030405.DMP"));
    }

    // Collecting as root into a folder everyone may write to: another user's TQLVDumps,
    // a link or a folder, is never written into.
    void anotherUsersTQLVDumpsIsLeftAlone_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a planted link") << true;
        QTest::newRow("another user's folder") << false;
    }

    void anotherUsersTQLVDumpsIsLeftAlone()
    {
        QFETCH(bool, link);
        if (::geteuid() != 0)
            QSKIP("needs root to plant another user's files");
        // Makes sure that there is something to copy, as an empty destination would prove nothing
        // otherwise.
        write(m_dump + "/TQLV1.2.0.0_20240102030405.DMP", "client");
        QTemporaryDir dir;
        const QString shared = dir.path() + "/shared";
        const QString victim = dir.path() + "/victim";
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(victim));
        QVERIFY(::chmod(QFile::encodeName(shared), 01777) == 0);
        const QByteArray planted = QFile::encodeName(shared + "/TQLVDumps");
        if (link)
            QVERIFY(QFile::link(victim, shared + "/TQLVDumps"));
        else
            QVERIFY(QDir().mkpath(shared + "/TQLVDumps"));
        // lchown changes the link itself and not what it points to, so the victim folder is handed
        // over separately.
        QVERIFY(::lchown(planted.constData(), 65534, 65534) == 0 && ::chown(QFile::encodeName(victim), 65534, 65534) == 0);

        DTGrabDumpTool dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        ZYQCustom::Test::pushAnswer(shared);
        QTest::mouseClick(dlg.folderEdit()->cSearchButton(), Qt::LeftButton);
        QCOMPARE(dlg.folderEdit()->text(), shared);
        clickOK(dlg);
        // Copies written through the link would land in victim, those written into the planted
        // folder in shared/TQLVDumps. The last check shows that the planted entry was not swapped
        // for one of the other kind.
        QVERIFY(filesIn(victim).isEmpty());
        QVERIFY(filesIn(shared + "/TQLVDumps").isEmpty());
        QCOMPARE(QFileInfo(shared + "/TQLVDumps").isSymLink(), link);
    }
};

// The child of unreadableFilesAreSkipped collects as the user nobody.
int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kAsNobody) == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused. Both
        // come before QApplication, so whatever it and the dialog create belongs to the new user.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 3;
        QApplication app(argc, argv);
        DTGrabDumpTool dlg;
        // Calls the slot directly, with no window to show or click. The outcome is not reported
        // here; the parent judges it by the files.
        dlg.cOnOKClicked();
        return 0;
    }
    QApplication app(argc, argv);
    tst_DumpCollector test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DumpCollector.moc"
