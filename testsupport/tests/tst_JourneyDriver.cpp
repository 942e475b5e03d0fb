// The journey driver against a small window: it starts the program on its own
// X server inside its own namespace, clicks and types there and sees the
// result in screen grabs, and ends everything at the end.
#include "JourneyDriver.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

// Each test builds its own driver and goes through the same order: display, namespace, launch,
// then waiting for the window. A display that does not start fails the test, while a namespace
// that cannot be created only skips it.
class tst_JourneyDriver : public QObject
{
    Q_OBJECT

private slots:
    void drivesAWindow();
    void reportsBrokenWiring();
    void keysThatEndTheWindowAreSeen();
    void removesItsNamespace();
};

void tst_JourneyDriver::drivesAWindow()
{
    JourneyDriver driver("driver-self-test");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(800, 600)), qPrintable(why));
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QCOMPARE(driver.launch("journey_probe", {}, driver.baseEnvironment(), &why), 0);

    driver.step("wait for the window");
    const quint64 window = driver.waitForWindow("^Journey probe$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    // The probe prints this after show() and setFocus(), so input sent from here on meets a fully
    // set up window.
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return driver.output().contains("probe ready"); }),
        driver.output());
    const QRect frame = driver.windowRect(window);
    QCOMPARE(frame.size(), QSize(400, 300));
    // The panel fills the top 200 rows of the 400x300 window; all the later positions are offsets
    // from the same corner.
    const QRect panel(frame.topLeft(), QSize(400, 200));

    // The program runs in the driver's namespace.
    struct stat inNamespace {};
    struct stat ofProgram {};
    QCOMPARE(stat(qPrintable("/var/run/netns/" + driver.namespaceName()), &inNamespace), 0);
    QCOMPARE(stat(qPrintable(QString("/proc/%1/ns/net").arg(driver.pid())), &ofProgram), 0);
    // Both paths lead to a network namespace, and equal inode numbers mean it is the same one.
    QCOMPARE(ofProgram.st_ino, inNamespace.st_ino);

    driver.step("click the button");
    QImage before = driver.grab(panel);
    QCOMPARE(before.pixelColor(10, 10), QColor(Qt::blue));
    // The button covers y 240 to 299, so (200, 270) is its middle.
    driver.click(frame.topLeft() + QPoint(200, 270));
    JOURNEY_CHECK(driver, driver.waitForChange(panel, before), "the panel kept its colour");
    QCOMPARE(driver.grab(panel).pixelColor(10, 10), QColor(Qt::red));

    driver.step("press F2");
    // A fresh grab is needed, as the panel is red by now and F2 turns it blue again; compared with
    // the old blue image, the change would go unnoticed.
    before = driver.grab(panel);
    driver.key("F2");
    JOURNEY_CHECK(driver, driver.waitForChange(panel, before), "F2 did not reach the window");
    QVERIFY(driver.waitForStill(panel, 300));

    driver.step("type");
    const QRect line(frame.topLeft() + QPoint(0, 200), QSize(400, 40));
    // The earlier click moved the keyboard focus to the button, so the line must be clicked before
    // typing.
    driver.click(line.center());
    before = driver.grab(line);
    driver.typeText("journey");
    JOURNEY_CHECK(driver, driver.waitForChange(line, before, 15000, 20), "no text");
    const QString shot = driver.screenshot("typed");
    QVERIFY(QFileInfo(shot).size() > 0);
    QVERIFY(shot.startsWith(driver.journeyFolder()));

    driver.step("close");
    driver.closeWindow(window);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(15000, &code), "still running");
    // Closing the last window ends the probe's event loop with 0.
    QCOMPARE(code, 0);
    JOURNEY_CHECK_WIRING(driver);
    // Nothing has failed here; the message is requested to check its form. It must name the latest
    // step, the given text, the exit code and a screenshot.
    const QString failure = driver.failure("example");
    QVERIFY2(failure.contains("step 'close': example (") && failure.contains("ended with 0; screenshot: "),
        qPrintable(failure));
}

void tst_JourneyDriver::reportsBrokenWiring()
{
    JourneyDriver driver("driver-self-test-wiring");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(640, 480)), qPrintable(why));
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QCOMPARE(driver.launch("journey_probe", {"--broken-wiring"}, driver.baseEnvironment(), &why), 0);
    QVERIFY(driver.waitForWindow("^Journey probe$") != 0);
    // The window can appear before the warning has been read from the program's output, hence the
    // wait.
    QVERIFY2(JourneyDriver::waitFor([&] { return !driver.wiringErrors().isEmpty(); }), qPrintable(driver.output()));
    QVERIFY(driver.wiringErrors().first().contains("No such slot"));
}

// A key that closes the window is told from one that does not, however soon it is asked.
void tst_JourneyDriver::keysThatEndTheWindowAreSeen()
{
    JourneyDriver driver("driver-self-test-keys");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(640, 480)), qPrintable(why));
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QCOMPARE(driver.launch("journey_probe", {}, driver.baseEnvironment(), &why), 0);
    const quint64 window = driver.waitForWindow("^Journey probe$");
    QVERIFY(window != 0);
    // (200, 100) lies on the panel, which reacts to no click, so neither the colour nor the text
    // changes.
    driver.click(driver.windowRect(window).topLeft() + QPoint(200, 100));
    // F2 only flips the colour and must leave the program running. F3 has to come last because it
    // closes the window.
    QVERIFY(driver.keysLeaveRunning("F2", window));
    QVERIFY(!driver.keysLeaveRunning("F3", window));
    int code = -1;
    QVERIFY(driver.waitForExit(15000, &code));
    QCOMPARE(code, 0);
}

void tst_JourneyDriver::removesItsNamespace()
{
    // Both values are copied out of the block because the checks come after the driver's
    // destructor has run at its end.
    QString name;
    qint64 pid = -1;
    {
        JourneyDriver driver("driver-self-test-end");
        QString why;
        QVERIFY2(driver.startDisplay(&why, QSize(640, 480)), qPrintable(why));
        if (!driver.createNamespace(&why))
            QSKIP(qPrintable(why));
        name = driver.namespaceName();
        QCOMPARE(driver.launch("journey_probe", {}, driver.baseEnvironment(), &why), 0);
        QVERIFY(driver.waitForWindow("^Journey probe$") != 0);
        pid = driver.pid();
        // Confirms that the namespace exists while the driver lives; otherwise its absence below
        // would prove nothing.
        QVERIFY(QFileInfo::exists("/var/run/netns/" + name));
    }
    QVERIFY(!QFileInfo::exists("/var/run/netns/" + name));
    // An ended process keeps its /proc entry until it is reaped, so this also shows that the
    // driver waited for it.
    QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));
}

QTEST_MAIN(tst_JourneyDriver)
#include "tst_JourneyDriver.moc"
