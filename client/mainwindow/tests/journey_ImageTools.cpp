// The view's image tools as a user meets them: the histogram window from the
// view's tool bar, its area tool and the sub-plot over the picture, its CSV
// export; a recording from the view's record button with its tip panel; the
// focus gauge; the record-mode pop-up.
#include "ClientJourney.h"

#include <QDirIterator>
#include <QHash>

namespace {

// Rows of the feature dock, from the main window's top: the tree's search field
// and, found by it, PixelFormat.
constexpr int kSearchRow = 205;
constexpr int kPixelFormatRow = 284;

} // namespace

class journey_ImageTools : public QObject
{
    Q_OBJECT

private slots:
    void histogramAndPanels();
    void gaugeGoesWithMono8();
};

void journey_ImageTools::histogramAndPanels()
{
    ClientJourney client("client-imagetools");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera and start");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    driver.screenshot("acquiring");

    // The view tool bar's buttons, from the main window's corner.
    const QPoint histogramButton(605, 134);
    driver.step("open the histogram from the view's tool bar");
    client.press(histogramButton);
    const quint64 window = driver.waitForWindow("^Histogram$", 15000);
    JOURNEY_CHECK(driver, window, "no histogram window");
    const QRect rect = driver.windowRect(window);
    // The table fills in: the Grey row's numbers appear below its header.
    const QRect table(rect.left() + 30, rect.top() + 250, 400, 30);
    const QImage emptyTable = driver.grab(table);
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("histogram");
    const QPoint topRight = rect.topRight();

    driver.step("logarithmic scale");
    driver.click(topRight + QPoint(-236, 210));
    JourneyDriver::waitFor([] { return false; }, 800);
    driver.screenshot("logarithmic");

    driver.step("export the CSV");
    const QString csv = client.root.filePath("histogram.csv");
    driver.click(QPoint(rect.right() - 54, rect.bottom() - 17));
    const QString saved = client.saveThroughDialog("Export", csv);
    JOURNEY_CHECK(driver, saved.isEmpty(), saved);
    QFile file(csv);
    JOURNEY_CHECK(driver, file.open(QIODevice::ReadOnly), "no CSV file");
    const QList<QByteArray> lines = file.readAll().split('\n');
    JOURNEY_CHECK(driver, lines.size() > 260 && lines[0] == "Channel,Min,Max,Mean,Std.Deviation"
            && lines[1].startsWith("grey,") && lines[3] == "axis x,grey" && lines[4].startsWith("0,"),
        "not the histogram's CSV: " + QString::fromLatin1(lines.mid(0, 5).join('|')));

    driver.step("draw an area: the sub-plot stands in");
    driver.click(topRight + QPoint(-144, 165));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Histogram$", 10000), "the histogram window stays");
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("sub-plot");

    driver.step("the sub-plot's button names itself in a tip that reads");
    const QPoint restore = client.at(QPoint(client.viewRight() - 28, client.statusTop() - 127));
    const QRect below(restore + QPoint(-240, 4), QSize(480, 60));
    driver.move(restore + QPoint(-8, 6));
    QTest::qWait(150);
    driver.move(restore + QPoint(-3, 2));
    QTest::qWait(150);
    driver.move(restore);
    // The tip is the box in the theme's tip border colour; the live picture has no such lines.
    QRect tipBox;
    const auto findTip = [&] {
        const QImage image = driver.grab(below);
        const auto border = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0x4A4A4E; };
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x)
                n += border(x, y) ? 1 : 0;
            if (n > 60) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        if (top < 0 || bottom - top < 12)
            return false;
        int left = 0, right = image.width() - 1;
        while (left < right && !border(left, top))
            ++left;
        while (right > left && !border(right, top))
            --right;
        tipBox = QRect(QPoint(left, top), QPoint(right, bottom)).translated(below.topLeft());
        return true;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor(findTip, 4500, 50), "no tool tip on the sub-plot's button");
    driver.screenshot("sub-plot-tip");
    // Inside the border: the surface is the commonest grey, the text the one furthest from it.
    const QImage inside = driver.grab(tipBox.adjusted(2, 2, -2, -2));
    QHash<int, int> greys;
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x)
            ++greys[qGray(inside.pixel(x, y))];
    int surface = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        surface = it.value() > greys.value(surface) ? it.key() : surface;
    int text = surface;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        text = it.value() >= 4 && qAbs(it.key() - surface) > qAbs(text - surface) ? it.key() : text;
    JOURNEY_CHECK(driver, qAbs(text - surface) > 130,
        QString("the tip's text (grey %1) fades into its surface (grey %2)").arg(text).arg(surface));
    driver.move(client.at(ClientJourney::kRest));

    driver.step("the sub-plot's button brings the window back");
    // Its button sits at the sub-plot's top right, a fixed height above the status bar.
    client.press(QPoint(client.viewRight() - 28, client.statusTop() - 127));
    JOURNEY_CHECK(driver, driver.waitForWindow("^Histogram$", 10000), "the histogram window did not come back");
    driver.screenshot("histogram-again");
    driver.step("the window's close button hides it");
    driver.click(topRight + QPoint(-30, 17));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Histogram$", 10000), "the histogram window stays");

    driver.step("record: the tip panel stands over the view and counts");
    // The panel's header row below the view's title and tool bars, right-aligned.
    const QRect tipHeader = client.at(QRect(680, 155, 190, 30));
    const QImage noTip = driver.grab(tipHeader);
    const QPoint recordPress(437, 134);
    client.press(recordPress);
    JOURNEY_CHECK(driver, driver.waitForChange(tipHeader, noTip, 15000, 200), "no tip panel over the view");
    driver.screenshot("recording");
    // The clock right of the blinking dot.
    const QRect clock = client.at(QRect(696, 158, 74, 18));
    const QImage firstSecond = driver.grab(clock);
    JOURNEY_CHECK(driver, driver.waitForChange(clock, firstSecond, 5000, 10), "the clock stands still");
    driver.step("the panel's button unfolds the buffer statistics, which count");
    const QRect statistics = client.at(QRect(680, 192, 190, 100));
    const QImage folded = driver.grab(statistics);
    client.press(QPoint(850, 167));
    JOURNEY_CHECK(driver, driver.waitForChange(statistics, folded, 10000, 200), "no statistics below the clock");
    const QImage counted = driver.grab(statistics);
    JOURNEY_CHECK(driver, driver.waitForChange(statistics, counted, 5000, 10), "the statistics stand still");
    driver.screenshot("recording-statistics");

    driver.step("stop: the panel goes, the video is saved");
    client.press(recordPress);
    JOURNEY_CHECK(driver, driver.waitForWindow("^Saved$", 30000), "no word that the video was saved");
    driver.screenshot("recording-saved");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Saved$", 10000), "the note stays");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return JourneyDriver::differingPixels(noTip, driver.grab(tipHeader), 8) < 20;
    }, 10000), "the tip panel stays after the stop");
    QStringList videos;
    for (QDirIterator it(client.root.path(), {"*.avi"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        videos << it.next();
    JOURNEY_CHECK(driver, videos.size() == 1, "not one video: " + videos.join(", "));
    QFile video(videos.first());
    JOURNEY_CHECK(driver, video.open(QIODevice::ReadOnly) && video.read(4) == "RIFF" && video.size() > 100000,
        "not a recorded video: " + videos.first());

    driver.step("the focus gauge");
    const QRect gaugeArea = client.at(QRect(680, 160, 190, 50));
    const QImage noGauge = driver.grab(gaugeArea);
    client.press(QPoint(643, 134));
    JOURNEY_CHECK(driver, driver.waitForChange(gaugeArea, noGauge, 15000, 200), "no gauge over the view");
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("gauge");

    driver.step("the record-mode pop-up offers the other mode");
    const QRect recordButton = client.at(QRect(414, 124, 20, 20));
    // It stands under the record button, its top-left corner at the button's bottom-left.
    const QRect popupArea = client.at(QRect(409, 152, 30, 26));
    const QImage recordFace = driver.grab(recordButton);
    const QImage noPopup = driver.grab(popupArea);
    client.press(QPoint(453, 134));
    JOURNEY_CHECK(driver, driver.waitForChange(popupArea, noPopup, 10000, 100), "no pop-up under the button");
    driver.screenshot("record-mode");
    driver.click(client.at(QPoint(424, 165)));
    driver.move(client.at(ClientJourney::kRest));
    JOURNEY_CHECK(driver, driver.waitForChange(recordButton, recordFace, 10000, 20),
        "the record button did not change its mode");
    JourneyDriver::waitFor([] { return false; }, 800);
    driver.screenshot("record-mode-chosen");

    driver.step("the gauge goes with its button");
    const QImage withGauge = driver.grab(gaugeArea);
    client.press(QPoint(643, 134));
    JOURNEY_CHECK(driver, driver.waitForChange(gaugeArea, withGauge, 15000, 200), "the gauge stays");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

// The focus gauge is for Mono8 only: a pixel format switched while stopped takes
// it and its button away at once, not at the next start.
void journey_ImageTools::gaugeGoesWithMono8()
{
    ClientJourney client("client-gauge-format");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera, start, show the focus gauge");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureMoves(), "the picture does not move");
    const QPoint gaugeButton(643, 134);
    const QRect gaugeArea = client.at(QRect(680, 160, 190, 50));
    const QImage noGauge = driver.grab(gaugeArea);
    client.press(gaugeButton);
    JOURNEY_CHECK(driver, driver.waitForChange(gaugeArea, noGauge, 15000, 200), "no gauge over the view");
    driver.step("stop");
    client.press(ClientJourney::kListStart);
    JOURNEY_CHECK(driver, client.pictureStill(), "the picture keeps moving");
    driver.waitForStill(gaugeArea, 1000);
    const QImage withGauge = driver.grab(gaugeArea);
    const QRect buttonFace = client.at(QRect(gaugeButton - QPoint(10, 10), QSize(20, 20)));
    const QImage enabledFace = driver.grab(buttonFace);
    driver.screenshot("gauge-stopped");

    driver.step("switch PixelFormat to BayerRG8 in the feature tree");
    const int dock = client.viewRight();
    client.press(QPoint(dock + 234, kSearchRow));
    driver.typeText("Pixel Format");
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("image-format");
    client.press(QPoint(dock + 356, kPixelFormatRow));
    JourneyDriver::waitFor([] { return false; }, 800);
    driver.screenshot("pixel-format-editor");
    driver.typeText("BayerRG8");
    driver.key("Return");
    driver.move(client.at(ClientJourney::kRest));
    JOURNEY_CHECK(driver, driver.waitForChange(gaugeArea, withGauge, 15000, 200), "the gauge stays");
    JOURNEY_CHECK(driver, driver.waitForChange(buttonFace, enabledFace, 15000, 20), "the gauge's button stays enabled");
    driver.screenshot("gauge-gone");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ImageTools)
#include "journey_ImageTools.moc"
