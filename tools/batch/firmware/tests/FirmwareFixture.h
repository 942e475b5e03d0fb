// What the firmware updater's tests share: images and bundles written as
// files, records of listed cameras, and the camera's version as it reads now.
#ifndef FIRMWAREFIXTURE_H
#define FIRMWAREFIXTURE_H

#include "StructDeviceInfo.h"
#include "TestCameras.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstring>

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An image the virtual camera takes: its version on the first line.
inline QByteArray cameraImage(const QByteArray& version)
{
    return "TQVC-FW " + version + "\n" + QByteArray(4096, '\x5a');
}

// A bundle of images, one section per board type.
inline QByteArray bundle(const QList<QPair<unsigned, QByteArray>>& sections)
{
    QByteArray bytes = "TQFW-BUNDLE 1\n";
    for (const auto& section : sections)
        bytes += "BOARD " + QByteArray::number(section.first, 16) + ' ' + QByteArray::number(section.second.size())
            + '\n' + section.second;
    return bytes;
}

inline StructDeviceInfo recordOf(const YV_CC_DEVICE_INFO& block, int id)
{
    StructDeviceInfo info;
    info.nCameraID = id;
    info.nDeviceState = DeviceState::GigeFree;
    info.stDevInfo = block;
    return info;
}

// The version the virtual camera's listing shows now.
inline QByteArray listedVersion()
{
    const YV_CC_DEVICE_INFO block = TestCameras::virtualCamera();
    if (block.nTLayerType == YV_USB_DEVICE) {
        const char* v = block.SpecialInfo.stUsb3VInfo.chDeviceVersion;
        return QByteArray(v, int(strnlen(v, sizeof block.SpecialInfo.stUsb3VInfo.chDeviceVersion)));
    }
    const char* v = block.SpecialInfo.stGigEInfo.chDeviceVersion;
    return QByteArray(v, int(strnlen(v, sizeof block.SpecialInfo.stGigEInfo.chDeviceVersion)));
}

// The camera's "DeviceVersion" feature, read on a handle of the test's own.
inline QByteArray featureVersion(const YV_CC_DEVICE_INFO& block, bool* exclusiveOpen = nullptr)
{
    void* handle = nullptr;
    QByteArray version;
    bool opened = false;
    if (YV_CC_CreateHandle(&handle, &block) == YV_OK) {
        opened = YV_CC_OpenDevice(handle, YV_ACCESS_Exclusive, 0) == YV_OK;
        _YVCC_STRINGVALUE_T value{};
        if (opened && YV_CC_GetStringValue(handle, "DeviceVersion", &value) == YV_OK)
            version = value.chCurValue;
        YV_CC_CloseDevice(handle);
        YV_CC_DestroyHandle(handle);
    }
    if (exclusiveOpen)
        *exclusiveOpen = opened;
    return version;
}

#endif // FIRMWAREFIXTURE_H
