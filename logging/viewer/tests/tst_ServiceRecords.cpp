// The camera layer's records, through the real log service, in the viewer's table.
#include "NetnsProcess.h"
#include "LogServerRun.h"
#include "TestCameras.h"

#include <LogTableView.h>
#include <LogViewerSetting.h>
#include <YVCameraControl.h>
#include <YVSInterface.h>
#include <ZYQCustomSortHeaderView.h>
#include <ZYQCustomTest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QItemSelectionModel>

#include <cstring>

namespace {

// In milliseconds. A limit and not a delay: the waits end as soon as their condition holds.
const int kWait = 30000;

// Leaves four records in the log: create, open, close and destroy. The close has no call of its
// own here; destroying the handle of an open device writes it. The && chain stops at the first
// step that fails.
bool openAndCloseVirtualCamera()
{
    YV_CC_DEVICE_INFO camera{};
    void* h = nullptr;
    return TestCameras::find(TestCameras::kVirtualModel, &camera) && YV_CC_CreateHandle(&h, &camera) == YV_OK
        && YV_CC_OpenDevice(h, YV_ACCESS_Control, 0) == YV_OK && YV_CC_DestroyHandle(h) == YV_OK;
}

// Counts line ends, so a last line without one is left out. A file that can't be opened gives 0,
// which lets a caller poll before the file exists.
int lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// Columns as the tests use them: 0 type, 2 message, 3 source line, 4 program name, 5 process id.
// Row 0 is the newest record unless the sort order is changed.
QString cell(const LogTableView& view, int row, int column)
{
    return view.model()->index(row, column).data().toString();
}

} // namespace

// The first test logs through the camera layer inside this process; the second hands raw records
// to run.send(), which gives it control over their line ends. Each starts and stops a service of
// its own.
class TstServiceRecords : public QObject
{
    Q_OBJECT

private slots:
    void cameraRecordsReachTheTable();
    void aRecordWithoutLineEndHidesNoOther();
};

void TstServiceRecords::cameraRecordsReachTheTable()
{
    LogServerRun run;
    LogViewerSettingTest::reset();
    ZYQCustom::Test::clearAnswers();
    QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
    // The viewer creates the service's limits file where the service will look for it.
    QCOMPARE(GetLogServerIniPath(), YVSInterface::systemTemp() + "/TQSdkLog/LogServer.ini");
    QSettings limits(GetLogServerIniPath(), QSettings::IniFormat);
    QCOMPARE(limits.value("File/FileSize").toInt(), 10);
    QCOMPARE(limits.value("Level/LogLevel").toInt(), 7);
    run.writePathIni(QFile::encodeName(YVSInterface::systemTemp()) + "\n");
    QVERIFY(run.start());
    // The port is known once the service has started, and it is put in the environment before the
    // first camera call so that the camera layer's records go to this run.
    qputenv("TQLV_LOG_PORT", QByteArray::number(run.port()));
    const QString log = GetLogFileName();
    QCOMPARE(log, YVSInterface::systemTemp() + "/TQSdkLog/SDK_00.log");
    SetUpdateMilliSecond(100);

    LogTableView view;
    view.show();
    QVERIFY(openAndCloseVirtualCamera());
    QTRY_COMPARE_WITH_TIMEOUT(view.model()->rowCount(), 4, kWait);
    // The camera layer runs inside the test process, so the records bear this program's name and
    // process id.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QStringList newestFirst{"Destroy handle.", "Close device.", "Open device succeeded", "Create handle."};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(cell(view, row, 0), QString("Info"));
        QVERIFY2(cell(view, row, 2).startsWith("DevID:TQVC00001 "), qPrintable(cell(view, row, 2)));
        QVERIFY2(cell(view, row, 2).contains("Description:" + newestFirst[row]), qPrintable(cell(view, row, 2)));
        QVERIFY2(cell(view, row, 3).startsWith("YvCameraControl.dll("), qPrintable(cell(view, row, 3)));
        QCOMPARE(cell(view, row, 4), program);
        QCOMPARE(cell(view, row, 5), pid);
    }

    // The current row stays on its record while newer ones arrive above it.
    view.setCurrentIndex(view.model()->index(1, 2));
    QVERIFY(openAndCloseVirtualCamera());
    QTRY_COMPARE_WITH_TIMEOUT(view.model()->rowCount(), 8, kWait);
    // The record was in row 1, and four new ones above it make that row 5.
    QCOMPARE(view.currentIndex().row(), 5);
    QVERIFY(view.currentIndex().data().toString().contains("Close device."));

    auto* header = qobject_cast<ZYQCustomSortHeaderView*>(view.horizontalHeader());
    QVERIFY(header);
    // Emitted here in place of a click on the header. Ascending puts the oldest record in row 0;
    // the second emit restores newest first, which the export check below needs.
    emit header->SigSortByColumn(1, true);
    QVERIFY(cell(view, 0, 2).contains("Create handle."));
    QCOMPARE(LogViewerSettings().value("Common/IsAscendSort").toInt(), 1);
    emit header->SigSortByColumn(1, false);
    QCOMPARE(LogViewerSettings().value("Common/IsAscendSort").toInt(), 0);

    // Three selected records exported and copied.
    view.clearSelection();
    for (int row = 0; row < 3; ++row)
        view.selectionModel()->select(
            view.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.prepareContextMenu();
    const QList<QAction*> actions = view.menuActions();
    for (QAction* a : actions)
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    const QString out = run.root() + "/three.txt";
    // Queued before the trigger, as the answer to the file name request that the export makes.
    ZYQCustom::Test::pushAnswer(out);
    actions.at(1)->trigger();
    QFile exported(out);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = exported.readAll().split('\n');
    // Three records, each ended by "\r\n": splitting at '\n' gives four parts, the last one empty,
    // and leaves the '\r' at the end of the others.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(lines[i].startsWith(QByteArray::number(i + 1) + ":  LogType:Info;"), lines[i].constData());
        QVERIFY2(lines[i].endsWith("LogProcessID:" + pid.toLatin1() + "\r"), lines[i].constData());
    }
    QVERIFY(lines[0].contains("Destroy handle.") && lines[2].contains("Open device succeeded"));
    // Once emptied, the log holds the requests of the next export alone. A null file name stands
    // for a cancelled choice: no SaveDoneHint and no second file.
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::pushAnswer(QString());
    actions.at(1)->trigger();
    for (const auto& r : ZYQCustom::Test::log())
        QVERIFY(r.kind != ZYQCustom::Test::SaveDoneHint);
    QCOMPARE(QDir(run.root()).entryList({"*.txt"}), QStringList{"three.txt"});
    // Action 1 exports, 3 copies and 4 clears. The clipboard has to hold the same text as the
    // file, line ends included.
    actions.at(3)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8().split('\n'), lines);

    // After a clear only the records written later come back.
    actions.at(4)->trigger();
    QCOMPARE(view.model()->rowCount(), 0);
    QVERIFY(openAndCloseVirtualCamera());
    // The clear empties the table and not the file: 8 old lines and 4 new ones make 12, while the
    // table shows just the 4.
    QTRY_COMPARE_WITH_TIMEOUT(lineCount(log), 12, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(view.model()->rowCount(), 4, kWait);
    QVERIFY(cell(view, 0, 2).contains("Destroy handle."));
    QVERIFY(cell(view, 3, 2).contains("Create handle."));
    QVERIFY(run.stop());
}

// A sender whose record lacks its line end must not make the next sender's Error part
// of its own row, under its type and time.
void TstServiceRecords::aRecordWithoutLineEndHidesNoOther()
{
    LogServerRun run;
    LogViewerSettingTest::reset();
    QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
    run.writePathIni(QFile::encodeName(YVSInterface::systemTemp()) + "\n");
    QVERIFY(run.start());
    SetUpdateMilliSecond(100);
    // Builds a record without a line end; a caller that wants one adds "\n". The type fills 8
    // places, so "Info" gets four spaces after it and "Warning" one.
    const auto record = [](const char* type, const char* text) {
        return QByteArray(type).leftJustified(8, ' ') + "2024-01-02 03:04:05.678 "
            + " DevID:TQVC00001 Source-Line:YvCameraControl.dll(12) ProcessName:TQLV(4242)     Description:" + text
            + " Solution:None";
    };
    LogTableView view;
    run.send(record("Info", "all is well"));
    run.send(record("Error", "the camera is gone") + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(view.model()->rowCount(), 2, kWait);
    QCOMPARE(cell(view, 0, 0), QString("Error"));
    // endsWith shows that nothing of the neighbouring record is stuck to this one.
    QVERIFY2(cell(view, 0, 2).endsWith("Description:the camera is gone Solution:None"), qPrintable(cell(view, 0, 2)));
    QCOMPARE(cell(view, 1, 0), QString("Info"));
    QVERIFY2(cell(view, 1, 2).endsWith("Description:all is well Solution:None"), qPrintable(cell(view, 1, 2)));
    // The next run adds the next record only.
    run.send(record("Warning", "slow link") + "\n");
    // Waits for the type and not for the count; the 3 rows then show that neither earlier record
    // was added twice.
    QTRY_COMPARE_WITH_TIMEOUT(cell(view, 0, 0), QString("Warning"), kWait);
    QCOMPARE(view.model()->rowCount(), 3);
    QVERIFY(run.stop());
}

NETNS_TEST_MAIN(TstServiceRecords)
#include "tst_ServiceRecords.moc"
