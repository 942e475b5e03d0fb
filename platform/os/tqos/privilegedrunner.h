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
    // The helper prints its name for this option, as any user, and does nothing else.
    static constexpr const char* kIdentityOption = "--identity";

    // The helper beside this program, else in $TQLV_BIN_DIR, else where its polkit
    // action names it. Empty when none is found, or when the first one found could be
    // changed by anybody but root, is a link to another program or does not answer as
    // the helper (then why says so, and so does the log).
    static QString helperPath(QString* why = nullptr);

    // Sets the process up to run the helper with the verb and its arguments;
    // false, with the reason in why, when no helper fit to run or no pkexec is found.
    static bool prepare(QProcess* process, const QStringList& verbAndArguments, QString* why = nullptr);

    // Runs the verb to its end; when it cannot run, not started and the reason in err.
    static RunResult run(const QStringList& verbAndArguments, int timeoutMs = 120000);

    // True when a run that ended with this status was refused by pkexec itself, so that
    // the helper never ran; never for a process that is root (it runs no pkexec).
    static bool refusedByPkexec(int exitCode);
};

} // namespace tqos
