// What a new user meets on the way: the feature dock keeps its width through a
// language switch, and the project's file dialog opens in the home folder, then
// where the user saved last.
#include "ClientJourney.h"

#include <QDir>
#include <QFile>

class journey_FirstUse : public QObject
{
    Q_OBJECT

private slots:
    void featureDockKeepsItsWidthInChinese();
    void projectDialogOpensAtHomeThenWhereSaved();
};

namespace {

// In the main window: Help > Language > the entry, English first.
constexpr QPoint kLanguageEntry{319, 72};
constexpr QPoint kChineseEntry{462, 97};
// The Chinese menu bar's titles are narrower.
constexpr QPoint kChineseHelpMenu{255, 45};
// File > Save As, a row below Save.
constexpr QPoint kFileSaveAs{78, 156};

} // namespace

void journey_FirstUse::featureDockKeepsItsWidthInChinese()
{
    ClientJourney client("client-dock-language");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    driver.move(client.at(ClientJourney::kRest));
    // The dock begins where the view's tool bar ends.
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.viewRight() < 1000; }, 15000), "no feature dock");
    driver.waitForStill(client.at(QRect(QPoint(0, 0), QSize(1367, 769))), 500, 10000);
    const int englishRight = client.viewRight();
    driver.screenshot("english");

    driver.step("switch to Chinese");
    JOURNEY_CHECK(driver,
        driver.clickThrough({client.at(ClientJourney::kHelpMenu), client.at(kLanguageEntry), client.at(kChineseEntry)}),
        "no Help > Language menu");
    driver.move(client.at(ClientJourney::kRest));
    driver.waitForStill(client.at(QRect(QPoint(0, 0), QSize(1367, 769))), 500, 10000);
    driver.screenshot("chinese");
    const int chineseRight = client.viewRight();
    JOURNEY_CHECK(driver, qAbs(chineseRight - englishRight) <= 2,
        QString("the dock went from %1 to %2 px").arg(1367 - englishRight).arg(1367 - chineseRight));

    driver.step("back to English");
    JOURNEY_CHECK(driver,
        driver.clickThrough({client.at(kChineseHelpMenu), client.at(kLanguageEntry - QPoint(31, 0)),
            client.at(kChineseEntry - QPoint(31, 25))}),
        "no Help > Language menu");
    driver.move(client.at(ClientJourney::kRest));
    driver.waitForStill(client.at(QRect(QPoint(0, 0), QSize(1367, 769))), 500, 10000);
    driver.screenshot("english again");
    JOURNEY_CHECK(driver, qAbs(client.viewRight() - englishRight) <= 2, "the dock changed its width again");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_FirstUse::projectDialogOpensAtHomeThenWhereSaved()
{
    ClientJourney client("client-dialog-folders");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");

    // A name alone goes where the dialog opened: the home folder.
    driver.step("save the project under a name alone");
    const QDir home(client.root.path());
    client.press(ClientJourney::kFileMenu);
    client.press(ClientJourney::kFileSave);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Save Project File$", 15000), "no file dialog");
    driver.screenshot("save dialog");
    driver.typeText("first");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForWindow("^Saved$", 30000), "no word that it saved");
    driver.key("Return");
    JOURNEY_CHECK(driver, QFile::exists(home.filePath("first.ycfg")),
        "not saved in the home folder " + home.path() + ": " + QDir::current().entryList({"first*"}).join(' '));
    QFile::remove(QDir::current().filePath("first.ycfg"));

    driver.step("save as, into a folder of the user's");
    JOURNEY_CHECK(driver, home.mkpath("projects"), "no folder");
    client.press(ClientJourney::kFileMenu);
    client.press(kFileSaveAs);
    const QString failed = client.saveThroughDialog("Save Project File", home.filePath("projects/second.ycfg"));
    JOURNEY_CHECK(driver, failed.isEmpty(), failed);

    driver.step("save as again: the dialog opens in that folder");
    client.press(ClientJourney::kFileMenu);
    client.press(kFileSaveAs);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Save Project File$", 15000), "no file dialog");
    driver.key("ctrl+a");
    driver.typeText("third");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForWindow("^Saved$", 30000), "no word that it saved");
    driver.key("Return");
    JOURNEY_CHECK(driver, QFile::exists(home.filePath("projects/third.ycfg")), "not saved in the folder used last");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_FirstUse)
#include "journey_FirstUse.moc"
