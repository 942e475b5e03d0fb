// Delivers camera events to the all-events callbacks on one layer thread, so
// that no event source (a command caller, Aravis's stream thread, a message
// channel) ever runs user code itself.
#ifndef CAMEVENTDISPATCHER_H
#define CAMEVENTDISPATCHER_H

#include "YVCameraControl.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct CamHandle;
class GvcpMessageChannel;
class VirtualCamera;

class CamEventDispatcher
{
public:
    static CamEventDispatcher& instance();

    // An open handle's event source: the virtual camera it shares, or a
    // message channel of its own on a GigE Vision device.
    void attachVirtual(CamHandle* h, const VirtualCamera* vc);
    void attachChannel(CamHandle* h, std::unique_ptr<GvcpMessageChannel> channel);
    // Removes the source; the channel is returned so that the caller can
    // switch the device's side off before it goes.
    std::unique_ptr<GvcpMessageChannel> detach(CamHandle* h);

    void post(CamHandle* h, const YV_EVENT_INFO& event, const uint8_t* data = nullptr, size_t size = 0);
    // To every handle that has this virtual camera open.
    void postVirtual(const VirtualCamera* vc, const YV_EVENT_INFO& event);

    // Drops what waits for a handle and waits for a delivery to it in
    // progress, so that the handle can go.
    void forget(CamHandle* h);
    // Returns once no callback runs (at once on the delivering thread itself).
    void barrier();

private:
    struct Item {
        CamHandle* target = nullptr;
        YV_EVENT_INFO event{};
        std::vector<uint8_t> data;
    };

    CamEventDispatcher() = default;
    void enqueue(Item&& item);
    void run();

    // Beyond this a slow callback loses events rather than memory.
    static const size_t kMaxQueued = 4096;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    std::map<CamHandle*, const VirtualCamera*> m_virtual;
    std::map<CamHandle*, std::unique_ptr<GvcpMessageChannel>> m_channels;
    std::thread m_thread;
    // Held while a callback runs.
    std::mutex m_delivery;
    std::atomic<std::thread::id> m_deliveryThread{};
};

// Hooks of the handle's life: after a successful open, before the device is
// released at close, and after the handle left the registry.
void camEventsOpen(CamHandle* h);
void camEventsClose(CamHandle* h);
void camEventsForget(CamHandle* h);

#endif // CAMEVENTDISPATCHER_H
