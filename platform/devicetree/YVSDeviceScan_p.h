// One enumeration of the device tree, made off the GUI thread: the host's
// adapters and USB controllers and the devices the camera layer lists.
#ifndef YVSDEVICESCAN_P_H
#define YVSDEVICESCAN_P_H

#include "StructNetWork.h"
#include "StructUSBControllerInfo.h"
#include "YVCameraControl.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

struct YVSScanAdapter {
    StructNetWork net; // nNetId is the interface index
    int nLinkSpeed = -1; // Mbps, -1 when the kernel gives none
};

struct YVSScanController {
    StructUSBControllerInfo info;
    QString strKey; // the PCI address
    QStringList serials; // serial numbers of the devices below it
};

struct YVSScanDevice {
    YV_CC_DEVICE_INFO block;
    bool bControlRead = false; // the control state below was read
    unsigned int nCcp = 0;
    unsigned int nStreamIp = 0;
    unsigned int nStreamPort = 0;
};

struct YVSScanResult {
    unsigned int nLayers = 0;
    QVector<YVSScanAdapter> adapters;
    QVector<YVSScanController> controllers;
    QVector<YVSScanDevice> devices;
};

// The vendor and model filters of UtilKit, as a scan applies them. Each list is
// ";"-separated; an entry matches the whole manufacturer or model name, ignoring
// case, with "*" and "?" as wildcards. State 1 lists only matching devices, 2 hides
// them; an empty list leaves its state without effect.
class YVSDeviceFilter
{
public:
    // Read on the GUI thread, where UtilKit's settings live.
    static YVSDeviceFilter fromSettings();
    YVSDeviceFilter() = default;
    YVSDeviceFilter(int nVendorState, const QString& strVendors, int nModelState, const QString& strModels);

    bool lists(const YV_CC_DEVICE_INFO& block) const;

private:
    struct Rule {
        int state = 0;
        QVector<QRegularExpression> patterns;
        bool lets(const QString& name) const;
    };
    static Rule rule(int nState, const QString& strList);

    Rule m_vendor;
    Rule m_model;
};

// Blocks for seconds (discovery timeouts); remoteIps are GigE devices added by
// address, asked again by unicast discovery. Devices the filter hides are left out.
YVSScanResult yvsScanDevices(
    unsigned int nLayers, const QVector<quint32>& remoteIps, const YVSDeviceFilter& filter = YVSDeviceFilter());

// Reads the control privilege and the stream destination of a GigE Vision device.
void yvsReadControlState(YVSScanDevice* device);

// The key that keeps a camera's id across scans: transport layer and serial number
// (MAC or GUID when the device gives no serial).
QString yvsCameraKey(const YV_CC_DEVICE_INFO& block);
// A fixed-size text field of a device block, in the client's encoding.
QString yvsFieldText(const char* data, int size);
// The serial number text of a block by its transport layer.
QString yvsCameraSerial(const YV_CC_DEVICE_INFO& block);

#endif // YVSDEVICESCAN_P_H
