/*
 * Finds the network adapter that owns an IPv4 address and reads from its driver settings whether
 * jumbo frames are on. The PCI and USB enumerations fill one process-wide list that has no lock;
 * the PCI one clears it, so it has to run first. The jumbo query refills that list itself, matches
 * the owning adapter to an entry by description and follows the entry's driver key to the setting.
 */
#include "NetworkAdapters.h"
#include "NetworkAdapters_p.h"

#include "YVSInterface.h"
#include "YVSLog.h"

#include <tqos/netadapters.h>

#include <cstdlib>

namespace COMMONINTERFACE {

namespace {

const qint64 kStandardFrameBytes = 1514; // MTU 1500 plus the Ethernet header
const int kKilobyteValueMax = 1023; // smaller values count kilobytes
const int kKilobyte = 1024;

QVector<NetworkAdapterEntry>& adapterList()
{
    static QVector<NetworkAdapterEntry> list;
    return list;
}

// The description of a connected adapter of the IP stack by its adapter name.
bool findConnectedAdapter(const QString& adapterName, QString* description)
{
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        if (a.name != adapterName)
            continue;
        if (a.operStatus == tqos::OperConnecting || a.operStatus == tqos::OperConnected
            || a.operStatus == tqos::OperOperational) {
            *description = a.description;
            return true;
        }
    }
    // The caller's description is left untouched here.
    return false;
}

} // namespace

namespace Jumbo {

QStringList valueNames(int systemName)
{
    if (systemName == YVS_SYSTEM_NAME_WIN7)
        return {QStringLiteral("Jumboframe")};
    return {QStringLiteral("JumboPacket"), QStringLiteral("*JumboPacket"), QStringLiteral("MaxPacketSize")};
}

bool valueEnabled(const QString& data)
{
    // Read as the C library's integer parser reads it: leading digits, else 0.
    qint64 size = std::atoi(data.toLatin1().constData());
    // Values from 1 to 1023 count kilobytes: "9" becomes (9 + 1) * 1024 = 10240 and counts as on,
    // while "1514" is taken as bytes and, not being larger than a standard frame, counts as off.
    if (size >= 1 && size <= kKilobyteValueMax)
        size = (size + 1) * kKilobyte;
    return size > kStandardFrameBytes;
}

} // namespace Jumbo

void EnumNetWorks()
{
    QVector<NetworkAdapterEntry>& list = adapterList();
    list.clear();
    for (const tqos::NetDevice& device : tqos::listNetDevices(QStringLiteral("PCI"))) {
        NetworkAdapterEntry entry;
        entry.strName = device.friendlyName;
        YVS_LOG_DEBUG(QStringLiteral("strFamilyName : ") + entry.strName);
        if (entry.strName.isEmpty())
            entry.strName = device.description;
        entry.strDriverKey = device.driverKey;
        list.append(entry);
    }
}

void EnumUsbNetWorks()
{
    for (const tqos::NetDevice& device : tqos::listNetDevices(QStringLiteral("USB"))) {
        if (device.driverKey.isEmpty())
            break;
        QString cfgId;
        // This id is the name the IP stack lists the adapter under, so it links the USB device to
        // its connection state.
        if (!tqos::readAdapterValue(device.driverKey, QStringLiteral("NetCfgInstanceId"), &cfgId))
            continue;
        QString description;
        if (!findConnectedAdapter(cfgId, &description))
            continue;
        // The name stored is the IP stack's description, the same text IsJumbPacketEnabled
        // compares with.
        adapterList().append({description, device.driverKey, device.instanceId, cfgId});
    }
}

const QVector<NetworkAdapterEntry>& GetNetworkAdapters()
{
    // This is the live list, not a copy: the next enumeration, also the one inside
    // IsJumbPacketEnabled, changes it under the caller.
    return adapterList();
}

bool IsJumbPacketEnabled(quint32 address)
{
    QString description;
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        for (const tqos::AdapterAddress& ip : a.ipv4) {
            if (YVSInterface::strIP2IntIP(ip.address) == address)
                description = a.description;
        }
    }
    YVS_LOG_DEBUG(description);

    EnumNetWorks();
    EnumUsbNetWorks();

    QString driverKey;
    for (const NetworkAdapterEntry& entry : adapterList()) {
        YVS_LOG_DEBUG(QStringLiteral(" EnumNetWorks: ") + entry.strName);
        // An address no adapter owns must not match a nameless record.
        if (!description.isEmpty() && entry.strName.compare(description, Qt::CaseInsensitive) == 0)
            driverKey = entry.strDriverKey;
    }
    YVS_LOG_DEBUG(driverKey);
    if (driverKey.isEmpty())
        return true;

    // The first name that can be read decides, even when its value means off; the later names are
    // then not tried.
    for (const QString& name : Jumbo::valueNames(YVSInterface::systemName())) {
        QString data;
        if (tqos::readAdapterValue(driverKey, name, &data))
            return Jumbo::valueEnabled(data);
    }
    return true;
}

} // namespace COMMONINTERFACE
