// A new user's first run of the IP configurator: bin/TQ_Ip_Configurator on a
// private X server at the host end of a namespace pair, two cameras that take
// FORCEIP at the far end, one of them outside the adapter's subnet. The user
// brings that one in through the single dialog, then renumbers both by batch,
// all by clicks and keys; the cameras' answers show what happened. A second
// run lists cameras on two adapters and sees a batch over both refused.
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
    void refusesABatchOverTwoAdapters();

private:
    struct Window {
        quint64 id = 0;
        QPoint origin;
        QRect table;
    };
    // Starts the program at the host end and waits until the table lists two
    // cameras and holds still; false with *what said.
    static bool openWithTwoCameras(JourneyDriver& driver, const QTemporaryDir& root, Window* window, QString* what);
    // Ticks every row and opens the batch dialog; its top-left corner.
    static QPoint openBatchDialog(JourneyDriver& driver, quint64 window, const QPoint& origin, quint64* batch);
};

bool journey_IpConfigurator::openWithTwoCameras(
    JourneyDriver& driver, const QTemporaryDir& root, Window* window, QString* what)
{
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("TQLV_VIRTUAL_CAMERA", "0");
    env.insert("TQLV_DEVICE_SCAN_MS", "2000");
    if (driver.launch("TQ_Ip_Configurator", {}, env, what) != 0)
        return false;
    driver.step("the window opens");
    window->id = driver.waitForWindow("^IP Configurator$");
    *what = "no window";
    if (!window->id)
        return false;
    const QPoint origin = window->origin = driver.windowRect(window->id).topLeft();
    window->table = QRect(origin + QPoint(205, 95), QSize(830, 460));
    driver.step("both cameras are listed");
    // Rows 1 and 2 differ from an empty row (row 8) once filled: the first scan
    // may already have filled them when the window shows.
    const auto rowArea = [&](int row) { return QRect(origin + QPoint(250, 127 + 38 * row), QSize(600, 24)); };
    const auto listed = [&] {
        const QImage blank = driver.grab(rowArea(7));
        return JourneyDriver::differingPixels(driver.grab(rowArea(0)), blank, 16) > 200
            && JourneyDriver::differingPixels(driver.grab(rowArea(1)), blank, 16) > 200;
    };
    *what = "no camera row";
    if (!QTest::qWaitFor(listed, 60000))
        return false;
    *what = "the table keeps changing";
    return driver.waitForStill(window->table, 2500, 60000);
}

QPoint journey_IpConfigurator::openBatchDialog(
    JourneyDriver& driver, quint64 window, const QPoint& origin, quint64* batch)
{
    driver.click(origin + QPoint(222, 106));
    driver.waitForIdle(window);
    driver.click(origin + QPoint(64, 66));
    *batch = driver.waitForWindow("^Batch Modify IP Address$", 15000);
    if (!*batch)
        return QPoint();
    const QRect batchRect = driver.windowRect(*batch);
    driver.waitForFocus(*batch);
    return batchRect.topLeft();
}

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
    Window shown;
    JOURNEY_CHECK(driver, openWithTwoCameras(driver, root, &shown, &why), why);
    const quint64 window = shown.id;
    const QPoint origin = shown.origin;
    const QRect table = shown.table;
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
    quint64 batch = 0;
    const QPoint bdlg = openBatchDialog(driver, window, origin, &batch);
    JOURNEY_CHECK(driver, batch != 0, "no batch dialog");
    driver.screenshot("batch-dialog");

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

// A camera on each of two adapters, ticked together: the start address of the
// first one's subnet is none for the other. The program says so and sends nothing.
void journey_IpConfigurator::refusesABatchOverTwoAdapters()
{
    QTemporaryDir root;
    QString why;
    NetnsPair& pair = *NetnsPair::processPair();
    QVERIFY2(pair.addSecondLink(&why), qPrintable(why));
    QVERIFY2(ForceIpFakeCamera::prepareHost(pair.host(), &why, {"veth1", "veth3"}), qPrintable(why));
    ForceIpFakeCamera firstCamera, secondCamera;
    ForceIpFakeCamera::Setup first;
    first.address = "10.213.7.21";
    first.serial = "TQJIP011";
    first.mac = "00:A1:B2:C3:D4:F1";
    first.config = 0x5;
    first.gateway = "10.213.7.254";
    ForceIpFakeCamera::Setup second = first;
    second.address = "10.213.8.4";
    second.serial = "TQJIP012";
    second.mac = "00:A1:B2:C3:D4:F2";
    second.gateway = "10.213.8.254";
    second.link = "veth2";
    second.hostNet = "10.213.8.0/24";
    QVERIFY2(firstCamera.start(pair.camera(), first, &why), qPrintable(why));
    QVERIFY2(secondCamera.start(pair.secondCamera(), second, &why), qPrintable(why));

    JourneyDriver driver("ip-configurator-two-adapters");
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    driver.joinNamespace(pair.host());
    Window shown;
    JOURNEY_CHECK(driver, openWithTwoCameras(driver, root, &shown, &why), why);
    const quint64 window = shown.id;
    const QPoint origin = shown.origin;
    const QRect table = shown.table;
    driver.screenshot("listed");

    driver.step("check both and open the batch dialog");
    quint64 batch = 0;
    const QPoint bdlg = openBatchDialog(driver, window, origin, &batch);
    JOURNEY_CHECK(driver, batch != 0, "no batch dialog");
    driver.screenshot("batch-dialog");

    driver.step("give a start address of the first adapter's subnet and confirm");
    driver.click(bdlg + QPoint(260, 217));
    driver.key("ctrl+a");
    driver.typeText("10.213.7.40");
    driver.waitForIdle(batch);
    driver.screenshot("batch-filled");
    driver.click(bdlg + QPoint(233, 375));
    const quint64 prompt = driver.waitForWindow("^Prompt$", 15000);
    JOURNEY_CHECK(driver, prompt != 0, "no word that the batch was refused");
    driver.waitForIdle(prompt);
    // The box names the second camera and its adapter, and that none was changed (its screenshot).
    driver.screenshot("refused");

    driver.step("answer the box");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 15000), "the box stays");
    driver.waitForIdle(window);
    // Past the next scan of the list: both cameras answer where they were.
    QTest::qWait(3000);
    JOURNEY_CHECK(driver, driver.waitForStill(table, 2500, 60000), "the table keeps changing");
    driver.screenshot("unchanged");
    JOURNEY_CHECK(driver, firstCamera.forceIps().isEmpty() && secondCamera.forceIps().isEmpty(),
        "a camera was sent an address: " + (firstCamera.forceIps() + secondCamera.forceIps()).join("; "));
    YV_CC_DEVICE_INFO info{};
    JOURNEY_CHECK(driver, firstCamera.waitListed(&info, first.address, 30000), "the first camera moved");
    JOURNEY_CHECK(driver, secondCamera.waitListed(&info, second.address, 30000), "the second camera moved");
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

NETNS_PAIR_TEST_GUILESS_MAIN(journey_IpConfigurator)

#include "journey_IpConfigurator.moc"
