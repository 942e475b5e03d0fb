// GVCP acknowledgements to the client's register reads and writes: the datagrams wait on
// the client's socket, sent from a loopback "device", before the command goes out. The first
// byte chooses the command (bit 0: write) and whether each datagram gets the request id
// (bit 1) and the expected acknowledgement code (bit 2); then length-prefixed datagrams.
// The first datagram that answers the command (its acknowledgement code and request id) gives
// the result: its status as the layer code, for a read its value.
#include "FuzzGvcpDevice.h"
#include "FuzzPackets.h"

#include <linux/sock_diag.h>

#include <chrono>
#include <cstdlib>

namespace {

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// The kernel's count of datagrams it dropped on the client's socket (a full receive buffer).
uint32_t drops(const GvcpClient& client)
{
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof info;
    if (getsockopt(CamFuzzAccess::fd(client), SOL_SOCKET, SO_MEMINFO, info, &len) != 0)
        return 1; // unknown: no claim on the result
    return info[SK_MEMINFO_DROPS];
}

bool pending(const GvcpClient& client)
{
    uint8_t byte;
    return recv(CamFuzzAccess::fd(client), &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzGvcp::open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const bool write = flags & 1;
    const uint16_t ackCode = write ? 0x83 : 0x81;
    GvcpClient client(FuzzGvcp::kLoopback, FuzzGvcp::device().port, 1, 0);
    std::vector<std::vector<uint8_t>> sent;
    FuzzGvcp::queueAnswers(
        client, flags, ackCode, [&](auto send) { forEachPacket(data + 1, size - 1, send); }, &sent);
    const auto began = std::chrono::steady_clock::now();
    uint32_t value = 0xDEADBEEF;
    const int code = write ? client.writeRegister(0x0A00, 2) : client.readRegister(0x0A00, &value);
    const bool waitedOut = std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(1);
    if (code == YV_E_NETER)
        return 0; // no socket, or the command could not be sent
    uint16_t id = 0;
    if (!FuzzGvcp::takeCommandId(&id))
        std::abort(); // the command never went out
    FuzzGvcp::advance(id);

    const std::vector<uint8_t>* answer = nullptr;
    for (const std::vector<uint8_t>& ack : sent) {
        if (ack.size() >= 8 && be16(ack.data() + 2) == ackCode && be16(ack.data() + 6) == id) {
            answer = &ack;
            break;
        }
    }
    // A datagram the kernel dropped, or a client held up past its 1 ms while answers still
    // waited (a busy machine), times out.
    if (code == YV_E_TIMEOUT && (drops(client) || (waitedOut && pending(client))))
        return 0;
    if (!answer) {
        if (code != YV_E_TIMEOUT)
            std::abort();
        return 0;
    }
    const uint8_t* a = answer->data();
    const uint16_t status = be16(a);
    int expected = status == 0 ? YV_OK : (status == 0x8006 || status == 0x8007) ? YV_E_BUSY : YV_E_PROTOCOL;
    if (!write && expected == YV_OK && answer->size() < 12)
        expected = YV_E_PROTOCOL;
    if (code != expected)
        std::abort();
    if (!write && code == YV_OK
        && value != (uint32_t(a[8]) << 24 | uint32_t(a[9]) << 16 | uint32_t(a[10]) << 8 | a[11]))
        std::abort();
    if (!write && code != YV_OK && value != 0xDEADBEEF)
        std::abort(); // a refused read leaves the value alone
    return 0;
}
