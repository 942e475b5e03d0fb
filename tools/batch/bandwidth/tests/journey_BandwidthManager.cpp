// A new user's run of the bandwidth manager: bin/TQ_Bandwidth_Manager on a
// private X server at the host end of a namespace pair, the virtual camera in
// the program and a GigE Vision fake camera at the far end; a camera is
// connected, its bandwidth set, analysed and the window closed, by clicks and
// keys, in English and in Chinese.
#include "FakeGvCamera.h"
#include "JourneyDriver.h"
#include "NetnsPair.h"

#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <unistd.h>

// One journey, run once per language against the same fake camera, which starts before the first
// run and lasts as long as the test object.
class journey_BandwidthManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectSetAnalyseClose_data();
    void connectSetAnalyseClose();

private:
    // Bound when the test object is constructed, so the process's namespace pair must exist by
    // then.
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
};

void journey_BandwidthManager::initTestCase()
{
    QString why;
    // The namespace is set before the start, so that the fake camera comes up at the far end of
    // the pair and not beside the program.
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(m_fake.start(QStringLiteral("TQJRNBW1"), &block, &why), qPrintable(why));
}

void journey_BandwidthManager::connectSetAnalyseClose_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    // The first column is passed to the program as its argument; the anchors in the second demand
    // the whole title, so a window that merely contains the words does not match.
    QTest::newRow("English") << "ENG" << "^Bandwidth Manager$";
    QTest::newRow("Chinese") << "CH" << QString::fromUtf8("^带宽管理工具$");
}

void journey_BandwidthManager::connectSetAnalyseClose()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    // Each language gets its own empty directory, so nothing stored under it by one run reaches
    // the next. Declared before the driver, it is removed after the driver is destroyed.
    QTemporaryDir root;
    QString why;
    JourneyDriver driver("bandwidth-manager-" + language.toLower());
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    driver.joinNamespace(m_pair.host());
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("TQLV_DEVICE_SCAN_MS", "3000");
    QCOMPARE(driver.launch("TQ_Bandwidth_Manager", {language}, env, &why), 0);

    driver.step("the window opens");
    const quint64 window = driver.waitForWindow(title);
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    // All clicks and grabs below are fixed offsets from the window's corner, so they hold only for
    // this size; a changed layout should fail here and not at some later click.
    JOURNEY_CHECK(driver, frame.size() == QSize(1058, 632), "window size");
    const QPoint origin = frame.topLeft();
    const QRect table(origin + QPoint(204, 89), QSize(836, 400));
    driver.step("both cameras are listed");
    JOURNEY_CHECK(driver, driver.waitFor([&] { return driver.findWindows(title).size() == 1; }, 5000), "one window");
    // Rows 0 and 1 differ from an empty row once filled.
    const auto rowArea = [&](int row) { return QRect(origin + QPoint(300, 132 + 38 * row), QSize(500, 20)); };
    // Row 7 serves as the blank sample: it lies at 132 + 38 x 7 = 398, still inside the table, and
    // two cameras never fill it. The result is not checked here; a list that stays empty shows up
    // in the steps that follow.
    JourneyDriver::waitFor([&] {
        const QImage blank = driver.grab(rowArea(7));
        return JourneyDriver::differingPixels(driver.grab(rowArea(0)), blank, 16) > 100
            && JourneyDriver::differingPixels(driver.grab(rowArea(1)), blank, 16) > 100;
    }, 60000);
    JOURNEY_CHECK(driver, driver.waitForStill(table, 1500, 60000), "the table keeps changing");
    driver.screenshot("listed");

    // Row 0 is the virtual camera (listed first, on the loopback adapter).
    const QPoint row0(0, 142);
    const QRect bandwidth(origin + QPoint(717, 125), QSize(133, 36));
    driver.step("connect the first camera");
    // Taken before the click, since the wait compares against it to see the bandwidth box appear.
    const QImage unconnected = driver.grab(bandwidth);
    driver.click(origin + row0 + QPoint(276, 0));
    JOURNEY_CHECK(driver, driver.waitForChange(bandwidth, unconnected, 30000, 50), "no bandwidth box");
    JOURNEY_CHECK(driver, driver.waitForStill(bandwidth, 1000, 15000), "the box keeps changing");
    driver.screenshot("connected");

    driver.step("set 250 Mbps");
    // The point at x 770 falls inside the bandwidth cell, which spans 717 to 850. Selecting
    // everything first makes the typed number replace the old one instead of joining it.
    driver.doubleClick(origin + row0 + QPoint(770, 0));
    driver.key("ctrl+a");
    driver.typeText("250");
    driver.key("Return");
    driver.waitForIdle(window);
    driver.screenshot("bandwidth-set");

    driver.step("tick the camera and analyse it");
    driver.click(origin + row0 + QPoint(222, 0));
    driver.waitForIdle(window);
    const QRect statistics(origin + QPoint(851, 125), QSize(170, 36));
    // Grabbed after the tick has settled, so that only the arriving statistics count as a change.
    const QImage idle = driver.grab(statistics);
    driver.click(origin + QPoint(64, 64));
    JOURNEY_CHECK(driver, driver.waitForChange(statistics, idle, 20000, 20), "no statistics");
    // Leaves time for more than one of the grab loop's one-second rate windows, so that the
    // screenshot can show a measured rate.
    QTest::qWait(2500);
    driver.screenshot("analysing");
    // The same button ends the analysis it started.
    driver.click(origin + QPoint(64, 64));
    driver.waitForIdle(window);
    driver.screenshot("analysed");

    driver.step("close the window");
    // Checked before the close click, so a program that ended early is reported with its output
    // and not taken for a normal exit.
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
    driver.click(origin + QPoint(1022, 20));
    // Starts at -1 so that an exit code which was never filled in cannot pass for 0.
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(60000, &code), "the program keeps running");
    JOURNEY_CHECK(driver, code == 0, "exit code " + QString::number(code));
}

NETNS_PAIR_TEST_GUILESS_MAIN(journey_BandwidthManager)

#include "journey_BandwidthManager.moc"
