#pragma once
// The system environment of programs started at the next login: the systemd
// environment.d drop-in of the suite, read and written whole, never truncated.
// Its lines are NAME=VALUE; a value may name other variables as ${NAME}.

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

// Written by the privileged helper's write-env verb only.

} // namespace tqos
