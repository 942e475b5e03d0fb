/*
 * Finds the connected PCI and USB network adapters and judges their link speed and jumbo frames.
 * adapterList walks both buses through collectAdapters, which reads the link first and the
 * driver's settings only when the link is up. detectJumboPacket builds on that list, while
 * detectNetworkSpeed goes through the system's adapters and screens them with isPhysicalAdapter.
 * The interval timers belong to the process and not to a detector, so a reading by one detector
 * shortens the interval the next one sees.
 */
#include "HostDetector.h"

#include "CJumboPacketDetectInfo.h"
#include "CNetworkSpeedDetectInfo.h"

#include <tqos/netadapters.h>

#include <QElapsedTimer>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

// In each of these tables the order is the preference: firstValue stops at the first name that can
// be read.
const char* const kJumboNames[] = {"*JumboPacket", "JumboPacket", "Jumboframe"};
const char* const kVersionNames[] = {"DriverVersion", "*DriverVersion"};
const char* const kTransmitNames[] = {"*TransmitBuffers", "TransmitBuffers"};
const int kJumboUnitLimit = 1023; // values up to this count kilobytes
const int kStandardFrame = 1514;
const int kGigabit = 1000;
const quint32 kNcfPhysical = 0x4;

// Milliseconds since the previous reading of each adapter, for the whole process.
// The bundle and the tool may read adapters from different threads.
QMutex g_timerLock;
QHash<QString, QElapsedTimer> g_adapterTimers;

// Restarting on each reading makes the result the time since the last call for this name. The
// function takes g_timerLock itself, so the caller must not hold it.
int elapsedSincePrevious(const QString& name)
{
    QMutexLocker lock(&g_timerLock);
    auto it = g_adapterTimers.find(name);
    if (it == g_adapterTimers.end()) {
        it = g_adapterTimers.insert(name, QElapsedTimer());
        it->start();
    }
    const int ms = int(it->elapsed());
    it->restart();
    return ms;
}

bool firstValue(const QString& driverKey, const char* const* names, int count, QString* value, QString* name = nullptr)
{
    for (int i = 0; i < count; ++i) {
        if (tqos::readAdapterValue(driverKey, QLatin1String(names[i]), value)) {
            if (name)
                *name = QLatin1String(names[i]);
            return true;
        }
    }
    return false;
}

// A range test, so it relies on the order of the enumerators: all states from OperConnecting to
// OperOperational count as connected.
bool connected(int operStatus)
{
    return operStatus >= tqos::OperConnecting && operStatus <= tqos::OperOperational;
}

} // namespace

HostDetector::HostDetector() = default;

HostDetector::~HostDetector()
{
    // The owner unloads first; a detector must not leave the loader's reference behind.
    delete nicCfgLib;
}

// The list is rebuilt on each call. The detector's own reader also restarts the timers of
// connected adapters, so msSincePrevious spans the time between two calls.
QVector<StructNicDetectInfo> HostDetector::adapterList()
{
    adapters.clear();
    collectAdapters(QStringLiteral("PCI"));
    collectAdapters(QStringLiteral("USB"));
    return adapters;
}

void HostDetector::collectAdapters(
    const QString& enumerator, const LinkReader& linkReader, const RegistryReader& registryReader)
{
    for (const tqos::NetDevice& device : tqos::listNetDevices(enumerator)) {
        if (device.driverKey.isEmpty())
            break; // a device without a driver key ends the walk of this bus
        StructNicDetectInfo info;
        info.driverKey = device.driverKey;
        QString name;
        tqos::readAdapterValue(device.driverKey, QStringLiteral("NetCfgInstanceId"), &name);
        const bool up = linkReader ? linkReader(name, &info) : readAdapterLink(name, &info);
        if (!up)
            continue;
        if (registryReader)
            registryReader(device.driverKey, &info);
        else
            readAdapterRegistry(device.driverKey, &info);
        info.instanceId = device.instanceId.left(127);
        adapters.append(info);
    }
}

bool HostDetector::readAdapterLink(const QString& adapterName, StructNicDetectInfo* info)
{
    // The timer starts at the first look, connected or not.
    QMutexLocker lock(&g_timerLock);
    if (!g_adapterTimers.contains(adapterName))
        g_adapterTimers[adapterName].start();
    // Released before the loop because elapsedSincePrevious locks the same mutex, which is not
    // recursive; holding it would deadlock.
    lock.unlock();

    info->speedMbps = 0;
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        if (a.name != adapterName)
            continue;
        if (!connected(a.operStatus))
            return false;
        info->description = a.description;
        // A negative speed is stored as 0, which usageText answers with "0" instead of dividing by
        // it.
        info->speedMbps = a.speedMbps > 0 ? int(a.speedMbps) : 0;
        info->receivedOctets = qint64(a.rxBytes);
        info->msSincePrevious = elapsedSincePrevious(adapterName);
        return true;
    }
    return false;
}

int HostDetector::readAdapterRegistry(const QString& driverKey, StructNicDetectInfo* info)
{
    QString text;
    if (!tqos::readAdapterValue(driverKey, QStringLiteral("NetCfgInstanceId"), &text)) {
        info->jumboOk = 2;
        return info->jumboOk;
    }
    QString name;
    if (firstValue(driverKey, kJumboNames, 3, &text, &name)) {
        jumboPropertyNames.insert(driverKey, name);
        const int n = text.trimmed().toInt();
        // Small numbers are taken as kilobytes with one added: 9 gives (9 + 1) * 1024 = 10240.
        // Larger ones are bytes as they stand, so 1514 stays 1514 and counts as off, while 9014
        // counts as on. Text that is no number parses as 0, also off.
        info->jumboBytes = n >= 1 && n <= kJumboUnitLimit ? (n + 1) * 1024 : n;
        info->jumboOk = info->jumboBytes > kStandardFrame ? 1 : 0;
    } else {
        info->jumboOk = 1;
    }
    if (firstValue(driverKey, kVersionNames, 2, &text))
        info->driverVersion = text;
    if (firstValue(driverKey, kTransmitNames, 2, &text))
        info->transmitBuffers = text.trimmed().toInt();
    return info->jumboOk;
}

bool HostDetector::isPhysicalAdapter(const QString& adapterName)
{
    for (const char* bus : {"PCI", "USB"}) {
        for (const tqos::NetDevice& device : tqos::listNetDevices(QLatin1String(bus))) {
            QString name, characteristics;
            if (!tqos::readAdapterValue(device.driverKey, QStringLiteral("NetCfgInstanceId"), &name)
                || name != adapterName)
                continue;
            // The text is parsed as decimal: 132 is 128 + 4 and has the bit, 1 does not.
            if (tqos::readAdapterValue(device.driverKey, QStringLiteral("Characteristics"), &characteristics)
                && (characteristics.toUInt() & kNcfPhysical))
                return true;
        }
    }
    return false;
}

// Status starts true and one slow link clears it: 100 fails, 1000 passes. With no connected
// physical adapter it stays true and the map is empty.
void HostDetector::detectNetworkSpeed(CNetworkSpeedDetectInfo* info)
{
    info->status = true;
    info->mapSpeed.clear();
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        if (!isPhysicalAdapter(a.name) || !connected(a.operStatus))
            continue;
        // A kernel that reports no speed says nothing of the link: no slow link.
        if (a.speedMbps < 0)
            continue;
        const int speed = int(a.speedMbps);
        if (speed < kGigabit)
            info->status = false;
        info->mapSpeed[a.description] = speed;
    }
}

void HostDetector::detectJumboPacket(CJumboPacketDetectInfo* info)
{
    info->status = true;
    info->mapJumboState.clear();
    info->mapJumboSize.clear();
    for (const StructNicDetectInfo& nic : adapterList()) {
        info->mapJumboState[nic.description] = nic.jumboOk;
        info->mapJumboSize[nic.description] = nic.jumboBytes;
        // Only 0, jumbo off, clears the status; 2, a key that does not open, leaves it alone and
        // shows in the map.
        if (nic.jumboOk == 0)
            info->status = false;
    }
}
