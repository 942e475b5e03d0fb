// Every tool program's main window as a user meets it: Escape leaves it open
// (only its close ends it), and a window destroyed from outside ends the
// program as its close does, instead of leaving it running with no window.
#include <JourneyDriver.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class journey_ProgramWindows : public QObject
{
    Q_OBJECT

private slots:
    void escapeThenLostWindow_data();
    void escapeThenLostWindow();
};

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

void journey_ProgramWindows::escapeThenLostWindow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("IP configurator") << "TQ_Ip_Configurator" << "IP Configurator";
    QTest::newRow("bandwidth manager") << "TQ_Bandwidth_Manager" << "Bandwidth Manager";
    QTest::newRow("log viewer") << "TQ_LogViewer" << "Log Viewer";
    QTest::newRow("firmware updater") << "TQ_Firmware_Updater" << "Firmware Updater";
    QTest::newRow("NIC configurator") << "TQ_NIC_Configurator" << "NIC Configurator";
    QTest::newRow("driver installation") << "TQ_Driver_Installation_Tool" << "Driver Installation Tool";
    QTest::newRow("system information") << "TQ_System_Info" << "System Information";
    QTest::newRow("import/export") << "TQ_Import_Export_Features" << "Import/Export Features";
    QTest::newRow("diagnostic tool") << "TQ_Diagnostic_Tool" << "Diagnostic Tool";
}

void journey_ProgramWindows::escapeThenLostWindow()
{
    QFETCH(QString, program);
    QFETCH(QString, title);
    JourneyDriver driver("program-windows-" + program);
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(1366, 768)), qPrintable(why));
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    // Fresh folders, the host seen through a sysroot and simulated adapters:
    // nothing of the machine itself is read or changed.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("HOME", root.path());
    env.insert("TQLV_SYSROOT", root.filePath("sys"));
    env.insert("TQLV_SIMROOT", root.filePath("Sim"));
    env.insert("TQLV_PLATFORM_ADAPTERS", "sim");
    env.insert("TQLV_PLATFORM_FIREWALL", "sim");
    env.insert("TQLV_RUNTIME_DIR", root.filePath("run"));
    env.remove("TQLV_LOG_PORT");
    QVERIFY(QDir().mkpath(root.filePath("run")) && QDir().mkpath(root.filePath("sys/sys/class/net")));
    QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The log viewer starts only beside a running log service.
    QVERIFY(writeFile(root.filePath("sys/proc/4242/cmdline"), QByteArray("TQLogServer\0", 12)));

    driver.step("start " + program);
    // Another copy of the same tool elsewhere on the machine ends this start at once: start again.
    const QString pattern = "^" + QRegularExpression::escape(title) + "$";
    int run = -1;
    quint64 window = 0;
    for (int attempt = 0; attempt < 3 && !window; ++attempt) {
        run = driver.launch(program, {"ENG"}, env, &why);
        QVERIFY2(run >= 0, qPrintable(why));
        JourneyDriver::waitFor([&] { return !driver.isRunning(run) || !driver.findWindows(pattern).isEmpty(); }, 60000);
        window = driver.waitForWindow(pattern, 1000);
    }
    JOURNEY_CHECK(driver, window != 0, "no window: " + driver.output(run));
    const QRect frame = driver.windowRect(window);
    driver.waitForStill(frame, 1000);

    driver.step("Escape in the main window");
    // A click on the title bar's text puts the keys into the window.
    driver.click(frame.topLeft() + QPoint(frame.width() / 2, 14));
    JOURNEY_CHECK(driver, driver.keysLeaveRunning("Escape", window, run), "Escape ended the program");
    driver.screenshot("after-escape");

    driver.step("the window is destroyed from outside");
    driver.destroyWindow(window);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(30000, &code, run), "the program runs on without a window");
    JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ProgramWindows)
#include "journey_ProgramWindows.moc"
