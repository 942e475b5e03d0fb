// The client as a user meets it: open the virtual camera by a double-click in
// the device list, start and stop acquisition, and close by the title bar's button.
#include "ClientJourney.h"

class journey_Acquisition : public QObject
{
    Q_OBJECT

private slots:
    void startAndStopEachWay();
};

namespace {

void openVirtualCamera(ClientJourney& client)
{
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
}

} // namespace

void journey_Acquisition::startAndStopEachWay()
{
    ClientJourney client("client-acquisition");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    openVirtualCamera(client);

    struct Way
    {
        const char* name;
        std::function<void()> press;
    };
    const QList<Way> ways = {
        {"the device list's button", [&] { client.press(ClientJourney::kListStart); }},
    };
    for (const Way& way : ways) {
        driver.step(QString("start by ") + way.name);
        way.press();
        JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
        driver.step(QString("stop by ") + way.name);
        way.press();
        JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    }

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Acquisition)
#include "journey_Acquisition.moc"
