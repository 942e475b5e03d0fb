#include "tqos/netadapters_p.h"

#include "tqos/platform.h"
#include "tqos/simstore.h"

#include <algorithm>

namespace tqos {

namespace {
const char kConcern[] = "ADAPTERS";
const char kSimAdapters[] = "HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters";
const char kEnumRoot[] = "HKLM\\SYSTEM\\CurrentControlSet\\Enum";
const char kClassRoot[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class";

QString simText(const QString& key, const char* name)
{
    SimValue v;
    return SimStore::readValue(key, QLatin1String(name), &v) ? v.toString() : QString();
}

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
        for (int i = 0; i < addresses.size(); ++i)
            a.ipv4.append({addresses[i], masks.value(i)});
        a.mtu = int(simDword(key, "Mtu", 1500));
        a.operStatus = int(simDword(key, "OperStatus", OperOperational));
        const quint32 speed = simDword(key, "Speed", 0);
        a.speedMbps = speed ? qint64(speed) : -1;
        a.driver = simText(key, "Driver");
        a.rxBytes = simDword(key, "RxBytes", 0);
        const QString bus = simText(key, "Bus");
        a.bus = bus.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 ? AdapterBus::Usb
            : bus.compare(QLatin1String("PCI"), Qt::CaseInsensitive) == 0   ? AdapterBus::Pci
                                                                            : AdapterBus::Other;
        adapters.append(a);
    }
    std::stable_sort(
        adapters.begin(), adapters.end(), [](const NetAdapter& x, const NetAdapter& y) { return x.index < y.index; });
    return adapters;
}

QVector<NetDevice> listNetDevices(const QString& enumerator)
{
    QVector<NetDevice> devices;
    const QString root = QLatin1String(kEnumRoot) + QLatin1Char('\\') + enumerator;
    for (const QString& device : SimStore::subKeys(root)) {
        const QString deviceKey = root + QLatin1Char('\\') + device;
        for (const QString& instance : SimStore::subKeys(deviceKey)) {
            const QString key = deviceKey + QLatin1Char('\\') + instance;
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
    if (driverKey.isEmpty())
        return false;
    SimValue v;
    if (!SimStore::readValue(QLatin1String(kClassRoot) + QLatin1Char('\\') + driverKey, valueName, &v))
        return false;
    if (value)
        *value = v.toString();
    return true;
}

} // namespace simnet

QVector<NetAdapter> listAdapters()
{
    return simulated(kConcern) ? simnet::listAdapters() : linuxnet::listAdapters(false);
}

QVector<NetAdapter> listAdaptersWithLoopback()
{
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
