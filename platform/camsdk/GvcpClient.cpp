/*
 * Speaks GVCP over UDP: a command is built byte by byte in network order, leaves through sendVia,
 * and its acknowledgement is matched by code and request id. Member calls share the object's one
 * socket, while the static broadcast and action calls open and close their own. Most waiting runs
 * through collectAcks; writeAwaited has its own loop, and sendReadRegister and answer split
 * question and answer for a caller that polls. Addresses are passed around in host order and
 * turned only when they enter or leave a socket structure. leaveBy and connectToDevice affect just
 * the commands sent after them.
 */
#include "GvcpClient.h"
#include "GvcpProtocol_p.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace gvcp;

const uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

// One counter for all clients, atomic so that clients on different threads can draw from it.
std::atomic<uint16_t> g_requestId{1};

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    // Widened before the shift: a byte of 0x80 or more shifted by 24 would not fit an int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// After 65535 the counter wraps to 0; the call that draws 0 draws again and gets 1.
uint16_t nextId()
{
    uint16_t id = g_requestId++;
    return id ? id : g_requestId++; // 0 is not a valid request id
}

// Command header: key, flags, command, payload length, request id.
void putHeader(uint8_t* p, uint8_t flags, uint16_t command, uint16_t length, uint16_t id)
{
    p[0] = kKey;
    p[1] = flags;
    put16(p + 2, command);
    put16(p + 4, length);
    put16(p + 6, id);
}

sockaddr_in addressOf(uint32_t ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
}

// probeControl takes YV_E_BUSY to mean that someone else holds control, so no other refusal may
// map to it.
int statusCode(uint16_t status)
{
    if (status == 0)
        return YV_OK;
    return (status == kStatusAccessDenied || status == kStatusBusy) ? YV_E_BUSY : YV_E_PROTOCOL;
}

// Bound to every address, so that answers sent to the subnet or as a
// broadcast arrive too.
int openSocket()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Without this option Linux refuses a send to a broadcast address.
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in any = addressOf(INADDR_ANY, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Adapter {
    uint32_t ip;
    int index;
};

// IPv4 adapters that are up; with onlyIp set, just the one holding it.
std::vector<Adapter> adapters(uint32_t onlyIp)
{
    std::vector<Adapter> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr; one with several IPv4 addresses
        // appears once for each.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        const uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        // An adapter asked for by address may be the loopback one; the full list leaves loopback
        // out.
        if (onlyIp ? ip != onlyIp : (i->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        out.push_back({ip, int(if_nametoindex(i->ifa_name))});
        if (onlyIp)
            break;
    }
    freeifaddrs(list);
    return out;
}

// Sends out of one adapter (index > 0) and from one source address
// (srcIp != 0); otherwise the routing table decides.
bool sendVia(int fd, const uint8_t* packet, size_t len, uint32_t dstIp, uint16_t port, int index, uint32_t srcIp)
{
    sockaddr_in dst = addressOf(dstIp, port);
    iovec iov{const_cast<uint8_t*>(packet), len};
    msghdr msg{};
    msg.msg_name = &dst;
    msg.msg_namelen = sizeof dst;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // Aligned because a cmsghdr is laid over these bytes.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (index > 0 || srcIp) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // Each half works alone: index 0 leaves the interface to the routing table, address 0
        // leaves the source address to the kernel.
        info.ipi_ifindex = index;
        info.ipi_spec_dst.s_addr = htonl(srcIp);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    return sendmsg(fd, &msg, 0) == ssize_t(len);
}

// Reads acknowledgements of one request until the time is up or onAck
// returns true.
void collectAcks(int fd, uint16_t ackCode, uint16_t id, unsigned int timeoutMs,
    const std::function<bool(uint32_t source, const uint8_t* ack, size_t len)>& onAck)
{
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole wait, so that unrelated datagrams cannot stretch it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t ack[576];
    for (;;) {
        // Rounded up: rounded down, a wait of 1 ms would end before it looked at the socket.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            return;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(fd, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        // An acknowledgement header is 8 bytes: status at 0, code at 2, payload length at 4,
        // request id at 6. A failed receive gives n = -1 and is dropped by the length test; a late
        // answer to another request is dropped by its id.
        if (n >= 8 && be16(ack + 2) == ackCode && be16(ack + 6) == id
            && onAck(ntohl(from.sin_addr.s_addr), ack, size_t(n)))
            return;
    }
}

} // namespace

GvcpClient::GvcpClient(uint32_t deviceIp, uint16_t port, unsigned int timeoutMs, unsigned int retries)
    : m_fd(openSocket())
    , m_deviceIp(deviceIp)
    , m_port(port ? port : kPort)
    , m_timeoutMs(timeoutMs)
    , m_retries(retries)
{
}

GvcpClient::~GvcpClient()
{
    if (m_fd >= 0)
        close(m_fd);
}

uint32_t GvcpClient::localAddressFor(uint32_t deviceIp)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in dst = addressOf(deviceIp, kPort);
    uint32_t local = 0;
    // connect() on UDP sends nothing; it only picks the route.
    if (connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) == 0) {
        // Once connected, the socket has the source address the kernel chose for this route.
        sockaddr_in me{};
        socklen_t len = sizeof me;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0)
            local = ntohl(me.sin_addr.s_addr);
    }
    close(fd);
    return local;
}

// cmd must hold a complete header, as the request id is taken from it. Sends up to 1 + retries
// times and waits the full timeout after each, so 300 ms and 2 retries can block for 900 ms. As
// all tries share the id, an answer to the first that arrives during the second wait still counts.
// A refusal is an answer too and ends the tries.
int GvcpClient::transact(
    const uint8_t* cmd, size_t cmdLen, uint16_t ackCode, uint8_t* ack, size_t ackCap, size_t* ackLen)
{
    if (m_fd < 0)
        return YV_E_NETER;
    const uint16_t id = be16(cmd + 6);
    *ackLen = 0;
    // A retry repeats the request id, so the device can tell it apart.
    for (unsigned int attempt = 0; attempt <= m_retries; ++attempt) {
        if (!sendVia(m_fd, cmd, cmdLen, m_deviceIp, m_port, m_viaIndex, m_viaIp))
            return YV_E_NETER;
        collectAcks(m_fd, ackCode, id, m_timeoutMs, [&](uint32_t source, const uint8_t* a, size_t n) {
            if (source != m_deviceIp)
                return false;
            *ackLen = std::min(n, ackCap);
            std::memcpy(ack, a, *ackLen);
            return true;
        });
        // A matched answer has at least 8 bytes, so a length of 0 means that none came.
        if (*ackLen)
            return statusCode(be16(ack));
    }
    return YV_E_TIMEOUT;
}

int GvcpClient::readRegister(uint32_t address, uint32_t* value)
{
    uint8_t cmd[12];
    putHeader(cmd, kFlagAck, kReadRegCmd, 4, nextId());
    put32(cmd + 8, address);
    uint8_t ack[64] = {};
    size_t len = 0;
    int code = transact(cmd, sizeof cmd, kReadRegAck, ack, sizeof ack, &len);
    // The value follows the 8-byte header, so an OK answer needs 12 bytes; *value is written only
    // on success.
    if (code == YV_OK && len < 12)
        code = YV_E_PROTOCOL;
    if (code == YV_OK)
        *value = be32(ack + 8);
    return code;
}

uint16_t GvcpClient::sendReadRegister(uint32_t address)
{
    if (m_fd < 0)
        return 0;
    uint8_t cmd[12];
    const uint16_t id = nextId();
    putHeader(cmd, kFlagAck, kReadRegCmd, 4, id);
    put32(cmd + 8, address);
    if (m_connected) // an address given would look the route up again
        return send(m_fd, cmd, sizeof cmd, 0) == ssize_t(sizeof cmd) ? id : 0;
    return sendVia(m_fd, cmd, sizeof cmd, m_deviceIp, m_port, m_viaIndex, m_viaIp) ? id : 0;
}

void GvcpClient::leaveBy(uint32_t adapterIp)
{
    // Address 0 must not reach adapters(), which would return the full list and let front() pick
    // an arbitrary one. With no match both fields go to 0, and sendVia leaves the choice to the
    // routing table.
    const std::vector<Adapter> via = adapterIp ? adapters(adapterIp) : std::vector<Adapter>();
    m_viaIndex = via.empty() ? 0 : via.front().index;
    m_viaIp = via.empty() ? 0 : adapterIp;
}

bool GvcpClient::connectToDevice()
{
    if (m_fd < 0)
        return false;
    const sockaddr_in device = addressOf(m_deviceIp, m_port);
    // From here on sendReadRegister uses plain send(), which follows the route picked by connect()
    // and not the adapter set by leaveBy.
    m_connected = connect(m_fd, reinterpret_cast<const sockaddr*>(&device), sizeof device) == 0;
    return m_connected;
}

bool GvcpClient::answer(uint16_t* id, int* code, uint32_t* value)
{
    uint8_t ack[64];
    // Drains the queue past datagrams that are no READREG answer of this device, until one fits or
    // the receive fails, which it also does when nothing is left. The outputs are written only
    // when the result is true.
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n
            = recvfrom(m_fd, ack, sizeof ack, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0)
            return false;
        if (n < 8 || ntohl(from.sin_addr.s_addr) != m_deviceIp || be16(ack + 2) != kReadRegAck)
            continue;
        *id = be16(ack + 6);
        *code = statusCode(be16(ack));
        *value = n >= 12 ? be32(ack + 8) : 0;
        // A refusal may come without a value and keeps its own code; an OK without one is
        // malformed.
        if (*code == YV_OK && n < 12)
            *code = YV_E_PROTOCOL;
        return true;
    }
}

int GvcpClient::writeRegister(uint32_t address, uint32_t value)
{
    uint8_t cmd[16];
    putHeader(cmd, kFlagAck, kWriteRegCmd, 8, nextId());
    put32(cmd + 8, address);
    put32(cmd + 12, value);
    uint8_t ack[64] = {};
    size_t len = 0;
    return transact(cmd, sizeof cmd, kWriteRegAck, ack, sizeof ack, &len);
}

// Has its own loop instead of transact because three answers matter here: the write's, a
// PENDING_ACK for it, and the read's. readAnswered may be null only when readAfter is false, since
// it is written only after the read was sent.
int GvcpClient::writeAwaited(uint32_t address, uint32_t value, bool readAfter, bool* readAnswered)
{
    if (m_fd < 0)
        return YV_E_NETER;
    uint8_t write[16];
    const uint16_t writeId = nextId();
    putHeader(write, kFlagAck, kWriteRegCmd, 8, writeId);
    put32(write + 8, address);
    put32(write + 12, value);
    // Not the privilege register: some devices count a read of it as the holder's heartbeat.
    uint8_t read[12];
    const uint16_t readId = nextId();
    putHeader(read, kFlagAck, kReadRegCmd, 4, readId);
    put32(read + 8, kRegVersion);

    using Clock = std::chrono::steady_clock;
    const auto wait = std::chrono::milliseconds(m_timeoutMs);
    Clock::time_point deadline;
    // The write's tries, then the read: a device answers in order, so the read
    // goes only once the write went unanswered, and an answer to the write that
    // comes before the read's counts.
    const unsigned int sends = m_retries + 1 + (readAfter ? 1 : 0);
    unsigned int sent = 0;
    bool readSent = false;
    auto sendNext = [&] {
        if (sent == sends)
            return false;
        // Compares the count before this send. With 2 retries and readAfter there are 4 sends: 0,
        // 1 and 2 are not above 2 and repeat the write, 3 is and sends the read.
        readSent = sent++ > m_retries;
        deadline = Clock::now() + wait;
        return readSent ? sendVia(m_fd, read, sizeof read, m_deviceIp, m_port, m_viaIndex, m_viaIp)
                        : sendVia(m_fd, write, sizeof write, m_deviceIp, m_port, m_viaIndex, m_viaIp);
    };
    if (!sendNext())
        return YV_E_NETER;
    uint8_t ack[64];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            // Later on, a failed send ends the call just as running out of tries does.
            if (!sendNext())
                return YV_E_TIMEOUT;
            continue;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0)
            return YV_E_NETER;
        if (ready == 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(m_fd, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 8 || ntohl(from.sin_addr.s_addr) != m_deviceIp)
            continue;
        const uint16_t code = be16(ack + 2), id = be16(ack + 6);
        // The estimate sits at bytes 10 and 11, hence the 12. It can lengthen the wait but not cut
        // it below the timeout: with 300 ms, an estimate of 1000 waits 1000 ms from now, one of 50
        // waits 300.
        if (id == writeId && code == kPendingAck && n >= 12) {
            // The device's own estimate of the time to completion, in ms.
            deadline = Clock::now() + std::max<Clock::duration>(std::chrono::milliseconds(be16(ack + 10)), wait);
        } else if (id == writeId && code == kWriteRegAck) {
            return statusCode(be16(ack));
        } else if (readSent && id == readId && code == kReadRegAck) {
            *readAnswered = true;
            // The device is there but left the write unanswered; *readAnswered tells the caller
            // this from plain silence.
            return YV_E_TIMEOUT;
        }
    }
}

// Asks by really taking control, then writes 0 to give it back. Not for a client that already
// holds control: that write would give it up. A timeout alone means Unknown; with the read
// answered it means Held.
GvcpClient::Privilege GvcpClient::probeControl()
{
    bool readAnswered = false;
    const int code = writeAwaited(kRegCcp, kCcpControl, true, &readAnswered);
    if (code == YV_OK) {
        writeAwaited(kRegCcp, 0, false, nullptr);
        return Privilege::Free;
    }
    return code == YV_E_BUSY || readAnswered ? Privilege::Held : Privilege::Unknown;
}

bool GvcpClient::discover(uint32_t deviceIp, YV_CC_DEVICE_INFO* info, unsigned int timeoutMs)
{
    GvcpClient client(deviceIp, kPort, timeoutMs);
    return client.askDiscovery(info);
}

bool GvcpClient::askDiscovery(YV_CC_DEVICE_INFO* info)
{
    uint8_t cmd[8];
    putHeader(cmd, kFlagAck, kDiscoveryCmd, 0, nextId());
    uint8_t ack[8 + 256] = {};
    size_t len = 0;
    // The last field decoded starts at 232 and has 16 bytes, so the payload must have at least
    // 248.
    if (transact(cmd, sizeof cmd, kDiscoveryAck, ack, sizeof ack, &len) != YV_OK || len < 8 + 248)
        return false;
    decodeDiscovery(ack + 8, info);
    return true;
}

// d points at the payload, behind the 8-byte header, and the caller must have checked that 248
// bytes are there. Text fields are copied at full width, with whatever NULs the device sent.
void GvcpClient::decodeDiscovery(const uint8_t* d, YV_CC_DEVICE_INFO* info)
{
    info->nMajorVer = be16(d);
    info->nMinorVer = be16(d + 2);
    info->nMacAddrHigh = be16(d + 10);
    info->nMacAddrLow = be32(d + 12);
    YV_GIGE_DEVICE_INFO& g = info->SpecialInfo.stGigEInfo;
    g.nIpCfgOption = be32(d + 16);
    // Other bits the device sets in this word are dropped.
    g.nCurrentIpCfg = be32(d + 20) & (YV_IP_CURRENT_STATIC | YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
    g.nCurrentIp = be32(d + 36);
    g.nCurrentSubNetMask = be32(d + 52);
    g.nDefultGateWay = be32(d + 68);
    std::memcpy(g.chManufacturerName, d + 72, 32);
    std::memcpy(g.chModelName, d + 104, 32);
    std::memcpy(g.chDeviceVersion, d + 136, 32);
    std::memcpy(g.chManufacturerSpecificInfo, d + 168, 48);
    std::memcpy(g.chSerialNumber, d + 216, 16);
    std::memcpy(g.chUserDefinedName, d + 232, 16);
}

// Asks once per adapter and waits the full timeout on each that stays silent: three adapters at
// 300 ms take up to 900 ms. The request id is new for each adapter, so that a late answer to an
// earlier broadcast is not credited to the current one.
uint32_t GvcpClient::discoverByBroadcast(uint16_t macHigh, uint32_t macLow, YV_CC_DEVICE_INFO* info, unsigned int timeoutMs)
{
    const std::vector<Adapter> via = adapters(0);
    int fd = openSocket();
    if (fd < 0)
        return 0;
    uint32_t found = 0;
    for (const Adapter& a : via) {
        uint8_t cmd[8];
        const uint16_t id = nextId();
        putHeader(cmd, kFlagAck, kDiscoveryCmd, 0, id);
        // An adapter that cannot send is passed over without a wait.
        if (!sendVia(fd, cmd, sizeof cmd, kLimitedBroadcast, kPort, a.index, a.ip))
            continue;
        collectAcks(fd, kDiscoveryAck, id, timeoutMs, [&](uint32_t, const uint8_t* ack, size_t len) {
            if (len < 8 + 248 || be16(ack + 8 + 10) != macHigh || be32(ack + 8 + 12) != macLow)
                return false;
            decodeDiscovery(ack + 8, info);
            found = a.ip;
            return true;
        });
        if (found)
            break;
    }
    close(fd);
    return found;
}

bool GvcpClient::readRegister(uint32_t deviceIp, uint32_t address, uint32_t* value, unsigned int timeoutMs)
{
    GvcpClient client(deviceIp, kPort, timeoutMs);
    return client.readRegister(address, value) == YV_OK;
}

int GvcpClient::forceIp(uint32_t adapterIp, uint16_t port, uint16_t macHigh, uint32_t macLow, uint32_t currentIp,
    uint32_t ip, uint32_t mask, uint32_t gateway, unsigned int timeoutMs, unsigned int retries)
{
    const std::vector<Adapter> via = adapterIp ? adapters(adapterIp) : std::vector<Adapter>();
    // No fallback to another adapter: a broadcast from elsewhere would go out on the wrong link.
    if (via.empty())
        return YV_E_NETER;
    int fd = openSocket();
    if (fd < 0)
        return YV_E_NETER;
    // Payload: MAC at 2..7, address at 20, mask at 36, gateway at 52.
    uint8_t cmd[8 + 56] = {};
    const uint16_t id = nextId();
    putHeader(cmd, kFlagAck, kForceIpCmd, 56, id);
    put16(cmd + 8 + 2, macHigh);
    put32(cmd + 8 + 4, macLow);
    put32(cmd + 8 + 20, ip);
    put32(cmd + 8 + 36, mask);
    put32(cmd + 8 + 52, gateway);
    int code = YV_E_TIMEOUT;
    // code also steers the loop: it stays YV_E_TIMEOUT until an answer is accepted, so silence is
    // retried and a refusal is not.
    for (unsigned int attempt = 0; attempt <= retries && code == YV_E_TIMEOUT; ++attempt) {
        if (!sendVia(fd, cmd, sizeof cmd, kLimitedBroadcast, port ? port : kPort, via.front().index, adapterIp)) {
            code = YV_E_NETER;
            break;
        }
        // The socket takes datagrams from anyone on the link: only the device,
        // answering from its old address or already from the new one, speaks for it.
        collectAcks(fd, kForceIpAck, id, timeoutMs, [&](uint32_t source, const uint8_t* ack, size_t) {
            // A currentIp of 0 means the old address is not known and must not match a source of
            // 0.
            if (source != ip && (source != currentIp || !currentIp))
                return false;
            code = statusCode(be16(ack));
            return true;
        });
    }
    close(fd);
    return code;
}

int GvcpClient::issueAction(const YV_ACTION_CMD_INFO& cmd, uint32_t destIp, uint32_t adapterIp,
    const std::function<void(const ActionAnswer&)>& onAnswer)
{
    const std::vector<Adapter> via = adapters(adapterIp);
    if (via.empty())
        return YV_E_NETER;
    int fd = openSocket();
    if (fd < 0)
        return YV_E_NETER;
    const bool scheduled = cmd.bActionTimeEnable != 0;
    uint8_t packet[8 + 20] = {};
    const uint16_t id = nextId();
    // Three 4-byte keys make 12; the 8-byte time makes it 20. With the header, 20 or 28 bytes are
    // sent.
    const uint16_t length = scheduled ? 20 : 12;
    putHeader(
        packet, uint8_t((cmd.nTimeOut ? kFlagAck : 0) | (scheduled ? kFlagScheduled : 0)), kActionCmd, length, id);
    put32(packet + 8, cmd.nDeviceKey);
    put32(packet + 12, cmd.nGroupKey);
    put32(packet + 16, cmd.nGroupMask);
    if (scheduled) {
        // The 64-bit time goes out high half first.
        put32(packet + 20, uint32_t(uint64_t(cmd.nActionTime) >> 32));
        put32(packet + 24, uint32_t(uint64_t(cmd.nActionTime)));
    }
    bool sent = false;
    // One adapter that could send is enough for success.
    if (destIp == kLimitedBroadcast) {
        // The limited broadcast leaves by whichever adapter it is sent from.
        for (const Adapter& a : via)
            sent |= sendVia(fd, packet, 8 + length, destIp, kPort, a.index, a.ip);
    } else {
        // Index 0 leaves the interface to the routing table; adapterIp, when set, only fixes the
        // source address.
        sent = sendVia(fd, packet, 8 + length, destIp, kPort, 0, adapterIp);
    }
    if (sent && cmd.nTimeOut) {
        // Lasts the whole nTimeOut, however many answers come, and calls onAnswer on the calling
        // thread before issueAction returns.
        collectAcks(fd, kActionAck, id, cmd.nTimeOut, [&](uint32_t source, const uint8_t* ack, size_t) {
            onAnswer({source, be16(ack)});
            return false; // every device may answer
        });
    }
    close(fd);
    return sent ? YV_OK : YV_E_NETER;
}
