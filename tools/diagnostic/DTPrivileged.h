#pragma once
// The host writes of the diagnostic tool. Each is one fixed operation that checks its
// arguments; without the rights to make it, nothing is written and the call fails.

#include <QString>
#include <QStringList>

namespace DTPrivileged {

// One entry of the system environment drop-in.
bool writeEnv(const QString& name, const QString& value);
// Deletes stray copies of the suite's libraries; returns the paths that remain.
QStringList removeSdkFiles(const QStringList& paths);
// Runs a driver install script of the runtime; false when it was not run.
bool runDriverScript(const QString& path);
// The MTU of one interface (the kernel applies it at once).
bool setMtu(const QString& interfaceName, int mtu);

// The checks the operations make, for their callers and the helper.
bool isSdkCopyPath(const QString& path);
bool isDriverScriptTrusted(const QString& path);
bool isKnownInterface(const QString& interfaceName);

} // namespace DTPrivileged
