/*
 * Decides whether a service runs by comparing its name with the program name of each process under
 * /proc, and falls back to systemctl when none matches.
 */
#include "services.h"

#include "platform.h"
#include "runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tqos {

namespace {

// dir is already under the sysroot. Another user's exe link cannot be read;
// its argv[0] and comm can.
QString processProgramName(const QString& dir)
{
    const QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
    // The kernel appends the ten characters " (deleted)" when the binary was removed or replaced
    // under a running process; without the cut such a process would not match.
    if (!exe.isEmpty())
        return QFileInfo(exe.endsWith(QLatin1String(" (deleted)")) ? exe.chopped(10) : exe).fileName();
    bool ok = false;
    const QByteArray cmdline = readHostFile(dir + QStringLiteral("/cmdline"), &ok);
    const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
    if (ok && !argv0.isEmpty())
        return QFileInfo(QFile::decodeName(argv0)).fileName();
    // The last resort, for example for kernel threads, whose cmdline is empty. The kernel cuts a
    // program's comm to 15 characters, so a longer name cannot match here.
    return readHostLine(dir + QStringLiteral("/comm"));
}

bool processRuns(const QString& name)
{
    const QString proc = hostPath(QStringLiteral("/proc"));
    const QStringList entries = QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        // A process may end during the scan; its name then reads as empty, which matches nothing
        // because serviceRunning() refuses an empty name.
        if (numeric && processProgramName(proc + QLatin1Char('/') + entry) == name)
            return true;
    }
    return false;
}

} // namespace

bool serviceRunning(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    if (processRuns(name))
        return true;
    // systemctl would describe the running host, not the tree under the sysroot.
    if (!sysroot().isEmpty())
        return false;
    const QString systemctl = findProgram(QStringLiteral("systemctl"));
    if (systemctl.isEmpty())
        return false;
    const RunResult r = runProgram(
        systemctl, {QStringLiteral("is-active"), QStringLiteral("--quiet"), name + QStringLiteral(".service")}, 5000);
    return r.ok();
}

} // namespace tqos
