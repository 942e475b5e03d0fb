/*
 * Exercises the viewer's data side without a window: splitting log lines into fields, filtering
 * records, following a growing or rotated file, limiting what is kept, and storing settings. Tests
 * write numbered lines to a log under a fresh root and call the tail worker's run directly on the
 * test thread, so the store can be compared as soon as the call returns. The number in a line's
 * description comes back out of the store's working list and shows which lines were taken and in
 * what order. Settings and paths are cached, so a test that changes their source resets them
 * before reading again.
 */
#include <LogRecordStore.h>
#include <LogUpdateThread.h>
#include <LogViewerSetting.h>
#include <YVSInterface.h>
#include <TestRoot.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

QString line(int n, const QString& type = "Info", const QString& source = "YvCameraControl.dll(88)",
    const QString& time = QString())
{
    // Seconds wrap after 60 lines, so line(0) and line(60) carry the same time; the device id and
    // the record number still keep the two texts different.
    const QString t = time.isEmpty() ? QString("2024-01-02 03:04:%1.000 ").arg(n % 60, 2, 10, QChar('0')) : time;
    return QString("%1%2DevID:TQVC%3 Source-Line:%4 ProcessName:prog(4242)     Description:record %5 Solution:none")
        .arg(type.leftJustified(8), t.leftJustified(24))
        .arg(n, 5, 10, QChar('0'))
        .arg(source)
        .arg(n);
}

} // namespace

// A test can run alone or in any order, because init() renews both members and drops the cached
// settings before it.
class TstLogData : public QObject
{
    Q_OBJECT

private:
    // Root of the folder tree a test works in; replacing it in init() deletes the one before.
    QScopedPointer<TestRoot> m_root;
    // The log file the tail worker reads, in the temporary folder below the current root.
    QString m_log;

    // Adds lines at the end of the file, as a running log service would. The file is closed on
    // return, so the bytes are written out before a following tail run. A failed QVERIFY leaves
    // just this helper; the test is marked failed but goes on.
    void append(const QStringList& lines)
    {
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        for (const QString& l : lines)
            f.write(l.toUtf8() + "\r\n");
    }
    // Stands for a rotation: the old file is removed and a new one of the same name holds the
    // given lines alone.
    void rewrite(const QStringList& lines)
    {
        QFile::remove(m_log);
        append(lines);
    }
    // The end is exclusive here and in range(), so lines(0, 5) belongs to range(0, 5).
    static QStringList lines(int from, int to)
    {
        QStringList out;
        for (int i = from; i < to; ++i)
            out << line(i);
        return out;
    }
    // The record numbers the store's working list holds, oldest first.
    static QList<int> shown(const LogRecordStore& store)
    {
        // The number is read from the content, between the first "record " and the next blank:
        // "Description:record 12 Solution:none" gives 12. A content that holds two records yields
        // the first number.
        QList<int> out;
        for (const LogRecord* r : store.workingList())
            out << r->content.section("record ", 1).section(' ', 0, 0).toInt();
        return out;
    }
    static QList<int> range(int from, int to)
    {
        QList<int> out;
        for (int i = from; i < to; ++i)
            out << i;
        return out;
    }

private slots:
    // Runs before each test function and each data row. The caches are dropped once the new root
    // exists, since paths derived under the previous root would otherwise stay in use. The log
    // folder is made here, but the log itself appears with the first append().
    void init()
    {
        m_root.reset(new TestRoot);
        LogViewerSettingTest::reset();
        QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
        m_log = YVSInterface::systemTemp() + "/TQSdkLog/SDK_00.log";
    }

    // The expected values pin the parser to fixed offsets and to the order of the labels. A line
    // that does not fit is not lost: its whole text becomes the content and the other five fields
    // stay empty.
    void linesAreParsedByTheLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("fields"); // type, time, source, process name, id, content
        // 25 characters, one more than the time column, so left(24) keeps the time and one blank.
        // With the 8 of the type, the device id starts at offset 32.
        const QString time = "2024-01-02 03:04:05.678  ";
        const QString head = QString("Error   ") + time.left(24);
        QTest::newRow("canonical") << head
                + "DevID:7 Source-Line:YvCameraControl.dll(12) ProcessName:TQLV(4242)     Description:bad "
                  "Solution:retry" << true
                                   << QStringList{"Error", time.left(24), "YvCameraControl.dll(12)", "TQLV", "4242",
                                          "DevID:7 Description:bad Solution:retry"};
        // The expected id is the text between "(" and "Description:" less its last six characters.
        // With five blanks those are ")" and the blanks, leaving "4242"; with six blanks they are
        // all blanks, and ")" remains.
        QTest::newRow("six blanks keep the parenthesis")
            << head + "DevID:7 Source-Line:a.dll ProcessName:TQLV(4242)      Description:bad Solution:retry" << true
            << QStringList{"Error", time.left(24), "a.dll", "TQLV", "4242)", "DevID:7 Description:bad Solution:retry"};
        // With the labels swapped, the source runs on to the end of the line, and the six
        // characters cut from the id are "a.dll ", which leaves "4242)     Source-Line:".
        QTest::newRow("process name before the source line")
            << head + "DevID:7 ProcessName:TQLV(4242)     Source-Line:a.dll Description:bad Solution:retry" << true
            << QStringList{"Error", time.left(24), "a.dll Description:bad Solution:retry", "TQLV",
                   "4242)     Source-Line:", "DevID:7 ProcessName:TQLV(4242)     Description:bad Solution:retry"};
        const QString noSolution = head + "DevID:7 Source-Line:a.dll ProcessName:TQLV(4242)     Description:bad";
        QTest::newRow("no solution") << noSolution << false << QStringList{"", "", "", "", "", noSolution};
        // "DevID:" stands at offset 5, inside the type column, so there is no room for a type and
        // a time before it and the line is refused although every label is present.
        const QString early = "Info DevID:7 Source-Line:a.dll ProcessName:TQLV(4242)     Description:bad Solution:x";
        QTest::newRow("device id at 5") << early << false << QStringList{"", "", "", "", "", early};
    }
    void linesAreParsedByTheLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(QStringList, fields);
        LogRecord r;
        QCOMPARE(r.parse(text), parsed);
        // The fields are compared as one list, so a failure names the index of the field that
        // differs.
        QCOMPARE((QStringList{r.type, r.time, r.source, r.processName, r.processId, r.content}), fields);
    }

    // The rows run against the default lists, where Debug is not among the types and Other is not
    // among the modules. Case is ignored for the search text and the module but counts for the
    // type: "info" fails while "yvcameracontrol.DLL(3)" passes. The module name must match up to
    // ".dll", so an extra X is enough to fail.
    void theFilterTakesSearchTypeAndModule_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("passes");
        QTest::newRow("plain") << ""
                               << "Info"
                               << "YvCameraControl.dll(1)" << true;
        QTest::newRow("search in other case") << "RECORD 7"
                                              << "Info"
                                              << "YvCameraControl.dll" << true;
        QTest::newRow("search missing") << "nothing"
                                        << "Info"
                                        << "YvCameraControl.dll" << false;
        QTest::newRow("type not listed") << ""
                                         << "Debug"
                                         << "YvCameraControl.dll" << false;
        QTest::newRow("type in other case") << ""
                                            << "info"
                                            << "YvCameraControl.dll" << false;
        QTest::newRow("module in other case") << ""
                                              << "Warning"
                                              << "yvcameracontrol.DLL(3)" << true;
        QTest::newRow("letters before .dll") << ""
                                             << "Error"
                                             << "YvCameraControlX.dll" << false;
        QTest::newRow("unknown module") << ""
                                        << "Error"
                                        << "Other.dll" << false;
    }
    void theFilterTakesSearchTypeAndModule()
    {
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(bool, passes);
        SetSearchText(search);
        LogRecordStore store;
        LogRecord* r = store.newRecord();
        // Record number 7 is what the "RECORD 7" row searches for.
        QVERIFY(r->parse(line(7, type, source)));
        QCOMPARE(store.passesFilter(r), passes);
        QVERIFY(!store.passesFilter(nullptr));
    }

    // Follows one file through growth, a clear and two rotations with the same worker, since the
    // place to resume from has to survive from run to run.
    void tailRunsResumeAfterTheLastLine()
    {
        LogRecordStore store;
        LogUpdateThread tail(LogUpdateThread::Tail, &store);
        // The signal counts the runs that collected something, so an idle run must leave the count
        // at 1.
        QSignalSpy ended(&tail, &LogUpdateThread::SigEndThread);
        append(lines(0, 5));
        tail.tailRun();
        QCOMPARE(shown(store), range(0, 5));
        QCOMPARE(ended.count(), 1);
        // Nothing new: nothing collected, no signal.
        tail.tailRun();
        QCOMPARE(ended.count(), 1);
        append(lines(5, 8));
        tail.tailRun();
        QCOMPARE(shown(store), range(0, 8));

        // After clear only what was written after the last line seen.
        store.clear();
        append(lines(8, 10));
        tail.tailRun();
        QCOMPARE(shown(store), range(8, 10));

        // Rotated to a smaller file: read from its start.
        rewrite(lines(100, 102));
        // Two lines after ten: the file is now shorter than what was already read. The records
        // taken before the rotation stay in the list.
        tail.tailRun();
        QCOMPARE(shown(store), range(8, 10) + range(100, 102));

        // Rotated and already grown past the old size: all of it is new.
        rewrite(lines(200, 210));
        // Ten lines after two: the size alone looks like ordinary growth, so the rotation has to
        // be recognised from the content.
        tail.tailRun();
        QCOMPARE(shown(store), range(8, 10) + range(100, 102) + range(200, 210));
    }

    // A last line without its line end waits for the run that sees it ended: taken at once,
    // it would come back as a new line, and the whole file with it, once it grew.
    void aLineIsTakenOnceItEnded()
    {
        LogRecordStore store;
        LogUpdateThread tail(LogUpdateThread::Tail, &store);
        append(lines(0, 3));
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        f.write(line(3).toUtf8());
        // Closing writes the unfinished line out before the run, so the run really meets it in the
        // file.
        f.close();
        tail.tailRun();
        QCOMPARE(shown(store), range(0, 3));
        // The next record joins that line, as a file of an older writer holds it: four lines, four records.
        append({line(4)});
        tail.tailRun();
        // Records 0 to 2 and the joined line make four. The joined line counts as number 3,
        // because shown() reads the first "record " in it, and number 4 does not appear on its
        // own.
        QCOMPARE(store.recordCount(), 4);
        QCOMPARE(shown(store), range(0, 4));
        append({line(5)});
        tail.tailRun();
        QCOMPARE(shown(store), range(0, 4) + range(5, 6));
    }

    void identicalLinesOfTheLastTimeAreSkippedToTheLastOne()
    {
        LogRecordStore store;
        LogUpdateThread tail(LogUpdateThread::Tail, &store);
        const QString same = line(1, "Info", "YvCameraControl.dll", "2024-01-02 03:04:05.000");
        append({line(0), same});
        tail.tailRun();
        QCOMPARE(shown(store), (QList<int>{0, 1}));
        // The file now holds 0, same, same, 2, same, 3. Reading resumes after the last copy of the
        // line seen last, the fifth line, so 3 is the one line taken and 2 is passed over.
        append({same, line(2, "Info", "YvCameraControl.dll", "2024-01-02 03:04:05.000"), same, line(3)});
        tail.tailRun();
        // The earlier copies of the last line and what stood before them are dropped.
        QCOMPARE(shown(store), (QList<int>{0, 1, 3}));
    }

    void theWorkingListKeepsTheNewestMaximumCount()
    {
        LogRecordStore store;
        LogUpdateThread tail(LogUpdateThread::Tail, &store);
        QCOMPARE(GetMaximumCount(), 1000);
        append(lines(0, 1500));
        tail.tailRun();
        // 1500 lines less the default maximum of 1000 leave the numbers 500 to 1499.
        QCOMPARE(shown(store), range(500, 1500));
        QCOMPARE(store.windowCount(), 1000);
        // A filter run over the window gives the same.
        LogUpdateThread filter(LogUpdateThread::Filter, &store);
        filter.restart();
        // This worker runs on its own thread, so the list may be compared once wait() reports that
        // it ended.
        QVERIFY(filter.wait(60000));
        QCOMPARE(shown(store), range(500, 1500));
        store.publish();
        // The display list is filled by publish(). Sorting is descending by default, so its first
        // entry is the last of the working list, which is kept oldest first.
        QCOMPARE(store.displayAt(0)->sequence(), store.workingList().last()->sequence());
    }

    void trimKeepsTheListsOnLiveRecords()
    {
        // Set before the store and the worker exist, so that both work with the small limit from
        // the start.
        LogViewerSettings().setValue("Common/EnableSettingCount", 2000);
        LogRecordStore store;
        LogUpdateThread tail(LogUpdateThread::Tail, &store);
        // A filter that rarely matches: the table still shows the first run's records.
        append(lines(0, 2000));
        tail.tailRun();
        // Published once before the loop, so the display list keeps pointing at records 1000 to
        // 1999 while the later runs add records the filter rejects.
        store.publish();
        QCOMPARE(store.displayCount(), 1000);
        for (int run = 1; run < 7; ++run) {
            QStringList debug;
            for (int i = run * 2000; i < run * 2000 + 2000; ++i)
                debug << line(i, "Debug");
            append(debug);
            tail.tailRun();
            // Run 5 ends at 12000, which is not above the limit, so nothing is removed. Run 6
            // reaches 14000 and drops to 7000.
            QCOMPARE(store.recordCount(), run < 6 ? (run + 1) * 2000 : 7000);
        }
        // 14000 records, above 2000 + 10000: the oldest 7000 went, and left both lists.
        QCOMPARE(shown(store), QList<int>());
        // Both lists held nothing but records from the first run, all among the oldest 7000. An
        // entry left behind would point at a record that no longer exists.
        QCOMPARE(store.displayCount(), 0);
        append({line(14000)});
        tail.tailRun();
        store.publish();
        QCOMPARE(shown(store), QList<int>{14000});
    }

    void settingsDefaultsAndListForms()
    {
        QCOMPARE(GetIsAscendSort(), false);
        QCOMPARE(GetUpdateMilliSecond(), 1000);
        QCOMPARE(GetEnableSettingCount(), 100000);
        // Reading the missing value has also written the default to the settings.
        QCOMPARE(LogViewerSettings().value("Common/EnableSettingCount").toInt(), 100000);
        QCOMPARE(GetLogTypeList(), (QStringList{"Warning", "Info", "Error", kNullEntry}));
        QCOMPARE(GetSelectedDllList(),
            (QStringList{"YvCameraControl", "ZURuzIVadareVAV", "ViVid3aDO", "YvCamLVision", kNullEntry}));
        QCOMPARE(GetAllDllList(), GetBuiltInDllList());
        QCOMPARE(LogViewerSettings().value("Common/AllDllList").toString(),
            QString("YvCameraControl;ZURuzIVadareVAV;ViVid3aDO;YvCamLVision"));
        ToggleLogType("Info", true); // listed: removed
        ToggleLogType("Debug", false); // not listed, unchecked: unchanged, still written
        QCOMPARE(
            LogViewerSettings().value("Common/LogTypeList").toString(), QString("Warning;Error;%1;").arg(kNullEntry));
        // Info comes back at the end of the list, behind the null entry, and not at its old place.
        ToggleLogType("Info", true);
        QCOMPARE(GetLogTypeList().last(), QString("Info"));

        LogViewerSettings().setValue("Common/LogTypeList", "Error;");
        LogViewerSettings().setValue("Common/EnableSettingCount", "many");
        // Drops the settings object so that the two values are read again as stored. The trailing
        // separator of "Error;" adds no empty entry, and no null entry is supplied. "many" is no
        // number and gives 0, not the default of 100000.
        LogViewerSettingTest::reset();
        QCOMPARE(GetLogTypeList(), QStringList{"Error"});
        QCOMPARE(GetEnableSettingCount(), 0);
    }

    void theServiceLimitsFileIsFoundOrMade()
    {
        // A fresh machine: the temporary folder's file, with the service's defaults.
        const QString temp = YVSInterface::systemTemp() + "/TQSdkLog/LogServer.ini";
        QCOMPARE(GetLogServerIniPath(), temp);
        QCOMPARE(GetFileSize(), 10);
        QCOMPARE(GetLogLevel(), 7);
        QCOMPARE(GetLogFileName(), m_log);
        // 15 is not taken over: the level still reads back as 7.
        SetLogLevel(15);
        QCOMPARE(GetLogLevel(), 7);
        SetFileSize(20);
        // Read through a separate QSettings object on the path, so the value must have reached the
        // ini settings and not just a cache.
        QCOMPARE(QSettings(temp, QSettings::IniFormat).value("File/FileSize").toInt(), 20);

        // The service's own file in the common-files folder.
        LogViewerSettingTest::reset();
        const QString service = YVSInterface::commonFilesPath() + "/TQLV/Service/LogServer.ini";
        QDir().mkpath(QFileInfo(service).absolutePath());
        // An empty file is enough to be chosen, ahead of the temporary folder's file that still
        // exists. Its missing values read as 1 and 0, not as the 10 and 7 that a newly made file
        // receives.
        QFile(service).open(QIODevice::WriteOnly);
        QCOMPARE(GetLogServerIniPath(), service);
        QCOMPARE(GetFileSize(), 1);
        QCOMPARE(GetLogLevel(), 0);
        QCOMPARE(GetLogFileName(), YVSInterface::userDataPath() + "/TQSdkLog/SDK_00.log");

        // A named file wins.
        LogViewerSettingTest::reset();
        LogViewerSettings().setValue("Common/LogFileName", "/x/y.log");
        // Makes the name come from the stored settings again. The service's file is still in
        // place, so the name has to win over it.
        LogViewerSettingTest::reset();
        QCOMPARE(GetLogFileName(), QString("/x/y.log"));
    }

    void noFolderNoFile()
    {
        // Takes away the folder init() made. The getters must then give the same values as for an
        // empty file, without creating the folder or the file.
        QDir(YVSInterface::systemTemp() + "/TQSdkLog").removeRecursively();
        QCOMPARE(GetFileSize(), 1);
        QCOMPARE(GetLogLevel(), 0);
        QVERIFY(!QFileInfo::exists(GetLogServerIniPath()));
    }
};

// A core application without a display is enough, as no test here opens a window.
QTEST_GUILESS_MAIN(TstLogData)
#include "tst_LogData.moc"
