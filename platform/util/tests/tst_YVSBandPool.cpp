// The band pool: pieces cover every row once, aligned; a slot is one thread; a busy
// pool leaves a second caller to run its frame alone.
#include "YVSBandPool.h"

#include <QTest>

#include <atomic>
#include <map>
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
    std::map<int, std::set<std::thread::id>> slotThreads;
    const int bands = pool.bandCount(YVSBandPool::kMinPixels);
    QCOMPARE(bands, participants);
    pool.run(rows, bands, align, [&](int slot, int first, int end) {
        QVERIFY(first % align == 0);
        QVERIFY(slot >= 0 && slot < bands);
        for (int y = first; y < end; ++y)
            ++seen[size_t(y)];
        std::lock_guard<std::mutex> locker(lock);
        slotThreads[slot].insert(std::this_thread::get_id());
    });
    for (int y = 0; y < rows; ++y)
        QCOMPARE(seen[size_t(y)].load(), 1);
    // Each slot's state is used by one thread only; the caller is slot 0.
    std::set<std::thread::id> all;
    for (const auto& s : slotThreads) {
        QCOMPARE(int(s.second.size()), 1);
        all.insert(*s.second.begin());
    }
    QCOMPARE(all.size(), slotThreads.size());
    QVERIFY(slotThreads.count(0) == 0 || slotThreads[0].count(std::this_thread::get_id()) == 1);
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
        // Whichever piece runs first holds the frame open.
        pool.run(100, 2, 1, [&](int, int, int) {
            if (!inside.exchange(true)) {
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
