#ifndef ADAPTERINFO_H
#define ADAPTERINFO_H

#include <QString>

// One listed network adapter, as the configurator finds it again in the settings store.
struct AdapterInfo {
    QString description; // as the IP stack names it; the adapter list's text
    QString driverKey; // its key in the store
    QString instanceId; // the device's instance id
    QString netCfgInstanceId; // the interface name
};

#endif // ADAPTERINFO_H
