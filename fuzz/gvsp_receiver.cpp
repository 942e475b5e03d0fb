// GVSP packets of one stream (leaders, payloads, trailers in any order, repeated ids, sizes
// that disagree with the leader) into the multicast receiver, and the frames it completes.
// Every frame must carry what one leader of its block said (size, pixel type, offsets, time
// stamp) and the length those give, within the buffer; without abnormal frames there are no
// more frames than trailers; the byte count is what came in.
#include "CamGvspReceiver.h"
#include "FuzzPackets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// What a leader packet says, as a frame record carries it.
struct Leader {
    uint32_t block, width, height, pixelType, stampHigh, stampLow, offsetX, offsetY;
    size_t length;
    bool operator==(const Leader& o) const
    {
        return block == o.block && width == o.width && height == o.height && pixelType == o.pixelType
            && stampHigh == o.stampHigh && stampLow == o.stampLow && offsetX == o.offsetX && offsetY == o.offsetY
            && length == o.length;
    }
};

struct Stream {
    size_t payloadSize = 0;
    std::vector<Leader> leaders;
    size_t trailers = 0;
    uint64_t bytes = 0;
    size_t frames = 0;

    // The packet as the GigE Vision stream protocol lays it out.
    void note(const uint8_t* p, size_t n)
    {
        if (n < 8)
            return;
        const bool extended = p[4] & 0x80;
        const size_t header = extended ? 20 : 8;
        if (n < header)
            return;
        bytes += n;
        const uint8_t format = p[4] & 0x0F;
        if (format == 2)
            ++trailers;
        const uint8_t* d = p + header;
        if (format != 1 || n - header < 36)
            return;
        Leader l;
        l.block = extended ? be32(p + 12) : uint32_t(p[2] << 8 | p[3]);
        l.stampHigh = be32(d + 4);
        l.stampLow = be32(d + 8);
        l.pixelType = be32(d + 12);
        const uint32_t width = be32(d + 16), height = be32(d + 20);
        l.width = uint16_t(width);
        l.height = uint16_t(height);
        l.offsetX = uint16_t(be32(d + 24));
        l.offsetY = uint16_t(be32(d + 28));
        const unsigned __int128 size = (unsigned __int128)width * height * ((l.pixelType >> 16) & 0xFF) / 8;
        l.length = size_t(std::min<unsigned __int128>(payloadSize, size));
        leaders.push_back(l);
    }

    void check(const YV_FRAME_OUT& frame) const
    {
        const YV_FRAME_OUT_INFO& i = frame.stFrameInfo;
        const Leader got{i.nFrameNum, i.nWidth, i.nHeight, i.enPixelType, i.nDevTimeStampHigh, i.nDevTimeStampLow,
            i.nOffsetX, i.nOffsetY, i.nFrameLen};
        if (std::find(leaders.begin(), leaders.end(), got) == leaders.end())
            std::abort();
    }
};

// Reads every byte a frame record claims, so a length past the buffer shows.
void drain(CamGvspReceiver& r, Stream& stream)
{
    YV_FRAME_OUT frame;
    while (r.pop(&frame, 0) == YV_OK) {
        stream.check(frame);
        ++stream.frames;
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
    // Flag 0x20: the packet size byte is the size itself, down to sizes that leave
    // no room for data past the headers, as a camera may report.
    config.packetSize = (data[0] & 0x20) ? data[1] : 64 + data[1] * 8;
    CamGvspReceiver receiver;
    if (receiver.start(config) != YV_OK)
        return 0;
    const bool drainEach = data[0] & 0x40;
    Stream stream;
    stream.payloadSize = config.payloadSize;
    forEachPacket(data + 2, size - 2, [&](const uint8_t* p, size_t n) {
        stream.note(p, n);
        CamFuzzAccess::feed(receiver, p, n);
        if (drainEach)
            drain(receiver, stream);
    });
    CamFuzzAccess::expire(receiver);
    drain(receiver, stream);
    if (receiver.counters().bytes != stream.bytes || stream.frames > stream.leaders.size()
        || (config.throwAbnormal && stream.frames > stream.trailers))
        std::abort();
    return 0;
}
