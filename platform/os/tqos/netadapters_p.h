/*
 * Declares one set of adapter operations twice, in linuxnet and in simnet, so that a caller can
 * switch backend by namespace and keep the same arguments. The operations cover listing, reading,
 * writing and restarting, and most of them find their adapter by a driverKey string. A signature
 * changed in one namespace needs the same change in the other, or callers that choose between them
 * stop compiling for one side.
 */
#pragma once
// The two backends behind netadapters.h.

#include "tqos/netadapters.h"

namespace tqos {
namespace linuxnet {
// The one signature that differs between the backends: the simnet version takes no loopback
// choice.
QVector<NetAdapter> listAdapters(bool withLoopback);
QVector<NetDevice> listNetDevices(const QString& enumerator);
bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value);
bool adapterKeyExists(const QString& driverKey, const QString& subKey);
bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value);
QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey);
bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value);
bool restartAdapter(const QString& driverKey);
} // namespace linuxnet

namespace simnet {
QVector<NetAdapter> listAdapters();
QVector<NetDevice> listNetDevices(const QString& enumerator);
bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value);
bool adapterKeyExists(const QString& driverKey, const QString& subKey);
bool readAdapterKeyValue(const QString& driverKey, const QString& subKey, const QString& valueName, QString* value);
QStringList adapterKeyValueNames(const QString& driverKey, const QString& subKey);
bool writeAdapterValue(const QString& driverKey, const QString& valueName, const QString& value);
bool restartAdapter(const QString& driverKey);
} // namespace simnet
} // namespace tqos
