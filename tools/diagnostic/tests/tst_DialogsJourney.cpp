// TQ_Diagnostic_Tool from bin/, its dialogs driven as a person drives them: the home
// page's SDK file search and dump collector, then the environment and jumbo frame
// repairs and the USB controller driver from the result tree. On a private X server, in a network namespace of its
// own, over a sysroot fixture and the simulated adapter store.
#include <JourneyDriver.h>
#include <UsbFixture.h>
#include <tqos/simstore.h>
#include <tqos/sysenv.h>

#include <QTemporaryDir>
#include <QtTest>

#include "DiagnosticFixture.h"

using namespace diagfixture;

namespace {

const QString kTitle = QStringLiteral("^Diagnostic Tool$");

} // namespace

class tst_DialogsJourney : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QProcessEnvironment m_env;

    QString sys(const QString& path) const { return m_root.path() + "/sys" + path; }

    void makeFixture()
    {
        const QProcessEnvironment fixture = useFixtureRoot(m_root.path());
        for (const QString& name : fixture.keys())
            m_env.insert(name, fixture.value(name));
        // The environment the tool starts with: PATH lacks the runtime, the heartbeat is no number.
        m_env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        m_env.insert("YVCAM_GIGE_DEBUG_HEARTBEAT", "soon");
        write(sys("/proc/sys/net/core/rmem_max"), "212992\n");
        QVERIFY(QDir().mkpath(sys("/etc")));
        write(sys("/usr/lib/libNicCfgLib.so"), "a stray copy");
        write(sys("/usr/local/lib/libhAcqYVision.so"), "another stray copy");
        // One adapter without jumbo frames that offers 9014.
        simAdapter("eth0", 1, 1000, "1514", "Intel I210 eth0");
        const QString sizes = simKey(1) + "\\Ndi\\params\\*JumboPacket\\enum";
        QVERIFY(tqos::SimStore::writeValue(sizes, "1514", tqos::SimValue::fromString("Disabled")));
        QVERIFY(tqos::SimStore::writeValue(sizes, "9014", tqos::SimValue::fromString("9014 Bytes")));
        // An xHCI controller whose driver has a long name.
        UsbFixture(m_root.path() + "/sys").build();
    }

    // The dialog's single bar button: right-aligned, 20 px above the bottom edge.
    static QPoint barButton(const QRect& dialog) { return QPoint(dialog.right() - 45, dialog.bottom() - 20); }

private slots:
    void homeDialogsAndRepairs()
    {
        JourneyDriver driver("diagnostic_dialogs");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();

        driver.step("start");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        const quint64 window = driver.waitForWindow(kTitle);
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        driver.screenshot("home");
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };
        // The bar's five buttons share the width; their middle line is 30 px above the bottom.
        const auto barAt = [&](int slot) { return at(r.width() / 5 * slot + r.width() / 10, r.height() - 30); };

        driver.step("SDK Clear finds both copies");
        driver.click(barAt(4));
        const quint64 sdk = driver.waitForWindow("^SDK File Info$", 20000);
        JOURNEY_CHECK(driver, sdk != 0, "SDK Clear opened no SDK File Info dialog");
        const QRect sr = driver.windowRect(sdk);
        JOURNEY_CHECK(driver, sr.size() == QSize(650, 472), "the SDK File Info dialog is not 650 x 472");
        driver.waitForStill(sr);
        driver.screenshot("sdk-files");

        driver.step("clear the first row");
        QImage before = driver.grab(sr);
        // Row 0's clear button: the table's third column, below its 34 px header.
        driver.click(sr.topLeft() + QPoint(18 + 140 + 380 + 45, 54 + 34 + 19));
        JOURNEY_CHECK(driver, driver.waitForChange(sr, before), "the row's clear button changed nothing");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !QFile::exists(sys("/usr/lib/libNicCfgLib.so")); }),
            "the first row's copy is still there");
        JOURNEY_CHECK(driver, QFile::exists(sys("/usr/local/lib/libhAcqYVision.so")), "the other copy went too");
        driver.waitForStill(sr);
        driver.screenshot("sdk-one-cleared");

        driver.step("Clear All, then OK");
        before = driver.grab(sr);
        driver.click(barButton(sr));
        JOURNEY_CHECK(driver, driver.waitForChange(sr, before), "Clear All changed nothing");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !QFile::exists(sys("/usr/local/lib/libhAcqYVision.so")); }),
            "Clear All left the second copy");
        driver.waitForStill(sr);
        driver.screenshot("sdk-all-cleared");
        driver.click(barButton(sr));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^SDK File Info$", 15000), "OK did not close the SDK File Info dialog");

        driver.step("Dump File Capture");
        driver.click(barAt(3));
        const quint64 dump = driver.waitForWindow("^Acquire Dump Files$", 15000);
        JOURNEY_CHECK(driver, dump != 0, "Dump File Capture opened no Acquire Dump Files dialog");
        driver.waitForStill(driver.windowRect(dump));
        driver.screenshot("dump-files");
        driver.key("Escape");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Acquire Dump Files$", 15000), "Escape did not close the collector");

        driver.step("Diagnose");
        driver.waitForStill(r);
        const QImage home = driver.grab(r);
        driver.click(at(r.width() / 2, 393));
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("diagnosed");

        driver.step("the environment's Check and Repair");
        driver.click(at(802, 227));
        const quint64 env = driver.waitForWindow("^Environment Variables$", 15000);
        JOURNEY_CHECK(driver, env != 0, "Check and Repair opened no Environment Variables dialog");
        const QRect er = driver.windowRect(env);
        JOURNEY_CHECK(driver, er.size() == QSize(770, 324), "the Environment Variables dialog is not 770 x 324");
        driver.waitForStill(er);
        driver.screenshot("environment");

        driver.step("Repair");
        before = driver.grab(er);
        driver.click(barButton(er));
        JOURNEY_CHECK(driver, driver.waitForChange(er, before), "Repair changed nothing");
        driver.waitForStill(er);
        driver.screenshot("environment-repaired");
        QString stored;
        JOURNEY_CHECK(driver, tqos::systemEnvironmentValue("YVCAM_GIGE_DEBUG_HEARTBEAT", &stored) && stored == "60000",
            "the drop-in lacks the heartbeat");
        JOURNEY_CHECK(driver, tqos::systemEnvironmentValue("PATH", &stored) && stored.contains("/TQLV/Runtime/x86_64:"),
            "the drop-in's PATH lacks the runtime");
        driver.click(barButton(er));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Environment Variables$", 15000), "OK did not close the dialog");

        driver.step("the jumbo frame's Check and Repair");
        driver.waitForStill(r);
        // The left of the Jumbo Frame row's state icon: orange while faulty, green once normal.
        const auto jumboIcon = [&] { return driver.grab(r).pixel(75, 414); };
        JOURNEY_CHECK(driver, qRed(jumboIcon()) > qGreen(jumboIcon()) + 40, "the jumbo frame row is not faulty");
        driver.click(at(802, 400));
        const quint64 jumbo = driver.waitForWindow("^Jumbo Frame Info$", 15000);
        JOURNEY_CHECK(driver, jumbo != 0, "Check and Repair opened no Jumbo Frame Info dialog");
        const QRect jr = driver.windowRect(jumbo);
        JOURNEY_CHECK(driver, jr.size() == QSize(430, 300), "the Jumbo Frame Info dialog is not 430 x 300");
        driver.waitForStill(jr);
        driver.screenshot("jumbo");

        driver.step("Enable Jumbo Frame for All NICs");
        before = driver.grab(jr);
        driver.click(barButton(jr));
        JOURNEY_CHECK(driver, driver.waitForChange(jr, before), "enabling changed nothing");
        driver.waitForStill(jr);
        driver.screenshot("jumbo-enabled");
        tqos::SimValue v;
        JOURNEY_CHECK(driver, tqos::SimStore::readValue(simKey(1), "*JumboPacket", &v) && v.toString() == "9014",
            "the adapter's jumbo value is not 9014");
        driver.click(barButton(jr));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Jumbo Frame Info$", 15000), "OK did not close the dialog");
        driver.waitForStill(r);
        driver.screenshot("tree-after");
        JOURNEY_CHECK(driver, qGreen(jumboIcon()) > qRed(jumboIcon()) + 40, "the jumbo frame row did not turn normal");

        driver.step("the USB controller driver's Check");
        driver.click(at(802, 311));
        const quint64 usb = driver.waitForWindow("^USB Controller Driver Info$", 15000);
        JOURNEY_CHECK(driver, usb != 0, "Check opened no USB Controller Driver Info dialog");
        const QRect ur = driver.windowRect(usb);
        JOURNEY_CHECK(driver, ur.size() == QSize(415, 470), "the USB Controller Driver Info dialog is not 415 x 470");
        driver.waitForStill(ur);
        driver.screenshot("usb-driver");
        driver.click(barButton(ur));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^USB Controller Driver Info$", 15000), "OK did not close the dialog");

        driver.step("close");
        int code = -1;
        driver.closeWindow(window);
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }
};

QTEST_MAIN(tst_DialogsJourney)
#include "tst_DialogsJourney.moc"
