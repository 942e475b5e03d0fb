#ifndef NETWORKADAPTERS_H
#define NETWORKADAPTERS_H

// The host's network adapters and whether the one that reaches a camera has jumbo
// frames on. Called on the GUI thread.

#include <QString>
#include <QVector>

struct NetworkAdapterEntry {
    QString strName; // friendly name, else the device description
    QString strDriverKey; // the adapter's key below the network class key
    QString strDeviceInstanceId; // USB adapters only
    QString strNetCfgInstanceId; // USB adapters only
};

namespace COMMONINTERFACE {

// Clears the adapter list and lists the present PCI adapters into it.
void EnumNetWorks();
// Appends the present, connected USB adapters.
void EnumUsbNetWorks();
// The adapter list the two functions above fill.
const QVector<NetworkAdapterEntry>& GetNetworkAdapters();

// True when the adapter owning the IPv4 address (as strIP2IntIP gives it) has
// jumbo frames on, and whenever that cannot be found out: no warning on missing facts.
bool IsJumbPacketEnabled(quint32 address);

} // namespace COMMONINTERFACE

#endif // NETWORKADAPTERS_H
