#include "YVSInterface.h"

#include <QTest>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

using namespace YVSInterface;

class tst_YVSProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void processIDFromFixture();
    void processIDSeesItself();
    void killProcessEndsOnlyOurProgram();
    void ping();
    void pingProgramArguments();

private:
    QScopedPointer<QTemporaryDir> m_root;
};

void tst_YVSProcess::init()
{
    m_root.reset(new QTemporaryDir);
    qputenv("TQLV_ROOT", m_root->path().toUtf8());
    Test::resetAll();
}

void tst_YVSProcess::cleanup()
{
    Test::resetAll();
}

void tst_YVSProcess::processIDFromFixture()
{
    QTemporaryDir proc;
    // Builds one entry in the shape of /proc: a numbered folder with an exe link and a cmdline
    // file. The link's target need not exist, since only its path matters.
    auto addProcess = [&](int pid, const QString& exe, const QByteArray& cmdline) {
        const QString dir = proc.path() + "/" + QString::number(pid);
        QDir().mkpath(dir);
        if (!exe.isEmpty())
            QFile::link(exe, dir + "/exe");
        QFile f(dir + "/cmdline");
        f.open(QIODevice::WriteOnly);
        f.write(cmdline);
    };
    // Names longer than the 15 characters of comm still match.
    addProcess(101, "/opt/TQLV/bin/TQ_Import_Export_Features", QByteArray());
    addProcess(102, "/opt/TQLV/bin/TQ_Import_Export_Features", QByteArray());
    // There is no exe link here, so the name has to come from the first argument in cmdline. The
    // length 30 is given because the text holds zero bytes, at the first of which the array would
    // otherwise end.
    addProcess(103, QString(), QByteArray("/opt/TQLV/bin/TQ_LogViewer\0-x\0", 30));
    // Differs in case and lacks the TQ_ prefix, so it must not be found.
    addProcess(104, "/usr/bin/import_export_features", QByteArray());
    // An entry that is not a number has to be passed over.
    QDir().mkpath(proc.path() + "/self");
    Test::setProcRoot(proc.path());

    QList<qint64> ids;
    QCOMPARE(processID("Import_Export_Features", ids), qint64(2));
    // The order of the ids is not relied upon.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64>{101, 102}));
    // The list still holds 101 and 102; afterwards it must hold just 103, so a call replaces the
    // old content.
    processID("LogViewer", ids);
    QCOMPARE(ids, QList<qint64>{103});
    processID("Firmware_Updater", ids);
    QVERIFY(ids.isEmpty());
}

void tst_YVSProcess::processIDSeesItself()
{
    QList<qint64> ids;
    // No process folder was set in this test, so the search runs on the real system.
    processID(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), ids);
    QVERIFY(ids.contains(QCoreApplication::applicationPid()));
}

// Alive by the kernel's own record: a process that ended is gone or a zombie,
// whatever QProcess has not yet noticed.
static bool runsAccordingToProc(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or a ')', so the last
    // one is taken. The state letter follows after one space: in "12 (a) b) S 1" it is the S.
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

void tst_YVSProcess::killProcessEndsOnlyOurProgram()
{
    // A program file of the suite's folder, and the same program from elsewhere.
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    Test::setProgramFolder(programs.path());
    // The process id in the name keeps sleepers of a parallel test run out of the count.
    const QString name = QString("tqlv_sleeper_%1").arg(QCoreApplication::applicationPid());
    const QString ours = programs.filePath(name);
    const QString foreign = m_root->path() + "/" + name;
    QVERIFY(QFile::copy("/bin/sleep", ours));
    QVERIFY(QFile::copy("/bin/sleep", foreign));
    QFile::setPermissions(ours, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(foreign, QFile::ReadOwner | QFile::ExeOwner);

    QProcess a, b;
    a.start(ours, {"30"});
    b.start(foreign, {"30"});
    QVERIFY(a.waitForStarted());
    QVERIFY(b.waitForStarted());
    QList<qint64> ids;
    // Finding goes by name alone and sees both copies; only ending them looks at the folder.
    QTRY_COMPARE(processID(name, ids), qint64(2));

    // killProcess returns once its victims have ended, so /proc already tells.
    killProcess(name);
    QVERIFY(!runsAccordingToProc(a.processId()));
    QVERIFY(a.waitForFinished(5000));
    QCOMPARE(a.exitStatus(), QProcess::CrashExit); // ended by a signal
    QVERIFY(runsAccordingToProc(b.processId()));
    killProcess("../" + name); // never a path
    // Both temporary directories normally lie side by side, so from the program folder this path
    // would really lead to the other copy.
    killProcess("../" + QFileInfo(m_root->path()).fileName() + "/" + name);
    QVERIFY(runsAccordingToProc(b.processId()));
    QVERIFY(!b.waitForFinished(0));
    QCOMPARE(b.state(), QProcess::Running);

    b.kill();
    QVERIFY(b.waitForFinished(5000));
}

void tst_YVSProcess::ping()
{
    // An incomplete address and one carrying options are refused, even before a responder is set.
    QVERIFY(!pingAnswers("127.0.0."));
    QVERIFY(!pingAnswers("-c 1 127.0.0.1"));
    QStringList asked;
    Test::setPingResponder([&asked](const QString& ip) {
        asked << ip;
        return ip.endsWith(".11");
    });
    QVERIFY(pingAvailable());
    QVERIFY(pingAnswers("192.168.1.11"));
    QVERIFY(!pingAnswers("192.168.1.12"));
    QCOMPARE(asked, (QStringList{"192.168.1.11", "192.168.1.12"}));
    // The responder refers to the local list, so it is removed before that goes out of scope. From
    // here on the real program is used.
    Test::setPingResponder(nullptr);
    if (QStandardPaths::findExecutable("ping").isEmpty())
        QSKIP("no ping program on this host");
    QVERIFY(pingAvailable());
    QVERIFY(pingAnswers("127.0.0.1", 10000));
}

// The program is started by argument vector with numeric output only, and
// judged by its exit status alone: Linux prints "ms" without any reply.
void tst_YVSProcess::pingProgramArguments()
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    const QString argsFile = bin.filePath("args");
    auto writePing = [&](int exitCode) {
        QFile script(bin.filePath("ping"));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script stores its arguments one per line, prints a line containing "ms" and ends
        // with the given code. arg() fills only the numbered places, so %s reaches printf
        // unchanged.
        script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                             "echo 'From 10.0.0.1 icmp_seq=1 Destination Host Unreachable 0 ms'\nexit %2\n")
                         .arg(argsFile)
                         .arg(exitCode)
                         .toUtf8());
        // Closed before it is run, since Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // PATH now holds this folder alone, so an installed ping cannot be picked up by mistake.
    qputenv("PATH", bin.path().toLocal8Bit());
    writePing(1);
    QVERIFY(pingAvailable());
    QVERIFY(!pingAnswers("10.0.0.9", 10000));
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(got.contains("-n"), qPrintable(got.join(' ')));
    QCOMPARE(got.last(), QString("10.0.0.9"));
    args.close();
    // The output stays the same and only the exit code changes, so the different result must come
    // from the code.
    writePing(0);
    QVERIFY(pingAnswers("10.0.0.9", 10000));

    QFile::remove(bin.filePath("ping"));
    QVERIFY(!pingAvailable());
    QVERIFY(!pingAnswers("10.0.0.9", 10000));
    qputenv("PATH", path);
}

QTEST_GUILESS_MAIN(tst_YVSProcess)
#include "tst_YVSProcess.moc"
