#include "DTPrivileged.h"

#include <tqos/platform.h>
#include <tqos/privilegedrunner.h>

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

} // namespace

bool writeEnv(const tqos::EnvEntries& entries)
{
    QStringList args{QStringLiteral("write-env")};
    for (const auto& entry : entries)
        args << entry.first << entry.second;
    return tqos::PrivilegedRunner::run(args).ok();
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
    return r.exitCode == tqos::PrivilegedRunner::kRefused ? ScriptRun::Refused : ScriptRun::Ran;
}

} // namespace DTPrivileged
