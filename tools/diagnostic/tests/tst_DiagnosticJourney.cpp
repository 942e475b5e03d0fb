// TQ_Diagnostic_Tool from bin/, driven as a person drives it: on a private X server, in
// a network namespace of its own, over a sysroot fixture and the simulated adapter store.
#include <JourneyDriver.h>
#include <YVSInterface.h>
#include <tqos/simstore.h>

#include <QTemporaryDir>
#include <QtTest>

#include "DiagnosticFixture.h"


using namespace diagfixture;

namespace {

const QString kTitle = QStringLiteral("^Diagnostic Tool$");

} // namespace

class tst_DiagnosticJourney : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QProcessEnvironment m_env;

    void makeFixture()
    {
        const QProcessEnvironment fixture = useFixtureRoot(m_root.path());
        for (const QString& name : fixture.keys())
            m_env.insert(name, fixture.value(name));
        write(m_root.path() + "/sys/proc/sys/net/core/rmem_max", "212992\n");
        write(m_root.path() + "/sys/usr/lib/libNicCfgLib.so", "a stray copy");
        simAdapter("eth0", 1, 100, "1514", "Intel I210 eth0");
    }

private slots:
    void homeDiagnoseExportAndLineRate()
    {
        JourneyDriver driver("diagnostic_tool");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();
        YVSInterface::setLanguage("CH"); // the argument below wins for this run

        driver.step("start in English while the suite is set to Chinese");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        const quint64 window = driver.waitForWindow(kTitle);
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        driver.screenshot("home");

        driver.step("Diagnose");
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        // Ten items, half a second apart, then the summary.
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("completed");
        // Places on the 920 x 563 window, as its layout puts them.
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("the line rate's solution");
        driver.click(at(802, 439));
        const quint64 rate = driver.waitForWindow("^Line Rate$", 15000);
        JOURNEY_CHECK(driver, rate != 0, "View Solution opened no Line Rate dialog");
        const QRect rr = driver.windowRect(rate);
        JOURNEY_CHECK(driver, rr.size() == QSize(430, 330), "the Line Rate dialog is not 430 x 330");
        driver.waitForStill(rr);
        driver.screenshot("line-rate");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Line Rate$", 15000), "OK did not close the Line Rate dialog");

        driver.step("export the report");
        const QString report = m_root.path() + "/report.log";
        driver.click(at(323, 75));
        const quint64 save = driver.waitForWindow(".", 15000);
        JOURNEY_CHECK(driver, save != 0, "the export button opened no file dialog");
        QTest::qWait(500);
        driver.key("ctrl+a");
        driver.typeText(report);
        driver.key("Return");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFile::exists(report); }, 15000), "no report written");
        driver.waitForStill(r);
        driver.screenshot("exported");
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        JOURNEY_CHECK(driver, text.contains("|----1-1: SDK File Saving Path\r\n"), "the report lacks its first item");
        JOURNEY_CHECK(driver, text.contains("/usr/lib/libNicCfgLib.so"), "the report lacks the stray copy");
        JOURNEY_CHECK(driver, text.contains("Intel I210 eth0 : 0.10Gbps"), "the report lacks the line rate");
        driver.key("Escape");
        driver.waitForStill(r);

        driver.step("the client switches the suite to Chinese");
        const QString socket = YVSInterface::findToolWindow(QString::fromUtf8("诊断工具"), "Diagnostic Tool");
        JOURNEY_CHECK(driver, !socket.isEmpty(), "the running tool is not found by its title");
        YVSInterface::setLanguage("CH");
        JOURNEY_CHECK(driver, YVSInterface::sendWindowMessage(socket, 2048, 0, 0), "the language message was not taken");
        const quint64 chinese = driver.waitForWindow(QString::fromUtf8("^诊断工具$"), 15000);
        JOURNEY_CHECK(driver, chinese == window, "the window did not switch to Chinese");
        driver.waitForStill(r);
        driver.screenshot("chinese");
        // The one-key page stays: its light header, not the home page's dark body.
        JOURNEY_CHECK(driver, qGray(driver.grab(r).pixel(20, 100)) > 180, "the language change left the one-key page");

        driver.step("a second start raises the first and ends");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {}, m_env, &why), 1);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 1) && code == 0, "the second start did not end with 0");
        JOURNEY_CHECK(driver, driver.isRunning(0), "the first copy ended");

        driver.step("closing is refused while a diagnosis runs");
        driver.click(at(815, 92)); // Diagnose Again
        QTest::qWait(300);
        YVSInterface::sendWindowMessage(socket, 16, 0, 0);
        JOURNEY_CHECK(driver, !driver.waitForNoWindow(QString::fromUtf8("^诊断工具$"), 1500), "the window closed during a pass");
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("again");

        driver.step("back home, then close");
        driver.click(at(701, 18));
        driver.waitForStill(r);
        driver.screenshot("home-chinese");
        JOURNEY_CHECK(driver, qGray(driver.grab(r).pixel(20, 100)) < 100, "Home did not return to the home page");
        driver.closeWindow(window);
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }
};

QTEST_MAIN(tst_DiagnosticJourney)
#include "tst_DiagnosticJourney.moc"
