#ifndef STRUCTNICINFO_H
#define STRUCTNICINFO_H

#include <QString>

// The host network adapter a device is reached through. The host diagnostics
// library fills it; the client carries and shows it.
struct StructNicInfo {
    int nIndex = 0;
    QString strName;
    QString strDescription;
    QString strMacAddress;
    int nLinkSpeed = 1000; // Mbps
    int nIPAddress = -1; // -1: no adapter known
    int nSubnetMask = -1;
    int nReserved = -1;
};

static_assert(sizeof(StructNicInfo) == 48, "StructNicInfo is carried by value in a fixed layout");

#endif // STRUCTNICINFO_H
