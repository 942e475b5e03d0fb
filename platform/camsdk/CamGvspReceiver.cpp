#include "CamGvspReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

const uint32_t kFrameMagic = 0x59564D43; // "YVMC"
const int kSlotMagic = 2; // shared with the Aravis path's magic slot
const int kSlotToken = 3;
const int kSlotIndex = 4;
const size_t kIpUdpOverhead = 20 + 8;
const uint8_t kFormatLeader = 1;
const uint8_t kFormatTrailer = 2;
const uint8_t kFormatPayload = 3;
const uint8_t kExtendedIdFlag = 0x80;
// A block this far from the stream's last one is no loss the receiver can
// count: a frame that starts there (its leader) starts the count anew, and any
// other packet of it is stray.
const uint64_t kBlockWindow = 1024;

std::atomic<uint32_t> g_nextToken{1};

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint64_t be64(const uint8_t* p)
{
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}

// Host time stamps are wall time; the retention goes by a clock that never jumps.
template <class Clock> uint64_t microseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

} // namespace

struct CamGvspReceiver::Slot {
    enum State { Free, Filling, Ready, Out };
    State state = Free;
    std::vector<uint8_t> data;
    std::vector<uint8_t> got; // one flag per payload packet id
    uint64_t block = 0;
    bool leader = false;
    uint32_t width = 0, height = 0, pixelType = 0, offsetX = 0, offsetY = 0;
    uint64_t deviceTime = 0;
    size_t expected = 0;
    size_t received = 0;
    uint32_t payloadPackets = 0;
    uint32_t lostPackets = 0;
    uint64_t lastPacketUs = 0;
    uint64_t hostUs = 0;
};

CamGvspReceiver::CamGvspReceiver() = default;

CamGvspReceiver::~CamGvspReceiver()
{
    stop();
}

int CamGvspReceiver::start(const Config& config)
{
    m_config = config;
    m_token = g_nextToken++;
    m_slots.clear();
    for (unsigned int i = 0; i < std::max(1u, config.bufferCount); ++i) {
        m_slots.emplace_back(new Slot);
        m_slots.back()->data.resize(config.payloadSize);
    }
    if (!config.group)
        return YV_OK; // the camera streams to the group; nothing is received here

    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd < 0 || m_wakeFd < 0)
        return YV_E_RESOURCE;
    // Several receivers on one host share the group's port.
    int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int buffer = 8 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(config.port);
    at.sin_addr.s_addr = htonl(config.group);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        return YV_E_BUSY;
    ip_mreq join{};
    join.imr_multiaddr.s_addr = htonl(config.group);
    join.imr_interface.s_addr = htonl(config.adapterIp);
    if (setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0)
        return YV_E_NETER;
    m_thread = std::thread(&CamGvspReceiver::run, this);
    return YV_OK;
}

void CamGvspReceiver::stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        (void)!write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_fd = m_wakeFd = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ready.notify_all();
}

void CamGvspReceiver::run()
{
    std::vector<uint8_t> packet(65536);
    const int tick = int(std::min(50u, std::max(1u, m_config.retentionMs)));
    while (!m_stop) {
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(p, 2, tick) > 0 && (p[0].revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            ssize_t n;
            while ((n = recvfrom(
                        m_fd, packet.data(), packet.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen))
                > 0) {
                // Only the device's stream belongs in its frames.
                if (!m_config.deviceIp || ntohl(from.sin_addr.s_addr) == m_config.deviceIp)
                    onPacket(packet.data(), size_t(n));
                fromLen = sizeof from;
            }
        }
        // A frame whose trailer never comes is closed after the retention time.
        if (m_filling
            && microseconds<std::chrono::steady_clock>() - m_filling->lastPacketUs
                > uint64_t(m_config.retentionMs) * 1000)
            closeFrame(false);
    }
}

CamGvspReceiver::Slot* CamGvspReceiver::freeSlot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& s : m_slots)
        if (s->state == Slot::Free)
            return s.get();
    // A live view wants the newest frame: the oldest waiting one makes room.
    if (!m_queue.empty()) {
        Slot* s = m_queue.front();
        m_queue.erase(m_queue.begin());
        ++m_counters.failures;
        return s;
    }
    return nullptr;
}

void CamGvspReceiver::onPacket(const uint8_t* p, size_t n)
{
    if (n < 8)
        return;
    const bool extended = p[4] & kExtendedIdFlag;
    const uint8_t format = p[4] & 0x0F;
    const size_t header = extended ? 20 : 8;
    if (n < header)
        return;
    const uint64_t block = extended ? be64(p + 8) : be16(p + 2);
    const uint32_t packetId = extended ? be32(p + 16) : (uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7]);
    const uint8_t* d = p + header;
    const size_t len = n - header;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counters.bytes += n;
    }

    // Every payload packet but the last is full, so the first one tells the
    // size that places the others; the device's packet size only stands in
    // until it comes, or, where it leaves no room for data, this packet's.
    const bool payload = format == kFormatPayload;
    size_t perPacket = payload && packetId == 1 && len ? len : m_perPacket;
    if (!perPacket)
        perPacket = m_config.packetSize > kIpUdpOverhead + header ? m_config.packetSize - kIpUdpOverhead - header
                                                                  : std::max<size_t>(len, 1);
    // The leader is packet 0, the payload follows and the trailer comes last:
    // an id past what the buffer holds places nothing.
    const uint64_t lastPayloadId = (uint64_t(m_config.payloadSize) + perPacket - 1) / perPacket;
    if ((payload && packetId == 0) || packetId > lastPayloadId + (payload ? 0 : 1))
        return stray();
    if (payload && !len)
        return;

    if (!m_filling || m_filling->block != block) {
        if (!block)
            return stray(); // no block has id 0
        const uint64_t last = m_filling ? m_filling->block : m_lastBlock;
        uint64_t ahead = 1, behind = 0;
        if (last && extended) {
            ahead = block > last ? block - last : 0;
            behind = block < last ? last - block : 0;
        } else if (last) {
            // 16-bit block ids skip 0 when they wrap; half the ring lies behind.
            const uint64_t d = (block + 0xFFFF - last) % 0xFFFF;
            ahead = d <= 0x7FFF ? d : 0;
            behind = d <= 0x7FFF ? 0 : 0xFFFF - d;
        }
        if (!ahead && behind < kBlockWindow)
            return; // a late packet of a frame already closed
        const bool restart = !ahead || ahead > kBlockWindow;
        if (restart && format != kFormatLeader)
            return stray();
        if (m_filling)
            closeFrame(false);
        m_straySeen = false;
        if (last && !restart) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_counters.missingFrames += ahead - 1;
        }
        Slot* s = freeSlot();
        if (!s) {
            m_lastBlock = block; // every buffer is held: this frame is lost
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_counters.failures;
            return;
        }
        s->state = Slot::Filling;
        s->block = block;
        s->leader = false;
        s->received = 0;
        s->payloadPackets = 0;
        s->expected = m_config.payloadSize;
        s->got.clear();
        m_filling = s;
    }
    Slot* s = m_filling;
    s->lastPacketUs = microseconds<std::chrono::steady_clock>();
    if (format == kFormatLeader && len >= 36) {
        s->leader = true;
        s->deviceTime = be64(d + 4);
        s->pixelType = be32(d + 12);
        s->width = be32(d + 16);
        s->height = be32(d + 20);
        s->offsetX = be32(d + 24);
        s->offsetY = be32(d + 28);
        const uint32_t bits = (s->pixelType >> 16) & 0xFF;
        // A size past the buffer fills the buffer; the product must not wrap around to a small one.
        const uint64_t pixels = uint64_t(s->width) * s->height;
        s->expected = bits && pixels > s->data.size() * 8 ? s->data.size()
                                                          : std::min(s->data.size(), size_t(pixels * bits / 8));
    } else if (payload) {
        if (packetId == 1)
            m_perPacket = len;
        const size_t offset = size_t(packetId - 1) * perPacket;
        if (offset + len > s->data.size())
            return;
        if (packetId >= s->got.size())
            s->got.resize(size_t(packetId) + 1, 0);
        if (!s->got[packetId]) {
            std::memcpy(s->data.data() + offset, d, len);
            s->got[packetId] = 1;
            s->received += len;
            ++s->payloadPackets;
        }
    } else if (format == kFormatTrailer) {
        closeFrame(true);
    }
}

// A packet that no frame can hold is an error once until the next frame
// starts, so that a flood of them is one error rather than millions.
void CamGvspReceiver::stray()
{
    if (m_straySeen)
        return;
    m_straySeen = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counters.failures;
}

void CamGvspReceiver::closeFrame(bool trailerSeen)
{
    Slot* s = m_filling;
    m_filling = nullptr;
    m_lastBlock = s->block;
    const uint32_t wanted = m_perPacket ? uint32_t((s->expected + m_perPacket - 1) / m_perPacket) + 2 : 2;
    const uint32_t seen = s->payloadPackets + (s->leader ? 1 : 0) + (trailerSeen ? 1 : 0);
    s->lostPackets = wanted > seen ? wanted - seen : 0;
    const bool complete = s->leader && trailerSeen && s->received >= s->expected;
    s->hostUs = microseconds<std::chrono::system_clock>();

    std::lock_guard<std::mutex> lock(m_mutex);
    m_counters.missingPackets += s->lostPackets;
    complete ? ++m_counters.completed : ++m_counters.failures;
    // Without the leader the frame has no size to report.
    if (s->leader && (complete || !m_config.throwAbnormal)) {
        if (s->hostUs <= m_lastHostUs)
            s->hostUs = m_lastHostUs + 1;
        m_lastHostUs = s->hostUs;
        s->state = Slot::Ready;
        m_queue.push_back(s);
        m_ready.notify_one();
    } else {
        s->state = Slot::Free;
    }
}

int CamGvspReceiver::pop(YV_FRAME_OUT* frame, unsigned int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_queue.empty() || m_stop; })
        || m_queue.empty())
        return m_stop ? YV_E_CALLORDER : YV_E_TIMEOUT;
    Slot* s = m_queue.front();
    m_queue.erase(m_queue.begin());
    s->state = Slot::Out;
    std::memset(frame, 0, sizeof(*frame));
    frame->pBufAddr = s->data.data();
    YV_FRAME_OUT_INFO& info = frame->stFrameInfo;
    info.nWidth = uint16_t(s->width);
    info.nHeight = uint16_t(s->height);
    info.enPixelType = s->pixelType;
    info.nFrameNum = uint32_t(s->block);
    info.nDevTimeStampHigh = uint32_t(s->deviceTime >> 32);
    info.nDevTimeStampLow = uint32_t(s->deviceTime);
    info.nHostTimeStamp = s->hostUs;
    info.nFrameLen = uint32_t(s->expected);
    info.nOffsetX = uint16_t(s->offsetX);
    info.nOffsetY = uint16_t(s->offsetY);
    info.nLostPacket = s->lostPackets;
    frame->nReserved[kSlotMagic] = kFrameMagic;
    frame->nReserved[kSlotToken] = m_token;
    const auto index
        = std::find_if(m_slots.begin(), m_slots.end(), [s](const std::unique_ptr<Slot>& x) { return x.get() == s; });
    frame->nReserved[kSlotIndex] = uint32_t(index - m_slots.begin());
    return YV_OK;
}

bool CamGvspReceiver::release(YV_FRAME_OUT* frame)
{
    if (!isOurs(frame) || frame->nReserved[kSlotToken] != m_token)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t index = frame->nReserved[kSlotIndex];
    if (index < m_slots.size() && m_slots[index]->state == Slot::Out)
        m_slots[index]->state = Slot::Free;
    frame->nReserved[kSlotMagic] = 0;
    frame->pBufAddr = nullptr;
    return true;
}

void CamGvspReceiver::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Slot* s : m_queue)
        s->state = Slot::Free;
    m_queue.clear();
}

bool CamGvspReceiver::holdsFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(
        m_slots.begin(), m_slots.end(), [](const std::unique_ptr<Slot>& s) { return s->state == Slot::Out; });
}

CamStreamCounters CamGvspReceiver::counters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters;
}

bool CamGvspReceiver::isOurs(const YV_FRAME_OUT* frame)
{
    return frame && frame->nReserved[kSlotMagic] == kFrameMagic;
}
