#include "DTPrivileged.h"

#include <tqos/platform.h>
#include <tqos/privilegedrunner.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace DTPrivileged {

namespace {

// The scripts wait for udev and sysctl; a minute and more is not unusual.
const int kScriptTimeoutMs = 300000;

QStringList existing(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths) {
        const QFileInfo file(tqos::hostPath(path));
        if (file.exists() || file.isSymLink())
            found.append(path);
    }
    return found;
}

const char kHelperPrefix[] = "tqlv-host-helper: ";

QString text(const char* source)
{
    return QCoreApplication::translate("DTPrivileged", source);
}

} // namespace

QString failureReason(const tqos::RunResult& result)
{
    if (result.ok())
        return QString();
    if (!result.started)
        return text("the privileged helper is not available");
    if (!result.finished)
        return text("the privileged helper did not finish in time");
    if (tqos::PrivilegedRunner::refusedByPkexec(result.exitCode)) {
        return result.exitCode == tqos::PrivilegedRunner::kPkexecDismissed
            ? text("the administrator's authorization was dismissed")
            : text("the administrator's authorization was refused");
    }
    // The helper's last word on stderr names the cause ("...: Read-only file system").
    const QList<QByteArray> lines = result.err.trimmed().split('\n');
    QString last = QString::fromLocal8Bit(lines.last().trimmed());
    if (last.startsWith(QLatin1String(kHelperPrefix)))
        last = last.mid(int(sizeof(kHelperPrefix)) - 1);
    if (!last.isEmpty())
        return last;
    return text("the privileged helper ended with status %1").arg(result.exitCode);
}

QString writeEnv(const tqos::EnvEntries& entries)
{
    QStringList args{QStringLiteral("write-env")};
    for (const auto& entry : entries)
        args << entry.first << entry.second;
    return failureReason(tqos::PrivilegedRunner::run(args));
}

QStringList removeSdkFiles(const QStringList& paths)
{
    // The helper refuses the whole list for one path that is gone already.
    const QStringList present = existing(paths);
    if (!present.isEmpty())
        tqos::PrivilegedRunner::run(QStringList{QStringLiteral("remove-sdk-files")} + present);
    // What is left is read from the folders, whatever the helper reported.
    return existing(present);
}

ScriptRun runDriverScript(const QString& path)
{
    const tqos::RunResult r = tqos::PrivilegedRunner::run({QStringLiteral("run-driver-script"), path}, kScriptTimeoutMs);
    if (!r.started)
        return ScriptRun::NoHelper;
    if (tqos::PrivilegedRunner::refusedByPkexec(r.exitCode)) {
        return r.exitCode == tqos::PrivilegedRunner::kPkexecDismissed ? ScriptRun::Dismissed
                                                                       : ScriptRun::NotAuthorised;
    }
    return r.exitCode == tqos::PrivilegedRunner::kRefused ? ScriptRun::Refused : ScriptRun::Ran;
}

} // namespace DTPrivileged
