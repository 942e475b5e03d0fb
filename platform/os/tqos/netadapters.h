#pragma once
// Network adapters as the suite's code looks them up: the IP stack's adapter list,
// the present network devices of a bus, and the adapter's own key of named values.
//
// Linux: /sys/class/net (under TQLV_SYSROOT) and getifaddrs (under a sysroot, its
// /proc/net/fib_trie and /proc/net/route). An adapter's driver key
// is the network class GUID, a backslash and its interface index in four digits; its
// NetCfgInstanceId is the interface name. Of the standard keywords, "*JumboPacket" is
// the MTU plus the 14-byte Ethernet header, "*TransmitBuffers" the ethtool transmit
// ring (absent without rings), "DriverVersion" the ethtool driver version (else the
// module's, else the kernel release) and "Characteristics" 0x4 (physical) when the
// interface sits on a bus device. Under a sysroot no ioctl is made.
// Simulated (TQLV_PLATFORM_ADAPTERS=sim): the store keys
//   HKLM\SOFTWARE\TQLV\Sim\Adapters\<name>      Description, Index, IPAddress, SubnetMask,
//                                               OperStatus, Speed (Mbit/s), Mtu, Driver, RxBytes
//   HKLM\SYSTEM\CurrentControlSet\Enum\<PCI|USB>\<device>\<instance>
//                                               ClassGUID, FriendlyName, DeviceDesc, Driver
//   HKLM\SYSTEM\CurrentControlSet\Control\Class\<driver key>   the adapter's values

#include <QString>
#include <QStringList>
#include <QVector>

namespace tqos {

// The network adapter device class.
inline const char kNetClassGuid[] = "{4D36E972-E325-11CE-BFC1-08002BE10318}";

// Operational states, numbered as the IP stack's interface table numbers them.
enum AdapterOperStatus {
    OperNonOperational = 0,
    OperUnreachable = 1,
    OperDisconnected = 2,
    OperConnecting = 3,
    OperConnected = 4,
    OperOperational = 5,
};

enum class AdapterBus { Other, Pci, Usb };

struct AdapterAddress {
    QString address; // dotted IPv4
    QString mask;
};

// One adapter of the IP stack.
struct NetAdapter {
    QString name; // the interface name, equal to the device's NetCfgInstanceId
    QString description; // a human name, unique among the adapters
    quint32 index = 0; // interface index
    QVector<AdapterAddress> ipv4;
    QString mac; // "aa:bb:cc:dd:ee:ff", empty when it has none
    int mtu = 0;
    int operStatus = OperNonOperational;
    qint64 speedMbps = -1; // as the kernel reports it; -1 when it reports none (link down)
    QString driver; // kernel driver, empty for a virtual adapter
    quint64 rxBytes = 0; // the received byte counter
    AdapterBus bus = AdapterBus::Other;
};

// One present network device as the device manager lists it.
struct NetDevice {
    QString friendlyName; // equal to the adapter's description
    QString description; // the model name without a "#n" suffix
    QString driverKey;
    QString instanceId; // "PCI\VEN_8086&DEV_15B8\0000:00:1f.6", "USB\VID_0B95&PID_1790\..."
};

// Every adapter of the IP stack but loopback, in interface index order.
QVector<NetAdapter> listAdapters();
// The same with the loopback adapter, which devices on 127.0.0.0/8 are reached through.
QVector<NetAdapter> listAdaptersWithLoopback();

// The present Ethernet devices of an enumerator, "PCI" or "USB". Adapters on no bus
// (bridges, veth, bonds) are listed under "PCI": they own addresses and an MTU too.
QVector<NetDevice> listNetDevices(const QString& enumerator);

// A value of the adapter's key: "NetCfgInstanceId", "DriverDesc", "*JumboPacket",
// "*TransmitBuffers", "DriverVersion", "Characteristics".
// False when the key or the value does not exist.
bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value);

// The adapter's key as a registry-shaped settings store, for the NIC configurator's
// own rules. subKey is a path below the driver key ("" the key itself,
// "Ndi\params\<name>", "Ndi\params\<name>\enum"). Linux: the key's own values
// are those of readAdapterValue plus "*ReceiveBuffers" (ethtool receive ring);
// "Ndi\params\*ReceiveBuffers" and "...\*TransmitBuffers" hold Min 1, Max the ring's
// maximum and Step 1; "Ndi\params\*JumboPacket\enum" names 1514, 4088 and 9014 up
// to the largest MTU + 14. Writes of these three go through the privileged helper,
// and a restart needs no link down: the kernel applies each change at once.
// Simulated: the class keys; restarts are logged to "Adapters.log" in the store's root.
bool adapterKeyExists(const QString& driverKey, const QString& subKey);
bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value);
// The key's value names in enumeration order; empty when the key does not exist.
QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey);
// Writes a value of the adapter's own key as decimal text; false when refused.
bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value);
// Makes the adapter take its new values; false when there is no such adapter.
bool restartAdapter(const QString& driverKey);

} // namespace tqos
