#include "LogServerRun.h"
#include "NetnsProcess.h"

#include <QTest>

// Without a port setting the service listens where the SDK's modules send: 127.0.0.1:12345.
// In a network namespace of the test's own, where no other program (a running client's
// service, another checkout's tests) can hold that port.
class TestLogServerDefaultPort : public QObject
{
    Q_OBJECT

private slots:
    void listensOn12345();
};

void TestLogServerDefaultPort::listensOn12345()
{
    LogServerRun run;
    run.useDefaultPort();
    QVERIFY2(LogServerRun::receiveQueue(12345) < 0, "127.0.0.1:12345 is held inside the test's own namespace");
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    run.send("I default port\n");
    QTRY_COMPARE(run.readLog(QStringLiteral("SDK_00.log")), QByteArray("I default port\n"));
    QVERIFY(run.stop());
}

NETNS_TEST_GUILESS_MAIN(TestLogServerDefaultPort)
#include "tst_LogServerDefaultPort.moc"
