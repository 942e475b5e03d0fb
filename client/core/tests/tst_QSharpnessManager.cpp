// The per-camera sharpness manager against the real sharpness module.
#include "QSharpnessManager.h"

#include <QAtomicInt>
#include <QThread>
#include <QTest>

#include <atomic>
#include <random>
#include <vector>

namespace {

// An 8-bit grey picture stored row after row with no padding, w * h bytes. A flat one is 120
// everywhere and so has no detail; a sharp one is noise.
struct Frame {
    int w, h;
    std::vector<uchar> px;
    Frame(int w_, int h_, bool sharp)
        : w(w_)
        , h(h_)
        , px(static_cast<size_t>(w_) * h_, 120)
    {
        if (!sharp)
            return;
        // The seed depends on the size alone, for example 320 * 31 + 240 = 10160 for 320x240. Two
        // sharp frames of one size therefore hold the same pixels, and a measurement can be
        // compared for equality from run to run.
        std::mt19937 rng(static_cast<unsigned>(w_ * 31 + h_));
        for (auto& p : px)
            p = static_cast<uchar>(rng() & 0xff);
    }
    const uchar* data() const { return px.data(); }
};

// The time the manager sees, in milliseconds. It is atomic because the clock may be read on the
// render thread as well as on the test's own.
std::atomic<qint64> g_nowMs{0};

} // namespace

class tst_QSharpnessManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts again at 1000, so the steps one test adds do not shift the intervals of
        // the next.
        g_nowMs = 1000;
        QSharpnessManager::instance()->setClock([] { return g_nowMs.load(); });
    }
    void cleanup()
    {
        // The manager is a singleton, so a context left behind would carry its value into later
        // tests. Each test uses an id of its own from 1 to 5, and removing an id that has no
        // context has to be harmless.
        for (int id : {1, 2, 3, 4, 5})
            QSharpnessManager::instance()->remove(id);
    }

    void noContextMeansNoWork()
    {
        QSharpnessManager* m = QSharpnessManager::instance();
        const Frame sharp(256, 256, true);
        QCOMPARE(m->evaluate(1, sharp.data(), sharp.w, sharp.h, true), 0.0f);
        // Switching off a camera that has no context must not create one either, which the second
        // evaluate below would reveal.
        m->setEnabled(1, false);
        QVERIFY(!m->isEnabled(1));
        QCOMPARE(m->evaluate(1, sharp.data(), sharp.w, sharp.h, true), 0.0f);
        // Had either call made a context, it would have measured the sharp frame.
        m->setEnabled(1, true);
        QVERIFY(m->isEnabled(1));
        QCOMPARE(m->lastValue(1), 0.0f);
        // Creating a context allocates nothing yet; the measuring instance gets its size from the
        // first frame that is measured.
        QCOMPARE(m->context(1)->allocatedWidth(), 0);
    }

    void throttle()
    {
        QSharpnessManager* m = QSharpnessManager::instance();
        const Frame sharp(320, 240, true), flat(320, 240, false);
        m->setEnabled(2, true);
        const float v = m->evaluate(2, sharp.data(), sharp.w, sharp.h, false); // first one measures at once
        QVERIFY(v > 1.0f);
        g_nowMs += 100;
        // At 1100 the flat frame would measure 0, so getting v back shows that the stored value
        // was returned.
        QCOMPARE(m->evaluate(2, flat.data(), flat.w, flat.h, false), v); // not measured
        g_nowMs += 160; // 260 ms after the measurement
        // The interval runs from the measurement at 1000, not from the skipped call at 1100, which
        // is only 160 ms back.
        QCOMPARE(m->evaluate(2, flat.data(), flat.w, flat.h, false), 0.0f);
        g_nowMs += 10;
        // At 1270 only 10 ms have passed since the last measurement. Equality with v holds because
        // it is the same frame.
        QCOMPARE(m->evaluate(2, sharp.data(), sharp.w, sharp.h, true), v); // force bypasses the cap

        // Switched off, the context keeps its value.
        m->setEnabled(2, false);
        QVERIFY(!m->isEnabled(2));
        QCOMPARE(m->lastValue(2), v);
        m->remove(2);
        QCOMPARE(m->lastValue(2), 0.0f);
        QVERIFY(!m->isEnabled(2));
    }

    void framesTooSmallReadZero()
    {
        QSharpnessManager* m = QSharpnessManager::instance();
        const Frame tiny(100, 80, true);
        m->setEnabled(3, true);
        // The clock moves on by 300 ms per round and force is set, so the throttle cannot be the
        // reason for the zero.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m->evaluate(3, tiny.data(), tiny.w, tiny.h, true), 0.0f);
            g_nowMs += 300;
        }
        // Null pixels with a usable size read zero too, and must leave the context fit for the
        // next frame.
        QCOMPARE(m->evaluate(3, nullptr, 640, 480, true), 0.0f);
        // A frame that fits afterwards is measured again.
        const Frame ok(640, 480, true);
        QVERIFY(m->evaluate(3, ok.data(), ok.w, ok.h, true) > 1.0f);
    }

    void instanceGrowsOnly_data()
    {
        QTest::addColumn<QList<QSize>>("frames");
        QTest::addColumn<QList<QSize>>("allocated");
        QTest::newRow("larger frame re-creates, smaller keeps") << QList<QSize>{
            {1280, 1024}, {1920, 1080}, {1280, 1024}} << QList<QSize>{{1280, 1024}, {1920, 1080}, {1920, 1080}};
        // Width and height grow separately: after 2000x130, a 130x2000 frame needs 2000x2000,
        // although no frame of that size has come yet.
        QTest::newRow("each dimension on its own") << QList<QSize>{{2000, 130}, {130, 2000}, {2000, 2000}}
                                                   << QList<QSize>{{2000, 130}, {2000, 2000}, {2000, 2000}};
    }
    void instanceGrowsOnly()
    {
        QFETCH(QList<QSize>, frames);
        QFETCH(QList<QSize>, allocated);
        QSharpnessManager* m = QSharpnessManager::instance();
        m->setEnabled(4, true);
        for (int i = 0; i < frames.size(); ++i) {
            const Frame f(frames[i].width(), frames[i].height(), true);
            QVERIFY2(m->evaluate(4, f.data(), f.w, f.h, true) > 1.0f, "measured");
            const SharpnessContext* c = m->context(4);
            // Compared after each frame, so the size kept for a smaller frame is checked as well
            // as the growth.
            QCOMPARE(QSize(c->allocatedWidth(), c->allocatedHeight()), allocated[i]);
        }
    }

    // Render thread measuring while the GUI thread switches and removes the context.
    void evaluateWhileRemoving()
    {
        QSharpnessManager* m = QSharpnessManager::instance();
        const Frame a(640, 480, true), b(1024, 768, true);
        QAtomicInt stop(0);
        QAtomicInt measured(0);
        QThread* render = QThread::create([&] {
            int i = 0;
            while (!stop.loadAcquire()) {
                // Alternating sizes make the instance grow whenever a new context happens to meet
                // the smaller frame first, so re-creation also races with removal.
                const Frame& f = (i++ & 1) ? a : b;
                // The context may vanish between these two calls; evaluate then has to return 0
                // and must not touch what was removed.
                if (m->isEnabled(5) && m->evaluate(5, f.data(), f.w, f.h, true) > 0.0f)
                    measured.fetchAndAddRelaxed(1);
            }
        });
        render->start();
        for (int round = 0; round < 300; ++round) {
            m->setEnabled(5, true);
            QThread::yieldCurrentThread();
            const float v = m->lastValue(5);
            QVERIFY(v >= 0.0f && v <= 100.0f);
            // Rounds 0, 3, 6 and so on remove a context that is switched off, the others one that
            // is still enabled.
            if (round % 3 == 0)
                m->setEnabled(5, false);
            m->remove(5);
        }
        // All 300 rounds may pass before the render thread measures anything. A context that stays
        // gives it the chance, so the check below does not depend on scheduling.
        m->setEnabled(5, true);
        QTRY_VERIFY(measured.loadRelaxed() > 0);
        stop.storeRelease(1);
        // The thread uses the frames and counters on this stack by reference, so it has to end
        // before they go.
        QVERIFY(render->wait(10000));
        delete render;
        m->remove(5);
    }
};

QTEST_GUILESS_MAIN(tst_QSharpnessManager)
#include "tst_QSharpnessManager.moc"
