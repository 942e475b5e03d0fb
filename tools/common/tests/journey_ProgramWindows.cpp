// Every tool program's main window as a user meets it: Escape leaves it open
// (only its close ends it), and a window destroyed from outside ends the
// program as its close does, instead of leaving it running with no window.
#include <JourneyDriver.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

class journey_ProgramWindows : public QObject
{
    Q_OBJECT

private slots:
    void escapeThenLostWindow_data();
    void escapeThenLostWindow();
    void lostWindowWhileBusy();
    void toolBarProgramReaped();
};

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The X server and the namespace, then fresh folders, the host seen through a sysroot
// and simulated adapters: nothing of the machine itself is read or changed. Why the
// journey cannot run, or empty.
QString prepare(JourneyDriver& driver, const QTemporaryDir& root, QProcessEnvironment* out)
{
    QString why;
    if (!driver.startDisplay(&why, QSize(1366, 768)) || !driver.createNamespace(&why))
        return why;
    if (!root.isValid())
        return QStringLiteral("no temporary folder");
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("HOME", root.path());
    env.insert("TQLV_SYSROOT", root.filePath("sys"));
    env.insert("TQLV_SIMROOT", root.filePath("Sim"));
    env.insert("TQLV_PLATFORM_ADAPTERS", "sim");
    env.insert("TQLV_PLATFORM_FIREWALL", "sim");
    env.insert("TQLV_RUNTIME_DIR", root.filePath("run"));
    env.remove("TQLV_LOG_PORT");
    QDir().mkpath(root.filePath("run"));
    QDir().mkpath(root.filePath("sys/sys/class/net"));
    QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The log viewer starts only beside a running log service.
    if (!writeFile(root.filePath("sys/proc/4242/cmdline"), QByteArray("TQLogServer\0", 12)))
        return QStringLiteral("the fixture cannot be written");
    *out = env;
    return QString();
}

} // namespace

// The home page's Log Viewer button: from the window's left, and up from its bottom.
const QPoint kLogViewerButton(120, 30);

// A failed display fails the journey; a missing namespace skips it.
#define PREPARE_JOURNEY(driver, root, env)                                                                             \
    QTemporaryDir root;                                                                                                \
    QProcessEnvironment env;                                                                                           \
    {                                                                                                                  \
        const QString skip = prepare(driver, root, &env);                                                              \
        QVERIFY2(!driver.display().isEmpty(), qPrintable(skip));                                                       \
        if (!skip.isEmpty())                                                                                           \
            QSKIP(qPrintable(skip));                                                                                   \
    }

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
    PREPARE_JOURNEY(driver, root, env);
    QString why;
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

// A window destroyed from outside while its program is busy (a diagnosis runs, so the
// close is refused) comes back, and a second start reaches it.
void journey_ProgramWindows::lostWindowWhileBusy()
{
    JourneyDriver driver("program-windows-lost-while-busy");
    PREPARE_JOURNEY(driver, root, env);
    QString why;
    const QString title = "^Diagnostic Tool$";

    driver.step("start a diagnosis");
    QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, env, &why), 0);
    const quint64 window = driver.waitForWindow(title, 60000);
    JOURNEY_CHECK(driver, window != 0, "no window: " + driver.output(0));
    const QRect r = driver.windowRect(window);
    driver.waitForStill(r);
    const QImage home = driver.grab(r);
    driver.click(QPoint(r.center().x(), r.top() + 393));

    driver.step("the window is destroyed from outside mid-diagnosis");
    driver.waitForChange(r, home);
    driver.destroyWindow(window);
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        const QList<quint64> shown = driver.findWindows(title);
        return !shown.isEmpty() && !shown.contains(window);
    }, 15000), "the window did not come back");
    JOURNEY_CHECK(driver, driver.isRunning(0), "the tool ended mid-diagnosis");
    const quint64 again = driver.findWindows(title).value(0);
    driver.waitForStill(driver.windowRect(again));
    driver.screenshot("back");

    driver.step("a second start reaches the window");
    QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, env, &why), 1);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 1) && code == 0, "the second start did not end with 0");
    JOURNEY_CHECK(driver, driver.findWindows(title) == QList<quint64>{again}, "the window is not shown once");

    driver.step("close once the diagnosis is done");
    JOURNEY_CHECK(driver, driver.waitForStill(driver.windowRect(again), 3000, 90000), "the diagnosis does not end");
    driver.closeWindow(again);
    JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
    JOURNEY_CHECK_WIRING(driver);
}

namespace {

// The children of a process (its first thread's), from /proc.
QList<qint64> childrenOf(qint64 pid)
{
    QFile file(QString("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> children;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& id : file.readAll().simplified().split(' '))
            if (id.toLongLong() > 0)
                children << id.toLongLong();
    }
    return children;
}

// The children of a process that have ended and wait to be reaped.
QList<qint64> defunctChildrenOf(qint64 pid)
{
    QList<qint64> defunct;
    for (qint64 child : childrenOf(pid)) {
        QFile stat(QString("/proc/%1/stat").arg(child));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z")
                defunct << child;
        }
    }
    return defunct;
}

} // namespace

// A program started from the diagnostic tool's tool bar does not stay defunct when it
// ends, also while the tool is the reaper of its orphans (here the first process of a
// PID namespace, as in a container).
void journey_ProgramWindows::toolBarProgramReaped()
{
    JourneyDriver driver("program-windows-tool-bar-reaped");
    PREPARE_JOURNEY(driver, root, env);
    QString why;

    driver.step("start the diagnostic tool as a namespace's first process");
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty())
        QSKIP("no unshare");
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    // With the namespace's own /proc, as a container has: the tool finds itself as process 1.
    QCOMPARE(driver.launch(unshare, {"--pid", "--fork", "--mount-proc", "--kill-child", bin + "/TQ_Diagnostic_Tool", "ENG"},
                 env, &why),
        0);
    const quint64 window = driver.waitForWindow("^Diagnostic Tool$", 60000);
    JOURNEY_CHECK(driver, window != 0, "no window: " + driver.output(0));
    const QList<qint64> tool = childrenOf(driver.pid(0));
    JOURNEY_CHECK(driver, tool.size() == 1, "the tool is not unshare's one child");
    const QRect r = driver.windowRect(window);
    driver.waitForStill(r);
    driver.screenshot("home");

    driver.step("Log Viewer on the tool bar");
    driver.click(r.topLeft() + QPoint(kLogViewerButton.x(), r.height() - kLogViewerButton.y()));
    const quint64 viewer = driver.waitForWindow("^Log Viewer$", 60000);
    JOURNEY_CHECK(driver, viewer != 0, "the tool bar started no log viewer");
    driver.screenshot("viewer");
    // Its starter has ended: the viewer is the orphan the tool takes over.
    const QList<qint64> started = childrenOf(tool.first());
    JOURNEY_CHECK(driver, started.size() == 1, "the log viewer is not the tool's one child");
    driver.closeWindow(viewer);
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Log Viewer$", 20000), "the log viewer did not close");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !childrenOf(tool.first()).contains(started.first())
                                                         || !defunctChildrenOf(tool.first()).isEmpty(); }, 20000),
        "the log viewer does not end");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return defunctChildrenOf(tool.first()).isEmpty(); }, 10000),
        "the log viewer stays a defunct child of the tool");

    driver.closeWindow(window);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0), "the tool did not end on close");
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ProgramWindows)
#include "journey_ProgramWindows.moc"
