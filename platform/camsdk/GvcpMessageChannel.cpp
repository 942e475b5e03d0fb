#include "GvcpMessageChannel.h"
#include "CamEventDispatcher.h"
#include "CamHandle_p.h"
#include "CamLogSender.h"
#include "GvcpClient.h"
#include "GvcpProtocol_p.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace gvcp;

const size_t kEventFixed = 16;
const size_t kEventFixedExtended = 24;
const size_t kMaxPacket = 9000; // a jumbo frame

struct StandardEvent {
    uint16_t id;
    const char* name;
};
const StandardEvent kStandardEvents[] = {
    {0x0001, "Trigger"},
    {0x0002, "StartOfExposure"},
    {0x0003, "EndOfExposure"},
    {0x0004, "StartOfTransfer"},
    {0x0005, "EndOfTransfer"},
    {0x0006, "PrimaryApplicationSwitch"},
    {0x0007, "LinkSpeedChange"},
};

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// Event ids a device describes itself: the values of its EventSelector entries.
std::map<uint16_t, std::string> selectorNames(ArvDevice* device)
{
    std::map<uint16_t, std::string> names;
    ArvGc* genicam = arv_device_get_genicam(device);
    ArvGcNode* node = genicam ? arv_gc_get_node(genicam, "EventSelector") : nullptr;
    if (!node || !ARV_IS_GC_ENUMERATION(node))
        return names;
    for (const GSList* e = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(node)); e; e = e->next) {
        ArvGcEnumEntry* entry = ARV_GC_ENUM_ENTRY(e->data);
        GError* error = nullptr;
        gint64 value = arv_gc_enum_entry_get_value(entry, &error);
        if (error) {
            g_clear_error(&error);
            continue;
        }
        const char* name = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(entry));
        if (name && value >= 0 && value <= 0xFFFF)
            names[uint16_t(value)] = name;
    }
    return names;
}

} // namespace

std::unique_ptr<GvcpMessageChannel> GvcpMessageChannel::open(CamHandle* h, int* code)
{
    ArvDevice* device = camDevice(h);
    GError* error = nullptr;
    guint32 channels = 0;
    if (!device || !arv_device_read_register(device, kRegChannelCount, &channels, &error)) {
        *code = camErrorCode(&error, YV_E_SUPPORT);
        return nullptr;
    }
    if (channels == 0) {
        *code = YV_E_SUPPORT;
        return nullptr;
    }
    const YV_GIGE_DEVICE_INFO& g = h->info.SpecialInfo.stGigEInfo;
    const uint32_t hostIp = g.nNetExport ? g.nNetExport : GvcpClient::localAddressFor(g.nCurrentIp);

    std::unique_ptr<GvcpMessageChannel> c(new GvcpMessageChannel);
    c->m_handle = h;
    c->m_deviceIp = g.nCurrentIp;
    c->m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    c->m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(hostIp);
    socklen_t len = sizeof local;
    if (c->m_socket < 0 || c->m_wake < 0 || bind(c->m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || getsockname(c->m_socket, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        *code = YV_E_RESOURCE;
        return nullptr;
    }
    c->m_port = ntohs(local.sin_port);
    // Destination first: the port write is what switches the channel on.
    if (!arv_device_write_register(device, kRegDestination, hostIp, &error)
        || !arv_device_write_register(device, kRegPort, c->m_port, &error)) {
        *code = camErrorCode(&error, YV_E_NETER);
        return nullptr;
    }
    c->m_names = selectorNames(device);
    c->m_thread = std::thread(&GvcpMessageChannel::run, c.get());
    *code = YV_OK;
    return c;
}

GvcpMessageChannel::~GvcpMessageChannel()
{
    if (m_thread.joinable()) {
        m_stop = true;
        uint64_t one = 1;
        (void)write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_socket >= 0)
        close(m_socket);
    if (m_wake >= 0)
        close(m_wake);
}

void GvcpMessageChannel::disable(ArvDevice* device)
{
    GError* error = nullptr;
    arv_device_write_register(device, kRegPort, 0, &error);
    g_clear_error(&error);
}

void GvcpMessageChannel::run()
{
    std::unique_ptr<uint8_t[]> packet(new uint8_t[kMaxPacket]);
    pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
    while (!m_stop) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(m_socket, packet.get(), kMaxPacket, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0)
            continue;
        // Only the device may raise its events.
        if (ntohl(from.sin_addr.s_addr) != m_deviceIp)
            continue;
        onDatagram(packet.get(), size_t(n), from, fromLen);
    }
}

void GvcpMessageChannel::onDatagram(const uint8_t* packet, size_t n, const sockaddr_in& from, socklen_t fromLen)
{
    if (n < kHeader || packet[0] != kKey)
        return;
    const uint16_t command = be16(packet + 2);
    if (command != kEventCmd && command != kEventDataCmd)
        return;
    const uint16_t request = be16(packet + 6);
    if (packet[1] & kFlagAck) {
        uint8_t ack[8] = {};
        put16(ack + 2, command == kEventCmd ? kEventAck : kEventDataAck);
        put16(ack + 6, request);
        (void)sendto(m_socket, ack, sizeof ack, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&from), fromLen);
    }
    // A device that missed our acknowledgement sends the same request again.
    if (int(request) == m_lastRequest)
        return;
    m_lastRequest = request;
    handle(packet, n);
}

void GvcpMessageChannel::handle(const uint8_t* packet, size_t length)
{
    const bool extended = (packet[1] & kFlagExtendedId) != 0;
    const bool withData = be16(packet + 2) == kEventDataCmd;
    const size_t fixed = extended ? kEventFixedExtended : kEventFixed;
    size_t payload = be16(packet + 4);
    if (payload > length - kHeader)
        payload = length - kHeader;
    const uint8_t* p = packet + kHeader;
    const uint8_t* end = p + payload;
    while (size_t(end - p) >= fixed) {
        // GigE Vision 2.0 puts each event's size in its first field; 1.x leaves it 0.
        size_t size = be16(p);
        if (size < fixed || size > size_t(end - p))
            size = withData ? size_t(end - p) : fixed;
        raise(p, extended, withData ? p + fixed : nullptr, withData ? size - fixed : 0);
        p += size;
        if (withData)
            break; // one event per EVENTDATA packet
    }
}

void GvcpMessageChannel::raise(const uint8_t* event, bool extended, const uint8_t* data, size_t dataSize)
{
    YV_EVENT_INFO info{};
    info.nEventID = be16(event + 2);
    info.nStreamChannel = be16(event + 4);
    const uint8_t* stamp = event + (extended ? 16 : 8);
    if (extended) {
        info.nBlockIdHigh = be32(event + 8);
        info.nBlockIdLow = be32(event + 12);
    } else {
        info.nBlockIdLow = be16(event + 6);
    }
    info.nTimestampHigh = be32(stamp);
    info.nTimestampLow = be32(stamp + 4);
    camCopyField(info.EventName, sizeof info.EventName - 1, nameOf(info.nEventID).c_str());
    CamEventDispatcher::instance().post(m_handle, info, data, dataSize);
}

std::string GvcpMessageChannel::nameOf(uint16_t id) const
{
    auto it = m_names.find(id);
    if (it != m_names.end())
        return it->second;
    for (const StandardEvent& e : kStandardEvents)
        if (e.id == id)
            return e.name;
    return "Event";
}
