#ifndef STRUCTNETWORK_H
#define STRUCTNETWORK_H

#include <QMetaType>
#include <QString>
#include <QVector>

// One IPv4 address of an adapter, in the form YVSInterface::numIP2StrIP takes.
struct StructNetAddress {
    int nIPAddress = 0;
    int nSubnetMask = 0;
    int nDefaultGateway = 0;
};

// A network adapter as the device tree keeps it on its adapter items.
struct StructNetWork {
    int nNetId = -1;
    QString strName;
    QString strDescription;
    QString strMacAddress;
    int nFlag = 0; // as the device tree sets it
    QVector<StructNetAddress> vecAddress;

    // The meta-type id, registered under "StructNetWork" on first use.
    static int metaTypeId();
};

Q_DECLARE_METATYPE(StructNetWork)

#endif // STRUCTNETWORK_H
