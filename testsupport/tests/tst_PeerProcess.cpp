// A peer started through PeerProcess ends when the test process that started it
// is killed outright, with no chance to clean up.
#include "PeerProcess.h"

#include <QTest>
#include <QProcess>
#include <QThread>

#include <cstdio>

#include <unistd.h>

namespace {

// Gone or a zombie waiting for whoever inherited it.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

// The stand-in for a test: starts a peer, tells its id, waits to be killed.
int holdPeer()
{
    PeerProcess peer;
    peer.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    if (!peer.waitForStarted())
        return 1;
    std::printf("%lld\n", static_cast<long long>(peer.processId()));
    std::fflush(stdout);
    pause();
    return 0;
}

} // namespace

class tst_PeerProcess : public QObject
{
    Q_OBJECT

private slots:
    void peerEndsWithAKilledTest()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-peer")});
        QVERIFY(holder.waitForStarted());
        QDeadlineTimer deadline(20000);
        while (!holder.canReadLine() && !deadline.hasExpired())
            holder.waitForReadyRead(100);
        bool ok = false;
        const qint64 peer = holder.readLine().trimmed().toLongLong(&ok);
        QVERIFY(ok && peer > 0);
        QVERIFY(!ended(peer));
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        const bool bEnded = [&] {
            QDeadlineTimer wait(20000);
            while (!ended(peer) && !wait.hasExpired())
                QThread::msleep(20);
            return ended(peer);
        }();
        if (!bEnded)
            ::kill(pid_t(peer), SIGKILL);
        QVERIFY2(bEnded, "the peer outlived its test");
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--hold-peer") == 0)
        return holdPeer();
    tst_PeerProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PeerProcess.moc"
