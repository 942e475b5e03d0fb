#include "DTPrivileged.h"

#include <tqos/platform.h>
#include <tqos/privilegedrunner.h>

#include <QFileInfo>

namespace DTPrivileged {

namespace {

// The scripts wait for udev and sysctl; a minute and more is not unusual.
const int kScriptTimeoutMs = 300000;

} // namespace

bool writeEnv(const QString& name, const QString& value)
{
    return tqos::PrivilegedRunner::run({QStringLiteral("write-env"), name, value}).ok();
}

QStringList removeSdkFiles(const QStringList& paths)
{
    tqos::PrivilegedRunner::run(QStringList{QStringLiteral("remove-sdk-files")} + paths);
    // What is left is read from the folders, whatever the helper reported.
    QStringList left;
    for (const QString& path : paths) {
        const QFileInfo file(tqos::hostPath(path));
        if (file.exists() || file.isSymLink())
            left.append(path);
    }
    return left;
}

bool runDriverScript(const QString& path)
{
    const tqos::RunResult r = tqos::PrivilegedRunner::run({QStringLiteral("run-driver-script"), path}, kScriptTimeoutMs);
    return r.started && r.exitCode != tqos::PrivilegedRunner::kRefused;
}

} // namespace DTPrivileged
