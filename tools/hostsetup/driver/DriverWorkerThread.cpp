/*
 * Runs one script in a child process on a thread of its own and boils the outcome down to a single
 * number. The caller stores a path, under a mutex, and starts the thread; run() copies the path,
 * has the privileged runner prepare the command, waits within the two limits, reads the output
 * line by line and then judges how the process ended. The number goes out as the last act of
 * run(), after any logging.
 */
#include "DriverWorkerThread.h"

#include <tqos/privilegedrunner.h>

#include <QProcess>

#include <exception>

#include <signal.h>
#include <unistd.h>

namespace {

const int kMaxTracedBytes = 1004;

// The script and whatever it starts share one process group, so that a time-out
// ends all of them, not only the shell.
class ScriptProcess : public QProcess
{
public:
    ~ScriptProcess() override { killGroup(); }

    void killGroup()
    {
        if (state() == QProcess::NotRunning)
            return;
        // A negative pid addresses the whole process group; the child's group id equals its pid
        // because setupChildProcess() ran in it before the exec.
        if (const qint64 pid = processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        kill();
        waitForFinished(5000);
    }

protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

} // namespace

DriverWorkerThread::DriverWorkerThread(QObject* parent, int startTimeoutMs, int finishTimeoutMs)
    : QThread(parent)
    , m_startTimeoutMs(startTimeoutMs)
    , m_finishTimeoutMs(finishTimeoutMs)
{
}

DriverWorkerThread::~DriverWorkerThread()
{
    // quit() ends only an event loop and run() has none, so wait() lasts until the script has
    // ended or a limit has cut it off.
    quit();
    wait();
}

void DriverWorkerThread::setScript(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_script = path;
}

QString DriverWorkerThread::script() const
{
    QMutexLocker lock(&m_mutex);
    return m_script;
}

void DriverWorkerThread::onReadData(const QString& strLine)
{
    const QByteArray local = strLine.toLocal8Bit();
    if (local.size() < kMaxTracedBytes)
        qDebug("DRIVER_INFO:%s", local.constData());
    // Lines of 1004 bytes or more are not traced but still searched here, in any letter case.
    if (strLine.toLower().contains(QLatin1String("reboot")))
        m_reboot = true;
}

int DriverWorkerThread::runScript(const QString& script)
{
    ScriptProcess process;
    // An argument vector: a path with blanks needs no quoting.
    QString why;
    if (!tqos::PrivilegedRunner::prepare(&process, {QStringLiteral("run-driver-script"), script}, &why)) {
        qCritical("%s not run: %s", qUtf8Printable(script), qUtf8Printable(why));
        return kNoHelper;
    }
    process.setReadChannel(QProcess::StandardOutput);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(m_startTimeoutMs)) {
        qCritical("%s did not start: %s", qUtf8Printable(script), qUtf8Printable(process.errorString()));
        process.killGroup();
        return kNoHelper;
    }
    if (!process.waitForFinished(m_finishTimeoutMs)) {
        process.killGroup();
        return 1;
    }
    QByteArray out = process.readAllStandardOutput();
    const int nul = out.indexOf('\0');
    if (nul >= 0)
        out.truncate(nul);
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n')))
        onReadData(line);

    // Judged before the exit code, which means nothing after a crash; a reboot line printed
    // earlier is then ignored.
    if (process.exitStatus() == QProcess::CrashExit || process.error() == QProcess::Crashed)
        return 3;
    if (tqos::PrivilegedRunner::refusedByPkexec(process.exitCode())) {
        qCritical("pkexec did not run %s: %s", qUtf8Printable(script), process.readAllStandardError().trimmed().constData());
        return process.exitCode() == tqos::PrivilegedRunner::kPkexecDismissed ? 5 : 4;
    }
    if (process.exitCode() != 0) {
        // The helper's refusal or the script's own failure, with their reason.
        const QByteArray err = process.readAllStandardError().trimmed();
        qCritical("%s ended with status %d: %s", qUtf8Printable(script), process.exitCode(), err.constData());
        // A script may end with the same status itself, so the message's prefix must match too.
        const bool refused = process.exitCode() == tqos::PrivilegedRunner::kRefused && err.startsWith("tqlv-host-helper: ");
        return refused ? kRefusedScript : 3;
    }
    return m_reboot ? 2 : 0;
}

void DriverWorkerThread::run()
{
    m_reboot = false;
    int result = 0;
    try {
        result = runScript(script());
    } catch (const std::exception& e) {
        qCritical("The driver script failed: %s", e.what());
        result = 3;
    } catch (...) {
        result = 3;
    }
    emit sigResult(result);
}
