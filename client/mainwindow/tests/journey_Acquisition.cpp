// The client as a user meets it: open the virtual camera by a double-click in
// the device list, start and stop acquisition in each of the three ways, zoom,
// and close by the title bar's button.
#include "ClientJourney.h"

class journey_Acquisition : public QObject
{
    Q_OBJECT

private slots:
    void startAndStopEachWay();
    void zoom();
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
        {"F2", [&] { driver.key("F2"); }},
        {"the view tool bar's button", [&] { client.press(ClientJourney::kViewStart); }},
    };
    for (const Way& way : ways) {
        driver.step(QString("start by ") + way.name);
        way.press();
        JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
        driver.step(QString("stop by ") + way.name);
        way.press();
        JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    }

    driver.step("close by the title bar's button");
    int code = -1;
    JOURNEY_CHECK(driver, client.closeAndConfirm(&code), "the client did not end");
    JOURNEY_CHECK(driver, code == 0, QString("exit code %1").arg(code));
    JOURNEY_CHECK_WIRING(driver);
}

void journey_Acquisition::zoom()
{
    ClientJourney client("client-zoom");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    openVirtualCamera(client);

    driver.step("start by the device list's button");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    // The frame is taller than the view is wide for it: fitted, it leaves a margin left and right.
    const QRect readout = client.at(ClientJourney::zoomReadout());
    const QImage fitted = driver.grab(readout);
    const int fittedEdge = client.pictureLeftEdge();
    JOURNEY_CHECK(driver, fittedEdge > 5 && fittedEdge < 200, QString("fitted picture starts at %1").arg(fittedEdge));

    driver.step("zoom in");
    client.press(ClientJourney::kZoomIn);
    JOURNEY_CHECK(driver, driver.waitForChange(readout, fitted), "the read-out did not change");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.pictureLeftEdge() < fittedEdge; }),
        QString("the picture did not grow (left edge %1)").arg(client.pictureLeftEdge()));

    driver.step("zoom out");
    client.press(ClientJourney::kZoomOut);
    JOURNEY_CHECK(driver,
        JourneyDriver::waitFor([&] { return JourneyDriver::differingPixels(driver.grab(readout), fitted) == 0; }),
        "the read-out is not the fitted one again");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.pictureLeftEdge() == fittedEdge; }),
        QString("the picture is not fitted again (left edge %1)").arg(client.pictureLeftEdge()));

    driver.step("actual size");
    client.press(ClientJourney::kFitSwitch);
    JOURNEY_CHECK(driver, driver.waitForChange(readout, fitted), "the read-out did not change");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.pictureLeftEdge() == 0; }),
        QString("the picture does not fill the view (left edge %1)").arg(client.pictureLeftEdge()));

    driver.step("fit to window");
    client.press(ClientJourney::kFitSwitch);
    JOURNEY_CHECK(driver,
        JourneyDriver::waitFor([&] { return JourneyDriver::differingPixels(driver.grab(readout), fitted) == 0; }),
        "the read-out is not the fitted one again");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.pictureLeftEdge() == fittedEdge; }),
        QString("the picture is not fitted again (left edge %1)").arg(client.pictureLeftEdge()));
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Acquisition)
#include "journey_Acquisition.moc"
