// The image tools of the feature dock as a user reaches them: the LUT curve
// editor of the image-processing page, its export, the colour-correction row,
// and the "White Balance Settings" window of the basic page.
#include "ClientJourney.h"

#include <QDirIterator>
#include <QFile>

// One long journey through a single client, in which each step builds on the screen the last one
// left. A colour format comes first, then the curve is dragged, enabled and exported, and live
// pictures feed the white balance window. Clicks go to fixed offsets, so the page's scroll
// position is part of the state the steps share. Results are read from screen pixels, window
// titles and the exported file.
class journey_ColourTools : public QObject
{
    Q_OBJECT

private slots:
    void lutEditorCcmRowAndWhiteBalance();
};

void journey_ColourTools::lutEditorCcmRowAndWhiteBalance()
{
    ClientJourney client("client-colour-tools");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    driver.step("open the virtual camera by a double-click");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    // Horizontal offsets in the dock count from the view's right edge, vertical ones from the top
    // of the main window.
    const int dock = client.viewRight();
    const QRect page = client.at(QRect(dock + 2, 186, 360, 510));
    driver.step("show the image-processing page");
    client.press(QPoint(dock + 411, 169));
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps changing");

    driver.step("switch the camera to a colour format");
    QImage before = driver.grab(page);
    // A plain click, not press(), which would move the pointer away while the format list is open.
    // The pointer goes to the rest spot only after the choice.
    driver.click(client.at(QPoint(dock + 359, 279)));
    JOURNEY_CHECK(driver, driver.waitForChange(page, before, 10000, 200), "no format list");
    driver.click(client.at(QPoint(dock + 285, 428)));
    driver.move(client.at(ClientJourney::kRest));

    driver.step("find the colour-correction row");
    // The editor opens the camera's list file when it loads.
    const auto listFile = [&] {
        // The search covers the whole temporary root, which is the client's home as well. The
        // result stays empty until the file exists, so it can be polled.
        QDirIterator it(client.root.path(), {"CCMList_TQVC00001.ini"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return !listFile().isEmpty(); }, 15000), "no list file");
    driver.scroll(client.at(QPoint(dock + 150, 500)), -8);
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps scrolling");
    driver.screenshot("ccm-row");

    driver.step("find the LUT editor");
    // This scroll adds to the one before, and the plot offsets below fit only the position reached
    // by both.
    driver.scroll(client.at(QPoint(dock + 150, 500)), -15);
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps scrolling");
    const QImage plot = driver.grab(client.at(QRect(dock + 40, 440, 260, 260)));
    int green = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x) {
            const QColor c = plot.pixelColor(x, y);
            // Only a strong green counts: (40, 180, 90) does, while white fails on its red and
            // blue.
            green += c.green() > 130 && c.red() < 60 && c.blue() < 120 ? 1 : 0;
        }
    JOURNEY_CHECK(driver, green > 200, QString("no curve in the editor (%1 pixels)").arg(green));
    driver.screenshot("lut-editor");

    driver.step("drag the middle fold point up");
    const QRect plotArea = client.at(QRect(dock + 52, 494, 242, 242));
    const QImage straight = driver.grab(plotArea);
    // Screen y grows downwards, so going from 614 to 554 lifts the point by 60 pixels, about a
    // quarter of the 242-pixel plot. The start is the middle of the plot area.
    driver.drag(client.at(QPoint(dock + 172, 614)), client.at(QPoint(dock + 172, 554)));
    JOURNEY_CHECK(driver, driver.waitForChange(plotArea, straight, 15000, 100), "the curve did not move");
    driver.move(client.at(QPoint(dock + 172, 560)));
    // A condition that is never true makes this a plain pause of 1.5 seconds with the pointer near
    // the dragged point, before the screenshot.
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.screenshot("dragged");
    driver.move(client.at(ClientJourney::kRest));

    driver.step("switch the LUT on");
    driver.scroll(client.at(QPoint(dock + 150, 300)), 1);
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps scrolling");
    // Grabbed only after the page has settled, or the scrolling itself would pass for the items
    // being unlocked.
    before = driver.grab(page);
    client.press(QPoint(dock + 256, 231));
    JOURNEY_CHECK(driver, driver.waitForChange(page, before, 15000, 50), "the LUT items stay locked");
    driver.screenshot("lut-enabled");

    driver.step("export the curve to a text file");
    const QString lutFile = client.root.filePath("curve.txt");
    client.press(QPoint(dock + 362, 467));
    JOURNEY_CHECK(driver, driver.waitForWindow("^Save as txt File$", 15000), "no file dialog");
    // Selecting all first makes the typed full path replace whatever name the dialog suggests.
    driver.key("ctrl+a");
    driver.typeText(lutFile);
    driver.key("Return");
    // The prompt is the sign that the export is done, so the file is read only after it has shown
    // and closed.
    const quint64 prompt = driver.waitForWindow("^Prompt$", 15000);
    JOURNEY_CHECK(driver, prompt, "no word that it exported");
    driver.screenshot("exported");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Prompt$", 15000), "the prompt stays");
    QFile exported(lutFile);
    JOURNEY_CHECK(driver, exported.open(QIODevice::ReadOnly), "no exported file");
    const QByteArray text = exported.readAll();
    // Index and value alternate, one to a line: 0, 0, then index 1. The 2048 line ends therefore
    // make 1024 pairs.
    JOURNEY_CHECK(driver, text.startsWith("0\r\n0\r\n1\r\n") && text.count("\r\n") == 2048,
        "the exported file is not the curve");
    // The dragged point lifted the middle of the line.
    const QList<QByteArray> lines = text.split('\n');
    JOURNEY_CHECK(driver, lines.value(2 * 511 + 1).trimmed().toInt() > 2300, "the export lacks the drag");

    driver.step("start grabbing");
    client.press(client.viewStart());
    JOURNEY_CHECK(driver, client.pictureMoves(), "no live picture");

    driver.step("open the white balance window from the common features");
    client.press(QPoint(dock + 140, 169));
    driver.scroll(client.at(QPoint(dock + 150, 500)), -6);
    JOURNEY_CHECK(driver, driver.waitForStill(page, 500), "the page keeps scrolling");
    client.press(QPoint(dock + 355, 280));
    const quint64 awb = driver.waitForWindow("^White Balance Settings$", 20000);
    JOURNEY_CHECK(driver, awb, "no white balance window");
    JourneyDriver::waitFor([] { return false; }, 2000);
    driver.screenshot("white-balance");

    driver.step("close the prompt, optimize and cancel");
    // The corner is read once, so all later clicks and grabs need the window to stay where it is.
    const QPoint window = driver.windowRect(awb).topLeft();
    driver.click(window + QPoint(381, 262));
    JourneyDriver::waitFor([] { return false; }, 1500);
    driver.click(window + QPoint(891, 470));
    JourneyDriver::waitFor([] { return false; }, 1500);
    // Both views show the captured picture, the After one corrected.
    const auto lit = [&](const QRect& area) {
        const QImage image = driver.grab(area);
        int n = 0;
        // Every fourth pixel both ways gives 100 x 75 = 7500 samples for a 400x300 area, so the
        // limit of 2000 asks for a little over a quarter of them to be lit.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                n += qGray(image.pixel(x, y)) > 60 ? 1 : 0;
        return n;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return lit(QRect(window + QPoint(20, 60), QSize(400, 300))) > 2000
            && lit(QRect(window + QPoint(480, 60), QSize(400, 300))) > 2000;
    }, 15000), "a view shows no picture");
    driver.screenshot("optimized");
    driver.click(window + QPoint(884, 540));
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^White Balance Settings$", 15000), "the window stays");
    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ColourTools)
#include "journey_ColourTools.moc"
