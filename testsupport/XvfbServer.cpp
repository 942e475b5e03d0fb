/*
 * Finds a display number nobody holds, forks an Xvfb for it and waits until that child owns the
 * display's lock and takes a connection. start() tries the numbers in rising order: a server that
 * exits early sends it on to the next one, while a failed fork, a missing Xvfb or the expired
 * deadline ends the search. The same lock and socket paths serve the check before the fork and the
 * readiness check after it. m_pid and m_display are set only on success, and stop() relies on
 * m_pid to know whether there is a child to end and reap.
 */
#include "XvfbServer.h"
#include "PeerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Above the numbers desktops and xvfb-run take first.
constexpr int kFirstDisplay = 20;
constexpr int kDisplays = 500;

QString socketPath(int number) { return QStringLiteral("/tmp/.X11-unix/X%1").arg(number); }
QString lockPath(int number) { return QStringLiteral("/tmp/.X%1-lock").arg(number); }

// The server writes its process id into the lock before it makes its sockets.
bool holdsLock(int number, pid_t pid)
{
    // Trimming drops the padding and newline around the number in the lock. An empty lock parses
    // as 0, which no child's id equals, so a half-made lock counts as not ready.
    QFile lock(lockPath(number));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid;
}

bool accepts(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // One byte less than the array is copied into a zeroed struct, so the path stays terminated.
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

QString logText(const QString& logPath)
{
    QFile text(logPath);
    return text.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(text.readAll()).trimmed() : QString();
}

} // namespace

bool XvfbServer::start(const QSize& size, int depth, const QString& logPath, QString* why)
{
    const QByteArray screen = QString("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth).toLatin1();
    const QByteArray log = QFile::encodeName(logPath);
    QString lastFailure;
    for (int number = kFirstDisplay; number < kFirstDisplay + kDisplays; ++number) {
        // A lock or a socket file: another server's, or one it left behind.
        if (QFile::exists(lockPath(number)) || QFile::exists(socketPath(number)))
            continue;
        const QByteArray display = ":" + QByteArray::number(number);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            endWithParent();
            // If the parent died before endWithParent() took effect, its death can no longer be
            // signalled; the changed parent id reveals that.
            if (getppid() != parent)
                _exit(1);
            if (!log.isEmpty()) {
                const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out >= 0) {
                    dup2(out, 1);
                    dup2(out, 2);
                }
            }
            execlp("Xvfb", "Xvfb", display.constData(), "-screen", "0", screen.constData(), "-nolisten", "tcp",
                "-noreset", static_cast<char*>(nullptr));
            // Reached only when execlp fails. The parent recognises 127 below, and _exit keeps the
            // child from running the test's own exit handlers.
            _exit(127);
        }
        if (pid < 0) {
            *why = "fork: " + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        // Ready once it holds the lock and its socket takes a connection; a server
        // that ends first lost the number to another one starting at the same time.
        QDeadlineTimer deadline(30000);
        int status = 0;
        // 0 means the child still runs; once it has ended, this call also reaps it and fills
        // status.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (holdsLock(number, pid) && accepts(socketPath(number))) {
                m_pid = pid;
                m_display = QString::fromLatin1(display);
                return true;
            }
            if (deadline.hasExpired()) {
                ::kill(pid, SIGKILL);
                // The killed child must be reaped, or it would stay as a zombie.
                waitpid(pid, nullptr, 0);
                *why = "Xvfb " + QString::fromLatin1(display) + " did not start within 30 s: " + logText(logPath);
                return false;
            }
            QThread::msleep(20);
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            *why = "Xvfb could not be run";
            return false;
        }
        // The log is truncated for each attempt, so the output is kept here for the final message.
        lastFailure = logText(logPath);
    }
    *why = "Xvfb found no free display" + (lastFailure.isEmpty() ? QString() : ": " + lastFailure);
    return false;
}

void XvfbServer::stop()
{
    // Resetting m_pid makes a second call do nothing, as when the destructor follows an explicit
    // stop().
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        waitpid(pid_t(m_pid), nullptr, 0);
        m_pid = -1;
    }
}
