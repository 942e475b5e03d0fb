// Local files through "Select Local File" as a user meets them: the dialog lists
// the files of every type its filter names, and a raw dump without an extension
// asks what it holds, as a ".raw" does.
#include "ClientJourney.h"

#include <QDir>
#include <QFile>

class journey_LocalFiles : public QObject
{
    Q_OBJECT

private slots:
    void listedAndOpened();
};

namespace {

// "Select Local File" in the File menu, from the main window's corner.
constexpr QPoint kOpenLocalItem{78, 188};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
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

QTEST_GUILESS_MAIN(journey_LocalFiles)
#include "journey_LocalFiles.moc"
