// GVCP EVENT and EVENTDATA datagrams (16- and 64-bit block ids) into a device's message
// channel, as its receive thread hands them on after checking the sender.
#include "GvcpMessageChannel.h"
#include "FuzzPackets.h"

#include <memory>

class CamFuzzAccess
{
public:
    static std::unique_ptr<GvcpMessageChannel> channel()
    {
        return std::unique_ptr<GvcpMessageChannel>(new GvcpMessageChannel);
    }
    static void feed(GvcpMessageChannel& c, const uint8_t* p, size_t n)
    {
        // The channel has no socket here: an acknowledgement goes nowhere.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        c.onDatagram(p, n, from, sizeof from);
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<GvcpMessageChannel> channel = CamFuzzAccess::channel();
    forEachPacket(data, size, [&](const uint8_t* p, size_t n) { CamFuzzAccess::feed(*channel, p, n); });
    return 0;
}
