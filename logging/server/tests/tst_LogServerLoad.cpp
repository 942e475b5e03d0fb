/*
 * Sends 200,000 numbered records of fixed size through a running service, once paced and once as
 * fast as the sender can. The number in each record lets the log itself show loss, damage or
 * reordering, and the service's own counts are then checked against it.
 */
#include "LogServerRun.h"

#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <chrono>
#include <thread>

namespace {

constexpr int kRecordSize = 200;

QByteArray record(int nSequence)
{
    // 42 gives "I 00000042 ", 11 bytes; padding to 199 and the line end make 200.
    QByteArray text = "I " + QByteArray::number(nSequence).rightJustified(8, '0') + ' ';
    return text.leftJustified(kRecordSize - 1, 'p') + '\n';
}

// Checks that the log is whole records in rising order; returns their count, or -1.
qint64 countInOrder(const QByteArray& log)
{
    if (log.size() % kRecordSize != 0)
        return -1;
    int previous = -1;
    for (int offset = 0; offset < log.size(); offset += kRecordSize) {
        const int sequence = log.mid(offset + 2, 8).toInt();
        // Gaps pass, since dropped records leave them; repeats and steps back do not. Rebuilding
        // the record checks every byte, including a number that failed to parse and became 0.
        if (sequence <= previous || log.mid(offset, kRecordSize) != record(sequence))
            return -1;
        previous = sequence;
    }
    return log.size() / kRecordSize;
}

qint64 reportedWritten(const QByteArray& output)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(\\d+) records written")).match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

class TestLogServerLoad : public QObject
{
    Q_OBJECT

private slots:
    void pacedLoadLosesNothing();
    void fullSpeedWritesWholeRecordsInOrder();
};

void TestLogServerLoad::pacedLoadLosesNothing()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    // The 40,000,000 bytes sent stay far below 1024 MiB, so the file never rolls over and one log
    // holds everything.
    run.writeServerIni("[File]\nFileSize=1024\n[Level]\nLogLevel=7\n");
    QVERIFY(run.start());

    // 20,000 records a second for 10 s, 20 in each millisecond.
    constexpr int kPerTick = 20;
    constexpr int kTotal = 200000;
    auto next = std::chrono::steady_clock::now();
    for (int sent = 0; sent < kTotal;) {
        for (int i = 0; i < kPerTick; ++i)
            run.send(record(sent++));
        // Advanced from the previous deadline, not from now, so a late tick is caught up and the
        // average rate holds.
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next); // pacing the sender, not waiting for the service
    }
    QVERIFY(run.waitReceived(30000));
    QTRY_COMPARE_WITH_TIMEOUT(run.logSize(QStringLiteral("SDK_00.log")), qint64(kTotal) * kRecordSize, 30000);
    QVERIFY(run.stop());
    QCOMPARE(run.reportedRingDrops(), 0);
    QCOMPARE(countInOrder(run.readLog(QStringLiteral("SDK_00.log"))), kTotal);
}

void TestLogServerLoad::fullSpeedWritesWholeRecordsInOrder()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    run.writeServerIni("[File]\nFileSize=1024\n[Level]\nLogLevel=7\n");
    QVERIFY(run.start());

    constexpr int kTotal = 200000;
    for (int i = 0; i < kTotal; ++i)
        run.send(record(i));
    QVERIFY(run.waitReceived(30000));
    // Stopping comes first: the ring is written out and the totals read below are printed only
    // then.
    QVERIFY(run.stop());

    // Whatever the ring could not take is counted; what was written is whole and in order.
    const qint64 dropped = run.reportedRingDrops();
    const qint64 written = countInOrder(run.readLog(QStringLiteral("SDK_00.log")));
    qInfo("sent %d, written %lld, dropped by the ring %lld", kTotal, written, dropped);
    QVERIFY(dropped >= 0);
    QVERIFY(written > 0);
    QCOMPARE(reportedWritten(run.output()), written);
    // Not an equality: UDP datagrams lost before the service receives them appear in neither
    // count.
    QVERIFY(written + dropped <= kTotal);
}

QTEST_GUILESS_MAIN(TestLogServerLoad)
#include "tst_LogServerLoad.moc"
