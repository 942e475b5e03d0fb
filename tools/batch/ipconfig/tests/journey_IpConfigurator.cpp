// A new user's first run of the IP configurator: bin/TQ_Ip_Configurator on a
// private X server at the host end of a namespace pair, two cameras that take
// FORCEIP at the far end, one of them outside the adapter's subnet. The user
// brings that one in through the single dialog, then renumbers both by batch,
// all by clicks and keys; the cameras' answers show what happened.
#include "ForceIpFakeCamera.h"
#include "JourneyDriver.h"
#include "NetnsPair.h"

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <unistd.h>

class journey_IpConfigurator : public QObject
{
    Q_OBJECT

private slots:
    void bringsACameraInAndRenumbersBoth();
};

void journey_IpConfigurator::bringsACameraInAndRenumbersBoth()
{
    QTemporaryDir root;
    QString why;
    NetnsPair& pair = *NetnsPair::processPair();
    QVERIFY2(ForceIpFakeCamera::prepareHost(pair.host(), &why), qPrintable(why));
    ForceIpFakeCamera inside, outside;
    ForceIpFakeCamera::Setup in;
    in.address = "10.213.7.21";
    in.serial = "TQJIP001";
    in.mac = "00:A1:B2:C3:D4:E5";
    in.config = 0x5;
    in.gateway = "10.213.7.254";
    in.user = "Line 1";
    ForceIpFakeCamera::Setup out = in;
    out.address = "192.168.60.9";
    out.serial = "TQJIP002";
    out.mac = "00:A1:B2:C3:D4:E6";
    out.config = 0x4;
    out.gateway = "0.0.0.0";
    out.user = "Line 2";
    QVERIFY2(inside.start(pair.camera(), in, &why), qPrintable(why));
    QVERIFY2(outside.start(pair.camera(), out, &why), qPrintable(why));

    JourneyDriver driver("ip-configurator");
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    driver.joinNamespace(pair.host());
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("TQLV_VIRTUAL_CAMERA", "0");
    env.insert("TQLV_DEVICE_SCAN_MS", "2000");
    QCOMPARE(driver.launch("TQ_Ip_Configurator", {}, env, &why), 0);

    driver.step("the window opens");
    const quint64 window = driver.waitForWindow("^IP Configurator$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    const QPoint origin = frame.topLeft();
    const QRect table(origin + QPoint(205, 95), QSize(830, 460));
    driver.step("both cameras are listed");
    // Rows 1 and 2 differ from an empty row (row 8) once filled: the first scan
    // may already have filled them when the window shows.
    const auto rowArea = [&](int row) { return QRect(origin + QPoint(250, 127 + 38 * row), QSize(600, 24)); };
    const auto listed = [&] {
        const QImage blank = driver.grab(rowArea(7));
        return JourneyDriver::differingPixels(driver.grab(rowArea(0)), blank, 16) > 200
            && JourneyDriver::differingPixels(driver.grab(rowArea(1)), blank, 16) > 200;
    };
    JOURNEY_CHECK(driver, QTest::qWaitFor(listed, 60000), "no camera row");
    JOURNEY_CHECK(driver, driver.waitForStill(table, 2500, 60000), "the table keeps changing");
    driver.screenshot("listed");

    driver.step("double-click the camera outside the subnet");
    driver.doubleClick(origin + QPoint(400, 177));
    const quint64 single = driver.waitForWindow("^Modify IP Address$", 15000);
    JOURNEY_CHECK(driver, single != 0, "no single dialog");
    const QRect singleRect = driver.windowRect(single);
    driver.waitForFocus(single);
    driver.screenshot("single-dialog");
    const QPoint dlg = singleRect.topLeft();

    driver.step("choose static IP and complete the address");
    driver.click(dlg + QPoint(27, 102));
    driver.waitForIdle(single);
    driver.screenshot("single-static");
    driver.click(dlg + QPoint(240, 134));
    driver.key("End");
    driver.typeText("30");
    driver.waitForIdle(single);
    driver.screenshot("single-filled");
    driver.click(dlg + QPoint(190, 334));
    YV_CC_DEVICE_INFO info{};
    JOURNEY_CHECK(driver, outside.waitListed(&info, "10.213.7.30", 60000), "the camera did not come in");
    JOURNEY_CHECK(driver, info.SpecialInfo.stGigEInfo.nCurrentIpCfg & YV_IP_CURRENT_STATIC, "not static");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Modify IP Address$", 30000), "the dialog stays");
    driver.waitForIdle(window);
    driver.screenshot("single-result");
    // Past the next scan of the list, which shows the new address.
    QTest::qWait(3000);
    JOURNEY_CHECK(driver, driver.waitForStill(table, 2500, 60000), "the table keeps changing");
    driver.screenshot("brought-in");

    driver.step("check both and open the batch dialog");
    driver.click(origin + QPoint(222, 106));
    driver.waitForIdle(window);
    driver.click(origin + QPoint(64, 66));
    const quint64 batch = driver.waitForWindow("^Batch Modify IP Address$", 15000);
    JOURNEY_CHECK(driver, batch != 0, "no batch dialog");
    const QRect batchRect = driver.windowRect(batch);
    driver.waitForFocus(batch);
    driver.screenshot("batch-dialog");
    const QPoint bdlg = batchRect.topLeft();

    driver.step("give the start address and confirm");
    driver.click(bdlg + QPoint(260, 217));
    driver.key("End");
    driver.typeText("40");
    driver.waitForIdle(batch);
    driver.screenshot("batch-filled");
    driver.click(bdlg + QPoint(233, 375));
    YV_CC_DEVICE_INFO first{}, second{};
    JOURNEY_CHECK(driver, inside.waitListed(&first, "10.213.7.40", 60000), "the first camera did not move");
    JOURNEY_CHECK(driver, outside.waitListed(&second, "10.213.7.41", 60000), "the second camera did not move");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Batch Modify IP Address$", 30000), "the batch dialog stays");
    driver.waitForIdle(window);
    driver.screenshot("batch-result");
    JOURNEY_CHECK(driver, driver.waitForStill(table, 2500, 60000), "the table keeps changing");
    driver.screenshot("renumbered");
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

NETNS_PAIR_TEST_GUILESS_MAIN(journey_IpConfigurator)

#include "journey_IpConfigurator.moc"
