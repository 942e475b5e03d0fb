#pragma once
// State of a service of the suite: the log service runs as a systemd unit or in the foreground.

#include <QString>

namespace tqos {

// True when a process of that program file name runs, for any user (read from
// the sysroot's /proc), or when its systemd unit "<name>.service" is active.
// systemd is asked only on the real host.
bool serviceRunning(const QString& name);

} // namespace tqos
