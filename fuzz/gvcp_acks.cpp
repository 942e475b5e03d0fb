// GVCP acknowledgements to the client's register reads and writes: the datagrams wait on
// the client's socket, sent from a loopback "device", before the command goes out. The first
// byte chooses the command (bit 0: write) and whether each datagram gets the request id
// (bit 1) and the expected acknowledgement code (bit 2); then length-prefixed datagrams.
#include "FuzzGvcpDevice.h"
#include "FuzzPackets.h"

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
    GvcpClient client(FuzzGvcp::kLoopback, FuzzGvcp::device().port, 1, 0);
    FuzzGvcp::queueAnswers(
        client, flags, write ? 0x83 : 0x81, [&](auto send) { forEachPacket(data + 1, size - 1, send); });
    uint32_t value = 0;
    if (write)
        client.writeRegister(0x0A00, 2);
    else
        client.readRegister(0x0A00, &value);
    FuzzGvcp::followCommand();
    return 0;
}
