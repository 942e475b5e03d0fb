/*
 * Receives UDP datagrams on one local IPv4 address. The constructor does the whole set-up once and
 * throws nothing for a failed step; the outcome is kept as a status that SetupStatus and Receive
 * report. Copies of the object share one Endpoint with its socket, lock and buffer, so a receive
 * through one copy overwrites the datagram that another copy was given, and Close through one copy
 * ends reception for the rest.
 */
#include "CYvUdp.h"

#include "LogServerCodes.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace tqlog;

namespace {

constexpr int kWantedReceiveBuffer = 10485760; // holds bursts while the ring is full
constexpr size_t kMaxHostAddresses = 32;

// The host's IPv4 addresses in host order; empty when they cannot be listed.
std::vector<uint32_t> hostAddresses()
{
    std::vector<uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* it = list; it && addresses.size() < kMaxHostAddresses; it = it->ifa_next) {
        // An interface without an address is listed with a null ifa_addr. The addresses are turned
        // to host order, as setUp compares them with an address in that order.
        if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET)
            addresses.push_back(ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr));
    }
    freeifaddrs(list);
    return addresses;
}

void printReceiveBuffer(int fd, const char* failureFormat)
{
    int size = 0;
    socklen_t length = sizeof(size);
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0)
        std::printf(failureFormat, errno);
}

} // namespace

// State shared by the copies of a CYvUdp. An fd of -1 means no open socket: Receive tests for it,
// and close() restores it, so closing twice does no harm.
struct CYvUdp::Endpoint {
    std::mutex lock; // serialises set-up, each receive and closing
    int fd = -1;
    uint32_t nAddress = 0xFFFFFFFF;
    uint16_t nPort = 0;
    std::vector<uint32_t> hostTable;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kReceiveBufferSize);
    uint32_t nSetupStatus = kNotReady;
    int nSetupErrno = 0;

    void setUp(uint32_t address, uint16_t port);
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ~Endpoint() { close(); }
};

void CYvUdp::Endpoint::setUp(uint32_t address, uint16_t port)
{
    nPort = port;
    hostTable = hostAddresses();
    if (hostTable.empty()) {
        nSetupStatus = kHostNotFound;
        return;
    }
    // The any address and loopback are accepted without a look at the table; another address must
    // belong to one of the listed interfaces. Both checks come before a socket is made.
    bool local = address == kAnyAddress || address == kLoopbackAddress;
    for (uint32_t a : hostTable)
        local = local || a == address;
    if (!local) {
        nSetupStatus = kBadArgument;
        return;
    }

    std::lock_guard<std::mutex> guard(lock);
    nAddress = address;
    close();
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        nSetupErrno = errno;
        nSetupStatus = kSocketNotMade;
        return;
    }
    // No SO_REUSEADDR: another local process must not be able to share the port and take the records.
    int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) {
        nSetupErrno = errno;
        nSetupStatus = kSocketError;
        return;
    }
    printReceiveBuffer(fd, "get recv socket opt fail errcode = [%d]\n");
    // The plain option is capped by net.core.rmem_max; a privileged service may go beyond it.
    int wanted = kWantedReceiveBuffer;
    // If both options fail, this is only printed and set-up goes on with the buffer the system
    // gave: a small buffer is no reason to refuse service.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof(wanted)) != 0
        && setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof(wanted)) != 0)
        std::printf("set recv socket opt fail errcode = [%d]\n", errno);
    printReceiveBuffer(fd, "get recv socket opt fail errcode = [%d]\n");
    std::fflush(stdout);

    sockaddr_in local_addr{};
    local_addr.sin_family = AF_INET;
    local_addr.sin_addr.s_addr = htonl(address);
    local_addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local_addr), sizeof(local_addr)) != 0) {
        nSetupErrno = errno;
        nSetupStatus = kBindFailed;
        return;
    }
    socklen_t length = sizeof(local_addr);
    // With port 0 the system picks a port during bind, so the real number has to be read back
    // before Port() can report it.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local_addr), &length) != 0) {
        nSetupErrno = errno;
        nSetupStatus = kSocketError;
        return;
    }
    nPort = ntohs(local_addr.sin_port);
    nSetupStatus = kOk;
}

CYvUdp::CYvUdp()
    : CYvUdp(kAnyAddress, 0)
{
}

CYvUdp::CYvUdp(uint32_t nAddress, uint16_t nPort)
    : m_pEndpoint(std::make_shared<Endpoint>())
{
    m_pEndpoint->setUp(nAddress, nPort);
}

CYvUdp::~CYvUdp() = default;

uint32_t CYvUdp::SetupStatus() const
{
    return m_pEndpoint ? m_pEndpoint->nSetupStatus : kNotReady;
}

int CYvUdp::SetupErrno() const
{
    return m_pEndpoint ? m_pEndpoint->nSetupErrno : 0;
}

// Gives 0 unless set-up went through to the end. Close leaves the status and the port as they
// were, so the number can still be read afterwards.
uint16_t CYvUdp::Port() const
{
    return m_pEndpoint && m_pEndpoint->nSetupStatus == kOk ? m_pEndpoint->nPort : 0;
}

void CYvUdp::Close()
{
    if (!m_pEndpoint)
        return;
    // Receive holds this lock while it waits, so closing can be delayed by up to the time-out of a
    // receive in progress.
    std::lock_guard<std::mutex> guard(m_pEndpoint->lock);
    m_pEndpoint->close();
}

uint32_t CYvUdp::Receive(StructYvUdpRecvRequest& request)
{
    request.nLength = 0;
    if (!m_pEndpoint)
        return kNotReady;
    Endpoint& ep = *m_pEndpoint;
    std::lock_guard<std::mutex> guard(ep.lock);
    request.nSetupStatus = ep.nSetupStatus;
    if (ep.fd < 0)
        return kNotReady;

    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    // Under load a datagram is usually waiting: try first, wait only when the queue is empty.
    ssize_t got = ::recvfrom(
        ep.fd, ep.buffer.data(), ep.buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!request.bWait)
            return kNothingReceived;
        pollfd pfd{ep.fd, POLLIN, 0};
        // Splits microseconds into seconds and nanoseconds, as tv_nsec must stay below one second:
        // 1500000 becomes 1 s and 500000000 ns.
        timespec timeout{time_t(request.nTimeoutUs / 1000000), long(request.nTimeoutUs % 1000000) * 1000};
        int ready = ::ppoll(&pfd, 1, &timeout, nullptr);
        if (ready < 0)
            return errno == EINTR ? kNothingReceived : kSelectFailed;
        if (ready == 0)
            return kNothingReceived;
        // recvfrom overwrites the length, so it is set again. The second try does not block
        // either: poll can report a datagram that the kernel then drops, and a blocking call would
        // hold the lock with no time limit. EAGAIN then counts as nothing received.
        fromLength = sizeof(from);
        got = ::recvfrom(
            ep.fd, ep.buffer.data(), ep.buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    }
    if (got < 0) {
        // A reset from an earlier send counts as nothing received.
        return errno == ECONNREFUSED || errno == EAGAIN ? kNothingReceived : kReceiveFailed;
    }
    // The caller gets a pointer into the shared buffer, not a copy. The length is at most
    // kReceiveBufferSize, and 0 is valid for an empty datagram.
    request.pBuffer = ep.buffer.data();
    request.nLength = uint32_t(got);
    request.nFromAddress = ntohl(from.sin_addr.s_addr);
    request.nFromPort = ntohs(from.sin_port);
    return kOk;
}
