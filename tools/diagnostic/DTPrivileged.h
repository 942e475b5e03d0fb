#pragma once
// The host writes of the diagnostic tool: each is one verb of the privileged helper,
// which checks its arguments. Without root or an answered password prompt nothing is
// written and the call fails.

#include <QString>
#include <QStringList>

namespace DTPrivileged {

// One entry of the system environment drop-in.
bool writeEnv(const QString& name, const QString& value);
// Deletes stray copies of the suite's libraries; returns the paths that remain.
QStringList removeSdkFiles(const QStringList& paths);
// Runs a driver install script of the runtime; false when it was not run.
bool runDriverScript(const QString& path);

} // namespace DTPrivileged
