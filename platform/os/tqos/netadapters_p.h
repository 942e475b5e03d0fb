#pragma once
// The two backends behind netadapters.h.

#include "tqos/netadapters.h"

namespace tqos {
namespace linuxnet {
QVector<NetAdapter> listAdapters(bool withLoopback);
QVector<NetDevice> listNetDevices(const QString& enumerator);
bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value);
} // namespace linuxnet

namespace simnet {
QVector<NetAdapter> listAdapters();
QVector<NetDevice> listNetDevices(const QString& enumerator);
bool readAdapterValue(const QString& driverKey, const QString& valueName, QString* value);
} // namespace simnet
} // namespace tqos
