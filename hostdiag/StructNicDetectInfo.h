#pragma once

#include <QString>
#include <QtGlobal>

// One connected network adapter as the host detector lists it.
struct StructNicDetectInfo {
    QString description;
    QString driverKey;
    QString instanceId;
    QString driverVersion;
    int jumboOk = 1; // 1 on (or no jumbo value), 0 off, 2 the adapter's key does not open
    int jumboBytes = 0;
    int transmitBuffers = 0;
    int speedMbps = 0;
    qint64 receivedOctets = 0;
    int msSincePrevious = 0;
};
