// The upgrade worker on real cameras: the virtual camera, which takes
// firmware, and GigE Vision fake camera processes at the far end of a
// namespace pair, which have no way to take it; real files throughout. The
// progress loop's clock and sleep are scripted where no camera stalls.
#include "FakeGvCamera.h"
#include "FirmwareFixture.h"
#include "FwBundler.h"
#include "NetnsPair.h"
#include "QUpgradeThread.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// What one upgrade run left behind, copied out of the signal spies once the worker thread had
// ended.
struct Run {
    QList<int> progress;
    QStringList reports;
    int ends = 0;
    int begins = 0;
};

// Runs a whole upgrade on the worker's own thread and blocks until it ends. The spies record by
// direct connection, so they fill while this thread waits and need no event loop. They may be read
// only after wait() has returned. There is no time limit here, so a worker that never finishes
// hangs the test.
Run runWorker(const StructDeviceInfo& info, const QString& path)
{
    QUpgradeThread worker;
    QSignalSpy begin(&worker, &QUpgradeThread::SigDeviceBeginUpgarde);
    QSignalSpy end(&worker, &QUpgradeThread::SigDeviceEndUpgrade);
    QSignalSpy info_(&worker, &QUpgradeThread::SigDeviceUpgradeInfo);
    QSignalSpy progress(&worker, &QUpgradeThread::SigDeviceUpgradeProgress);
    worker.SetUpgradeInfo(info, path);
    worker.start();
    worker.wait();
    Run run;
    run.begins = begin.size();
    run.ends = end.size();
    for (const QList<QVariant>& args : progress)
        run.progress << args.at(1).toInt();
    // A report counts only if it carries the ID of the camera passed in and its third argument is
    // true. A message sent under another ID therefore shows up as an absent report.
    for (const QList<QVariant>& args : info_) {
        if (args.at(0).toLongLong() == info.nCameraID && args.at(2).toBool())
            run.reports << args.at(1).toString();
    }
    return run;
}

// The names a worker's log lines start with: the camera's model and serial number.
QString logHead(const YV_CC_DEVICE_INFO& block)
{
    // Reads the GigE part of the block, so pass only blocks of GigE cameras. strnlen stops at the
    // field size because a text that fills its field has no terminating zero.
    const YV_GIGE_DEVICE_INFO& g = block.SpecialInfo.stGigEInfo;
    return QString::fromLatin1(g.chModelName, int(strnlen(g.chModelName, sizeof g.chModelName))) + QLatin1Char(' ')
        + QString::fromLatin1(g.chSerialNumber, int(strnlen(g.chSerialNumber, sizeof g.chSerialNumber)))
        + QStringLiteral(": ");
}

// Builds the full report expected for an SDK error. The SDK code is translated first, and both the
// bracketed code and the description come from the translated one. The separator is a parameter
// because the reports differ in what stands between code and description.
QString errorText(const char* text, int sdkCode, const char* separator)
{
    const int code = YVSInterface::SDKCode2YVSCode(sdkCode);
    return QString::fromLatin1(text) + YVSInterface::GenerateSDKCode(code) + QLatin1String(separator)
        + YVSInterface::GenerateYVSErrorDesc(code);
}

// A scripted camera for the progress loop: one value per poll, the last one
// repeated, and a clock that moves only when the loop sleeps.
struct Script {
    // Must hold at least one value, as poll() falls back on the last one: {50, 40} gives 50, 40,
    // 40 and so on.
    QList<unsigned> values;
    // Zero-based index of the poll that fails. Polls count up from 0, so -1 never matches and no
    // poll fails.
    int failAt = -1;
    int polls = 0;
    int sleeps = 0;
    qint64 now = 0;

    // The functions returned here, by clock() and by sleep() hold a pointer to this Script, so it
    // must stay in place and outlive the loop that calls them.
    QUpgradeThread::Poll poll()
    {
        return [this](unsigned* p) {
            // Counted before the failure check, so a failing poll is included: failAt 2 ends with
            // polls at 3.
            const int i = polls++;
            if (i == failAt)
                return YV_E_CALLORDER;
            *p = values.at(qMin(i, values.size() - 1));
            return YV_OK;
        };
    }
    QUpgradeThread::Clock clock()
    {
        return [this] { return now; };
    }
    QUpgradeThread::Sleep sleep()
    {
        return [this](int ms) {
            ++sleeps;
            now += ms;
        };
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, each once per row of its _data slot. The
// virtual camera keeps its firmware from one case to the next, so a case compares with the version
// it has just loaded or read beforehand, not with a fixed starting version.
class tst_QUpgradeThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goodImageIsLoaded();
    void bundleGivesTheBoardsImage();
    void badInputs_data();
    void badInputs();
    void fakeCameraTakesNoFirmware();
    void heldCameraCannotBeOpened();
    void scriptedProgress_data();
    void scriptedProgress();
    void camlBaudrate_data();
    void camlBaudrate();
    void repackStemKeepsTheFolder_data();
    void repackStemKeepsTheFolder();
    void bundlerRefuses_data();
    void bundlerRefuses();

private:
    QStringList leftRepackFiles() const;

    TestRoot m_root;
    QTemporaryDir m_files;
    // Bound when the test object is built, so processPair() must already return a pair by then.
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_virtual{};
    YV_CC_DEVICE_INFO m_fakeBlock{};
    // Raised before each image that should be accepted, so its version is new in this run. A
    // camera still showing an earlier image cannot pass for an upgraded one.
    int m_nextVersion = 0;
};

void tst_QUpgradeThread::initTestCase()
{
    QVERIFY(m_root.isValid() && m_files.isValid());
    qRegisterMetaType<QString>("QString");
    QString why;
    // The namespace has to be set before start(), which launches the camera and fills m_fakeBlock
    // for the later cases.
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    QVERIFY2(m_fake.start(QStringLiteral("TQFW0001"), &m_fakeBlock, &why), qPrintable(why));
    m_virtual = TestCameras::virtualCamera();
    // The same cases run against the virtual camera's USB3 Vision listing, which takes the upgrade open.
    const bool usb = qgetenv("TQLV_VIRTUAL_CAMERA") == "usb3";
    // Only the exact value usb3 selects the USB expectations; any other value, or none, expects a
    // GigE listing and the ordinary open.
    QCOMPARE(m_virtual.nTLayerType, usb ? YV_USB_DEVICE : YV_GIGE_DEVICE);
    QCOMPARE(QUpgradeThread::UsesUpgradeOpen(m_virtual), usb);
}

void tst_QUpgradeThread::cleanupTestCase()
{
    // The fake camera lives inside the pair's namespace, so it is stopped before the pair is
    // destroyed.
    m_fake.stop();
    m_pair.destroy();
}

QStringList tst_QUpgradeThread::leftRepackFiles() const
{
    // Hidden files are asked for too, so a leftover with a leading dot is still noticed.
    // Subfolders are not searched.
    return QDir(YVSInterface::userDataPath()).entryList({QStringLiteral("*.dav")}, QDir::Files | QDir::Hidden);
}

void tst_QUpgradeThread::goodImageIsLoaded()
{
    const QByteArray version = "TQ-FW-" + QByteArray::number(++m_nextVersion) + ".0";
    const QString path = m_files.filePath(QStringLiteral("good.dav"));
    QVERIFY(writeAll(path, cameraImage(version)));
    const Run run = runWorker(recordOf(m_virtual, 1), path);
    QVERIFY2(run.reports.isEmpty(), qPrintable(run.reports.join('|')));
    QCOMPARE(run.begins, 1);
    QCOMPARE(run.ends, 1);
    QCOMPARE(run.progress.mid(0, 6), QList<int>({0, 1, 2, 3, 5, 10}));
    for (int i = 1; i < run.progress.size(); ++i)
        QVERIFY2(run.progress.at(i) >= run.progress.at(i - 1), "the progress went down");
    // One 100 in the list and 100 as its last entry together mean that completion is reported once
    // and nothing follows it.
    QCOMPARE(run.progress.count(100), 1);
    QCOMPARE(run.progress.last(), 100);
    QCOMPARE(listedVersion(), version);
    QCOMPARE(featureVersion(m_virtual), version);
    QCOMPARE(leftRepackFiles(), QStringList());
}

void tst_QUpgradeThread::bundleGivesTheBoardsImage()
{
    const QByteArray wanted = "TQ-B500-" + QByteArray::number(++m_nextVersion);
    const QString path = m_files.filePath(QStringLiteral("bundle.bin"));
    // The wanted image is the second section, so code that simply took the first would load
    // TQ-B400 and fail the version check.
    QVERIFY(writeAll(path, bundle({{0x0400, cameraImage("TQ-B400")}, {0x0500, cameraImage(wanted)}})));
    Run run = runWorker(recordOf(m_virtual, 1), path);
    QVERIFY2(run.reports.isEmpty(), qPrintable(run.reports.join('|')));
    QCOMPARE(listedVersion(), wanted);
    QCOMPARE(leftRepackFiles(), QStringList());

    // Without the camera's board the bundle goes as it is, and the camera refuses it.
    QVERIFY(writeAll(path, bundle({{0x0400, cameraImage("TQ-B400")}})));
    run = runWorker(recordOf(m_virtual, 1), path);
    // The whole text is compared, including the translated code and description, so a failure for
    // any other reason does not pass as this refusal.
    QCOMPARE(run.reports, QStringList({errorText("Failed to Upgrade.", YV_E_FIRMWARE_REFUSED, " ")}));
    QCOMPARE(run.ends, 1);
    QCOMPARE(listedVersion(), wanted);
    QCOMPARE(leftRepackFiles(), QStringList());
}

void tst_QUpgradeThread::badInputs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("report");
    // Only the start of the report is compared, since the code and description after it may differ
    // from row to row.
    const QString failed = QStringLiteral("Failed to Upgrade.");
    QTest::newRow("empty path") << QString() << "Please select the upgrade file.";
    QTest::newRow("missing file") << "missing.dav" << failed;
    QTest::newRow("folder") << "folder" << failed;
    QTest::newRow("other maker") << "other.dav" << failed;
    QTest::newRow("sparse 300 MiB") << "sparse.dav" << failed;
}

void tst_QUpgradeThread::badInputs()
{
    QFETCH(QString, path);
    QFETCH(QString, report);
    // The inputs are made again for every row, so each row can also be run alone.
    QDir(m_files.path()).mkpath(QStringLiteral("folder"));
    QVERIFY(writeAll(m_files.filePath(QStringLiteral("other.dav")), "OTHER-MAKER IMAGE\n" + QByteArray(1024, '\1')));
    {
        // Big on disk only: the camera must refuse it without reading it whole.
        QFile sparse(m_files.filePath(QStringLiteral("sparse.dav")));
        QVERIFY(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(sparse.write("TQVC-FW SPARSE\n") > 0);
        // Extends the 15 bytes written to 314572800 without writing the rest. The file closes at
        // the end of this block, before the worker opens it.
        QVERIFY(sparse.resize(300ll * 1024 * 1024));
    }
    const QByteArray before = listedVersion();
    // An empty path is passed on as it is. Joined to the folder it would name the folder itself,
    // and the case of no file chosen would not be tested.
    const Run run = runWorker(recordOf(m_virtual, 1), path.isEmpty() ? path : m_files.filePath(path));
    QCOMPARE(run.reports.size(), 1);
    QVERIFY2(run.reports.first().startsWith(report), qPrintable(run.reports.first()));
    QCOMPARE(run.ends, 1);
    QCOMPARE(listedVersion(), before);
    // Starts false, so the check below passes only if featureVersion sets it after the failed
    // upgrade.
    bool exclusive = false;
    QCOMPARE(featureVersion(m_virtual, &exclusive), before);
    QVERIFY(exclusive);
    QCOMPARE(leftRepackFiles(), QStringList());
}

// The expected log line is registered before the worker runs, and Qt Test fails the case if it
// never arrives. The pattern is anchored at both ends: the camera's head must come first and
// nothing may follow the bracketed code, unlike the report, which goes on with a description.
void tst_QUpgradeThread::fakeCameraTakesNoFirmware()
{
    const QString path = m_files.filePath(QStringLiteral("fake.dav"));
    QVERIFY(writeAll(path, cameraImage("TQ-FAKE")));
    // The log names the camera that refused.
    QTest::ignoreMessage(QtCriticalMsg,
        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(logHead(m_fakeBlock) + "YV_CC_LocalUpgrade failed.")
            + QStringLiteral("\\[Error Code:0x[0-9A-F]{8}\\]$")));
    const Run run = runWorker(recordOf(m_fakeBlock, 7), path);
    QCOMPARE(run.reports, QStringList({errorText("Failed to Upgrade.", YV_E_SUPPORT, " ")}));
    QCOMPARE(run.ends, 1);
    // Refused before the camera is opened.
    QCOMPARE(run.progress, QList<int>({0, 1}));
    bool exclusive = false;
    // The version returned is ignored; only the flag matters here.
    featureVersion(m_fakeBlock, &exclusive);
    QVERIFY(exclusive);
    QCOMPARE(leftRepackFiles(), QStringList());
}

void tst_QUpgradeThread::heldCameraCannotBeOpened()
{
    // Another program controls the camera.
    void* holder = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&holder, &m_virtual), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(holder, YV_ACCESS_Exclusive, 0), YV_OK);
    const QString path = m_files.filePath(QStringLiteral("held.dav"));
    QVERIFY(writeAll(path, cameraImage("TQ-HELD")));
    const Run run = runWorker(recordOf(m_virtual, 8), path);
    // Released before the checks, because a failing QCOMPARE returns at once and would leave the
    // camera held for the cases after this one.
    YV_CC_CloseDevice(holder);
    YV_CC_DestroyHandle(holder);
    QCOMPARE(run.reports.size(), 1);
    QCOMPARE(run.ends, 1);
    // The description follows the code with no space.
    const QRegularExpression shape(QStringLiteral("^Failed to open handle\\.\\[Error Code:0x[0-9A-F]{8}\\]\\S"));
    QVERIFY2(shape.match(run.reports.first()).hasMatch(), qPrintable(run.reports.first()));
}

// The 1002 polls fit a 200 ms sleep between polls: poll 1001 comes exactly 200 s after the first,
// which is not yet too long, and poll 1002 comes at 200.2 s. In the drop row, taking 40 as fresh
// progress would restart the time at the second poll and give 1003.
void tst_QUpgradeThread::scriptedProgress_data()
{
    QTest::addColumn<QList<unsigned>>("values");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("log");
    const QString timeout = QStringLiteral("Getting progress timeout.");
    const QString costLog = QStringLiteral("Getting progress timeout.Cost: 200 s");
    // Stuck at 0: the first poll after more than 200 s gives up.
    QTest::newRow("stuck") << QList<unsigned>{0} << -1 << false << timeout << 1002 << costLog;
    // 40 after 50 keeps the time of the 50.
    QTest::newRow("drop") << QList<unsigned>{50, 40} << -1 << false << timeout << 1002 << costLog;
    // Above 100 never ends the loop: only the time-out does.
    QTest::newRow("above 100") << QList<unsigned>{150} << -1 << false << timeout << 1002 << costLog;
    QTest::newRow("100 at once") << QList<unsigned>{100} << -1 << true << QString() << 1 << QString();
    QTest::newRow("steps") << QList<unsigned>{0, 30, 30, 99, 100} << -1 << true << QString() << 5 << QString();
    // Polls 0 and 1 return 10, and poll 2 fails and ends the loop at once, with no retry.
    QTest::newRow("failing poll") << QList<unsigned>{10} << 2 << false << "Failed to get upgrade progress." << 3
                                  << "YV_CC_GetUpgradeProcess failed.";
}

// Calls the loop directly on the test's thread. The worker is never started, so no file or camera
// is used; the record only supplies the ID and the names for the log. Simulated time lets 200 s
// pass without waiting.
void tst_QUpgradeThread::scriptedProgress()
{
    QFETCH(QList<unsigned>, values);
    QFETCH(int, failAt);
    QFETCH(bool, reached);
    QFETCH(QString, report);
    QFETCH(int, polls);
    QFETCH(QString, log);
    // Each line names the camera the worker is upgrading.
    if (!log.isEmpty())
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(logHead(m_fakeBlock) + log)));
    Script script;
    script.values = values;
    script.failAt = failAt;
    // A start other than zero shows that elapsed time is measured from the loop's own beginning.
    // Measured from zero, the time-out would come 25 polls early, at 977 instead of 1002.
    script.now = 5000;
    QUpgradeThread worker;
    worker.SetUpgradeInfo(recordOf(m_fakeBlock, 7), QString());
    QSignalSpy progress(&worker, &QUpgradeThread::SigDeviceUpgradeProgress);
    QSignalSpy info(&worker, &QUpgradeThread::SigDeviceUpgradeInfo);
    QCOMPARE(worker.FollowProgress(script.poll(), script.clock(), script.sleep()), reached);
    QCOMPARE(script.polls, polls);
    if (report.isEmpty()) {
        QCOMPARE(info.size(), 0);
    } else {
        QCOMPARE(info.size(), 1);
        QVERIFY2(info.first().at(1).toString().startsWith(report), qPrintable(info.first().at(1).toString()));
        QVERIFY(info.first().at(2).toBool());
    }
    QList<int> sent;
    for (const QList<QVariant>& args : progress)
        sent << args.at(1).toInt();
    // Without success 100 must not be sent at all, so the polled 150 may not be cut down to 100
    // either.
    QCOMPARE(sent.count(100), reached ? 1 : 0);
    if (reached)
        QCOMPARE(sent.last(), 100);
    if (QByteArray(QTest::currentDataTag()) == "100 at once") {
        QCOMPARE(sent, QList<int>({100}));
        // The loop sleeps once even when the very first poll gives 100.
        QCOMPARE(script.sleeps, 1);
    }
    // Polled values are squeezed into 10 to 100, following on from the 10 reached before the loop:
    // 10 + 30 * 90 / 100 = 37, and 99 gives 99.1, sent as 99. A repeated value is sent again.
    if (QByteArray(QTest::currentDataTag()) == "steps")
        QCOMPARE(sent, QList<int>({10, 37, 37, 99, 100}));
}

void tst_QUpgradeThread::camlBaudrate_data()
{
    QTest::addColumn<unsigned>("supported");
    QTest::addColumn<unsigned>("target");
    // 115200 is taken even when a faster rate is also supported. The rows below give the order
    // without it: automax, then the fastest rate in the mask, and 115200 again when nothing in the
    // mask is usable.
    QTest::newRow("115200 wins") << (YV_CAML_BAUDRATE_115200 | YV_CAML_BAUDRATE_921600) << YV_CAML_BAUDRATE_115200;
    QTest::newRow("automax first") << (YV_CAML_BAUDRATE_AUTOMAX | YV_CAML_BAUDRATE_921600) << YV_CAML_BAUDRATE_AUTOMAX;
    QTest::newRow("fastest listed") << (YV_CAML_BAUDRATE_460800 | YV_CAML_BAUDRATE_9600) << YV_CAML_BAUDRATE_460800;
    QTest::newRow("slowest only") << YV_CAML_BAUDRATE_9600 << YV_CAML_BAUDRATE_9600;
    QTest::newRow("none listed") << 0x100u << YV_CAML_BAUDRATE_115200;
    QTest::newRow("nothing") << 0u << YV_CAML_BAUDRATE_115200;
}

void tst_QUpgradeThread::camlBaudrate()
{
    QFETCH(unsigned, supported);
    QFETCH(unsigned, target);
    QCOMPARE(QUpgradeThread::upgradeBaudrate(supported), target);
}

void tst_QUpgradeThread::repackStemKeepsTheFolder_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("stem");
    QTest::newRow("spaces") << QByteArray("M1") << QByteArray("V 2.1") << "M1V2.1";
    // Slashes, backslash, colon and asterisk are dropped while dots stay, so ../../etc becomes
    // ....etc and can no longer climb out of the folder.
    QTest::newRow("path parts") << QByteArray("../../etc") << QByteArray("/x\\y:*") << "....etcxy";
    QTest::newRow("kept") << QByteArray("TQ-VC5000_a") << QByteArray("1.2.0") << "TQ-VC5000_a1.2.0";
}

void tst_QUpgradeThread::repackStemKeepsTheFolder()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, version);
    QFETCH(QString, stem);
    StructDeviceInfo info;
    info.setTransportLayer(YV_GIGE_DEVICE);
    // Copies neither a terminating zero nor checks the size, so the model and version in each row
    // must be shorter than their fields.
    std::memcpy(info.stDevInfo.SpecialInfo.stGigEInfo.chModelName, model.constData(), size_t(model.size()));
    std::memcpy(info.stDevInfo.SpecialInfo.stGigEInfo.chDeviceVersion, version.constData(), size_t(version.size()));
    const QString result = QUpgradeThread::repackStem(info);
    QCOMPARE(result, stem);
    QVERIFY(!result.contains('/') && !result.contains(QStringLiteral("../")));
}

void tst_QUpgradeThread::bundlerRefuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("written");
    const QByteArray image = cameraImage("TQ-ONE");
    QTest::newRow("board found") << bundle({{0x0400, "x"}, {0x0500, image}}) << true;
    QTest::newRow("not a bundle") << image << false;
    QTest::newRow("board missing") << bundle({{0x0400, image}}) << false;
    QTest::newRow("short section") << bundle({{0x0500, image}}).left(40) << false;
    // The length 3 matches abc, which leaves the unreadable board number zz as the only reason to
    // refuse.
    QTest::newRow("bad section line") << QByteArray("TQFW-BUNDLE 1\nBOARD zz 3\nabc") << false;
}

void tst_QUpgradeThread::bundlerRefuses()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, written);
    const QString src = m_files.filePath(QStringLiteral("in.bin"));
    const QString dst = m_files.filePath(QStringLiteral("out.dav"));
    // The row that succeeds leaves its output behind, so it is removed first; otherwise a later
    // refusal would seem to have written a file.
    QFile::remove(dst);
    QVERIFY(writeAll(src, content));
    QCOMPARE(Fw_Bundler::repack(QFile::encodeName(src).constData(), 0x0500, QFile::encodeName(dst).constData()),
        written ? 1 : 0);
    // A refusal must leave no output at all, not even an empty or partial file.
    QCOMPARE(QFile::exists(dst), written);
    if (written) {
        QFile out(dst);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), cameraImage("TQ-ONE"));
    }
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_QUpgradeThread)

#include "tst_QUpgradeThread.moc"
