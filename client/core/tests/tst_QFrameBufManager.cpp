#include "QFrameBufManager.h"

#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

// A frame of n bytes, every byte the frame number.
std::vector<uint8_t> frame(int number, size_t n = 16)
{
    return std::vector<uint8_t>(n, uint8_t(number));
}

void push(QFrameBufManager* pool, int number, size_t n = 16)
{
    const std::vector<uint8_t> f = frame(number, n);
    pool->PushFrame(f.data(), uint32_t(f.size()));
}

// The number of the popped frame, or -1.
int pop(QFrameBufManager* pool, size_t destSize = 16)
{
    std::vector<uint8_t> dest(destSize, 0xEE);
    return pool->PopFrame(dest.data(), uint32_t(dest.size())) ? dest[0] : -1;
}

FrameBufUsage usage(QFrameBufManager* pool)
{
    FrameBufUsage u{-1, -1, -1};
    pool->GetUsage(&u);
    return u;
}

} // namespace

class tst_QFrameBufManager : public QObject
{
    Q_OBJECT

private slots:
    void keepsNewestFrames();
    void fillPercent_data();
    void fillPercent();
    void smallDestination();
    void largerFrame();
    void resetEmpties();
    void createFailsWithoutMemory();
    void producerAndConsumer();
};

// 3 nodes, frames 1..5 pushed: the oldest two were overwritten.
void tst_QFrameBufManager::keepsNewestFrames()
{
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(3, 16));
    QVERIFY(pool);
    for (int i = 1; i <= 5; ++i)
        push(pool.data(), i);
    QCOMPARE(usage(pool.data()).nPercent, 100);
    QCOMPARE(pop(pool.data()), 3);
    QCOMPARE(pop(pool.data()), 4);
    QCOMPARE(pop(pool.data()), 5);
    QCOMPARE(pop(pool.data()), -1);
    const FrameBufUsage u = usage(pool.data());
    QCOMPARE(u.nPercent, 0);
    QCOMPARE(u.nTaken, 3);
    QCOMPARE(u.nOverwritten, 2);
}

void tst_QFrameBufManager::fillPercent_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("pushes");
    QTest::addColumn<int>("percent");
    QTest::newRow("1 of 4") << 4 << 1 << 25;
    QTest::newRow("3 of 8 truncated") << 8 << 3 << 37;
    QTest::newRow("2 of 3 truncated") << 3 << 2 << 66;
    QTest::newRow("empty") << 5 << 0 << 0;
    QTest::newRow("overfull") << 2 << 7 << 100;
}

void tst_QFrameBufManager::fillPercent()
{
    QFETCH(int, nodes);
    QFETCH(int, pushes);
    QFETCH(int, percent);
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(uint32_t(nodes), 16));
    for (int i = 0; i < pushes; ++i)
        push(pool.data(), i);
    QCOMPARE(usage(pool.data()).nPercent, percent);
}

// A frame that does not fit is dropped, and its buffer is free again at once.
void tst_QFrameBufManager::smallDestination()
{
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(1, 16));
    push(pool.data(), 1);
    QCOMPARE(pop(pool.data(), 15), -1);
    push(pool.data(), 2);
    QCOMPARE(usage(pool.data()).nOverwritten, 0);
    QCOMPARE(pop(pool.data()), 2);
    QCOMPARE(usage(pool.data()).nTaken, 1);

    // No pool built: nothing happens, the usage record stays as it was.
    QScopedPointer<QFrameBufManager> empty(QFrameBufManager::Create(0, 16));
    QVERIFY(empty);
    push(empty.data(), 1);
    QCOMPARE(pop(empty.data()), -1);
    QCOMPARE(usage(empty.data()).nPercent, -1);
}

// A frame larger than the node size is kept whole; the destination's tail is zeroed.
void tst_QFrameBufManager::largerFrame()
{
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(2, 8));
    push(pool.data(), 7, 100);
    std::vector<uint8_t> dest(120, 0xEE);
    QVERIFY(pool->PopFrame(dest.data(), uint32_t(dest.size())));
    QCOMPARE(std::vector<uint8_t>(dest.begin(), dest.begin() + 100), frame(7, 100));
    QCOMPARE(std::vector<uint8_t>(dest.begin() + 100, dest.end()), std::vector<uint8_t>(20, 0));
}

void tst_QFrameBufManager::resetEmpties()
{
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(3, 16));
    for (int i = 1; i <= 5; ++i)
        push(pool.data(), i);
    QCOMPARE(pop(pool.data()), 3);
    pool->Reset();
    FrameBufUsage u = usage(pool.data());
    QCOMPARE(u.nPercent, 0);
    QCOMPARE(u.nTaken, 0);
    QCOMPARE(u.nOverwritten, 0);
    QCOMPARE(pop(pool.data()), -1);
    // All three nodes are free again: three pushes overwrite nothing.
    for (int i = 1; i <= 3; ++i)
        push(pool.data(), i);
    u = usage(pool.data());
    QCOMPARE(u.nPercent, 100);
    QCOMPARE(u.nOverwritten, 0);
}

// With the address space capped, a pool beyond it is refused whole.
void tst_QFrameBufManager::createFailsWithoutMemory()
{
    rlimit old;
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    QFile statm("/proc/self/statm");
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const qulonglong used = statm.readAll().split(' ').first().toULongLong() * qulonglong(sysconf(_SC_PAGESIZE));
    rlimit capped = old;
    capped.rlim_cur = rlim_t(used + (256ull << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &capped), 0);
    QFrameBufManager* pool = QFrameBufManager::Create(16, 64u << 20); // 1 GiB
    QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
    QVERIFY(!pool);
    delete pool;

    // The memory taken before the failure was given back: a smaller pool still fits.
    QCOMPARE(setrlimit(RLIMIT_AS, &capped), 0);
    pool = QFrameBufManager::Create(2, 64u << 20);
    QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
    QVERIFY(pool);
    delete pool;
}

// One producer, one consumer: the consumer sees frames in order, and every pushed frame is
// taken, overwritten or still queued.
void tst_QFrameBufManager::producerAndConsumer()
{
    const int frames = 20000;
    const size_t size = 256;
    QScopedPointer<QFrameBufManager> pool(QFrameBufManager::Create(4, size));
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<uint8_t> f(size);
        for (int i = 1; i <= frames; ++i) {
            memcpy(f.data(), &i, sizeof i);
            pool->PushFrame(f.data(), uint32_t(size));
        }
        done = true;
    });
    std::vector<uint8_t> dest(size);
    int last = 0, popped = 0;
    bool ordered = true, whole = true;
    for (;;) {
        const bool finished = done;
        if (pool->PopFrame(dest.data(), uint32_t(size))) {
            int n;
            memcpy(&n, dest.data(), sizeof n);
            ordered = ordered && n > last;
            whole = whole && n >= 1 && n <= frames;
            last = n;
            ++popped;
        } else if (finished) {
            break;
        }
    }
    producer.join();
    QVERIFY(ordered);
    QVERIFY(whole);
    QCOMPARE(last, frames);
    const FrameBufUsage u = usage(pool.data());
    QCOMPARE(u.nTaken, popped);
    QCOMPARE(u.nTaken + u.nOverwritten, frames);
}

QTEST_GUILESS_MAIN(tst_QFrameBufManager)
#include "tst_QFrameBufManager.moc"
