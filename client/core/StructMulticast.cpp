/*
 * Converts the stored multicast setting to the SDK's structure and registers its Qt meta type.
 */
#include "StructMulticast.h"

#include <cstring>

_YV_TRANSMISSION_TYPE_T StructMulticast::toTransmissionType() const
{
    _YV_TRANSMISSION_TYPE_T stType;
    std::memset(&stType, 0, sizeof stType);
    if (bEnable)
        stType.enTransmissionType = nRole == 1 ? YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV : YV_GIGE_TRANSTYPE_MULTICAST;
    stType.nDestIp = nIP;
    // Keeps the low 16 bits: 70000 would become 4464. Address and port are filled in even while
    // disabled.
    stType.nDestPort = quint16(nPort);
    return stType;
}

int StructMulticast::metaTypeId()
{
    static const int id = qRegisterMetaType<StructMulticast>("StructMulticast");
    return id;
}
