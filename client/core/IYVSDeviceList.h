#ifndef IYVSDEVICELIST_H
#define IYVSDEVICELIST_H

#include "StructDeviceInfo.h"
#include "StructMulticast.h"
#include "StructNetWork.h"

#include <QString>
#include <QVector>

// The device list's lookups that the operate-camera thread makes while it opens
// a camera. The device list panel implements them and registers itself with
// COMMONINTERFACE::SetDevListWidget; they are called on the worker thread.
class IYVSDeviceList
{
public:
    virtual ~IYVSDeviceList();

    // False when the device list has no record for the id.
    virtual bool getDeviceInfo(long lCameraID, StructDeviceInfo* pInfo) = 0;
    virtual QString getCameraItemText(long lCameraID) = 0;
    // Device state 6 or 7: another host has the device.
    virtual bool isCameraOccupied(long lCameraID) = 0;
    // Brings the stored setting in line with the device and returns it in pInfo.
    virtual void updateMulticastInfo(long lCameraID, StructMulticast* pInfo) = 0;
    virtual void setMulticastInfo(long lCameraID, StructMulticast stInfo) = 0;

    // GUI thread only: the tool windows' view of what the list holds.
    // bAll: Camera Link as well. Enumerates once when nothing has been yet.
    virtual bool hasEnumeratedOnce(bool bAll) = 0;
    virtual QVector<StructNetWork> getNetworkInfos() = 0;
    virtual QVector<StructDeviceInfo> getAllDeviceInfos() = 0;

    static _YV_TRANSMISSION_TYPE_T toTransmissionType(const StructMulticast& stInfo)
    {
        return stInfo.toTransmissionType();
    }
};

#endif // IYVSDEVICELIST_H
