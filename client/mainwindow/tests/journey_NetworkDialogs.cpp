// The network dialogs as a user reaches them in bin/TQLV: the action command
// tool from the Tools menu, sending once; the Modify IP, multicast and
// add-camera dialogs from the device list's context menus.
#include "ClientJourney.h"

class journey_NetworkDialogs : public QObject
{
    Q_OBJECT

private slots:
    void openTheNetworkDialogs();
};

void journey_NetworkDialogs::openTheNetworkDialogs()
{
    ClientJourney client("client-network-dialogs");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;

    driver.step("open the action command tool from the Tools menu");
    client.press(ClientJourney::kToolMenu);
    client.press(QPoint(330, 204));
    const quint64 tool = driver.waitForWindow("^GigE Vision Action Command$", 15000);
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
    struct Entry {
        const char* title;
        QPoint offset; // of the entry from where the menu was asked for
        const char* shot;
    };
    for (const Entry& entry : {Entry{"Modify IP Address", QPoint(50, 48), "modify-ip"},
             Entry{"Multicast Setting", QPoint(50, 73), "multicast"}}) {
        const QString title = QString("^%1$").arg(entry.title);
        driver.step(QString("open %1 from the camera's menu").arg(entry.title));
        driver.rightClick(camera);
        driver.click(camera + entry.offset);
        JOURNEY_CHECK(driver, driver.waitForWindow(title, 15000), QString("no %1 dialog").arg(entry.title));
        driver.screenshot(entry.shot);
        driver.key("Escape");
        JOURNEY_CHECK(driver, driver.waitForNoWindow(title, 15000), QString("the %1 dialog stays").arg(entry.title));
    }

    driver.step("add a camera by an address from the adapter's menu");
    const QPoint adapter = client.at(QPoint(100, ClientJourney::kFirstCamera.y() - 22));
    driver.rightClick(adapter);
    driver.click(adapter + QPoint(92, 41));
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

QTEST_GUILESS_MAIN(journey_NetworkDialogs)
#include "journey_NetworkDialogs.moc"
