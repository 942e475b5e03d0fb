#include "tqos/privilegedrunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace tqos {

namespace {
const char kHelperName[] = "tqlv-host-helper";
}

QString PrivilegedRunner::helperPath()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    // Tests run from their own folder; the programs' folder is named for them.
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    if (!bin.isEmpty())
        folders << bin;
    for (const QString& folder : folders) {
        const QFileInfo helper(folder + QLatin1Char('/') + QLatin1String(kHelperName));
        if (helper.isFile() && helper.isExecutable())
            return helper.absoluteFilePath();
    }
    return QString();
}

bool PrivilegedRunner::prepare(QProcess* process, const QStringList& verbAndArguments)
{
    const QString helper = helperPath();
    if (helper.isEmpty())
        return false;
    if (::geteuid() == 0) {
        process->setProgram(helper);
        process->setArguments(verbAndArguments);
        return true;
    }
    const QString pkexec = findProgram(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return false;
    process->setProgram(pkexec);
    process->setArguments(QStringList{helper} + verbAndArguments);
    return true;
}

RunResult PrivilegedRunner::run(const QStringList& verbAndArguments, int timeoutMs)
{
    QProcess process;
    if (!prepare(&process, verbAndArguments))
        return RunResult();
    return runProgram(process.program(), process.arguments(), timeoutMs);
}

bool PrivilegedRunner::refusedByPkexec(int exitCode)
{
    return ::geteuid() != 0 && (exitCode == kPkexecDismissed || exitCode == kPkexecNotAuthorised);
}

} // namespace tqos
