// Transport calls: GigE Vision, USB3 Vision, Camera Link and stream statistics.
#include "CamGvspReceiver.h"
#include "CamHandle_p.h"
#include "CamLogSender.h"
#include "GvcpClient.h"
#include "VirtualCamera.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries out the transport-specific calls of the camera API and gives the rest of the layer hooks
// for opening, starting, reading and ending a stream. A public call resolves its handle and checks
// the transport, then reads or changes the settings in h->transport under h->mutex. Those settings
// reach an Aravis stream through applyStreamSettings, the layer's own receiver when it starts, and
// the camera through short GVCP sessions. The stream, the current receiver and the retired ones
// are reached under streamMutex; functions here that take both locks take h->mutex first, and new
// code must keep that order.
const unsigned int kGvcpTimeoutMax = 10000;
const unsigned int kGvcpRetriesMax = 100;
// The upper limit also keeps the later change to microseconds inside 32 bits: 10000 ms becomes
// 10000000.
const unsigned int kGvspTimeoutMin = 10, kGvspTimeoutMax = 10000;
const unsigned int kResendPercentMax = 100, kResendTimeoutMax = 1000;
// The shifts multiply by 1024, so the accepted range is 65536 to 20971520, both ends included.
const unsigned int kUsbTransferSizeMin = 64u << 10, kUsbTransferSizeMax = 20480u << 10;
const unsigned int kUsbTransferWaysMin = 1, kUsbTransferWaysMax = 10;
// A serial-less Camera Link device takes every standard rate.
const unsigned int kCamlSupported = 0xFFu | YV_CAML_BAUDRATE_AUTOMAX;
// Stream channel 0 bootstrap registers: host port (low 16 bits), destination.
const uint32_t kRegScp = 0x0D00;
const uint32_t kRegScda = 0x0D18;
// Longest single wait in camTransportPopFrame. A lost device is noticed after about this time,
// however long the caller's own timeout is.
const int64_t kLossSliceMs = 50;

// What the caller of a transport call gets: the handle, or the code to return.
struct Call {
    CamRef h;
    int code = YV_OK;

    // The default for arg is a non-null dummy that is compared but not dereferenced. Calls without
    // an output pointer leave it out and pass the null test; calls with one hand it over and get
    // YV_E_HANDLE for null.
    Call(void* handle, uint32_t transport, const void* arg = reinterpret_cast<const void*>(1))
    {
        h = camLookup(handle);
        // The handle test comes first because the transport test reads h->info. A bad handle or
        // null argument therefore gives YV_E_HANDLE, and YV_E_SUPPORT means a valid handle of
        // another transport.
        if (!h || !arg)
            code = YV_E_HANDLE;
        else if (camTransport(&h->info) != transport)
            code = YV_E_SUPPORT;
    }
};

bool isMulticast(uint32_t ip)
{
    return (ip >> 28) == 0xE;
}

std::string ipText(uint32_t ip)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{htonl(ip)};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// What has no counterpart on this platform is said once per process.
struct KeptNote {
    // Atomic because handles on different threads share one note, and each handle's mutex guards
    // only that handle.
    std::atomic<bool> said{false};
    const char* what;
};
KeptNote g_keptGvcp{{}, "The GVCP timeout and retry count of the layer's own commands"};
KeptNote g_keptUsb{{}, "The USB transfer size"};
KeptNote g_keptCaml{{}, "The Camera Link baud rate of a device without a serial port"};
KeptNote g_keptDriver{{}, "The GigE Vision filter driver (packet sockets stand in for it)"};

void noteKept(CamHandle* h, KeptNote& note)
{
    // The order of the tests matters: exchange runs last, so a handle without logging does not use
    // up the one message. exchange returns the old value, so of several threads arriving together
    // one sees false and logs.
    if (h && h->withLog && !note.said.exchange(true))
        CAM_LOG_INFO(h, "%s has no counterpart on this platform; the layer keeps it.", note.what);
}

// Sets a per-handle value when it lies in [lo, hi].
int store(void* handle, uint32_t transport, unsigned int value, unsigned int lo, unsigned int hi,
    unsigned int CamTransportState::*field, KeptNote* kept = nullptr)
{
    Call c(handle, transport);
    if (c.code != YV_OK)
        return c.code;
    // Both ends are allowed, and a refused value leaves the stored one unchanged. With a limit of
    // 10000, 10000 is stored and 10001 returns YV_E_GC_OUT_OF_RANGE.
    if (value < lo || value > hi)
        return YV_E_GC_OUT_OF_RANGE;
    std::lock_guard<std::recursive_mutex> lock(c.h->mutex);
    // The pointer to member picks the field, which lets one function serve the plain numeric
    // settings of several transports.
    c.h->transport.*field = value;
    if (kept)
        noteKept(c.h, *kept);
    return YV_OK;
}

// The out pointer goes through Call as its argument, so a null one is refused before the write
// below, and *value stays untouched on an error.
int load(void* handle, uint32_t transport, unsigned int* value, unsigned int CamTransportState::*field)
{
    Call c(handle, transport, value);
    if (c.code != YV_OK)
        return c.code;
    std::lock_guard<std::recursive_mutex> lock(c.h->mutex);
    *value = c.h->transport.*field;
    return YV_OK;
}

// Copies the handle's settings to a stream. It can be repeated on a running stream, which the
// setters use to make a change take effect at once.
void applyStreamSettings(const CamTransportState& t, ArvStream* stream)
{
    // Streams of other transports do not have these properties. The check is also false for null.
    if (!ARV_IS_GV_STREAM(stream))
        return;
    // Aravis wants a ratio and microseconds: 25 percent becomes 0.25, and 300 ms becomes 300000. A
    // resend timeout of 0 is raised to 1 ms, so 1000 is passed. The casts are needed because
    // variadic arguments are not converted to the property's type, and the final nullptr ends the
    // list.
    g_object_set(stream, "packet-resend",
        t.resend ? ARV_GV_STREAM_PACKET_RESEND_ALWAYS : ARV_GV_STREAM_PACKET_RESEND_NEVER, "packet-request-ratio",
        double(t.resendPercent) / 100.0, "packet-timeout", guint(std::max(1u, t.resendTimeoutMs) * 1000u),
        "frame-retention", guint(t.gvspTimeoutMs * 1000u), nullptr);
}

// Collects an Aravis stream's statistics by name, so that the callers need not know which counters
// a stream kind offers.
CamStreamCounters streamCounters(ArvStream* stream)
{
    CamStreamCounters c;
    struct {
        const char* name;
        uint64_t CamStreamCounters::*field;
    } const map[] = {
        {"n_transferred_bytes", &CamStreamCounters::bytes},
        {"n_missing_packets", &CamStreamCounters::missingPackets},
        {"n_failures", &CamStreamCounters::failures},
        {"n_missing_frames", &CamStreamCounters::missingFrames},
        {"n_resend_requests", &CamStreamCounters::resendRequests},
        {"n_resent_packets", &CamStreamCounters::resentPackets},
        {"n_completed_buffers", &CamStreamCounters::completed},
    };
    // Each stream kind has its own set of counters; absent ones stay 0.
    const guint n = arv_stream_get_n_infos(stream);
    for (guint i = 0; i < n; ++i) {
        const char* name = arv_stream_get_info_name(stream, i);
        // The value is read below as a 64-bit unsigned number, so entries of another type are
        // passed over.
        if (!name || arv_stream_get_info_type(stream, i) != G_TYPE_UINT64)
            continue;
        for (const auto& m : map)
            if (std::strcmp(name, m.name) == 0)
                c.*m.field = arv_stream_get_info_uint64(stream, i);
    }
    // Aravis counts every packet of a failed frame after its first gap as
    // missing, also those that came, late or asked for again, and those of a
    // frame begun while no buffer was free. Where packets are asked for again,
    // lost are the ones asked for that never came.
    if (ARV_IS_GV_STREAM(stream)) {
        // With resending on, 12 requests and 9 resent packets give 3 lost. If more came than were
        // asked for, the result is 0, because the unsigned subtraction would otherwise wrap to a
        // huge number.
        ArvGvStreamPacketResend resend = ARV_GV_STREAM_PACKET_RESEND_NEVER;
        // Asks the stream and not the handle's settings, since the count has to follow the mode
        // the stream really works with.
        g_object_get(stream, "packet-resend", &resend, nullptr);
        if (resend != ARV_GV_STREAM_PACKET_RESEND_NEVER)
            c.missingPackets = c.resendRequests > c.resentPackets ? c.resendRequests - c.resentPackets : 0;
    }
    return c;
}

// Picks the local address that faces the camera. The adapter recorded in the device info wins;
// when it is 0, the address is derived from the camera's current IP.
uint32_t hostAdapter(const YV_GIGE_DEVICE_INFO& g)
{
    return g.nNetExport ? g.nNetExport : GvcpClient::localAddressFor(g.nCurrentIp);
}

// Register access on an unopened handle: our own session with the control
// privilege taken for the writes and given back after them.
class ControlSession
{
public:
    // Takes control on construction and keeps the outcome in m_code. Callers must check code()
    // before using gvcp() for writes.
    ControlSession(const YV_GIGE_DEVICE_INFO& g, const CamTransportState& t)
        : m_gvcp(g.nCurrentIp, uint16_t(g.nGvcpPort), t.gvcpTimeoutMs, t.gvcpRetries)
    {
        // After a FORCEIP the address may lie in another adapter's subnet: the
        // camera is still on the link it was found on.
        m_gvcp.leaveBy(hostAdapter(g));
        // Without a current IP there is nobody to address, so no write is attempted and the
        // session reports YV_E_HANDLE.
        m_code = g.nCurrentIp ? m_gvcp.writeRegister(GvcpClient::kRegCcp, GvcpClient::kCcpControl) : YV_E_HANDLE;
    }
    ~ControlSession()
    {
        // Control is given back only if this session obtained it. m_code keeps the result of that
        // first write, so control is released even when a later register write failed.
        if (m_code == YV_OK)
            m_gvcp.writeRegister(GvcpClient::kRegCcp, 0);
    }
    int code() const { return m_code; }
    GvcpClient& gvcp() { return m_gvcp; }

private:
    GvcpClient m_gvcp;
    int m_code;
};

// Persistent address = the given one, for a camera that starts on it.
int writePersistent(GvcpClient& gvcp, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    // The writes stop at the first error and nothing is rolled back: if the mask write fails, the
    // new address is already stored while mask and gateway keep their old values.
    int code = gvcp.writeRegister(GvcpClient::kRegPersistentIp, ip);
    if (code == YV_OK)
        code = gvcp.writeRegister(GvcpClient::kRegPersistentMask, mask);
    if (code == YV_OK)
        code = gvcp.writeRegister(GvcpClient::kRegPersistentGateway, gateway);
    return code;
}

// *value is assigned even when the read fails, so callers must look at the returned code before
// they use it.
int readInteger(ArvDevice* device, const char* name, gint64* value)
{
    GError* error = nullptr;
    *value = arv_device_get_integer_feature_value(device, name, &error);
    return camErrorCode(&error);
}

// Aims stream channel 0 at an address and port, both given in host byte order.
int pointStreamAt(ArvDevice* device, uint32_t ip, uint16_t port)
{
    GError* error = nullptr;
    guint32 scp = 0;
    // The register is read first because the port shares it with other bits. With 0x40000000 read
    // and port 1042 (0x0412), 0x40000412 is written back.
    if (arv_device_read_register(device, kRegScp, &scp, &error))
        arv_device_write_register(device, kRegScp, (scp & 0xFFFF0000u) | port, &error);
    // The address is written only after the port step went through. A GError that is already set
    // must not be handed to another GLib-style call.
    if (!error)
        arv_device_write_register(device, kRegScda, ip, &error);
    return camErrorCode(&error);
}

// Ends the current receiver without pulling memory from under frames the caller still holds. No
// lock is taken here or in camTransportStreamEnded, so the caller has to hold streamMutex, under
// which frames are freed.
void retireReceiver(CamTransportState& t)
{
    // Earlier receivers whose frames have all come back are dropped first, so the list does not
    // grow with each start and stop.
    t.retired.erase(std::remove_if(t.retired.begin(), t.retired.end(),
                        [](const std::shared_ptr<CamGvspReceiver>& r) { return !r->holdsFrames(); }),
        t.retired.end());
    if (!t.receiver)
        return;
    // Saved before the receiver is let go, so that YV_CC_GetAllMatchInfo can still report the
    // figures after grabbing has ended.
    t.lastCounters = t.receiver->counters();
    t.receiver->stop();
    // Frames the caller holds stay valid until FreeImageBuffer.
    if (t.receiver->holdsFrames())
        t.retired.push_back(t.receiver);
    t.receiver.reset();
}

} // namespace

CamTransportState::CamTransportState() = default;
CamTransportState::~CamTransportState() = default;

// Applies what needs an open device. YV_USB_SetTransferWays calls it again on an open device, so
// anything added here must bear being repeated.
void camTransportOpened(CamHandle* h)
{
    // Monitor access is left out because the heartbeat guards the control privilege, which a
    // monitor does not hold.
    if (ARV_IS_GV_DEVICE(h->device) && h->accessMode != YV_ACCESS_Monitor) {
        // Diagnostic tools stretch the heartbeat to keep control while stopped in a debugger.
        const char* text = std::getenv("YVCAM_GIGE_DEBUG_HEARTBEAT");
        char* end = nullptr;
        const long ms = text ? std::strtol(text, &end, 10) : 0;
        // The whole text must be a positive number: "30000" is taken, while "30s" and "-5" leave
        // the camera's heartbeat as it is.
        if (ms > 0 && end && *end == '\0') {
            _YVCC_INTVALUE_EX_T range{};
            // The wish is clamped to the range the camera reports. With a range of 500 to 10000, a
            // wish of 60000 sets 10000. If the range cannot be read, nothing is written, and
            // opening goes on either way.
            if (YV_CC_GetIntValueEx(h, "GevHeartbeatTimeout", &range) == YV_OK)
                YV_CC_SetIntValueEx(
                    h, "GevHeartbeatTimeout", std::min<int64_t>(std::max<int64_t>(ms, range.nMin), range.nMax));
        }
    }
    // Only the difference between one transfer and several counts here: 2 and 10 both select the
    // asynchronous mode.
    if (ARV_IS_UV_DEVICE(h->device)) {
        // One transfer in flight is Aravis's synchronous mode.
        arv_uv_device_set_usb_mode(
            ARV_UV_DEVICE(h->device), h->transport.usbTransferWays > 1 ? ARV_UV_USB_MODE_ASYNC : ARV_UV_USB_MODE_SYNC);
    }
}

// The return value says who handles the start. False means the caller goes on with the ordinary
// Aravis stream and *code is untouched; true means the matter is settled here and *code holds the
// result, good or bad.
bool camTransportStartOwnStream(CamHandle* h, bool sendStart, int* code)
{
    const CamTransportState& t = h->transport;
    const bool monitor = h->accessMode == YV_ACCESS_Monitor;
    if (t.transmissionType == YV_GIGE_TRANSTYPE_UNICAST) {
        // A controller, or any handle on the virtual camera, takes the ordinary path for unicast.
        if (!monitor || h->virtualCamera)
            return false;
        *code = YV_E_CALLORDER; // only the controller can aim a unicast stream
        return true;
    }
    if (!ARV_IS_GV_DEVICE(h->device)) {
        *code = YV_E_SUPPORT;
        return true;
    }
    const YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
    gint64 payload = 0, packetSize = 0;
    *code = readInteger(h->device, "PayloadSize", &payload);
    if (*code == YV_OK)
        *code = readInteger(h->device, "GevSCPSPacketSize", &packetSize);
    // The payload size becomes the buffer size below as size_t, where a negative number would turn
    // into a huge one.
    if (*code == YV_OK && payload <= 0)
        *code = YV_E_UNKNOW;
    // A monitor leaves the camera's registers alone and only listens where the controller has
    // aimed the stream.
    if (*code == YV_OK && !monitor)
        *code = pointStreamAt(h->device, t.multicastIp, t.multicastPort);
    if (*code != YV_OK)
        return true;

    CamGvspReceiver::Config config;
    // The group is passed for multicast alone; for the type without reception it is 0, although
    // the camera has been aimed at the same stored address.
    config.group = t.transmissionType == YV_GIGE_TRANSTYPE_MULTICAST ? t.multicastIp : 0;
    config.port = t.multicastPort;
    config.adapterIp = hostAdapter(g);
    config.deviceIp = g.nCurrentIp;
    config.bufferCount = h->imageNodeNum;
    config.payloadSize = size_t(payload);
    config.packetSize = unsigned(packetSize);
    config.retentionMs = t.gvspTimeoutMs;
    config.throwAbnormal = h->throwAbnormal;
    // Kept in a local until every step has succeeded. On an early return the receiver goes away
    // with it, and h->transport.receiver and h->grabbing stay as they were.
    auto receiver = std::make_shared<CamGvspReceiver>();
    *code = receiver->start(config);
    // The receiver is started before the camera, so that it is already there for the first
    // packets. A monitor does not send the command, even when sendStart is true.
    if (*code == YV_OK && sendStart && !monitor) {
        GError* error = nullptr;
        arv_device_execute_command(h->device, "AcquisitionStart", &error);
        *code = camErrorCode(&error);
    }
    if (*code != YV_OK)
        return true;
    h->transport.receiver = receiver;
    h->grabbing = true;
    return true;
}

// Brings a new stream up to date with settings made while no stream existed. The mutex is
// recursive, so a caller that already holds it can call this.
void camTransportStreamCreated(CamHandle* h, ArvStream* stream)
{
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    applyStreamSettings(h->transport, stream);
}

void camTransportStreamEnded(CamHandle* h, ArvStream* stream)
{
    // The figures must be read while the stream still exists. stream is null when the layer's own
    // receiver was in use; retireReceiver then saves that receiver's counters instead.
    if (stream)
        h->transport.lastCounters = streamCounters(stream);
    retireReceiver(h->transport);
}

// False means there is no receiver of our own and the caller should take the frame from its other
// source; *code is then unset.
bool camTransportPopFrame(CamHandle* h, YV_FRAME_OUT* frame, unsigned int timeoutMs, int* code)
{
    std::shared_ptr<CamGvspReceiver> receiver;
    {
        std::lock_guard<std::mutex> slock(h->streamMutex);
        // The copy keeps the receiver alive during the wait, while the lock is held just for
        // copying. Waiting under streamMutex would block freeing a frame or stopping the stream
        // for the whole timeout.
        receiver = h->transport.receiver;
    }
    if (!receiver)
        return false;
    // In slices, so that a wait ends soon after the device is lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The body runs before the test, so a timeout of 0 still fetches a frame that is ready. A
    // timeout of 120 ms is waited for as about 50, 50 and 20.
    do {
        // Rounding up turns a remainder of 0.4 ms into 1 ms; rounded down it would be 0 and the
        // loop would spin to the deadline. The lower bound of 0 keeps a deadline just passed from
        // becoming a huge unsigned wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        *code = receiver->pop(frame, unsigned(std::max<int64_t>(0, std::min<int64_t>(left.count(), kLossSliceMs))));
    } while (*code == YV_E_TIMEOUT && !h->lost && std::chrono::steady_clock::now() < deadline);
    // A frame that did arrive is still delivered after the loss; only an empty wait is turned into
    // the network error.
    if (*code == YV_E_TIMEOUT && h->lost)
        *code = YV_E_NETER;
    return true;
}

// False means the record came from elsewhere and the caller must free it. True is final, also when
// no receiver knows the frame any more.
bool camTransportFreeFrame(CamHandle* h, YV_FRAME_OUT* frame)
{
    if (!CamGvspReceiver::isOurs(frame))
        return false;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    CamTransportState& t = h->transport;
    // The current receiver is asked first; a frame from before the last stop is found among the
    // retired ones.
    if (t.receiver && t.receiver->release(frame))
        return true;
    for (auto it = t.retired.begin(); it != t.retired.end(); ++it) {
        if ((*it)->release(frame)) {
            // With its last frame back, a retired receiver has no further use. erase invalidates
            // the iterator, which is why the function returns right after it.
            if (!(*it)->holdsFrames())
                t.retired.erase(it);
            return true;
        }
    }
    return true; // a copy of a record already freed
}

bool camTransportClearFrames(CamHandle* h)
{
    std::lock_guard<std::mutex> slock(h->streamMutex);
    // Retired receivers are not touched: what keeps them are frames in the caller's hands, not
    // frames waiting to be fetched.
    if (!h->transport.receiver)
        return false;
    h->transport.receiver->clear();
    return true;
}

extern "C" {

// Aravis reaches GigE devices fastest through packet sockets; there is no
// filter driver on this platform, so that is the driver that can work.
bool YV_CC_IsDriverWorking(void* handle)
{
    const CamRef h = camLookup(handle);
    if (!h || camTransport(&h->info) != YV_GIGE_DEVICE)
        return false;
    noteKept(h, g_keptDriver);
    // Opening a raw packet socket needs a privilege on Linux, so success shows that this process
    // may use them. Protocol 0 receives no packets, and the socket is closed again at once.
    int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int YV_CC_GetAllMatchInfo(void* handle, _YV_ALL_MATCH_INFO_* pstInfo)
{
    const CamRef h = camLookup(handle);
    if (!h || !pstInfo || !pstInfo->pInfo)
        return YV_E_HANDLE;
    const uint32_t transport = camTransport(&h->info);
    // The record type follows from the transport. Other transports yield 0 and are refused below,
    // as is a caller who asks a USB camera for the network record.
    const uint32_t type = transport == YV_GIGE_DEVICE ? YV_MATCH_TYPE_NET_DETECT
        : transport == YV_USB_DEVICE                  ? YV_MATCH_TYPE_USB_DETECT
                                                      : 0;
    if (!type || pstInfo->nType != type)
        return YV_E_SUPPORT;
    if (pstInfo->nInfoSize < sizeof(YV_MATCH_INFO_NET_DETECT))
        return YV_E_BUFOVER;
    CamStreamCounters c;
    {
        // One source is chosen under the lock: the running Aravis stream, else the running
        // receiver, else the figures saved at the last stop. Filling the caller's record
        // afterwards needs no lock, since c is a copy.
        std::lock_guard<std::mutex> slock(h->streamMutex);
        if (h->stream)
            c = streamCounters(h->stream);
        else if (h->transport.receiver)
            c = h->transport.receiver->counters();
        else
            c = h->transport.lastCounters;
    }
    if (type == YV_MATCH_TYPE_NET_DETECT) {
        YV_MATCH_INFO_NET_DETECT net{};
        net.nReceiveDataSize = int64_t(c.bytes);
        net.nLostPacketCount = int64_t(c.missingPackets);
        // Frames that failed and frames that are missing altogether both count as lost: 3 failures
        // and 2 missing frames give 5.
        net.nLostFrameCount = uint32_t(c.failures + c.missingFrames);
        net.nRequestResendPacketCount = int64_t(c.resendRequests);
        net.nResendPacketCount = int64_t(c.resentPackets);
        // pInfo is an untyped caller buffer, so the finished record is copied as bytes and nothing
        // is assumed about its alignment.
        std::memcpy(pstInfo->pInfo, &net, sizeof net);
    } else {
        YV_MATCH_INFO_USB_DETECT usb{};
        usb.nReceiveDataSize = int64_t(c.bytes);
        usb.nReceivedFrameCount = uint32_t(c.completed);
        usb.nErrorFrameCount = uint32_t(c.failures);
        std::memcpy(pstInfo->pInfo, &usb, sizeof usb);
    }
    return YV_OK;
}

// Gives a camera a new address by its MAC address, records it in the handle, and for a static
// configuration also stores it in the camera.
int YV_GIGE_ForceIpEx(void* handle, unsigned int nIP, unsigned int nSubNetMask, unsigned int nDefaultGateWay)
{
    Call c(handle, YV_GIGE_DEVICE);
    if (c.code != YV_OK)
        return c.code;
    CamHandle* h = c.h;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    // The built-in camera keeps its address; never broadcast on its behalf.
    if (VirtualCamera::isVirtual(&h->info))
        return YV_E_SUPPORT;
    YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
    // The command finds the camera by MAC address, as its IP may be unreachable. With both halves
    // zero there is no target.
    if (!h->info.nMacAddrHigh && !h->info.nMacAddrLow)
        return YV_E_HANDLE;
    if (!nIP || isMulticast(nIP) || nIP == 0xFFFFFFFFu)
        return YV_E_GC_OUT_OF_RANGE;
    const CamTransportState& t = h->transport;
    // A MAC address has six bytes: the high part supplies the first two, hence the cut to 16 bits,
    // and the low part the other four.
    int code = GvcpClient::forceIp(hostAdapter(g), uint16_t(g.nGvcpPort), uint16_t(h->info.nMacAddrHigh),
        h->info.nMacAddrLow, g.nCurrentIp, nIP, nSubNetMask, nDefaultGateWay, t.gvcpTimeoutMs, t.gvcpRetries);
    if (code != YV_OK) {
        CAM_LOG_ERROR(h, "Check that the camera is on this adapter's network.", "Force IP %s failed [0x%08X].",
            ipText(nIP).c_str(), unsigned(code));
        return code;
    }
    CAM_LOG_INFO(h, "Force IP %s, mask %s, gateway %s.", ipText(nIP).c_str(), ipText(nSubNetMask).c_str(),
        ipText(nDefaultGateWay).c_str());
    // This must come before the session below, which connects to nCurrentIp and so has to find the
    // new address there.
    g.nCurrentIp = nIP;
    g.nCurrentSubNetMask = nSubNetMask;
    g.nDefultGateWay = nDefaultGateWay;
    // On a static configuration the camera would return to its old address at the next start.
    if (g.nCurrentIpCfg & YV_IP_CURRENT_STATIC) {
        ControlSession session(g, t);
        // An error from here on is returned although the new address is already in force and
        // recorded; what failed is keeping it over a restart.
        code = session.code();
        if (code == YV_OK)
            code = writePersistent(session.gvcp(), nIP, nSubNetMask, nDefaultGateWay);
    }
    return code;
}

// Switches how the camera gets its address at start. The session releases control on every return
// after its creation, through its destructor.
int YV_GIGE_SetIpConfig(void* handle, unsigned int nType)
{
    Call c(handle, YV_GIGE_DEVICE);
    if (c.code != YV_OK)
        return c.code;
    CamHandle* h = c.h;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (nType != YV_IP_CFG_LLA && nType != YV_IP_CFG_STATIC && nType != YV_IP_CFG_DHCP)
        return YV_E_GC_OUT_OF_RANGE;
    if (VirtualCamera::isVirtual(&h->info))
        return YV_E_SUPPORT;
    YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
    ControlSession session(g, h->transport);
    if (session.code() != YV_OK)
        return session.code();
    GvcpClient& gvcp = session.gvcp();
    const uint32_t modes = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA;
    uint32_t config = 0;
    // The register is read first so that bits outside the three modes survive the write further
    // down.
    int code = gvcp.readRegister(GvcpClient::kRegIpConfig, &config);
    if (code == YV_OK && nType == YV_IP_CFG_STATIC) {
        // Static means the address it has now, kept over restarts.
        uint32_t ip = 0, mask = 0, gateway = 0;
        code = gvcp.readRegister(GvcpClient::kRegCurrentIp, &ip);
        if (code == YV_OK)
            code = gvcp.readRegister(GvcpClient::kRegCurrentMask, &mask);
        if (code == YV_OK)
            code = gvcp.readRegister(GvcpClient::kRegCurrentGateway, &gateway);
        if (code == YV_OK)
            code = writePersistent(gvcp, ip, mask, gateway);
    }
    // The mode sits in the top byte of nType: 0x05000000 shifted by 24 gives 0x05. Old mode bits
    // are cleared before the new ones are set. This comes after the persistent address, so the
    // camera is not switched to static before its address is stored.
    if (code == YV_OK)
        code = gvcp.writeRegister(GvcpClient::kRegIpConfig, (config & ~modes) | ((nType >> 24) & modes));
    if (code == YV_OK) {
        // Recorded only after success, because YV_GIGE_ForceIpEx reads it to decide whether the
        // address must also be made persistent.
        g.nCurrentIpCfg = (nType >> 24) & modes;
        CAM_LOG_INFO(h, "Set IP configuration 0x%08X.", nType);
    } else {
        CAM_LOG_ERROR(h, "Check that no other application controls the camera.",
            "Set IP configuration 0x%08X failed [0x%08X].", nType, unsigned(code));
    }
    return code;
}

int YV_GIGE_GetGvcpTimeout(void* handle, unsigned int* pnMillisec)
{
    return load(handle, YV_GIGE_DEVICE, pnMillisec, &CamTransportState::gvcpTimeoutMs);
}

int YV_GIGE_SetGvcpTimeout(void* handle, unsigned int nMillisec)
{
    // Zero is accepted. The value is used by YV_GIGE_ForceIpEx and YV_GIGE_SetIpConfig, which pass
    // it to their GVCP exchanges.
    return store(handle, YV_GIGE_DEVICE, nMillisec, 0, kGvcpTimeoutMax, &CamTransportState::gvcpTimeoutMs, &g_keptGvcp);
}

int YV_GIGE_GetRetryGvcpTimes(void* handle, unsigned int* pnRetryGvcpTimes)
{
    return load(handle, YV_GIGE_DEVICE, pnRetryGvcpTimes, &CamTransportState::gvcpRetries);
}

int YV_GIGE_SetRetryGvcpTimes(void* handle, unsigned int nRetryGvcpTimes)
{
    return store(
        handle, YV_GIGE_DEVICE, nRetryGvcpTimes, 0, kGvcpRetriesMax, &CamTransportState::gvcpRetries, &g_keptGvcp);
}

int YV_GIGE_GetGvspTimeout(void* handle, unsigned int* pnMillisec)
{
    return load(handle, YV_GIGE_DEVICE, pnMillisec, &CamTransportState::gvspTimeoutMs);
}

int YV_GIGE_SetGvspTimeout(void* handle, unsigned int nMillisec)
{
    int code
        = store(handle, YV_GIGE_DEVICE, nMillisec, kGvspTimeoutMin, kGvspTimeoutMax, &CamTransportState::gvspTimeoutMs);
    const CamRef h = camLookup(handle);
    if (code == YV_OK) {
        // store has released h->mutex by now, so the two locks are not nested here. A running
        // Aravis stream gets the new value at once; the layer's own receiver takes it at its next
        // start.
        std::lock_guard<std::mutex> slock(h->streamMutex);
        if (h->stream)
            applyStreamSettings(h->transport, h->stream);
    }
    return code;
}

int YV_GIGE_SetResend(void* handle, unsigned int bEnable, unsigned int nMaxResendPercent, unsigned int nResendTimeout)
{
    Call c(handle, YV_GIGE_DEVICE);
    if (c.code != YV_OK)
        return c.code;
    // All three values are checked before any is stored, so a refused call leaves the old set
    // complete.
    if (bEnable > 1 || nMaxResendPercent > kResendPercentMax || nResendTimeout > kResendTimeoutMax)
        return YV_E_GC_OUT_OF_RANGE;
    std::lock_guard<std::recursive_mutex> lock(c.h->mutex);
    CamTransportState& t = c.h->transport;
    t.resend = bEnable != 0;
    t.resendPercent = nMaxResendPercent;
    t.resendTimeoutMs = nResendTimeout;
    std::lock_guard<std::mutex> slock(c.h->streamMutex);
    // Without a stream the values wait in the handle until camTransportStreamCreated applies them.
    if (c.h->stream)
        applyStreamSettings(t, c.h->stream);
    return YV_OK;
}

int YV_GIGE_SetTransmissionType(void* handle, _YV_TRANSMISSION_TYPE_T* pstTransmissionType)
{
    Call c(handle, YV_GIGE_DEVICE, pstTransmissionType);
    if (c.code != YV_OK)
        return c.code;
    const uint32_t type = pstTransmissionType->enTransmissionType;
    if (type != YV_GIGE_TRANSTYPE_UNICAST && type != YV_GIGE_TRANSTYPE_MULTICAST
        && type != YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV)
        return YV_E_GC_OUT_OF_RANGE;
    // Zero in the address or the port selects the default, each on its own, so a caller may set
    // just the port.
    const uint32_t ip = pstTransmissionType->nDestIp ? pstTransmissionType->nDestIp : YV_GIGE_DEFAULT_MULTICAST_IP;
    const uint16_t port
        = pstTransmissionType->nDestPort ? pstTransmissionType->nDestPort : YV_GIGE_DEFAULT_MULTICAST_PORT;
    // The type without reception needs a multicast address as well. For plain unicast the address
    // is stored unchecked, as the start does not use it.
    if (type != YV_GIGE_TRANSTYPE_UNICAST && !isMulticast(ip))
        return YV_E_GC_OUT_OF_RANGE;
    CamHandle* h = c.h;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    if (type != YV_GIGE_TRANSTYPE_UNICAST && VirtualCamera::isVirtual(&h->info))
        return YV_E_SUPPORT;
    // Only a controller aims the camera without receiving.
    if (type == YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV && h->accessMode == YV_ACCESS_Monitor)
        return YV_E_GC_ACCESS_DENIED;
    std::lock_guard<std::mutex> slock(h->streamMutex);
    // The start and the receiver rely on these three fields, so they may not change during
    // grabbing. streamMutex is held from this test to the last assignment, and the new type counts
    // from the next start.
    if (h->grabbing)
        return YV_E_CALLORDER;
    h->transport.transmissionType = type;
    h->transport.multicastIp = ip;
    h->transport.multicastPort = port;
    return YV_OK;
}

// Works without a handle, since the command goes to a network address and not to one opened
// camera.
unsigned int YV_GIGE_IssueActionCommand(
    YV_ACTION_CMD_INFO* pstActionCmdInfo, YV_ACTION_CMD_RESULT_LIST* pstActionCmdResults)
{
    static std::mutex s_mutex;
    // Entries stay the layer's until the next command.
    static std::vector<YV_ACTION_CMD_RESULT> s_results;
    if (!pstActionCmdInfo || !pstActionCmdResults || !pstActionCmdInfo->pBroadcastAddress)
        return unsigned(YV_E_HANDLE);
    in_addr dest{};
    if (inet_pton(AF_INET, pstActionCmdInfo->pBroadcastAddress, &dest) != 1)
        return unsigned(YV_E_HANDLE);
    // Zero stands for no particular adapter, so a caller who asks for a particular one must name a
    // non-zero address.
    const uint32_t adapter = pstActionCmdInfo->bSpecialNetEnable ? pstActionCmdInfo->nSpecialNetIP : 0;
    if (pstActionCmdInfo->bSpecialNetEnable && !adapter)
        return unsigned(YV_E_HANDLE);
    // Answers are gathered in a local list, so the lock is not held during the network exchange.
    std::vector<YV_ACTION_CMD_RESULT> answers;
    const int code = GvcpClient::issueAction(
        *pstActionCmdInfo, ntohl(dest.s_addr), adapter, [&](const GvcpClient::ActionAnswer& a) {
            YV_ACTION_CMD_RESULT r{};
            in_addr from{htonl(a.sourceIp)};
            inet_ntop(AF_INET, &from, r.strDeviceAddress, sizeof r.strDeviceAddress);
            r.nStatus = int32_t(a.status);
            answers.push_back(r);
        });
    // On failure the results of the previous command and the caller's record both stay as they
    // were.
    if (code != YV_OK)
        return unsigned(code);
    std::lock_guard<std::mutex> lock(s_mutex);
    // The previous entries move into answers and are freed on return. Pointers handed out by an
    // earlier command are invalid from then on, on whichever thread they are held.
    s_results.swap(answers);
    pstActionCmdResults->nNumResults = uint32_t(s_results.size());
    pstActionCmdResults->pResults = s_results.empty() ? nullptr : s_results.data();
    return unsigned(YV_OK);
}

int YV_USB_GetTransferSize(void* handle, unsigned int* pnTransferSize)
{
    return load(handle, YV_USB_DEVICE, pnTransferSize, &CamTransportState::usbTransferSize);
}

int YV_USB_SetTransferSize(void* handle, unsigned int nTransferSize)
{
    return store(handle, YV_USB_DEVICE, nTransferSize, kUsbTransferSizeMin, kUsbTransferSizeMax,
        &CamTransportState::usbTransferSize, &g_keptUsb);
}

int YV_USB_GetTransferWays(void* handle, unsigned int* pnTransferWays)
{
    return load(handle, YV_USB_DEVICE, pnTransferWays, &CamTransportState::usbTransferWays);
}

int YV_USB_SetTransferWays(void* handle, unsigned int nTransferWays)
{
    int code = store(handle, YV_USB_DEVICE, nTransferWays, kUsbTransferWaysMin, kUsbTransferWaysMax,
        &CamTransportState::usbTransferWays);
    const CamRef h = camLookup(handle);
    if (code == YV_OK) {
        std::lock_guard<std::recursive_mutex> lock(h->mutex);
        // An open device is switched at once. Otherwise the number stays in the handle for
        // camTransportOpened to use when the device is opened.
        if (h->device)
            camTransportOpened(h);
    }
    return code;
}

int YV_CAML_GetSupportBauderates(void* handle, unsigned int* pnBaudrateAblity)
{
    Call c(handle, YV_CAMERALINK_DEVICE, pnBaudrateAblity);
    if (c.code != YV_OK)
        return c.code;
    *pnBaudrateAblity = kCamlSupported;
    return YV_OK;
}

int YV_CAML_GetDeviceBauderate(void* handle, unsigned int* pnCurrentBaudrate)
{
    return load(handle, YV_CAMERALINK_DEVICE, pnCurrentBaudrate, &CamTransportState::camlBaudrate);
}

// A rate is a single bit. A number with one bit set shares none with the number below it: 0x08 &
// 0x07 is 0 and passes, while 0x0C & 0x0B is 0x08 and is refused. Zero would pass that test, so it
// is excluded separately.
int YV_CAML_SetDeviceBauderate(void* handle, unsigned int nBaudrate)
{
    Call c(handle, YV_CAMERALINK_DEVICE);
    if (c.code != YV_OK)
        return c.code;
    // Exactly one supported rate.
    if (!nBaudrate || (nBaudrate & (nBaudrate - 1)) || !(nBaudrate & kCamlSupported))
        return YV_E_GC_OUT_OF_RANGE;
    std::lock_guard<std::recursive_mutex> lock(c.h->mutex);
    // The rate is kept in the handle, where YV_CAML_GetDeviceBauderate reads it back; no command
    // is sent to the device.
    c.h->transport.camlBaudrate = nBaudrate;
    noteKept(c.h, g_keptCaml);
    return YV_OK;
}

} // extern "C"
