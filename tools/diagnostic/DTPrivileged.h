#pragma once
// The host writes of the diagnostic tool: each is one verb of the privileged helper,
// which checks its arguments. Without root or an answered password prompt nothing is
// written and the call fails.

#include <tqos/sysenv.h>

#include <QString>
#include <QStringList>

namespace DTPrivileged {

// Entries of the system environment drop-in, in one write (a name given twice: the last holds).
bool writeEnv(const tqos::EnvEntries& entries);
// Deletes stray copies of the suite's libraries; returns the paths that remain.
QStringList removeSdkFiles(const QStringList& paths);
// Whether a driver script ran, or why not.
enum class ScriptRun {
    Ran,
    NoHelper, // neither the helper nor pkexec could be started
    Refused, // the helper did not run it: missing, or open to others than root
};
// Runs a driver install script of the runtime.
ScriptRun runDriverScript(const QString& path);

} // namespace DTPrivileged
