// The log viewer as a user meets it, on a private X server inside a network
// namespace of its own: the log service runs, the client opens the virtual
// camera and its records appear, a second start raises the first window, and
// the table's menu exports the records.
#include "ClientJourney.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

class journey_ViewerRecords : public QObject
{
    Q_OBJECT

private slots:
    void recordsExportAndSecondStart();
};

namespace {

// Text pixels (light on the dark table) in an area.
int lightPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 140 ? 1 : 0;
    return count;
}

} // namespace

void journey_ViewerRecords::recordsExportAndSecondStart()
{
    ClientJourney client("log-viewer-records");
    PREPARE_CLIENT_JOURNEY(client);
    JourneyDriver& driver = client.driver;
    QString why;

    driver.step("start the log service");
    // The service reads its log folder from Path.ini beside the program: a copy of bin/
    // with the Path.ini the build writes, here for this journey's root. The folder is
    // made by that step, not here.
    const QString app = client.root.filePath("app");
    const QString logs = client.root.filePath("Temp");
    QVERIFY(QDir().mkpath(app) && !QFileInfo::exists(logs));
    QVERIFY(QFile::copy(qEnvironmentVariable("TQLV_BIN_DIR") + "/TQLogServer", app + "/TQLogServer"));
    QProcess pathIni;
    QProcessEnvironment buildEnvironment = QProcessEnvironment::systemEnvironment();
    buildEnvironment.insert("TQLV_ROOT", client.root.path());
    buildEnvironment.remove("TQLV_TEMP_DIR");
    pathIni.setProcessEnvironment(buildEnvironment);
    pathIni.start("cmake", {"-DOUT=" + app + "/Path.ini", "-P", qEnvironmentVariable("TQLV_SOURCE_DIR") + "/cmake/WritePathIni.cmake"});
    QVERIFY2(pathIni.waitForFinished(60000) && pathIni.exitCode() == 0, pathIni.readAllStandardError().constData());
    QVERIFY(QFileInfo(logs).isDir());
    QVERIFY2(driver.launch(app + "/TQLogServer", {}, client.environment(), &why) >= 0, qPrintable(why));

    driver.step("start the log viewer");
    const int first = driver.launch("TQ_LogViewer", {}, client.environment(), &why);
    QVERIFY2(first >= 0, qPrintable(why));
    const quint64 viewer = driver.waitForWindow("^Log Viewer$", 60000);
    JOURNEY_CHECK(driver, viewer, "no log viewer window: " + driver.output(first));
    // The table: below the viewer's title and tool bar, above its bottom edge.
    const QRect table = driver.windowRect(viewer).adjusted(10, 120, -10, -40);
    const int emptyText = lightPixels(driver.grab(table));

    driver.step("open the virtual camera in the client");
    JOURNEY_CHECK(driver, client.launchClient(&why), why);
    const QRect covered = table & client.at(QRect(QPoint(0, 0), QSize(1367, 769)));
    JOURNEY_CHECK(driver, !covered.isEmpty(), "the client does not cover the log viewer");
    JOURNEY_CHECK(driver, client.openCamera(ClientJourney::kFirstCamera), "the camera did not open");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] {
        QFile log(logs + "/TQSdkLog/SDK_00.log");
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("Open device succeeded");
    }, 30000), "the service wrote no record of the opening");
    const QImage clientOnTop = driver.grab(covered);

    driver.step("start the log viewer a second time");
    const int second = driver.launch("TQ_LogViewer", {}, client.environment(), &why);
    QVERIFY2(second >= 0, qPrintable(why));
    JOURNEY_CHECK(driver, driver.waitForExit(30000, nullptr, second), "the second log viewer keeps running");
    JOURNEY_CHECK(driver, driver.findWindows("^Log Viewer$").size() == 1, "two log viewer windows");
    JOURNEY_CHECK(driver, driver.waitForChange(covered, clientOnTop, 15000, 1000), "the first log viewer was not raised");

    driver.step("see the camera's records");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return lightPixels(driver.grab(table)) > emptyText + 500; }, 30000),
        "no records in the table");

    driver.step("export through the table's menu");
    driver.rightClick(table.topLeft() + QPoint(200, 40));
    driver.key("Down");
    driver.key("Return");
    JOURNEY_CHECK(driver, driver.waitForWindow("^Export All Logs$", 15000), "no file dialog");
    const QString exported = client.root.filePath("exported.txt");
    driver.typeText(exported);
    driver.key("Return");
    JOURNEY_CHECK(driver, JourneyDriver::waitFor([&] { return QFile::exists(exported); }, 15000), "nothing exported");
    QFile file(exported);
    JOURNEY_CHECK(driver, file.open(QIODevice::ReadOnly), "cannot read the export");
    const QByteArray content = file.readAll();
    JOURNEY_CHECK(driver, content.contains("Open device succeeded") && content.contains("LogType:Info"),
        "the export lacks the camera's records: " + QString::fromUtf8(content.left(400)));
    JOURNEY_CHECK_WIRING(driver);
}

QTEST_GUILESS_MAIN(journey_ViewerRecords)
#include "journey_ViewerRecords.moc"
