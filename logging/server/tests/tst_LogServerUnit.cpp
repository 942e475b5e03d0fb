#include "LogServerRun.h"
#include "NetnsProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sysexits.h>

// The service as its installed unit runs it: as the unit's user, with the unit's options,
// a clean environment and the default port. The account exists only in this test's own
// mount namespace (copies of passwd and group mounted over the host's), and the port in
// its own network namespace.
class TestLogServerUnit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsAsTheUnitSays();

private:
    struct Unit {
        QString user, group, nice, exec;
    };
    static Unit readUnit(const QString& path);
    QProcess* startAs(const QString& user, const QString& group, const QString& nice, const QString& program);

    QTemporaryDir m_accounts;
    uint m_uid = 0;
};

namespace {

bool mountOver(const QString& copy, const char* target)
{
    return ::mount(QFile::encodeName(copy).constData(), target, nullptr, MS_BIND, nullptr) == 0;
}

// systemd's ExecStart= quoting as the installer writes it.
QString unquoted(const QString& word)
{
    if (!word.startsWith(QLatin1Char('"')) || !word.endsWith(QLatin1Char('"')))
        return word;
    QString out;
    const QString inner = word.mid(1, word.size() - 2);
    for (int i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if ((c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('$')) && i + 1 < inner.size())
            out += inner.at(++i);
        else
            out += c;
    }
    return out;
}

} // namespace

void TestLogServerUnit::initTestCase()
{
    // A uid and gid no one has: the service's account as sysusers.d would make it.
    m_uid = 61000;
    while (::getpwuid(m_uid) || ::getgrgid(m_uid))
        ++m_uid;
    QVERIFY(!::getpwnam("tqlogserver"));
    QFile passwdIn(QStringLiteral("/etc/passwd"));
    QFile groupIn(QStringLiteral("/etc/group"));
    QVERIFY(passwdIn.open(QIODevice::ReadOnly) && groupIn.open(QIODevice::ReadOnly));
    QFile passwd(m_accounts.filePath(QStringLiteral("passwd")));
    QFile group(m_accounts.filePath(QStringLiteral("group")));
    QVERIFY(passwd.open(QIODevice::WriteOnly) && group.open(QIODevice::WriteOnly));
    const QByteArray id = QByteArray::number(m_uid);
    passwd.write(passwdIn.readAll() + "tqlogserver:x:" + id + ":" + id + ":TQLV SDK log service:/:/usr/sbin/nologin\n");
    group.write(groupIn.readAll() + "tqlogserver:x:" + id + ":\n");
    passwd.close();
    group.close();
    ::chmod(QFile::encodeName(m_accounts.path()).constData(), 0755);
    QVERIFY(mountOver(passwd.fileName(), "/etc/passwd"));
    QVERIFY(mountOver(group.fileName(), "/etc/group"));
    QVERIFY(::getpwnam("tqlogserver"));
}

TestLogServerUnit::Unit TestLogServerUnit::readUnit(const QString& path)
{
    Unit unit;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unit;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("User=")))
            unit.user = value;
        else if (line.startsWith(QLatin1String("Group=")))
            unit.group = value;
        else if (line.startsWith(QLatin1String("Nice=")))
            unit.nice = value;
        else if (line.startsWith(QLatin1String("ExecStart=")))
            unit.exec = unquoted(value);
    }
    return unit;
}

QProcess* TestLogServerUnit::startAs(const QString& user, const QString& group, const QString& nice, const QString& program)
{
    auto* process = new QProcess(this);
    // As systemd starts a unit: niceness set as root, then the user's ids and groups, a bare environment.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(QStringLiteral("/"));
    process->start(QStringLiteral("nice"),
        {QStringLiteral("-n"), nice.isEmpty() ? QStringLiteral("0") : nice, QStringLiteral("setpriv"),
            QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + group, QStringLiteral("--init-groups"),
            QStringLiteral("--"), program});
    process->waitForStarted();
    return process;
}

void TestLogServerUnit::runsAsTheUnitSays()
{
    LogServerRun run;
    run.useDefaultPort();
    // The account must reach the program and Path.ini beside it.
    ::chmod(QFile::encodeName(run.root()).constData(), 0755);
    ::chmod(QFile::encodeName(QFileInfo(run.program()).path()).constData(), 0755);
    // Path.ini as a build by root names its cache: below a home no one else may enter.
    const QString home = run.root() + QStringLiteral("/home/builder");
    const QString cache = home + QStringLiteral("/.cache/TQLV/Temp");
    QVERIFY(QDir().mkpath(cache));
    ::chmod(QFile::encodeName(home).constData(), 0700);
    run.writePathIni(QFile::encodeName(cache) + "\n");

    // Out of reach: the folder is there, and the reason says why it cannot be used.
    QProcess* unreachable = startAs(QStringLiteral("tqlogserver"), QStringLiteral("tqlogserver"), {}, run.program());
    QVERIFY(unreachable->waitForFinished(10000));
    QCOMPARE(unreachable->exitCode(), int(EX_CONFIG));
    const QString reason = QString::fromLocal8Bit(unreachable->readAllStandardError());
    QVERIFY2(reason.contains(cache + QStringLiteral(" named by ")) && reason.contains(QStringLiteral("Permission denied")),
        qPrintable(reason));

    QVERIFY(run.start({QStringLiteral("install")}, false));
    QVERIFY(run.process().waitForFinished(10000));
    QCOMPARE(run.process().exitCode(), 0);
    const Unit unit = readUnit(run.root() + QStringLiteral("/etc/systemd/system/TQLogServer.service"));
    QCOMPARE(unit.user, QStringLiteral("tqlogserver"));
    QCOMPARE(unit.exec, run.program());

    QProcess* service = startAs(unit.user, unit.group, unit.nice, unit.exec);
    QTRY_VERIFY2(LogServerRun::receiveQueue(12345) >= 0 || service->state() == QProcess::NotRunning,
        "the service neither bound its port nor ended");
    QVERIFY2(service->state() == QProcess::Running, service->readAllStandardError().constData());
    run.send("E as its unit runs it\n");

    // The installer's log folder, the account's own.
    const QString log = run.root() + QStringLiteral("/var/log/TQLV/TQSdkLog/SDK_00.log");
    QFile file(log);
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("E as its unit runs it\n"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(log).constData(), &st), 0);
    QCOMPARE(uint(st.st_uid), m_uid);

    service->terminate();
    QVERIFY(service->waitForFinished(30000));
    QCOMPARE(service->exitStatus(), QProcess::NormalExit);
    QCOMPARE(service->exitCode(), 0);
}

NETNS_TEST_GUILESS_MAIN(TestLogServerUnit)
#include "tst_LogServerUnit.moc"
