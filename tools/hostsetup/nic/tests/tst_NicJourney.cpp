// A person's run of TQ_NIC_Configurator from bin/ over veth adapters of the journey's own
// namespace: jumbo frames on for one adapter, then for all, Cancel; then the Chinese window.
#include <JourneyDriver.h>
#include <tqos/runner.h>

#include <QProcess>
#include <QTest>

namespace {

// Queries the namespace through the tool's -n option, so the test itself stays outside it. Only
// standard output is returned, without its surrounding blanks; the exit status is not looked at,
// so a query that prints nothing there gives an empty string.
QString ip(const QString& ns, const QStringList& args)
{
    QProcess p;
    p.start("ip", QStringList{"-n", ns} + args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Cuts the number out of the one-line link listing. In "... mtu 1500 qdisc ..." the match starts
// at the blank before "mtu", five characters further on is "1500", and the text up to the next
// blank is converted. No match gives 0, which equals none of the sizes the journey waits for.
int mtu(const QString& ns, const QString& ifname)
{
    const QString line = ip(ns, {"-o", "link", "show", ifname});
    const int at = line.indexOf(" mtu ");
    return at < 0 ? 0 : line.mid(at + 5).section(' ', 0, 0).toInt();
}

// The program sees the namespace's adapters only with a /sys of its own: `ip netns exec`
// mounts one in a private mount namespace, then becomes the program.
int launchInNamespace(JourneyDriver& driver, const QString& language, QString* why)
{
    return driver.launch(tqos::findProgram("ip"),
        {"netns", "exec", driver.namespaceName(), qEnvironmentVariable("TQLV_BIN_DIR") + "/TQ_NIC_Configurator", language},
        driver.baseEnvironment(), why);
}

} // namespace

// One slot holds the whole journey because each stage starts from what the stage before it left:
// the MTUs in the namespace and the window still open.
class TstNicJourney : public QObject
{
    Q_OBJECT

private slots:
    void jumboFramesForOneThenAll();
};

void TstNicJourney::jumboFramesForOneThenAll()
{
    JourneyDriver driver("nic-configurator");
    QString why;
    QVERIFY2(driver.startDisplay(&why, QSize(1024, 768)), qPrintable(why));
    // A host that cannot make a namespace skips the journey instead of failing it.
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    const QString ns = driver.namespaceName();
    for (const QStringList& step : QList<QStringList>{{"link", "add", "va", "type", "veth", "peer", "name", "vb"},
             {"link", "set", "va", "up"}, {"link", "set", "vb", "up"}, {"addr", "add", "10.78.0.1/24", "dev", "va"},
             {"route", "add", "default", "via", "10.78.0.2"}}) {
        QProcess p;
        p.start("ip", QStringList{"-n", ns} + step);
        QVERIFY(p.waitForFinished(10000) && p.exitCode() == 0);
    }
    // Kept as text so that the route can be compared word for word after the MTU change.
    const QString route = ip(ns, {"route", "show", "default"});
    QVERIFY(route.startsWith("default via 10.78.0.2"));

    const int program = launchInNamespace(driver, "ENG", &why);
    QVERIFY2(program >= 0, qPrintable(why));
    driver.step("the window");
    const quint64 window = driver.waitForWindow("^NIC Configurator$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    JOURNEY_CHECK(driver, frame.size() == QSize(460, 438), "size");
    // Later steps recognise a tick by changed pixels, so the window must have finished painting
    // first.
    JOURNEY_CHECK(driver, driver.waitForStill(frame, 500), "the window keeps changing");
    driver.screenshot("start");
    // The click points are offsets from the window's corner and hold only for the 460 x 438 layout
    // checked above.
    const QPoint enable = frame.topLeft() + QPoint(253, 116), batch = frame.topLeft() + QPoint(253, 306);
    const QPoint apply = frame.topLeft() + QPoint(313, 413), cancel = frame.topLeft() + QPoint(403, 413);
    const QRect jumboBox(frame.topLeft() + QPoint(244, 106), QSize(80, 20));

    driver.step("enable jumbo frames for the shown adapter");
    // Grabbed before the click, or there would be no unticked picture to compare with.
    QImage before = driver.grab(jumboBox);
    driver.click(enable);
    JOURNEY_CHECK(driver, driver.waitForChange(jumboBox, before), "the box did not tick");
    driver.click(apply);
    // Either end of the pair may be the adapter shown, so 9000 on one of them is enough.
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return mtu(ns, "va") == 9000 || mtu(ns, "vb") == 9000; }),
        "no adapter took 9000");
    // One adapter at 9000 and the other still at the usual 1500 make 10500; had both changed, the
    // sum would be 18000.
    JOURNEY_CHECK(driver, mtu(ns, "va") + mtu(ns, "vb") == 10500, "both adapters changed");
    JOURNEY_CHECK(driver, ip(ns, {"route", "show", "default"}) == route, "the default route was lost");
    driver.screenshot("one-adapter");

    driver.step("all adapters");
    before = driver.grab(frame);
    driver.click(batch);
    JOURNEY_CHECK(driver, driver.waitForChange(frame, before), "the batch box did not tick");
    driver.click(apply);
    // One adapter is at 9000 already, so only both together show that the batch setting worked.
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return mtu(ns, "va") == 9000 && mtu(ns, "vb") == 9000; }),
        "not every adapter took 9000");
    driver.screenshot("all-adapters");

    driver.step("cancel");
    // This change is never applied: after Cancel the MTU must still be 9000.
    driver.click(enable);
    driver.click(cancel);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(15000, &code, program), "still running");
    QCOMPARE(code, 0);
    QCOMPARE(mtu(ns, "va"), 9000);

    driver.step("in Chinese");
    const int chinese = launchInNamespace(driver, "CH", &why);
    QVERIFY2(chinese >= 0, qPrintable(why));
    const quint64 zh = driver.waitForWindow(QString::fromUtf8("^网卡配置工具$"));
    JOURNEY_CHECK(driver, zh != 0, "no Chinese window");
    // The Chinese window is narrower, 376 against 460, so its Cancel button has a click point of
    // its own.
    const QRect zhFrame = driver.windowRect(zh);
    JOURNEY_CHECK(driver, zhFrame.size() == QSize(376, 438), "size");
    JOURNEY_CHECK(driver, driver.waitForStill(zhFrame, 500), "the window keeps changing");
    driver.screenshot("chinese");
    // Jumbo frames are on now: the box shows it.
    driver.click(zhFrame.topLeft() + QPoint(319, 413));
    JOURNEY_CHECK(driver, driver.waitForExit(15000, &code, chinese), "still running");
    QCOMPARE(code, 0);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_MAIN(TstNicJourney)
#include "tst_NicJourney.moc"
