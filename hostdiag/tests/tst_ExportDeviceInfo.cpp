/*
 * Runs the diagnostic export against a made-up host in a temporary folder and compares the written
 * files, octet for octet in most cases, with the expected text. Before each test, init() builds
 * that host from environment variables, faked facts and a new target folder, all process-wide
 * state. Most tests then feed cameras through an item reader, call runExport(), which starts the
 * thread and waits for its end signal, and read the result below savePath(). The others check
 * refused starts, a second start, destruction during a run and the two static number and text
 * formatters.
 */
#include "YVSExportDeviceInfoThread.h"
#include "HostDetector.h"
#include "NetnsProcess.h"
#include "TestCameras.h"
#include "YVSInterface.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// U+FF1A as its three UTF-8 octets, so the constant does not depend on the encoding the compiler
// assumes for the source.
const QString kColon = QString::fromUtf8("\xEF\xBC\x9A");
// A label line: the full-width colon and one space before the value.
const QString kSep = kColon + " ";

// A failed QVERIFY returns from this helper only: the test is marked as failed, yet its next lines
// still run.
void writeFile(const QString& path, const QByteArray& data)
{
    // The folders above the file are made first, because open() creates a file but no folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened gives a text no export writes, so a comparison tells it from an
// empty file. It is opened without QIODevice::Text, which leaves the CR LF line ends as they are
// on disk.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Builds one item for a reader to return. Type 8 fills the GigE half of the info union, any other
// type the USB half, so the interface item of type 3 carries USB fields too and must be skipped by
// its type alone.
StructBundleCamera camera(int type, const QString& text, const char* model)
{
    StructBundleCamera c;
    c.itemType = type;
    c.displayText = text;
    c.devInfo.nTLayerType = type == 8 ? YV_GIGE_DEVICE : YV_USB_DEVICE;
    if (type == 8) {
        std::strncpy(c.devInfo.SpecialInfo.stGigEInfo.chModelName, model, 31);
        std::memcpy(c.devInfo.SpecialInfo.stGigEInfo.chSerialNumber, "SN0123456789ABCD", 16); // full: no NUL
        c.devInfo.SpecialInfo.stGigEInfo.nCurrentIp = 0xC0A80A02;
        // The value is above the largest int, so the field holds a negative number; the file must
        // still show 192.168.10.1.
        c.nicIp = int(0xC0A80A01);
    } else {
        std::strncpy(c.devInfo.SpecialInfo.stUsb3VInfo.chModelName, model, 63);
        c.deviceState = 14;
    }
    return c;
}

} // namespace

// Each private slot is a test that QTest finds by its meta-object, except init() and the _data
// slot, which it calls by their special names. Since the class stands in a .cpp with Q_OBJECT, the
// .moc include at the end is required.
class TstExportDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so no test sees the folders of
    // another.
    void init()
    {
        // Replacing the pointer deletes the former QTemporaryDir, and with it the former folder
        // tree.
        m_root.reset(new QTemporaryDir);
        const QString r = m_root->path();
        qputenv("TQLV_ROOT", (r + "/root").toUtf8());
        qputenv("TQLV_SYSROOT", (r + "/sys").toUtf8());
        writeFile(r + "/sys/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "performance\n");
        YVSInterface::Test::resetAll();
        // Each fact gets its own name as value, such as "cpu-value", so two swapped lines would
        // show. The odd spellings are the keys and have to stay the same here and in the expected
        // text.
        for (const char* fact : {"operatingSys", "cpu", "numOfCpu", "totalMmeory", "availbleMmeory"})
            YVSInterface::Test::setFact(fact, QString::fromLatin1(fact) + "-value");
        // The Chinese test leaves the language at "CH"; this puts the next test back to English.
        YVSInterface::setLanguage("ENG");
        // Three entries for the splitting of Path, one plain value and one unset variable: the
        // three cases of the environment file.
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        qputenv("YVCAM_COMMON_RUNENV", "/opt/TQLV/Runtime");
        qunsetenv("YVCAM_GIGE_DEBUG_HEARTBEAT");
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
        m_target = r + "/target";
        // The target has to exist, since a start into a missing folder is refused.
        QDir().mkpath(m_target);
    }

    void bundleLayoutAndHostFiles();
    void cameraFilesPerKindInTreeOrder();
    void virtualCameraParameters();
    void chineseLinesFromTheClientTranslation();
    void refusalsAndCancel();
    void secondStartWhileRunningAndDestruction();
    void unwritableFileReportsTheFailure();
    void environmentValueFormat();
    void usageFigure_data();
    void usageFigure();

private:
    QString runExport(YVSExportDeviceInfoThread& thread);

    QScopedPointer<QTemporaryDir> m_root;
    QString m_target;
};

// Runs one export to its end and returns its message. A timeout gives an empty string and a path
// other than savePath() gives "<wrong path>", so the caller's comparison with the message fails in
// both cases.
QString TstExportDeviceInfo::runExport(YVSExportDeviceInfoThread& thread)
{
    // Both connections are made before the start, as SigExportStarted comes while startExport() is
    // still running.
    QSignalSpy started(&thread, &YVSExportDeviceInfoThread::SigExportStarted);
    QStringList ended; // the signal carries references, which a spy cannot hold
    QObject::connect(&thread, &YVSExportDeviceInfoThread::SigEndExport,
        [&](QString& message, QString& path) { ended << message << path; });
    thread.startExport(m_target);
    // QCOMPARE contains a plain return, which does not compile in a function returning QString;
    // the void lambda takes it. A failure is recorded and the function goes on.
    [&]() { QCOMPARE(started.count(), 1); }();
    // Message and path arrive together, hence the size 2. The macro keeps the event loop turning
    // while it waits, for up to 60 seconds.
    [&]() { QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 60000); }();
    if (ended.size() == 2 && ended[1] != thread.savePath())
        return QStringLiteral("<wrong path>");
    return ended.value(0);
}

void TstExportDeviceInfo::bundleLayoutAndHostFiles()
{
    const QString sdkLog = YVSInterface::systemTemp() + "/TQSdkLog";
    writeFile(sdkLog + "/sdk.log", "sdk line\n");
    writeFile(sdkLog + "/sub/old.log", "old\n");
    // The link is made before its target. The target is written next, so that link.log is missing
    // from the bundle because it is a link and not because it leads nowhere.
    QVERIFY(QFile::link(m_root->path() + "/secret", sdkLog + "/link.log"));
    writeFile(m_root->path() + "/secret", "not for the bundle");
    const QString clientLog = YVSInterface::userDataPath() + "/" + YVSInterface::appName() + "Log";
    writeFile(clientLog + "/client.log", "client line\n");

    YVSExportDeviceInfoThread thread(nullptr);
    QCOMPARE(runExport(thread), QStringLiteral("Export Succeeded."));
    const QString b = thread.savePath();
    QVERIFY(QFileInfo(b).fileName().startsWith("Devices Information-"));
    QCOMPARE(QFileInfo(b).path(), m_target);

    QCOMPARE(readText(b + "/1-Log/SDKLog/sdk.log"), QStringLiteral("sdk line\n"));
    QCOMPARE(readText(b + "/1-Log/SDKLog/sub/old.log"), QStringLiteral("old\n"));
    QVERIFY(!QFileInfo::exists(b + "/1-Log/SDKLog/link.log")); // no symlink followed
    QCOMPARE(readText(b + "/1-Log/ClientLog/client.log"), QStringLiteral("client line\n"));
    QVERIFY(QDir(b + "/2-NIC Information").exists());
    QVERIFY(QDir(b + "/2-NIC Information").entryList(QDir::Files).isEmpty()); // no adapter in the fixture

    const QString sys = b + "/3-Computer and System Information";
    // Labels are padded to 16 characters to line up the colons; a value that is not known leaves
    // its line in place, empty.
    QCOMPARE(readText(sys + "/1-USB Controller Information.txt"),
        "Driver Name     " + kSep + "\r\nDriver Provider " + kSep + "\r\nDriver Date     " + kSep
            + "\r\nDriver Version  " + kSep + "\r\n");
    QCOMPARE(readText(sys + "/2-System Information.txt"),
        "System              " + kSep
            + "operatingSys-value\r\n"
              "CPU Name            "
            + kSep
            + "cpu-value\r\n"
              "Number of CPU Cores "
            + kSep
            + "numOfCpu-value\r\n"
              "Total Memory        "
            + kSep
            + "totalMmeory-value\r\n"
              "Available Memory    "
            + kSep
            + "availbleMmeory-value\r\n"
              "Power               "
            + kSep + "performance\r\n");
    // A list shows one entry per line with a semicolon, a single value has none, and the unset
    // variable still gets its heading and an indented blank line.
    QCOMPARE(readText(sys + "/3-Environment Variable.txt"),
        "Path" + kColon
            + "\r\n    /usr/local/bin;\r\n    /usr/bin;\r\n    /bin;\r\n"
              "\r\nYVCAM_COMMON_RUNENV"
            + kColon
            + "\r\n    /opt/TQLV/Runtime\r\n"
              "\r\nYVCAM_GIGE_DEBUG_HEARTBEAT"
            + kColon + "\r\n    \r\n");
    QCOMPARE(readText(b + "/4-Driver Status/Driver Status.txt"),
        "GigE Driver " + kSep + "Uninstalled\r\nU3V Driver  " + kSep + "Uninstalled\r\n");
    // Both camera folders exist even though this thread has neither a tree nor a reader.
    QVERIFY(QDir(b + "/5-Cameras Information/GigE Cameras").exists());
    QVERIFY(QDir(b + "/5-Cameras Information/U3V Cameras").exists());
}

// Numbers count within a kind, not along the list: "Cam B" is the fourth item but the second GigE
// camera, so its file starts with 2, while the one U3V camera starts with 1. The slash and
// backslash of "Cam\A/1" are dropped from the file name.
void TstExportDeviceInfo::cameraFilesPerKindInTreeOrder()
{
    YVSExportDeviceInfoThread thread(nullptr);
    thread.setItemReader([] {
        return QList<StructBundleCamera>{camera(8, "Cam\\A/1", "MV-GE"), camera(3, "an interface", ""),
            camera(9, "U3V one", "MV-U3"), camera(8, "Cam B", "MV-GE2")};
    });
    // Neither kind of camera can be opened here, and the export still succeeds: that is noted in
    // the camera's file and does not count as a failed export.
    QCOMPARE(runExport(thread), QStringLiteral("Export Succeeded."));
    const QString cams = thread.savePath() + "/5-Cameras Information";
    QCOMPARE(QDir(cams + "/GigE Cameras").entryList(QDir::Files), QStringList({"1-CamA1.txt", "2-Cam B.txt"}));
    QCOMPARE(QDir(cams + "/U3V Cameras").entryList(QDir::Files), QStringList({"1-U3V one.txt"}));
    const QString failed
        = "\r\n\r\nParameter Information" + kColon + "\r\n    Parameter not obtained: failed to open device\r\n";
    // The serial number fills its 16 octets without a NUL, so this also checks that reading stops
    // at the end of the field.
    QCOMPARE(readText(cams + "/GigE Cameras/1-CamA1.txt"),
        "Devices Information" + kColon
            + "\r\n"
              "    Network Card IP  "
            + kSep
            + "192.168.10.1\r\n"
              "    Device IP        "
            + kSep
            + "192.168.10.2\r\n"
              "    Model Name       "
            + kSep
            + "MV-GE\r\n"
              "    Serial Number    "
            + kSep
            + "SN0123456789ABCD\r\n"
              "    Firmware Version "
            + kSep + "\r\n" + failed);
    QCOMPARE(readText(cams + "/U3V Cameras/1-U3V one.txt"),
        "Devices Information" + kColon
            + "\r\n"
              "    GUID             "
            + kSep
            + "\r\n"
              "    Model Name       "
            + kSep
            + "MV-U3\r\n"
              "    Serial Number    "
            + kSep
            + "\r\n"
              "    Firmware Version "
            + kSep
            + "\r\n"
              "    USB Port Type    "
            + kSep + "USB 2.0\r\n" + failed);
}

void TstExportDeviceInfo::virtualCameraParameters()
{
    // The in-process camera by its model: any other GigE camera the scan lists
    // (another program's fake camera on the same network) is no part of this test.
    YV_CC_DEVICE_INFO virtualCamera{};
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &virtualCamera));
    QCOMPARE(virtualCamera.nTLayerType, YV_GIGE_DEVICE);
    StructBundleCamera cam = camera(8, "Virtual", "");
    // Replaces the whole info made by camera(), leaving only the item type, the name and the
    // adapter address from it.
    cam.devInfo = virtualCamera;
    YVSExportDeviceInfoThread thread(nullptr);
    thread.setItemReader([&] { return QList<StructBundleCamera>{cam}; });
    QCOMPARE(runExport(thread), QStringLiteral("Export Succeeded."));
    const QString text = readText(thread.savePath() + "/5-Cameras Information/GigE Cameras/1-Virtual.txt");
    const QString parameters = text.mid(text.indexOf("Parameter Information"));
    QStringList labels;
    // mid(1) drops the heading line; the blank lines between groups are skipped below, so the
    // labels alone are compared, in order.
    for (const QString& line : parameters.split("\r\n").mid(1)) {
        if (!line.isEmpty())
            labels << line.section(kColon, 0, 0).trimmed();
    }
    const QStringList expected = {"GEV SCPD", "GEV SCPS Packet Size", "Device Link Speed", "GEV PAUSE Frame Reception",
        "Trigger Mode", "Trigger Selector", "Trigger Source", "Line Selector", "Line Debouncer Time", "Pixel Format"};
    QCOMPARE(labels, expected);
    // Every value read: nothing failed.
    QVERIFY2(!parameters.contains("Acquisition failed"), qPrintable(parameters));
    QVERIFY(!parameters.contains("failed to open device"));
    // Values differ between runs, so only their form is checked: digits, the unit, then the blank
    // line that closes the group.
    QVERIFY(QRegularExpression("GEV SCPS Packet Size       " + kSep + "\\d+\\(B\\)\r\n\r\n")
                .match(parameters)
                .hasMatch());
    QVERIFY(QRegularExpression("Pixel Format               " + kSep + "[A-Z][^\r]+\r\n\r\n$")
                .match(parameters)
                .hasMatch());
}

void TstExportDeviceInfo::chineseLinesFromTheClientTranslation()
{
    QTranslator translator;
    QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Client_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    YVSInterface::setLanguage("CH");
    YVSExportDeviceInfoThread thread(nullptr);
    const QString message = runExport(thread);
    // Removed before the first comparison, which would leave the function early on a failure. The
    // texts checked below are already written by then.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(message, QString::fromUtf8("导出成功。"));
    QVERIFY(QFileInfo(thread.savePath()).fileName().startsWith(QString::fromUtf8("设备信息-")));
    // Padding counts characters: "GigE驱动" has six, so "U3V驱动" gets one space.
    QCOMPARE(readText(thread.savePath() + QString::fromUtf8("/4-驱动状态/驱动状态.txt")),
        QString::fromUtf8("GigE驱动") + kSep + QString::fromUtf8("未安装\r\nU3V驱动 ") + kSep
            + QString::fromUtf8("未安装\r\n"));
    QVERIFY(QDir(thread.savePath() + QString::fromUtf8("/5-相机信息/GigE 相机")).exists());
}

void TstExportDeviceInfo::refusalsAndCancel()
{
    YVSExportDeviceInfoThread thread(nullptr);
    QSignalSpy refused(&thread, &YVSExportDeviceInfoThread::SigExportRefused);
    QSignalSpy started(&thread, &YVSExportDeviceInfoThread::SigExportStarted);

    thread.startExport(QString()); // cancelled
    QCOMPARE(refused.count(), 0);

    thread.startExport(m_root->path() + "/no/such/folder");
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.last().at(0).toString(), YVSInterface::GenerateYVSErrorDesc(-30));

    // The limit is on UTF-8 octets. Each turn adds 27, so the loop stops somewhere from 257 to
    // 283. The folder is then really created, leaving its length as the reason for the refusal.
    QString deep = m_target;
    while (deep.toUtf8().size() <= 256)
        deep += "/abcdefghijklmnopqrstuvwxyz";
    QVERIFY(QDir().mkpath(deep));
    thread.startExport(deep);
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.last().at(0).toString(), YVSInterface::GenerateYVSErrorDesc(-31));
    QCOMPARE(started.count(), 0);
    // A refused start must not leave an empty bundle folder in the target.
    QVERIFY(QDir(m_target).entryList({"Devices Information-*"}, QDir::Dirs).isEmpty());
}

// On the heap, so that the test decides when the destructor runs; the path is copied first because
// the object is gone when the file is checked.
void TstExportDeviceInfo::secondStartWhileRunningAndDestruction()
{
    auto* thread = new YVSExportDeviceInfoThread(nullptr);
    QSignalSpy started(thread, &YVSExportDeviceInfoThread::SigExportStarted);
    thread->startExport(m_target);
    QCOMPARE(started.count(), 1);
    const QString first = thread->savePath();
    // A quick run may already be over here, and a second start would then be a valid new export.
    if (thread->isRunning()) {
        thread->startExport(m_root->path()); // the run owns its folder: nothing changes
        QCOMPARE(started.count(), 1);
        QCOMPARE(thread->savePath(), first);
    }
    delete thread; // waits for the run
    QVERIFY(QFileInfo::exists(first + "/4-Driver Status/Driver Status.txt"));
}

void TstExportDeviceInfo::unwritableFileReportsTheFailure()
{
    // A folder where the driver file should go: that file cannot be written.
    YVSExportDeviceInfoThread thread(nullptr);
    // The reader is the hook for this: it is called within startExport(), after savePath() is set
    // and before the driver file is written.
    thread.setItemReader([&] {
        // Runs on the GUI thread at the start, when the bundle folder exists.
        QDir().mkpath(thread.savePath() + "/4-Driver Status/Driver Status.txt");
        return QList<StructBundleCamera>();
    });
    QCOMPARE(runExport(thread), YVSInterface::GenerateYVSErrorDesc(-25));
    QVERIFY(QFileInfo(thread.savePath() + "/4-Driver Status/Driver Status.txt").isDir());
    // Hidden files are listed too, so a leftover partial file with a leading dot would also be
    // found.
    QVERIFY(
        QDir(thread.savePath() + "/4-Driver Status").entryList(QDir::Files | QDir::Hidden).isEmpty()); // no part of it
    QVERIFY(QFileInfo::exists(thread.savePath() + "/3-Computer and System Information/2-System Information.txt"));
}

// Empty entries are dropped and the rest get a semicolon each. A value without a colon stays as it
// is, and so does a lone colon, which has no entry to show.
void TstExportDeviceInfo::environmentValueFormat()
{
    QCOMPARE(YVSExportDeviceInfoThread::formatEnvValue("/a::/b:"), QStringLiteral("    /a;\r\n    /b;\r\n"));
    QCOMPARE(YVSExportDeviceInfoThread::formatEnvValue("/only"), QStringLiteral("    /only\r\n"));
    QCOMPARE(YVSExportDeviceInfoThread::formatEnvValue(":"), QStringLiteral("    :\r\n"));
    QCOMPARE(YVSExportDeviceInfoThread::formatEnvValue(""), QStringLiteral("    \r\n"));
}

// The figure is the percentage of the link used, with two significant digits. 12,500,000 octets
// are 100,000,000 bits, just what 1000 Mbit/s carries in 100 ms, so 100 percent, printed as
// "1e+02". 1234 octets are 9872 bits, or 0.009872 percent, printed as "0.0099". A zero speed or
// interval would divide by zero and a counter that went back would turn negative; these give "0".
void TstExportDeviceInfo::usageFigure_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5 MB in 100 ms at 1 Gbit/s") << qint64(0) << qint64(12500000) << 1000 << 100 << "1e+02";
    QTest::newRow("1.25 MB") << qint64(1000) << qint64(1251000) << 1000 << 100 << "10";
    QTest::newRow("small") << qint64(0) << qint64(1234) << 1000 << 100 << "0.0099";
    QTest::newRow("zero speed") << qint64(0) << qint64(1000) << 0 << 100 << "0";
    QTest::newRow("zero interval") << qint64(0) << qint64(1000) << 1000 << 0 << "0";
    QTest::newRow("counter went back") << qint64(5000) << qint64(10) << 1000 << 100 << "0";
}

void TstExportDeviceInfo::usageFigure()
{
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(int, speed);
    QFETCH(int, ms);
    QFETCH(QString, text);
    QCOMPARE(YVSExportDeviceInfoThread::usageText(before, after, speed, ms), text);
}

NETNS_TEST_MAIN(TstExportDeviceInfo)
#include "tst_ExportDeviceInfo.moc"
