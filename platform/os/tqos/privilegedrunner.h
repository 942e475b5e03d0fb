#pragma once
// Runs a verb of the privileged helper tqlv-host-helper: through pkexec, which asks
// for the administrator's password, or directly when this process is root already.

#include "tqos/runner.h"

class QProcess;

namespace tqos {

class PrivilegedRunner
{
public:
    // The helper's exit status when it refused the request (reason on stderr).
    static constexpr int kRefused = 2;
    // pkexec's own statuses when it ran nothing: its prompt was dismissed (126), or the
    // user is not authorised or no authority could be asked (127).
    static constexpr int kPkexecDismissed = 126;
    static constexpr int kPkexecNotAuthorised = 127;

    // The helper beside this program, else in $TQLV_BIN_DIR; empty when not found.
    static QString helperPath();

    // Sets the process up to run the helper with the verb and its arguments;
    // false when the helper or pkexec cannot be found.
    static bool prepare(QProcess* process, const QStringList& verbAndArguments);

    // Runs the verb to its end.
    static RunResult run(const QStringList& verbAndArguments, int timeoutMs = 120000);

    // True when a run that ended with this status was refused by pkexec itself, so that
    // the helper never ran; never for a process that is root (it runs no pkexec).
    static bool refusedByPkexec(int exitCode);
};

} // namespace tqos
