/*
 * Drives the log table as a user would: lines are appended to the log file, the view's own
 * periodic refresh picks them up, and the model, menu, export, tool tips and column widths are
 * checked. Because the refresh needs the event loop, tests wait for the row count with
 * QTRY_COMPARE before they look at rows. File dialogs are replaced by answers queued beforehand,
 * and the messages shown are read back from the test log. Rows stand newest first unless a test
 * changes the sorting, so the last line written is row 0.
 */
#include <LogRecordStore.h>
#include <LogTableView.h>
#include <LogTableViewModel.h>
#include <LogViewerSetting.h>
#include <YVSInterface.h>
#include <ZYQCustomSortHeaderView.h>
#include <ZYQCustomTest.h>
#include <ShownText.h>
#include <TestRoot.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QItemSelectionModel>
#include <QSettings>

#include <sys/resource.h>

#include <csignal>

namespace {

// The lines differ in seconds and record number; the device id stays the same. The single blank
// after the time belongs to the time field, which is why exported times end in a blank before the
// semicolon.
QString line(int n)
{
    return QString("Info    2024-01-02 03:04:%1.000 DevID:TQVC00001 Source-Line:YvCameraControl.dll(88) "
                   "ProcessName:prog(4242)     Description:record %2 Solution:none")
        .arg(n % 60, 2, 10, QChar('0'))
        .arg(n);
}

} // namespace

// Each test builds its own view after init() has set up the root and the settings, so a view
// starts without records from an earlier test.
class TstLogTableView : public QObject
{
    Q_OBJECT

private:
    // Also the place where the export tests put their output.
    QScopedPointer<TestRoot> m_root;
    QString m_log;

    // Writes records from up to, but not including, to. The file is closed on return, so the next
    // refresh can see all of them.
    void append(int from, int to)
    {
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        for (int i = from; i < to; ++i)
            f.write(line(i).toUtf8() + "\r\n");
    }
    // Column 2 is the content, which holds the record number the tests look for.
    static QString contentAt(LogTableView& view, int row) { return view.model()->index(row, 2).data().toString(); }

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        LogViewerSettingTest::reset();
        QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
        m_log = YVSInterface::systemTemp() + "/TQSdkLog/SDK_00.log";
        // Answers and messages outlive a test, so leftovers would be taken by the next dialog or
        // counted as its hint.
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
        // Short refreshes keep the test quick.
        SetUpdateMilliSecond(50);
    }

    void newRecordsShowNewestFirstAndTheCurrentRowFollows()
    {
        append(0, 3);
        LogTableView view;
        view.show();
        QTRY_COMPARE(view.model()->rowCount(), 3);
        QCOMPARE(contentAt(view, 0), QString("DevID:TQVC00001 Description:record 2 Solution:none"));
        QCOMPARE(view.model()->index(0, 0).data().toString(), QString("Info"));
        QCOMPARE(view.model()->index(0, 3).data().toString(), QString("YvCameraControl.dll(88)"));
        QCOMPARE(view.model()->index(0, 4).data().toString(), QString("prog"));
        QCOMPARE(view.model()->index(0, 5).data().toString(), QString("4242"));
        QCOMPARE(view.model()->headerData(2, Qt::Horizontal).toString(), QString("Content"));
        QCOMPARE(view.model()->headerData(0, Qt::Vertical).toString(), QString("1"));

        // Rows hold records 2, 1, 0, so this selects record 1. When 3 and 4 arrive on top, it
        // moves to row 3, and the current index has to move with it, in the same column.
        view.setCurrentIndex(view.model()->index(1, 2));
        append(3, 5);
        QTRY_COMPARE(view.model()->rowCount(), 5);
        QCOMPARE(view.currentIndex().row(), 3);
        QCOMPARE(view.currentIndex().column(), 2);
        QVERIFY(view.currentIndex().data().toString().contains("record 1 "));

        // The header's sort request orders by arrival and is stored.
        auto* header = qobject_cast<ZYQCustomSortHeaderView*>(view.horizontalHeader());
        QVERIFY(header);
        // Column 4 is the process name, equal in all rows. Record 0 still comes first, because the
        // request changes the direction by arrival and does not sort by the column's text.
        emit header->SigSortByColumn(4, true);
        QVERIFY(contentAt(view, 0).contains("record 0 "));
        QCOMPARE(GetIsAscendSort(), true);
        QCOMPARE(LogViewerSettings().value("Common/IsAscendSort").toInt(), 1);
    }

    // Goes through the menu in three states: no records, records without a selection, and records
    // with two rows selected.
    void menuExportCopyAndClear()
    {
        LogTableView view;
        view.show();
        // Brings the actions' enabled states up to date, so it is called again after each change
        // of rows or selection.
        view.prepareContextMenu();
        for (QAction* a : view.menuActions())
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        append(0, 3);
        QTRY_COMPARE(view.model()->rowCount(), 3);
        view.prepareContextMenu();
        const QList<QAction*> actions = view.menuActions();
        QCOMPARE(actions.at(0)->text(), QString("Export All Logs"));
        // Entries 0, 2 and 4 need records; entries 1 and 3 need selected rows as well.
        QVERIFY(actions.at(0)->isEnabled() && actions.at(2)->isEnabled() && actions.at(4)->isEnabled());
        QVERIFY(!actions.at(1)->isEnabled() && !actions.at(3)->isEnabled());

        // Export of three records; a cancelled dialog writes nothing.
        const QString out = m_root->path() + "/export.txt";
        // Must be queued before the trigger, since the dialog takes its answer while the action
        // runs.
        ZYQCustom::Test::pushAnswer(out);
        actions.at(0)->trigger();
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(text.count("\r\n"), 3);
        // Numbering follows the rows as shown: number 1 is record 2, the newest, and number 3 is
        // record 0.
        QVERIFY(text.startsWith("1:  LogType:Info;  LogTime:2024-01-02 03:04:02.000 ;  LogContent:DevID:TQVC00001 "
                                "Description:record 2 Solution:none;  LogSource:YvCameraControl.dll(88);  "
                                "LogProcessName:prog;  LogProcessID:4242\r\n2:  "));
        QVERIFY(text.contains("\r\n3:  LogType:Info;"));
        QVERIFY(text.endsWith("record 0 Solution:none;  LogSource:YvCameraControl.dll(88);  LogProcessName:prog;  "
                              "LogProcessID:4242\r\n"));
        bool hinted = false;
        for (const auto& r : ZYQCustom::Test::log())
            hinted |= r.kind == ZYQCustom::Test::SaveDoneHint;
        QVERIFY(hinted);
        // Without this the hint from the first export would still be in the log and fail the check
        // for the cancelled one.
        ZYQCustom::Test::clearLog();
        ZYQCustom::Test::pushAnswer(QString());
        actions.at(0)->trigger();
        for (const auto& r : ZYQCustom::Test::log())
            QVERIFY(r.kind != ZYQCustom::Test::SaveDoneHint);

        // Selected rows, in row order.
        view.selectionModel()->select(
            view.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Row 0 is selected after row 2 on purpose: the copied text must still begin with row 0,
        // record 2, and number the rows from 1.
        view.selectionModel()->select(
            view.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.prepareContextMenu();
        QVERIFY(actions.at(1)->isEnabled() && actions.at(3)->isEnabled());
        actions.at(3)->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.count("\r\n"), 2);
        QVERIFY(copied.startsWith("1:  LogType:Info;") && copied.contains("record 2 ") && copied.contains("record 0 "));
        QVERIFY(copied.indexOf("record 2 ") < copied.indexOf("record 0 "));

        // Clear: only lines written later come back.
        actions.at(4)->trigger();
        // The rows go at once, without waiting for a refresh. Records 0 to 2 are still in the
        // file, so the next refresh must not bring them back.
        QCOMPARE(view.model()->rowCount(), 0);
        append(3, 4);
        QTRY_COMPARE(view.model()->rowCount(), 1);
        QVERIFY(contentAt(view, 0).contains("record 3 "));
    }

    // A record's text is shown as it stands: one that looks like HTML draws no heading
    // and loads no image, in its cell or in its tool tip.
    void recordTextIsNeverMarkup()
    {
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        // The heading is written last and therefore stands in row 0, the image in row 1. /dev/zero
        // has no end, so a view that tried to load it as an image would keep reading.
        for (const char* text : {"<img src=/dev/zero>", "<h1>HTML</h1>"})
            f.write(QByteArray("Error   2024-01-02 03:04:05.000 DevID:<b>x</b> Source-Line:YvCameraControl.dll(88) "
                               "ProcessName:prog(4242)     Description:")
                + text + " Solution:none\r\n");
        f.close();
        LogTableView view;
        view.resize(1000, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.model()->rowCount(), 2);
        const QModelIndex heading = view.model()->index(0, 2);
        const QModelIndex image = view.model()->index(1, 2);
        // The model hands out the text unchanged, tags included; keeping it from being read as
        // markup is up to the cell and the tool tip.
        QCOMPARE(heading.data().toString(), QString("DevID:<b>x</b> Description:<h1>HTML</h1> Solution:none"));
        QCOMPARE(ShownText::of(image.data(Qt::ToolTipRole).toString()), image.data().toString());
        // Asks for the tip at the cell's centre as the mouse would, which needs the window exposed
        // and laid out.
        const QString shown = ShownText::toolTipAt(view.viewport(), view.visualRect(heading).center());
        QCOMPARE(shown, heading.data().toString());
    }

    // An export is written whole or not at all, and "Exported." shows only for a whole one.
    void exportIsWholeOrNothing()
    {
        append(0, 3);
        LogTableView view;
        view.show();
        QTRY_COMPARE(view.model()->rowCount(), 3);
        view.prepareContextMenu();
        QAction* exportAll = view.menuActions().at(0);
        const QString out = m_root->path() + "/export.txt";
        {
            // The inner block closes this file before the export works on the same path.
            QFile old(out);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier export\r\n");
        }
        auto hinted = [] {
            bool any = false;
            for (const auto& r : ZYQCustom::Test::log())
                any |= r.kind == ZYQCustom::Test::SaveDoneHint && r.text.contains("Exported.");
            return any;
        };
        // A file-size limit below the export's size: the write fails part-way.
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error the export can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // The first exported record alone is longer than 100 bytes. Lowering just the soft limit
        // allows it to be raised again afterwards.
        small.rlim_cur = 100;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ZYQCustom::Test::pushAnswer(out);
        // The limit holds for the whole process, so it is lifted right after this call and before
        // any check that could return early.
        exportAll->trigger();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!hinted());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The earlier export must be intact, neither emptied nor partly overwritten.
        QCOMPARE(file.readAll(), QByteArray("an earlier export\r\n"));
        file.close();

        // The same path and the same records succeed once the limit is gone, so the failure before
        // came from the limit.
        ZYQCustom::Test::pushAnswer(out);
        exportAll->trigger();
        QVERIFY(hinted());
        // Opened anew, to read what the path holds after the second export.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 3);
    }

    // At the first start the time and the source as the camera layer writes it fit their
    // columns in the view's own font; a text cut later still shows whole as a tool tip.
    void timeAndSourceFitTheirColumns()
    {
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        f.write("Info    2024-12-16 03:04:05.678 DevID:TQVC00001 "
                "Source-Line:YvCameraControl.dll(CamLogSender.cpp:130) ProcessName:TQLV(4242)     "
                "Description:opened Solution:none\r\n");
        f.close();
        LogTableView view;
        view.resize(1000, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.model()->rowCount(), 1);
        const QFontMetrics fm(view.font());
        // Column 1 is the time, column 3 the source.
        for (int c : {1, 3}) {
            const QString text = view.model()->index(0, c).data().toString();
            QVERIFY(!text.isEmpty());
            const QRect cell = view.visualRect(view.model()->index(0, c));
            // The item view draws the text inside the cell less its two frame margins.
            const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
            // Repeated until it holds, so a width that settles shortly after the row appears still
            // counts.
            QTRY_VERIFY2(fm.horizontalAdvance(text) + margin <= view.columnWidth(c),
                qPrintable(QStringLiteral("%1 needs %2 in %3").arg(text).arg(fm.horizontalAdvance(text) + margin)
                               .arg(cell.width())));
            QCOMPARE(ShownText::of(view.model()->index(0, c).data(Qt::ToolTipRole).toString()), text);
        }
        // A column the user narrows stays narrow.
        view.setColumnWidth(3, 60);
        QTRY_COMPARE(view.model()->rowCount(), 1);
        // Four refresh intervals of 50 ms, time enough for a refresh to widen the column again if
        // it did so.
        QTest::qWait(200);
        QCOMPARE(view.columnWidth(3), 60);
    }
};

// Widgets, the clipboard and fonts need a full application object, so this test runs with a
// display platform.
QTEST_MAIN(TstLogTableView)
#include "tst_LogTableView.moc"
