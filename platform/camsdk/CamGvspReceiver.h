// GigE Vision stream receiver for a multicast group: Aravis 0.8 streams only
// unicast to a controller, so monitors and multicast controllers use this.
#ifndef CAMGVSPRECEIVER_H
#define CAMGVSPRECEIVER_H

#include "CamTransport_p.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CamGvspReceiver
{
public:
    struct Config {
        uint32_t group = 0; // 0: receive nothing (a controller that only sends)
        uint16_t port = 0;
        uint32_t adapterIp = 0; // the adapter that joins the group
        uint32_t deviceIp = 0; // packets from elsewhere are dropped
        unsigned int bufferCount = 3;
        size_t payloadSize = 0;
        unsigned int packetSize = 1500;
        unsigned int retentionMs = 100;
        bool throwAbnormal = true;
    };

    CamGvspReceiver();
    ~CamGvspReceiver();
    CamGvspReceiver(const CamGvspReceiver&) = delete;
    CamGvspReceiver& operator=(const CamGvspReceiver&) = delete;

    // Opens the socket, joins the group and starts the thread; a layer code.
    int start(const Config& config);
    void stop();

    // The oldest complete frame into a record (memory ours until release).
    int pop(YV_FRAME_OUT* frame, unsigned int timeoutMs);
    // False when the record holds no frame of this receiver.
    bool release(YV_FRAME_OUT* frame);
    void clear();
    bool holdsFrames() const;
    CamStreamCounters counters() const;

    // Whether a record holds a frame of some receiver.
    static bool isOurs(const YV_FRAME_OUT* frame);

private:
    friend class CamFuzzAccess; // fuzz/ feeds packets past the socket

    struct Slot;
    void run();
    void onPacket(const uint8_t* p, size_t n);
    void closeFrame(bool trailerSeen);
    void stray();
    Slot* freeSlot();

    Config m_config;
    uint32_t m_token = 0;
    size_t m_perPacket = 0; // data bytes of a full payload packet
    int m_fd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<Slot*> m_queue; // complete frames, oldest first
    Slot* m_filling = nullptr; // touched by the thread only
    uint64_t m_lastBlock = 0;
    bool m_straySeen = false; // a stray packet counted since the last frame began
    uint64_t m_lastHostUs = 0;
    CamStreamCounters m_counters;
};

#endif // CAMGVSPRECEIVER_H
