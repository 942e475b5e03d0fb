#pragma once
// The system environment of programs started at the next login: the systemd
// environment.d drop-in of the suite, read and written whole, never truncated.
// Its lines are NAME=VALUE; a value may name other variables as ${NAME}.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace tqos {

using EnvEntries = QVector<QPair<QString, QString>>;

// "/etc/environment.d/60-tqlv.conf" (read and written under the sysroot).
QString systemEnvironmentPath();

// The drop-in's entries in file order; empty when it is absent or unreadable.
EnvEntries readSystemEnvironment();
// The stored value of one entry; false when the drop-in does not hold it.
bool systemEnvironmentValue(const QString& name, QString* value);

// The drop-in's text with one entry set: a line of that name is replaced in place,
// else the entry is appended; every other line (comments, foreign keys) stays.
QByteArray withEnvironmentValue(const QByteArray& text, const QString& name, const QString& value);

// A name the drop-in may hold: letters, digits and "_", not starting with a digit.
bool isEnvironmentName(const QString& name);
// A value that keeps to one line.
bool isEnvironmentValue(const QString& value);

// Sets one entry of the drop-in: the old file is kept as ".bak", the new one is
// written whole (QSaveFile). Needs the right to write the folder; false on any failure.
bool writeSystemEnvironmentValue(const QString& name, const QString& value);

} // namespace tqos
