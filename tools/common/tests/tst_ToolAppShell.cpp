#include <ToolIdentity.h>
#include <YVSInterface.h>
#include <YVSNativeEventFilter.h>
#include <ZYQCustomMainWindow.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>

namespace {

const int kWaitMs = 60000; // a loaded machine starts a Qt program slowly

// One program folder with the stand-in tool and the translation files of a row,
// and a fresh suite root shared by the test and the tool.
class ToolRun
{
public:
    ToolRun(const QString& program, const QStringList& missingTranslations = {})
        : m_row(ToolIdentity::forProgram(program))
    {
        const QString tests = QCoreApplication::applicationDirPath();
        m_app = m_dir.path() + "/app";
        QDir().mkpath(m_app + "/Translation");
        QFile::copy(tests + "/tool_shell_child", m_app + "/tool_shell_child");
        for (const QString& file : m_row.translations) {
            if (!missingTranslations.contains(file))
                QFile::copy(tests + "/tool_shell_child_zh_CN.qm", m_app + "/Translation/" + file);
        }
        m_root = m_dir.path() + "/root";
        QDir().mkpath(m_root);
        qputenv("TQLV_ROOT", m_root.toUtf8());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("TQLV_TEST_TOOL_ROW", program);
        m_process.setProcessEnvironment(m_env);
    }
    ~ToolRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kWaitMs);
        }
    }

    void setEnv(const QString& name, const QString& value)
    {
        m_env.insert(name, value);
        m_process.setProcessEnvironment(m_env);
    }
    // A /proc fixture for the host layer, with the log service running or not.
    void setLogServiceRunning(bool running)
    {
        const QString proc = m_dir.path() + "/sysroot/proc/77";
        QDir().mkpath(proc);
        QFile comm(proc + "/comm");
        comm.open(QIODevice::WriteOnly);
        comm.write(running ? "TQLogServer\n" : "bash\n");
        setEnv("TQLV_SYSROOT", m_dir.path() + "/sysroot");
    }
    void start(const QStringList& args = {}) { m_process.start(m_app + "/tool_shell_child", args); }

    const ToolIdentity& row() const { return m_row; }
    QString root() const { return m_root; }
    QProcess& process() { return m_process; }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }
    QString title() const { return YVSInterface::toolRequest(m_row.mutexName, "TITLE", 1000); }
    QString output() { return m_out += QString::fromUtf8(m_process.readAllStandardOutput()); }

private:
    ToolIdentity m_row;
    QTemporaryDir m_dir;
    QString m_app;
    QString m_root;
    QProcessEnvironment m_env;
    QProcess m_process;
    QString m_out;
};

// A copy of the tool held by this test: its lock, its window and its socket.
struct FirstCopy {
    FirstCopy(const ToolIdentity& row, const QString& title)
        : lock(YVSInterface::runtimePath() + "/" + row.mutexName + ".lock")
    {
        lock.tryLock(0);
        window.setWindowTitle(title);
        window.showMinimized();
        filter.reset(new YVSNativeEventFilter(&window, row.mutexName));
    }
    QLockFile lock;
    ZYQCustomMainWindow window;
    QScopedPointer<YVSNativeEventFilter> filter;
};

} // namespace

class TstToolAppShell : public QObject
{
    Q_OBJECT

private:
    static void closeTool(ToolRun& run)
    {
        QVERIFY(YVSInterface::sendWindowMessage(run.row().mutexName, YVSNativeEventFilter::CloseMessage, 0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
    }

private slots:
    void everyRowIsComplete()
    {
        QCOMPARE(ToolIdentity::programs().size(), 9);
        for (const QString& program : ToolIdentity::programs()) {
            const ToolIdentity r = ToolIdentity::forProgram(program);
            QVERIFY(!r.mutexName.isEmpty() && !r.chineseTitle.isEmpty() && !r.englishTitle.isEmpty());
            QCOMPARE(r.translations.value(1), QString("qt_zh_CN.qm"));
            QCOMPARE(r.translations.value(2), QString("SkinCtrl_zh_CN.qm"));
            QCOMPARE(r.dumpFolder.isEmpty(), r.dumpPattern.isEmpty());
        }
        QVERIFY(!ToolIdentity::forProgram("TQLV").isValid());
    }

    void languageFollowsTheLoaderPolicy_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("utilLanguage");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("kit"); // -1: the kit's language stays as it was
        const QStringList none;
        const QStringList noQt{"qt_zh_CN.qm"};
        QTest::newRow("every file, CH") << "TQ_System_Info"
                                        << "CH" << none << none << true << 0;
        QTest::newRow("every file, ENG") << "TQ_System_Info"
                                         << "ENG" << none << none << false << 1;
        QTest::newRow("no qt file, load all") << "TQ_Bandwidth_Manager"
                                              << "CH" << none << noQt << false << -1;
        QTest::newRow("no qt file, diagnostic tool") << "TQ_Diagnostic_Tool"
                                                     << "CH" << none << noQt << false << -1;
        QTest::newRow("no qt file, install each") << "TQ_Import_Export_Features"
                                                  << "CH" << none << noQt << true << 0;
        QTest::newRow("no qt file, firmware") << "TQ_Firmware_Updater"
                                              << "CH" << none << noQt << true << 0;
        QTest::newRow("ENG after CH") << "TQ_System_Info"
                                      << "CH" << QStringList{"ENG"} << none << false << 1;
        QTest::newRow("ENG after CH, firmware") << "TQ_Firmware_Updater"
                                                << "CH" << QStringList{"ENG"} << none << false << 1;
        QTest::newRow("CH after ENG") << "TQ_Ip_Configurator"
                                      << "ENG" << QStringList{"CH", "x"} << none << true << 0;
        QTest::newRow("ch ignored") << "TQ_NIC_Configurator"
                                    << "ENG" << QStringList{"ch"} << none << false << 1;
        QTest::newRow("eng ignored") << "TQ_Driver_Installation_Tool"
                                     << "CH" << QStringList{"eng"} << none << true << 0;
    }
    void languageFollowsTheLoaderPolicy()
    {
        QFETCH(QString, program);
        QFETCH(QString, utilLanguage);
        QFETCH(QStringList, args);
        QFETCH(QStringList, missing);
        QFETCH(bool, chinese);
        QFETCH(int, kit);
        ToolRun run(program, missing);
        YVSInterface::setLanguage(utilLanguage);
        run.start(args);
        const QString expected = chinese ? run.row().chineseTitle : run.row().englishTitle;
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), expected, kWaitMs);
        if (kit >= 0)
            QTRY_VERIFY2_WITH_TIMEOUT(
                run.output().contains(QString("shown kit %1").arg(kit)), qPrintable(run.output()), kWaitMs);
        closeTool(run);
    }

    void theLanguageEventReloadsByTheUtilityLibrary_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("load all") << "TQ_System_Info";
        QTest::newRow("firmware") << "TQ_Firmware_Updater";
    }
    void theLanguageEventReloadsByTheUtilityLibrary()
    {
        QFETCH(QString, program);
        ToolRun run(program);
        YVSInterface::setLanguage("CH");
        // The argument rules at start only.
        run.start({"ENG"});
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), run.row().englishTitle, kWaitMs);
        const QString window = YVSInterface::findToolWindow(run.row().chineseTitle, run.row().englishTitle);
        QCOMPARE(window, run.row().mutexName);
        QVERIFY(YVSInterface::sendWindowMessage(window, YVSNativeEventFilter::LanguageChangeMessage, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), run.row().chineseTitle, kWaitMs);
        YVSInterface::setLanguage("ENG");
        QVERIFY(YVSInterface::sendWindowMessage(window, YVSNativeEventFilter::LanguageChangeMessage, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), run.row().englishTitle, kWaitMs);
        QTRY_VERIFY(run.output().contains("kit 1\n"));
        closeTool(run);
    }

    void aSecondStartRaisesTheFirstCopyAndEnds_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("chineseTitle");
        QTest::newRow("by the Chinese title") << "TQ_System_Info" << true;
        QTest::newRow("by the English title") << "TQ_Bandwidth_Manager" << false;
    }
    void aSecondStartRaisesTheFirstCopyAndEnds()
    {
        QFETCH(QString, program);
        QFETCH(bool, chineseTitle);
        ToolRun run(program);
        FirstCopy first(run.row(), chineseTitle ? run.row().chineseTitle : run.row().englishTitle);
        QVERIFY(first.lock.isLocked() && first.filter->isListening());
        QVERIFY(first.window.isMinimized());
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
        QVERIFY(!run.output().contains("shown"));
        QTRY_VERIFY(!first.window.isMinimized());
    }

    void aFirstCopyWithAnotherTitleIsNotRaised()
    {
        ToolRun run("TQ_NIC_Configurator");
        FirstCopy first(run.row(), "NIC Configurator 2");
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QCOMPARE(run.process().exitCode(), 0);
        QVERIFY(!run.output().contains("shown"));
        QCoreApplication::processEvents();
        QVERIFY(first.window.isMinimized());
    }

    void aStartAfterTheFirstCopyWasKilledRuns()
    {
        ToolRun run("TQ_Bandwidth_Manager");
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), run.row().englishTitle, kWaitMs);
        run.process().kill();
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QVERIFY(QFileInfo::exists(YVSInterface::runtimePath() + "/YVSBandwidthManager.lock"));
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.output().contains("shown"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), run.row().englishTitle, kWaitMs);
        closeTool(run);
    }

    void aCrashWritesOneDumpByThePattern_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stem");
        QTest::newRow("segv") << "TQ_Bandwidth_Manager"
                              << "segv" << int(SIGSEGV) << "/Dump/Bandwidth_Manager_Dump"
                              << "Bandwidth_Manager_";
        QTest::newRow("abort") << "TQ_Import_Export_Features"
                               << "abort" << int(SIGABRT) << "/Dump/Import_Export_Features_Dump"
                               << "Import_Export_Features_";
        QTest::newRow("log viewer's %3") << "TQ_LogViewer"
                                         << "segv" << int(SIGSEGV) << "/Dump"
                                         << "LogViewer_";
    }
    void aCrashWritesOneDumpByThePattern()
    {
        QFETCH(QString, program);
        QFETCH(QString, how);
        QFETCH(int, signal);
        QFETCH(QString, folder);
        QFETCH(QString, stem);
        ToolRun run(program);
        run.setLogServiceRunning(true);
        run.setEnv("TQLV_TEST_TOOL_CRASH", how);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.process().exitCode(), signal);
        const QString dumps = run.root() + "/UserData" + folder;
        const QStringList files = QDir(dumps).entryList({"*.DMP"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression("^" + stem + "\\d{14}\\.DMP$").match(files.first()).hasMatch(),
            qPrintable(files.first()));
        QFile dump(dumps + "/" + files.first());
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QVERIFY(text.contains(QString("Signal: %1 ").arg(signal)));
        QVERIFY(text.section("Backtrace:\n", 1).section("\nMaps:\n", 0, 0).contains("tool_shell_child"));
    }

    void aCrashWithAnUnwritableDumpFolderStillEnds()
    {
        ToolRun run("TQ_Bandwidth_Manager");
        // Not even root writes below a file.
        QDir().mkpath(run.root() + "/UserData");
        QFile blocker(run.root() + "/UserData/Dump");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        run.setEnv("TQLV_TEST_TOOL_CRASH", "segv");
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
        QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.process().exitCode(), int(SIGSEGV));
        QVERIFY(QFileInfo(run.root() + "/UserData/Dump").isFile());
    }

    void theLogViewerNeedsTheLogService()
    {
        {
            ToolRun run("TQ_LogViewer");
            run.setLogServiceRunning(false);
            run.start();
            QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
            QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.process().exitCode(), 0);
            QVERIFY2(run.output().contains("box warning|Log Viewer|Please Open Service.\n"), qPrintable(run.output()));
            QVERIFY(!run.output().contains("shown"));
        }
        ToolRun run("TQ_LogViewer");
        run.setLogServiceRunning(true);
        YVSInterface::setLanguage("ENG");
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.title(), QString("Log Viewer"), kWaitMs);
        QVERIFY(!run.output().contains("box "));
        closeTool(run);
    }
};

QTEST_MAIN(TstToolAppShell)
#include "tst_ToolAppShell.moc"
