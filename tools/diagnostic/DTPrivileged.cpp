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

bool writeEnv(const QString& name, const QString& value)
{
    return tqos::PrivilegedRunner::run({QStringLiteral("write-env"), name, value}).ok();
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

bool runDriverScript(const QString& path)
{
    const tqos::RunResult r = tqos::PrivilegedRunner::run({QStringLiteral("run-driver-script"), path}, kScriptTimeoutMs);
    return r.started && r.exitCode != tqos::PrivilegedRunner::kRefused;
}

} // namespace DTPrivileged
