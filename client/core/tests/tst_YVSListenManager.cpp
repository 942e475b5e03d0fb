/*
 * Checks how the listener hub delivers events: lower levels first, within a level in the order of
 * adding, and correctly while listeners come and go. Probes write "name:event" into one journal
 * held by the test object, and the tests compare that journal as a whole. The threaded test uses a
 * Counter with atomics instead, because its events arrive on a worker thread. The hub is a
 * singleton that init destroys before each test, so each test registers its own listeners. Those
 * are mostly stack objects that are not unregistered, and no event may be sent between their end
 * and the next init.
 */
#include "ClientShutdownFixture.h"
#include "IYVSListen.h"
#include "OperateResultInfo.h"
#include "StructDrawRectInfo.h"
#include "YVSListenManager.h"

#include <QAtomicInt>
#include <QThread>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Records who heard which event, in order, into a shared journal.
class Probe : public IYVSListen
{
public:
    // The journal is borrowed and has to outlive the probe; with null, events are not written
    // down.
    Probe(QString name, QStringList* journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }
    void onLayoutChanged() override { heard("layout"); }
    void onCurrentItemChanged(int nItemType) override { heard("item", nItemType); }
    void onRenderViewRemoved(int nCameraId) override { heard("view removed", nCameraId); }
    void onFeaturePageRemoved(int nCameraId) override { heard("page removed", nCameraId); }
    void onRecordingStopped(const YVSStopRecordInfo& stInfo) override
    {
        // Only the address is kept, to compare identity later. The record belongs to the sender
        // and may be gone once the call returns, so this must not be dereferenced.
        lastPayload = &stInfo;
        heard("stopped", stInfo.lCameraID);
    }
    void onRecordingStateChanged(int nCameraId) override { heard("recording", nCameraId); }
    void onFavoritesChanged(int nCameraId) override { heard("favourites", nCameraId); }
    void onDrawRect(const StructDrawRectInfo& stInfo) override
    {
        lastPayload = &stInfo;
        heard("draw", stInfo.nCameraID);
    }
    void onRenderViewStateChanged(int nCameraId) override { heard("view state", nCameraId); }
    void onOperateStart(const OperateResultInfo& stInfo) override { heard("operate start", stInfo.nCameraId); }
    void onOperateEnd(const OperateResultInfo& stInfo) override { heard("operate end", stInfo.nCameraId); }
    // The pointers of the three local file events are ignored, which is why the tests can send
    // null.
    void onLocalFileOpened(QLocalTask*) override { heard("opened"); }
    void onLocalFileClosed(QLocalTask*) override { heard("closed"); }
    void onLocalFileShown(QRenderWidget*) override { heard("shown"); }

    // Runs in the middle of a delivery, which lets a test change the hub's listeners from inside a
    // handler.
    std::function<void()> onHeard;
    // -100 means that the event carried no value. -1 would not do, since it is sent as a real
    // value for the view state.
    int lastValue = -100;
    const void* lastPayload = nullptr;

private:
    // The journal and the value are written before onHeard, so the entry is there whatever the
    // callback does to the hub. Nothing in the probe is touched after the callback.
    void heard(const char* event, int value = -100)
    {
        if (m_journal)
            m_journal->append(QStringLiteral("%1:%2").arg(m_name, QLatin1String(event)));
        lastValue = value;
        if (onHeard)
            onHeard();
    }

    QString m_name;
    QStringList* m_journal;
};

// Counts calls, and the calls that arrive after the listener was removed.
class Counter : public IYVSListen
{
public:
    void onRecordingStopped(const YVSStopRecordInfo& stInfo) override
    {
        // The flag is set only after removeListen has returned, so a call that finds it set was
        // delivered too late.
        if (removed.load())
            ++lateCalls;
        // Only records with the code the worker sends are counted, so one that arrives damaged is
        // missed in the total.
        if (stInfo.nErrorCode == -25)
            ++seen;
    }
    // Written by the test's thread and read by the worker during a delivery.
    std::atomic<bool> removed{false};
    // Both totals are shared by all counters, so they cover the short-lived listeners as well as
    // the lasting one.
    static std::atomic<int> seen;
    static std::atomic<int> lateCalls;
};
std::atomic<int> Counter::seen{0};
std::atomic<int> Counter::lateCalls{0};

} // namespace

class tst_YVSListenManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Starts with an empty hub and drops pointers to the previous test's probes, which have
        // left the stack by now.
        YVSListenManager::destroyInstance();
        m_journal.clear();
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void levelsInOrder()
    {
        Probe a(QStringLiteral("A"), &m_journal), b(QStringLiteral("B"), &m_journal),
            c(QStringLiteral("C"), &m_journal);
        auto* hub = YVSListenManager::instance();
        // A is added first but at the highest level, so it has to hear the event last; B and C
        // share a level and keep their order.
        hub->addListen(&a, 2);
        hub->addListen(&b, 1);
        hub->addListen(&c, 1);
        hub->notifyRenderViewStateChanged(-1);
        QCOMPARE(m_journal, QStringList({"B:view state", "C:view state", "A:view state"}));
    }

    void duplicatesAndLevels()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        hub->addListen(&a, 1);
        QCOMPARE(hub->listenCount(1), 1);
        // The same listener at another level is a second entry, so A hears the one event twice.
        hub->addListen(&a, 2);
        hub->addListen(&a, 3); // ignored
        hub->addListen(&a, -1); // ignored
        hub->notifyLayoutChanged();
        QCOMPARE(m_journal, QStringList({"A:layout", "A:layout"}));
        // The three valid levels hold 2 entries together: neither the repeat nor the levels 3 and
        // -1 left anything behind.
        QCOMPARE(hub->listenCount(0) + hub->listenCount(1) + hub->listenCount(2), 2);
    }

    void removeTakesLowestLevelFirst()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 0);
        hub->addListen(&a, 1);
        // The call names no level and takes out one entry at a time. A listener registered at two
        // levels therefore needs two calls before it may be destroyed.
        hub->removeListen(&a);
        QVERIFY(!hub->contains(&a, 0));
        QVERIFY(hub->contains(&a, 1));
        hub->removeListen(&a);
        QVERIFY(!hub->contains(&a, 1));
        hub->removeListen(&a); // not registered: no effect
    }

    // Each entry reaches its own operation with its value; a record arrives as the sender's own.
    void entriesReachTheirOperation()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        YVSStopRecordInfo stop;
        stop.lCameraID = 3;
        StructDrawRectInfo draw;
        draw.nCameraID = 8;
        OperateResultInfo result;
        result.nCameraId = 10;
        // One event: its name in the journal, the value the probe should keep, and the call that
        // sends it.
        struct Row {
            const char* event;
            int value;
            std::function<void()> send;
        };
        // The calls hold the records and the hub by reference, so the table must not outlive them.
        // The camera ids differ between most rows, so a value sent to the wrong operation shows.
        const std::vector<Row> rows = {
            {"layout", -100, [&] { hub->notifyLayoutChanged(); }},
            {"item", 9, [&] { hub->notifyCurrentItemChanged(9); }},
            {"view removed", 4, [&] { hub->notifyRenderViewRemoved(4); }},
            {"page removed", 5, [&] { hub->notifyFeaturePageRemoved(5); }},
            {"stopped", 3, [&] { hub->notifyRecordingStopped(stop); }},
            {"recording", 6, [&] { hub->notifyRecordingStateChanged(6); }},
            {"favourites", 7, [&] { hub->notifyFavoritesChanged(7); }},
            {"draw", 8, [&] { hub->notifyDrawRect(draw); }},
            {"view state", -1, [&] { hub->notifyRenderViewStateChanged(-1); }},
            {"operate start", 10, [&] { hub->notifyOperateStart(&a, result); }},
            {"operate end", 10, [&] { hub->notifyOperateEnd(&a, result); }},
            {"opened", -100, [&] { hub->notifyLocalFileOpened(nullptr); }},
            {"closed", -100, [&] { hub->notifyLocalFileClosed(nullptr); }},
            {"shown", -100, [&] { hub->notifyLocalFileShown(nullptr); }},
        };
        for (const Row& row : rows) {
            m_journal.clear();
            // Without the reset, a value left from the row before could make a row pass that
            // carried none.
            a.lastValue = -100;
            row.send();
            // The whole journal is compared, so an event that also reaches a second operation, or
            // arrives twice, fails the row.
            QVERIFY2(m_journal == QStringList({QStringLiteral("A:") + QLatin1String(row.event)}), row.event);
            QVERIFY2(a.lastValue == row.value, row.event);
        }
        hub->notifyRecordingStopped(stop);
        QCOMPARE(a.lastPayload, static_cast<const void*>(&stop));
        hub->notifyDrawRect(draw);
        QCOMPARE(a.lastPayload, static_cast<const void*>(&draw));
        // Pins the record's size, so a field added to it is noticed here.
        QCOMPARE(sizeof(YVSStopRecordInfo), size_t(12));
    }

    void operateResultsReachOnlyThatListener()
    {
        Probe a(QStringLiteral("A"), &m_journal), b(QStringLiteral("B"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        const OperateResultInfo result;
        // B was never added and still gets the result, while the registered A does not: these two
        // calls go to the listener they name. A null listener is passed over.
        hub->notifyOperateStart(&b, result);
        hub->notifyOperateEnd(nullptr, result);
        QCOMPARE(m_journal, QStringList({"B:operate start"}));
    }

    // A handler that removes (and deletes) a later listener of its own level must not reach
    // it, and must not make the hub skip anyone else.
    void removalDuringNotify()
    {
        auto* hub = YVSListenManager::instance();
        Probe b(QStringLiteral("B"), &m_journal), d(QStringLiteral("D"), &m_journal),
            a(QStringLiteral("A"), &m_journal);
        // On the heap so that the handler can really delete it; a call the hub still made to it
        // would then touch freed memory.
        auto* c = new Probe(QStringLiteral("C"), &m_journal);
        hub->addListen(&b, 1);
        hub->addListen(c, 1);
        hub->addListen(&d, 1);
        hub->addListen(&a, 2);
        // C is captured by reference so that it can be set to null after the delete. B removes
        // itself as well, so this handler runs only once.
        b.onHeard = [&]() {
            hub->removeListen(&b); // itself
            hub->removeListen(c);
            delete c;
            c = nullptr;
        };
        // B removes two entries of level 1 while that level is being walked. D moves from third
        // place to first and must still be told, then A at level 2.
        hub->notifyRenderViewRemoved(2);
        QCOMPARE(m_journal, QStringList({"B:view removed", "D:view removed", "A:view removed"}));
        m_journal.clear();
        hub->notifyRenderViewRemoved(2);
        QCOMPARE(m_journal, QStringList({"D:view removed", "A:view removed"}));
    }

    void addDuringNotifyReachesLaterLevel()
    {
        auto* hub = YVSListenManager::instance();
        Probe b(QStringLiteral("B"), &m_journal), late(QStringLiteral("L"), &m_journal);
        hub->addListen(&b, 1);
        // Added while level 1 is being delivered, L is still told, because its level comes later
        // in the same delivery.
        b.onHeard = [&]() { hub->addListen(&late, 2); };
        hub->notifyRecordingStateChanged(5);
        QCOMPARE(m_journal, QStringList({"B:recording", "L:recording"}));
    }

    // A recording stop arrives on the save/record thread while the GUI thread keeps adding, removing and
    // removing listeners: no call may reach a listener once its removal returned. The removed
    // ones live until the worker stops, so that a late call is counted, not a use of freed memory.
    void code4FromWorkerWhileListenersChange()
    {
        auto* hub = YVSListenManager::instance();
        Counter::seen = 0;
        Counter::lateCalls = 0;
        // Registered for the whole run, so each record sent is heard at least once whatever
        // happens to the others.
        Counter stable;
        hub->addListen(&stable, 1);
        QAtomicInt stop(0);
        QAtomicInt sent(0);
        std::unique_ptr<QThread> worker(QThread::create([&]() {
            while (!stop.loadAcquire()) {
                YVSStopRecordInfo info;
                info.lCameraID = 1;
                info.bFromRecording = true;
                info.nErrorCode = -25;
                YVSListenManager::instance()->notifyRecordingStopped(info);
                // Counted after the delivery has returned, so the number sent can never run ahead
                // of the number seen.
                sent.fetchAndAddRelaxed(1);
            }
        }));
        worker->start();
        // Holds each counter through its own pointer, so the addresses known to the hub stay valid
        // when the vector grows.
        std::vector<std::unique_ptr<Counter>> removed;
        for (int i = 0; i < 3000; ++i) {
            removed.push_back(std::make_unique<Counter>());
            Counter* l = removed.back().get();
            // The level cycles through 0, 1 and 2, so listeners change before, within and after
            // the level of the lasting one.
            hub->addListen(l, i % 3);
            // Giving way between adding and removing lets the worker reach some of them while they
            // are registered.
            if (i % 7 == 0)
                QThread::yieldCurrentThread();
            hub->removeListen(l);
            // Must follow the removal. Set earlier, the flag would also count calls that were
            // still allowed.
            l->removed = true;
        }
        // Makes sure that the worker really sent records; with none sent, the check for late calls
        // would prove nothing.
        QTRY_VERIFY(sent.loadRelaxed() > 10);
        stop.storeRelease(1);
        // The totals are final only once the worker has ended, and the counters must not be freed
        // before that.
        QVERIFY(worker->wait(10000));
        QCOMPARE(Counter::lateCalls.load(), 0);
        QVERIFY(Counter::seen.load() >= sent.loadRelaxed());
        // Lives on the stack, so it is taken out before the hub could call it again.
        hub->removeListen(&stable);
    }

private:
    QStringList m_journal;
};

QTEST_GUILESS_MAIN(tst_YVSListenManager)
#include "tst_YVSListenManager.moc"
