#pragma once
// Names of PCI devices from the pci.ids database (read under the sysroot).

#include <QString>

namespace tqos {

// "Vendor Device" for lower-case four-digit ids; the vendor alone when the device is
// unknown; empty when the vendor is.
QString pciIdsName(const QString& vendorId, const QString& deviceId);

} // namespace tqos
