/*
 * Combines up to three reads into one answer: the legacy switch, then the private profile, then
 * the public one.
 */
#include "FirewallCheck.h"

#include "YVSInterface.h"
#include "YVSLog.h"

#include <tqos/firewall.h>

bool IsFirewallEnabled()
{
    bool result = false;
    if (YVSInterface::systemType() == YVS_SYSTEM_TYPE_WINXP && WinXpFireWall())
        result = true;

    // The domain profile is not looked at; the public one only when the private one answered.
    bool enabled = false;
    // A failed private read ends the check at once, but a legacy switch already found on still
    // counts.
    if (!tqos::readFirewallEnabled(tqos::FirewallPrivateProfile, &enabled))
        return result;
    if (enabled)
        result = true;
    if (tqos::readFirewallEnabled(tqos::FirewallPublicProfile, &enabled) && enabled)
        result = true;
    return result;
}

bool WinXpFireWall()
{
    YVS_LOG_DEBUG("WinXpFireWall -1 true");
    quint32 value = 0;
    if (!tqos::readLegacyFirewallSwitch(&value)) {
        YVS_LOG_DEBUG("WinXpFireWall -1 false");
        return false;
    }
    YVS_LOG_DEBUG("WinXpFireWall -2 true");
    return value != 0;
}
