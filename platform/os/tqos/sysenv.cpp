#include "tqos/sysenv.h"

#include "tqos/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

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

QByteArray withEnvironmentValue(const QByteArray& text, const QString& name, const QString& value)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray entry = name.toUtf8() + '=' + value.toUtf8();
    bool replaced = false;
    for (QByteArray& line : lines) {
        if (lineName(line) != name)
            continue;
        line = replaced ? QByteArray() : entry;
        replaced = true;
    }
    if (!replaced)
        lines.append(entry);
    QByteArray out;
    for (const QByteArray& line : lines) {
        if (line.isNull())
            continue; // a second line of the name: the first one now holds the value
        out += line + '\n';
    }
    return out;
}

bool isEnvironmentName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool isEnvironmentValue(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QChar(0));
}

bool writeSystemEnvironmentValue(const QString& name, const QString& value)
{
    if (!isEnvironmentName(name) || !isEnvironmentValue(value))
        return false;
    const QString path = hostPath(systemEnvironmentPath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray old;
    QFile current(path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        old = current.readAll();
        current.close();
        QSaveFile backup(path + QStringLiteral(".bak"));
        if (!backup.open(QIODevice::WriteOnly) || backup.write(old) != old.size() || !backup.commit())
            return false;
    }
    QSaveFile out(path);
    const QByteArray text = withEnvironmentValue(old, name, value);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther);
    return out.commit();
}

} // namespace tqos
