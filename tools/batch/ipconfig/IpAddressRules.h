#ifndef IPADDRESSRULES_H
#define IPADDRESSRULES_H

#include <QString>
#include <QtGlobal>

// What both IP dialogs refuse on top of the utility library's syntax check:
// an address the camera layer refuses or no camera can hold.
class IpAddressRules
{
public:
    // Not in 0.0.0.0/8, not multicast or above (224.0.0.0 and up), and under
    // a mask neither the network nor the broadcast address.
    static bool isUsableHost(quint32 nIp, quint32 nMask);
    // The same for a text; a text the library refuses is never usable.
    static bool isUsableHostText(const QString& strIp, const QString& strMask);
    // Whether the mask text stands for a contiguous mask a camera can take.
    static bool isUsableMask(const QString& strMask);
};

#endif // IPADDRESSRULES_H
