// The process list, ending the suite's own programs, messages to them, ping.

#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace YVSInterface {

namespace {

const int kKillGraceMs = 2000; // SIGTERM first, SIGKILL after this
const int kPollMs = 20;

struct ProcEntry {
    qint64 pid = 0;
    QString exePath; // may be empty (no access)
    QString baseName;
};

// Walks the numeric folders under procRoot() and keeps those owned by the current user. A process
// that ends during the walk fails stat() or yields no name, and is left out.
QList<ProcEntry> sameUserProcesses()
{
    QList<ProcEntry> out;
    const QString root = Internal::procRoot();
    const uid_t me = ::getuid();
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString dir = root + QLatin1Char('/') + e;
        struct stat st;
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        ProcEntry p;
        p.pid = pid;
        // comm is cut at 15 characters; the executable's link is whole.
        QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
        // The kernel adds this 10-character ending when the program file was removed or replaced
        // while running; without the cut neither name nor path would match.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        p.exePath = exe;
        if (!exe.isEmpty()) {
            p.baseName = QFileInfo(exe).fileName();
        } else {
            // Fallback when the link cannot be read: the arguments are separated by zero bytes,
            // and the first one is usually the program's path.
            QFile cmd(dir + QStringLiteral("/cmdline"));
            if (cmd.open(QIODevice::ReadOnly)) {
                const QByteArray argv0 = cmd.read(4096).split('\0').value(0);
                p.baseName = QFileInfo(QFile::decodeName(argv0)).fileName();
            }
        }
        if (!p.baseName.isEmpty())
            out.append(p);
    }
    return out;
}

// Signal 0 sends nothing and only tests whether the pid can be signalled.
bool processGone(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    // A zombie has ended; only its parent has not reaped it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the name in parentheses, and the name may itself hold ")". In "42
    // (a) b) Z 1" the last ")" is at 8, so the letter is at 10.
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

// The numbers must match LanguageChangeMessage and CloseMessage of YVSNativeEventFilter, which
// reads these lines. Other verbs, such as TITLE, go out as they are.
QString requestLine(const QString& verb)
{
    if (verb == QLatin1String("LANG"))
        return QStringLiteral("MSG 2048 0 0");
    if (verb == QLatin1String("CLOSE"))
        return QStringLiteral("MSG 16 0 0");
    return verb;
}

// A slash would lead the path out of the runtime folder.
bool validSocketName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/'));
}

// One request line, its reply line; "" when none in time. skipOwn: the socket
// is served by this process's GUI thread, which is the caller and cannot answer.
QString request(const QString& programBaseName, const QString& line, int timeoutMs, bool skipOwn)
{
    if (!validSocketName(programBaseName))
        return QString();
    QLocalSocket socket;
    socket.connectToServer(toolSocketPath(programBaseName));
    // One deadline for all the steps: each wait gets only what the earlier ones left over.
    QDeadlineTimer deadline(timeoutMs);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return QString();
    if (skipOwn) {
        struct ucred cred;
        socklen_t len = sizeof(cred);
        // If the peer is this very process, its GUI thread is blocked here and the wait could only
        // time out.
        if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0
            && qint64(cred.pid) == QCoreApplication::applicationPid())
            return QString();
    }
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return QString();
    // The reply may come in pieces, so the wait goes on until a whole line is there or time runs
    // out.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return QString();
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

} // namespace

// Matches part of the name, so "tool" also finds "tool2", and the calling process is listed too if
// it fits. Old contents of ids are dropped; the result is their new count.
qint64 processID(const QString& name, QList<qint64>& ids)
{
    ids.clear();
    if (name.isEmpty())
        return 0;
    for (const ProcEntry& p : sameUserProcesses()) {
        if (p.baseName.contains(name, Qt::CaseSensitive))
            ids.append(p.pid);
    }
    return ids.size();
}

// Unlike processID(), this compares the whole name.
int processCountByFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return 0;
    int count = 0;
    for (const ProcEntry& p : sameUserProcesses()) {
        if (p.baseName == fileName)
            ++count;
    }
    return count;
}

// Sends SIGTERM to each match, waits up to 2 seconds for them to end, then sends SIGKILL to those
// left. The caller is blocked meanwhile.
void killProcess(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return;
    // Only the program file of our own folder, never ourselves.
    const QString target
        = QFileInfo(programFolder() + QLatin1Char('/') + name).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so an unknown name ends
    // nothing.
    if (target.isEmpty())
        return;
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> victims;
    for (const ProcEntry& p : sameUserProcesses()) {
        // Both paths are resolved, so a start through a symbolic link still matches. A process
        // without a readable exe link is passed over, since its name comes from its own command
        // line and proves nothing.
        if (p.pid != self && !p.exePath.isEmpty() && QFileInfo(p.exePath).canonicalFilePath() == target)
            victims.append(p.pid);
    }
    for (qint64 pid : qAsConst(victims))
        ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(kKillGraceMs);
    while (!victims.isEmpty() && !deadline.hasExpired()) {
        // Goes backwards so that removeAt() does not shift entries still to be checked.
        for (int i = victims.size() - 1; i >= 0; --i) {
            if (processGone(victims.at(i)))
                victims.removeAt(i);
        }
        if (!victims.isEmpty())
            QThread::msleep(kPollMs);
    }
    for (qint64 pid : qAsConst(victims))
        ::kill(pid_t(pid), SIGKILL);
}

// The server side in YVSNativeEventFilter builds its path here too, so both ends agree on the
// name. Without a runtime folder the result is empty and no server is started.
QString toolSocketPath(const QString& programBaseName)
{
    const QString folder = runtimePath();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + programBaseName + QStringLiteral(".sock");
}

QString toolRequest(const QString& programBaseName, const QString& line, int timeoutMs)
{
    return request(programBaseName, line, timeoutMs, false);
}

bool sendToolMessage(const QString& programBaseName, const QString& verb, int timeoutMs)
{
    return !toolRequest(programBaseName, requestLine(verb), timeoutMs).isEmpty();
}

// Asks the sockets for their window title in name order and returns the first match. A silent
// program costs up to perSocketMs, so the total grows with the number of sockets.
QString findToolWindow(const QString& title, int perSocketMs)
{
    // request() returns "" when nobody answers, so an empty title would match the first silent
    // socket.
    if (title.isEmpty())
        return QString();
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    const QString folder = runtimePath();
    if (folder.isEmpty())
        return QString();
    // QDir::System is needed because sockets are not regular files and would otherwise not be
    // listed.
    const QStringList sockets
        = QDir(folder).entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files, QDir::Name);
    for (const QString& file : sockets) {
        // Cuts ".sock" (5 characters): "tool.sock" gives "tool".
        const QString name = file.left(file.size() - 5);
        if (request(name, QStringLiteral("TITLE"), perSocketMs, onGuiThread) == title)
            return name;
    }
    return QString();
}

QString findToolWindow(const QString& chineseTitle, const QString& englishTitle, int perSocketMs)
{
    // The second title costs a full second round, made only when the first finds nothing.
    const QString found = findToolWindow(chineseTitle, perSocketMs);
    return found.isEmpty() ? findToolWindow(englishTitle, perSocketMs) : found;
}

bool sendWindowMessage(const QString& window, int id, qint64 wParam, qint64 lParam, int timeoutMs)
{
    const QString line = QStringLiteral("MSG %1 %2 %3").arg(id).arg(wParam).arg(lParam);
    // Stricter than sendToolMessage(), which takes any non-empty reply: here only DONE counts.
    return request(window, line, timeoutMs, false) == QLatin1String("DONE");
}

bool raiseWindow(const QString& window, int timeoutMs)
{
    return request(window, QStringLiteral("RAISE"), timeoutMs, false) == QLatin1String("DONE");
}

bool pingAvailable()
{
    return Internal::pingResponder() || !QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty();
}

bool pingAnswers(const QString& ipv4, int timeoutMs)
{
    // Only a numeric IPv4 address gets through, so no host name or option can reach the ping
    // command line.
    if (!CheckIpAble(ipv4) || QHostAddress(ipv4).protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // A responder that is set replaces the real command altogether.
    if (const auto responder = Internal::pingResponder())
        return responder(ipv4);
    QProcess ping;
    ping.setProcessChannelMode(QProcess::MergedChannels);
    // One packet, numeric output, and one second for the reply.
    ping.start(QStringLiteral("ping"),
        {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"), ipv4});
    if (!ping.waitForStarted(timeoutMs))
        return false;
    // Start and finish each get the full timeoutMs. After kill() the short wait lets the process
    // end before the QProcess object is destroyed.
    if (!ping.waitForFinished(timeoutMs)) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

} // namespace YVSInterface
