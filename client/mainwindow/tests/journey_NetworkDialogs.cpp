// The network dialogs as a user reaches them in bin/TQLV: the action command
// tool from the Tools menu, sending once; the Modify IP, multicast and
// add-camera dialogs from the device list's context menus; and a camera
// outside the adapter's subnet (at the far end of a namespace pair) brought
// in through Modify IP by a double-click on it.
#include "ClientJourney.h"
#include "FakeGvCamera.h"
#include "ForceIpFakeCamera.h"
#include "NetnsPair.h"

namespace {

// The state icon left of a camera's row is red (blended with the selection's
// blue when the row is current): the host cannot reach the camera.
bool unreachableIcon(const ClientJourney& client, const QPoint& row)
{
    const QImage icon = client.driver.grab(QRect(client.at(QPoint(50, row.y() - 4)), QSize(12, 8)));
    int red = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            red += c.red() - qMax(c.green(), c.blue()) > 50 ? 1 : 0;
        }
    }
    return red > 20;
}

// The client's one-button note on an adapter without jumbo frames, taken note
// of by its OK button; false when it does not come or does not go.
bool answerJumboNote(JourneyDriver& driver, const QString& shot = QString())
{
    const quint64 note = driver.waitForWindow("^Prompt$", 15000);
    if (!note)
        return false;
    driver.waitForFocus(note);
    if (!shot.isEmpty())
        driver.screenshot(shot);
    driver.click(driver.windowRect(note).bottomRight() + QPoint(-51, -21));
    return driver.waitForNoWindow("^Prompt$", 15000);
}

// An entry of a context menu and the dialog it opens.
struct Entry {
    const char* title;
    QPoint offset; // of the entry from where the menu was asked for
    const char* shot;
};

// The action command tool from the Tools menu; 0 when it does not come.
quint64 openActionCommandTool(ClientJourney& client)
{
    client.press(ClientJourney::kToolMenu);
    client.press(QPoint(330, 204));
    return client.driver.waitForWindow("^GigE Vision Action Command$", 15000);
}

// Picks the first camera of the tool's camera selector; false when the selector does not come or go.
bool pickBenchmark(JourneyDriver& driver, const QRect& toolFrame, const QString& shot = QString())
{
    driver.click(toolFrame.topLeft() + QPoint(410, 386));
    const quint64 selector = driver.waitForWindow("^Select Camera$", 15000);
    if (!selector)
        return false;
    driver.waitForFocus(selector);
    if (!shot.isEmpty())
        driver.screenshot(shot);
    const QRect selectorFrame = driver.windowRect(selector);
    driver.click(selectorFrame.topLeft() + QPoint(166, 90));
    driver.click(selectorFrame.bottomRight() + QPoint(-143, -21));
    return driver.waitForNoWindow("^Select Camera$", 15000);
}

} // namespace

class journey_NetworkDialogs : public QObject
{
    Q_OBJECT

private slots:
    void openTheNetworkDialogs();
    void modifyIpBringsACameraIn();
    void transportDialogsAndCameraSelector();
    void refusedSendsSayWhy();
    void bandwidthWindowFromThePacketLossNote();
};

void journey_NetworkDialogs::openTheNetworkDialogs()
{
    ClientJourney client("client-network-dialogs");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;

    driver.step("open the action command tool from the Tools menu");
    const quint64 tool = openActionCommandTool(client);
    JOURNEY_CHECK(driver, tool, "no action command tool");
    const QRect toolFrame = driver.windowRect(tool);
    driver.screenshot("action-command");
    // Loopback is the namespace's only adapter, and the camera layer cannot
    // broadcast on it: the user is told, and the tool stays ready.
    driver.step("send one action command");
    driver.click(toolFrame.bottomRight() + QPoint(-150, -22));
    const quint64 box = driver.waitForWindow("^Prompt$", 15000);
    JOURNEY_CHECK(driver, box, "no word on the send");
    driver.screenshot("action-command-sent");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 15000), "the box stays");
    driver.screenshot("action-command-ready");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^GigE Vision Action Command$", 15000), "the tool stays");

    const QPoint camera = client.at(ClientJourney::kFirstCamera);
    for (const Entry& entry : {Entry{"Modify IP Address", QPoint(50, 48), "modify-ip"},
             Entry{"Multicast Setting", QPoint(50, 73), "multicast"}}) {
        const QString title = QString("^%1$").arg(entry.title);
        driver.step(QString("open %1 from the camera's menu").arg(entry.title));
        JOURNEY_CHECK(driver, driver.pickFromMenu(camera, entry.offset), "no context menu");
        JOURNEY_CHECK(driver, driver.waitForWindow(title, 15000), QString("no %1 dialog").arg(entry.title));
        driver.screenshot(entry.shot);
        driver.key("Escape");
        JOURNEY_CHECK(driver, driver.waitForNoWindow(title, 15000), QString("the %1 dialog stays").arg(entry.title));
    }

    driver.step("add a camera by an address from the adapter's menu");
    const QPoint adapter = client.at(QPoint(100, ClientJourney::kFirstCamera.y() - 22));
    JOURNEY_CHECK(driver, driver.pickFromMenu(adapter, QPoint(92, 41)), "no context menu");
    const quint64 add = driver.waitForWindow("^Add Remote Camera$", 15000);
    JOURNEY_CHECK(driver, add, "no add-camera dialog");
    const QRect addFrame = driver.windowRect(add);
    driver.typeText("10.0.0");
    driver.screenshot("add-camera");
    driver.click(addFrame.bottomRight() + QPoint(-142, -21));
    const quint64 invalid = driver.waitForWindow("^Prompt$", 15000);
    JOURNEY_CHECK(driver, invalid, "an invalid address was taken");
    driver.screenshot("add-camera-invalid");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 15000), "the box stays");
    JOURNEY_CHECK(driver, driver.waitForWindow("^Add Remote Camera$", 5000), "the dialog closed");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Add Remote Camera$", 15000), "the add-camera dialog stays");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_NetworkDialogs::modifyIpBringsACameraIn()
{
    NetnsPair pair;
    QString why;
    if (!pair.create(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(ForceIpFakeCamera::prepareHost(pair.host(), &why), qPrintable(why));
    ForceIpFakeCamera camera;
    ForceIpFakeCamera::Setup setup;
    setup.address = "192.168.77.9";
    setup.serial = "TQJMIP01";
    setup.mac = "00:A1:B2:C3:D4:41";
    setup.config = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA;
    setup.gateway = "192.168.77.1";
    setup.user = "Line 7";
    QVERIFY2(camera.start(pair.camera(), setup, &why), qPrintable(why));

    ClientJourney client("client-modify-ip");
    START_CLIENT_JOURNEY(client, pair.host());
    JourneyDriver& driver = client.driver;

    driver.step("the camera outside the subnet is listed as unreachable");
    const QPoint row = ClientJourney::kSecondCamera;
    JOURNEY_CHECK(driver, client.waitForCamera(row, 30000), "the camera is not listed");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return unreachableIcon(client, row); }, 15000),
        "the camera is not marked unreachable");
    driver.screenshot("unreachable");

    driver.step("double-click the unreachable camera");
    driver.doubleClick(client.at(row));
    driver.move(client.at(ClientJourney::kRest));
    const quint64 dialog = driver.waitForWindow("^Modify IP Address$", 15000);
    JOURNEY_CHECK(driver, dialog, "no Modify IP dialog");
    const QRect frame = driver.windowRect(dialog);
    driver.waitForFocus(dialog);
    driver.screenshot("modify-ip-offered");

    driver.step("complete the offered address and press OK");
    driver.click(frame.topLeft() + QPoint(257, 152));
    driver.key("End");
    driver.typeText("60");
    driver.waitForIdle(dialog);
    driver.screenshot("modify-ip-filled");
    driver.click(frame.bottomRight() + QPoint(-142, -21));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Modify IP Address$", 60000), "the dialog stays");
    QStringList moves = camera.forceIps();
    moves.removeDuplicates();
    JOURNEY_CHECK(driver, moves == QStringList{"10.213.7.60 255.255.255.0 10.213.7.254"},
        "the camera was moved elsewhere: " + moves.join('|'));

    driver.step("the list finds the camera reachable at its new address");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !unreachableIcon(client, row); }, 60000),
        "the camera still shows unreachable");
    JOURNEY_CHECK(driver, client.waitForCamera(row, 15000), "the camera is gone from the list");
    driver.screenshot("reachable");

    driver.step("open the camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(row), "the camera does not open");
    // The pair's link has no jumbo frames: the client says so once, and the user takes note.
    JOURNEY_CHECK(driver, answerJumboNote(driver, "opened"), "no word on the adapter, or it stays");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_NetworkDialogs::transportDialogsAndCameraSelector()
{
    ClientJourney client("client-transport-selector");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QPoint camera = client.at(ClientJourney::kFirstCamera);

    driver.step("open the virtual camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera does not open");
    for (const Entry& entry : {Entry{"GVCP Settings", QPoint(71, 161), "gvcp"},
             Entry{"GVSP Settings", QPoint(71, 186), "gvsp"}}) {
        const QString title = QString("^%1$").arg(entry.title);
        driver.step(QString("open %1 from the open camera's menu").arg(entry.title));
        JOURNEY_CHECK(driver, driver.pickFromMenu(camera, entry.offset), "no context menu");
        const quint64 dialog = driver.waitForWindow(title, 15000);
        JOURNEY_CHECK(driver, dialog, QString("no %1 dialog").arg(entry.title));
        driver.waitForFocus(dialog);
        driver.screenshot(entry.shot);
        driver.key("Escape");
        JOURNEY_CHECK(driver, driver.waitForNoWindow(title, 15000), QString("the %1 dialog stays").arg(entry.title));
    }

    // A new GVCP timeout, read back by the dialog opened again.
    driver.step("set the GVCP timeout to 1200 ms");
    JOURNEY_CHECK(driver, driver.pickFromMenu(camera, QPoint(71, 161)), "no context menu");
    quint64 gvcp = driver.waitForWindow("^GVCP Settings$", 15000);
    JOURNEY_CHECK(driver, gvcp, "no GVCP dialog");
    QRect gvcpFrame = driver.windowRect(gvcp);
    const QRect timeoutText(gvcpFrame.topLeft() + QPoint(186, 111), QSize(50, 14));
    const QImage before = driver.grab(timeoutText);
    driver.click(gvcpFrame.topLeft() + QPoint(233, 118));
    driver.key("ctrl+a");
    driver.typeText("1200");
    driver.waitForIdle(gvcp);
    const QImage typed = driver.grab(timeoutText);
    driver.screenshot("gvcp-typed");
    driver.click(gvcpFrame.bottomRight() + QPoint(-142, -20));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^GVCP Settings$", 15000), "the GVCP dialog stays");
    driver.step("open the GVCP dialog again");
    JOURNEY_CHECK(driver, driver.pickFromMenu(camera, QPoint(71, 161)), "no context menu");
    gvcp = driver.waitForWindow("^GVCP Settings$", 15000);
    JOURNEY_CHECK(driver, gvcp, "no GVCP dialog");
    driver.waitForFocus(gvcp);
    driver.waitForIdle(gvcp);
    const QImage again = driver.grab(timeoutText);
    driver.screenshot("gvcp-again");
    JOURNEY_CHECK(driver, JourneyDriver::differingPixels(before, typed, 40) > 20, "the typed timeout does not show");
    JOURNEY_CHECK(driver, JourneyDriver::differingPixels(typed, again, 40) < 20, "the timeout was not kept");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^GVCP Settings$", 15000), "the GVCP dialog stays");


    driver.step("open the action command tool and schedule");
    const quint64 tool = openActionCommandTool(client);
    JOURNEY_CHECK(driver, tool, "no action command tool");
    const QRect toolFrame = driver.windowRect(tool);
    driver.click(toolFrame.topLeft() + QPoint(257, 348));
    driver.waitForIdle(tool);
    driver.screenshot("scheduled");

    driver.step("pick the benchmark camera in the selector");
    const QRect benchmark(toolFrame.topLeft() + QPoint(245, 378), QSize(140, 18));
    const QImage none = driver.grab(benchmark);
    JOURNEY_CHECK(driver, pickBenchmark(driver, toolFrame, "selector"), "no camera selector, or it stays");
    JOURNEY_CHECK(driver, driver.waitForChange(benchmark, none, 15000, 30), "no benchmark camera shown");
    driver.screenshot("benchmark-picked");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^GigE Vision Action Command$", 15000), "the tool stays");

    CLOSE_CLIENT_JOURNEY(client);
}

// Every send the tool refuses says why at once: a scheduled one whose
// benchmark camera is not open, sent once or periodically, and one without a
// ticked network interface.
void journey_NetworkDialogs::refusedSendsSayWhy()
{
    ClientJourney client("client-refused-sends");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the action command tool and untick its only adapter");
    const quint64 tool = openActionCommandTool(client);
    JOURNEY_CHECK(driver, tool, "no action command tool");
    const QRect toolFrame = driver.windowRect(tool);
    const QPoint start = toolFrame.bottomRight() + QPoint(-150, -22);
    // The word comes at once, before any interval could pass.
    const auto refused = [&](const QString& shot) {
        driver.click(start);
        const quint64 box = driver.waitForWindow("^Prompt$", 5000);
        driver.screenshot(shot);
        if (!box)
            return false;
        driver.key("Return");
        return driver.waitForNoWindow("^Prompt$", 15000);
    };
    driver.click(toolFrame.topLeft() + QPoint(35, 95));
    JOURNEY_CHECK(driver, refused("no adapter"), "no word without an adapter");
    driver.click(toolFrame.topLeft() + QPoint(35, 95));

    driver.step("schedule on the closed camera and send once");
    driver.click(toolFrame.topLeft() + QPoint(257, 348));
    driver.waitForIdle(tool);
    JOURNEY_CHECK(driver, pickBenchmark(driver, toolFrame), "no camera selector, or it stays");
    JOURNEY_CHECK(driver, refused("once"), "no word on a single send");

    driver.step("send periodically, once a minute");
    driver.click(toolFrame.topLeft() + QPoint(257, 461));
    // Over the labels to the end of the tool, where the interval sits.
    driver.scroll(toolFrame.topLeft() + QPoint(100, 300), -10);
    driver.waitForIdle(tool);
    driver.click(toolFrame.topLeft() + QPoint(331, 279));
    driver.key("ctrl+a");
    driver.typeText("60000");
    driver.screenshot("periodic");
    JOURNEY_CHECK(driver, refused("periodic"), "no word on a periodic send");

    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^GigE Vision Action Command$", 15000), "the tool stays");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_NetworkDialogs::bandwidthWindowFromThePacketLossNote()
{
    NetnsPair pair;
    QString why;
    if (!pair.create(&why))
        QSKIP(qPrintable(why));
    FakeGvCamera camera;
    camera.setNamespace(pair.camera(), NetnsPair::kCameraAddress);
    {
        YV_CC_DEVICE_INFO info{};
        NetnsPair::Inside host(pair.host());
        QVERIFY(host.ok());
        QVERIFY2(camera.start("TQJBW001", &info, &why), qPrintable(why));
    }

    ClientJourney client("client-bandwidth");
    START_CLIENT_JOURNEY(client, pair.host());
    JourneyDriver& driver = client.driver;
    const QPoint row = ClientJourney::kSecondCamera;

    driver.step("open the GigE camera by a double-click");
    JOURNEY_CHECK(driver, client.waitForCamera(row, 30000), "the camera is not listed");
    JOURNEY_CHECK(driver, client.openCamera(row), "the camera does not open");
    JOURNEY_CHECK(driver, answerJumboNote(driver), "no word on the adapter, or it stays");

    driver.step("start it by the device list's button");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");

    // A link slower than the stream, with little buffer: it drops what does not fit.
    driver.step("the link starts to lose packets");
    QCOMPARE(QProcess::execute("ip", {"netns", "exec", pair.camera(), "tc", "qdisc", "add", "dev", "veth0", "root",
                 "tbf", "rate", "10mbit", "burst", "32kbit", "latency", "5ms"}),
        0);
    // The note sits in the middle of the main window; its top edge is yellow.
    const QRect notice = client.at(QRect((1367 - 308) / 2, (769 - 176) / 2, 308, 176));
    const auto noticeShown = [&] {
        const QImage edge = driver.grab(QRect(notice.topLeft() + QPoint(40, 0), QSize(228, 1)));
        int yellow = 0;
        for (int x = 0; x < edge.width(); ++x) {
            const QColor c = edge.pixelColor(x, 0);
            yellow += c.red() > 170 && c.green() > 190 && c.blue() < 80 ? 1 : 0;
        }
        return yellow > 150;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor(noticeShown, 60000), "no packet-loss note");
    driver.waitForIdle(client.main);
    driver.screenshot("loss-note");

    driver.step("adjust the bandwidth from the note");
    driver.click(ClientJourney::lossNoticeIgnore(notice) + QPoint(95, 0));
    const quint64 adjuster = driver.waitForWindow("^Bandwidth Adjuster$", 15000);
    JOURNEY_CHECK(driver, adjuster, "no bandwidth window");
    driver.waitForIdle(adjuster);
    driver.screenshot("bandwidth");
    driver.closeWindow(adjuster);
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Bandwidth Adjuster$", 15000), "the bandwidth window stays");
    QProcess::execute("ip", {"netns", "exec", pair.camera(), "tc", "qdisc", "del", "dev", "veth0", "root"});

    CLOSE_CLIENT_JOURNEY(client);
}

QTEST_GUILESS_MAIN(journey_NetworkDialogs)
#include "journey_NetworkDialogs.moc"
