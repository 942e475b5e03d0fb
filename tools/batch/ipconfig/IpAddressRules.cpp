/*
 * Judges whether an IPv4 address and mask suit a camera, working on integers whose top byte is the
 * first octet; the text forms convert first.
 */
#include "IpAddressRules.h"

#include "YVSInterface.h"

bool IpAddressRules::isUsableHost(quint32 nIp, quint32 nMask)
{
    if ((nIp >> 24) == 0 || (nIp >> 24) >= 224)
        return false;
    const quint32 host = nIp & ~nMask;
    // A /31 or /32 mask has no network or broadcast address to avoid.
    if (~nMask <= 1u)
        return true;
    return host != 0 && host != ~nMask;
}

bool IpAddressRules::isUsableHostText(const QString& strIp, const QString& strMask)
{
    if (!YVSInterface::CheckIpAble(strIp))
        return false;
    // An unusable mask counts as /32, which leaves only the first-octet test.
    const quint32 mask = isUsableMask(strMask) ? YVSInterface::strIP2IntIP(strMask) : 0xFFFFFFFFu;
    return isUsableHost(YVSInterface::strIP2IntIP(strIp), mask);
}

bool IpAddressRules::isUsableMask(const QString& strMask)
{
    if (!YVSInterface::CheckSubnetMask(strMask))
        return false;
    const quint32 mask = YVSInterface::strIP2IntIP(strMask);
    return mask != 0 && mask != 0xFFFFFFFFu;
}
