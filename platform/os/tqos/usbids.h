#pragma once
// Names of USB vendors from Debian's usb.ids (read under the sysroot).

#include <QString>

namespace tqos {

// The vendor's name for a USB vendor ID; empty for ID 0, for an ID the list lacks and
// when no usb.ids is installed.
QString usbVendorName(quint16 vendorId);

} // namespace tqos
