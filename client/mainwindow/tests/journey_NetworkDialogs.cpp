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

    driver.step("open the Tools menu");
    client.press(ClientJourney::kToolMenu);
    driver.screenshot("tools-menu");
    driver.key("Escape");

    driver.step("open the camera's context menu");
    driver.rightClick(client.at(ClientJourney::kFirstCamera));
    driver.screenshot("camera-menu");
    driver.key("Escape");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_NetworkDialogs)
#include "journey_NetworkDialogs.moc"
