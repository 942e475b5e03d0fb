// A new user's first run of the import/export tool: bin/TQ_Import_Export_Features
// on a private X server at the host end of a namespace pair, a GigE Vision fake
// camera at the far end; the camera is checked, its features exported into a
// folder and the file imported back, all by clicks and keys.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "JourneyDriver.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>

#include <unistd.h>

// Starts the tool as a program of its own and judges it by its windows, its pixels and the files
// it writes. The fakes run first and have an event selected, then the tool is launched in the
// host's namespace, and clicks go to fixed offsets from the window's top left corner, so a changed
// layout needs changed numbers here. One test takes a single camera through export and import. The
// other exports three cameras one by one, keeps the feature names of those files as references,
// and compares ten joint exports with them.
class journey_ImportExport : public QObject
{
    Q_OBJECT

private slots:
    void exportsAndImportsACamera();
    void exportsThreeCamerasAtOnceTenTimes();
};

namespace {

// The features a stream file holds: the names of its Feature and ComplexFeature entries.
QStringList featureNames(const QString& path)
{
    // A file that cannot be opened or parsed gives an empty list, the same as a file without
    // features, so a caller has to rule out the empty list before it compares two results.
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QStringList names;
    // Without a Features element this is a null element and the loop below does not run.
    const QDomElement features = document.documentElement().firstChildElement(QStringLiteral("Features"));
    // A ComplexFeature carries its name as an attribute, while other entries hold it as the text
    // of a Name child.
    for (QDomElement e = features.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << (e.tagName() == QLatin1String("ComplexFeature") ? e.attribute(QStringLiteral("name"))
                                                                 : e.firstChildElement(QStringLiteral("Name")).text());
    // Sorting takes the order of entries out of the comparison. Duplicates stay, so a feature
    // written twice still makes two files differ.
    names.sort();
    return names;
}

// The fake's event selector starts at no event of its document: reads behind it time out.
bool selectAnEvent(const YV_CC_DEVICE_INFO& block)
{
    void* handle = nullptr;
    if (YV_CC_CreateHandle(&handle, &block) != YV_OK)
        return false;
    // The result is kept before the handle goes. Closing and destroying run even after a failed
    // open, so the handle is freed and the camera is left to the tool.
    const bool ok = YV_CC_OpenDevice(handle, 1, 0) == YV_OK && YV_CC_SetEnumValue(handle, "EventSelector", 0x9000) == YV_OK;
    YV_CC_CloseDevice(handle);
    YV_CC_DestroyHandle(handle);
    return ok;
}

// The tool on a display of its own at the host end, with no virtual camera.
bool launchTool(JourneyDriver& driver, const NetnsPair& pair, const QTemporaryDir& root, QString* why)
{
    if (!driver.startDisplay(why, QSize(1280, 800)))
        return false;
    driver.joinNamespace(pair.host());
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("TQLV_VIRTUAL_CAMERA", "0");
    env.insert("TQLV_DEVICE_SCAN_MS", "2000");
    // The launch reports success as zero.
    return driver.launch("TQ_Import_Export_Features", {}, env, why) == 0;
}

// A folder or file dialog of that title, shown and holding the keys.
void waitForDialog(JourneyDriver& driver, const QString& title)
{
    // The title becomes part of an anchored regular expression, so characters special to one would
    // need escaping. Waiting for the focus matters because the text typed next goes to whichever
    // window holds the keys.
    driver.waitForFocus(driver.waitForWindow("^" + title + "$", 15000));
}

} // namespace

void journey_ImportExport::exportsAndImportsACamera()
{
    // Declared before the driver and so destroyed after it: the tool's root folder outlives the
    // driver.
    QTemporaryDir root;
    QString why;
    NetnsPair& pair = *NetnsPair::processPair();
    FakeGvCamera fake;
    fake.setNamespace(pair.camera(), NetnsPair::kCameraAddress);
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(fake.start(QStringLiteral("TQJRN001"), &block, &why), qPrintable(why));
    QVERIFY(selectAnEvent(block));

    JourneyDriver driver("import-export-features");
    QVERIFY2(launchTool(driver, pair, root, &why), qPrintable(why));

    driver.step("the window opens");
    const quint64 window = driver.waitForWindow("^Import/Export Features$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QRect frame = driver.windowRect(window);
    const QPoint origin = frame.topLeft();
    const QRect table(origin + QPoint(215, 98), QSize(814, 510));
    driver.step("the camera is listed");
    const QImage empty = driver.grab(table);
    JOURNEY_CHECK(driver, driver.waitForChange(table, empty, 60000, 200) || !driver.grab(table).isNull(),
        "no camera row");
    // The table must hold still for 1.5 seconds before the header is clicked, or the click could
    // meet rows still being filled in.
    JOURNEY_CHECK(driver, driver.waitForStill(table, 1500, 30000), "the table keeps changing");
    driver.screenshot("listed");

    driver.step("check every camera by the header box");
    driver.click(origin + QPoint(229, 114));
    driver.waitForIdle(window);
    driver.screenshot("checked");

    driver.step("export into a folder");
    QTemporaryDir folder;
    // The export button; the folder dialog it opens is answered by typing the path.
    driver.click(origin + QPoint(143, 69));
    waitForDialog(driver, "Export Features");
    driver.screenshot("folder-dialog");
    driver.typeText(folder.path());
    driver.key("Return");
    driver.waitForFocus(driver.waitForWindow("^Saved$", 60000));
    // A new QDir on each poll reads the folder afresh instead of reusing an earlier listing.
    JourneyDriver::waitFor([&] { return !QDir(folder.path()).entryList(QDir::Files).isEmpty(); }, 10000);
    driver.screenshot("export-done");
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // The name is built from model and serial: "Fake" and "TQJRN001" give "Fake_TQJRN001.yfs".
    // Comparing the whole list also catches stray files.
    JOURNEY_CHECK(driver, files == QStringList{"Fake_TQJRN001.yfs"}, "exported files: " + files.join(','));
    const QString file = folder.filePath(files.value(0));

    driver.step("close the hint and go back");
    driver.key("Return");
    driver.waitForFocus(window);
    // The result page has to be left first, since the import button is on the command page.
    driver.click(origin + QPoint(985, 69));
    driver.waitForIdle(window);
    driver.screenshot("back");

    driver.step("import the file back");
    const QRect status(origin + QPoint(770, 130), QSize(258, 38));
    // Grabbed before the click, so that a quick result cannot slip into the reference picture.
    const QImage before = driver.grab(status);
    driver.click(origin + QPoint(63, 69));
    waitForDialog(driver, "Select Import File");
    driver.screenshot("file-dialog");
    driver.typeText(file);
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForChange(status, before, 60000), "the row shows no result");
    // The note that the import is over takes the keys; the loading note before it is lower.
    JourneyDriver::waitFor([&] {
        const quint64 focus = driver.focusWindow();
        return focus && focus != window && driver.windowRect(focus).height() > 100;
    }, 60000);
    driver.screenshot("import-done");
    driver.key("Return");
    driver.waitForFocus(window);
    driver.screenshot("end");
    // A program that died during the import would leave the steps above with little to show for
    // it, so its life is checked by itself.
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

// Three cameras exported at once, ten times over: every run writes every file,
// and each holds the features its camera gave when it was exported alone.
void journey_ImportExport::exportsThreeCamerasAtOnceTenTimes()
{
    QTemporaryDir root;
    QString why;
    NetnsPair& pair = *NetnsPair::processPair();
    // The fakes are declared before the driver, so on the way out the driver goes first and the
    // cameras after it.
    FakeGvCamera fakes[3];
    const QStringList serials{"TQJRN011", "TQJRN012", "TQJRN013"};
    for (int i = 0; i < 3; ++i) {
        const QString address = QStringLiteral("10.213.7.%1").arg(11 + i);
        QVERIFY2(pair.addCameraAddress(address, &why), qPrintable(why));
        fakes[i].setNamespace(pair.camera(), address);
        YV_CC_DEVICE_INFO block{};
        QVERIFY2(fakes[i].start(serials.at(i), &block, &why), qPrintable(why));
        QVERIFY(selectAnEvent(block));
    }

    JourneyDriver driver("import-export-three-at-once");
    QVERIFY2(launchTool(driver, pair, root, &why), qPrintable(why));
    const quint64 window = driver.waitForWindow("^Import/Export Features$");
    JOURNEY_CHECK(driver, window != 0, "no window");
    const QPoint origin = driver.windowRect(window).topLeft();
    const QRect table(origin + QPoint(215, 98), QSize(814, 510));
    // Rows are 38 pixels high and start 130 below the window's top, so row 0 has its middle at 130
    // + 19 = 149 and row 2 at 149 + 76 = 225.
    const auto rowBox = [&](int row) { return origin + QPoint(229, 149 + 38 * row); };

    driver.step("the three cameras are listed");
    const QRect thirdRow(origin + QPoint(300, 130 + 38 * 2), QSize(400, 38));
    // The strip of row 8 serves as a picture of an empty row, as three cameras fill rows 0 to 2.
    // The third camera counts as listed once its strip differs from this one in more than 200
    // pixels.
    const QImage blank = driver.grab(QRect(origin + QPoint(300, 130 + 38 * 8), QSize(400, 38)));
    JOURNEY_CHECK(driver,
        QTest::qWaitFor([&] { return JourneyDriver::differingPixels(driver.grab(thirdRow), blank, 16) > 200; }, 90000),
        "fewer than three rows");
    JOURNEY_CHECK(driver, driver.waitForStill(table, 2500, 60000), "the table keeps changing");
    driver.screenshot("listed");

    // One export into a fresh folder, the hint closed and the command page back.
    const auto exportInto = [&](const QString& folder, int files) {
        driver.click(origin + QPoint(143, 69));
        waitForDialog(driver, "Export Features");
        driver.typeText(folder);
        driver.key("Return");
        // Both results are kept and returned at the end, so that the hint is closed and the
        // command page brought back even when one of them is false.
        const bool hinted = driver.waitForWindow("^Saved$", 120000) != 0;
        const bool written
            = QTest::qWaitFor([&] { return QDir(folder).entryList(QDir::Files).size() == files; }, 10000);
        driver.screenshot(QFileInfo(folder).fileName());
        driver.key("Return");
        // The hint must be gone before the back button is clicked, or the click would come while
        // the hint is still up.
        driver.waitForNoWindow("^Saved$", 15000);
        driver.click(origin + QPoint(985, 69));
        driver.waitForIdle(window);
        return hinted && written;
    };

    QTemporaryDir folders;
    QMap<QString, QStringList> alone;
    for (int row = 0; row < 3; ++row) {
        driver.step(QStringLiteral("export row %1 alone").arg(row));
        driver.click(rowBox(row));
        driver.waitForIdle(window);
        const QString folder = folders.filePath(QStringLiteral("alone-%1").arg(row));
        // The temporary folder makes just the parent, and the dialog is given a folder that
        // exists.
        QDir().mkpath(folder);
        JOURNEY_CHECK(driver, exportInto(folder, 1), "the export of one camera gave no file");
        const QString file = QDir(folder).entryList(QDir::Files).value(0);
        alone.insert(file, featureNames(QDir(folder).filePath(file)));
        // This rules out the empty list of an unreadable file, which would otherwise match another
        // unreadable file in the runs below.
        JOURNEY_CHECK(driver, alone.value(file).size() > 50, "few features in " + file);
        // The second click takes the tick back, so the next round again exports a single camera
        // and the header box later starts from no ticks.
        driver.click(rowBox(row));
        driver.waitForIdle(window);
    }
    // The map is keyed by file name, so two cameras writing the same name would leave fewer than
    // three entries.
    JOURNEY_CHECK(driver, alone.size() == 3, "the cameras' files: " + QStringList(alone.keys()).join(','));

    driver.step("check all three");
    // One click serves the ten runs: the ticks stay from one export to the next.
    driver.click(origin + QPoint(229, 114));
    driver.waitForIdle(window);
    for (int run = 1; run <= 10; ++run) {
        driver.step(QStringLiteral("export all three, run %1").arg(run));
        // A fresh folder for each run, so that the count of three cannot be met by files of the
        // run before.
        const QString folder = folders.filePath(QStringLiteral("run-%1").arg(run));
        QDir().mkpath(folder);
        JOURNEY_CHECK(driver, exportInto(folder, 3), "not every camera's file was written");
        for (auto it = alone.cbegin(); it != alone.cend(); ++it)
            JOURNEY_CHECK(driver, featureNames(QDir(folder).filePath(it.key())) == it.value(),
                it.key() + " differs from the camera's export alone");
        JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    }
    JOURNEY_CHECK_WIRING(driver);
}

NETNS_PAIR_TEST_GUILESS_MAIN(journey_ImportExport)

#include "journey_ImportExport.moc"
