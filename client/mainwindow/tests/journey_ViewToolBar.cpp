// The view's tool bar and status bar as a user meets them: the status bar keeps
// its rows while the image number grows, the zoom read-out stands clear of the
// zoom buttons, every pop-up of the tool bars closes on a click outside and on
// Escape and leaves the menus working, and the buttons show their tool tips
// after a pop-up has been open; the view measures the same while a button
// shows its hover face.
#include "ClientJourney.h"

class journey_ViewToolBar : public QObject
{
    Q_OBJECT

private slots:
    void statusRowsAndZoomReadout_data();
    void statusRowsAndZoomReadout();
    void popUpsClose();
    void toolTipsAfterAPopUp();
};

namespace {

// Runs of light columns in a strip of the tool bar, apart by at least minGap dark columns.
int inkGroups(const QImage& strip, int minGap)
{
    int groups = 0;
    int gap = minGap;
    for (int x = 0; x < strip.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < strip.height() && !ink; ++y)
            ink = qGray(strip.pixel(x, y)) > 110;
        if (ink) {
            groups += gap >= minGap ? 1 : 0;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return groups;
}

} // namespace

void journey_ViewToolBar::statusRowsAndZoomReadout_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
}

void journey_ViewToolBar::statusRowsAndZoomReadout()
{
    QFETCH(QSize, screen);
    ClientJourney client(QString("client-status-rows-%1").arg(screen.width()), screen);
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString started = client.openAndStart();
    JOURNEY_CHECK(driver, started.isEmpty(), started);

    driver.step("the status bar while the image number grows");
    const int top = client.statusTop();
    // The zoom read-out tells whether the picture was fitted again.
    const QRect readout = client.at(client.zoomReadout());
    const QImage zoom = driver.grab(readout);
    QList<int> tops;
    // Past 100 images at the camera's rate: the number gains a digit or two.
    JourneyDriver::waitFor([&] {
        tops << client.statusTop();
        return false;
    }, 8000, 100);
    driver.screenshot("grown");
    JOURNEY_CHECK(driver, std::all_of(tops.begin(), tops.end(), [&](int t) { return t == top; }),
        QString("the status bar moved: tops %1").arg([&] {
            QStringList list;
            for (int t : tops)
                list << QString::number(t);
            return list.join(' ');
        }()));
    JOURNEY_CHECK(driver, JourneyDriver::differingPixels(driver.grab(readout), zoom) == 0,
        "the picture was fitted again: the zoom changed");

    driver.step("the zoom read-out between its buttons");
    // Zoom out, the read-out, zoom in and the fit switch: four marks apart, none over another.
    const int right = client.viewRight();
    const QImage strip = driver.grab(client.at(QRect(right - 175, 124, 175, 20)));
    driver.screenshot("zoom-group");
    JOURNEY_CHECK(driver, inkGroups(strip, 4) == 4,
        QString("the zoom group shows %1 separate marks, not 4").arg(inkGroups(strip, 4)));

    driver.step("the view's extent while a button shows its hover face");
    // Right after a click on the tool bar the pointer may still show on the button's face.
    const QRect view = client.picture();
    for (const QPoint& button : {client.viewStart(), client.fitSwitch()}) {
        const QRect face = client.at(QRect(button - QPoint(17, 17), QSize(34, 34)));
        const QImage plain = driver.grab(face);
        driver.move(client.at(button));
        JOURNEY_CHECK(driver, driver.waitForChange(face, plain, 10000, 50), "the button shows no hover face");
        const QRect hovered = client.picture();
        JOURNEY_CHECK(driver, hovered == view,
            QString("the view measures %1,%2 %3x%4 under the pointer, %5,%6 %7x%8 without")
                .arg(hovered.x()).arg(hovered.y()).arg(hovered.width()).arg(hovered.height())
                .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height()));
        driver.move(client.at(ClientJourney::kRest));
    }
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_ViewToolBar::popUpsClose()
{
    ClientJourney client("client-view-popups");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString started = client.openAndStart();
    JOURNEY_CHECK(driver, started.isEmpty(), started);
    driver.step("stop, so that only the pop-ups change the screen");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");

    struct PopUp
    {
        const char* name;
        QPoint button;
        QRect area; // where the pop-up stands, from the main window's corner
        QRect kept; // what closing it by its button leaves as it was
    };
    const QList<PopUp> popUps = {
        {"grid spacing and colour", QPoint(569, 132), QRect(560, 170, 150, 50), QRect()},
        {"crosshair", QPoint(511, 132), QRect(560, 170, 300, 100), QRect()},
        // Under the record button, clear of its own arrow: the second click on the
        // arrow closes it and leaves the record mode as it was.
        {"record mode", QPoint(453, 132), QRect(409, 152, 30, 26), QRect(411, 121, 26, 24)},
        {"window division", QPoint(985, 44), QRect(990, 80, 150, 55), QRect()},
    };
    const QPoint outside(700, 450);
    for (const PopUp& p : popUps) {
        const QRect area = client.at(p.area);
        const QImage closed = driver.grab(area);
        const auto isClosed = [&] {
            return JourneyDriver::waitFor(
                [&] { return JourneyDriver::differingPixels(driver.grab(area), closed, 8) < 10; }, 10000);
        };
        const auto open = [&](const QString& how) {
            driver.step(QString(p.name) + ": open, then " + how);
            client.press(p.button);
            JOURNEY_CHECK(driver, driver.waitForChange(area, closed, 10000, 50), "the pop-up did not open");
        };
        open("a click outside");
        driver.screenshot(QString(p.name).replace(' ', '-'));
        client.press(outside);
        JOURNEY_CHECK(driver, isClosed(), "a click outside left the pop-up open");
        open("Escape");
        driver.key("Escape");
        JOURNEY_CHECK(driver, isClosed(), "Escape left the pop-up open");
        if (p.button.y() > 100) {
            const QImage kept = p.kept.isEmpty() ? QImage() : driver.grab(client.at(p.kept));
            // The last press was on this button too: one within the double-click time
            // is taken as the second half of a double click, and opens nothing.
            JourneyDriver::waitFor([] { return false; }, 500, 50);
            open("its button again");
            client.press(p.button);
            JOURNEY_CHECK(driver, isClosed(), "its button again left the pop-up open");
            JOURNEY_CHECK(driver, p.kept.isEmpty() || JourneyDriver::differingPixels(driver.grab(client.at(p.kept)), kept, 8) < 10,
                "closing it by its button changed the tool bar");
        }
    }

    driver.step("the menus work afterwards");
    const QRect menu = client.at(QRect(40, 60, 90, 100));
    const QImage noMenu = driver.grab(menu);
    client.press(ClientJourney::kFileMenu);
    JOURNEY_CHECK(driver, driver.waitForChange(menu, noMenu, 10000, 200), "the File menu did not open");
    driver.screenshot("file-menu");
    driver.key("Escape");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return JourneyDriver::differingPixels(driver.grab(menu), noMenu, 8) < 10;
    }), "the File menu stays");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_ViewToolBar::toolTipsAfterAPopUp()
{
    ClientJourney client("client-view-tooltips");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QString started = client.openAndStart();
    JOURNEY_CHECK(driver, started.isEmpty(), started);
    driver.step("stop, so that only the tip changes the screen");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    driver.step("the crosshair pop-up, closed by Escape");
    const QRect area = client.at(QRect(560, 170, 300, 100));
    const QImage closed = driver.grab(area);
    client.press(QPoint(511, 132));
    JOURNEY_CHECK(driver, driver.waitForChange(area, closed, 10000, 50), "the pop-up did not open");
    driver.key("Escape");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return JourneyDriver::differingPixels(driver.grab(area), closed, 8) < 10;
    }), "Escape left the pop-up open");

    driver.step("the record button's tool tip");
    const QPoint record = client.at(QPoint(424, 132));
    const QRect tip(record + QPoint(-10, 18), QSize(200, 30));
    const QImage noTip = driver.grab(tip);
    // A hand's pointer comes in over several motions, not in one jump.
    driver.move(record + QPoint(-8, 6));
    QTest::qWait(150);
    driver.move(record + QPoint(-3, 2));
    QTest::qWait(150);
    driver.move(record);
    JOURNEY_CHECK(driver, driver.waitForChange(tip, noTip, 4500, 100), "no tool tip after 4.5 s");
    driver.screenshot("tool-tip");
    driver.move(client.at(ClientJourney::kRest));
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ViewToolBar)
#include "journey_ViewToolBar.moc"
