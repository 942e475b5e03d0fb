// TQ_Diagnostic_Tool from bin/ on a private X server, over a sysroot with a USB bus:
// the one-key diagnosis opens the USB device tree, a click on the camera shows its
// descriptors, and the report carries the tree.
#include <JourneyDriver.h>

#include <QTemporaryDir>
#include <QtTest>

#include "DiagnosticFixture.h"
#include "UsbFixture.h"

using namespace diagfixture;

class journey_UsbTreeAndDumps : public QObject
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
        UsbFixture(m_root.path() + "/sys").build();
        write(m_root.path() + "/sys/usr/share/misc/usb.ids", "2a4b  TQ Vision Co., Ltd.\n8086  Intel Corp.\n");
        simAdapter("eth0", 1, 1000, "9014", "Intel I210 eth0");
    }

private slots:
    void usbTreeFromTheDiagnosis()
    {
        JourneyDriver driver("diagnostic-usb-tree");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();

        driver.step("start and diagnose");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        const quint64 window = driver.waitForWindow("^Diagnostic Tool$");
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("diagnosed");
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("USB Controller Info: Check");
        driver.click(at(802, 367));
        const quint64 tree = driver.waitForWindow("^USB Controller Info$", 15000);
        JOURNEY_CHECK(driver, tree != 0, "Check opened no USB Controller Info dialog");
        const QRect tr = driver.windowRect(tree);
        JOURNEY_CHECK(driver, tr.size() == QSize(854, 565), "the USB tree dialog is not 854 x 565");
        driver.waitForStill(tr);
        driver.screenshot("usb-tree-controller");
        // The table's light surface holds the controller's rows in grey.
        const QImage controller = driver.grab(tr);
        int dark = 0;
        for (int y = 60; y < 200; ++y) {
            for (int x = 400; x < 800; ++x)
                dark += qGray(controller.pixel(x, y)) < 140;
        }
        JOURNEY_CHECK(driver, dark > 200, "the information table shows no text");

        driver.step("select the camera");
        // Controller, root hub, hub, camera: one row each, expanded.
        const QImage before = driver.grab(tr);
        driver.click(tr.topLeft() + QPoint(140, 0) + QPoint(0, m_rowTop + 3 * m_rowStep));
        JOURNEY_CHECK(driver, driver.waitForChange(tr, before), "a click on the camera changed nothing");
        driver.waitForStill(tr);
        driver.screenshot("usb-tree-camera");

        driver.step("OK closes it");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^USB Controller Info$", 15000), "OK did not close the dialog");

        driver.step("the report holds the tree");
        const QString report = m_root.path() + "/report.log";
        driver.click(at(323, 75));
        JOURNEY_CHECK(driver, driver.waitForWindow(".", 15000) != 0, "the export button opened no file dialog");
        QTest::qWait(500);
        driver.key("ctrl+a");
        driver.typeText(report);
        driver.key("Return");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFile::exists(report); }, 15000), "no report written");
        driver.waitForStill(r);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        JOURNEY_CHECK(driver, text.contains("USB Controller Info"), "the report lacks item 3-1");
        JOURNEY_CHECK(driver, text.contains("1-1-1-1: [Port1] U3V Camera"), "the report lacks the camera's tree line");
        JOURNEY_CHECK(driver, text.contains("Device Bus Speed:    Super"), "the report lacks the camera's speed");
        JOURNEY_CHECK(driver, text.contains("idVendor:    0x2A4B(TQ Vision Co., Ltd.)"), "the report lacks the vendor");
        driver.key("Escape");

        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }

private:
    int m_rowTop = 60;
    int m_rowStep = 26;
};

QTEST_MAIN(journey_UsbTreeAndDumps)
#include "journey_UsbTreeAndDumps.moc"
