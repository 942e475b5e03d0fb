// TQ_Diagnostic_Tool from bin/ on a private X server, over a sysroot with a USB bus:
// the one-key diagnosis opens the USB device tree, a click on the camera shows its
// descriptors, and the report carries the tree.
#include <JourneyDriver.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include "DiagnosticFixture.h"
#include "UsbFixture.h"

using namespace diagfixture;

// Drives the tool purely from outside: clicks at fixed offsets from a window's frame, keys, window
// titles, pixels, written files and the exit code. Both tests take the driver's base environment,
// lay the fixture over it, launch the tool and wait for a still picture before measuring or
// clicking. An action that changes the picture is checked against an image grabbed before it. The
// USB test goes from diagnosis to tree dialog to exported report, the dump test from the home
// page's bar to the collector's copies.
class journey_UsbTreeAndDumps : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    QProcessEnvironment m_env;

    // Needs m_root from init and an m_env already filled from the driver: values are only inserted
    // here, so assigning the base environment afterwards would drop them.
    void makeFixture()
    {
        // useFixtureRoot sets the variables in the test's own process as well; the launched tool
        // gets them through m_env.
        const QProcessEnvironment fixture = useFixtureRoot(m_root->path());
        for (const QString& name : fixture.keys())
            m_env.insert(name, fixture.value(name));
        write(m_root->path() + "/sys/proc/sys/net/core/rmem_max", "212992\n");
        UsbFixture(m_root->path() + "/sys").build();
        // The id 2a4b returns in the report check below as 0x2A4B with this name behind it, so the
        // two texts must change together.
        write(m_root->path() + "/sys/usr/share/misc/usb.ids", "2a4b  TQ Vision Co., Ltd.\n8086  Intel Corp.\n");
        simAdapter("eth0", 1, 1000, "9014", "Intel I210 eth0");
    }

private slots:
    // Replacing the pointer deletes the previous test's tree, so no report or copy of one test is
    // met by the next.
    void init() { m_root.reset(new QTemporaryDir); }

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
        // Grabbed before the click: waitForChange needs the old picture to compare with.
        const QImage home = driver.grab(r);
        driver.click(QPoint(r.center().x(), r.top() + 393));
        // The change is awaited before the stillness. Waiting for a still picture alone could be
        // met by the home page that has not reacted yet.
        JOURNEY_CHECK(driver, driver.waitForChange(r, home), "Diagnose did not open the one-key page");
        JOURNEY_CHECK(driver, driver.waitForStill(r, 3000, 90000), "the diagnosis does not end");
        driver.screenshot("diagnosed");
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("USB Controller Info: Check");
        driver.click(at(802, 367));
        const quint64 tree = driver.waitForWindow("^USB Controller Info$", 15000);
        JOURNEY_CHECK(driver, tree != 0, "Check opened no USB Controller Info dialog");
        const QRect tr = driver.windowRect(tree);
        // The row and table offsets used below hold for this dialog size only.
        JOURNEY_CHECK(driver, tr.size() == QSize(854, 565), "the USB tree dialog is not 854 x 565");
        driver.waitForStill(tr);
        driver.screenshot("usb-tree-controller");
        // The table's light surface holds the controller's rows in grey.
        const QImage controller = driver.grab(tr);
        // Counts the dark pixels in a field of 400 x 140 to the right of the tree. Text in #666666
        // has a grey value of 102 and counts as below 140, a white ground with 255 does not. More
        // than 200 such pixels are taken as text.
        int dark = 0;
        for (int y = 60; y < 200; ++y) {
            for (int x = 400; x < 800; ++x)
                dark += qGray(controller.pixel(x, y)) < 140;
        }
        JOURNEY_CHECK(driver, dark > 200, "the information table shows no text");

        driver.step("select the camera");
        // Controller, root hub, hub, camera: one row each, expanded.
        const QImage before = driver.grab(tr);
        // The camera is the fourth row, index 3: 60 + 3 * 26 = 138, so the click lands at (140,
        // 138) in the dialog.
        driver.click(tr.topLeft() + QPoint(140, 0) + QPoint(0, m_rowTop + 3 * m_rowStep));
        JOURNEY_CHECK(driver, driver.waitForChange(tr, before), "a click on the camera changed nothing");
        driver.waitForStill(tr);
        driver.screenshot("usb-tree-camera");

        driver.step("OK closes it");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^USB Controller Info$", 15000), "OK did not close the dialog");

        driver.step("the report holds the tree");
        const QString report = m_root->path() + "/report.log";
        driver.click(at(323, 75));
        JOURNEY_CHECK(driver, driver.waitForWindow(".", 15000) != 0, "the export button opened no file dialog");
        // The file dialog takes the keys.
        JourneyDriver::waitFor([&] { return driver.focusWindow() && driver.focusWindow() != window; });
        // Selects whatever name the dialog proposes, so that the typed path replaces it.
        driver.key("ctrl+a");
        driver.typeText(report);
        driver.key("Return");
        JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFile::exists(report); }, 15000), "no report written");
        // A file can exist before its last line is written, so the page is left to settle before
        // the report is read.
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

    // Three reports are to be collected and one, from the Bandwidth_Manager_Dump folder, must be
    // left out. The collector runs twice, first with the folder it proposes, then with one chosen
    // in the folder dialog.
    void dumpCollectorFromTheHomePage()
    {
        JourneyDriver driver("diagnostic-dump-collector");
        QString why;
        if (!driver.startDisplay(&why) || !driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        m_env = driver.baseEnvironment();
        makeFixture();
        const QString dump = m_root->path() + "/UserData/Dump";
        write(dump + "/TQLV1.2.0.0_20240102030405.DMP", "client report");
        write(dump + "/IP_Configurator_Dump/IP_Configurator_20240102030405.DMP", "ip configurator report");
        write(dump + "/Bandwidth_Manager_Dump/Bandwidth_Manager_20240102030405.DMP", "not collected");
        write(m_root->path() + "/sys/var/crash/202402030405/dmesg.202402030405", "kernel log");

        driver.step("start");
        QCOMPARE(driver.launch("TQ_Diagnostic_Tool", {"ENG"}, m_env, &why), 0);
        const quint64 window = driver.waitForWindow("^Diagnostic Tool$");
        JOURNEY_CHECK(driver, window != 0, "no window titled Diagnostic Tool");
        const QRect r = driver.windowRect(window);
        JOURNEY_CHECK(driver, driver.waitForStill(r), "the home page keeps changing");
        const auto at = [&r](int x, int y) { return r.topLeft() + QPoint(x, y); };

        driver.step("hover Dump File Capture, the bar's fourth fifth");
        // The bar is hit 27 pixels above the window's lower edge; w * 7 / 10 is the middle of the
        // fourth fifth.
        const int w = r.width(), bar = r.height() - 27;
        driver.move(at(w * 7 / 10, bar));
        const auto lit = [&](int x) {
            const QRgb c = driver.grab(r).pixel(x, bar);
            return qRed(c) > 180 && qGreen(c) > 190 && qBlue(c) < 80; // the hover colour #D0DF00
        };
        // Tells five buttons from four by the width of the lit one. With w = 1000 the points 610
        // and 790 must be lit and 810 not. With four buttons the pointer at 700 would light 500 to
        // 750, and 790 would stay dark.
        const bool fiveButtons = JourneyDriver::waitFor([&] { return lit(w * 3 / 5 + 10) && lit(w * 4 / 5 - 10); }, 5000)
            && !lit(w * 4 / 5 + 10);
        driver.screenshot("home-hover");
        if (!fiveButtons)
            QSKIP("the home page's bar offers no Dump File Capture button");

        driver.step("open the collector and collect into UserData/Dump");
        driver.click(at(w * 7 / 10, bar));
        quint64 dlg = driver.waitForWindow("^Acquire Dump Files$", 15000);
        JOURNEY_CHECK(driver, dlg != 0, "Dump File Capture opened no Acquire Dump Files dialog");
        QRect dr = driver.windowRect(dlg);
        JOURNEY_CHECK(driver, dr.size() == QSize(430, 230), "the collector is not 430 x 230");
        driver.waitForStill(dr);
        driver.screenshot("collector");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Acquire Dump Files$", 15000), "OK did not close the collector");
        const QString copies = dump + "/TQLVDumps";
        // In the order of QDir::Name, which puts capitals before small letters, so dmesg comes
        // last.
        const QStringList expected{"IP_Configurator_20240102030405.DMP", "TQLV1.2.0.0_20240102030405.DMP",
            "dmesg.202402030405"};
        JOURNEY_CHECK(driver, QDir(copies).entryList(QDir::Files, QDir::Name) == expected,
            "TQLVDumps holds " + QDir(copies).entryList(QDir::Files).join(", "));
        JOURNEY_CHECK(driver, readAll(copies + "/IP_Configurator_20240102030405.DMP") == "ip configurator report",
            "the copy differs from its report");
        // Qt reports the owner's rights a second time as those of the current user, so a file of
        // mode 0600 shows both pairs here: 0x6600.
        JOURNEY_CHECK(driver,
            (QFileInfo(copies + "/TQLV1.2.0.0_20240102030405.DMP").permissions() & 0x7777)
                == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            "a copy is readable by others");

        driver.step("another folder through the browse button");
        const QString other = m_root->path() + "/Desktop";
        QDir().mkpath(other);
        driver.click(at(w * 7 / 10, bar));
        dlg = driver.waitForWindow("^Acquire Dump Files$", 15000);
        JOURNEY_CHECK(driver, dlg != 0, "the collector did not open again");
        dr = driver.windowRect(dlg);
        driver.waitForStill(dr);
        // The whole screen is grabbed, since the folder dialog is recognised by a change anywhere
        // and not by its title.
        const QImage beforeBrowse = driver.grab();
        driver.click(dr.topLeft() + QPoint(dr.width() - 36, 110)); // the browse button at the field's end
        JOURNEY_CHECK(driver, driver.waitForChange(QRect(QPoint(0, 0), driver.screenSize()), beforeBrowse, 15000, 20000),
            "the browse button opened no folder dialog");
        // Keys go to the focused window; typed too early, the path would end up in the collector
        // itself.
        JourneyDriver::waitFor([&] { return driver.focusWindow() && driver.focusWindow() != dlg; });
        driver.screenshot("folder-dialog");
        driver.key("ctrl+a");
        driver.typeText(other);
        driver.key("Return");
        // The chooser closes and leaves the collector in front again.
        JOURNEY_CHECK(driver, driver.waitForStill(QRect(QPoint(0, 0), driver.screenSize())), "the screen keeps changing");
        driver.waitForStill(dr);
        driver.screenshot("collector-other-folder");
        driver.key("Return");
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Acquire Dump Files$", 15000), "OK did not close the collector");
        // The first run's copies now lie below the source folder, and the list must still be the
        // same three names.
        JOURNEY_CHECK(driver, QDir(other + "/TQLVDumps").entryList(QDir::Files, QDir::Name) == expected,
            "the other folder's TQLVDumps holds " + QDir(other + "/TQLVDumps").entryList(QDir::Files).join(", "));

        driver.closeWindow(window);
        int code = -1;
        JOURNEY_CHECK(driver, driver.waitForExit(20000, &code, 0) && code == 0, "the tool did not end on close");
        JOURNEY_CHECK_WIRING(driver);
    }

private:
    // Click height of the tree's first row and the distance between rows, in pixels of the 854 x
    // 565 dialog.
    int m_rowTop = 60;
    int m_rowStep = 26;
};

QTEST_MAIN(journey_UsbTreeAndDumps)
#include "journey_UsbTreeAndDumps.moc"
