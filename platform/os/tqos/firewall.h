#pragma once
// Whether the host's firewall is on, asked the way the suite asks it: per profile.
//
// Linux: one packet filter serves every profile. It counts as on when a rule set
// would drop an unsolicited UDP packet (the GigE Vision stream): the live nftables
// rule set (iptables-nft, ufw and firewalld rules included) and legacy iptables,
// both readable by root only, and the configured state of ufw and firewalld.
// With TQLV_SYSROOT set only the configuration files under it are read.
// Simulated (TQLV_PLATFORM_FIREWALL=sim): the DWORD "EnableFirewall" of the keys
//   HKLM\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy
//   \DomainProfile, \StandardProfile (private) and \PublicProfile,
//   and ControlSet001 in place of CurrentControlSet for the old single switch.

#include <QtGlobal>

namespace tqos {

enum FirewallProfile {
    FirewallDomainProfile = 1,
    FirewallPrivateProfile = 2,
    FirewallPublicProfile = 4,
};

// False when the profile's state cannot be read; else *enabled holds it.
bool readFirewallEnabled(int profile, bool* enabled);

// The single switch of the oldest supported systems; false when there is none.
bool readLegacyFirewallSwitch(quint32* value);

} // namespace tqos
