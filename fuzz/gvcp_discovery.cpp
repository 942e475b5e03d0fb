// The discovery answer as GvcpClient::discover takes it: the datagrams wait on the client's
// socket, sent from a loopback "device". The first byte chooses whether each datagram gets
// the request id (bit 1) and the discovery acknowledgement code (bit 2); then length-prefixed
// datagrams. What the decoder fills must stay inside the device record.
#include "FuzzGvcpDevice.h"
#include "FuzzPackets.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzGvcp::open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    GvcpClient client(FuzzGvcp::kLoopback, FuzzGvcp::device().port, 1, 0);
    FuzzGvcp::queueAnswers(client, data[0], 0x0003, [&](auto send) { forEachPacket(data + 1, size - 1, send); });
    // Guard bytes on both sides: the record is filled field by field from the answer.
    struct {
        uint8_t before[64];
        YV_CC_DEVICE_INFO info;
        uint8_t after[64];
    } guarded;
    std::memset(&guarded, 0xA5, sizeof guarded);
    std::memset(&guarded.info, 0, sizeof guarded.info);
    CamFuzzAccess::askDiscovery(client, &guarded.info);
    FuzzGvcp::followCommand();
    for (size_t i = 0; i < sizeof guarded.before; ++i) {
        if (guarded.before[i] != 0xA5 || guarded.after[i] != 0xA5)
            std::abort();
    }
    return 0;
}
