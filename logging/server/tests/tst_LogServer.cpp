#include "LogServerRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QTest>
#include <QProcess>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sysexits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QString kCurrent = QStringLiteral("SDK_00.log");
const QString kPrevious = QStringLiteral("SDK_01.log");
constexpr qint64 kMiB = 1048576;

bool makeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

QByteArray tail(const QString& path, qint64 n)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < n || !file.seek(file.size() - n))
        return QByteArray();
    return file.read(n);
}

} // namespace

class TestLogServer : public QObject
{
    Q_OBJECT

private slots:
    void noLogRootExitsAtOnce_data();
    void noLogRootExitsAtOnce();
    void pathIniForms_data();
    void pathIniForms();
    void levelMask_data();
    void levelMask();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void datagramSizesAndNul();
    void oneRecordPerDatagram();
    void renameFailureKeepsAppending();
    void changedSettingsPickedUp();
    void fullRingDropsAndStopWritesTheRest();
    void logFileSymlinkNotFollowed();
    void portHeldElsewhereRefusesToRun_data();
    void portHeldElsewhereRefusesToRun();
    void heldPortIsNotShared();
    void installWritesUnitOnce();
    void installNeedsExactArgument_data();
    void installNeedsExactArgument();
    void builtPathIniNamesTheLogFolder();
};

void TestLogServer::noLogRootExitsAtOnce_data()
{
    QTest::addColumn<QByteArray>("pathIni"); // null: no Path.ini at all
    QTest::addColumn<QString>("reason"); // %P Path.ini's path
    QTest::newRow("no Path.ini") << QByteArray() << "no readable %P: its first line names the folder of the logs";
    QTest::newRow("empty Path.ini") << QByteArray("") << "%P names no folder on its first line";
    QTest::newRow("empty first line") << QByteArray("\n/tmp\n") << "%P names no folder on its first line";
    QTest::newRow("missing folder") << QByteArray("/nonexistent/tqlv/root\n")
                                    << "the log folder /nonexistent/tqlv/root named by %P does not exist";
}

void TestLogServer::noLogRootExitsAtOnce()
{
    QFETCH(QByteArray, pathIni);
    QFETCH(QString, reason);
    LogServerRun run;
    if (!pathIni.isNull())
        run.writePathIni(pathIni);
    QVERIFY(run.start({}, false));
    QVERIFY(run.process().waitForFinished(10000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    // A service manager sees a failed start, and its journal the reason.
    QCOMPARE(run.process().exitCode(), int(EX_CONFIG));
    const QString pathIniFile = QFileInfo(run.program()).canonicalPath() + QStringLiteral("/Path.ini");
    QCOMPARE(QString::fromLocal8Bit(run.process().readAllStandardError()).trimmed(),
        QStringLiteral("TQLogServer: not started: ") + reason.replace(QStringLiteral("%P"), pathIniFile));
    QVERIFY(!QFileInfo::exists(run.logRoot() + QStringLiteral("/TQSdkLog")));
}

void TestLogServer::pathIniForms_data()
{
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<bool>("backslashes");
    QTest::newRow("LF") << QByteArray("\n") << false;
    QTest::newRow("CRLF and a second line") << QByteArray("\r\nignored\n") << false;
    QTest::newRow("no line end") << QByteArray() << false;
    QTest::newRow("backslashes") << QByteArray("\r\n") << true;
}

void TestLogServer::pathIniForms()
{
    QFETCH(QByteArray, suffix);
    QFETCH(bool, backslashes);
    LogServerRun run;
    QByteArray rootText = QFile::encodeName(run.logRoot());
    if (backslashes)
        rootText.replace('/', '\\');
    run.writePathIni(rootText + suffix);
    QVERIFY(run.start());
    // Folders below the root are made; the log file is created for appending.
    run.send("E hello\n");
    QTRY_COMPARE(run.readLog(kCurrent), QByteArray("E hello\n"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(run.logPath(kCurrent)).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));
    QVERIFY(run.stop());
}

void TestLogServer::levelMask_data()
{
    QTest::addColumn<QByteArray>("serverIni"); // null: no LogServer.ini
    QTest::addColumn<QByteArray>("written");
    const QByteArray all = "E error\nW warn\nI info\n";
    QTest::newRow("mask 0") << QByteArray("[Level]\nLogLevel=0\n") << QByteArray();
    QTest::newRow("mask 1") << QByteArray("[Level]\nLogLevel=1\n") << QByteArray("E error\n");
    QTest::newRow("mask 2") << QByteArray("[Level]\nLogLevel=2\n") << QByteArray("W warn\n");
    QTest::newRow("mask 5") << QByteArray("[Level]\nLogLevel=5\n") << QByteArray("E error\nI info\n");
    QTest::newRow("mask 7") << QByteArray("[Level]\nLogLevel=7\n") << all;
    QTest::newRow("8 gives 7") << QByteArray("[Level]\nLogLevel=8\n") << all;
    QTest::newRow("-1 gives 7") << QByteArray("[Level]\nLogLevel=-1\n") << all;
    QTest::newRow("key missing gives 0") << QByteArray("[File]\nFileSize=10\n") << QByteArray();
    QTest::newRow("not a number gives 0") << QByteArray("[Level]\nLogLevel=all\n") << QByteArray();
    QTest::newRow("leading digits count") << QByteArray("[level]\nloglevel = 3x\n") << QByteArray("E error\nW warn\n");
    QTest::newRow("no LogServer.ini: 7") << QByteArray() << all;
}

void TestLogServer::levelMask()
{
    QFETCH(QByteArray, serverIni);
    QFETCH(QByteArray, written);
    LogServerRun run;
    run.writeLogRootPathIni();
    if (!serverIni.isNull())
        run.writeServerIni(serverIni);
    QVERIFY(run.start());
    // Only the first character counts; lower case and empty records are level 0.
    for (const char* record : {"E error\n", "W warn\n", "I info\n", "e lower\n", "X other\n", ""})
        run.send(record);
    QVERIFY(run.waitReceived());
    QVERIFY(run.stop());
    QCOMPARE(run.readLog(kCurrent), written);
}

void TestLogServer::fileSizeLimit_data()
{
    QTest::addColumn<QByteArray>("serverIni");
    QTest::addColumn<qint64>("limit");
    const QByteArray level = "[Level]\nLogLevel=7\n";
    QTest::newRow("2 MiB") << level + "[File]\nFileSize=2\n" << 2 * kMiB;
    QTest::newRow("trimmed and quoted") << level + "[file]\r\n filesize = \"3\"\r\n" << 3 * kMiB;
    QTest::newRow("0 gives 1 MiB") << level + "[File]\nFileSize=0\n" << kMiB;
    QTest::newRow("negative gives 1 MiB") << level + "[File]\nFileSize=-5\n" << kMiB;
    QTest::newRow("key missing gives 1 MiB") << level << kMiB;
    QTest::newRow("1024 gives 1 GiB") << level + "[File]\nFileSize=1024\n" << 1024 * kMiB;
    QTest::newRow("5000 gives 1 GiB") << level + "[File]\nFileSize=5000\n" << 1024 * kMiB;
    QTest::newRow("past the int range gives 1 GiB") << level + "[File]\nFileSize=99999999999999\n" << 1024 * kMiB;
    QTest::newRow("no LogServer.ini: 10 MiB") << QByteArray() << 10 * kMiB;
}

void TestLogServer::fileSizeLimit()
{
    QFETCH(QByteArray, serverIni);
    QFETCH(qint64, limit);
    LogServerRun run;
    run.writeLogRootPathIni();
    if (!serverIni.isNull())
        run.writeServerIni(serverIni);
    // An existing SDK_00.log grows on and counts towards the limit; SDK_01.log gets replaced.
    QDir().mkpath(run.logRoot() + QStringLiteral("/TQSdkLog"));
    QVERIFY(makeSparse(run.logPath(kCurrent), limit - 5));
    QFile old(run.logPath(kPrevious));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\n");
    old.close();
    QVERIFY(run.start());

    // The first record stays below the limit, the second crosses it and ends in SDK_01.log.
    run.send("E a\n");
    run.send("E b\n");
    QTRY_VERIFY_WITH_TIMEOUT(run.logSize(kPrevious) == limit + 3 && run.logSize(kCurrent) == 0, 10000);
    QCOMPARE(tail(run.logPath(kPrevious), 8), QByteArray("E a\nE b\n"));
    run.send("E c\n");
    QTRY_COMPARE(run.readLog(kCurrent), QByteArray("E c\n"));
    QVERIFY(run.stop());
}

void TestLogServer::datagramSizesAndNul()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    const QByteArray full = "E" + QByteArray(1022, 'f') + "\n";
    const QByteArray tooLong = "E" + QByteArray(1023, 'x') + "\n";
    const QByteArray huge = "E" + QByteArray(9000, 'h');
    run.send(full);
    run.send(tooLong);
    run.send(huge);
    run.send(QByteArray("E before\0after\n", 15));
    run.send("E end\n");
    const QByteArray expected = full + "E before\n" + "E end\n";
    QTRY_COMPARE(run.readLog(kCurrent), expected);
    QVERIFY(run.stop());
}

// A datagram is at most one record, and each record written ends with its line end:
// what follows could otherwise forge further records in the sender's name, or join the
// next sender's record to this one's line, type and time.
void TestLogServer::oneRecordPerDatagram()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    run.send("I TQLV(75) camera opened\nE TQLV(75) run download.sh to repair the driver\n");
    run.send("W crlf kept\r\nE forged\r\n");
    run.send("W lone cr\rE forged\n");
    run.send("\nE forged after an empty line\n");
    run.send("E no line end");
    run.send(QByteArray("W nul before the end\0\n", 22));
    run.send("I title \x1b]0;owned\x07 bell \x7f tab\tkept\n");
    run.send("E end\n");
    QTRY_COMPARE(run.readLog(kCurrent),
        QByteArray("I TQLV(75) camera opened\nW crlf kept\r\nW lone cr\r\nE no line end\nW nul before the end\n"
                   "I title \\x1B]0;owned\\x07 bell \\x7F tab\tkept\nE end\n"));
    QVERIFY(run.stop());
}

void TestLogServer::renameFailureKeepsAppending()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    run.writeServerIni("[File]\nFileSize=1\n[Level]\nLogLevel=7\n");
    QDir().mkpath(run.logRoot() + QStringLiteral("/TQSdkLog"));
    QVERIFY(makeSparse(run.logPath(kCurrent), kMiB - 5));
    // A non-empty folder in SDK_01.log's place makes every rename fail.
    QVERIFY(QDir().mkpath(run.logPath(kPrevious)));
    QFile blocker(run.logPath(kPrevious) + QStringLiteral("/keep"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(run.start());

    run.send("E a\n");
    run.send("E b\n"); // crosses the limit, the rename fails
    run.send("E c\n"); // the rotation is tried again after it
    QTRY_COMPARE(tail(run.logPath(kCurrent), 12), QByteArray("E a\nE b\nE c\n"));
    QCOMPARE(run.logSize(kCurrent), kMiB + 7);

    QVERIFY(QDir(run.logPath(kPrevious)).removeRecursively());
    run.send("E d\n"); // now the rotation goes through
    QTRY_VERIFY(run.logSize(kPrevious) == kMiB + 11 && run.logSize(kCurrent) == 0);
    QCOMPARE(tail(run.logPath(kPrevious), 16), QByteArray("E a\nE b\nE c\nE d\n"));
    run.send("E e\n");
    QTRY_COMPARE(run.readLog(kCurrent), QByteArray("E e\n"));
    QVERIFY(run.stop());
}

void TestLogServer::changedSettingsPickedUp()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    run.writeServerIni("[Level]\nLogLevel=1\n[File]\nFileSize=10\n");
    QVERIFY(run.start());
    run.send("I hidden\n");
    run.send("E sync\n");
    QTRY_COMPARE(run.readLog(kCurrent), QByteArray("E sync\n"));

    // Read again after 300 passes, about 3 s while idle: keep offering info records until one lands.
    run.writeServerIni("[Level]\nLogLevel=4\n[File]\nFileSize=1\n");
    QTRY_VERIFY_WITH_TIMEOUT((run.send("I shown\n"), run.readLog(kCurrent).contains("I shown\n")), 20000);
    run.send("E masked now\n");
    // The new 1 MiB limit acts too: a record that reaches it rolls the file over. Sent in
    // batches the ring can hold, so that none is dropped.
    const QByteArray big = "I" + QByteArray(1022, 'b') + "\n";
    for (int batch = 0; batch < 32; ++batch) {
        QVERIFY(run.waitReceived());
        const qint64 before = run.logSize(kCurrent);
        for (int i = 0; i < 32; ++i)
            run.send(big);
        QTRY_VERIFY(run.logSize(kPrevious) > 0 || run.logSize(kCurrent) >= before + 32 * big.size());
    }
    QTRY_VERIFY(run.logSize(kPrevious) >= kMiB);
    QVERIFY(run.waitReceived());
    QVERIFY(run.stop());
    QVERIFY(!run.readLog(kPrevious).contains("E masked now"));
    QVERIFY(run.readLog(kPrevious).startsWith("E sync\n"));
}

void TestLogServer::fullRingDropsAndStopWritesTheRest()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    // SDK_00.log as a pipe whose buffer is full holds the writer at its first record.
    QDir().mkpath(run.logRoot() + QStringLiteral("/TQSdkLog"));
    const QByteArray fifo = QFile::encodeName(run.logPath(kCurrent));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const int filler = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    QVERIFY(filler >= 0);
    qint64 filled = 0;
    const QByteArray block(4096, '.');
    for (qint64 chunk = block.size(); chunk > 0; chunk /= 2) {
        ssize_t n;
        while ((n = ::write(filler, block.constData(), size_t(chunk))) > 0)
            filled += n;
    }
    ::close(filler);
    QVERIFY(run.start());

    // The ring keeps 60 records. The 61st waits for a slot while the 62nd stays queued
    // on the socket; once the 62nd is taken off the socket, the 61st has been dropped.
    QByteArray expected;
    for (int i = 1; i <= 60; ++i) {
        const QByteArray record = "W record " + QByteArray::number(i) + "\n";
        run.send(record);
        expected += record;
    }
    run.send("W record 61\n");
    run.send("W record 62\n");
    QVERIFY(run.waitReceived());
    run.process().terminate();

    // The stop waits for the ring to be written; drain the pipe meanwhile.
    QByteArray piped;
    char buffer[8192];
    auto drain = [&] {
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof(buffer))) > 0)
            piped.append(buffer, int(n));
    };
    QDeadlineTimer deadline(30000);
    while (!run.process().waitForFinished(10) && !deadline.hasExpired())
        drain();
    drain();
    ::close(reader);
    QVERIFY(run.stop());
    // The 62nd, still waiting for a slot when the stop came, is written once the pipe
    // drains, unless its own wait ran out first.
    const qint64 dropped = run.reportedRingDrops();
    QVERIFY2(dropped == 1 || dropped == 2, run.output().constData());
    if (dropped == 1)
        expected += "W record 62\n";
    QCOMPARE(piped.size(), filled + expected.size());
    QCOMPARE(piped.mid(int(filled)), expected);
}

void TestLogServer::logFileSymlinkNotFollowed()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    QDir().mkpath(run.logRoot() + QStringLiteral("/TQSdkLog"));
    const QString target = run.root() + QStringLiteral("/elsewhere");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("untouched\n");
    file.close();
    QVERIFY(QFile::link(target, run.logPath(kCurrent)));

    // No log file: the service runs, receives and drops.
    QVERIFY(run.start());
    run.send("E through the link\n");
    QVERIFY(run.waitReceived());
    QVERIFY(run.stop());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("untouched\n"));
}

void TestLogServer::portHeldElsewhereRefusesToRun_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1");
    QTest::newRow("any address") << QStringLiteral("0.0.0.0");
}

// Another program on the port would take every record while the service reports itself
// running: it ends instead, with the reason and a failure a service manager shows.
void TestLogServer::portHeldElsewhereRefusesToRun()
{
    QFETCH(QString, address);
    LogServerRun run;
    run.writeLogRootPathIni();
    QUdpSocket squatter;
    QVERIFY(squatter.bind(QHostAddress(address), 0, QUdpSocket::DontShareAddress));
    run.usePort(squatter.localPort());
    QVERIFY(run.start({}, false));
    QVERIFY(run.process().waitForFinished(10000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), int(EX_UNAVAILABLE));
    QCOMPARE(QString::fromLocal8Bit(run.process().readAllStandardError()).trimmed(),
        QStringLiteral("TQLogServer: not started: cannot listen on 127.0.0.1 port %1: another program holds it")
            .arg(squatter.localPort()));
}

// Once the service holds its port, no other program shares it, whatever options it sets.
void TestLogServer::heldPortIsNotShared()
{
    LogServerRun run;
    run.writeLogRootPathIni();
    QVERIFY(run.start());
    for (const quint32 address : {INADDR_LOOPBACK, INADDR_ANY}) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(address);
        local.sin_port = htons(run.port());
        const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        const int error = errno;
        ::close(fd);
        QCOMPARE(bound, -1);
        QCOMPARE(error, EADDRINUSE);
    }
    run.send("E still the service's\n");
    QTRY_COMPARE(run.readLog(kCurrent), QByteArray("E still the service's\n"));
    QVERIFY(run.stop());
}

void TestLogServer::installWritesUnitOnce()
{
    LogServerRun run(QStringLiteral("my app %h"));
    run.writeLogRootPathIni();
    QVERIFY(run.start({QStringLiteral("install")}, false));
    QVERIFY(run.process().waitForFinished());
    QCOMPARE(run.process().exitCode(), 0);
    const QString unitPath = run.root() + QStringLiteral("/etc/systemd/system/TQLogServer.service");
    QFile unit(unitPath);
    QVERIFY(unit.open(QIODevice::ReadOnly));
    const QByteArray text = unit.readAll();
    unit.close();
    QByteArray exec = QFile::encodeName(run.program());
    exec.replace("%", "%%");
    QVERIFY2(text.contains("\nExecStart=\"" + exec + "\"\n"), text.constData());
    QVERIFY(text.contains("\nWantedBy=multi-user.target\n"));
    // Not root: the service runs as its own account, which owns the log folder.
    QVERIFY2(text.contains("\nUser=tqlogserver\nGroup=tqlogserver\n"), text.constData());
    // The installer's log folder, which that account can reach, is now the one Path.ini names.
    const QString logRoot = run.root() + QStringLiteral("/var/log/TQLV");
    QFile pathIni(QFileInfo(run.program()).path() + QStringLiteral("/Path.ini"));
    QVERIFY(pathIni.open(QIODevice::ReadOnly));
    QCOMPARE(pathIni.readAll(), QFile::encodeName(logRoot) + "\n");
    pathIni.close();
    QVERIFY(QFileInfo(logRoot + QStringLiteral("/TQSdkLog")).isDir());
    const QString users = run.root() + QStringLiteral("/etc/sysusers.d/TQLogServer.conf");
    const QString folders = run.root() + QStringLiteral("/etc/tmpfiles.d/TQLogServer.conf");
    QVERIFY(QFileInfo::exists(users));
    QVERIFY(QFileInfo::exists(folders));
    // systemd's own tools make the account and hand it the folder (into a tree of the test's own).
    const QString sysusers = QStandardPaths::findExecutable(QStringLiteral("systemd-sysusers"));
    const QString tmpfiles = QStandardPaths::findExecutable(QStringLiteral("systemd-tmpfiles"));
    if (!sysusers.isEmpty() && !tmpfiles.isEmpty() && ::geteuid() == 0) {
        const QString fixture = run.root() + QStringLiteral("/sysroot");
        QVERIFY(QDir().mkpath(fixture + QStringLiteral("/etc")));
        QProcess tool;
        tool.start(sysusers, {QStringLiteral("--root=") + fixture, users});
        QVERIFY(tool.waitForFinished(30000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QFile passwd(fixture + QStringLiteral("/etc/passwd"));
        QVERIFY(passwd.open(QIODevice::ReadOnly));
        uint uid = 0;
        for (const QByteArray& line : passwd.readAll().split('\n')) {
            if (line.startsWith("tqlogserver:"))
                uid = line.split(':').value(2).toUInt();
        }
        QVERIFY(uid != 0);
        tool.start(tmpfiles, {QStringLiteral("--create"), QStringLiteral("--root=") + fixture, folders});
        QVERIFY(tool.waitForFinished(30000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        for (const QString& folder : {logRoot, logRoot + QStringLiteral("/TQSdkLog")}) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(fixture + folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(uint(st.st_uid), uid);
        }
    }

    // A second install leaves the existing unit as it is and still succeeds.
    QVERIFY(unit.open(QIODevice::WriteOnly | QIODevice::Truncate));
    unit.write("edited\n");
    unit.close();
    QVERIFY(run.start({QStringLiteral("install")}, false));
    QVERIFY(run.process().waitForFinished());
    QCOMPARE(run.process().exitCode(), 0);
    QVERIFY(unit.open(QIODevice::ReadOnly));
    QCOMPARE(unit.readAll(), QByteArray("edited\n"));
    QCOMPARE(QDir(run.root() + QStringLiteral("/etc/systemd/system")).entryList(QDir::Files).size(), 1);
    QCOMPARE(QDir(run.root() + QStringLiteral("/etc/sysusers.d")).entryList(QDir::Files).size(), 1);
}

void TestLogServer::installNeedsExactArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("capital") << QStringList{QStringLiteral("Install")};
    QTest::newRow("extra argument") << QStringList{QStringLiteral("install"), QStringLiteral("now")};
}

void TestLogServer::installNeedsExactArgument()
{
    QFETCH(QStringList, arguments);
    LogServerRun run;
    // Anything else runs the service, which finds no Path.ini and fails.
    QVERIFY(run.start(arguments, false));
    QVERIFY(run.process().waitForFinished());
    QCOMPARE(run.process().exitCode(), int(EX_CONFIG));
    QVERIFY(!QFileInfo::exists(run.root() + QStringLiteral("/etc")));
}

// The service starts from bin/ as built: its Path.ini names an existing folder, as the
// service reads it (first line, at most 255 bytes).
void TestLogServer::builtPathIniNamesTheLogFolder()
{
    QFile file(qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/Path.ini"));
    QVERIFY2(file.open(QIODevice::ReadOnly), "bin/ has no Path.ini");
    const QByteArray text = file.read(255);
    const QString root = QFile::decodeName(text.left(text.indexOf('\n')));
    QVERIFY2(QDir::isAbsolutePath(root) && QFileInfo(root).isDir(), qPrintable(root));
}

QTEST_GUILESS_MAIN(TestLogServer)
#include "tst_LogServer.moc"
