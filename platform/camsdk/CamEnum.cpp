// Device enumeration: the virtual camera and what Aravis finds, as SDK blocks.
#include "CamHandle_p.h"
#include "GvcpClient.h"
#include "VirtualCamera.h"
#include "YVDeviceProbe.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <deque>

namespace {

// Blocks stay valid until the next enumeration; a deque never moves them.
std::deque<YV_CC_DEVICE_INFO> g_blocks;

uint32_t parseIp(const char* text)
{
    in_addr a{};
    return (text && inet_pton(AF_INET, text, &a) == 1) ? ntohl(a.s_addr) : 0;
}

// Splits the address over two fields: 00:11:22:33:44:55 gives nMacAddrHigh 0x0011 and nMacAddrLow
// 0x22334455. Unless all six parts parse, both fields stay as they were, and zero in both keeps
// addGigE() from trying the broadcast.
void parseMac(const char* text, YV_CC_DEVICE_INFO* info)
{
    unsigned int b[6] = {};
    if (text && std::sscanf(text, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6) {
        info->nMacAddrHigh = (b[0] << 8) | b[1];
        info->nMacAddrLow = (b[2] << 24) | (b[3] << 16) | (b[4] << 8) | b[5];
    }
}

// The index counts in Aravis's current device list, so the caller must keep that list unchanged
// until this returns. What Aravis knows is filled in first; the discovery answer then completes
// the same block.
void addGigE(unsigned int i)
{
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_GIGE_DEVICE;
    info.nTLayerTypeMirror = YV_GIGE_DEVICE;
    YV_GIGE_DEVICE_INFO& g = info.SpecialInfo.stGigEInfo;
    g.nCurrentIp = parseIp(arv_get_device_address(i));
    g.nGvcpPort = GvcpClient::kPort;
    parseMac(arv_get_device_physical_id(i), &info);
    camCopyField(g.chManufacturerName, sizeof g.chManufacturerName, arv_get_device_vendor(i));
    camCopyField(g.chModelName, sizeof g.chModelName, arv_get_device_model(i));
    camCopyField(g.chSerialNumber, sizeof g.chSerialNumber, arv_get_device_serial_nbr(i));
    // Mask, gateway, IP configuration, version and user name are only in the
    // discovery answer, which Aravis does not pass on.
    if (g.nCurrentIp)
        GvcpClient::discover(g.nCurrentIp, &info);
    // Zero here means that no local address was found for the camera, which leads to the broadcast
    // below.
    g.nNetExport = GvcpClient::localAddressFor(g.nCurrentIp);
    // Outside every routed subnet the camera is still on some adapter's link:
    // the one whose broadcast it answers carries its FORCEIP.
    if (!g.nNetExport && (info.nMacAddrHigh || info.nMacAddrLow))
        g.nNetExport = GvcpClient::discoverByBroadcast(uint16_t(info.nMacAddrHigh), info.nMacAddrLow, &info);
    g_blocks.push_back(info);
}

// Needs no query of its own, since all the text comes from Aravis's list. The vendor string fills
// both the vendor and the manufacturer field.
void addUsb(unsigned int i)
{
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_USB_DEVICE;
    info.nTLayerTypeMirror = YV_USB_DEVICE;
    YV_USB3_DEVICE_INFO& u = info.SpecialInfo.stUsb3VInfo;
    u.CrtlInEndPoint = 1;
    camCopyField(u.chDeviceGUID, sizeof u.chDeviceGUID, arv_get_device_id(i));
    camCopyField(u.chVendorName, sizeof u.chVendorName, arv_get_device_vendor(i));
    camCopyField(u.chManufacturerName, sizeof u.chManufacturerName, arv_get_device_vendor(i));
    camCopyField(u.chModelName, sizeof u.chModelName, arv_get_device_model(i));
    camCopyField(u.chSerialNumber, sizeof u.chSerialNumber, arv_get_device_serial_nbr(i));
    g_blocks.push_back(info);
}

} // namespace

// YV_CC_EnumDevices() holds this from clearing the blocks to handing out their pointers. It also
// covers Aravis's device list, which is read by index and would shift if another thread updated it
// midway.
std::mutex& camEnumMutex()
{
    static std::mutex m;
    return m;
}

extern "C" {

// Rebuilds the blocks from nothing, so pointers from an earlier list end here, even when the new
// search finds the same cameras. The caller gets pointers into g_blocks, not copies.
int YV_CC_EnumDevices(unsigned int nTLayerType, YV_DEVICE_LIST* pstDevList)
{
    if (!pstDevList)
        return YV_E_HANDLE;
    std::lock_guard<std::mutex> lock(camEnumMutex());
    g_blocks.clear();
    // The virtual camera appears under a single transport, so asking for both layers still lists
    // it once.
    const unsigned int virtualLayer = VirtualCamera::listedAsUsb() ? YV_USB_DEVICE : YV_GIGE_DEVICE;
    if ((nTLayerType & virtualLayer) && VirtualCamera::enabled()) {
        YV_CC_DEVICE_INFO info;
        VirtualCamera::fillDeviceInfo(&info);
        g_blocks.push_back(info);
    }
    const bool gige = nTLayerType & YV_GIGE_DEVICE, usb = nTLayerType & YV_USB_DEVICE;
    // With neither layer requested, Aravis is left alone, and the list holds at most the virtual
    // camera.
    if (gige || usb) {
        // Aravis's own fake interface is never listed: ours stands in for it.
        arv_disable_interface("Fake");
        // Both interfaces are set on each search, because Aravis remembers the setting: a USB
        // search after a GigE one must switch GigE off again.
        gige ? arv_enable_interface("GigEVision") : arv_disable_interface("GigEVision");
        usb ? arv_enable_interface("USB3Vision") : arv_disable_interface("USB3Vision");
        arv_update_device_list();
        const unsigned int n = arv_get_n_devices();
        // The limit counts blocks, not Aravis's index, so a listed virtual camera takes one of the
        // YV_MAX_DEVICE_NUM places and skipped devices take none.
        for (unsigned int i = 0; i < n && g_blocks.size() < YV_MAX_DEVICE_NUM; ++i) {
            const char* protocol = arv_get_device_protocol(i);
            if (!protocol)
                continue;
            if (gige && std::strcmp(protocol, "GigEVision") == 0)
                addGigE(i);
            else if (usb && std::strcmp(protocol, "USB3Vision") == 0)
                addUsb(i);
        }
    }
    // Clears the count, which the loop below uses as its write index, and leaves the unused
    // pointers null.
    std::memset(pstDevList, 0, sizeof(*pstDevList));
    for (YV_CC_DEVICE_INFO& b : g_blocks)
        pstDevList->pDeviceInfo[pstDevList->nDeviceNum++] = &b;
    return YV_OK;
}

// Answers by trying, without opening the device, so the result can be outdated by the time the
// caller acts on it.
bool YV_CC_IsDeviceAccessible(const YV_CC_DEVICE_INFO* pstDevInfo, unsigned int nAccessMode)
{
    if (!pstDevInfo)
        return false;
    if (VirtualCamera::isVirtual(pstDevInfo)) {
        if (nAccessMode == YV_ACCESS_Monitor)
            return true;
        int code = YV_OK;
        std::shared_ptr<VirtualCamera> vc = VirtualCamera::acquire(&code);
        if (!vc || vc->claim(nAccessMode) != YV_OK)
            return false;
        // The claim was just a test; kept, it would block the open that usually follows.
        vc->release(nAccessMode);
        return true;
    }
    switch (camTransport(pstDevInfo)) {
    case YV_GIGE_DEVICE: {
        // Control channel privilege register: 0 = nobody holds control.
        const uint32_t kCcp = 0x0A00;
        uint32_t ccp = 0;
        // Even a monitor needs a camera that answers. For the other modes a non-zero value refuses
        // access, whoever holds control.
        if (!GvcpClient::readRegister(pstDevInfo->SpecialInfo.stGigEInfo.nCurrentIp, kCcp, &ccp))
            return false;
        return nAccessMode == YV_ACCESS_Monitor || ccp == 0;
    }
    // Nothing is asked of a USB device here, so a later open can still fail.
    case YV_USB_DEVICE:
        return true;
    default:
        return false;
    }
}

// Works on a local block and copies it out at the end, so a camera that does not answer leaves the
// caller's block untouched.
int YV_GIGE_DiscoverDevice(unsigned int nIP, YV_CC_DEVICE_INFO* pstDevInfo)
{
    if (!pstDevInfo || nIP == 0)
        return YV_E_HANDLE;
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_GIGE_DEVICE;
    info.nTLayerTypeMirror = YV_GIGE_DEVICE;
    info.SpecialInfo.stGigEInfo.nCurrentIp = nIP;
    info.SpecialInfo.stGigEInfo.nGvcpPort = GvcpClient::kPort;
    if (!GvcpClient::discover(nIP, &info))
        return YV_E_NETER;
    info.SpecialInfo.stGigEInfo.nNetExport = GvcpClient::localAddressFor(nIP);
    *pstDevInfo = info;
    return YV_OK;
}

// The outputs are zeroed before the first query, so a virtual camera reports nobody in control and
// no stream, and a failed query leaves no old values behind.
int YV_GIGE_GetControlState(
    const YV_CC_DEVICE_INFO* pstDevInfo, unsigned int* pnCcp, unsigned int* pnStreamIp, unsigned int* pnStreamPort)
{
    if (!pstDevInfo || !pnCcp || !pnStreamIp || !pnStreamPort)
        return YV_E_HANDLE;
    *pnCcp = *pnStreamIp = *pnStreamPort = 0;
    if (VirtualCamera::isVirtual(pstDevInfo))
        return YV_OK;
    if (camTransport(pstDevInfo) != YV_GIGE_DEVICE)
        return YV_E_SUPPORT;
    // Stream channel 0: port register (host port in the low 16 bits) and destination address.
    const uint32_t kScp0 = 0x0D00, kScda0 = 0x0D18;
    const uint32_t ip = pstDevInfo->SpecialInfo.stGigEInfo.nCurrentIp;
    uint32_t ccp = 0, scp = 0, scda = 0;
    if (!GvcpClient::readRegister(ip, GvcpClient::kRegCcp, &ccp))
        return YV_E_NETER;
    // A failed read of either stream register is tolerated and leaves its zero. The port is cut to
    // 16 bits: a register value of 0x0001C350 gives port 50000.
    GvcpClient::readRegister(ip, kScp0, &scp);
    GvcpClient::readRegister(ip, kScda0, &scda);
    // This process's own control is no other host's.
    *pnCcp = camHeldHere(pstDevInfo) ? 0 : ccp;
    *pnStreamIp = scda;
    *pnStreamPort = scp & 0xFFFFu;
    return YV_OK;
}

} // extern "C"
