// The band pool: bands cover every row once, aligned, on helper threads; a busy
// pool leaves a second caller to run its frame alone.
#include "YVSBandPool.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

class tst_YVSBandPool : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { YVSBandPool::instance().setParticipants(0); }
    void bandsCoverRows_data();
    void bandsCoverRows();
    void smallFramesStayOnCaller();
    void busyPoolRunsInline();
};

void tst_YVSBandPool::bandsCoverRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("participants");
    QTest::addColumn<int>("align");
    QTest::newRow("odd rows, 3 bands") << 911 << 3 << 2;
    QTest::newRow("even rows, 4 bands") << 2048 << 4 << 2;
    QTest::newRow("fewer row pairs than bands") << 5 << 8 << 2;
    QTest::newRow("one-row units") << 1001 << 7 << 1;
}

void tst_YVSBandPool::bandsCoverRows()
{
    QFETCH(int, rows);
    QFETCH(int, participants);
    QFETCH(int, align);
    YVSBandPool& pool = YVSBandPool::instance();
    pool.setParticipants(participants);
    std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<int> bands;
    pool.run(rows, pool.bandCount(YVSBandPool::kMinPixels), align, [&](int band, int first, int end) {
        QVERIFY(first % align == 0);
        for (int y = first; y < end; ++y)
            ++seen[size_t(y)];
        std::lock_guard<std::mutex> locker(lock);
        threads.insert(std::this_thread::get_id());
        bands.insert(band);
    });
    for (int y = 0; y < rows; ++y)
        QCOMPARE(seen[size_t(y)].load(), 1);
    const int expected = std::min(participants, rows / align);
    QCOMPARE(int(bands.size()), expected);
    QCOMPARE(int(threads.size()), expected);
}

void tst_YVSBandPool::smallFramesStayOnCaller()
{
    YVSBandPool& pool = YVSBandPool::instance();
    pool.setParticipants(4);
    QCOMPARE(pool.bandCount(YVSBandPool::kMinPixels - 1), 1);
    QCOMPARE(pool.bandCount(YVSBandPool::kMinPixels), 4);
    pool.setParticipants(0);
    QVERIFY(pool.participants() >= 1);
}

void tst_YVSBandPool::busyPoolRunsInline()
{
    YVSBandPool& pool = YVSBandPool::instance();
    pool.setParticipants(2);
    std::atomic<bool> inside{false}, release{false};
    std::thread first([&] {
        pool.run(100, 2, 1, [&](int band, int, int) {
            if (band == 0) {
                inside = true;
                while (!release)
                    std::this_thread::yield();
            }
        });
    });
    QTRY_VERIFY(inside.load());
    // The helpers belong to the first frame: the second runs whole on its own thread.
    std::vector<std::pair<int, int>> calls;
    pool.run(100, 2, 1, [&](int band, int a, int b) {
        QCOMPARE(band, 0);
        calls.emplace_back(a, b);
    });
    release = true;
    first.join();
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(calls[0], std::make_pair(0, 100));
}

QTEST_GUILESS_MAIN(tst_YVSBandPool)
#include "tst_YVSBandPool.moc"
