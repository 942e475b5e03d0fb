/*
 * Emulates one camera, listed as GigE or USB3, on top of Aravis's fake camera, whose register
 * memory holds most of its state. acquire() shares a single instance: create() writes the factory
 * registers and then brings back what the previous instance left, and the shared pointer's deleter
 * saves it again. Commands change registers or counters, acceptFrame() turns these into a yes or
 * no for the next frame, and fillFrameInfo() describes a filled buffer and raises its events.
 * Where locks nest, the order is g_instanceMutex, m_mutex, m_paceMutex, and new code must keep to
 * it.
 */
#include "VirtualCamera.h"
#include "CamHandle_p.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern const char g_virtualCameraXml[];
extern const size_t g_virtualCameraXmlSize;

namespace {

// Identity of the virtual camera: stable, and on loopback so that anything
// sent to it (ping, GVCP) never leaves the host.
const char kSerial[] = "TQVC00001";
const char kVendor[] = "TQLV";
const char kModel[] = "TQ-VC5000";
const char kInfo[] = "Virtual area-scan camera";
const uint32_t kMacHigh = 0x0254;
const uint32_t kMacLow = 0x51564301;
const uint32_t kIp = 0x7F000002; // 127.0.0.2
const uint32_t kMask = 0xFF000000;
const uint32_t kAdapterIp = 0x7F000001;
const uint32_t kMarker = 0x54515643; // "TQVC" in the layer's part of the block
const uint32_t kSensorWidth = 2448;
const uint32_t kSensorHeight = 2048;

// Registers (see virtualcam/TQLV_VirtualCamera.xml).
enum : uint32_t {
    R_MAC_HIGH = 0x0008,
    R_MAC_LOW = 0x000C,
    R_IP_CONFIG = 0x0014,
    R_CURRENT_IP = 0x0024,
    R_CURRENT_MASK = 0x0034,
    R_CURRENT_GATEWAY = 0x0044,
    R_VENDOR = 0x0048,
    R_MODEL = 0x0068,
    R_VERSION = 0x0088,
    R_INFO = 0x00A8,
    R_SERIAL = 0x00D8,
    R_USER_NAME = 0x00E8,
    R_HEARTBEAT = 0x0938,
    R_CCP = 0x0A00,
    R_PERSISTENT_IP = 0x064C,
    R_PERSISTENT_MASK = 0x065C,
    R_PERSISTENT_GATEWAY = 0x066C,
    R_TIMESTAMP_VALUE = 0x0948,
    R_PACKET_SIZE = 0x0D04,
    R_PACKET_DELAY = 0x0D08,
    R_WIDTH = 0x100,
    R_HEIGHT = 0x104,
    R_BIN_H = 0x108,
    R_BIN_V = 0x10C,
    R_GAIN = 0x110,
    R_SENSOR_HEIGHT = 0x118,
    R_SENSOR_WIDTH = 0x11C,
    R_EXPOSURE = 0x120,
    R_ACQUISITION = 0x124,
    R_PIXEL_FORMAT = 0x128,
    R_ACQ_MODE = 0x12C,
    R_OFFSET_X = 0x130,
    R_OFFSET_Y = 0x134,
    R_FRAME_PERIOD = 0x138, // what the stream runs at: the request, or longer when paced
    R_FIRMWARE = 0x1000,
    R_BOARD_TYPE = 0x1024,
    R_TEMPERATURE = 0x1028,
    R_LINK_SPEED = 0x102C,
    R_THROUGHPUT_LIMIT_MODE = 0x1030,
    R_THROUGHPUT_LIMIT = 0x1034,
    R_REVERSE_X = 0x1040,
    R_REVERSE_Y = 0x1044,
    R_AOI = 0x1060,
    R_HDR_SHUTTER = 0x10B0,
    R_TRIGGER_SELECTOR = 0x10E0,
    R_TRIGGER_MODE = 0x10E4,
    R_TRIGGER_SOURCE = 0x10E8,
    R_BALANCE_RATIO = 0x1110,
    R_GAMMA = 0x1128,
    R_SHARPNESS = 0x1134,
    R_HUE = 0x113C,
    R_SATURATION = 0x1144,
    R_BRIGHTNESS = 0x1150,
    R_CCM = 0x1170,
    R_LUT_ENABLE = 0x11A0,
    R_CHUNK_DATA_SUPPORT = 0x1314,
    R_TL_PARAMS_LOCKED = 0x1500,
    R_USER_SET_CURRENT = 0x1340,
    R_USER_SET_SELECTOR = 0x1344,
    R_USER_SET_DEFAULT = 0x1350,
    R_EVENT_SELECTOR = 0x1320,
    R_LUT = 0x2000,
};

const uint32_t kAcqSingleFrame = 0;
const uint32_t kTriggerSoftwareSource = 7;

// What a user set holds: the fake camera's own registers, ours and the LUT.
struct Range {
    // The end is excluded, so end - begin is the length in bytes.
    uint32_t begin, end;
};
// A set is these ranges laid end to end: 64 + 736 + 4096 = 4896 bytes. snapshot() and restore()
// both walk the table, so a change of order or length makes sets saved in memory before it
// unreadable. The user set registers from 0x1340 lie outside, so loading a set does not change the
// selector or the default.
const Range kUserSetRanges[] = {{0x100, 0x140}, {0x1020, 0x1300}, {R_LUT, R_LUT + 4096}};
// What a device reset leaves: the flash (name, address settings, the default
// set) and the open connection's control and heartbeat.
const Range kResetKeeps[] = {{R_IP_CONFIG, R_IP_CONFIG + 4}, {R_USER_NAME, R_USER_NAME + 16},
    {R_HEARTBEAT, R_HEARTBEAT + 4}, {R_PERSISTENT_IP, R_PERSISTENT_IP + 4},
    {R_PERSISTENT_MASK, R_PERSISTENT_MASK + 4}, {R_PERSISTENT_GATEWAY, R_PERSISTENT_GATEWAY + 4}, {R_CCP, R_CCP + 4},
    {R_USER_SET_DEFAULT, R_USER_SET_DEFAULT + 4}};

std::mutex g_instanceMutex;
// Weak, so that the camera goes when its last user lets go; the deleter needs that moment to save
// the state.
std::weak_ptr<VirtualCamera> g_instance;
// Instances made and not yet gone; a new one waits for the last to go, so
// that it starts from the memory the last one left.
int g_instances = 0;
std::condition_variable g_instanceGone;
// A camera keeps what it was told while it is powered: the register memory,
// the user sets and the user data outlive an instance, for the life of the
// process (g_instanceMutex guards them).
struct PoweredState {
    std::vector<uint8_t> memory; // empty until a first instance has gone
    std::vector<uint8_t> userSets[4];
    std::vector<uint8_t> userData;
    uint32_t requestedPeriod = 0;
};
PoweredState g_powered;
// -1 means undecided, and enabled() then asks the environment; 0 and 1 are decisions.
std::atomic<int> g_enabled{-1};

void putBe32(uint8_t* p, uint32_t v)
{
    // Most significant byte first, as the timestamp register's raw bytes are laid out.
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

bool VirtualCamera::enabled()
{
    int e = g_enabled.load();
    if (e < 0) {
        const char* env = std::getenv("TQLV_VIRTUAL_CAMERA");
        // An unset variable, or a value other than "0", means enabled. A setEnabled() call made
        // earlier settles the matter, and the environment is then not read.
        e = (env && std::strcmp(env, "0") == 0) ? 0 : 1;
        g_enabled.store(e);
    }
    return e != 0;
}

bool VirtualCamera::listedAsUsb()
{
    // No USB3 Vision device is at hand; this lets the USB3 paths meet a peer.
    static const bool usb = [] {
        // Evaluated once per process, so the transport cannot change between two listings.
        const char* env = std::getenv("TQLV_VIRTUAL_CAMERA");
        return env && std::strcmp(env, "usb3") == 0;
    }();
    return usb;
}

void VirtualCamera::setEnabled(bool enable)
{
    g_enabled.store(enable ? 1 : 0);
}

void VirtualCamera::fillDeviceInfo(YV_CC_DEVICE_INFO* info)
{
    // The name is copied in later only if an instance is alive or has left its memory; until then
    // these zeros make it an empty string.
    std::memset(info, 0, sizeof(*info));
    info->nMajorVer = 2;
    info->nMinorVer = 0;
    info->nMacAddrHigh = kMacHigh;
    info->nMacAddrLow = kMacLow;
    if (listedAsUsb()) {
        fillUsbInfo(info);
        return;
    }
    info->nTLayerType = YV_GIGE_DEVICE;
    info->nTLayerTypeMirror = YV_GIGE_DEVICE;
    YV_GIGE_DEVICE_INFO& g = info->SpecialInfo.stGigEInfo;
    g.nIpCfgOption = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA;
    g.nCurrentIpCfg = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA;
    g.nCurrentIp = kIp;
    g.nCurrentSubNetMask = kMask;
    g.nDefultGateWay = 0;
    camCopyField(g.chManufacturerName, sizeof g.chManufacturerName, kVendor);
    camCopyField(g.chModelName, sizeof g.chModelName, kModel);
    camCopyField(g.chDeviceVersion, sizeof g.chDeviceVersion, deviceVersion().c_str());
    camCopyField(g.chManufacturerSpecificInfo, sizeof g.chManufacturerSpecificInfo, kInfo);
    camCopyField(g.chSerialNumber, sizeof g.chSerialNumber, kSerial);
    g.nNetExport = kAdapterIp;
    // isVirtual() recognises the camera by this mark when a caller hands the record back, so it
    // must survive in the caller's copy.
    g.nReserved[0] = kMarker;
    fillUserName(g.chUserDefinedName);
}

void VirtualCamera::fillUserName(char* field)
{
    // A live instance reports the name in its register, otherwise the one kept.
    std::shared_ptr<VirtualCamera> vc;
    {
        // vc must outlive this lock. If it becomes the last reference, its deleter takes
        // g_instanceMutex, which has to be free by then.
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        vc = g_instance.lock();
        // The kept memory is empty until a first instance has gone; the field then stays as the
        // caller prepared it.
        if (!vc && g_powered.memory.size() >= R_USER_NAME + 16)
            std::memcpy(field, g_powered.memory.data() + R_USER_NAME, 16);
    }
    if (vc)
        vc->readUserName(field);
}

void VirtualCamera::fillUsbInfo(YV_CC_DEVICE_INFO* info)
{
    info->nTLayerType = YV_USB_DEVICE;
    info->nTLayerTypeMirror = YV_USB_DEVICE;
    YV_USB3_DEVICE_INFO& u = info->SpecialInfo.stUsb3VInfo;
    u.CrtlInEndPoint = 0; // no control endpoint of its own: upgrades take the upgrade open
    u.idVendor = 0x1D6B; // the Linux Foundation's virtual devices
    u.idProduct = 0x0104;
    camCopyField(u.chDeviceGUID, sizeof u.chDeviceGUID, kSerial);
    camCopyField(u.chVendorName, sizeof u.chVendorName, kVendor);
    camCopyField(u.chManufacturerName, sizeof u.chManufacturerName, kVendor);
    camCopyField(u.chModelName, sizeof u.chModelName, kModel);
    camCopyField(u.chFamilyName, sizeof u.chFamilyName, kInfo);
    camCopyField(u.chDeviceVersion, sizeof u.chDeviceVersion, deviceVersion().c_str());
    camCopyField(u.chSerialNumber, sizeof u.chSerialNumber, kSerial);
    u.nbcdUSB = 0x0300;
    u.nReserved[0] = kMarker;
    fillUserName(u.chUserDefinedName);
}

void VirtualCamera::readUserName(char* field) const
{
    // The device's name register is 16 bytes, as a GigE Vision block holds it.
    if (!m_fake)
        return;
    // A name of 16 characters fills the register without a terminating zero, so it is copied as
    // bytes and not as a string.
    char name[16] = {};
    arv_fake_camera_read_memory(m_fake, R_USER_NAME, sizeof name, name);
    std::memcpy(field, name, sizeof name);
}

bool VirtualCamera::isVirtual(const YV_CC_DEVICE_INFO* info)
{
    // The mark sits in a different member for each transport, so the transport has to be known
    // before it is read.
    switch (camTransport(info)) {
    case YV_GIGE_DEVICE:
        return info->SpecialInfo.stGigEInfo.nReserved[0] == kMarker;
    case YV_USB_DEVICE:
        return info->SpecialInfo.stUsb3VInfo.nReserved[0] == kMarker;
    default:
        return false;
    }
}

std::shared_ptr<VirtualCamera> VirtualCamera::acquire(int* code)
{
    std::unique_lock<std::mutex> lock(g_instanceMutex);
    // The weak pointer expires before the deleter has run, so for a while there is no camera to
    // share although g_instances is still 1. A new one made then would miss the state about to be
    // saved. The wait gives up the mutex, and the loop looks again because another waiting thread
    // may have made the new camera first.
    for (;;) {
        std::shared_ptr<VirtualCamera> vc = g_instance.lock();
        if (vc)
            return vc;
        if (g_instances == 0)
            break;
        g_instanceGone.wait(lock);
    }
    std::unique_ptr<VirtualCamera> made(new VirtualCamera);
    // If creation fails, made destroys the object directly: the saving deleter is not involved and
    // the count has not been raised, so the kept state stays as it was.
    if (!made->create(code))
        return nullptr;
    ++g_instances;
    // The last handle to go leaves what the camera holds for the next one.
    std::shared_ptr<VirtualCamera> vc(made.release(), [](VirtualCamera* gone) {
        gone->stopUpgrade();
        {
            // The state is read through the fake camera, so it must be saved before the delete.
            std::lock_guard<std::mutex> keep(g_instanceMutex);
            gone->keepPoweredState();
        }
        // Deleted without the mutex held. The count drops afterwards, so a waiting acquire() goes
        // on only once the old camera and its device reference are gone.
        delete gone;
        std::lock_guard<std::mutex> keep(g_instanceMutex);
        --g_instances;
        g_instanceGone.notify_all();
    });
    g_instance = vc;
    return vc;
}

bool VirtualCamera::create(int* code)
{
    // Aravis's fake camera loads its description from a file name; ours is
    // compiled in, so it goes through a private temporary file.
    static std::string path;
    GError* error = nullptr;
    gchar* name = nullptr;
    gint fd = g_file_open_tmp("tqlv-vcam-XXXXXX.xml", &name, &error);
    if (fd < 0) {
        *code = camErrorCode(&error, YV_E_RESOURCE);
        return false;
    }
    // The description goes out in one write, and a short count is treated like a failure.
    bool written = write(fd, g_virtualCameraXml, g_virtualCameraXmlSize) == ssize_t(g_virtualCameraXmlSize);
    close(fd);
    path = name;
    g_free(name);
    if (!written) {
        g_unlink(path.c_str());
        *code = YV_E_RESOURCE;
        return false;
    }
    arv_set_fake_camera_genicam_filename(path.c_str());
    {
        std::lock_guard<std::mutex> parse(camDescriptionMutex());
        m_device = arv_fake_device_new(kSerial, &error);
    }
    // The file is of use only while the device is being made, so it is removed here whether that
    // worked or not.
    g_unlink(path.c_str());
    if (!m_device) {
        *code = camErrorCode(&error, YV_E_RESOURCE);
        return false;
    }
    m_fake = arv_fake_device_get_fake_camera(ARV_FAKE_DEVICE(m_device));
    initRegisters();
    // The order matters: set 0 and m_powerOn are taken after initRegisters() and before
    // resumePoweredState(), so they hold factory values. Taken later, they would hold what the
    // last user left, and loading set 0 or resetting the device would bring that back.
    snapshot(m_userSets[0]);
    m_powerOn.resize(ARV_FAKE_CAMERA_MEMORY_SIZE);
    arv_fake_camera_read_memory(m_fake, 0, guint32(m_powerOn.size()), m_powerOn.data());
    resumePoweredState();
    publishFileSizes();
    arv_fake_camera_set_fill_pattern(m_fake, &VirtualCamera::fillPattern, this);
    return true;
}

VirtualCamera::~VirtualCamera()
{
    stopUpgrade();
    // The callback holds a bare pointer to this object, and the device may live on if another
    // reference exists, so the pattern is taken out first.
    if (m_fake)
        arv_fake_camera_set_fill_pattern(m_fake, nullptr, nullptr);
    if (m_device)
        g_object_unref(m_device);
}

uint32_t VirtualCamera::reg(uint32_t address) const
{
    // Starts at 0, so a read that delivers nothing counts as 0.
    guint32 v = 0;
    arv_fake_camera_read_register(m_fake, address, &v);
    return v;
}

void VirtualCamera::setReg(uint32_t address, uint32_t value)
{
    arv_fake_camera_write_register(m_fake, address, value);
}

void VirtualCamera::initRegisters()
{
    auto putText = [this](uint32_t address, size_t size, const char* text) {
        // The zeroed field pads a short text and clears what the register held before; a text
        // longer than the field is cut.
        std::vector<char> field(size, 0);
        std::memcpy(field.data(), text, std::min(size, std::strlen(text)));
        arv_fake_camera_write_memory(m_fake, address, guint32(size), field.data());
    };
    putText(R_VENDOR, 32, kVendor);
    putText(R_MODEL, 32, kModel);
    putText(R_INFO, 48, kInfo);
    putText(R_SERIAL, 16, kSerial);
    writeVersions();
    setReg(R_MAC_HIGH, kMacHigh);
    setReg(R_MAC_LOW, kMacLow);
    setReg(R_IP_CONFIG, 0x5);
    setReg(R_CURRENT_IP, kIp);
    setReg(R_CURRENT_MASK, kMask);
    setReg(R_CURRENT_GATEWAY, 0);
    setReg(R_PERSISTENT_IP, kIp);
    setReg(R_PERSISTENT_MASK, kMask);
    setReg(R_PACKET_SIZE, 1500);

    setReg(R_SENSOR_WIDTH, kSensorWidth);
    setReg(R_SENSOR_HEIGHT, kSensorHeight);
    setReg(R_WIDTH, kSensorWidth);
    setReg(R_HEIGHT, kSensorHeight);
    setReg(R_OFFSET_X, 0);
    setReg(R_OFFSET_Y, 0);
    setReg(R_BIN_H, 1);
    setReg(R_BIN_V, 1);
    setReg(R_PIXEL_FORMAT, YV_PIXEL_Mono8);
    setReg(R_ACQ_MODE, 2);
    setReg(R_ACQUISITION, 0);
    // In microseconds: 40000 is 25 frames a second.
    setReg(R_FRAME_PERIOD, 40000);
    setReg(R_EXPOSURE, 10000);
    setReg(R_GAIN, 0);

    setReg(R_BOARD_TYPE, 0x0500);
    setReg(R_TEMPERATURE, 425);
    setReg(R_LINK_SPEED, 1000);
    setReg(R_THROUGHPUT_LIMIT, 125000000);
    // Two blocks of 32 bytes, at 0x1060 and 0x1080, both opened to the full sensor.
    for (uint32_t i = 0; i < 2; ++i) {
        setReg(R_AOI + i * 32 + 8, kSensorWidth);
        setReg(R_AOI + i * 32 + 12, kSensorHeight);
    }
    for (uint32_t i = 0; i < 4; ++i)
        setReg(R_HDR_SHUTTER + i * 4, 10000);
    setReg(R_TRIGGER_SELECTOR, 6);
    setReg(R_TRIGGER_SOURCE, kTriggerSoftwareSource);
    // Red, green and blue start equal, in the order in which fillFrameInfo() reads them.
    for (uint32_t i = 0; i < 3; ++i)
        setReg(R_BALANCE_RATIO + i * 4, 1024);
    setReg(R_GAMMA, 1000);
    setReg(R_SHARPNESS, 50);
    setReg(R_HUE, 128);
    setReg(R_SATURATION, 128);
    setReg(R_BRIGHTNESS, 100);
    // The index is a multiple of 4 at 0, 4 and 8, the diagonal of a 3 x 3 matrix, so the start
    // value is an identity with 1000 for one.
    for (uint32_t i = 0; i < 9; ++i)
        setReg(R_CCM + i * 4, (i % 4 == 0) ? 1000 : 0);
    // A straight ramp in steps of 4, from 0 to 4092 in entry 1023.
    for (uint32_t i = 0; i < 1024; ++i)
        setReg(R_LUT + i * 4, i * 4);
    setReg(R_EVENT_SELECTOR, 0x9000);
    // The frame record carries every chunk the selector offers.
    setReg(R_CHUNK_DATA_SUPPORT, 1);
}

void VirtualCamera::snapshot(std::vector<uint8_t>& set) const
{
    set.clear();
    for (const Range& r : kUserSetRanges) {
        size_t at = set.size();
        set.resize(at + (r.end - r.begin));
        arv_fake_camera_read_memory(m_fake, r.begin, r.end - r.begin, set.data() + at);
    }
}

void VirtualCamera::restore(const std::vector<uint8_t>& set)
{
    size_t at = 0;
    for (const Range& r : kUserSetRanges) {
        // Stops before a range the set does not hold in full, so an empty set writes no range.
        if (at + (r.end - r.begin) > set.size())
            return;
        arv_fake_camera_write_memory(m_fake, r.begin, r.end - r.begin, set.data() + at);
        at += r.end - r.begin;
    }
    // The acquisition register lies inside the first range, so a set saved while streaming carries
    // the running flag. Clearing it keeps a load from starting the stream.
    setReg(R_ACQUISITION, 0);
}

void VirtualCamera::keepPoweredState()
{
    // The deleter calls this with g_instanceMutex held, which is what guards g_powered.
    std::lock_guard<std::mutex> lock(m_mutex);
    g_powered.memory.resize(ARV_FAKE_CAMERA_MEMORY_SIZE);
    arv_fake_camera_read_memory(m_fake, 0, guint32(g_powered.memory.size()), g_powered.memory.data());
    // Set 0 is left out because create() takes it anew from the factory registers.
    for (int i = 1; i < 4; ++i)
        g_powered.userSets[i] = m_userSets[i];
    g_powered.userData = m_userData;
    std::lock_guard<std::mutex> pace(m_paceMutex);
    g_powered.requestedPeriod = m_requestedPeriod;
}

void VirtualCamera::resumePoweredState()
{
    // Called while acquire() holds g_instanceMutex.
    if (g_powered.memory.size() != ARV_FAKE_CAMERA_MEMORY_SIZE)
        return;
    // Replaces the whole register memory, identity and factory values included, so whatever must
    // differ after an open has to be written below this line.
    arv_fake_camera_write_memory(m_fake, 0, guint32(g_powered.memory.size()), g_powered.memory.data());
    for (int i = 1; i < 4; ++i)
        m_userSets[i] = g_powered.userSets[i];
    m_userData = g_powered.userData;
    m_requestedPeriod = g_powered.requestedPeriod;
    // The register may hold a stretched period. Noting it as the paced one keeps the next pace()
    // from taking it for a new request.
    m_pacedPeriod = reg(R_FRAME_PERIOD);
    // Nobody holds control of a camera just opened, nor does it stream (its
    // transport settings are free again); a firmware written since runs now.
    setReg(R_CCP, 0);
    setReg(R_ACQUISITION, 0);
    setReg(R_TL_PARAMS_LOCKED, 0);
    writeVersions();
}

void VirtualCamera::powerOnReset()
{
    // Starts from the factory image, patches in the current bytes of the ranges to keep, then
    // writes everything back in one go. DeviceReset calls it with m_mutex held.
    std::vector<uint8_t> memory = m_powerOn;
    for (const Range& r : kResetKeeps)
        arv_fake_camera_read_memory(m_fake, r.begin, r.end - r.begin, memory.data() + r.begin);
    arv_fake_camera_write_memory(m_fake, 0, guint32(memory.size()), memory.data());
    writeVersions();
    std::lock_guard<std::mutex> pace(m_paceMutex);
    // With both periods equal to the register, the factory period counts as the request; a default
    // set restored afterwards with another period is picked up by pace() as a new one.
    m_requestedPeriod = m_pacedPeriod = reg(R_FRAME_PERIOD);
}

int VirtualCamera::claim(unsigned int accessMode)
{
    if (accessMode == YV_ACCESS_Monitor)
        return YV_OK;
    std::lock_guard<std::mutex> lock(m_mutex);
    // One controller at a time. Monitors pass above without touching the flag, so release() must
    // be given the same access mode as claim().
    if (m_hasController)
        return YV_E_BUSY;
    m_hasController = true;
    return YV_OK;
}

void VirtualCamera::release(unsigned int accessMode)
{
    if (accessMode == YV_ACCESS_Monitor)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nothing here checks who holds control, so a caller whose claim() returned YV_E_BUSY must not
    // call this.
    m_hasController = false;
}

void VirtualCamera::onCommand(const char* name)
{
    std::string n(name);
    if (n == "TriggerSoftware") {
        // A trigger counts only with trigger mode on and the software source chosen. They add up:
        // three sent quickly let three frames through acceptFrame().
        if (reg(R_TRIGGER_MODE) == 1 && reg(R_TRIGGER_SOURCE) == kTriggerSoftwareSource)
            ++m_pendingTriggers;
    } else if (n == "AcquisitionStart") {
        // Pacing first means the period register already fits the link when the stream begins.
        // Triggers left from before the start are dropped, and so is an unfinished end mark.
        pace();
        m_pendingTriggers = 0;
        m_endAfterFrame = false;
        // GLib gives microseconds; events carry nanoseconds.
        raiseEvent(kEventAcquisitionStart, guint64(g_get_real_time()) * 1000u);
    } else if (n == "AcquisitionStop") {
        raiseEvent(kEventAcquisitionEnd, guint64(g_get_real_time()) * 1000u);
    } else if (n == "UserSetSave") {
        uint32_t s = reg(R_USER_SET_SELECTOR);
        // Set 0 cannot be saved, so the factory values stay available as a fallback for the other
        // sets.
        if (s >= 1 && s <= 3) {
            std::lock_guard<std::mutex> lock(m_mutex);
            snapshot(m_userSets[s]);
        }
    } else if (n == "UserSetLoad") {
        // A selector above 3 loads the factory set and is reported as current set 0.
        uint32_t s = reg(R_USER_SET_SELECTOR);
        std::lock_guard<std::mutex> lock(m_mutex);
        // A set never saved holds the factory values.
        restore(s <= 3 && !m_userSets[s].empty() ? m_userSets[s] : m_userSets[0]);
        setReg(R_USER_SET_CURRENT, s <= 3 ? s : 0);
    } else if (n == "DeviceReset") {
        uint32_t s = reg(R_USER_SET_DEFAULT);
        std::lock_guard<std::mutex> lock(m_mutex);
        // What the camera was told since it powered on is gone; the default set comes back.
        powerOnReset();
        publishFileSizes();
        // Must follow powerOnReset(), which rewrites the ranges a set covers. The saved sets
        // themselves survive the reset.
        restore(s <= 3 && !m_userSets[s].empty() ? m_userSets[s] : m_userSets[0]);
        setReg(R_USER_SET_CURRENT, s <= 3 ? s : 0);
        m_pendingTriggers = 0;
    } else if (n == "FileOperationExecute") {
        runFileOperation();
    } else if (n == "GevTimestampControlLatch") {
        // Latches the monotonic clock in nanoseconds, high word first, as one 8-byte write so that
        // both halves belong together.
        guint64 ns = guint64(g_get_monotonic_time()) * 1000u;
        uint8_t be[8];
        putBe32(be, uint32_t(ns >> 32));
        putBe32(be + 4, uint32_t(ns));
        arv_fake_camera_write_memory(m_fake, R_TIMESTAMP_VALUE, 8, be);
    }
}

uint32_t VirtualCamera::pacedPeriodUs(uint32_t requestUs) const
{
    // A link can carry no more than the packet delay or the throughput limit
    // lets through: the frame period grows to what the payload then needs.
    const uint64_t bits = (reg(R_PIXEL_FORMAT) >> 16) & 0xFF;
    // Rounded up to whole bytes; the full sensor in Mono8 gives 2448 x 2048 = 5013504.
    const double payload = double((uint64_t(reg(R_WIDTH)) * reg(R_HEIGHT) * bits + 7) / 8);
    double period = requestUs;
    const double packet = reg(R_PACKET_SIZE) & 0xFFFF, delay = reg(R_PACKET_DELAY);
    // 36 bytes of a packet carry no payload, so a size of 36 or less would divide by zero or turn
    // negative and is skipped. With packets of 1500 and a delay of 1000, the full Mono8 frame
    // needs 40108032 x 2518 / 1464000, about 68983 microseconds, and a request of 40000 grows to
    // that.
    if (delay > 0 && packet > 36)
        period = std::max(period, payload * 8.0 * (packet + 18.0 + delay) / ((packet - 36.0) * 1000.0));
    // Bytes per second. At the initial 125000000 the full Mono8 frame takes 40108 microseconds,
    // slightly more than the initial period, so switching the limit on slows the stream a little.
    const double limit = reg(R_THROUGHPUT_LIMIT);
    if (reg(R_THROUGHPUT_LIMIT_MODE) == 1 && limit > 0)
        period = std::max(period, payload * 1000000.0 / limit);
    // The cap keeps the value within 32 bits, since the conversion of a larger double would be
    // undefined.
    return uint32_t(std::min(period, 4.0e9));
}

void VirtualCamera::pace()
{
    std::lock_guard<std::mutex> lock(m_paceMutex);
    // A period other than the one paced last is a new request (a frame rate, a user set).
    const uint32_t current = reg(R_FRAME_PERIOD);
    // Say 40000 was asked and the limit made it 40108. The next call finds 40108, equal to
    // m_pacedPeriod, and keeps 40000 as the request, so the stream returns to 40000 once the limit
    // is lifted. Without this memory the stretched period would stick.
    if (current != m_pacedPeriod)
        m_requestedPeriod = current;
    const uint32_t period = pacedPeriodUs(m_requestedPeriod);
    if (period != current)
        setReg(R_FRAME_PERIOD, period);
    m_pacedPeriod = period;
}

bool VirtualCamera::acceptFrame()
{
    // Settings changed while grabbing take effect from the next frame.
    pace();
    if (reg(R_ACQUISITION) == 0)
        return false;
    if (reg(R_TRIGGER_MODE) == 1) {
        if (reg(R_TRIGGER_SOURCE) != kTriggerSoftwareSource)
            return false; // no hardware lines on a virtual camera
        // Takes exactly one trigger although onCommand() may add others meanwhile. A failed
        // exchange reloads pending, so the test for zero runs again on the fresh count.
        int pending = m_pendingTriggers.load();
        do {
            if (pending <= 0)
                return false;
        } while (!m_pendingTriggers.compare_exchange_weak(pending, pending - 1));
        ++m_triggerCount;
    }
    // Reached only when the frame is accepted, so waiting for a trigger does not use up a
    // single-frame acquisition. The flag lets fillFrameInfo() raise the end event after that
    // frame's own events.
    if (reg(R_ACQ_MODE) == kAcqSingleFrame) {
        setReg(R_ACQUISITION, 0);
        m_endAfterFrame = true;
    }
    return true;
}

size_t VirtualCamera::frameLength(ArvBuffer* buffer) const
{
    // An encoded frame is as long as its encoder made it, which the image geometry cannot tell.
    if (const Encoded* e = encoded(buffer))
        return e->length;
    size_t bits = (arv_buffer_get_image_pixel_format(buffer) >> 16) & 0xFF;
    size_t len
        = (size_t(arv_buffer_get_image_width(buffer)) * size_t(arv_buffer_get_image_height(buffer)) * bits + 7) / 8;
    return len;
}

void VirtualCamera::fillFrameInfo(ArvBuffer* buffer, YV_FRAME_OUT_INFO* info)
{
    guint64 ts = arv_buffer_get_timestamp(buffer);
    // Frame events carry the frame's own time stamp (the buffers' clock).
    const guint64 exposureEnd = ts + guint64(reg(R_EXPOSURE)) * 1000u;
    raiseEvent(kEventFrameStart, ts, arv_buffer_get_frame_id(buffer));
    raiseEvent(kEventExposureEnd, exposureEnd, arv_buffer_get_frame_id(buffer));
    // Reads and clears the mark in one step, so the end event is raised for one frame.
    if (m_endAfterFrame.exchange(false))
        raiseEvent(kEventAcquisitionEnd, exposureEnd);
    info->nSecondCount = uint32_t(ts / 1000000000u);
    // Cycles and offset as a GigE camera counts them: 8000 cycles a second.
    info->nCycleCount = uint32_t((ts % 1000000000u) / 125000u);
    // A cycle is 125000 ns, and a second holds a whole number of them, so the plain remainder fits
    // the cycle above. For 500300000 ns into a second that is cycle 4002 and offset 50000.
    info->nCycleOffset = uint32_t(ts % 125000u);
    // The gain register counts hundredths.
    info->fGain = float(reg(R_GAIN)) / 100.0f;
    info->fExposureTime = float(reg(R_EXPOSURE));
    info->nRed = reg(R_BALANCE_RATIO);
    info->nGreen = reg(R_BALANCE_RATIO + 4);
    info->nBlue = reg(R_BALANCE_RATIO + 8);
    info->nFrameCounter = uint32_t(arv_buffer_get_frame_id(buffer));
    info->nTriggerIndex = m_triggerCount.load();
    info->nOffsetX = uint16_t(reg(R_OFFSET_X));
    info->nOffsetY = uint16_t(reg(R_OFFSET_Y));
    info->nChunkWidth = uint16_t(arv_buffer_get_image_width(buffer));
    info->nChunkHeight = uint16_t(arv_buffer_get_image_height(buffer));

    // The bytes of an encoded frame are not pixels, so its type and brightness come from the
    // encoder's record and the sampling below is skipped.
    if (const Encoded* e = encoded(buffer)) {
        info->enPixelType = e->pixelType;
        info->nAverageBrightness = e->brightness;
        return;
    }
    // Brightness from a sparse sample of the first byte plane.
    if (takeBrightness(buffer, &info->nAverageBrightness))
        return;
    // No note was left for this frame, so the sample is taken from the buffer itself.
    size_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(arv_buffer_get_data(buffer, &size));
    if (data) {
        BrightnessSample sample;
        sample.feed(data, frameLength(buffer));
        info->nAverageBrightness = sample.value();
    }
}

void VirtualCamera::noteBrightness(ArvBuffer* buffer, uint32_t value)
{
    const guint64 id = arv_buffer_get_frame_id(buffer);
    std::lock_guard<std::mutex> lock(m_brightnessMutex);
    // The frame id picks the slot, so a later frame overwrites an old note that nobody took and
    // the table needs no cleaning.
    m_brightness[id % (sizeof m_brightness / sizeof m_brightness[0])] = Brightness{buffer, id, value};
}

bool VirtualCamera::takeBrightness(ArvBuffer* buffer, uint32_t* value)
{
    const guint64 id = arv_buffer_get_frame_id(buffer);
    std::lock_guard<std::mutex> lock(m_brightnessMutex);
    Brightness& b = m_brightness[id % (sizeof m_brightness / sizeof m_brightness[0])];
    // Buffers are reused and ids share slots, so both must match before the note belongs to this
    // frame.
    if (b.buffer != buffer || b.frameId != id)
        return false;
    *value = b.value;
    // Makes the note good for one reading; a second call for the same frame returns false.
    b.buffer = nullptr;
    return true;
}

void VirtualCamera::fillPattern(ArvBuffer* buffer, void* data, guint32, guint32, ArvPixelFormat format)
{
    // data is the object that create() registered along with this callback, so the C-style call
    // can reach its member function.
    static_cast<VirtualCamera*>(data)->render(buffer, format);
}
