#include "tqos/privilegedrunner.h"

#include "tqos/trustedpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace tqos {

namespace {
const char kHelperName[] = "tqlv-host-helper";
// Where the helper's polkit action says it is installed.
const char kInstalledHelper[] = "/opt/TQLV/Applications/x86_64/tqlv-host-helper";

// Why the helper named by candidate must not run as root; empty when it may. The name
// and every folder on the way to it are root's alone; a link may only lead to another
// helper, itself root's alone; and the program answers as the helper, unless it is
// the one the polkit action names.
QString untrustedHelper(const QString& candidate, QString* run)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(candidate));
    std::string reason;
    const std::string path = name.toStdString();
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (!trustedPath(folder, false, &reason))
        return QFile::decodeName(reason.c_str());
    const QFileInfo link(candidate);
    QString target = QFile::decodeName(name);
    if (link.isSymLink()) {
        // One step only: the target itself must be reached through no further link.
        target = QDir::cleanPath(link.symLinkTarget());
        if (QFileInfo(target).fileName() != QLatin1String(kHelperName))
            return QStringLiteral("%1: a link to another program, %2").arg(QFile::decodeName(name), target);
    }
    if (!trustedPath(QFile::encodeName(target).toStdString(), true, &reason))
        return QFile::decodeName(reason.c_str());
    if (target != QLatin1String(kInstalledHelper)) {
        const RunResult answer = runProgram(target, {QLatin1String(PrivilegedRunner::kIdentityOption)}, 10000);
        if (!answer.ok() || answer.out.trimmed() != kHelperName)
            return QStringLiteral("%1: does not answer as the helper").arg(target);
    }
    *run = target;
    return QString();
}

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
        QString path;
        const QString reason = untrustedHelper(candidate, &path);
        if (reason.isEmpty())
            return path;
        const QString refusal = QStringLiteral("%1 is not run as root: %2").arg(candidate, reason);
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
