#include "ClientShutdownFixture.h"
#include "IYVSListen.h"
#include "YVSListenManager.h"

#include <QAtomicInt>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Records who heard what, in order, into a shared journal.
class Probe : public IYVSListen
{
public:
    Probe(QString name, QStringList* journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }
    void OnNotify(int code, void* payload) override
    {
        if (m_journal)
            m_journal->append(QStringLiteral("%1:%2").arg(m_name).arg(code));
        lastPayload = payload;
        if (onNotify)
            onNotify(code);
    }
    std::function<void(int)> onNotify;
    void* lastPayload = nullptr;

private:
    QString m_name;
    QStringList* m_journal;
};

// Counts calls, and the calls that arrive after the listener was removed.
class Counter : public IYVSListen
{
public:
    void OnNotify(int code, void* payload) override
    {
        Q_UNUSED(code)
        if (removed.load())
            ++lateCalls;
        auto* info = static_cast<YVSStopRecordInfo*>(payload);
        if (info && info->nErrorCode == -25)
            ++seen;
    }
    std::atomic<bool> removed{false};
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
        YVSListenManager::destroyInstance();
        m_journal.clear();
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void levelsInOrder()
    {
        Probe a(QStringLiteral("A"), &m_journal), b(QStringLiteral("B"), &m_journal),
            c(QStringLiteral("C"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 2);
        hub->addListen(&b, 1);
        hub->addListen(&c, 1);
        hub->notifyAll(9, nullptr);
        QCOMPARE(m_journal, QStringList({"B:9", "C:9", "A:9"}));
    }

    void duplicatesAndLevels()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        hub->addListen(&a, 1);
        QCOMPARE(hub->listenCount(1), 1);
        hub->addListen(&a, 2);
        hub->addListen(&a, 3); // ignored
        hub->addListen(&a, -1); // ignored
        hub->notifyAll(0, nullptr);
        QCOMPARE(m_journal, QStringList({"A:0", "A:0"}));
        QCOMPARE(hub->listenCount(0) + hub->listenCount(1) + hub->listenCount(2), 2);
    }

    void removeTakesLowestLevelFirst()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 0);
        hub->addListen(&a, 1);
        hub->removeListen(&a);
        QVERIFY(!hub->contains(&a, 0));
        QVERIFY(hub->contains(&a, 1));
        hub->removeListen(&a);
        QVERIFY(!hub->contains(&a, 1));
        hub->removeListen(&a); // not registered: no effect
    }

    void payloadPassedThrough()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        YVSStopRecordInfo info;
        info.lCameraID = 3;
        info.nErrorCode = -25;
        hub->notifyAll(YVSListenCode::RecordingStopped, &info);
        QCOMPARE(a.lastPayload, static_cast<void*>(&info));
        QCOMPARE(sizeof(YVSStopRecordInfo), size_t(12));
    }

    void typedEntriesCarryTheirCodeAndPayload()
    {
        Probe a(QStringLiteral("A"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        int nHeard = -100;
        a.onNotify = [&](int) { nHeard = a.lastPayload ? *static_cast<int*>(a.lastPayload) : -100; };
        struct Row {
            const char* name;
            int code;
            int value;
            std::function<void()> send;
        };
        const std::vector<Row> rows = {
            {"current item", YVSListenCode::CurrentItemChanged, 9, [&] { hub->notifyCurrentItemChanged(9); }},
            {"view removed", YVSListenCode::RenderViewRemoved, 4, [&] { hub->notifyRenderViewRemoved(4); }},
            {"page removed", YVSListenCode::FeaturePageRemoved, 5, [&] { hub->notifyFeaturePageRemoved(5); }},
            {"recording state", YVSListenCode::RecordingStateChanged, 6,
                [&] { hub->notifyRecordingStateChanged(6); }},
            {"favourites", YVSListenCode::FavoritesChanged, 7, [&] { hub->notifyFavoritesChanged(7); }},
            {"view state", YVSListenCode::RenderViewStateChanged, -1,
                [&] { hub->notifyRenderViewStateChanged(-1); }},
        };
        for (const Row& row : rows) {
            m_journal.clear();
            nHeard = -100;
            row.send();
            QCOMPARE(m_journal, QStringList({QStringLiteral("A:%1").arg(row.code)}));
            QVERIFY2(nHeard == row.value, row.name);
        }

        a.onNotify = nullptr;
        m_journal.clear();
        hub->notifyLayoutChanged();
        QCOMPARE(m_journal, QStringList({"A:0"}));
        QCOMPARE(a.lastPayload, nullptr);
        YVSStopRecordInfo info;
        hub->notifyRecordingStopped(info);
        QCOMPARE(a.lastPayload, static_cast<void*>(&info));
        QCOMPARE(m_journal.last(), QStringLiteral("A:4"));
    }

    void notifyListenOnlyThatListener()
    {
        Probe a(QStringLiteral("A"), &m_journal), b(QStringLiteral("B"), &m_journal);
        auto* hub = YVSListenManager::instance();
        hub->addListen(&a, 1);
        hub->notifyListen(&b, 10, nullptr);
        hub->notifyListen(nullptr, 11, nullptr);
        QCOMPARE(m_journal, QStringList({"B:10"}));
    }

    // A handler that removes (and deletes) a later listener of its own level must not reach
    // it, and must not make the hub skip anyone else.
    void removalDuringNotify()
    {
        auto* hub = YVSListenManager::instance();
        Probe b(QStringLiteral("B"), &m_journal), d(QStringLiteral("D"), &m_journal),
            a(QStringLiteral("A"), &m_journal);
        auto* c = new Probe(QStringLiteral("C"), &m_journal);
        hub->addListen(&b, 1);
        hub->addListen(c, 1);
        hub->addListen(&d, 1);
        hub->addListen(&a, 2);
        b.onNotify = [&](int) {
            hub->removeListen(&b); // itself
            hub->removeListen(c);
            delete c;
            c = nullptr;
        };
        hub->notifyAll(2, nullptr);
        QCOMPARE(m_journal, QStringList({"B:2", "D:2", "A:2"}));
        m_journal.clear();
        hub->notifyAll(2, nullptr);
        QCOMPARE(m_journal, QStringList({"D:2", "A:2"}));
    }

    void addDuringNotifyReachesLaterLevel()
    {
        auto* hub = YVSListenManager::instance();
        Probe b(QStringLiteral("B"), &m_journal), late(QStringLiteral("L"), &m_journal);
        hub->addListen(&b, 1);
        b.onNotify = [&](int) { hub->addListen(&late, 2); };
        hub->notifyAll(5, nullptr);
        QCOMPARE(m_journal, QStringList({"B:5", "L:5"}));
    }

    // Code 4 arrives on the save/record thread while the GUI thread keeps adding, removing and
    // removing listeners: no call may reach a listener once its removal returned. The removed
    // ones live until the worker stops, so that a late call is counted, not a use of freed memory.
    void code4FromWorkerWhileListenersChange()
    {
        auto* hub = YVSListenManager::instance();
        Counter::seen = 0;
        Counter::lateCalls = 0;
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
                YVSListenManager::instance()->notifyAll(YVSListenCode::RecordingStopped, &info);
                sent.fetchAndAddRelaxed(1);
            }
        }));
        worker->start();
        std::vector<std::unique_ptr<Counter>> removed;
        for (int i = 0; i < 3000; ++i) {
            removed.push_back(std::make_unique<Counter>());
            Counter* l = removed.back().get();
            hub->addListen(l, i % 3);
            if (i % 7 == 0)
                QThread::yieldCurrentThread();
            hub->removeListen(l);
            l->removed = true;
        }
        QTRY_VERIFY(sent.loadRelaxed() > 10);
        stop.storeRelease(1);
        QVERIFY(worker->wait(10000));
        QCOMPARE(Counter::lateCalls.load(), 0);
        QVERIFY(Counter::seen.load() >= sent.loadRelaxed());
        hub->removeListen(&stable);
    }

private:
    QStringList m_journal;
};

QTEST_GUILESS_MAIN(tst_YVSListenManager)
#include "tst_YVSListenManager.moc"
