// TQ_Diagnostic_Tool from bin/ on a private X server, in a namespace of its own, over a
// sysroot fixture: repairs that fail, as a user meets them. Whatever a repair returns,
// the run ends and the tool can be closed.
#include <InstalledPrograms.h>
#include <JourneyDriver.h>
#include <YVSInterface.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>
#include <QProcessEnvironment>

#include <sched.h>
#include <sys/mount.h>

#include "DiagnosticFixture.h"

using namespace diagfixture;

namespace {

const QString kTitle = QStringLiteral("^Diagnostic Tool$");
const QString kWarning = QStringLiteral("^Promt$");

} // namespace

class journey_FailedRepairs : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    QProcessEnvironment m_env;
    QString m_program = QStringLiteral("TQ_Diagnostic_Tool");

    // Neither driver is there (a small receive buffer, no udev rules) and no driver
    // script either; the environment repair writes into the sysroot.
    void makeFixture(JourneyDriver& driver)
    {
        m_env = driver.baseEnvironment();
        const QProcessEnvironment fixture = useFixtureRoot(m_root->path());
        for (const QString& name : fixture.keys())
            m_env.insert(name, fixture.value(name));
        write(m_root->path() + "/sys/proc/sys/net/core/rmem_max", "212992\n");
        QVERIFY(QDir().mkpath(m_root->path() + "/sys/etc/environment.d"));
        simAdapter("eth0", 1, 1000, "9014", "Intel I210 eth0");
    }

    // Starts the tool and runs the diagnosis of every category; the window's frame.
    QRect startAndDiagnose(JourneyDriver& driver, quint64* window)
    {
        QString why;
        if (driver.launch(m_program, {"ENG"}, m_env, &why) < 0)
            return QRect();
        *window = driver.waitForWindow(kTitle);
        if (!*window)
            return QRect();
        const QRect r = driver.windowRect(*window);
        driver.waitForStill(r);
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        if (!driver.waitForChange(r, home) || !driver.waitForStill(r, 3000, 90000))
            return QRect();
        return r;
    }

    // Answers each warning box that comes up within the time; their number.
    int answerWarnings(JourneyDriver& driver, int timeoutMs)
    {
        // Counted by window: under load a box can outlast the wait for it to go and be met again.
        QSet<quint64> answered;
        while (quint64 box = driver.waitForWindow(kWarning, answered.isEmpty() ? timeoutMs : 5000)) {
            if (!answered.contains(box))
                driver.screenshot(QString("warning-%1").arg(answered.size() + 1));
            driver.click(driver.windowRect(box).center());
            driver.key("Return");
            driver.waitForNoWindow(kWarning, 3000);
            answered.insert(box);
        }
        return answered.size();
    }

    // Diagnoses, presses Start Optimization and answers the warnings of the run, until it
    // ends; the number of warnings (-1: no diagnosis), the window and its frame.
    int diagnoseAndOptimize(JourneyDriver& driver, quint64* window, QRect* frame)
    {
        driver.step("diagnose");
        *frame = startAndDiagnose(driver, window);
        if (!frame->isValid())
            return -1;
        driver.step("Start Optimization");
        driver.click(frame->topLeft() + QPoint(676, 92));
        // A refusal is told at once: no run here waits on a driver.
        const int warnings = answerWarnings(driver, 30000);
        driver.waitForStill(*frame, 2000, 30000);
        driver.screenshot("optimized");
        return warnings;
    }

    // Presses the title bar's Home: true when the home page's dark body shows, not the
    // one-key page's light header.
    static bool goHome(JourneyDriver& driver, const QRect& frame)
    {
        driver.step("Home");
        driver.click(frame.topLeft() + QPoint(701, 18));
        driver.waitForStill(frame);
        return qGray(driver.grab(frame).pixel(20, 100)) < 100;
    }

    // The page's status icon is the failure's red, not the green of a completed run.
    static bool failureShown(JourneyDriver& driver, const QRect& frame)
    {
        const QColor icon = driver.grab(frame).pixelColor(40, 97);
        return icon.red() > 150 && icon.green() < 100;
    }

private slots:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        m_program = QStringLiteral("TQ_Diagnostic_Tool");
    }

    // Both driver installations fail at once: the run ends, and the tool closes.
    void missingDriverScripts()
    {
        JourneyDriver driver("diagnostic-missing-driver-scripts");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        makeFixture(driver);

        quint64 window = 0;
        QRect r;
        const int warnings = diagnoseAndOptimize(driver, &window, &r);
        JOURNEY_CHECK(driver, warnings >= 0, "the diagnosis did not run: " + driver.output(0));
        JOURNEY_CHECK(driver, warnings == 2, QString("%1 warnings, not one per driver").arg(warnings));
        JOURNEY_CHECK(driver, goHome(driver, r), "Home did not return to the home page");

        driver.step("the client's close message");
        const QString socket = YVSInterface::findToolWindow(QString::fromUtf8("诊断工具"), "Diagnostic Tool");
        JOURNEY_CHECK(driver, !socket.isEmpty(), "the running tool is not found by its title");
        JOURNEY_CHECK(driver, YVSInterface::sendWindowMessage(socket, 16, 0, 0), "the close message was not taken");
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0), "the tool did not end on its close message");
        JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
        JOURNEY_CHECK_WIRING(driver);
    }

    // Another program destroys each warning box of the run (xdotool windowclose): a box
    // gone without an answer counts as closed, so the next one comes, the run ends, and
    // Home and the window's close work as after answered boxes.
    void destroyedWarningBoxes()
    {
        JourneyDriver driver("diagnostic-destroyed-warning-boxes");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        makeFixture(driver);

        quint64 window = 0;
        driver.step("diagnose");
        const QRect r = startAndDiagnose(driver, &window);
        JOURNEY_CHECK(driver, r.isValid(), "the diagnosis did not run: " + driver.output(0));
        driver.step("Start Optimization");
        driver.click(r.topLeft() + QPoint(676, 92));
        QSet<quint64> destroyed;
        while (quint64 box = driver.waitForWindow(kWarning, destroyed.isEmpty() ? 30000 : 10000)) {
            if (destroyed.contains(box))
                continue;
            driver.screenshot(QString("warning-%1").arg(destroyed.size() + 1));
            driver.destroyWindow(box);
            destroyed.insert(box);
        }
        driver.screenshot("boxes-destroyed");
        // One refusal per driver: the second box only comes once the first counts as closed.
        JOURNEY_CHECK(driver, destroyed.size() == 2,
            QString("%1 warning boxes, not two: the run waits on a box no one can see").arg(destroyed.size()));
        JOURNEY_CHECK(driver, driver.waitForStill(r, 2000, 30000), "the page does not settle");

        JOURNEY_CHECK(driver, goHome(driver, r), "Home did not return to the home page");
        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }

    // The helper cannot write the environment: the folder is read-only (a read-only bind
    // mount in a mount namespace of this test's own, which the tool inherits).
    void unwritableEnvironment()
    {
        JourneyDriver driver("diagnostic-unwritable-environment");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        makeFixture(driver);
        const QByteArray folder = QFile::encodeName(m_root->path() + "/sys/etc/environment.d");
        if (unshare(CLONE_NEWNS) != 0 || mount("", "/", nullptr, MS_SLAVE | MS_REC, nullptr) != 0
            || mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            QSKIP("no read-only bind mount in a mount namespace of the test's own");

        quint64 window = 0;
        QRect r;
        const int warnings = diagnoseAndOptimize(driver, &window, &r);
        JOURNEY_CHECK(driver, warnings >= 0, "the diagnosis did not run: " + driver.output(0));
        // The environment's and both drivers'.
        JOURNEY_CHECK(driver, warnings == 3, QString("%1 warnings, not three").arg(warnings));
        JOURNEY_CHECK(driver, failureShown(driver, r), "the page does not show the failure");
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("the Environment Variables dialog's Repair");
        driver.click(at(803, 229));
        const quint64 dialog = driver.waitForWindow("^Environment Variables$", 15000);
        JOURNEY_CHECK(driver, dialog != 0, "Check and Repair opened no Environment Variables dialog");
        const QRect d = driver.windowRect(dialog);
        driver.waitForStill(d);
        driver.screenshot("environment");
        driver.click(d.topLeft() + QPoint(d.width() - 51, d.height() - 21));
        JOURNEY_CHECK(driver, answerWarnings(driver, 30000) == 1, "Repair said nothing of the failed write");
        JOURNEY_CHECK(driver, driver.findWindows("^Environment Variables$").size() == 1, "the dialog closed");
        driver.waitForStill(d);
        driver.screenshot("environment-after-repair");
        driver.closeWindow(dialog);
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Environment Variables$", 15000), "the dialog stays");
        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }

    // As a user without root whose pkexec refuses at once (no authority): every repair
    // that needs the helper ends at once with that reason, none waits for a driver.
    void refusedAuthorisation()
    {
        JourneyDriver driver("diagnostic-refused-authorisation");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        makeFixture(driver);
        const QString fake = m_root->path() + "/fake-bin";
        write(fake + "/pkexec",
            "#!/bin/sh\necho 'Error getting authority: Error initializing authority: Could not connect' >&2\nexit 127\n",
            QFile::Permissions(0x7755));
        m_env.insert("PATH", fake + ":" + m_env.value("PATH"));
        m_env.insert("HOME", m_root->path());
        // The user runs the tool from a copy it can reach, as from an installed runtime:
        // the build may lie below a folder only root may enter.
        InstalledPrograms installed({"TQ_Diagnostic_Tool", "tqlv-host-helper", "rcc", "Translation", "FontLato", "log4qt"});
        QVERIFY2(installed.isValid(), qPrintable(installed.why()));
        m_env.insert("TQLV_BIN_DIR", installed.path());
        m_program = installed.filePath("TQ_Diagnostic_Tool");
        // The fixture belongs to the user, as a user's own files do.
        QProcess chown;
        chown.start("chown", {"-R", "65534:65534", m_root->path()});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        driver.setUser(65534, 65534);

        quint64 window = 0;
        QRect r;
        const int warnings = diagnoseAndOptimize(driver, &window, &r);
        JOURNEY_CHECK(driver, warnings >= 0, "the diagnosis did not run: " + driver.output(0));
        // The environment's and both drivers', each refused.
        JOURNEY_CHECK(driver, warnings == 3, QString("%1 warnings, not three at once").arg(warnings));
        JOURNEY_CHECK(driver, failureShown(driver, r), "the page does not show the failure");
        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }
};

QTEST_GUILESS_MAIN(journey_FailedRepairs)
#include "journey_FailedRepairs.moc"
