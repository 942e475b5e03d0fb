#ifndef STRUCTIPCONFIGPARAM_H
#define STRUCTIPCONFIGPARAM_H

#include <QString>
#include <QtGlobal>

// The IP settings both IP dialogs fill and a batch run takes. Addresses carry
// the first octet in the most significant byte.
struct StructIpConfigParam {
    enum Type { TypeNone = -1, TypeLLA = 4, TypeStatic = 5, TypeDHCP = 6 };
    int nIpCfgType = TypeNone;
    quint32 nIpAddr = 0;
    quint32 nSubnetMask = 0;
    quint32 nGateway = 0;
    QString strUserID; // the single-camera dialog's only
};

#endif // STRUCTIPCONFIGPARAM_H
