#include "LogServerRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LogServerRun::LogServerRun(const QString& strAppFolderName)
{
    qputenv("TQLV_ROOT", QFile::encodeName(m_root.path()));
    m_strAppFolder = m_root.filePath(strAppFolderName);
    QDir().mkpath(m_strAppFolder);
    QDir().mkpath(logRoot());
    const QString built = qEnvironmentVariable("TQLV_BIN_DIR") + QStringLiteral("/TQLogServer");
    if (!QFile::copy(built, program()))
        qWarning("cannot copy %s", qPrintable(built));
    QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner);
    m_nSender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

LogServerRun::~LogServerRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    if (m_nSender >= 0)
        ::close(m_nSender);
}

QString LogServerRun::root() const
{
    return m_root.path();
}

QString LogServerRun::program() const
{
    return m_strAppFolder + QStringLiteral("/TQLogServer");
}

QString LogServerRun::logRoot() const
{
    return m_root.filePath(QStringLiteral("logs"));
}

QString LogServerRun::logPath(const QString& strName) const
{
    return logRoot() + QStringLiteral("/TQSdkLog/") + strName;
}

void LogServerRun::useDefaultPort()
{
    m_bDefaultPort = true;
    m_nAskedPort = m_nPort = 12345;
}

void LogServerRun::usePort(quint16 nPort)
{
    m_nAskedPort = m_nPort = nPort;
}

void LogServerRun::writePathIni(const QByteArray& content)
{
    QFile file(m_strAppFolder + QStringLiteral("/Path.ini"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

void LogServerRun::writeLogRootPathIni()
{
    writePathIni(QFile::encodeName(logRoot()) + "\n");
}

void LogServerRun::writeServerIni(const QByteArray& content)
{
    QDir().mkpath(logRoot() + QStringLiteral("/TQSdkLog"));
    // Written aside and renamed, so the service never reads half a file.
    const QString path = logPath(QStringLiteral("LogServer.ini"));
    QFile file(path + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
        file.close();
        ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData());
    }
}

QByteArray LogServerRun::readLog(const QString& strName) const
{
    QFile file(logPath(strName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 LogServerRun::logSize(const QString& strName) const
{
    const QFileInfo info(logPath(strName));
    return info.exists() ? info.size() : -1;
}

bool LogServerRun::start(const QStringList& arguments, bool bWaitBound)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_bDefaultPort)
        environment.remove(QStringLiteral("TQLV_LOG_PORT"));
    else
        environment.insert(QStringLiteral("TQLV_LOG_PORT"), QString::number(m_nAskedPort));
    m_process.setProcessEnvironment(environment);
    m_output.clear();
    m_process.setProgram(program());
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(m_root.path());
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
    // A stop signal is only handled once the program has blocked it for sigwait.
    QDeadlineTimer deadline(10000);
    const qint64 pid = m_process.processId();
    while (!hasExited(pid) && !stopSignalsHandled(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    if (!bWaitBound)
        return true;
    if (m_nAskedPort == 0) {
        // The service binds a free port of its choosing and prints it.
        const QRegularExpression bound(QStringLiteral("listening on port (\\d+)\n"));
        QRegularExpressionMatch match;
        while (!(match = bound.match(QString::fromLatin1(m_output))).hasMatch()) {
            if (deadline.hasExpired() || hasExited(pid))
                return false;
            m_process.waitForReadyRead(50);
            m_output += m_process.readAllStandardOutput();
        }
        m_nPort = quint16(match.captured(1).toUInt());
    }
    while (receiveQueue(m_nPort) < 0) {
        if (deadline.hasExpired() || hasExited(pid))
            return false;
        QThread::msleep(5); // nothing to wait on: the socket table is polled
    }
    return true;
}

void LogServerRun::send(const QByteArray& datagram) const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(m_nPort);
    ::sendto(m_nSender, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

bool LogServerRun::waitReceived(int nTimeoutMs) const
{
    QDeadlineTimer deadline(nTimeoutMs);
    while (receiveQueue(m_nPort) != 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

bool LogServerRun::stop()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.terminate();
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(30000);
    m_output += m_process.readAllStandardOutput();
    return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

qint64 LogServerRun::reportedRingDrops() const
{
    const QRegularExpression figure(QStringLiteral("(\\d+) dropped because the ring was full"));
    const QRegularExpressionMatch match = figure.match(QString::fromLatin1(m_output));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool LogServerRun::stopSignalsHandled(qint64 nPid)
{
    // The program blocks the stop signals before it starts its threads, so a thread with
    // them blocked shows that a signal now waits for sigwait. (The main thread itself
    // shows them unblocked while it sits in sigwait.)
    const quint64 wanted = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
    const QString taskFolder = QStringLiteral("/proc/%1/task").arg(nPid);
    for (const QString& task : QDir(taskFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == QString::number(nPid))
            continue;
        QFile status(taskFolder + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // Files under /proc report no size: read them whole.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) & wanted) == wanted)
                return true;
        }
    }
    return false;
}

bool LogServerRun::hasExited(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

qint64 LogServerRun::receiveQueue(quint16 nPort)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // local_address is the address in memory order, then the port in hex.
    const QByteArray local = QByteArray::number(htonl(INADDR_LOOPBACK), 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(nPort, 16).rightJustified(4, '0').toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(1) == local)
            return fields.at(4).split(':').value(1).toLongLong(nullptr, 16);
    }
    return -1;
}
