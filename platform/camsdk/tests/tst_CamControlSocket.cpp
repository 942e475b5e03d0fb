// Finding the control socket a device object made while other threads make and
// close sockets of their own: real UDP sockets on 127.0.0.1 (nothing is sent).
#include "CamControlSocket.h"

#include <QTest>

#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const uint32_t kLoopback = 0x7F000001;

int boundSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class tst_CamControlSocket : public QObject
{
    Q_OBJECT

private slots:
    void newSocketIsTheOneMadeMeanwhile_data();
    void newSocketIsTheOneMadeMeanwhile();
};

void tst_CamControlSocket::newSocketIsTheOneMadeMeanwhile_data()
{
    // Steps after the watch starts: "+name" makes a socket, "-name" closes one;
    // "old" is made before. "ours" stands for the device object's socket.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("found");
    QTest::newRow("ours alone") << QStringList{"+ours"} << "ours";
    QTest::newRow("ours on the number of one closed meanwhile") << QStringList{"-old", "+ours"} << "ours";
    QTest::newRow("ours on a freed number, another camera's beside it")
        << QStringList{"-old", "+ours", "+other"} << QString();
    QTest::newRow("two new ones") << QStringList{"+ours", "+other"} << QString();
    QTest::newRow("one closed, none made") << QStringList{"-old"} << QString();
}

void tst_CamControlSocket::newSocketIsTheOneMadeMeanwhile()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, found);
    std::map<QString, int> fds;
    fds["old"] = boundSocket();
    QVERIFY(fds["old"] >= 0);
    const int oldNumber = fds["old"];
    int result = -1;
    uint16_t port = 0;
    {
        const CamControlSocket::Watch watch(kLoopback);
        for (const QString& step : steps) {
            const QString name = step.mid(1);
            if (step.startsWith('-')) {
                close(fds[name]);
                fds.erase(name);
            } else {
                fds[name] = boundSocket();
                QVERIFY(fds[name] >= 0);
            }
        }
        if (steps.startsWith("-old") && fds.count("ours"))
            QCOMPARE(fds["ours"], oldNumber); // the number came back, as the kernel hands out the lowest
        result = watch.newSocket(&port);
    }
    QCOMPARE(result, found.isEmpty() ? -1 : fds[found]);
    if (result >= 0) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        QCOMPARE(getsockname(result, reinterpret_cast<sockaddr*>(&a), &len), 0);
        QCOMPARE(port, ntohs(a.sin_port));
    }
    for (const auto& fd : fds)
        close(fd.second);
}

QTEST_GUILESS_MAIN(tst_CamControlSocket)
#include "tst_CamControlSocket.moc"
