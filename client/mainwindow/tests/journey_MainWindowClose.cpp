// How the client's main window ends, as a user meets it while grabbing: Escape
// ends nothing, the title bar's button asks first, and a window destroyed from
// outside ends the client as its close does.
#include "ClientJourney.h"

class journey_MainWindowClose : public QObject
{
    Q_OBJECT

private slots:
    void escapeAskAndLostWindow();
};

void journey_MainWindowClose::escapeAskAndLostWindow()
{
    ClientJourney client("client-main-window-close");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString started = client.openAndStart();
    JOURNEY_CHECK(driver, started.isEmpty(), started);

    driver.step("Escape after a click on the device list");
    driver.click(client.at(ClientJourney::kFirstCamera));
    JOURNEY_CHECK(driver, driver.keysLeaveRunning("Escape", client.main, client.program), "Escape ended the client");
    JOURNEY_CHECK(driver, driver.findWindows("^Prompt$").isEmpty(), "Escape asked to exit");
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture stopped");
    driver.screenshot("after-escape");

    driver.step("the title bar's button asks; No keeps the client");
    client.press(ClientJourney::kClose);
    const quint64 ask = driver.waitForWindow("^Prompt$", 10000);
    JOURNEY_CHECK(driver, ask != 0, "no question");
    driver.screenshot("question");
    JOURNEY_CHECK(driver, driver.keysLeaveRunning("Escape", client.main, client.program), "Escape on the question ended the client");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 10000), "Escape left the question open");

    driver.step("the window is destroyed from outside");
    driver.destroyWindow(client.main);
    int code = -1;
    JOURNEY_CHECK(driver, driver.waitForExit(60000, &code, client.program), "the client runs on without a window");
    JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_MainWindowClose)
#include "journey_MainWindowClose.moc"
