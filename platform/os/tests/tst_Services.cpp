/*
 * Checks how a service is judged to be running by looking for its process in a fake /proc. Each
 * test builds its own tree, points the sysroot variable at it and clears the variable again at the
 * end.
 */
#include <tqos/services.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstServices : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    void aProcessOfThatProgramMeansRunning_data()
    {
        QTest::addColumn<QByteArray>("cmdline");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<bool>("running");
        // The arguments in cmdline are separated by zero bytes, so the lengths are given
        // explicitly; otherwise QByteArray would stop at the first one. In the third row 18 is the
        // 17 characters of the path plus its separator.
        QTest::newRow("argv0 path") << QByteArray("/opt/TQLV/bin/TQLogServer\0-f\0", 30) << QByteArray("TQLogServer\n")
                                    << true;
        // An empty cmdline leaves comm as the only source of the name.
        QTest::newRow("comm only (kernel thread view)") << QByteArray() << QByteArray("TQLogServer\n") << true;
        // The name has to match as a whole, not merely as a prefix.
        QTest::newRow("longer name") << QByteArray("/bin/TQLogServerX\0", 18) << QByteArray("TQLogServerX\n") << false;
        QTest::newRow("other program") << QByteArray("/bin/TQLV\0", 10) << QByteArray("TQLV\n") << false;
    }
    void aProcessOfThatProgramMeansRunning()
    {
        QFETCH(QByteArray, cmdline);
        QFETCH(QByteArray, comm);
        QFETCH(bool, running);
        QTemporaryDir root;
        writeFile(root.path() + "/proc/4242/cmdline", cmdline);
        writeFile(root.path() + "/proc/4242/comm", comm);
        writeFile(root.path() + "/proc/self/comm", "TQLogServer\n"); // not a pid folder
        qputenv("TQLV_SYSROOT", root.path().toUtf8());
        QCOMPARE(tqos::serviceRunning("TQLogServer"), running);
        qunsetenv("TQLV_SYSROOT");
    }

    void noProcessAndNoUnitIsStopped()
    {
        QTemporaryDir root;
        // A process folder with neither cmdline nor comm has to be passed over without a match.
        QVERIFY(QDir().mkpath(root.path() + "/proc/1"));
        qputenv("TQLV_SYSROOT", root.path().toUtf8());
        QVERIFY(!tqos::serviceRunning("TQLogServer"));
        QVERIFY(!tqos::serviceRunning("../TQLogServer"));
        qunsetenv("TQLV_SYSROOT");
    }
};

QTEST_GUILESS_MAIN(TstServices)
#include "tst_Services.moc"
