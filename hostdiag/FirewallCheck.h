#ifndef FIREWALLCHECK_H
#define FIREWALLCHECK_H

// Whether a host firewall may block the GigE Vision image stream. No state; any thread.

// True when the firewall is on for the private or the public profile (or, on the
// oldest systems, its single switch is on). A failed query counts as off.
bool IsFirewallEnabled();

// The single firewall switch of the oldest supported systems.
bool WinXpFireWall();

#endif // FIREWALLCHECK_H
