#include "tqos/sysenv.h"

#include "tqos/platform.h"

#include <QList>


namespace tqos {

namespace {

const char kDropIn[] = "/etc/environment.d/60-tqlv.conf";

// The name of a NAME=VALUE line, empty for comments and other lines.
QString lineName(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return QString();
    const int eq = trimmed.indexOf('=');
    if (eq <= 0)
        return QString();
    return QString::fromUtf8(trimmed.left(eq)).trimmed();
}

} // namespace

QString systemEnvironmentPath()
{
    return QLatin1String(kDropIn);
}

EnvEntries readSystemEnvironment()
{
    EnvEntries entries;
    bool ok = false;
    const QByteArray text = readHostFile(hostPath(systemEnvironmentPath()), &ok);
    if (!ok)
        return entries;
    for (const QByteArray& line : text.split('\n')) {
        const QString name = lineName(line);
        if (name.isEmpty())
            continue;
        const QByteArray trimmed = line.trimmed();
        entries.append(qMakePair(name, QString::fromUtf8(trimmed.mid(trimmed.indexOf('=') + 1))));
    }
    return entries;
}

bool systemEnvironmentValue(const QString& name, QString* value)
{
    bool found = false;
    for (const auto& entry : readSystemEnvironment()) {
        if (entry.first == name) {
            *value = entry.second; // the last line of a name wins, as for systemd
            found = true;
        }
    }
    return found;
}

} // namespace tqos
