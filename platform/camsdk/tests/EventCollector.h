// Collects what the layer hands to an all-events callback, on its thread.
#ifndef EVENTCOLLECTOR_H
#define EVENTCOLLECTOR_H

#include "YVCameraControl.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <thread>

// Copies each event record passed to the callback into an owned CollectedEvent and appends it to a
// list under a mutex, so a test can read the list while a layer thread is still delivering. The
// collector itself must be registered as the user pointer and must outlive that registration.
struct CollectedEvent {
    QByteArray name;
    uint16_t id = 0;
    uint16_t channel = 0;
    uint64_t blockId = 0;
    uint64_t timestamp = 0;
    QByteArray data; // copied: the record's data lives only during the call
    bool onCallerThread = false;
};

class EventCollector
{
public:
    static void callback(YV_EVENT_INFO* info, void* user)
    {
        auto* self = static_cast<EventCollector*>(user);
        CollectedEvent e;
        // The bounded length keeps a name that fills the whole array without a terminator from
        // being read past its end.
        e.name = QByteArray(info->EventName, int(qstrnlen(info->EventName, sizeof info->EventName)));
        e.id = info->nEventID;
        e.channel = info->nStreamChannel;
        e.blockId = uint64_t(info->nBlockIdHigh) << 32 | info->nBlockIdLow;
        e.timestamp = uint64_t(info->nTimestampHigh) << 32 | info->nTimestampLow;
        if (info->pEventData && info->nEventDataSize)
            e.data = QByteArray(static_cast<const char*>(info->pEventData), int(info->nEventDataSize));
        e.onCallerThread = std::this_thread::get_id() == self->m_caller;
        QMutexLocker lock(&self->m_mutex);
        self->m_events.append(e);
    }

    // Hands out a copy, so countOf can walk it without holding the lock against the callback.
    QVector<CollectedEvent> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    int count() const { return events().size(); }
    int countOf(uint16_t id) const
    {
        int n = 0;
        for (const CollectedEvent& e : events())
            n += e.id == id;
        return n;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }

private:
    mutable QMutex m_mutex;
    QVector<CollectedEvent> m_events;
    // Taken on the constructing thread, which is the one onCallerThread is measured against.
    std::thread::id m_caller = std::this_thread::get_id();
};

#endif // EVENTCOLLECTOR_H
