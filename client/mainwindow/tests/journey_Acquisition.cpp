// The client as a user meets it: open the virtual camera by a double-click in
// the device list, start and stop acquisition in each of the three ways, zoom,
// and close by the title bar's button.
#include "ClientJourney.h"

// Each test starts a client of its own on a private display, so neither depends on the state the
// other leaves behind. Both open the first listed camera and press what a user would press. They
// then judge the outcome from grabbed screen pixels alone: whether the picture moves or stands
// still, how much of the preview it covers and whether the zoom read-out is repainted.
class journey_Acquisition : public QObject
{
    Q_OBJECT

private slots:
    void startAndStopEachWay();
    void zoom();
};

namespace {

// The client must be started first, since start() finds the window origin that the click offsets
// are added to.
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

    // The name goes into the step texts. The press is called twice a round, first to start and
    // then to stop, so it has to act as a toggle.
    struct Way
    {
        const char* name;
        std::function<void()> press;
    };
    const QList<Way> ways = {
        {"the device list's button", [&] { client.press(ClientJourney::kListStart); }},
        {"F2", [&] { driver.key("F2"); }},
        {"the view tool bar's button", [&] { client.press(client.viewStart()); }},
    };
    for (const Way& way : ways) {
        driver.step(QString("start by ") + way.name);
        way.press();
        // Movement means more than 500 differing pixels between two grabs about a second apart,
        // tried again until the time is up.
        JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
        driver.step(QString("stop by ") + way.name);
        way.press();
        // A still picture also sets up the next round, whose first press would otherwise stop the
        // acquisition instead of starting it.
        JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    }

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

// The fitted view is recorded first and serves as the reference for every later step, so the order
// matters: one zoom out has to undo exactly one zoom in.
void journey_Acquisition::zoom()
{
    ClientJourney client("client-zoom");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    openVirtualCamera(client);

    driver.step("start by the device list's button");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    const QRect readout = client.at(client.zoomReadout());
    const QSize preview = client.picture().size();
    // Fitted, the frame fills the preview on one axis and leaves a margin on the other.
    const auto fills = [&](const QRect& bounds, bool both) {
        // Six pixels of slack on each axis: in a preview 742 wide, 736 columns already count as
        // filled.
        const bool wide = bounds.width() >= preview.width() - 6;
        const bool high = bounds.height() >= preview.height() - 6;
        // Fitted asks for exactly one full axis. A 742x500 picture in a 742x576 preview is wide
        // but not high, so it passes as fitted and fails as filling both.
        return both ? wide && high : wide != high;
    };
    const auto describe = [&] {
        const QRect b = client.pictureBounds();
        return QString("picture %1x%2 at %3,%4 in a %5x%6 preview")
            .arg(b.width()).arg(b.height()).arg(b.x()).arg(b.y()).arg(preview.width()).arg(preview.height());
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return fills(client.pictureBounds(), false); }),
        "not fitted: " + describe());
    const QRect fitted = client.pictureBounds();
    const QImage fittedReadout = driver.grab(readout);
    // The read-out must match to the pixel, while the picture's size may be off by six. Both are
    // judged in the same poll.
    const auto fittedAgain = [&] {
        return JourneyDriver::waitFor([&] {
            const QRect b = client.pictureBounds();
            return JourneyDriver::differingPixels(driver.grab(readout), fittedReadout) == 0
                && qAbs(b.width() - fitted.width()) <= 6 && qAbs(b.height() - fitted.height()) <= 6;
        });
    };

    driver.step("zoom in");
    client.press(client.zoomIn());
    JOURNEY_CHECK(driver, driver.waitForChange(readout, fittedReadout), "the read-out did not change");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        const QRect b = client.pictureBounds();
        // The area must grow by more than one preview row, so jitter at an edge is not taken for
        // zooming: from 742x500, or 371000 pixels, it has to exceed 371742.
        return b.width() * b.height() > fitted.width() * fitted.height() + preview.width();
    }), "the picture did not grow: " + describe());

    driver.step("zoom out");
    client.press(client.zoomOut());
    JOURNEY_CHECK(driver, fittedAgain(), "not the fitted read-out and picture again: " + describe());

    driver.step("actual size");
    client.press(client.fitSwitch());
    JOURNEY_CHECK(driver, driver.waitForChange(readout, fittedReadout), "the read-out did not change");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return fills(client.pictureBounds(), true); }),
        "the picture does not fill the preview: " + describe());

    driver.step("fit to window");
    // The same button switches back, so this press relies on the actual-size step having taken
    // effect.
    client.press(client.fitSwitch());
    JOURNEY_CHECK(driver, fittedAgain(), "not the fitted read-out and picture again: " + describe());
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Acquisition)
#include "journey_Acquisition.moc"
