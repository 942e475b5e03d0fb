/*
 * Gathers one snapshot of the host's network adapters, USB controllers and cameras and returns it
 * as plain values. yvsScanDevices fills the result in stages: adapters, controllers, enumerated
 * cameras, then addresses asked by unicast; after that the filter drops hidden cameras, and the
 * GigE ones left get their control state read. The text helpers decode fixed-size block fields by
 * transport layer, and yvsCameraKey builds on them the key that recognises a camera in later
 * scans. YVSDeviceFilter compiles its wildcard lists once, at construction, and afterwards only
 * matches names against them.
 */
#include "YVSDeviceScan_p.h"

#include "YVDeviceProbe.h"
#include "YVSInterface.h"
#include "tqos/netadapters.h"
#include "tqos/usbdevices.h"

#include <cstring>

QString yvsFieldText(const char* data, int size)
{
    return YVSInterface::GetEncodeQStringFromUnChar(reinterpret_cast<const unsigned char*>(data), size);
}

namespace {

// Walks depth first, so devices behind nested hubs are found too. Empty serials are left out,
// since they identify no device.
void collectSerials(const tqos::UsbDevice& device, QStringList* serials)
{
    if (!device.serial.isEmpty())
        serials->append(device.serial);
    for (const tqos::UsbDevice& child : device.children)
        collectSerials(child, serials);
}

// Pads to four digits but does not cut: 0x4d becomes "004D", while a value above 0xFFFF keeps all
// its digits.
QString hex4(quint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Success is kept in bControlRead, because nCcp is 0 by default and a zero alone would not tell a
// free device from a failed read.
void yvsReadControlState(YVSScanDevice* device)
{
    device->bControlRead
        = YV_GIGE_GetControlState(&device->block, &device->nCcp, &device->nStreamIp, &device->nStreamPort) == YV_OK;
}

QString yvsCameraSerial(const YV_CC_DEVICE_INFO& block)
{
    // The layer tag decides which member of SpecialInfo is read, and the field sizes differ: 16
    // bytes for GigE, 64 for the other three.
    switch (block.nTLayerType) {
    case YV_GIGE_DEVICE:
        return yvsFieldText(block.SpecialInfo.stGigEInfo.chSerialNumber, 16);
    case YV_USB_DEVICE:
        return yvsFieldText(block.SpecialInfo.stUsb3VInfo.chSerialNumber, 64);
    case YV_CAMERALINK_DEVICE:
        return yvsFieldText(block.SpecialInfo.stCamLInfo.chSerialNumber, 64);
    case YV_GENTL_DEVICE:
        return yvsFieldText(block.SpecialInfo.stGenTLInfo.chSerialNumber, 64);
    default:
        return QString();
    }
}

QString yvsCameraKey(const YV_CC_DEVICE_INFO& block)
{
    QString serial = yvsCameraSerial(block);
    // Without a serial the key would be the bare layer number, shared by such cameras; the GUID or
    // MAC address keeps them apart.
    if (serial.isEmpty()) {
        if (block.nTLayerType == YV_USB_DEVICE)
            serial = yvsFieldText(block.SpecialInfo.stUsb3VInfo.chDeviceGUID, 64);
        else
            serial = YVSInterface::int2StringMacAddress(block.nMacAddrHigh, block.nMacAddrLow);
    }
    // The layer goes in front so that equal serials on two layers give two keys.
    return QStringLiteral("%1:%2").arg(block.nTLayerType).arg(serial);
}

YVSDeviceFilter YVSDeviceFilter::fromSettings()
{
    const int nVendor = YVSInterface::vendorFilterState();
    const int nModel = YVSInterface::modelFilterState();
    // State 1 picks the include text and state 2 the exclude text; another state picks an empty
    // list, which rule() turns into a filter without effect.
    const auto list = [](int nState, const QString& strInclude, const QString& strExclude) {
        return nState == 1 ? strInclude : nState == 2 ? strExclude : QString();
    };
    return YVSDeviceFilter(nVendor,
        list(nVendor, YVSInterface::vendorFilterInclude(), YVSInterface::vendorFilterExclude()), nModel,
        list(nModel, YVSInterface::modelFilterInclude(), YVSInterface::modelFilterExclude()));
}

YVSDeviceFilter::YVSDeviceFilter(int nVendorState, const QString& strVendors, int nModelState, const QString& strModels)
    : m_vendor(rule(nVendorState, strVendors))
    , m_model(rule(nModelState, strModels))
{
}

// Compiles one anchored pattern per entry. The list " AB* ;;" gives a single pattern that matches
// "ab200" but not "XAB200".
YVSDeviceFilter::Rule YVSDeviceFilter::rule(int nState, const QString& strList)
{
    Rule r;
    for (const QString& strEntry : strList.split(QLatin1Char(';'))) {
        const QString strTrimmed = strEntry.trimmed();
        // A trailing ";" would otherwise add a pattern for the empty name and keep the list from
        // counting as empty.
        if (strTrimmed.isEmpty())
            continue;
        // Only "*" and "?" are special; everything else, "/" included, stands for itself.
        QString strPattern;
        // Characters are translated one by one so that escape() never gets to see a wildcard.
        for (const QChar c : strTrimmed)
            strPattern += c == QLatin1Char('*') ? QStringLiteral(".*")
                : c == QLatin1Char('?')         ? QStringLiteral(".")
                                                : QRegularExpression::escape(QString(c));
        r.patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(strPattern),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    }
    // With no pattern the rule is switched off; state 1 would otherwise hide every device.
    r.state = r.patterns.isEmpty() ? 0 : nState;
    return r;
}

bool YVSDeviceFilter::Rule::lets(const QString& name) const
{
    if (state != 1 && state != 2)
        return true;
    // One matching pattern is enough. With "A*" in state 2, "ABC" is hidden and "XYZ" is listed.
    bool bMatch = false;
    for (const QRegularExpression& pattern : patterns)
        bMatch = bMatch || pattern.match(name).hasMatch();
    return state == 1 ? bMatch : !bMatch;
}

// Both rules must let the device through. A layer outside the four leaves both names empty, so an
// include rule hides such a device unless a pattern like "*" matches the empty text.
bool YVSDeviceFilter::lists(const YV_CC_DEVICE_INFO& block) const
{
    QString strVendor, strModel;
    const auto& info = block.SpecialInfo;
    switch (block.nTLayerType) {
    case YV_GIGE_DEVICE:
        strVendor = yvsFieldText(info.stGigEInfo.chManufacturerName, 32);
        strModel = yvsFieldText(info.stGigEInfo.chModelName, 32);
        break;
    case YV_USB_DEVICE:
        strVendor = yvsFieldText(info.stUsb3VInfo.chManufacturerName, 64);
        strModel = yvsFieldText(info.stUsb3VInfo.chModelName, 64);
        break;
    case YV_CAMERALINK_DEVICE:
        strVendor = yvsFieldText(info.stCamLInfo.chManufacturerName, 64);
        strModel = yvsFieldText(info.stCamLInfo.chModelName, 64);
        break;
    case YV_GENTL_DEVICE:
        strVendor = yvsFieldText(info.stGenTLInfo.chVendorName, 64);
        strModel = yvsFieldText(info.stGenTLInfo.chModelName, 64);
        break;
    default:
        break;
    }
    return m_vendor.lets(strVendor) && m_model.lets(strModel);
}

YVSScanResult yvsScanDevices(unsigned int nLayers, const QVector<quint32>& remoteIps, const YVSDeviceFilter& filter)
{
    YVSScanResult result;
    // The receiver needs the scanned layers to tell a camera that has gone from one that was not
    // asked for.
    result.nLayers = nLayers;

    for (const tqos::NetAdapter& a : tqos::listAdaptersWithLoopback()) {
        YVSScanAdapter adapter;
        adapter.net.nNetId = int(a.index);
        adapter.net.strName = a.name;
        adapter.net.strDescription = a.description;
        // Turns "0a:1b" into "0A-1B", the form the records use.
        adapter.net.strMacAddress = a.mac.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
        adapter.net.nFlag = a.operStatus;
        for (const tqos::AdapterAddress& address : a.ipv4) {
            StructNetAddress n;
            n.nIPAddress = int(YVSInterface::strIP2IntIP(address.address));
            n.nSubnetMask = int(YVSInterface::strIP2IntIP(address.mask));
            adapter.net.vecAddress.append(n);
        }
        adapter.nLinkSpeed = a.speedMbps > 0 ? int(a.speedMbps) : -1;
        result.adapters.append(adapter);
    }

    if (nLayers & YV_USB_DEVICE) {
        int index = 0;
        for (const tqos::UsbController& c : tqos::listUsbControllers()) {
            YVSScanController controller;
            controller.strKey = c.pciAddress;
            // A position within this scan only; the tree replaces it with an id bound to the PCI
            // address.
            controller.info.nIndex = index++;
            controller.info.strDescription = c.name;
            controller.info.strVendorID = hex4(c.vendorId);
            controller.info.strDeviceID = hex4(c.deviceId);
            controller.info.strSubSystemID = QStringLiteral("%1").arg(c.subsystemId, 8, 16, QLatin1Char('0')).toUpper();
            controller.info.strRevision = QStringLiteral("%1").arg(c.revision, 2, 16, QLatin1Char('0')).toUpper();
            collectSerials(c.rootHub, &controller.serials);
            result.controllers.append(controller);
        }
    }

    // Camera Link has no path here; the camera layer lists GigE Vision and USB3 Vision.
    const unsigned int cameraLayers = nLayers & YV_ENUM_MASK_GIGE_USB;
    if (cameraLayers) {
        YV_DEVICE_LIST list;
        std::memset(&list, 0, sizeof list);
        if (YV_CC_EnumDevices(cameraLayers, &list) == YV_OK) {
            for (unsigned int i = 0; i < list.nDeviceNum; ++i) {
                YVSScanDevice device;
                // The block is copied out, because the list holds only pointers to it.
                device.block = *list.pDeviceInfo[i];
                result.devices.append(device);
            }
        }
    }
    if (nLayers & YV_GIGE_DEVICE) {
        for (quint32 ip : remoteIps) {
            // An address the enumeration has already found is not asked again, or the camera would
            // appear twice. One that does not answer is simply left out of this scan.
            bool listed = false;
            for (const YVSScanDevice& d : result.devices)
                listed = listed
                    || (d.block.nTLayerType == YV_GIGE_DEVICE && d.block.SpecialInfo.stGigEInfo.nCurrentIp == ip);
            YVSScanDevice device;
            if (!listed && YV_GIGE_DiscoverDevice(ip, &device.block) == YV_OK)
                result.devices.append(device);
        }
    }
    // Runs backwards, so removing an entry does not shift those still to be checked.
    for (int i = result.devices.size() - 1; i >= 0; --i)
        if (!filter.lists(result.devices.at(i).block))
            result.devices.remove(i);
    // Comes after the filter, so no control read is spent on a hidden camera.
    for (YVSScanDevice& device : result.devices)
        if (device.block.nTLayerType == YV_GIGE_DEVICE)
            yvsReadControlState(&device);
    return result;
}
