/*
 * Finds programs and starts them directly with an argument list, either waiting for the result or
 * leaving them detached. Both ways take a name containing a slash as a path and look up the rest,
 * and both give the child a null standard input so that it cannot wait for typing.
 */
#include "tqos/runner.h"

#include <QProcess>
#include <QStandardPaths>

namespace tqos {

QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        // A user's PATH often lacks the sbin folders.
        path = QStandardPaths::findExecutable(name,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    }
    return path;
}

RunResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    RunResult result;
    const QString path = program.contains(QLatin1Char('/')) ? program : findProgram(program);
    if (path.isEmpty())
        return result;

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // The limit applies to starting and to finishing separately, so a call may last about twice
    // timeoutMs, plus the second allowed after a kill.
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    if (!process.waitForFinished(timeoutMs)) {
        // After a kill, finished stays false and exitCode stays -1, but the output gathered so far
        // is still returned.
        process.kill();
        process.waitForFinished(1000);
    } else {
        // A crash also ends the wait, so the exit status decides whether the program finished
        // normally.
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : findProgram(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace tqos
