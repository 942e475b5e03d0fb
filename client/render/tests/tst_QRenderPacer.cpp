// The render loop's pacing, driven by a simulated clock: the loop polls every
// millisecond while no frame is due (or sleeps until it is) and spends drawCost
// milliseconds per draw.
#include "QRenderPacer.h"

#include <QTest>

namespace {

struct Simulation {
    Simulation()
    {
        pacer.SetClock([this] { return now; });
    }

    // Runs the loop for durationMs; returns the frames displayed meanwhile.
    int run(qint64 durationMs, float cameraRate, int displayRate, bool grabbing, qint64 drawCost = 2,
        bool sleeps = false)
    {
        const qint64 end = now + durationMs;
        int displayed = 0;
        while (now < end) {
            ++wakeups;
            pacer.UpdateActualRenderRate();
            if (pacer.IsTimeToDisplay(cameraRate, displayRate, grabbing)) {
                pacer.FrameDisplayed();
                ++displayed;
                now += drawCost;
            } else {
                now += sleeps ? pacer.MsUntilDue(cameraRate, displayRate, grabbing) : 1;
            }
        }
        return displayed;
    }

    qint64 wakeups = 0;
    qint64 now = 1000;
    QRenderPacer pacer;
};

} // namespace

class tst_QRenderPacer : public QObject
{
    Q_OBJECT

private slots:
    void interval_data();
    void interval();
    void displayedShare_data();
    void displayedShare();
    void firstSecondIsPaced();
    void catchesUpWhenBehind();
    void sleepsUntilDue_data();
    void sleepsUntilDue();
    void resetStartsAfresh();
};

void tst_QRenderPacer::interval_data()
{
    QTest::addColumn<float>("cameraRate");
    QTest::addColumn<int>("displayRate");
    QTest::addColumn<bool>("grabbing");
    QTest::addColumn<unsigned int>("intervalMs");
    QTest::newRow("camera 100, display 30") << 100.0f << 30 << true << 33u;
    QTest::newRow("camera 100, display 60") << 100.0f << 60 << true << 16u;
    QTest::newRow("camera 2: floor 5") << 2.0f << 30 << true << 200u;
    QTest::newRow("camera 20 below display 30") << 20.0f << 30 << true << 50u;
    QTest::newRow("not grabbing") << 100.0f << 30 << false << 200u;
}

void tst_QRenderPacer::interval()
{
    QFETCH(float, cameraRate);
    QFETCH(int, displayRate);
    QFETCH(bool, grabbing);
    QFETCH(unsigned int, intervalMs);
    QCOMPARE(QRenderPacer::IntervalMs(QRenderPacer::TargetRate(cameraRate, displayRate, grabbing)), intervalMs);
}

void tst_QRenderPacer::displayedShare_data()
{
    QTest::addColumn<float>("cameraRate");
    QTest::addColumn<int>("displayRate");
    QTest::addColumn<bool>("grabbing");
    QTest::addColumn<double>("expectedPerSecond");

    // 1000 ms / 33 ms: 30 of every 100 frames of a 100 fps camera.
    QTest::newRow("100 fps camera at display rate 30") << 100.0f << 30 << true << 1000.0 / 33;
    QTest::newRow("100 fps camera at display rate 60") << 100.0f << 60 << true << 1000.0 / 16;
    QTest::newRow("2 fps camera: 5 cycles a second") << 2.0f << 30 << true << 5.0;
    QTest::newRow("still image: 5 cycles a second") << 0.0f << 30 << false << 5.0;
}

void tst_QRenderPacer::displayedShare()
{
    QFETCH(float, cameraRate);
    QFETCH(int, displayRate);
    QFETCH(bool, grabbing);
    QFETCH(double, expectedPerSecond);

    Simulation sim;
    const int seconds = 10;
    const int displayed = sim.run(seconds * 1000, cameraRate, displayRate, grabbing);
    const double perSecond = double(displayed) / seconds;
    QVERIFY2(qAbs(perSecond - expectedPerSecond) <= 0.02 * expectedPerSecond + 0.1,
        qPrintable(QString("%1 frames a second, expected %2").arg(perSecond).arg(expectedPerSecond)));
    QVERIFY(qAbs(sim.pacer.GetActualRenderRate() - expectedPerSecond) <= 0.03 * expectedPerSecond + 0.2);
}

void tst_QRenderPacer::firstSecondIsPaced()
{
    // No rate is measured during the first second; that must not read as
    // "behind" and let the loop draw on every poll.
    Simulation sim;
    const int displayed = sim.run(999, 100.0f, 30, true);
    QVERIFY2(displayed >= 29 && displayed <= 32, qPrintable(QString::number(displayed)));
    QCOMPARE(sim.pacer.GetActualRenderRate(), 0.0f);
}

void tst_QRenderPacer::catchesUpWhenBehind()
{
    // Draws of 40 ms hold the loop at 25 frames a second, below the target 30.
    Simulation sim;
    sim.run(2100, 100.0f, 30, true, 40);
    const float measured = sim.pacer.GetActualRenderRate();
    QVERIFY2(measured > 23.0f && measured < 27.0f, qPrintable(QString::number(measured)));

    // Right after a draw, a loop that lags its target draws again at once,
    // while one that keeps up waits for the interval.
    auto dueRightAfterADraw = [](Simulation& s) {
        while (!s.pacer.IsTimeToDisplay(100.0f, 30, true))
            s.now += 1;
        s.pacer.FrameDisplayed();
        s.now += 1;
        return s.pacer.IsTimeToDisplay(100.0f, 30, true);
    };
    QVERIFY(dueRightAfterADraw(sim));
    Simulation fast;
    fast.run(2100, 100.0f, 30, true, 2);
    QVERIFY(fast.pacer.GetActualRenderRate() >= 30.0f);
    QVERIFY(!dueRightAfterADraw(fast));

    // Once the draws are quick again, the rate still reads behind until it is
    // measured anew: one cycle catches up, the rest keep the interval.
    Simulation quick;
    quick.run(2100, 100.0f, 30, true, 40);
    const int drawn = quick.run(300, 100.0f, 30, true, 0);
    QVERIFY2(drawn <= 2 + 300 / 33, qPrintable(QString("%1 draws in 300 ms").arg(drawn)));
}

void tst_QRenderPacer::sleepsUntilDue_data()
{
    displayedShare_data();
}

// A loop that sleeps until the next frame is due shows as many frames as one that
// polls every millisecond, waking about once per frame.
void tst_QRenderPacer::sleepsUntilDue()
{
    QFETCH(float, cameraRate);
    QFETCH(int, displayRate);
    QFETCH(bool, grabbing);
    QFETCH(double, expectedPerSecond);

    Simulation polling;
    Simulation sleeping;
    const int seconds = 10;
    const int polled = polling.run(seconds * 1000, cameraRate, displayRate, grabbing);
    const int slept = sleeping.run(seconds * 1000, cameraRate, displayRate, grabbing, 2, true);
    QVERIFY2(qAbs(slept - polled) <= 1 + polled / 100, qPrintable(QString("%1 against %2").arg(slept).arg(polled)));
    QVERIFY2(qAbs(double(slept) / seconds - expectedPerSecond) <= 0.02 * expectedPerSecond + 0.1,
        qPrintable(QString::number(slept)));
    QVERIFY2(sleeping.wakeups <= 2 * slept + 2, qPrintable(QString("%1 wake-ups").arg(sleeping.wakeups)));
}

void tst_QRenderPacer::resetStartsAfresh()
{
    Simulation sim;
    sim.run(3000, 100.0f, 30, true);
    QVERIFY(sim.pacer.GetDisplayedCount() > 0);
    QVERIFY(sim.pacer.GetActualRenderRate() > 0.0f);
    sim.pacer.Reset();
    QCOMPARE(sim.pacer.GetDisplayedCount(), 0u);
    QCOMPARE(sim.pacer.GetActualRenderRate(), 0.0f);
    // The first cycle after a reset is due at once.
    QVERIFY(sim.pacer.IsTimeToDisplay(100.0f, 30, true));
}

QTEST_GUILESS_MAIN(tst_QRenderPacer)
#include "tst_QRenderPacer.moc"
