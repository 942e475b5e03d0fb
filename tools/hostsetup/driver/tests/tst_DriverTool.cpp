// The driver installation tool over a sysroot fixture and a runtime of its own: the real
// scripts through the real helper, and scripts that misbehave. The host stays as it is.
#include <DITUpdateStatusThread.h>
#include <DriverWorkerThread.h>
#include <DriverInstallationMainWidget.h>
#include <InstalledPrograms.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomLoadingDialog.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QResource>
#include <QTest>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTranslator>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages arrive from the worker thread as well as the test's own, so the list is touched only
// under this lock.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Stores each message as "critical text" or "debug text"; every type other than critical gets the
// second label. Debug messages are kept but not passed on, and the lock is released before the
// previous handler runs.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log << QStringLiteral("%1 %2").arg(type == QtCriticalMsg ? "critical" : "debug", text);
    }
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

QStringList takeLog()
{
    QMutexLocker lock(&g_logMutex);
    // Swapping empties the shared list, so the next call returns only what was logged since.
    QStringList out;
    out.swap(g_log);
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The bytes come back untrimmed, so expected values must include the final newline, as in
    // "212992\n".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QStringList hostRules()
{
    return QDir(QStringLiteral("/etc/udev/rules.d")).entryList(QDir::Files);
}

} // namespace

// Each test gets a fresh runtime folder and a fresh sysroot, named to the tool and the helper by
// environment variables, and then clicks the window's buttons or runs the worker alone. Effects
// are looked for under the sysroot; cleanup() compares the host's own files with what
// initTestCase() noted.
class TstDriverTool : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_runtime; // TQLV_ROOT, with a blank in its name
    QScopedPointer<QTemporaryDir> m_sysroot;
    QByteArray m_hostRmem;
    QStringList m_hostRules;

    QString drivers() const { return m_runtime->path() + QStringLiteral("/CommonFiles/TQLV/Drivers"); }
    QString sys(const QString& path) const { return m_sysroot->path() + path; }

    // 0 GigE, 1 USB.
    static ZYQCustomPushButton* button(DriverInstallationMainWidget& w, int i)
    {
        return w.findChild<ZYQCustomPushButton*>(i == 0 ? "GigeButton" : "UsbButton");
    }
    static QString status(DriverInstallationMainWidget& w, int i)
    {
        auto* label = w.findChild<ZYQCustomLabel*>(i == 0 ? "GigeStatus" : "UsbStatus");
        // The placeholder turns a missing label into a readable mismatch instead of a null access.
        return label ? label->text() : QStringLiteral("<none>");
    }
    static QList<ZYQCustom::Test::Request> boxes()
    {
        QList<ZYQCustom::Test::Request> out;
        for (const auto& r : ZYQCustom::Test::log()) {
            if (r.kind == ZYQCustom::Test::MessageBox)
                out << r;
        }
        return out;
    }

    // A script of the fixture's runtime in place of the real one.
    void putScript(const QString& name, const QByteArray& body, mode_t mode = 0644)
    {
        const QString path = drivers() + name;
        QVERIFY(writeFile(path, body));
        // Set explicitly, as the umask decides the mode of a newly created file and would usually
        // strip the write bit for others from 0646.
        QVERIFY(::chmod(QFile::encodeName(path), mode) == 0);
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase() skips every test of the class, not just this function.
        if (::geteuid() != 0)
            QSKIP("the helper runs the scripts as root; without root it would ask for a password");
        g_previous = qInstallMessageHandler(capture);
        // The pictures, as the program's shell registers them.
        QVERIFY(QResource::registerResource(qEnvironmentVariable("TQLV_BIN_DIR") + "/rcc/yvs.rcc"));
        m_hostRmem = readAll(QStringLiteral("/proc/sys/net/core/rmem_max"));
        m_hostRules = hostRules();
    }

    void init()
    {
        m_runtime.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tqlv driver XXXXXX")));
        m_sysroot.reset(new QTemporaryDir);
        QVERIFY(m_runtime->isValid() && m_sysroot->isValid());
        qputenv("TQLV_ROOT", m_runtime->path().toUtf8());
        qputenv("TQLV_SYSROOT", m_sysroot->path().toUtf8());
        // Starting values: the install tests must change them and the uninstalls put exactly these
        // back.
        QVERIFY(writeFile(sys("/proc/sys/net/core/rmem_max"), "212992\n"));
        QVERIFY(writeFile(sys("/proc/sys/net/ipv4/conf/all/rp_filter"), "1\n"));
        QVERIFY(writeFile(sys("/sys/module/usbcore/parameters/usbfs_memory_mb"), "16\n"));
        QVERIFY(QDir().mkpath(sys("/sys/class/net")));
        const QString source = QStringLiteral(DRIVERS_SOURCE);
        for (const char* file : {"/GigE/install.sh", "/GigE/uninstall.sh", "/Usb3.0/install.sh",
                 "/Usb3.0/uninstall.sh", "/Usb3.0/60-tqlv-u3v.rules"})
            putScript(QLatin1String(file), readAll(source + QLatin1String(file)));
        // Tests count boxes and search the log, so leftovers of the test before would falsify
        // them.
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::clearAnswers();
        takeLog();
    }

    void cleanup()
    {
        // These are the real paths, without sys(): a script that ignored the sysroot would show up
        // here, after whichever test ran it.
        QCOMPARE(readAll(QStringLiteral("/proc/sys/net/core/rmem_max")), m_hostRmem);
        QCOMPARE(hostRules(), m_hostRules);
    }

    void gigeInstallAndUninstall()
    {
        DriverInstallationMainWidget w;
        w.show();
        QCOMPARE(w.size(), QSize(480, 300));
        // Checked without waiting: until the first probe has answered, the label reads Error and
        // the button offers Install.
        QCOMPARE(status(w, 0), QStringLiteral("Error"));
        QCOMPARE(button(w, 0)->text(), QStringLiteral("Install"));
        QTRY_COMPARE(status(w, 0), QStringLiteral("Uninstalled"));

        auto* busy = w.findChild<ZYQCustomLoadingDialog*>();
        QVERIFY(busy);
        button(w, 0)->click();
        // No wait is needed, as the click puts the dialog up before it returns.
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->labelText(), QStringLiteral("Installing GigE Driver..."));
        QTRY_COMPARE_WITH_TIMEOUT(status(w, 0), QStringLiteral("Installed"), 20000);
        QCOMPARE(button(w, 0)->text(), QStringLiteral("Uninstall"));
        QTRY_VERIFY(!busy->isVisible());
        // The file is compared whole, so a changed comment or order in the script fails here too.
        // 33554432 is 32 * 1024 * 1024.
        QCOMPARE(readAll(sys("/etc/sysctl.d/60-tqlv-gige.conf")),
            QByteArray("# GigE Vision cameras (TQLV driver installation tool)\n"
                       "net.core.rmem_max = 33554432\n"
                       "net.ipv4.conf.all.rp_filter = 2\n"));
        QCOMPARE(readAll(sys("/proc/sys/net/core/rmem_max")), QByteArray("33554432\n"));
        QCOMPARE(readAll(sys("/proc/sys/net/ipv4/conf/all/rp_filter")), QByteArray("2\n"));
        // takeLog() returns a list, so contains() wants the whole line: the capture's label, the
        // worker's prefix and the script's text.
        QVERIFY(takeLog().contains("debug DRIVER_INFO:GigE Vision receive path set up"));

        button(w, 0)->click();
        QCOMPARE(busy->labelText(), QStringLiteral("Uninstalling GigE Driver..."));
        QTRY_COMPARE_WITH_TIMEOUT(status(w, 0), QStringLiteral("Uninstalled"), 20000);
        QTRY_VERIFY(!busy->isVisible());
        QCOMPARE(button(w, 0)->text(), QStringLiteral("Install"));
        QVERIFY(!QFileInfo::exists(sys("/etc/sysctl.d/60-tqlv-gige.conf")));
        QCOMPARE(readAll(sys("/proc/sys/net/core/rmem_max")), QByteArray("212992\n"));
        QCOMPARE(readAll(sys("/proc/sys/net/ipv4/conf/all/rp_filter")), QByteArray("1\n"));
        QVERIFY(boxes().isEmpty());
    }

    void usbInstallAndUninstall()
    {
        DriverInstallationMainWidget w;
        w.show();
        QTRY_COMPARE(status(w, 1), QStringLiteral("Uninstalled"));
        button(w, 1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(status(w, 1), QStringLiteral("Installed"), 20000);
        QCOMPARE(button(w, 1)->text(), QStringLiteral("Uninstall"));
        const QString rules = sys("/etc/udev/rules.d/60-tqlv-u3v.rules");
        QCOMPARE(readAll(rules), readAll(QStringLiteral(DRIVERS_SOURCE "/Usb3.0/60-tqlv-u3v.rules")));
        // Qt keeps one hexadecimal digit each for owner, user, group and others. The mask 0x0fff
        // drops the owner digit, and 0x0644 is then what the octal mode 0644 looks like in that
        // layout.
        QCOMPARE(QFileInfo(rules).permissions() & 0x0fff, QFile::Permissions(0x0644));
        QCOMPARE(readAll(sys("/etc/modprobe.d/60-tqlv-usbfs.conf")),
            QByteArray("options usbcore usbfs_memory_mb=1000\n"));
        QCOMPARE(readAll(sys("/etc/tmpfiles.d/60-tqlv-usbfs.conf")),
            QByteArray("w /sys/module/usbcore/parameters/usbfs_memory_mb - - - - 1000\n"));
        QCOMPARE(readAll(sys("/sys/module/usbcore/parameters/usbfs_memory_mb")), QByteArray("1000\n"));
        QCOMPARE(status(w, 0), QStringLiteral("Uninstalled"));

        // The uninstall puts the saved limit back and removes what the install wrote.
        button(w, 1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(status(w, 1), QStringLiteral("Uninstalled"), 20000);
        QCOMPARE(readAll(sys("/sys/module/usbcore/parameters/usbfs_memory_mb")), QByteArray("16\n"));
        for (const char* file : {"/etc/udev/rules.d/60-tqlv-u3v.rules", "/etc/modprobe.d/60-tqlv-usbfs.conf",
                 "/etc/tmpfiles.d/60-tqlv-usbfs.conf", "/var/lib/tqlv/usbfs-memory.saved"})
            QVERIFY2(!QFileInfo::exists(sys(QLatin1String(file))), file);
        QVERIFY(boxes().isEmpty());
    }

    void usbInstallWithoutUsbcoreAsksForReboot()
    {
        // With the parameter file gone, the limit cannot be set for the running system; the
        // install still writes its rules file, but the window must ask for a reboot.
        QVERIFY(QFile::remove(sys("/sys/module/usbcore/parameters/usbfs_memory_mb")));
        DriverInstallationMainWidget w;
        w.show();
        QTRY_COMPARE(status(w, 1), QStringLiteral("Uninstalled"));
        button(w, 1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 20000);
        QCOMPARE(boxes()[0].text, QStringLiteral("the driver was modified.please reboot your device."));
        QCOMPARE(boxes()[0].title, QStringLiteral("Prompt"));
        QVERIFY(QFileInfo::exists(sys("/etc/udev/rules.d/60-tqlv-u3v.rules")));
    }

    void missingScript()
    {
        QVERIFY(QFile::remove(drivers() + "/GigE/install.sh"));
        DriverInstallationMainWidget w;
        w.show();
        button(w, 0)->click();
        // Compared straight after the click: the missing file is noticed within the click itself,
        // so no result has to be awaited and no busy dialog stays up.
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("File doesn't exist."));
        QCOMPARE(boxes()[0].title, QStringLiteral("Prompt"));
        QVERIFY(!w.findChild<ZYQCustomLoadingDialog*>()->isVisible());
    }

    // As a user without root, pkexec itself refuses at once: not authorised (127) or its
    // prompt dismissed (126). The tool says so, not that a reboot would help.
    void refusedAuthorisation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("not authorised") << 127
                                        << "Nothing was installed or uninstalled: the administrator's authorization was refused.";
        QTest::newRow("dismissed") << 126
                                   << "Nothing was installed or uninstalled: the administrator's authorization was dismissed.";
    }

    void refusedAuthorisation()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir fake;
        QVERIFY(fake.isValid());
        // This pkexec only prints a reason to stderr and exits with the row's status; 127 must
        // lead to the refused text and 126 to the dismissed one.
        QVERIFY(writeFile(fake.filePath("pkexec"), QByteArray("#!/bin/sh\necho 'Error getting authority: Error "
                                                             "initializing authority: Could not connect' >&2\nexit ")
                                                      + QByteArray::number(status) + "\n"));
        QVERIFY(::chmod(QFile::encodeName(fake.filePath("pkexec")), 0755) == 0);
        // QTemporaryDir creates its folder for the owner alone, so user 65534 could not reach the
        // program in it.
        QVERIFY(::chmod(QFile::encodeName(fake.path()), 0755) == 0);
        // The scripts stay readable to the user, as an installed runtime's are, and so
        // does the helper, wherever the build lies.
        QVERIFY(::chmod(QFile::encodeName(m_runtime->path()), 0755) == 0);
        InstalledPrograms installed({QStringLiteral("tqlv-host-helper")});
        QVERIFY2(installed.isValid(), qPrintable(installed.why()));
        const QByteArray path = qgetenv("PATH");
        const QByteArray bin = qgetenv("TQLV_BIN_DIR");
        qputenv("PATH", QFile::encodeName(fake.path()) + ':' + path);
        qputenv("TQLV_BIN_DIR", QFile::encodeName(installed.path()));
        // A failed QVERIFY returns from the function at once, so a destructor restores the user
        // and the environment. As the last local declared, the object is destroyed first, and the
        // temporary folders are then removed as root again.
        struct AsUser {
            // Only the effective user changes; the real one stays root, which is what lets the
            // destructor return to 0.
            AsUser(const QByteArray& path, const QByteArray& bin) : path(path), bin(bin) { ok = ::seteuid(65534) == 0; }
            ~AsUser()
            {
                if (ok)
                    ::seteuid(0);
                qputenv("PATH", path);
                qputenv("TQLV_BIN_DIR", bin);
            }
            QByteArray path;
            QByteArray bin;
            bool ok = false;
        } user(path, bin);
        QVERIFY(user.ok);
        {
            // The inner scope ends the window, and its worker with it, while the process is still
            // user 65534.
            DriverInstallationMainWidget w;
            w.show();
            button(w, 0)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!boxes().isEmpty(), 20000);
        }
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, message);
    }

    // Where nothing was run, the tool says so and why, and asks for no reboot.
    void nothingRunSaysWhy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("the helper refuses the script")
            << "world-writable"
            << "Nothing was installed or uninstalled: the driver script was not run, as it and its folders must "
               "belong to root and be writable by root only.";
        QTest::newRow("no helper to run it") << "no-helper"
                                             << "Nothing was installed or uninstalled: the privileged helper is not available.";
    }

    void nothingRunSaysWhy()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // The script leaves a file named ran beside itself, so the last check can tell whether it
        // was started at all. Mode 0646 gives others write access, which makes the helper refuse
        // it.
        putScript("/GigE/install.sh", "echo ran > \"$(dirname \"$0\")/ran\"\n", change == "world-writable" ? 0646 : 0644);
        QTemporaryDir empty;
        const QByteArray bin = qgetenv("TQLV_BIN_DIR");
        if (change == "no-helper")
            qputenv("TQLV_BIN_DIR", QFile::encodeName(empty.path()));
        {
            DriverInstallationMainWidget w;
            w.show();
            // Waiting for the first probe matters: otherwise the same comparison after the click
            // could meet the initial Error text.
            QTRY_COMPARE(status(w, 0), QStringLiteral("Uninstalled"));
            button(w, 0)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!boxes().isEmpty(), 20000);
            QTRY_VERIFY(!w.findChild<ZYQCustomLoadingDialog*>()->isVisible());
            QCOMPARE(status(w, 0), QStringLiteral("Uninstalled"));
        }
        qputenv("TQLV_BIN_DIR", bin);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, message);
        QCOMPARE(boxes()[0].title, QStringLiteral("Prompt"));
        QVERIFY(!QFileInfo::exists(drivers() + "/GigE/ran"));
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        // Text expected in the log; empty means that it is not checked. The word critical stands
        // for any critical message.
        QTest::addColumn<QString>("logged");
        QTest::newRow("done") << QByteArray("echo done\n") << 0644 << 0 << "debug DRIVER_INFO:done";
        QTest::newRow("a REBOOT line") << QByteArray("echo first\necho 'Please REBOOT the PC'\n") << 0644 << 2
                                       << "debug DRIVER_INFO:Please REBOOT the PC";
        // The format prints 1100 zeros and " reboot", 1107 bytes, which is over the worker's limit
        // of 1004 for tracing; result 2 shows that the line was searched all the same.
        QTest::newRow("a long line is not traced but read")
            << QByteArray("printf '%01100d reboot\\n' 0\n") << 0644 << 2 << "";
        // A reboot line does not soften a failure: the result is 3, not 2.
        QTest::newRow("crash") << QByteArray("echo reboot\nkill -SEGV $$\n") << 0644 << 3 << "";
        QTest::newRow("exit 1") << QByteArray("exit 1\n") << 0644 << 3 << "critical";
        QTest::newRow("world-writable, refused") << QByteArray("echo ran\n") << 0646 << 7 << "writable by everyone";
        // The script notes the pid of a background sleep and waits for it, far beyond the 1000 ms
        // that results() allows.
        QTest::newRow("past the time limit") << QByteArray("sleep 30 &\necho $! > \"$(dirname \"$0\")/pid\"\nwait\n")
                                             << 0644 << 1 << "";
    }

    void results()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(QString, logged);
        putScript("/GigE/install.sh", body, mode_t(mode));
        DriverWorkerThread worker(nullptr, 30000, 1000);
        QSignalSpy spy(&worker, &DriverWorkerThread::sigResult);
        worker.setScript(drivers() + "/GigE/install.sh");
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 20000);
        QCOMPARE(spy.at(0).at(0).toInt(), result);
        // Complete by now, as the worker emits its result after its last message.
        const QStringList log = takeLog();
        if (!logged.isEmpty()) {
            bool found = false;
            for (const QString& line : log)
                found = found || line.startsWith(logged) || (logged != "critical" && line.contains(logged));
            QVERIFY2(found, qPrintable(log.join('\n')));
        }
        // The longest traced line has 18 characters of labels and 1003 bytes of text, 1021 in all;
        // the long row would give 1125.
        for (const QString& line : log)
            QVERIFY2(line.size() < 1100, "a long line was traced");
        if (result == 1) {
            // Killed with everything it started.
            const pid_t pid = readAll(drivers() + "/GigE/pid").trimmed().toInt();
            QVERIFY(pid > 0);
            // The sleep is not this process's child, so it may linger as a zombie until something
            // reaps it. Either the pid is gone, or its stat line shows state Z right after the
            // closing bracket of the name.
            QTRY_VERIFY(::kill(pid, 0) != 0 || readAll(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z"));
        }
    }

    void noProbeWhileAScriptRuns()
    {
        putScript("/GigE/install.sh", "sleep 5\n");
        DriverInstallationMainWidget w;
        w.show();
        auto* probe = w.findChild<DITUpdateStatusThread*>();
        auto* worker = w.findChild<DriverWorkerThread*>();
        QVERIFY(probe && worker);
        QTRY_COMPARE(status(w, 0), QStringLiteral("Uninstalled"));
        QElapsedTimer clock;
        clock.start();
        QList<qint64> probes;
        qint64 resultAt = -1;
        // The direct connection runs the lambda in the emitting thread, so the clock is read at
        // the moment of emission, not when the test's event loop gets round to it.
        connect(probe, &DITUpdateStatusThread::SigUpdateStaus, this, [&] { probes << clock.elapsed(); },
            Qt::DirectConnection);
        connect(worker, &DriverWorkerThread::sigResult, this, [&] { resultAt = clock.elapsed(); },
            Qt::DirectConnection);
        button(w, 0)->click();
        QTRY_VERIFY_WITH_TIMEOUT(resultAt >= 0, 20000);
        // Probing must also resume: the test waits for an answer later than the result.
        QTRY_VERIFY(!probes.isEmpty() && probes.last() > resultAt);
        // A probe already running at the click may still end; none starts while the script runs.
        for (const qint64 at : probes)
            QVERIFY2(at < 1000 || at > resultAt, qPrintable(QString::number(at)));
        // Allows 500 ms below the script's 5 s. A script that ended early would leave no span in
        // which a stray probe could be caught.
        QVERIFY(resultAt >= 4500);
    }

    void followsTheLanguage()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Driver_Installation_Tool_zh_CN.qm"));
        DriverInstallationMainWidget w;
        QCoreApplication::installTranslator(&chinese);
        // Delivers the posted language change at once, so the texts can be compared without
        // running the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("驱动管理工具"));
        QCOMPARE(status(w, 0), QString::fromUtf8("错误"));
        QTRY_COMPARE(status(w, 0), QString::fromUtf8("未安装"));
        QCOMPARE(button(w, 0)->text(), QString::fromUtf8("安装"));
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // Back in English the label shows the probed state, not the initial Error, so the
        // retranslation uses what the window remembers.
        QCOMPARE(status(w, 0), QStringLiteral("Uninstalled"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Driver Installation Tool"));
    }
};

QTEST_MAIN(TstDriverTool)
#include "tst_DriverTool.moc"
