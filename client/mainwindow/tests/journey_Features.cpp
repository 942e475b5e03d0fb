// The feature dock's files: export the virtual camera's features, change a
// value in the feature tree, import the file again through the difference
// dialog, see it succeed, and read the old value back in the tree.
#include "ClientJourney.h"

#include <QFile>

namespace {

// Pixels of one of the kit's hint marks on the screen: its circle's fill colour.
int markPixels(const JourneyDriver& driver, QRgb mark)
{
    const QImage screen = driver.grab();
    int count = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            count += qAbs(qRed(p) - qRed(mark)) <= 8 && qAbs(qGreen(p) - qGreen(mark)) <= 8
                    && qAbs(qBlue(p) - qBlue(mark)) <= 8
                ? 1
                : 0;
        }
    return count;
}

// Pixels of text (light on the table's dark rows) in a screen area.
int textPixels(const JourneyDriver& driver, const QRect& area)
{
    const QImage image = driver.grab(area);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).lightness() > 140 ? 1 : 0;
    return count;
}

const QRgb kSuccessMark = qRgb(0x11, 0xB7, 0x11);
const QRgb kFailureMark = qRgb(0xD8, 0x3B, 0x3B);

} // namespace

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
    const int success = markPixels(driver, kSuccessMark);
    const int failure = markPixels(driver, kFailureMark);
    client.press(importButton);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Load Features$", 15000), "no file dialog");
    driver.typeText(file);
    driver.key("Return");
    const quint64 difference = driver.waitForWindow("^Feature Difference$", 30000);
    JOURNEY_CHECK(driver, difference, "no difference dialog");
    // One row, the frame rate: what the camera derives from it (ResultingFrameRate) is not offered.
    const QRect dialog = driver.windowRect(difference);
    // The Feature Name cell of the first row; the category cell may span rows.
    const QRect firstRow(dialog.topLeft() + QPoint(262, 98), QSize(360, 30));
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return textPixels(driver, firstRow) > 50; }),
        "the difference list is empty");
    driver.waitForStill(dialog, 500);
    driver.screenshot("difference");
    JOURNEY_CHECK(driver, textPixels(driver, firstRow.translated(0, 38)) < 5, "the difference list has a second row");
    driver.click(dialog.topLeft() + QPoint(700, 540));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Feature Difference$", 15000), "the difference dialog stays");

    // The frame rate changes what the camera derives from it (ResultingFrameRate):
    // no refusal of the camera's own, the box says the load completed.
    driver.step("see the import succeed");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return markPixels(driver, kSuccessMark) > success + 200 || markPixels(driver, kFailureMark) > failure + 200;
    }, 60000), "no word on the import");
    driver.screenshot("imported");
    JOURNEY_CHECK(driver, markPixels(driver, kSuccessMark) > success + 200, "the import is reported as failed");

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
