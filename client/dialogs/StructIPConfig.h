#ifndef STRUCTIPCONFIG_H
#define STRUCTIPCONFIG_H

#include <QtGlobal>

// A GigE Vision camera's IP configuration, passed by value between the device
// list, the Modify IP dialog and the IP change thread. As the camera's record,
// nIPCfg holds its current configuration bits (1 static, 2 DHCP, neither LLA);
// as a change request, the type (0x05000000 static, 0x06000000 DHCP,
// 0x04000000 LLA). Addresses carry the first octet in the top byte.
struct StructIPConfig {
    qint32 nIPCfg = -1;
    quint32 nIP = 0;
    quint32 nSubnetMask = 0;
    quint32 nGateway = 0;
    quint32 nNicIP = 0; // the host adapter the camera was found on (record only)
    quint32 nNicSubnetMask = 0;
    quint8 bIPChanged = 0; // request: address, mask or gateway differ
    quint8 bIPCfgChanged = 0; // request: the type differs
};

#endif // STRUCTIPCONFIG_H
