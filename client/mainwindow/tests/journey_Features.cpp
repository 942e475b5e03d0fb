// The feature dock's files: export the virtual camera's features, change a
// value in the feature tree, import the file again through the difference
// dialog, and read the old value back in the tree.
#include "ClientJourney.h"

#include <QFile>

class journey_Features : public QObject
{
    Q_OBJECT

private slots:
    void exportChangeImport();
    void restartWithoutCamera();
};

void journey_Features::exportChangeImport()
{
    ClientJourney client("client-features");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    // The dock starts where the view ends; its buttons and tree sit at fixed offsets from there.
    const int dock = client.viewRight();
    const QPoint importButton(dock + 143, 134);
    const QPoint exportButton(dock + 183, 134);
    const QPoint acquisitionControl(dock + 14, 359);
    const QPoint frameRateEditor(dock + 356, 550);
    const QRect frameRateText = client.at(QRect(dock + 251, 539, 150, 22));

    driver.step("export the features");
    const QString file = client.root.filePath("features.yfs");
    client.press(exportButton);
    const QString failed = client.saveThroughDialog("Save Features", file);
    JOURNEY_CHECK(driver, failed.isEmpty(), failed);
    QFile saved(file);
    JOURNEY_CHECK(driver, saved.open(QIODevice::ReadOnly) && saved.readAll().contains("AcquisitionFrameRate"),
        "the file lacks the frame rate");

    driver.step("change the frame rate in the feature tree");
    const QImage category = driver.grab(frameRateText);
    client.press(acquisitionControl);
    JOURNEY_CHECK(driver, driver.waitForChange(frameRateText, category, 15000, 30), "the category did not open");
    JOURNEY_CHECK(driver, driver.waitForStill(frameRateText, 500), "the tree keeps changing");
    const QImage exported = driver.grab(frameRateText);
    driver.click(client.at(frameRateEditor));
    driver.key("ctrl+a");
    driver.typeText("12.5");
    driver.key("Return");
    driver.move(client.at(ClientJourney::kRest));
    JOURNEY_CHECK(driver, driver.waitForChange(frameRateText, exported, 15000, 30), "the value did not change");

    driver.step("import the file");
    client.press(importButton);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Load Features$", 15000), "no file dialog");
    driver.typeText(file);
    driver.key("Return");
    const quint64 difference = driver.waitForWindow("^Feature Difference$", 30000);
    JOURNEY_CHECK(driver, difference, "no difference dialog");
    driver.click(driver.windowRect(difference).topLeft() + QPoint(700, 540));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Feature Difference$", 15000), "the difference dialog stays");

    driver.step("read the value back");
    driver.move(client.at(ClientJourney::kRest));
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return JourneyDriver::differingPixels(driver.grab(frameRateText), exported, 16) < 10;
    }, 30000), "the tree does not show the exported value");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

// The dock's place is restored at the next start, but with no camera open the dock
// stays hidden, as at the first start, until a camera opens.
void journey_Features::restartWithoutCamera()
{
    ClientJourney client("client-features-restart");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const int noDock = client.viewRight();
    driver.step("open the virtual camera: the dock comes");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.viewRight() < noDock - 200; }),
        "no feature dock");
    CLOSE_CLIENT_JOURNEY(client);

    driver.step("start again with no camera open");
    QString why;
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("restarted");
    JOURNEY_CHECK(driver, client.viewRight() == noDock, "the feature dock is shown with no camera open");
    driver.step("open the camera again: the dock comes back");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return client.viewRight() < noDock - 200; }),
        "no feature dock after the restart");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_Features)
#include "journey_Features.moc"
