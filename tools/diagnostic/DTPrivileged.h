#pragma once
// The host writes of the diagnostic tool: each is one verb of the privileged helper,
// which checks its arguments. Without root or an answered password prompt nothing is
// written and the call fails.

#include <tqos/runner.h>
#include <tqos/sysenv.h>

#include <QString>
#include <QStringList>

namespace DTPrivileged {

// Why the helper did not do what it was asked, as the user reads it; empty when it did.
QString failureReason(const tqos::RunResult& result);
// Entries of the system environment drop-in, in one write (a name given twice: the last
// holds); empty when written, else why not.
QString writeEnv(const tqos::EnvEntries& entries);
// Deletes stray copies of the suite's libraries; returns the paths that remain.
QStringList removeSdkFiles(const QStringList& paths);
// Whether a driver script ran, or why not.
enum class ScriptRun {
    Ran,
    NoHelper, // neither the helper nor pkexec could be started
    Refused, // the helper did not run it: missing, or open to others than root
    Dismissed, // pkexec's password prompt was dismissed
    NotAuthorised, // pkexec refused: the user is not authorised, or no authority answered
};
// Runs a driver install script of the runtime.
ScriptRun runDriverScript(const QString& path);

} // namespace DTPrivileged
