// GVCP acknowledgements to the client's register reads and writes: the datagrams wait on
// the client's socket, sent from a loopback "device", before the command goes out. The first
// byte chooses the command (bit 0: write) and whether each datagram gets the request id
// (bit 1) and the expected acknowledgement code (bit 2); then length-prefixed datagrams.
#include "GvcpClient.h"
#include "FuzzPackets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

class CamFuzzAccess
{
public:
    static int fd(const GvcpClient &c) { return c.m_fd; }
};

namespace {

const uint32_t kLoopback = 0x7F000001;
int g_device = -1;
uint16_t g_devicePort = 0;
uint16_t g_nextId = 0;

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(kLoopback);
    return a;
}

// The request id of the command the device received last, if any; the queue is emptied.
bool takeCommandId(uint16_t *id)
{
    uint8_t cmd[64];
    bool got = false;
    ssize_t n;
    while ((n = recv(g_device, cmd, sizeof cmd, MSG_DONTWAIT)) > 0) {
        if (n >= 8) {
            *id = uint16_t(cmd[6] << 8 | cmd[7]);
            got = true;
        }
    }
    return got;
}

void advance(uint16_t id)
{
    g_nextId = uint16_t(id + 1);
    if (!g_nextId)
        g_nextId = 1; // as the client skips 0
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_device = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = loopback(0);
    socklen_t len = sizeof at;
    if (g_device < 0 || bind(g_device, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0
        || getsockname(g_device, reinterpret_cast<sockaddr *>(&at), &len) != 0)
        std::abort();
    g_devicePort = ntohs(at.sin_port);
    // One unanswered read tells the request id the client counts from.
    GvcpClient probe(kLoopback, g_devicePort, 1, 0);
    uint32_t value = 0;
    probe.readRegister(0, &value);
    uint16_t id = 0;
    if (!takeCommandId(&id))
        std::abort();
    advance(id);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const bool write = flags & 1;
    GvcpClient client(kLoopback, g_devicePort, 1, 0);
    sockaddr_in own {};
    socklen_t len = sizeof own;
    if (getsockname(CamFuzzAccess::fd(client), reinterpret_cast<sockaddr *>(&own), &len) != 0)
        return 0;
    const sockaddr_in to = loopback(ntohs(own.sin_port));
    forEachPacket(data + 1, size - 1, [&](const uint8_t *p, size_t n) {
        std::vector<uint8_t> ack(p, p + n);
        if ((flags & 2) && n >= 8) {
            ack[6] = uint8_t(g_nextId >> 8);
            ack[7] = uint8_t(g_nextId);
        }
        if ((flags & 4) && n >= 4) {
            ack[2] = 0;
            ack[3] = write ? 0x83 : 0x81;
        }
        sendto(g_device, ack.data(), ack.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    });
    uint32_t value = 0;
    if (write)
        client.writeRegister(0x0A00, 2);
    else
        client.readRegister(0x0A00, &value);
    uint16_t id = 0;
    if (takeCommandId(&id))
        advance(id);
    return 0;
}
