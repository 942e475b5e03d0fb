// A loopback "device" socket that answers a GvcpClient on the client's own socket: the
// answers wait there before the command goes out, so no reply thread and no timeout is needed.
#pragma once

#include "GvcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

class CamFuzzAccess
{
public:
    static int fd(const GvcpClient& c) { return c.m_fd; }
    static bool askDiscovery(GvcpClient& c, YV_CC_DEVICE_INFO* info) { return c.askDiscovery(info); }
};

namespace FuzzGvcp {

const uint32_t kLoopback = 0x7F000001;

struct Device {
    int fd = -1;
    uint16_t port = 0;
    uint16_t nextId = 0; // the request id the client sends next
};

inline Device& device()
{
    static Device d;
    return d;
}

inline sockaddr_in loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(kLoopback);
    return a;
}

// The request id of the command the device received last, if any; the queue is emptied.
inline bool takeCommandId(uint16_t* id)
{
    uint8_t cmd[64];
    bool got = false;
    ssize_t n;
    while ((n = recv(device().fd, cmd, sizeof cmd, MSG_DONTWAIT)) > 0) {
        if (n >= 8) {
            *id = uint16_t(cmd[6] << 8 | cmd[7]);
            got = true;
        }
    }
    return got;
}

inline void advance(uint16_t id)
{
    device().nextId = uint16_t(id + 1);
    if (!device().nextId)
        device().nextId = 1; // as the client skips 0
}

// After the command: the client counts on from the id it used.
inline void followCommand()
{
    uint16_t id = 0;
    if (takeCommandId(&id))
        advance(id);
}

// Binds the device and learns, from one unanswered read, the id the client counts from.
inline void open()
{
    Device& d = device();
    d.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = loopback(0);
    socklen_t len = sizeof at;
    if (d.fd < 0 || bind(d.fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0
        || getsockname(d.fd, reinterpret_cast<sockaddr*>(&at), &len) != 0)
        std::abort();
    d.port = ntohs(at.sin_port);
    GvcpClient probe(kLoopback, d.port, 1, 0);
    uint32_t value = 0;
    probe.readRegister(0, &value);
    uint16_t id = 0;
    if (!takeCommandId(&id))
        std::abort();
    advance(id);
}

// Queues the answers on the client's socket. Flags: bit 1 gives each the client's next
// request id, bit 2 the expected acknowledgement code. With sent, each as it went out.
template <class Packets>
void queueAnswers(const GvcpClient& client, uint8_t flags, uint16_t ackCode, Packets forEach,
    std::vector<std::vector<uint8_t>>* sent = nullptr)
{
    sockaddr_in own{};
    socklen_t len = sizeof own;
    if (getsockname(CamFuzzAccess::fd(client), reinterpret_cast<sockaddr*>(&own), &len) != 0)
        return;
    const sockaddr_in to = loopback(ntohs(own.sin_port));
    forEach([&](const uint8_t* p, size_t n) {
        std::vector<uint8_t> ack(p, p + n);
        if ((flags & 2) && n >= 8) {
            ack[6] = uint8_t(device().nextId >> 8);
            ack[7] = uint8_t(device().nextId);
        }
        if ((flags & 4) && n >= 4) {
            ack[2] = uint8_t(ackCode >> 8);
            ack[3] = uint8_t(ackCode);
        }
        sendto(device().fd, ack.data(), ack.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent)
            sent->push_back(std::move(ack));
    });
}

} // namespace FuzzGvcp
