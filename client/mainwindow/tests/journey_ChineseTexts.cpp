// The client in Chinese as a user meets it: the feature tree's favourites
// category reads in Chinese once the feature names are switched to Chinese.
#include "ClientJourney.h"

#include <QSettings>

class journey_ChineseTexts : public QObject
{
    Q_OBJECT

private slots:
    void favouritesInChinese();
};

void journey_ChineseTexts::favouritesInChinese()
{
    ClientJourney client("client-chinese-texts");
    PREPARE_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    {
        QSettings utilKit(client.root.path() + "/ProgramData/UtilKit.ini", QSettings::IniFormat);
        utilKit.setValue("Language", "CH");
    }
    QString why;
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    driver.step("open the virtual camera");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    // The favourites row, the feature tree's first, before and after its names turn Chinese.
    const QRect favourites = client.at(QRect(client.viewRight() + 20, 238, 100, 16));
    JOURNEY_CHECK(driver, driver.waitForStill(favourites, 1000), "the feature tree keeps changing");
    const QImage english = driver.grab(favourites);
    driver.step("the feature names in Chinese");
    client.press(QPoint(client.viewRight() + 30, 134));
    JOURNEY_CHECK(driver, driver.waitForChange(favourites, english, 10000, 30), "the favourites row still reads Favorites");
    driver.screenshot("chinese-tree");
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ChineseTexts)
#include "journey_ChineseTexts.moc"
