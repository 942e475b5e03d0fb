#include "LogServerRun.h"

#include <QtTest>

// Without a port setting the service listens where the SDK's modules send: 127.0.0.1:12345.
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
    if (LogServerRun::receiveQueue(12345) >= 0)
        QSKIP("another program holds 127.0.0.1:12345");
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    run.send("I default port\n");
    QTRY_COMPARE(run.readLog(QStringLiteral("SDK_00.log")), QByteArray("I default port\n"));
    QVERIFY(run.stop());
}

QTEST_GUILESS_MAIN(TestLogServerDefaultPort)
#include "tst_LogServerDefaultPort.moc"
