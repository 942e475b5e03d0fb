// GVCP EVENT and EVENTDATA datagrams (16- and 64-bit block ids) into a device's message
// channel, as its receive thread hands them on after checking the sender. The events reach
// the callback of a handle (the virtual camera's, not opened); after each datagram they must
// read back the datagram's own fields, one per event record it holds (one for EVENTDATA,
// with the bytes after its fixed part), none for a repeated request id.
#include "CamEventDispatcher.h"
#include "GvcpMessageChannel.h"
#include "FuzzPackets.h"
#include "VirtualCamera.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

class CamFuzzAccess
{
public:
    static std::unique_ptr<GvcpMessageChannel> channel(void* handle)
    {
        std::unique_ptr<GvcpMessageChannel> c(new GvcpMessageChannel);
        c->m_handle = static_cast<CamHandle*>(handle);
        return c;
    }
    static void feed(GvcpMessageChannel& c, const uint8_t* p, size_t n)
    {
        // The channel has no socket here: an acknowledgement goes nowhere.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        c.onDatagram(p, n, from, sizeof from);
    }
};

namespace {

const char kEnd[] = "fuzz: end of datagram";

struct Delivered {
    YV_EVENT_INFO info;
    std::vector<uint8_t> data;
};

struct Receiver {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Delivered> events;
    bool ended = false;
};

void onEvent(YV_EVENT_INFO* info, void* user)
{
    Receiver& r = *static_cast<Receiver*>(user);
    std::lock_guard<std::mutex> lock(r.mutex);
    if (std::strcmp(info->EventName, kEnd) == 0) {
        r.ended = true;
        r.wake.notify_all();
        return;
    }
    Delivered d{*info, {}};
    if (info->pEventData && info->nEventDataSize) {
        const uint8_t* bytes = static_cast<const uint8_t*>(info->pEventData);
        d.data.assign(bytes, bytes + info->nEventDataSize);
    }
    r.events.push_back(std::move(d));
}

struct Camera {
    void* handle = nullptr;
    Receiver receiver;
    Camera()
    {
        setenv("TQLV_LOG_PORT", "9", 0); // records of the camera layer go nowhere
        YV_CC_DEVICE_INFO info;
        VirtualCamera::fillDeviceInfo(&info);
        if (YV_CC_CreateHandle(&handle, &info) != YV_OK
            || YV_CC_RegisterAllEventCallBack(handle, onEvent, &receiver) != YV_OK)
            std::abort();
    }
};

Camera& camera()
{
    static Camera* c = new Camera; // outlives the dispatcher's thread
    return *c;
}

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    return uint32_t(be16(p)) << 16 | be16(p + 2);
}

// What the device sent in one event record.
bool sameEvent(const Delivered& d, const uint8_t* e, bool extended)
{
    const YV_EVENT_INFO& i = d.info;
    const uint8_t* stamp = e + (extended ? 16 : 8);
    const bool block = extended ? i.nBlockIdHigh == be32(e + 8) && i.nBlockIdLow == be32(e + 12)
                                : i.nBlockIdHigh == 0 && i.nBlockIdLow == be16(e + 6);
    return i.nEventID == be16(e + 2) && i.nStreamChannel == be16(e + 4) && block && i.nTimestampHigh == be32(stamp)
        && i.nTimestampLow == be32(stamp + 4) && std::memchr(i.EventName, 0, sizeof i.EventName) && i.EventName[0];
}

// The events one datagram delivered against the records it holds.
void check(const uint8_t* p, size_t n, const std::vector<Delivered>& got, int* lastRequest)
{
    const bool event = n >= 8 && p[0] == 0x42 && be16(p + 2) == 0x00C0;
    const bool withData = n >= 8 && p[0] == 0x42 && be16(p + 2) == 0x00C2;
    if (!event && !withData) {
        if (!got.empty())
            std::abort();
        return;
    }
    const int request = be16(p + 6);
    if (request == *lastRequest) {
        if (!got.empty())
            std::abort(); // a repeat the device sent for a lost acknowledgement
        return;
    }
    *lastRequest = request;
    const bool extended = p[1] & 0x10;
    const size_t fixed = extended ? 24 : 16;
    const size_t payload = std::min<size_t>(be16(p + 4), n - 8);
    const uint8_t* at = p + 8;
    const uint8_t* end = at + payload;
    size_t k = 0;
    // Each record's first field is its size; one that does not fit counts as the fixed part
    // (EVENT) or the rest of the packet (EVENTDATA, which holds one).
    while (size_t(end - at) >= fixed) {
        size_t recordSize = be16(at);
        if (recordSize < fixed || recordSize > size_t(end - at))
            recordSize = withData ? size_t(end - at) : fixed;
        if (k >= got.size() || !sameEvent(got[k], at, extended))
            std::abort();
        if (withData
            && (got[k].data.size() != recordSize - fixed
                || !std::equal(got[k].data.begin(), got[k].data.end(), at + fixed)))
            std::abort();
        ++k;
        at += recordSize;
        if (withData)
            break;
    }
    if (k != got.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Camera& cam = camera();
    Receiver& r = cam.receiver;
    std::unique_ptr<GvcpMessageChannel> channel = CamFuzzAccess::channel(cam.handle);
    int lastRequest = -1;
    forEachPacket(data, size, [&](const uint8_t* p, size_t n) {
        CamFuzzAccess::feed(*channel, p, n);
        // Delivery is in order: once the marker arrived, so did every event before it.
        YV_EVENT_INFO end{};
        std::strcpy(end.EventName, kEnd);
        CamEventDispatcher::instance().post(static_cast<CamHandle*>(cam.handle), end);
        std::vector<Delivered> got;
        {
            std::unique_lock<std::mutex> lock(r.mutex);
            if (!r.wake.wait_for(lock, std::chrono::seconds(30), [&] { return r.ended; }))
                std::abort(); // an event, or the marker, was lost
            r.ended = false;
            got.swap(r.events);
        }
        check(p, n, got, &lastRequest);
    });
    return 0;
}
