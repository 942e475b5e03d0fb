// The settings dialog's six pages as a user meets them: each opened from the
// page list and looked at, a shortcut set by pressing it and a user level
// chosen, both checked in LocalConfig.ini after OK, and the dialog in Chinese.
#include "ClientJourney.h"

#include <QDirIterator>
#include <QSettings>

class journey_SettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void everyPageThenOk();
};

namespace {

// In the dialog: the page list's entries, one per 40 pixels.
QPoint entry(int row)
{
    return QPoint(90, 66 + 40 * row);
}

// The client's settings file below its folders.
QString settingsFile(const QString& root)
{
    QDirIterator it(root, {"LocalConfig.ini"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// In the dialog.
constexpr QPoint kExpert{376, 100};
constexpr QPoint kConnectField{533, 78};
constexpr int kFieldStep = 38;
constexpr QPoint kOk{645, 476};
constexpr QPoint kCancel{734, 476};

} // namespace

void journey_SettingsPages::everyPageThenOk()
{
    ClientJourney client("client-settings-pages");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;

    driver.step("open the settings on General");
    client.press(ClientJourney::kSettingsMenu);
    client.press(ClientJourney::kSettingsFirst);
    quint64 dialog = driver.waitForWindow("^Settings$", 15000);
    JOURNEY_CHECK(driver, dialog, "no settings dialog");
    QRect frame = driver.windowRect(dialog);
    const char* names[] = {"general", "recording", "network", "buffer", "resend", "shortcut"};
    for (int row = 0; row < 6; ++row) {
        driver.step(QString("show the %1 page").arg(names[row]));
        driver.click(frame.topLeft() + entry(row));
        driver.move(frame.topLeft() + QPoint(700, 480));
        driver.waitForStill(frame, 300, 5000);
        driver.screenshot(names[row]);
    }

    driver.step("choose Expert and set F5 for Connect/Disconnect");
    driver.click(frame.topLeft() + entry(0));
    driver.click(frame.topLeft() + kExpert);
    driver.click(frame.topLeft() + entry(5));
    driver.click(frame.topLeft() + kConnectField);
    driver.key("F5");
    driver.move(frame.topLeft() + QPoint(700, 480));
    driver.screenshot("F5 captured");
    driver.step("OK");
    driver.click(frame.topLeft() + kOk);
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Settings$", 15000), "the dialog stays after OK");
    {
        QSettings saved(settingsFile(client.root.path()), QSettings::IniFormat);
        JOURNEY_CHECK(driver, saved.value("General/UserLevel").toInt() == 1,
            "user level " + saved.value("General/UserLevel").toString());
        JOURNEY_CHECK(driver, saved.value("ShortcutKey/Connect").toInt() == int(Qt::Key_F5),
            "Connect key " + saved.value("ShortcutKey/Connect").toString());
    }

    driver.step("a conflicting shortcut is refused, Cancel puts F2 back");
    client.press(ClientJourney::kSettingsMenu);
    client.press(ClientJourney::kSettingsFirst + QPoint(0, 25 * 5));
    dialog = driver.waitForWindow("^Settings$", 15000);
    JOURNEY_CHECK(driver, dialog, "no settings dialog on Shortcut");
    frame = driver.windowRect(dialog);
    driver.click(frame.topLeft() + kConnectField + QPoint(0, kFieldStep));
    driver.key("ctrl+alt+m");
    driver.move(frame.topLeft() + QPoint(700, 480));
    driver.screenshot("conflict");
    driver.click(frame.topLeft() + kOk);
    const quint64 warning = driver.waitForWindow("^Prompt$", 15000);
    JOURNEY_CHECK(driver, warning, "no warning for the conflict");
    driver.screenshot("conflict warning");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 15000), "the warning stays");
    JOURNEY_CHECK(driver, !driver.findWindows("^Settings$").isEmpty(), "the dialog closed on a conflict");
    driver.click(frame.topLeft() + kCancel);
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Settings$", 15000), "the dialog stays after Cancel");
    {
        QSettings saved(settingsFile(client.root.path()), QSettings::IniFormat);
        JOURNEY_CHECK(driver, saved.value("ShortcutKey/Grabbing").toInt() == int(Qt::Key_F2),
            "Grabbing key " + saved.value("ShortcutKey/Grabbing").toString());
    }

    driver.step("open the Help menu");
    client.press(ClientJourney::kHelpMenu);
    driver.screenshot("help menu");
    driver.key("Escape");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_SettingsPages)
#include "journey_SettingsPages.moc"
