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

// In the main window: Help > Language > Chinese.
constexpr QPoint kLanguageEntry{319, 72};
constexpr QPoint kChineseEntry{462, 97};
// The Chinese menu bar's titles are narrower.
constexpr QPoint kChineseSettingsMenu{163, 45};
constexpr QPoint kChineseSettingsFirst{177, 72};
constexpr QPoint kChineseHelpMenu{255, 45};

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
        if (row == 1 || row == 5) {
            // The two long pages scroll.
            driver.scroll(frame.topLeft() + QPoint(200, 300), -10);
            driver.waitForStill(frame, 300, 5000);
            driver.screenshot(QString(names[row]) + " scrolled");
            driver.scroll(frame.topLeft() + QPoint(200, 300), 10);
        }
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

    driver.step("switch to Chinese");
    client.press(ClientJourney::kHelpMenu);
    driver.click(client.at(kLanguageEntry));
    driver.screenshot("language menu");
    driver.click(client.at(kChineseEntry));
    driver.move(client.at(ClientJourney::kRest));

    driver.step("the settings in Chinese");
    client.press(kChineseSettingsMenu);
    client.press(kChineseSettingsFirst);
    dialog = driver.waitForWindow("^设置$", 15000);
    JOURNEY_CHECK(driver, dialog, "no Chinese settings dialog");
    frame = driver.windowRect(dialog);
    JOURNEY_CHECK(driver, frame.size() == QSize(640, 470), QString("a %1x%2 dialog").arg(frame.width()).arg(frame.height()));
    for (int row = 0; row < 6; ++row) {
        driver.click(frame.topLeft() + entry(row));
        driver.move(frame.topLeft() + QPoint(560, 450));
        driver.waitForStill(frame, 300, 5000);
        driver.screenshot(QString("chinese %1").arg(names[row]));
        if (row == 1) {
            driver.scroll(frame.topLeft() + QPoint(200, 300), -10);
            driver.waitForStill(frame, 300, 5000);
            driver.screenshot("chinese recording scrolled");
        }
    }
    driver.click(frame.topLeft() + QPoint(frame.width() - 30, 18));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^设置$", 15000), "the Chinese dialog stays");

    driver.step("back to English");
    JOURNEY_CHECK(driver,
        driver.clickThrough({client.at(kChineseHelpMenu), client.at(kLanguageEntry - QPoint(31, 0)),
            client.at(kChineseEntry - QPoint(31, 25))}),
        "no Help > Language menu");
    driver.move(client.at(ClientJourney::kRest));

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_SettingsPages)
#include "journey_SettingsPages.moc"
