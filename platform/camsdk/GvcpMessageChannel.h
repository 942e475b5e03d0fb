// The GigE Vision message channel of one open device: our own UDP socket,
// the device's message channel registers pointed at it, and a thread that
// turns EVENT and EVENTDATA packets into event records.
#ifndef GVCPMESSAGECHANNEL_H
#define GVCPMESSAGECHANNEL_H

#include "YVCameraControl.h"

#include <arv.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

struct CamHandle;

class GvcpMessageChannel
{
public:
    // Bootstrap registers of the message channel.
    static const uint32_t kRegChannelCount = 0x0900;
    static const uint32_t kRegPort = 0x0B00;
    static const uint32_t kRegDestination = 0x0B10;

    ~GvcpMessageChannel();
    GvcpMessageChannel(const GvcpMessageChannel&) = delete;
    GvcpMessageChannel& operator=(const GvcpMessageChannel&) = delete;

    // Null with *code set when the device has no message channel (YV_E_SUPPORT)
    // or a step failed. Called with the handle's device lock held.
    static std::unique_ptr<GvcpMessageChannel> open(CamHandle* h, int* code);

    // Tells the device to stop sending; the channel still has to go.
    void disable(ArvDevice* device);

    uint16_t port() const { return m_port; }

private:
    friend class CamFuzzAccess; // fuzz/ feeds datagrams past the socket

    GvcpMessageChannel() = default;
    void run();
    // One datagram from the device: acknowledged when asked, repeats dropped, then handled.
    void onDatagram(const uint8_t* packet, size_t n, const sockaddr_in& from, socklen_t fromLen);
    void handle(const uint8_t* packet, size_t length);
    void raise(const uint8_t* event, bool extended, const uint8_t* data, size_t dataSize);
    std::string nameOf(uint16_t id) const;

    CamHandle* m_handle = nullptr;
    uint32_t m_deviceIp = 0;
    uint16_t m_port = 0;
    int m_socket = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_lastRequest = -1;
    std::map<uint16_t, std::string> m_names;
};

#endif // GVCPMESSAGECHANNEL_H
