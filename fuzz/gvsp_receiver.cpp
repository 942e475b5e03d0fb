// GVSP packets of one stream (leaders, payloads, trailers in any order, repeated ids, sizes
// that disagree with the leader) into the multicast receiver, and the frames it completes.
#include "CamGvspReceiver.h"
#include "FuzzPackets.h"

#include <cstring>

class CamFuzzAccess
{
public:
    static void feed(CamGvspReceiver& r, const uint8_t* p, size_t n) { r.onPacket(p, n); }
    // What the retention timer does to a frame whose trailer never came.
    static void expire(CamGvspReceiver& r)
    {
        if (r.m_filling)
            r.closeFrame(false);
    }
};

namespace {

// Reads every byte a frame record claims, so a length past the buffer shows.
void drain(CamGvspReceiver& r)
{
    YV_FRAME_OUT frame;
    while (r.pop(&frame, 0) == YV_OK) {
        volatile uint8_t sum = 0;
        const uint8_t* p = frame.pBufAddr;
        for (uint32_t i = 0; i < frame.stFrameInfo.nFrameLen; ++i)
            sum = uint8_t(sum + p[i]);
        r.release(&frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CamGvspReceiver::Config config;
    config.bufferCount = 1 + data[0] % 3;
    config.throwAbnormal = (data[0] & 0x80) == 0;
    config.payloadSize = 64 * 48 * 2;
    config.packetSize = 64 + data[1] * 8;
    CamGvspReceiver receiver;
    if (receiver.start(config) != YV_OK)
        return 0;
    const bool drainEach = data[0] & 0x40;
    forEachPacket(data + 2, size - 2, [&](const uint8_t* p, size_t n) {
        CamFuzzAccess::feed(receiver, p, n);
        if (drainEach)
            drain(receiver);
    });
    CamFuzzAccess::expire(receiver);
    drain(receiver);
    return 0;
}
