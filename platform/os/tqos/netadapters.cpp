/*
 * Answers questions about network adapters from one of two sources. Each public function asks
 * simulated() on every call and hands its arguments unchanged either to simnet, defined here over
 * the registry-shaped SimStore, or to linuxnet. The simnet functions keep no state of their own:
 * each call builds its key path and reads the store afresh. A driver key taken from a listed
 * device's Driver value is what the value functions join to the class root, so callers list
 * devices first and then read, write or restart by that key.
 */
#include "tqos/netadapters_p.h"

#include "tqos/platform.h"
#include "tqos/simstore.h"

#include <QFile>

#include <algorithm>

namespace tqos {

namespace {
const char kConcern[] = "ADAPTERS";
const char kSimAdapters[] = "HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters";
const char kEnumRoot[] = "HKLM\\SYSTEM\\CurrentControlSet\\Enum";
const char kClassRoot[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class";

// A missing value and an empty one both come back as an empty string, so callers of this helper
// cannot tell them apart.
QString simText(const QString& key, const char* name)
{
    SimValue v;
    return SimStore::readValue(key, QLatin1String(name), &v) ? v.toString() : QString();
}

// A value that is not a Dword is read as decimal text: "1500" gives 1500, while "0x5dc" does not
// parse and yields the fallback, as a missing value does.
quint32 simDword(const QString& key, const char* name, quint32 fallback)
{
    SimValue v;
    if (!SimStore::readValue(key, QLatin1String(name), &v))
        return fallback;
    if (v.type == SimValue::Dword)
        return v.dword;
    bool ok = false;
    const quint32 n = v.toString().toUInt(&ok);
    return ok ? n : fallback;
}

QStringList simList(const QString& key, const char* name)
{
    SimValue v;
    if (!SimStore::readValue(key, QLatin1String(name), &v))
        return {};
    return v.type == SimValue::MultiSz ? v.list : v.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

namespace simnet {

QVector<NetAdapter> listAdapters()
{
    QVector<NetAdapter> adapters;
    const QString root = QLatin1String(kSimAdapters);
    for (const QString& name : SimStore::subKeys(root)) {
        const QString key = root + QLatin1Char('\\') + name;
        NetAdapter a;
        a.name = name;
        a.description = simText(key, "Description");
        a.index = simDword(key, "Index", 0);
        const QStringList addresses = simList(key, "IPAddress");
        const QStringList masks = simList(key, "SubnetMask");
        // Addresses and masks pair up by position. QStringList::value() returns an empty string
        // past the end, so an address without a matching mask is still listed.
        for (int i = 0; i < addresses.size(); ++i)
            a.ipv4.append({addresses[i], masks.value(i)});
        a.mtu = int(simDword(key, "Mtu", 1500));
        a.operStatus = int(simDword(key, "OperStatus", OperOperational));
        const quint32 speed = simDword(key, "Speed", 0);
        // Zero stands for an absent speed here and becomes -1, which is how NetAdapter marks an
        // unreported speed.
        a.speedMbps = speed ? qint64(speed) : -1;
        a.driver = simText(key, "Driver");
        a.rxBytes = simDword(key, "RxBytes", 0);
        const QString bus = simText(key, "Bus");
        a.bus = bus.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 ? AdapterBus::Usb
            : bus.compare(QLatin1String("PCI"), Qt::CaseInsensitive) == 0   ? AdapterBus::Pci
                                                                            : AdapterBus::Other;
        adapters.append(a);
    }
    // The store lists adapters by name, but callers are promised index order. The stable sort
    // keeps the store's order among equal indexes, such as several adapters without an Index,
    // which all read as 0.
    std::stable_sort(
        adapters.begin(), adapters.end(), [](const NetAdapter& x, const NetAdapter& y) { return x.index < y.index; });
    return adapters;
}

// Walks the two levels below the enumerator, device and then instance, because the values sit on
// the instance key. An enumerator with no keys gives an empty list.
QVector<NetDevice> listNetDevices(const QString& enumerator)
{
    QVector<NetDevice> devices;
    const QString root = QLatin1String(kEnumRoot) + QLatin1Char('\\') + enumerator;
    for (const QString& device : SimStore::subKeys(root)) {
        const QString deviceKey = root + QLatin1Char('\\') + device;
        for (const QString& instance : SimStore::subKeys(deviceKey)) {
            const QString key = deviceKey + QLatin1Char('\\') + instance;
            // A bus also holds devices of other classes. An instance without a ClassGUID reads as
            // empty text and is skipped with them.
            if (simText(key, "ClassGUID").compare(QLatin1String(kNetClassGuid), Qt::CaseInsensitive) != 0)
                continue;
            NetDevice d;
            d.friendlyName = simText(key, "FriendlyName");
            d.description = simText(key, "DeviceDesc");
            d.driverKey = simText(key, "Driver");
            d.instanceId = enumerator + QLatin1Char('\\') + device + QLatin1Char('\\') + instance;
            devices.append(d);
        }
    }
    return devices;
}

bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value)
{
    // An empty driver key would leave a path that names the class root rather than an adapter.
    if (driverKey.isEmpty())
        return false;
    SimValue v;
    if (!SimStore::readValue(QLatin1String(kClassRoot) + QLatin1Char('\\') + driverKey, valueName, &v))
        return false;
    // The value pointer may be null when the caller only wants to know whether the value exists.
    if (value)
        *value = v.toString();
    return true;
}

// With an empty subKey this is the adapter's own key; otherwise subKey is appended after one
// backslash. It does not check driverKey, so its callers reject an empty one first.
QString classKey(const QString& driverKey, const QString& subKey)
{
    QString key = QLatin1String(kClassRoot) + QLatin1Char('\\') + driverKey;
    if (!subKey.isEmpty())
        key += QLatin1Char('\\') + subKey;
    return key;
}

bool adapterKeyExists(const QString& driverKey, const QString& subKey)
{
    return !driverKey.isEmpty() && SimStore::hasKey(classKey(driverKey, subKey));
}

bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value)
{
    SimValue v;
    if (driverKey.isEmpty() || !SimStore::readValue(classKey(driverKey, subKey), valueName, &v))
        return false;
    if (value)
        *value = v.toString();
    return true;
}

QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey)
{
    return driverKey.isEmpty() ? QStringList() : SimStore::valueNames(classKey(driverKey, subKey));
}

bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value)
{
    // The existence test comes first so that a write changes a known adapter's key and does not
    // start a key for an unknown one.
    return adapterKeyExists(driverKey, QString())
        && SimStore::writeValue(classKey(driverKey, QString()), valueName, SimValue::fromString(value));
}

bool restartAdapter(const QString& driverKey)
{
    // Without the root check the log path would become "/Adapters.log", at the top of the file
    // system.
    if (SimStore::root().isEmpty() || !adapterKeyExists(driverKey, QString()))
        return false;
    QFile log(SimStore::root() + QStringLiteral("/Adapters.log"));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return false;
    // Appending keeps earlier restarts, one line for each call, in the order they were made.
    log.write("restart " + driverKey.toUtf8() + '\n');
    return true;
}

} // namespace simnet

QVector<NetAdapter> listAdapters()
{
    return simulated(kConcern) ? simnet::listAdapters() : linuxnet::listAdapters(false);
}

QVector<NetAdapter> listAdaptersWithLoopback()
{
    // The simulated list is not filtered for loopback, so under simulation both listing functions
    // return the same adapters.
    return simulated(kConcern) ? simnet::listAdapters() : linuxnet::listAdapters(true);
}

QVector<NetDevice> listNetDevices(const QString& enumerator)
{
    return simulated(kConcern) ? simnet::listNetDevices(enumerator) : linuxnet::listNetDevices(enumerator);
}

bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value)
{
    return simulated(kConcern) ? simnet::readAdapterValue(driverKey, valueName, value)
                               : linuxnet::readAdapterValue(driverKey, valueName, value);
}

} // namespace tqos

namespace tqos {

bool adapterKeyExists(const QString& driverKey, const QString& subKey)
{
    return simulated(kConcern) ? simnet::adapterKeyExists(driverKey, subKey)
                               : linuxnet::adapterKeyExists(driverKey, subKey);
}

bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value)
{
    return simulated(kConcern) ? simnet::readAdapterKeyValue(driverKey, subKey, valueName, value)
                               : linuxnet::readAdapterKeyValue(driverKey, subKey, valueName, value);
}

QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey)
{
    return simulated(kConcern) ? simnet::adapterKeyValueNames(driverKey, subKey)
                               : linuxnet::adapterKeyValueNames(driverKey, subKey);
}

bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value)
{
    return simulated(kConcern) ? simnet::writeAdapterValue(driverKey, valueName, value)
                               : linuxnet::writeAdapterValue(driverKey, valueName, value);
}

bool restartAdapter(const QString& driverKey)
{
    return simulated(kConcern) ? simnet::restartAdapter(driverKey) : linuxnet::restartAdapter(driverKey);
}

} // namespace tqos
