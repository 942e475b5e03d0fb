// The histogram window's plots and table, its CSV export, and the sub-plot.
#include "CrossLinePlot.h"
#include "HistogramTestFrames_p.h"
#include "IYVSPreviewTarget.h"
#include "MyQCustomPlot.h"
#include "QFunction.h"
#include "ShownText.h"
#include "SmallFileSystem.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "TipQCustomPlot.h"
#include "YVSErrorCode.h"
#include "YVSHistogramSubWidget.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTest.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace HistogramTest;

namespace {

// Checks what a user sees of the histogram: the window's table and plot, the exported CSV files
// with their messages, and the small sub-plot that stands in for the window. A test computes a
// frame, works the controls, and then reads widgets, grabbed pixels or the log of the message
// boxes. File dialogs get their answers in advance through exportTo(), and subPlotIn() connects
// window and sub-plot in both directions. main() sets this flag before the application exists; the
// two tests that mount small file systems skip themselves while it is false.
bool g_privateMounts = false;

// The image area of a view, as the sub-plot finds it.
class PreviewArea : public QWidget, public IYVSPreviewTarget
{
public:
    using QWidget::QWidget;
    // The interface asks for these two functions, but the sub-plot tests need only the geometry of
    // the area, so they do nothing.
    void SetRenderManager(QRenderManager*) override {}
    void SetFrameSize(int, int) override {}
};

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// rule that case out itself.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text comes from the program's own table of errors, so the tests follow its wording. Other
// tests use it to make sure that a different failure is not reported as a full disk.
QString diskFullText()
{
    return YVSInterface::GenerateYVSErrorDesc(-25);
}

// Looks through everything logged since the last clearLog() for a message box whose text or detail
// is exactly this string. exportTo() clears the log first, so a hit belongs to the latest export.
bool shownMessage(const QString& text)
{
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox && (r.text == text || r.detail == text))
            return true;
    return false;
}

} // namespace

class tst_HistogramWindow : public QObject
{
    Q_OBJECT

    TestRoot m_root;
    YVSHistogramWidget* m_pWindow = nullptr;

    // The answer is queued before the click because the export asks for its file while the click
    // is being handled. An empty path stands for a cancelled dialog. The path is returned
    // unchanged, for callers that read the file afterwards.
    QString exportTo(const QString& path)
    {
        ZYQCustom::Test::clearLog();
        YVSInterface::Test::pushFileAnswer(path);
        m_pWindow->exportButton()->click();
        return path;
    }

    // A view of 800 x 600 with its image area, and the sub-plot in it taking turns with the window.
    YVSHistogramSubWidget* subPlotIn(QWidget* view, const QRect& image, PreviewArea** area = nullptr)
    {
        view->resize(800, 600);
        // The view owns both the image area and the sub-plot. The area is made and placed first,
        // so that it is there when the sub-plot looks for it.
        auto* preview = new PreviewArea(view);
        preview->setGeometry(image);
        if (area)
            *area = preview;
        auto* sub = new YVSHistogramSubWidget(view);
        // These connections make the two take turns: either one being shown is reported to the
        // other, and the third signal carries the plotted data to the sub-plot.
        connect(m_pWindow, &YVSHistogramWidget::sigShow, sub, &YVSHistogramSubWidget::onHistogramShow);
        connect(sub, &YVSHistogramSubWidget::sigShow, m_pWindow, &YVSHistogramWidget::onSubHistogramShow);
        connect(m_pWindow, &YVSHistogramWidget::sigPlotDataOut, sub, &YVSHistogramSubWidget::onPlotDataIn);
        view->show();
        return sub;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QFunction::GetInstance();
    }

    void init()
    {
        // The camera id 3 is the one that exportRefusalsLeaveFilesAlone() later reports as
        // destroyed.
        m_pWindow = new YVSHistogramWidget(3);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    }

    void cleanup()
    {
        delete m_pWindow;
        m_pWindow = nullptr;
        // Answers that no dialog asked for would otherwise be handed to the next test.
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
    }

    void exportSuggestsAName()
    {
        QVERIFY(compute(*m_pWindow, mono8(4, 2, [](unsigned, unsigned) { return 1; })));
        QTemporaryDir dir;
        exportTo(dir.filePath("named.csv"));
        const YVSInterface::Test::FileRequest r = YVSInterface::Test::fileDialogLog().last();
        QVERIFY(r.save);
        QCOMPARE(r.caption, QString("Export"));
        QCOMPARE(r.filter, QString("csv(*.csv)"));
        // The suggested name ends in fourteen digits that change from run to run, so only its form
        // is checked. The file itself goes to the path given as the answer.
        QVERIFY2(QRegularExpression("^Histogram_\\d{14}\\.csv$").match(r.defaultName).hasMatch(),
            qPrintable(r.defaultName));
        QVERIFY(QFile::exists(dir.filePath("named.csv")));
        bool bDone = false;
        for (const ZYQCustom::Test::Request& q : ZYQCustom::Test::log())
            bDone = bDone || q.text == QLatin1String("Exported.");
        QVERIFY(bDone);
    }

    void groupsFollowTheResultType()
    {
        QCOMPARE(m_pWindow->windowTitle(), QString("Histogram"));
        ZYQCustomTableWidget* t = m_pWindow->table();
        // Before the first result none of the seven rows has anything to show. Row 0 then serves
        // single-channel frames and rows 1 to 3 serve colour.
        for (int r = 0; r < 7; ++r)
            QVERIFY(t->isRowHidden(r));
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 9; })));
        QVERIFY(!t->isRowHidden(0));
        for (int r = 1; r < 7; ++r)
            QVERIFY(t->isRowHidden(r));
        QVERIFY(compute(*m_pWindow,
            makeFrame(8, 4, kRGB8, 3, [](unsigned, unsigned, unsigned char* p) { p[0] = 1, p[1] = 2, p[2] = 3; })));
        QVERIFY(t->isRowHidden(0));
        QStringList names;
        for (int r = 1; r <= 3; ++r) {
            QVERIFY(!t->isRowHidden(r));
            names << t->item(r, 1)->text();
        }
        QCOMPARE(names, (QStringList{"Red", "Green", "Blue"}));
        for (int r = 4; r < 7; ++r)
            QVERIFY(t->isRowHidden(r));
        QCOMPARE(t->horizontalHeaderItem(5)->text(), QString("Std.Deviation"));
    }

    void valueAxisTopAndValueTip()
    {
        // 1234 pixels of value 5: the top is the peak raised to a multiple of ten.
        QVERIFY(compute(*m_pWindow, mono8(1234, 1, [](unsigned, unsigned) { return 5; })));
        TipQCustomPlot* plot = m_pWindow->plot();
        // 1234 raised to the next multiple of ten is 1240. The last tick must sit there too, so
        // that the top of the axis carries a label.
        QCOMPARE(plot->yAxis->range().upper, 1240.0);
        QCOMPARE(plot->yAxis->range().lower, 0.0);
        QCOMPARE(plot->yAxis->tickVector().last(), 1240.0);

        // The cross line over key 5 shows the count of the channel there.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(plot, &enter);
        const double px = plot->xAxis->coordToPixel(5);
        QMouseEvent move(QEvent::MouseMove, QPointF(px, plot->height() / 2), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        plot->layer("crossline")->replot();
        QTRY_COMPARE(m_pWindow->crossLine()->tick(), 5.0);
        QTRY_VERIFY(plot->valueTip()->isVisible());
        QCOMPARE(plot->valueTip()->text(), QString("Axis X:5\nGrey:1234"));
        QVERIFY(plot->valueTip()->geometry().right() <= plot->width() - 8 || plot->valueTip()->x() > 0);
        // Where every channel is 0 the tip hides.
        QMouseEvent away(QEvent::MouseMove, QPointF(plot->xAxis->coordToPixel(200), plot->height() / 2),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &away);
        plot->layer("crossline")->replot();
        QTRY_VERIFY(plot->valueTip()->isHidden());

        // Logarithmic scale; Restore X brings the key range back.
        m_pWindow->logBox()->setChecked(true);
        QCOMPARE(plot->yAxis->scaleType(), QCPAxis::stLogarithmic);
        // Zooms in first, so that the click on the restore button has something to undo; the full
        // key range of an 8-bit frame is 0 to 255.
        plot->xAxis->setRange(10, 20);
        m_pWindow->restoreButton()->click();
        QCOMPARE(plot->xAxis->range(), QCPRange(0, 255));
    }

    // The plot draws the bins the table counts: a uniform image is a spike, in linear
    // and in logarithmic scale, and a bin of 3 counts shows next to 99997.
    void plotShowsEveryOccupiedBin()
    {
        QVERIFY(compute(*m_pWindow, mono8(400, 250, [](unsigned, unsigned) { return 128; })));
        TipQCustomPlot* plot = m_pWindow->plot();
        // Rows of the plot's inside where the column at a key differs from the column at an empty key.
        const auto drawn = [plot](double key) {
            plot->replot();
            const QImage image = plot->grab().toImage();
            // One pixel less on each side keeps the frame of the axes out of the comparison.
            const QRect inside = plot->xAxis->axisRect()->rect().adjusted(1, 1, -1, -1);
            const int x = int(plot->xAxis->coordToPixel(key));
            // Key 90 is empty in both images of this test, so its column shows only background and
            // grid. Rows that differ from it at another key were painted by the curve or its fill.
            const int empty = int(plot->xAxis->coordToPixel(90));
            int rows = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                rows += image.pixel(x, y) != image.pixel(empty, y) ? 1 : 0;
            return rows;
        };
        const int height = plot->xAxis->axisRect()->height();
        // The only bin holds all 400 x 250 = 100000 pixels, so its spike has to fill more than
        // three quarters of the height.
        QVERIFY2(drawn(128) > height * 3 / 4, qPrintable(QString::number(drawn(128))));

        m_pWindow->logBox()->setChecked(true);
        QVERIFY2(drawn(128) > height * 3 / 4, qPrintable(QString::number(drawn(128))));
        // x + y < 2 holds for (0,0), (1,0) and (0,1) only, so bin 50 gets 3 pixels and bin 128 the
        // other 99997.
        QVERIFY(compute(*m_pWindow, mono8(400, 250, [](unsigned x, unsigned y) { return x + y < 2 ? 50 : 128; })));
        // The logarithmic axis has to begin at or below 3, or the small bin would lie under its
        // lower end, and it has to reach above the peak of 99997.
        QVERIFY(plot->yAxis->range().lower <= 3);
        QVERIFY(plot->yAxis->range().upper >= 99998);
        QVERIFY2(drawn(128) > height * 3 / 4, qPrintable(QString::number(drawn(128))));
        QVERIFY2(drawn(50) > 3, qPrintable(QString::number(drawn(50))));
    }

    void buttonsWaitForTheFirstResult()
    {
        QSignalSpy roi(m_pWindow, &YVSHistogramWidget::sigROIVisible);
        m_pWindow->areaButton()->click();
        QVERIFY(m_pWindow->isVisible());
        QCOMPARE(roi.count(), 0);
        YVSInterface::Test::pushFileAnswer(m_root.filePath("never.csv"));
        m_pWindow->exportButton()->click();
        // The click must not have opened a dialog, so the queued answer is still waiting and is
        // taken away here.
        YVSInterface::Test::resetAll();
        QVERIFY(!QFile::exists(m_root.filePath("never.csv")));
    }

    void csvMatchesTheGoldenFiles_data()
    {
        QTest::addColumn<Frame>("frame");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("golden");
        // In order these give the counts 2, 1, 3, 1 and 1 for the values 0, 1, 3, 7 and 255; the
        // pixels are read row by row, four to a row.
        const int mono[8] = {0, 0, 1, 3, 3, 3, 7, 255};
        QTest::newRow("mono histogram") << mono8(4, 2, [&](unsigned x, unsigned y) { return mono[y * 4 + x]; })
                                        << 0 << "mono_histogram.csv";
        QTest::newRow("colour histogram") << makeFrame(2, 1, kRGB8, 3, [](unsigned x, unsigned, unsigned char* p) {
            p[0] = 10, p[1] = x ? 200 : 20, p[2] = 30;
        }) << 0 << "colour_histogram.csv";
        QTest::newRow("mono profile") << mono8(8, 6, [](unsigned x, unsigned y) { return int(10 * x + y); }) << 1
                                      << "mono_profile.csv";
        // Row 0 holds the bytes 1 to 9 and row 1 the bytes 51 to 59. As no two samples are alike,
        // a mixed-up channel, position or row changes the file.
        QTest::newRow("colour profile") << makeFrame(3, 2, kRGB8, 3, [](unsigned x, unsigned y, unsigned char* p) {
            p[0] = uchar(3 * x + 1 + 50 * y), p[1] = uchar(3 * x + 2 + 50 * y), p[2] = uchar(3 * x + 3 + 50 * y);
        }) << 1 << "colour_profile.csv";
    }

    void csvMatchesTheGoldenFiles()
    {
        QFETCH(Frame, frame);
        QFETCH(int, mode);
        QFETCH(QString, golden);
        m_pWindow->modeBox()->setCurrentIndex(mode);
        m_pWindow->yBox()->setValue(mode == 1 && frame.height == 6 ? 2 : 0);
        QVERIFY(compute(*m_pWindow, frame));
        if (mode == 1)
            m_pWindow->yBox()->setValue(frame.height == 6 ? 2 : 0);
        QVERIFY(compute(*m_pWindow, frame));
        // An unticked channel keeps its data in the file.
        if (frame.type == kRGB8)
            m_pWindow->table()->setCellCheckState(1, 0, Qt::Unchecked, true);
        QVERIFY(compute(*m_pWindow, frame));
        QTemporaryDir dir;
        const QString path = exportTo(dir.filePath("out.csv"));
        const QByteArray expected = readAll(QFINDTESTDATA("data/" + golden));
        // Two empty arrays are equal, so a golden file that was not found has to fail here, before
        // the comparison.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(path), expected);
        QVERIFY(!shownMessage(diskFullText()));
    }

    void exportRefusalsLeaveFilesAlone()
    {
        // There must be a result first, because without one the export button does nothing and the
        // refusals below would prove nothing.
        QVERIFY(compute(*m_pWindow, mono8(4, 2, [](unsigned, unsigned) { return 1; })));
        QTemporaryDir dir;
        // Cancel writes nothing and says nothing.
        exportTo(QString());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QVERIFY(!shownMessage(diskFullText()));
        // A camera that went away writes nothing.
        m_pWindow->onTaskDestroyed(3);
        QVERIFY(m_pWindow->isCameraGone());
        exportTo(dir.filePath("gone.csv"));
        QVERIFY(!QFile::exists(dir.filePath("gone.csv")));
    }

    void aFullDiskRemovesTheFile()
    {
        if (!g_privateMounts)
            QSKIP("needs a private mount namespace");
        QVERIFY(compute(*m_pWindow, mono8(4, 2, [](unsigned, unsigned) { return 1; })));
        SmallFileSystem fs(64);
        QVERIFY(fs.isMounted());
        // With no room left, writing the CSV has to fail; the test then wants no partial file to
        // stay behind.
        fs.fill();
        exportTo(fs.path("full.csv"));
        QVERIFY(!QFile::exists(fs.path("full.csv")));
        QVERIFY(shownMessage(diskFullText()));
    }

    void aReadOnlyFileStaysAsItWas()
    {
        if (!g_privateMounts)
            QSKIP("needs a private mount namespace");
        QVERIFY(compute(*m_pWindow, mono8(4, 2, [](unsigned, unsigned) { return 1; })));
        SmallFileSystem fs(512);
        QVERIFY(fs.isMounted());
        {
            // The inner block closes the file before the remount, since Linux refuses to make a
            // file system read-only while a file on it is open for writing.
            QFile old(fs.path("old.csv"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous export\n");
        }
        // On a remount the kernel ignores the source and the type, so both are null; only the
        // mount point and the flags count.
        QVERIFY(mount(nullptr, QFile::encodeName(fs.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
            == 0);
        exportTo(fs.path("old.csv"));
        QCOMPARE(readAll(fs.path("old.csv")), QByteArray("previous export\n"));
        QVERIFY(shownMessage("The file cannot be written: the disk is read-only."));
        QVERIFY(!shownMessage(diskFullText()));
    }

    void aFolderWithoutWriteRightsSaysSo()
    {
        QVERIFY(compute(*m_pWindow, mono8(4, 2, [](unsigned, unsigned) { return 1; })));
        QTemporaryDir dir;
        // Read and search rights stay, so the folder can be entered but no file can be created in
        // it.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        // The export runs on this thread; as root, its file accesses go as nobody.
        const bool bRoot = geteuid() == 0;
        // Root passes over permission bits, so the folder would not refuse it. setfsuid() changes
        // the identity for file access of the calling thread alone, which is enough as the export
        // runs on it.
        if (bRoot)
            setfsuid(65534);
        exportTo(dir.filePath("denied.csv"));
        // Identity and folder rights come back before the checks, because a failing check returns
        // at once. The temporary directory also needs write permission to clear itself away.
        if (bRoot)
            setfsuid(0);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        QVERIFY(!QFile::exists(dir.filePath("denied.csv")));
        QVERIFY(shownMessage("No write permission for the file or its folder."));
        QVERIFY(!shownMessage(diskFullText()));
    }

    void subPlotTakesTurnsWithTheWindow()
    {
        QWidget view;
        PreviewArea* area = nullptr;
        // right() and bottom() of a QRect are the last pixels inside it: 50 + 600 - 1 = 649 and 40
        // + 400 - 1 = 439. The positions below start from these, less the sub-plot's 215 x 136, so
        // the first place is (424, 293).
        YVSHistogramSubWidget* sub = subPlotIn(&view, QRect(50, 40, 600, 400), &area);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(sub->isHidden());

        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 9; })));
        m_pWindow->areaButton()->click();
        QVERIFY(m_pWindow->isHidden());
        QVERIFY(sub->isVisible());
        // First placement: 10 px inside the bottom-right corner of the image area.
        QCOMPARE(sub->pos(), QPoint(649 - 215 - 10, 439 - 136 - 10));
        // While the window is away its graphs go to the sub-plot.
        cycles(*m_pWindow, 2);
        QTRY_VERIFY(!sub->plot()->graph(0)->data()->isEmpty());

        // Dragging stops at the image area: left and top on it, right and bottom 9 px inside.
        auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            // The plot moves under the pointer, so the local position is worked out from the
            // global one at each event. As in Qt's own events, a move names no button and only
            // carries those held down.
            QMouseEvent e(type, QPointF(sub->plot()->mapFromGlobal(global)), QPointF(global),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(sub->plot(), &e);
        };
        // Taken once in global coordinates before the drag, so the moves are measured from a fixed
        // point and not from the moving plot.
        const QPoint grab = sub->plot()->mapToGlobal(QPoint(100, 60));
        mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        mouse(QEvent::MouseMove, grab - QPoint(1000, 1000), Qt::LeftButton);
        QCOMPARE(sub->pos(), QPoint(50, 40));
        mouse(QEvent::MouseMove, grab + QPoint(2000, 2000), Qt::LeftButton);
        QCOMPARE(sub->pos(), QPoint(649 - 215 - 9, 439 - 136 - 9));
        mouse(QEvent::MouseButtonRelease, grab, Qt::NoButton);
        // This move still reports the left button as held, so it is the release just before, not
        // the button state, that must have ended the drag.
        mouse(QEvent::MouseMove, grab - QPoint(300, 300), Qt::LeftButton);
        QCOMPARE(sub->pos(), QPoint(649 - 215 - 9, 439 - 136 - 9));

        // A smaller image area pulls it back inside.
        area->setGeometry(50, 40, 300, 200);
        // The new area ends at 349 and 239, so the sub-plot has to go to 349 - 215 - 9 = 125 and
        // 239 - 136 - 9 = 94.
        sub->onResize();
        QCOMPARE(sub->pos(), QPoint(349 - 215 - 9, 239 - 136 - 9));

        // A channel reported as not visible is cleared.
        sub->onPlotDataIn({1, 2}, {3, 4}, QCPRange(0, 255), 2, true, true);
        // Graph 2 is filled first, so that finding it empty after the next call shows that it was
        // cleared.
        QVERIFY(!sub->plot()->graph(2)->data()->isEmpty());
        sub->onPlotDataIn({}, {}, QCPRange(0, 255), 2, false, true);
        QVERIFY(sub->plot()->graph(2)->data()->isEmpty());

        // Its button brings the window back; the window shown hides it again.
        sub->closeButton()->click();
        QVERIFY(sub->isHidden());
        QVERIFY(m_pWindow->isVisible());
        m_pWindow->areaButton()->click();
        QVERIFY(sub->isVisible());
        // A later show keeps the place it had.
        QCOMPARE(sub->pos(), QPoint(349 - 215 - 9, 239 - 136 - 9));
        m_pWindow->show();
        QVERIFY(sub->isHidden());
        m_pWindow->fullImageButton()->click();
    }

    // The moving pattern's flat histogram on the sub-plot as a user sees it: a white
    // plot, a curve that stands out of it, key labels apart and readable, a button that says what it does.
    void subPlotReadsOnWhite()
    {
        QWidget view;
        YVSHistogramSubWidget* sub = subPlotIn(&view, QRect(0, 0, 800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A ramp under white bars: one bin far above the others.
        QVERIFY(compute(*m_pWindow, mono8(256, 64, [](unsigned x, unsigned y) { return y % 16 ? int(x) : 255; })));
        // In the frame just computed, 4 of the 64 rows are white bars (0, 16, 32 and 48). Bin 255
        // holds 4 x 256 + 60 = 1084 pixels and the other bins 60 each, so most of the curve runs
        // low and flat.
        m_pWindow->areaButton()->click();
        QVERIFY(sub->isVisible());
        cycles(*m_pWindow, 2);
        QTRY_VERIFY(!sub->plot()->graph(0)->data()->isEmpty());
        sub->plot()->replot();
        const QImage shot = sub->grab().toImage();
        // Kept as a picture to look at; no check depends on whether it could be saved.
        shot.save(QDir::temp().filePath("tqlv-subplot.png"));

        const QRect plotArea = sub->plot()->axisRect()->rect();
        QCOMPARE(QColor(TextContrast::surface(shot, plotArea)), QColor(Qt::white));
        // The curve: a line of many pixels that a user tells from the white.
        int curve = 0;
        // Counts the pixels whose contrast with white is at least 3. A line across the plot gives
        // about one per column, so more than half the width is asked for. Two columns at each side
        // are left out to avoid the axes.
        for (int y = plotArea.top(); y <= plotArea.bottom(); ++y)
            for (int x = plotArea.left() + 2; x < plotArea.right() - 2; ++x)
                curve += ZYQCustom::contrastRatio(QColor(shot.pixel(x, y)), Qt::white) >= 3.0 ? 1 : 0;
        QVERIFY2(curve > plotArea.width() / 2, qPrintable(QString("%1 curve pixels").arg(curve)));

        // The key labels below the axis: each a group of its own, readable.
        const QRect labels(plotArea.left() - 12, plotArea.bottom() + 6, plotArea.width() + 24,
            shot.height() - plotArea.bottom() - 6);
        QVERIFY(TextContrast::shown(shot, labels) >= 4.5);
        QList<int> groups;
        // Begins large so that the first inked column opens a group. A new group needs five empty
        // columns before it: ink at 20, 21 and 24 is one group, and ink at 40 starts the next.
        // Digits of one number stay together, while labels that run into each other lower the
        // count.
        int gap = 99;
        for (int x = labels.left(); x <= labels.right(); ++x) {
            bool ink = false;
            for (int y = labels.top(); y <= labels.bottom() && !ink; ++y)
                ink = ZYQCustom::contrastRatio(QColor(shot.pixel(x, y)), Qt::white) > 1.5;
            if (ink && gap >= 5)
                groups << x;
            gap = ink ? 0 : gap + 1;
        }
        QVERIFY2(groups.size() >= 3, qPrintable(QString("%1 label groups").arg(groups.size())));
        QVERIFY(!sub->closeButton()->toolTip().isEmpty());
        m_pWindow->fullImageButton()->click();
    }

    // The close button's tool tip as it shows in the client's themed window: its text
    // reads on the tip's own surface.
    void subPlotRestoreTipReads()
    {
        QWidget view;
        // The style sheet is set on the view before the sub-plot is built in it, so that the
        // button and its tool tip take the theme.
        view.setStyleSheet(ZYQCustom::themeStyleSheet());
        YVSHistogramSubWidget* sub = subPlotIn(&view, QRect(0, 0, 800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(compute(*m_pWindow, mono8(8, 4, [](unsigned, unsigned) { return 9; })));
        m_pWindow->areaButton()->click();
        QVERIFY(sub->isVisible());
        ZYQCustomPushButton* button = sub->closeButton();
        QCOMPARE(ShownText::toolTipAt(button, button->rect().center()), QString("Restore Histogram Window"));
        QLabel* tip = nullptr;
        // Qt shows tool tips in a private label class, so the tip can only be found by its class
        // name among the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = qobject_cast<QLabel*>(top);
        QVERIFY(tip);
        const QImage shot = tip->grab().toImage();
        shot.save(QDir::temp().filePath("tqlv-subplot-tip.png"));
        // Inside the tip's border: the text on its surface.
        QRgb text = 0, back = 0;
        const double ratio = TextContrast::controlText(shot.copy(shot.rect().adjusted(2, 2, -2, -2)), &text, &back);
        QVERIFY2(ratio >= 4.5,
            qPrintable(QString("%1 on %2: %3").arg(QColor(text).name(), QColor(back).name()).arg(ratio)));
        // The tip is a window of its own and does not go with the view at once, so it is hidden
        // before the next test.
        QToolTip::hideText();
        m_pWindow->fullImageButton()->click();
    }
};

// Replaces the usual test macro because the mount namespace has to be set up before QApplication,
// which may start threads: unshare() acts on the calling thread, and threads made later inherit
// its namespace. Making the mounts private keeps those of the tests from spreading to the rest of
// the system. Without the needed rights the flag stays false and the remaining tests still run.
int main(int argc, char** argv)
{
    // Before any thread: a mount namespace of our own for the small file systems.
    g_privateMounts = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    tst_HistogramWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HistogramWindow.moc"
