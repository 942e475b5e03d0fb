// The plot additions: value tip, signal-only mouse, value-axis ticks and the cross line.
#include "AxisFixedPixelTicker.h"
#include "CrossLinePlot.h"
#include "MyQCustomPlot.h"
#include "TipQCustomPlot.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// Checks the plot helpers from outside: pure calls and data rows for the nearest index and the
// linear ticks, and real widgets for whatever depends on pixels or the mouse. Rows come from the
// slot with the `_data` suffix and are fetched by column name. Tests that need screen geometry fix
// the widget size, show it and wait for exposure before they send events or compare coordinates.
// Each test builds its own plots, so none depends on what another left behind.
class tst_PlotAdditions : public QObject
{
    Q_OBJECT

    // Ticks the axis shows for a range, after a replot has laid it out.
    static QVector<double> ticksOf(QCustomPlot& plot, QCPAxis* axis)
    {
        plot.replot();
        return axis->tickVector();
    }

private slots:
    void nearestIndexTiesGoUp_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        const QVector<double> keys{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // An empty list has no nearest entry, which is reported as -1, so callers must check
        // before indexing.
        QTest::newRow("empty") << QVector<double>{} << 3.0 << -1;
        QTest::newRow("one") << QVector<double>{5} << 100.0 << 0;
        QTest::newRow("exact") << keys << 4.0 << 4;
        QTest::newRow("below half") << keys << 4.4 << 4;
        QTest::newRow("above half") << keys << 4.6 << 5;
        // 4.5 is equally far from 4 and 5, and the higher index wins.
        QTest::newRow("tie") << keys << 4.5 << 5;
        QTest::newRow("tie at the top") << keys << 8.5 << 9;
        QTest::newRow("before the first") << keys << -3.0 << 0;
        QTest::newRow("after the last") << keys << 30.0 << 9;
        // The result is a position, not a key: 1.5 ties between 1 and 2, and the upper key 2 sits
        // at index 1.
        QTest::newRow("two, tie") << QVector<double>{1, 2} << 1.5 << 1;
    }

    void nearestIndexTiesGoUp()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, x);
        QFETCH(int, index);
        QCOMPARE(CrossLinePlot::nearestIndex(values, x), index);
    }

    void linearTicksEndOnTheUpperBound_data()
    {
        QTest::addColumn<double>("upper");
        QTest::addColumn<QVector<double>>("ticks");
        // Four equal steps, 1240 / 4 = 310, so the last tick falls exactly on the upper bound
        // instead of on a round number below it.
        QTest::newRow("0..1240") << 1240.0 << QVector<double>{0, 310, 620, 930, 1240};
        QTest::newRow("0..1000") << 1000.0 << QVector<double>{0, 250, 500, 750, 1000};
        // Narrower than 40: a quarter of the range, whole numbers.
        QTest::newRow("0..20") << 20.0 << QVector<double>{0, 5, 10, 15, 20};
        QTest::newRow("0..3") << 3.0 << QVector<double>{0, 0.75, 1.5, 2.25, 3};
    }

    void linearTicksEndOnTheUpperBound()
    {
        QFETCH(double, upper);
        QFETCH(QVector<double>, ticks);
        QCustomPlot plot;
        plot.resize(400, 400);
        // The axis shares ownership of the ticker, while the ticker itself is only handed a plain
        // pointer to the axis it serves.
        plot.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisFixedPixelTicker(plot.yAxis)));
        plot.yAxis->setRange(0, upper);
        QCOMPARE(ticksOf(plot, plot.yAxis), ticks);
    }

    void anEmptyRangeGetsOneTick()
    {
        AxisFixedPixelTicker ticker(nullptr);
        // Filled beforehand so that an untouched list can be told from one that was cleared.
        QVector<double> ticks{1, 2};
        ticker.generate(QCPRange(0, 10), QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
        // Without an axis nothing is generated.
        QCOMPARE(ticks, (QVector<double>{1, 2}));
        QCustomPlot plot;
        AxisFixedPixelTicker axisTicker(plot.yAxis);
        QCPRange empty;
        // QCPAxis::setRange ignores a range without width, so this case is only reachable by
        // handing the range straight to generate(). The old content 1, 2 must be replaced by the
        // single value 7.
        empty.lower = empty.upper = 7;
        axisTicker.generate(empty, QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
        QCOMPARE(ticks, QVector<double>{7});
    }

    void logarithmicTicksSitAtFixedPixels()
    {
        QCustomPlot plot;
        plot.resize(300, 460);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
        plot.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisFixedPixelTicker(plot.yAxis)));
        plot.yAxis->setRange(1, 100000);
        plot.replot();
        // Lay out an axis rect of exactly 400 pixels.
        plot.axisRect()->setAutoMargins(QCP::msNone);
        // Left, top, right, bottom: 460 - 30 - 30 leaves the 400 pixels. Automatic margins have to
        // be off first, or the next replot would overwrite these.
        plot.axisRect()->setMargins(QMargins(40, 30, 10, 30));
        plot.replot();
        QCOMPARE(plot.axisRect()->rect().height(), 400);
        const QVector<double> ticks = plot.yAxis->tickVector();
        QVector<double> expected;
        // Rebuilds the expected list from the axis' own mapping: one tick every 100 widget pixels
        // going up, each rounded down to a multiple of ten. Pixel 300 is almost a third of the way
        // up five decades, about 10^1.6 or 41, which gives 40.
        for (int px : {300, 200, 100, 0}) {
            const double v = std::floor(plot.yAxis->pixelToCoord(px) / 10) * 10;
            if (v > 100000) {
                expected << 100000;
                break;
            }
            expected << v;
        }
        QCOMPARE(ticks, expected);
        // Pixel 0 lies above the axis rect, beyond the range: the bound ends the list.
        QCOMPARE(ticks.last(), 100000.0);
    }

    void valueTipStaysInside()
    {
        TipQCustomPlot plot;
        plot.resize(300, 200);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.showValueTip(QPoint(20, 30), QStringLiteral("Axis X:12\nGrey:400"));
        QLabel* tip = plot.valueTip();
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->pos(), QPoint(20, 30));
        plot.showValueTip(QPoint(290, 40), QStringLiteral("Axis X:12\nGrey:400"));
        // At x = 290 the text would run past the 300 pixel wide plot, so the tip is pulled left
        // until 8 pixels stay free. With a tip 80 wide that is x = 212; y is kept.
        QCOMPARE(tip->x(), 300 - tip->width() - 8);
        QCOMPARE(tip->y(), 40);
        plot.hideValueTip();
        QVERIFY(tip->isHidden());
    }

    void signalPlotNeitherDragsNorZooms()
    {
        MyQCustomPlot plot;
        plot.resize(300, 200);
        // Both interactions are switched on deliberately: the range must hold although a plain
        // QCustomPlot would drag it with this press and move.
        plot.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        plot.xAxis->setRange(0, 100);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.replot();
        int pressed = 0, moved = 0, released = 0;
        connect(&plot, &MyQCustomPlot::sigMousePressEvent, [&](QMouseEvent*) { ++pressed; });
        connect(&plot, &MyQCustomPlot::sigMouseMoveEvent, [&](QMouseEvent*) { ++moved; });
        connect(&plot, &MyQCustomPlot::sigMouseReleaseEvent, [&](QMouseEvent*) { ++released; });
        QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        // Built by hand because QTest::mouseMove takes no button argument, and a drag needs the
        // left button reported as held.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
        QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
        QCOMPARE(pressed, 1);
        QCOMPARE(moved, 1);
        QCOMPARE(released, 1);
        QCOMPARE(plot.xAxis->range(), QCPRange(0, 100));
    }

    void crossLineSnapsOncePerKey()
    {
        QCustomPlot plot;
        plot.resize(600, 300);
        plot.xAxis->setRange(0, 255);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        CrossLinePlot line(&plot);
        line.setLineMode(2);
        // A buffered layer has its own paint buffer, so the line can be redrawn on each mouse move
        // without replotting the graphs.
        QCOMPARE(plot.layer("crossline")->mode(), QCPLayer::lmBuffered);
        plot.replot();
        QSignalSpy ticks(&line, &CrossLinePlot::sigTickChanged);
        auto moveTo = [&](double px) {
            QMouseEvent e(QEvent::MouseMove, QPointF(px, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&plot, &e);
            plot.layer("crossline")->replot();
            QCoreApplication::processEvents();
        };
        // Halfway between 127 and 128 it snaps to 128, and says so once.
        const double half = (plot.xAxis->coordToPixel(127) + plot.xAxis->coordToPixel(128)) / 2;
        moveTo(half);
        QTRY_COMPARE(ticks.count(), 1);
        QCOMPARE(ticks.at(0).at(0).toDouble(), 128.0);
        QCOMPARE(line.tick(), 128.0);
        QCOMPARE(line.pixelX(), plot.xAxis->coordToPixel(128));
        // A fifth of a pixel further is still nearest to 128, so the unchanged key must not be
        // signalled again.
        moveTo(half + 0.2);
        QCOMPARE(ticks.count(), 1);
        // Outside the axis rect the line hides.
        moveTo(2);
        QCOMPARE(line.lineMode(), 1);
        QVERIFY(!line.isLineShown(2));
    }

    void aRangeOfTwoKeysDrawsNoLine()
    {
        QCustomPlot plot;
        plot.resize(400, 300);
        // Only the keys 0 and 1 are in range. The move lands inside the plot, yet no tick is
        // signalled and the pixel position stays at -1, meaning no position.
        plot.xAxis->setRange(0, 1);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        CrossLinePlot line(&plot);
        plot.replot();
        QSignalSpy ticks(&line, &CrossLinePlot::sigTickChanged);
        QMouseEvent e(QEvent::MouseMove, QPointF(200, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
        plot.layer("crossline")->replot();
        QCoreApplication::processEvents();
        QCOMPARE(line.lineMode(), 6);
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(line.pixelX(), -1.0);
    }

    void linkedLinesShareTheirPosition()
    {
        // The plots are declared before their lines, so the lines are destroyed first, while their
        // plots still exist.
        QCustomPlot a, b;
        a.resize(400, 300);
        b.resize(400, 300);
        CrossLinePlot la(&a), lb(&b);
        QVERIFY(!la.linkPlot(nullptr));
        // Linking succeeds once per partner: null and a repeated link return false. It also hides
        // the x tick labels of the linked plot, which unlinking brings back.
        QVERIFY(la.linkPlot(&lb));
        QVERIFY(!la.linkPlot(&lb));
        QVERIFY(!b.xAxis->tickLabels());
        la.setCrossPos(QPoint(100, 100), 42);
        la.setLineMode(1);
        QCOMPARE(lb.lineMode(), 1);
        QCOMPARE(lb.pixelX(), la.pixelX());
        QVERIFY(la.unlinkPlot(&lb));
        QVERIFY(b.xAxis->tickLabels());
        QVERIFY(!la.unlinkPlot(&lb));
        // Unlinking a line from itself just has to return without harm; its result is not checked.
        la.unlinkPlot(&la);
    }
};

QTEST_MAIN(tst_PlotAdditions)
#include "tst_PlotAdditions.moc"
