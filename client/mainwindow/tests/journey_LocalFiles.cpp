// Local files through "Select Local File" as a user meets them: the dialog lists
// the files of every type its filter names, a raw dump without an extension
// asks what it holds, as a ".raw" does, and a raw recording opened over a
// colour picture plays its own frames.
#include "ClientJourney.h"

#include <QDir>
#include <QFile>
#include <QImage>

class journey_LocalFiles : public QObject
{
    Q_OBJECT

private slots:
    void listedAndOpened();
    void recordingPlaysOverAPicture();
};

namespace {

// "Select Local File" in the File menu, from the main window's corner.
constexpr QPoint kOpenLocalItem{78, 188};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Grey (the recording's Mono8 frames) and strongly coloured (the PNG) pixels of a grab.
struct Tint
{
    int grey = 0;
    int coloured = 0;
};

Tint tintOf(const QImage& image)
{
    Tint tint;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            const int high = qMax(c.red(), qMax(c.green(), c.blue()));
            const int low = qMin(c.red(), qMin(c.green(), c.blue()));
            // The view's own background is dark grey: only lighter grey counts.
            tint.grey += high - low <= 6 && low > 60 ? 1 : 0;
            tint.coloured += high - low > 100 ? 1 : 0;
        }
    }
    return tint;
}

// Light text pixels in the status bar, between its two buttons.
int statusInk(const ClientJourney& client)
{
    const int top = client.statusTop();
    const QImage bar = client.driver.grab(
        client.at(QRect(client.viewLeft() + 34, top + 2, client.viewRight() - client.viewLeft() - 90, 21)));
    int ink = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            ink += qGray(bar.pixel(x, y)) > 150 ? 1 : 0;
    return ink;
}

} // namespace

void journey_LocalFiles::listedAndOpened()
{
    ClientJourney client("client-localfiles");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QDir root(client.root.path());
    JOURNEY_CHECK(driver, root.mkpath("empty") && root.mkpath("pictures"), "cannot make the folders");
    for (const char* type : {"raw", "jpg", "bmp", "png", "tif"})
        JOURNEY_CHECK(driver, writeFile(root.filePath(QString("pictures/sample.") + type), "x"), "cannot write a file");
    JOURNEY_CHECK(driver, writeFile(root.filePath("pictures/capture"), QByteArray(800000, char(128))),
        "cannot write the raw dump");

    driver.step("Select Local File from the File menu");
    client.press(ClientJourney::kFileMenu);
    client.press(kOpenLocalItem);
    const quint64 dialog = driver.waitForWindow("^Select Local File$", 15000);
    JOURNEY_CHECK(driver, dialog, "no file dialog");
    const QRect rect = driver.windowRect(dialog);
    // The list, below the folder row and above the name and type rows.
    const QRect list = rect.adjusted(8, 80, -8, -90);
    const auto openFolder = [&](const QString& folder) {
        driver.key("ctrl+a");
        driver.typeText(root.filePath(folder) + "/");
        driver.key("Return");
    };
    openFolder("empty");
    JOURNEY_CHECK(driver, driver.waitForStill(list, 800), "the dialog keeps changing");
    const QImage empty = driver.grab(list);

    driver.step("the pictures folder lists its five files");
    openFolder("pictures");
    JOURNEY_CHECK(driver, driver.waitForChange(list, empty, 15000, 200), "the dialog lists no files");
    driver.waitForStill(list, 800);
    driver.screenshot("files-listed");

    driver.step("the raw dump without an extension asks what it holds");
    driver.key("ctrl+a");
    driver.typeText("capture");
    driver.key("Return");
    const quint64 information = driver.waitForWindow("^Edit File Information$", 15000);
    JOURNEY_CHECK(driver, information, "no file information dialog for the dump");
    driver.waitForStill(driver.windowRect(information), 800);
    driver.screenshot("dump-information");
    driver.key("Escape");
    JOURNEY_CHECK(driver, driver.waitForNoWindow("^Edit File Information$", 15000), "the dialog stays");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

void journey_LocalFiles::recordingPlaysOverAPicture()
{
    ClientJourney client("client-localfiles-recording");
    START_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    const QDir root(client.root.path());

    // A colour picture, then a recording named as the client names its own: whole
    // Mono8 frames, each a grey ramp shifted by its number, fifteen seconds at 25 fps.
    QImage picture(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, x < 320 ? QColor(230, 20, y / 2) : QColor(20, y / 2, 230));
    const QString png = root.filePath("colour.png");
    JOURNEY_CHECK(driver, picture.save(png), "cannot write the picture");
    const int width = 320, height = 240, frames = 375;
    QByteArray raw(width * height * frames, Qt::Uninitialized);
    for (int k = 0; k < frames; ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                raw[(k * height + y) * width + x] = char(80 + (x + 3 * k) % 160);
    const QString recording
        = root.filePath(QString("Video_20261218011500123_w%1_h%2_pMono8_f25.raw").arg(width).arg(height));
    JOURNEY_CHECK(driver, writeFile(recording, raw), "cannot write the recording");

    // Empty, or what failed.
    const auto openFile = [&](const QString& path) -> QString {
        client.press(ClientJourney::kFileMenu);
        client.press(kOpenLocalItem);
        if (!driver.waitForWindow("^Select Local File$", 15000))
            return "no file dialog";
        driver.key("ctrl+a");
        driver.typeText(path);
        driver.key("Return");
        return driver.waitForNoWindow("^Select Local File$", 15000) ? QString() : "the file dialog stays";
    };

    driver.step("open the colour picture");
    QString failed = openFile(png);
    JOURNEY_CHECK(driver, failed.isEmpty(), failed);
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return tintOf(driver.grab(client.at(client.picture()))).coloured > 2000;
    }, 20000), "the picture is not shown");
    driver.screenshot("picture");

    driver.step("open the recording and play it");
    failed = openFile(recording);
    JOURNEY_CHECK(driver, failed.isEmpty(), failed);
    // The Play button's face, which shows Stop while the recording plays.
    // The image showed no Play button: it appears once the recording is open.
    const QRect play = client.at(QRect(client.viewStart() - QPoint(13, 13), QSize(26, 26)));
    const auto ink = [](const QImage& face) {
        int light = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                light += qGray(face.pixel(x, y)) > 150 ? 1 : 0;
        return light;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return ink(driver.grab(play)) > 20; }, 15000),
        "no Play button for the recording");
    driver.waitForStill(play, 500);
    const QImage paused = driver.grab(play);
    client.press(client.viewStart());
    JOURNEY_CHECK(driver, driver.waitForChange(play, paused, 10000, 20), "the Play button keeps its face while playing");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        const Tint tint = tintOf(driver.grab(client.at(client.picture())));
        return tint.grey > 2000 && tint.coloured < 50;
    }, 20000), "the view keeps the picture: no grey frame of the recording");
    driver.screenshot("playing");
    JOURNEY_CHECK(driver, client.pictureMoves(8000), "the recording's frames do not change");
    JOURNEY_CHECK(driver, statusInk(client) > 100, "the status bar stays empty while the recording plays");

    driver.step("the recording ends");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        return JourneyDriver::differingPixels(driver.grab(play), paused, 8) == 0;
    }, 30000), "the Play button does not come back at the end of the recording");
    driver.screenshot("ended");

    CLOSE_CLIENT_JOURNEY(client);
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_LocalFiles)
#include "journey_LocalFiles.moc"
