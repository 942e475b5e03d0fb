#include "tqos/privilegedrunner.h"

#include "tqos/trustedpath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace tqos {

namespace {
const char kHelperName[] = "tqlv-host-helper";
// Where the helper's polkit action says it is installed.
const char kInstalledHelper[] = "/opt/TQLV/Applications/x86_64/tqlv-host-helper";
} // namespace

QString PrivilegedRunner::helperPath(QString* why)
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kHelperName);
    // Tests run from their own folder; the programs' folder is named for them.
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    if (!bin.isEmpty())
        candidates << bin + QLatin1Char('/') + QLatin1String(kHelperName);
    candidates << QLatin1String(kInstalledHelper);
    for (const QString& candidate : candidates) {
        const QFileInfo helper(candidate);
        if (!helper.isFile() || !helper.isExecutable())
            continue;
        // It runs as root: one that anybody but root could have swapped is never run.
        const QString path = helper.canonicalFilePath();
        std::string reason;
        if (trustedPath(QFile::encodeName(path).toStdString(), true, &reason))
            return path;
        const QString refusal = QStringLiteral("%1 is not run as root: %2").arg(path, QFile::decodeName(reason.c_str()));
        qWarning("%s", qUtf8Printable(refusal));
        if (why)
            *why = refusal;
        return QString();
    }
    if (why)
        *why = QStringLiteral("%1 cannot be found").arg(QLatin1String(kHelperName));
    return QString();
}

bool PrivilegedRunner::prepare(QProcess* process, const QStringList& verbAndArguments, QString* why)
{
    const QString helper = helperPath(why);
    if (helper.isEmpty())
        return false;
    if (::geteuid() == 0) {
        process->setProgram(helper);
        process->setArguments(verbAndArguments);
        return true;
    }
    const QString pkexec = findProgram(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        if (why)
            *why = QStringLiteral("pkexec cannot be found");
        return false;
    }
    process->setProgram(pkexec);
    process->setArguments(QStringList{helper} + verbAndArguments);
    return true;
}

RunResult PrivilegedRunner::run(const QStringList& verbAndArguments, int timeoutMs)
{
    QProcess process;
    QString why;
    if (!prepare(&process, verbAndArguments, &why)) {
        RunResult refused;
        refused.err = why.toLocal8Bit();
        return refused;
    }
    return runProgram(process.program(), process.arguments(), timeoutMs);
}

bool PrivilegedRunner::refusedByPkexec(int exitCode)
{
    return ::geteuid() != 0 && (exitCode == kPkexecDismissed || exitCode == kPkexecNotAuthorised);
}

} // namespace tqos
