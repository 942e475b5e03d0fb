/*
 * Makes a network namespace by running the ip tool, runs commands in it and deletes it again. The
 * constructor settles m_created, and everything after depends on it: ip() and exec() return false
 * without it, and the destructor deletes only what was really made. A failed command leaves its
 * text in m_error, which a later success does not clear.
 */
#include "tqos/netnamespace.h"

#include "tqos/runner.h"

#include <QAtomicInt>
#include <QCoreApplication>

#include <unistd.h>

namespace tqos {

namespace {
// Numbers the namespaces of this process; relaxed order is enough because only uniqueness matters.
QAtomicInt s_serial;
}

QString NetNamespace::unavailableReason()
{
    if (geteuid() != 0)
        return QStringLiteral("network namespaces need root");
    if (findProgram(QStringLiteral("ip")).isEmpty())
        return QStringLiteral("the ip tool (iproute2) is not installed");
    return QString();
}

NetNamespace::NetNamespace(const QString& tag)
    : m_name(QStringLiteral("tqlv-%1-%2-%3")
                 .arg(tag)
                 .arg(QCoreApplication::applicationPid())
                 .arg(s_serial.fetchAndAddRelaxed(1)))
{
    if (!unavailableReason().isEmpty()) {
        m_error = unavailableReason();
        return;
    }
    const RunResult run = runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_name});
    // Set before the ip() call below, which does nothing while m_created is false. If bringing up
    // loopback fails, the namespace stays valid and only m_error tells.
    m_created = run.ok();
    if (!m_created)
        m_error = QString::fromLocal8Bit(run.err).trimmed();
    else
        ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
}

NetNamespace::~NetNamespace()
{
    if (m_created)
        runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_name});
}

bool NetNamespace::ip(const QStringList& args)
{
    if (!m_created)
        return false;
    const RunResult run = runProgram(QStringLiteral("ip"), QStringList{QStringLiteral("-n"), m_name} + args);
    if (!run.ok())
        m_error
            = QStringLiteral("ip %1: %2").arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(run.err).trimmed());
    return run.ok();
}

bool NetNamespace::exec(const QStringList& command, QByteArray* out, int timeoutMs)
{
    if (!m_created || command.isEmpty())
        return false;
    const RunResult run = runProgram(QStringLiteral("ip"),
        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), m_name} + command, timeoutMs);
    // Filled even when the command failed, but left untouched by the early return above.
    if (out)
        *out = run.out;
    if (!run.ok())
        m_error
            = QStringLiteral("%1: %2").arg(command.join(QLatin1Char(' ')), QString::fromLocal8Bit(run.err).trimmed());
    return run.ok();
}

} // namespace tqos
