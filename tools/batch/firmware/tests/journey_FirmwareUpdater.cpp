// A new user's first firmware update: bin/TQ_Firmware_Updater on a private X
// server in a namespace of the driver's own, in English and in Chinese; the
// virtual camera is ticked, an image chosen in the file dialog and loaded,
// all by clicks and keys.
#include "FirmwareFixture.h"
#include "JourneyDriver.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QRegularExpression>

// One test that runs once per data row. It sees the program only from outside: pixels, windows,
// and the files left under its root folder.
class journey_FirmwareUpdater : public QObject
{
    Q_OBJECT

private slots:
    void updatesTheVirtualCamera_data();
    void updatesTheVirtualCamera();
};

// The language is handed to the program as its argument, and the title is what the window must
// then show.
void journey_FirmwareUpdater::updatesTheVirtualCamera_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("english") << "ENG" << "Firmware Updater";
    QTest::newRow("chinese") << "CH" << QString::fromUtf8("固件升级工具");
}

// Walks the steps in order, each relying on the state the one before left on the screen. Clicks
// are fixed offsets from the window's corner, so a change of layout means changing the points
// here.
void journey_FirmwareUpdater::updatesTheVirtualCamera()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QTemporaryDir root;
    QString why;
    JourneyDriver driver(QStringLiteral("firmware-updater-") + QString::fromLatin1(QTest::currentDataTag()));
    // A machine that cannot make the namespace skips the test; once there is one, a display that
    // does not start is a failure.
    if (!driver.createNamespace(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    QProcessEnvironment env = driver.baseEnvironment();
    // The program's settings and data go to a folder that is deleted with the test, so the runs do
    // not see each other's.
    env.insert("TQLV_ROOT", root.path());
    QCOMPARE(driver.launch("TQ_Firmware_Updater", {language}, env, &why), 0);

    driver.step("the window opens");
    const quint64 window = driver.waitForWindow("^" + QRegularExpression::escape(title) + "$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    // Guards the offsets below: at another size the clicks would land on other controls.
    JOURNEY_CHECK(driver, frame.size() == QSize(1058, 632), "window size");
    const QPoint origin = frame.topLeft();
    const QRect firstRow(origin + QPoint(231, 140), QSize(802, 38));
    driver.step("the virtual camera is listed");
    // A listed row holds dark text; a placeholder row none.
    const auto listed = [&] {
        const QImage row = driver.grab(firstRow);
        int dark = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                dark += qGray(row.pixel(x, y)) < 100 ? 1 : 0;
        // Grey values below 100 count as dark, and more than 100 such pixels count as text, which
        // leaves room for stray dark dots.
        return dark > 100;
    };
    JOURNEY_CHECK(driver, JourneyDriver::waitFor(listed, 60000, 200), "no camera row");
    // The row must stay the same for 1.5 s before it is clicked, since a late update of the list
    // could change it under the mouse.
    JOURNEY_CHECK(driver, driver.waitForStill(firstRow, 1500, 30000), "the row keeps changing");
    driver.screenshot("listed");

    driver.step("tick the camera");
    driver.click(origin + QPoint(249, 159));
    driver.waitForIdle(window);
    driver.screenshot("ticked");

    driver.step("choose the image in the file dialog");
    QDir(root.path()).mkpath(QStringLiteral("fw"));
    const QString image = root.filePath(QStringLiteral("fw/camera.dav"));
    // Differs per language, for example TQ-JRN-ENG, so the version cell has something new to show
    // in both runs.
    const QByteArray version = "TQ-JRN-" + language.toLatin1();
    QVERIFY(writeAll(image, cameraImage(version)));
    driver.click(origin + QPoint(886, 76));
    const quint64 dialog = driver.waitForWindow(language == "CH" ? QString::fromUtf8("选择升级文件")
                                                                  : QStringLiteral("Select Update File"));
    JOURNEY_CHECK(driver, dialog != 0, "no file dialog");
    driver.waitForFocus(dialog);
    driver.screenshot("file-dialog");
    // The full path is typed into the dialog, so the folder it opened in does not matter.
    driver.typeText(image);
    driver.key("Return");
    driver.waitForFocus(window);
    driver.screenshot("file-chosen");

    driver.step("update and confirm");
    const QRect status(origin + QPoint(792, 145), QSize(234, 34));
    const QRect versionCell(origin + QPoint(636, 145), QSize(152, 34));
    // Both pictures are taken before the click, because the waits below look for a difference from
    // them.
    const QImage before = driver.grab(status);
    const QImage oldVersion = driver.grab(versionCell);
    driver.click(origin + QPoint(941, 76));
    // The question takes the keys.
    JourneyDriver::waitFor([&] { return driver.focusWindow() && driver.focusWindow() != window; });
    driver.screenshot("confirm");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForChange(status, before, 30000), "the row shows no progress");
    driver.screenshot("updating");
    // An unchanged status cell for 2 s is taken as the end of the run.
    JOURNEY_CHECK(driver, driver.waitForStill(status, 2000, 60000), "the run does not end");
    driver.screenshot("updated");
    JOURNEY_CHECK(driver, driver.waitForChange(versionCell, oldVersion, 60000, 20), "the new version does not show");
    const QSettings config(root.path() + "/ProgramData/LocalConfig.ini", QSettings::IniFormat);
    QStringList configs;
    QDirIterator it(root.path(), {QStringLiteral("LocalConfig.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        configs << it.next();
    // Exactly one file of this name may exist under the root; a second would mean that settings
    // went to another folder as well.
    JOURNEY_CHECK(driver, configs.size() == 1, "LocalConfig.ini: " + configs.join(','));
    const QSettings written(configs.value(0), QSettings::IniFormat);
    JOURNEY_CHECK(driver, written.value("Recording/FirmwareUpdateFolder").toString() == root.filePath("fw"),
        "folder key: " + written.value("Recording/FirmwareUpdateFolder").toString());
    QStringList left;
    // Hidden files are searched too, so a repacked image left behind anywhere under the root would
    // show up.
    QDirIterator dav(root.path(), {QStringLiteral("*.dav")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (dav.hasNext())
        left << dav.next();
    // The chosen image must be the only one left: the temporary copy goes with the run.
    JOURNEY_CHECK(driver, left == QStringList{image}, "files left: " + left.join(','));

    driver.step("back to the file page");
    driver.click(origin + QPoint(990, 76));
    driver.waitForIdle(window);
    driver.screenshot("back");

    driver.step("the column list");
    driver.click(origin + QPoint(1014, 79));
    driver.waitForIdle(window);
    driver.screenshot("columns");
    // The same button clicked a second time, after the picture of the open list.
    driver.click(origin + QPoint(1014, 79));
    driver.waitForIdle(window);
    // Catches a program that ended during the last clicks, which no later wait would notice.
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

// The test process needs no display of its own; the windows belong to the launched program.
QTEST_GUILESS_MAIN(journey_FirmwareUpdater)

#include "journey_FirmwareUpdater.moc"
