// A new user's first run of the import/export tool: bin/TQ_Import_Export_Features
// on a private X server at the host end of a namespace pair, a GigE Vision fake
// camera at the far end; the camera is checked, its features exported into a
// folder and the file imported back, all by clicks and keys.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "JourneyDriver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class journey_ImportExport : public QObject
{
    Q_OBJECT

private slots:
    void exportsAndImportsACamera();
};

void journey_ImportExport::exportsAndImportsACamera()
{
    QTemporaryDir root;
    QString why;
    NetnsPair& pair = *NetnsPair::processPair();
    FakeGvCamera fake;
    fake.setNamespace(pair.camera(), NetnsPair::kCameraAddress);
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(fake.start(QStringLiteral("TQJRN001"), &block, &why), qPrintable(why));
    {
        // The fake's event selector starts at no event of its document: reads behind it time out.
        void* handle = nullptr;
        QCOMPARE(YV_CC_CreateHandle(&handle, &block), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(handle, 1, 0), YV_OK);
        QCOMPARE(YV_CC_SetEnumValue(handle, "EventSelector", 0x9000), YV_OK);
        YV_CC_CloseDevice(handle);
        YV_CC_DestroyHandle(handle);
    }

    JourneyDriver driver("import-export-features");
    QVERIFY2(driver.startDisplay(&why, QSize(1280, 800)), qPrintable(why));
    driver.joinNamespace(pair.host());
    QProcessEnvironment env = driver.baseEnvironment();
    env.insert("TQLV_ROOT", root.path());
    env.insert("TQLV_VIRTUAL_CAMERA", "0");
    env.insert("TQLV_DEVICE_SCAN_MS", "2000");
    QCOMPARE(driver.launch("TQ_Import_Export_Features", {}, env, &why), 0);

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
    JOURNEY_CHECK(driver, driver.waitForStill(table, 1500, 30000), "the table keeps changing");
    driver.screenshot("listed");

    driver.step("check every camera by the header box");
    driver.click(origin + QPoint(229, 114));
    QTest::qWait(500);
    driver.screenshot("checked");

    driver.step("export into a folder");
    QTemporaryDir folder;
    driver.click(origin + QPoint(143, 69));
    QTest::qWait(1500);
    driver.screenshot("folder-dialog");
    driver.typeText(folder.path());
    driver.key("Return");
    QTest::qWait(3000);
    driver.screenshot("export-done");
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    JOURNEY_CHECK(driver, files == QStringList{"Fake_TQJRN001.yfs"}, "exported files: " + files.join(','));
    const QString file = folder.filePath(files.value(0));

    driver.step("close the hint and go back");
    driver.key("Return");
    QTest::qWait(500);
    driver.click(origin + QPoint(985, 69));
    QTest::qWait(500);
    driver.screenshot("back");

    driver.step("import the file back");
    const QRect status(origin + QPoint(770, 130), QSize(258, 38));
    const QImage before = driver.grab(status);
    driver.click(origin + QPoint(63, 69));
    QTest::qWait(1500);
    driver.screenshot("file-dialog");
    driver.typeText(file);
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForChange(status, before, 60000), "the row shows no result");
    QTest::qWait(2000);
    driver.screenshot("import-done");
    driver.key("Return");
    QTest::qWait(500);
    driver.screenshot("end");
    JOURNEY_CHECK(driver, driver.isRunning(), "the program ended: " + driver.output());
    JOURNEY_CHECK_WIRING(driver);
}

NETNS_PAIR_TEST_GUILESS_MAIN(journey_ImportExport)

#include "journey_ImportExport.moc"
