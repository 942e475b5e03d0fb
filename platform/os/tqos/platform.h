#pragma once
// Where the host layer reads its facts: the real host, a fixture tree, or the simulated store.

#include <QByteArray>
#include <QString>

namespace tqos {

// TQLV_SYSROOT without a trailing slash; empty on the real host.
QString sysroot();

// An absolute host path (/sys/..., /etc/...) as read under the sysroot.
QString hostPath(const QString& path);

// True when the concern ("ADAPTERS", "FIREWALL") runs on the simulated store:
// TQLV_PLATFORM_<CONCERN>=sim, or TQLV_PLATFORM=sim.
bool simulated(const char* concern);

// The whole content of a small kernel or config file; empty with *ok false when unreadable.
QByteArray readHostFile(const QString& path, bool* ok = nullptr);

// A one-line kernel attribute (sysfs), trimmed.
QString readHostLine(const QString& path, bool* ok = nullptr);

} // namespace tqos
