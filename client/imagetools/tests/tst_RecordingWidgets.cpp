// The recording tip panel, the record-mode pop-up and the focus gauge.
#include "InterSharpnessWidget.h"
#include "QSharpnessManager.h"
#include "TestRoot.h"
#include "YVSRecordModeWidget.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomWidget.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QTimer>
#include <QTimerEvent>
#include <QTest>

namespace {

// Distance of the pixel nearest to a colour around a point.
int nearest(const QImage& image, QPoint at, QColor colour)
{
    // The start value lies above the largest possible distance, 3 x 255 = 765, so the first pixel
    // read replaces it.
    int best = 1 << 30;
    // A window of 5 x 5 pixels absorbs rounding and antialiasing at the ring's edge; the point
    // itself should lie at least two pixels inside the image.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            // The distance is the sum of the three channel differences. #BEBEBE against #3a3a3a
            // gives 3 x (190 - 58) = 396, so the limit of 40 used below cannot take one for the
            // other.
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            best = std::min(best, d);
        }
    return best;
}

// One period of a running timer, at once: its own timer event, so its real timeout fires.
void tick(QTimer* pTimer)
{
    // A failed check here returns from tick() only: the case is marked as failed, but its loop
    // goes on.
    QVERIFY(pTimer->isActive());
    // QTimer emits timeout only for an event that carries its own id, hence the id of the running
    // timer.
    QTimerEvent event(pTimer->timerId());
    // sendEvent() delivers before it returns, so directly connected slots have run when the caller
    // checks the labels. The timer itself keeps running.
    QCoreApplication::sendEvent(pTimer, &event);
}

} // namespace

// QTest runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. Each case builds its own widgets, so only the test root and process-wide
// objects, such as the sharpness manager and installed translators, carry over from one case to
// the next.
class tst_RecordingWidgets : public QObject
{
    Q_OBJECT

    TestRoot m_root;

private slots:
    // QTest runs this first and skips the cases if it fails.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void panelHeightsFollowItsParts()
    {
        YVSRecordingTipWidget tip(nullptr, -1);
        QVERIFY(tip.isHidden());
        // The first argument selects recording (true) or capture (false), the second tells whether
        // it runs.
        tip.setRunning(true, true);
        QVERIFY(tip.isVisible());
        // The heights add up from parts: 36 for the bar alone, 114 more for the expanded
        // statistics and 64 more for the gauge.
        QCOMPARE(tip.height(), 36);
        QCOMPARE(tip.width(), 200);
        QCOMPARE(tip.windowTitle(), QString("Recording Infomations"));
        tip.expandButton()->click();
        QCOMPARE(tip.height(), 150);
        QVERIFY(tip.bufferValue()->isVisible());
        tip.toggleSharpness();
        // All three parts show: 36 + 114 + 64 = 214.
        QCOMPARE(tip.height(), 214);
        QVERIFY(tip.gauge()->isVisible());
        tip.expandButton()->click();
        // Collapsing takes away the statistics but keeps the gauge: 36 + 64 = 100.
        QCOMPARE(tip.height(), 100);
        // Idle with the gauge: the gauge alone.
        tip.setRunning(true, false);
        QVERIFY(tip.isVisible());
        QCOMPARE(tip.height(), 64);
        QVERIFY(tip.infoPanel()->isHidden());
        // Hiding the gauge while idle hides the whole panel.
        tip.toggleSharpness();
        QVERIFY(tip.isHidden());
        QVERIFY(!tip.isActive());
    }

    void clockCountsAndWraps()
    {
        YVSRecordingTipWidget tip(nullptr, -1);
        tip.setRunning(true, true);
        QCOMPARE(tip.timeLabel()->text(), QString("00:00:00"));
        QVERIFY(tip.dotLabel()->isVisible());
        QVERIFY(tip.countLabel()->isHidden());
        // 3661 seconds are one hour, one minute and one second, so each field has to carry once.
        for (int i = 0; i < 3661; ++i)
            tick(tip.clockTimer());
        QCOMPARE(tip.timeLabel()->text(), QString("01:01:01"));
        // The count goes on from 3661 up to 86400 ticks in total, a full day, at which the clock
        // is back at zero.
        for (int i = 3661; i < 24 * 3600; ++i)
            tick(tip.clockTimer());
        QCOMPARE(tip.timeLabel()->text(), QString("00:00:00"));
        // The dot blinks; the clock beside it stays where it is.
        QVERIFY(!tip.dotLabel()->pixmap(Qt::ReturnByValue).isNull());
        tip.show();
        QCoreApplication::processEvents();
        // The position is read after the events have run, so that it comes from a finished layout.
        const int nClockX = tip.timeLabel()->x();
        tick(tip.blinkTimer());
        QVERIFY(tip.dotLabel()->pixmap(Qt::ReturnByValue).isNull());
        // A layout change caused by the emptied dot would only be applied by the event loop;
        // without this call the position would be compared too early to show a shift.
        QCoreApplication::processEvents();
        QCOMPARE(tip.timeLabel()->x(), nClockX);
        tick(tip.blinkTimer());
        QVERIFY(!tip.dotLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    void aRestartStartsFromZero()
    {
        YVSRecordingTipWidget tip(nullptr, -1);
        tip.setRunning(true, true);
        // 75 ticks bring the clock to 00:01:15, so a restart that kept the old count would show.
        for (int i = 0; i < 75; ++i)
            tick(tip.clockTimer());
        // The statistics are written by hand because nothing fills them without a camera; they
        // must differ from the start values for the reset to be visible.
        tip.bufferValue()->setText("40%");
        tip.processedValue()->setText("12");
        tip.droppedValue()->setText("3");
        tip.setRunning(true, false);
        tip.setRunning(true, true);
        QCOMPARE(tip.timeLabel()->text(), QString("00:00:00"));
        QCOMPARE(tip.bufferValue()->text(), QString("0%"));
        QCOMPARE(tip.processedValue()->text(), QString("0"));
        QCOMPARE(tip.droppedValue()->text(), QString("0"));
        // The next tick must give one second; a counter that only had its label cleared would jump
        // to 00:01:16.
        tick(tip.clockTimer());
        QCOMPARE(tip.timeLabel()->text(), QString("00:00:01"));
        // A capture shows pictures instead of time.
        tip.setRunning(true, false);
        tip.setRunning(false, true);
        QCOMPARE(tip.windowTitle(), QString("Capturing Infomations"));
        QVERIFY(tip.timeLabel()->isHidden());
        QCOMPARE(tip.countLabel()->text(), QString("0"));
        QVERIFY(tip.countLabel()->isVisible());
        // Without a camera or a local task no statistics are read.
        tick(tip.bufferTimer());
        QCOMPARE(tip.bufferValue()->text(), QString("0%"));
        YVSRecordingTipWidget local(nullptr, -5);
        local.setRunning(false, true);
        // tick() also checks that the timer is active, so the buffer timer runs even where there
        // is nothing to read.
        tick(local.bufferTimer());
        QCOMPARE(local.bufferValue()->text(), QString("0%"));
    }

    void popUpOffersTheOtherMode_data()
    {
        // The mode column holds the active mode, while the tip and image columns describe the
        // other one, which the button offers. Full state changes the side from 34 to 50 and
        // selects the _full images.
        QTest::addColumn<int>("full");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("image");
        QTest::newRow("normal, capture active") << 0 << 1 << 34 << "Record" << ":/YVSToolBarBtn/record.png";
        QTest::newRow("normal, record active") << 0 << 0 << 34 << "Continuous Capture"
                                               << ":/YVSToolBarBtn/MultiCapture.png";
        QTest::newRow("full, capture active") << 1 << 1 << 50 << "Record" << ":/YVSToolBarBtn/record_full.png";
        QTest::newRow("full, record active") << 1 << 0 << 50 << "Continuous Capture"
                                             << ":/YVSToolBarBtn/MultiCapture_full.png";
    }

    void popUpOffersTheOtherMode()
    {
        QFETCH(int, full);
        QFETCH(int, mode);
        QFETCH(int, side);
        QFETCH(QString, tip);
        QFETCH(QString, image);
        // The parent is declared before the pop-up so that it is destroyed after it; the other way
        // round, the parent would delete a child that lives on the stack.
        QWidget bar;
        YVSRecordModeWidget popup(&bar);
        popup.setFullState(full);
        popup.setMode(mode);
        QCOMPARE(popup.button()->size(), QSize(side, side));
        QCOMPARE(popup.button()->toolTip(), tip);
        // The file name is compared with its extension, so record.png does not match
        // record_full.png. On failure the whole style sheet is printed.
        QVERIFY2(popup.button()->cStyleSheet().contains(image), qPrintable(popup.button()->cStyleSheet()));
        // Other values change nothing.
        popup.setMode(7);
        QCOMPARE(popup.mode(), mode);
        QCOMPARE(popup.button()->toolTip(), tip);
    }

    void popUpClickSignalsOnceAndCloses()
    {
        QWidget bar;
        YVSRecordModeWidget popup(&bar);
        popup.setMode(1);
        popup.show();
        // The spy has to exist before the click, since it records only what is emitted after its
        // construction.
        QSignalSpy changed(&popup, &YVSRecordModeWidget::SigRecordModeChanged);
        popup.button()->click();
        // click() emits synchronously, so the count is final here without waiting.
        QCOMPARE(changed.count(), 1);
        QVERIFY(popup.isHidden());
    }

    void gaugeShowsRoundedValues_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("shown");
        // A half is rounded up, 37.5 to 38, and values outside 0 to 100 end at the nearer limit:
        // -3 gives 0 and 250 gives 100.
        QTest::newRow("37.5") << 37.5f << 38;
        QTest::newRow("-3") << -3.0f << 0;
        QTest::newRow("250") << 250.0f << 100;
        QTest::newRow("0") << 0.0f << 0;
    }

    void gaugeShowsRoundedValues()
    {
        QFETCH(float, value);
        QFETCH(int, shown);
        QCOMPARE(InterSharpnessWidget::displayValue(value), shown);
    }

    void gaugeArcRunsClockwiseFromTwelve()
    {
        QWidget parent;
        parent.resize(200, 64);
        InterSharpnessWidget gauge(&parent, 41);
        gauge.show();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The value is a percentage of the full circle, so 50 ends the arc at six o'clock.
        gauge.showValue(50);
        const QImage image = gauge.grab().toImage();
        const QRect ring = gauge.ringRect();
        const QColor light("#BEBEBE"), dark("#3a3a3a");
        // The samples sit where the ring touches its rectangle, at three, six, nine and twelve
        // o'clock.
        const int cy = ring.center().y();
        // Half: light on the right half (12 to 6 clockwise), dark on the left.
        QVERIFY(nearest(image, QPoint(ring.right(), cy), light) < 40);
        QVERIFY(nearest(image, QPoint(ring.left(), cy), dark) < 40);
        // With 0 even the start of the arc at twelve must stay dark.
        gauge.showValue(0);
        const QImage empty = gauge.grab().toImage();
        QVERIFY(nearest(empty, QPoint(ring.right(), cy), dark) < 40);
        QVERIFY(nearest(empty, QPoint(ring.center().x(), ring.top()), dark) < 40);
        // With 100 the two points sampled lie in the later part of the arc, at six and nine
        // o'clock.
        gauge.showValue(100);
        const QImage filled = gauge.grab().toImage();
        QVERIFY(nearest(filled, QPoint(ring.left(), cy), light) < 40);
        QVERIFY(nearest(filled, QPoint(ring.center().x(), ring.bottom()), light) < 40);
        // Centred while a recording runs.
        gauge.setRingCentred(true);
        // The ring is 52 x 52 pixels: 74 pixels remain on each side of it over a width of 200, and
        // 6 above and below over a height of 64.
        QCOMPARE(gauge.ringRect(), QRect(QPoint(74, 6), QPoint(125, 57)));
    }

    void aLanguageSwitchTakesEffectAtOnce()
    {
        YVSRecordingTipWidget tip(nullptr, -1);
        tip.setRunning(true, true);
        YVSRecordModeWidget popup;
        popup.setMode(1);
        QTranslator translator;
        // The folder comes from the environment; without the built translation the case is
        // skipped, not failed.
        const QString folder = qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/Translation");
        if (!translator.load(QStringLiteral("TQLV_imagetools_analysis_zh_CN"), folder))
            QSKIP("the translations are not built");
        // As the client's language switch does: install, then tell every widget.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::sendEvent(qApp, &change);
        // QApplication posts the change to the top-level widgets, so they see it only once events
        // are processed.
        QCoreApplication::processEvents();
        QCOMPARE(tip.windowTitle(), QString::fromUtf8("录像信息"));
        QCOMPARE(popup.button()->toolTip(), QString::fromUtf8("录像"));
        // Later cases compare English texts, so the translator has to go before this one ends.
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendEvent(qApp, &change);
        QCoreApplication::processEvents();
        QCOMPARE(tip.windowTitle(), QString("Recording Infomations"));
    }

    void hidingTheGaugeSwitchesTheComputationOff()
    {
        QSharpnessManager* pManager = QSharpnessManager::instance();
        YVSRecordingTipWidget tip(nullptr, 42);
        // Nothing is running here, so the toggle alone brings up the panel, with the gauge in it.
        tip.toggleSharpness();
        QVERIFY(tip.isVisible());
        // Switching on is given time to take effect, while switching off is checked right after
        // the call.
        QTRY_VERIFY(pManager->isEnabled(42));
        tip.toggleSharpness();
        QVERIFY(!pManager->isEnabled(42));
        QVERIFY(tip.isHidden());
    }
};

// The widgets need a full QApplication, which this main function creates. The moc output is
// included below it because the class is declared in a source file.
QTEST_MAIN(tst_RecordingWidgets)
#include "tst_RecordingWidgets.moc"
