#pragma once
// Whether the host is ready for the camera transports, in place of their Windows drivers.
//
// GigE Vision: the receive path is tuned, net.core.rmem_max >= 32 MiB and no strict
// reverse-path filter (rp_filter 1, the larger of "all" and the adapter's own) on an up
// adapter that sits on a bus. USB3 Vision: the suite's udev rules file is installed
// ("60-tqlv-u3v.rules" in /etc/udev/rules.d or /usr/lib/udev/rules.d) and the usbfs
// memory limit is off (0) or at least 1000 MB. Both read under the sysroot.

#include <QString>

namespace tqos {

inline const char kU3vRulesFile[] = "60-tqlv-u3v.rules";
const qint64 kGevReceiveBufferMin = 32 * 1024 * 1024;
const int kUsbfsMemoryMinMb = 1000;

bool gevReceivePathTuned();
bool u3vDriverInstalled();

} // namespace tqos
