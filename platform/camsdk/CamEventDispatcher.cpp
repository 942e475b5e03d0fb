/*
 * Queues camera events and hands them one at a time to the target handle's callback on a single
 * thread, which the first event starts. An event is addressed to one handle, or copied for each
 * handle attached to a virtual camera. The hooks at the end tie this to a handle's life: a source
 * is attached after open and detached at close, then what still waits is dropped. m_mutex guards
 * the queue and the sources, m_delivery spans a callback, and the thread takes m_delivery while
 * holding m_mutex.
 */
#include "CamEventDispatcher.h"
#include "CamHandle_p.h"
#include "CamLogSender.h"
#include "GvcpMessageChannel.h"

CamEventDispatcher& CamEventDispatcher::instance()
{
    // Never destroyed: Aravis threads may still post while the process exits.
    static CamEventDispatcher* dispatcher = new CamEventDispatcher;
    return *dispatcher;
}

void CamEventDispatcher::attachVirtual(CamHandle* h, const VirtualCamera* vc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_virtual[h] = vc;
}

void CamEventDispatcher::attachChannel(CamHandle* h, std::unique_ptr<GvcpMessageChannel> channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels[h] = std::move(channel);
}

// Null when the handle had no channel, as with a virtual camera. The channel leaves the map under
// the lock, but its owner shuts it down outside, so posting threads need not wait.
std::unique_ptr<GvcpMessageChannel> CamEventDispatcher::detach(CamHandle* h)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_virtual.erase(h);
    std::unique_ptr<GvcpMessageChannel> channel;
    auto it = m_channels.find(h);
    if (it != m_channels.end()) {
        channel = std::move(it->second);
        m_channels.erase(it);
    }
    return channel;
}

// When the queue is full the new event is dropped and the older ones stay. A thread started here
// first waits for the m_mutex its caller holds.
void CamEventDispatcher::enqueue(Item&& item)
{
    // With m_mutex held.
    if (m_queue.size() >= kMaxQueued)
        return;
    m_queue.push_back(std::move(item));
    if (!m_thread.joinable())
        m_thread = std::thread(&CamEventDispatcher::run, this);
    m_wake.notify_one();
}

// Copies the data, so the source may reuse its buffer once this returns.
void CamEventDispatcher::post(CamHandle* h, const YV_EVENT_INFO& event, const uint8_t* data, size_t size)
{
    Item item;
    item.target = h;
    item.event = event;
    if (data && size)
        item.data.assign(data, data + size);
    std::lock_guard<std::mutex> lock(m_mutex);
    enqueue(std::move(item));
}

void CamEventDispatcher::postVirtual(const VirtualCamera* vc, const YV_EVENT_INFO& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& source : m_virtual) {
        if (source.second != vc)
            continue;
        Item item;
        item.target = source.first;
        item.event = event;
        enqueue(std::move(item));
    }
}

void CamEventDispatcher::forget(CamHandle* h)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_queue.begin(); it != m_queue.end();)
            it = it->target == h ? m_queue.erase(it) : it + 1;
    }
    // Called with m_mutex released: the thread takes m_mutex again before it lets go of
    // m_delivery, so waiting here with it held would deadlock.
    barrier();
}

void CamEventDispatcher::barrier()
{
    // A callback may end up here by closing its own handle; waiting for itself would hang.
    if (std::this_thread::get_id() == m_deliveryThread)
        return;
    std::lock_guard<std::mutex> lock(m_delivery);
}

void CamEventDispatcher::run()
{
    m_deliveryThread = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queue.empty(); });
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        // Taken before the queue lock is let go, so that forget() either
        // removed this item or waits for its delivery.
        std::lock_guard<std::mutex> delivering(m_delivery);
        lock.unlock();
        YV_EventCallBack cb = nullptr;
        void* user = nullptr;
        // The handle may have closed since the event was queued; then the event is dropped.
        // callbackMutex is released before the call, so a callback can change its own
        // registration.
        if (const CamRef h = camLookup(item.target)) {
            std::lock_guard<std::mutex> cbLock(h->callbackMutex);
            cb = h->eventCallback;
            user = h->eventUser;
        }
        if (cb) {
            if (!item.data.empty()) {
                // Set just before delivery; the pointer is valid only until the callback returns.
                item.event.pEventData = item.data.data();
                item.event.nEventDataSize = uint32_t(item.data.size());
            }
            cb(&item.event, user);
        }
        lock.lock();
    }
}

void camEventsOpen(CamHandle* h)
{
    if (h->virtualCamera) {
        CamEventDispatcher::instance().attachVirtual(h, h->virtualCamera.get());
        return;
    }
    // A monitor may not write the device's registers.
    if (camTransport(&h->info) != YV_GIGE_DEVICE || h->accessMode == YV_ACCESS_Monitor)
        return;
    int code = YV_OK;
    std::unique_ptr<GvcpMessageChannel> channel = GvcpMessageChannel::open(h, &code);
    if (channel)
        CamEventDispatcher::instance().attachChannel(h, std::move(channel));
    else if (code != YV_E_SUPPORT)
        CAM_LOG_WARNING(h, "Check the network connection to the camera.",
            "The message channel could not be opened [0x%08X]; device events are not received.", unsigned(code));
}

void camEventsClose(CamHandle* h)
{
    std::unique_ptr<GvcpMessageChannel> channel = CamEventDispatcher::instance().detach(h);
    // A lost device would not answer, so its side is not switched off. Otherwise this must come
    // while h->device still exists.
    if (channel && h->device && !h->lost)
        channel->disable(h->device);
}

void camEventsForget(CamHandle* h)
{
    CamEventDispatcher::instance().forget(h);
}
