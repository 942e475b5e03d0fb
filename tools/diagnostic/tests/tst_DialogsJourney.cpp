// TQ_Diagnostic_Tool from bin/, its dialogs driven as a person drives them: the home
// page's SDK file search and dump collector, then the environment and jumbo frame
// repairs and the USB controller driver from the result tree. On a private X server, in a network namespace of its
// own, over a sysroot fixture and the simulated adapter store.
#include <JourneyDriver.h>
#include <UsbFixture.h>
#include <tqos/simstore.h>
#include <tqos/sysenv.h>

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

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
        // A click that opens the dialog of that title and size; its rectangle, or none.
        const auto openDialog = [&](const QPoint& click, const QString& title, const QSize& size, const QString& shot) {
            driver.click(click);
            const quint64 dialog = driver.waitForWindow("^" + title + "$", 20000);
            const QRect d = dialog ? driver.windowRect(dialog) : QRect();
            if (d.size() != size)
                return QRect();
            driver.waitForStill(d);
            driver.screenshot(shot);
            return d;
        };
        // A click on the dialog at that point that changes what it shows.
        const auto press = [&](const QRect& dialog, const QPoint& click, const QString& shot) {
            const QImage before = driver.grab(dialog);
            driver.click(click);
            const bool changed = driver.waitForChange(dialog, before);
            driver.waitForStill(dialog);
            driver.screenshot(shot);
            return changed;
        };

        driver.step("SDK Clear finds both copies");
        const QRect sr = openDialog(barAt(4), "SDK File Info", QSize(650, 472), "sdk-files");
        JOURNEY_CHECK(driver, !sr.isEmpty(), "SDK Clear opened no SDK File Info dialog of 650 x 472");

        driver.step("clear the first row");
        // Row 0's clear button: the table's third column, below its 34 px header.
        JOURNEY_CHECK(driver, press(sr, sr.topLeft() + QPoint(18 + 140 + 380 + 45, 54 + 34 + 19), "sdk-one-cleared"),
            "the row's clear button changed nothing");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !QFile::exists(sys("/usr/lib/libNicCfgLib.so")); }),
            "the first row's copy is still there");
        JOURNEY_CHECK(driver, QFile::exists(sys("/usr/local/lib/libhAcqYVision.so")), "the other copy went too");

        driver.step("Clear All, then OK");
        JOURNEY_CHECK(driver, press(sr, barButton(sr), "sdk-all-cleared"), "Clear All changed nothing");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !QFile::exists(sys("/usr/local/lib/libhAcqYVision.so")); }),
            "Clear All left the second copy");
        driver.click(barButton(sr));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^SDK File Info$", 15000), "OK did not close the SDK File Info dialog");

        driver.step("Dump File Capture");
        JOURNEY_CHECK(driver, !openDialog(barAt(3), "Acquire Dump Files", QSize(430, 230), "dump-files").isEmpty(),
            "Dump File Capture opened no Acquire Dump Files dialog of 430 x 230");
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
        const QRect er = openDialog(at(802, 229), "Environment Variables", QSize(770, 324), "environment");
        JOURNEY_CHECK(driver, !er.isEmpty(), "Check and Repair opened no Environment Variables dialog of 770 x 324");

        driver.step("Repair");
        JOURNEY_CHECK(driver, press(er, barButton(er), "environment-repaired"), "Repair changed nothing");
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
        const auto jumboIcon = [&] { return driver.grab(r).pixel(75, 420); };
        JOURNEY_CHECK(driver, qRed(jumboIcon()) > qGreen(jumboIcon()) + 40, "the jumbo frame row is not faulty");
        const QRect jr = openDialog(at(802, 420), "Jumbo Frame Info", QSize(430, 300), "jumbo");
        JOURNEY_CHECK(driver, !jr.isEmpty(), "Check and Repair opened no Jumbo Frame Info dialog of 430 x 300");

        driver.step("Enable Jumbo Frame for All NICs");
        JOURNEY_CHECK(driver, press(jr, barButton(jr), "jumbo-enabled"), "enabling changed nothing");
        tqos::SimValue v;
        JOURNEY_CHECK(driver, tqos::SimStore::readValue(simKey(1), "*JumboPacket", &v) && v.toString() == "9014",
            "the adapter's jumbo value is not 9014");
        driver.click(barButton(jr));
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Jumbo Frame Info$", 15000), "OK did not close the dialog");
        driver.waitForStill(r);
        driver.screenshot("tree-after");
        JOURNEY_CHECK(driver, qGreen(jumboIcon()) > qRed(jumboIcon()) + 40, "the jumbo frame row did not turn normal");

        driver.step("the USB controller driver's Check");
        const QRect ur = openDialog(at(802, 324), "USB Controller Driver Info", QSize(415, 470), "usb-driver");
        JOURNEY_CHECK(driver, !ur.isEmpty(), "Check opened no USB Controller Driver Info dialog of 415 x 470");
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
