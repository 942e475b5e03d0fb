// The settings dialog opened from the Settings menu and closed again, by its
// Cancel button and by its title bar's close button.
#include "ClientJourney.h"

class journey_Settings : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose();
};

void journey_Settings::openAndClose()
{
    ClientJourney client("client-settings");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;

    struct Way
    {
        const char* item;
        int row;
        QPoint button; // in the dialog
    };
    const Way ways[] = {
        {"General, closed by Cancel", 0, QPoint(734, 476)},
        {"Shortcut, closed by the title bar's button", 5, QPoint(760, 18)},
    };
    for (const Way& way : ways) {
        driver.step(QString("open the settings: ") + way.item);
        client.press(ClientJourney::kSettingsMenu);
        client.press(ClientJourney::kSettingsFirst + QPoint(0, 25 * way.row));
        const quint64 dialog = driver.waitForWindow("^Settings$", 15000);
        JOURNEY_CHECK(driver, dialog, "no settings dialog");
        const QRect frame = driver.windowRect(dialog);
        JOURNEY_CHECK(driver, frame.size() == QSize(790, 500), QString("a %1x%2 dialog").arg(frame.width()).arg(frame.height()));
        driver.screenshot("settings");
        driver.step(QString("close the settings: ") + way.item);
        driver.click(frame.topLeft() + way.button);
        JOURNEY_CHECK(driver, driver.waitForNoWindow("^Settings$", 15000), "the dialog stays");
    }

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Settings)
#include "journey_Settings.moc"
