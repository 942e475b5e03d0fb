/*
 * Builds a blank device record and keeps both transport layer fields of its SDK block equal.
 */
#include "StructDeviceInfo.h"

#include <cstring>

StructDeviceInfo::StructDeviceInfo()
{
    // Zeroing comes first, as it would wipe the layer set next.
    std::memset(&stDevInfo, 0, sizeof stDevInfo);
    setTransportLayer(YV_GIGE_DEVICE);
    std::memset(&stGenTLIfInfo, 0, sizeof stGenTLIfInfo);
    // Set after the zeroing, so a blank record does not carry index 0.
    stGenTLIfInfo.nCtiIndex = -1;
}

int StructDeviceInfo::transportLayer() const
{
    return stDevInfo.nTLayerType;
}

void StructDeviceInfo::setTransportLayer(int nTLayerType)
{
    // Both copies: the full block and the prefix the tools copy.
    stDevInfo.nTLayerType = nTLayerType;
    stDevInfo.nTLayerTypeMirror = uint32_t(nTLayerType);
}

int StructDeviceInfo::metaTypeId()
{
    static const int id = qRegisterMetaType<StructDeviceInfo>("StructDeviceInfo");
    return id;
}
