// Small GigE Vision control protocol client for what Aravis does not offer:
// the full discovery answer of one device, register access without an open
// device, FORCEIP by MAC and action commands.
#ifndef GVCPCLIENT_H
#define GVCPCLIENT_H

#include "YVCameraControl.h"

#include <cstdint>
#include <functional>

class GvcpClient
{
public:
    static const uint16_t kPort = 3956;

    // Bootstrap registers the layer touches.
    static const uint32_t kRegVersion = 0x0000;
    static const uint32_t kRegIpConfig = 0x0014;
    static const uint32_t kRegCurrentIp = 0x0024;
    static const uint32_t kRegCurrentMask = 0x0034;
    static const uint32_t kRegCurrentGateway = 0x0044;
    static const uint32_t kRegPersistentIp = 0x064C;
    static const uint32_t kRegPersistentMask = 0x065C;
    static const uint32_t kRegPersistentGateway = 0x066C;
    static const uint32_t kRegCcp = 0x0A00;
    static const uint32_t kCcpExclusive = 0x1;
    static const uint32_t kCcpControl = 0x2;

    // One control session: all commands leave from one socket, so that a
    // control privilege taken here covers the later writes.
    GvcpClient(uint32_t deviceIp, uint16_t port = kPort, unsigned int timeoutMs = 300, unsigned int retries = 2);
    ~GvcpClient();
    GvcpClient(const GvcpClient&) = delete;
    GvcpClient& operator=(const GvcpClient&) = delete;

    // Layer codes: YV_OK, YV_E_TIMEOUT, YV_E_BUSY (access denied or busy),
    // YV_E_PROTOCOL (any other refusal), YV_E_NETER (no socket).
    int readRegister(uint32_t address, uint32_t* value);
    int writeRegister(uint32_t address, uint32_t value);

    // Whether another application holds the control privilege, as the device
    // answers one asking for it: Free (taken here and given back at once), Held
    // (refused as access denied or busy, or the ask went unanswered while a read
    // was answered: a device that ignores writes from others), Unknown (nothing
    // answered, or another refusal). Each of the 1 + retries asks and the read
    // waits the timeout, longer while the device answers PENDING_ACK; a late
    // answer to the ask still counts.
    enum class Privilege { Free, Held, Unknown };
    Privilege probeControl();

    // A question that does not wait: READREG sent once; its request id, 0 when
    // it could not be sent. Answers come on fd(); answer() reads one that
    // is there, without waiting: true for a READREG answer of this device, of
    // any request (a late one too), with its layer code and value.
    uint16_t sendReadRegister(uint32_t address);
    bool answer(uint16_t* id, int* code, uint32_t* value);
    int fd() const { return m_fd; }
    // Questions leave by the adapter holding adapterIp rather than where the
    // routing table points: a device forced into another adapter's subnet is
    // still on this one's link. An adapter no longer there changes nothing.
    void leaveBy(uint32_t adapterIp);
    // For a client that only asks: fixes the socket to the device's port, so
    // that the route is found once rather than at every question. Answers
    // from elsewhere no longer arrive.
    bool connectToDevice();

    // Asks one device (unicast) for its discovery answer and fills the GigE
    // part of a block from it. False when nothing answered.
    static bool discover(uint32_t deviceIp, YV_CC_DEVICE_INFO* info, unsigned int timeoutMs = 300);

    // A device that no route reaches (another subnet, no default route): the
    // discovery broadcast from each adapter in turn, answered by its MAC. The
    // adapter that found it (0 when none), the block filled from its answer.
    static uint32_t discoverByBroadcast(
        uint16_t macHigh, uint32_t macLow, YV_CC_DEVICE_INFO* info, unsigned int timeoutMs = 300);

    // READREG of one bootstrap register; false on timeout or a refused read.
    static bool readRegister(uint32_t deviceIp, uint32_t address, uint32_t* value, unsigned int timeoutMs = 300);

    // The host address the route to a device leaves from (0 when unknown).
    static uint32_t localAddressFor(uint32_t deviceIp);

    // FORCEIP_CMD by MAC, broadcast from one host adapter, so that it also
    // reaches a device in another subnet. Waits for the acknowledgement, taken
    // only from the device's address before (currentIp) or after (ip).
    static int forceIp(uint32_t adapterIp, uint16_t port, uint16_t macHigh, uint32_t macLow, uint32_t currentIp,
        uint32_t ip, uint32_t mask, uint32_t gateway, unsigned int timeoutMs, unsigned int retries);

    struct ActionAnswer {
        uint32_t sourceIp;
        uint16_t status;
    };
    // ACTION_CMD to a dotted destination, from one adapter (adapterIp != 0)
    // or every IPv4 adapter. With ackTimeoutMs > 0 every acknowledgement that
    // arrives within that time is passed on. Layer code of the sending.
    static int issueAction(const YV_ACTION_CMD_INFO& cmd, uint32_t destIp, uint32_t adapterIp,
        const std::function<void(const ActionAnswer&)>& onAnswer);

private:
    friend class CamFuzzAccess; // fuzz/ answers on the client's own socket

    int transact(const uint8_t* cmd, size_t cmdLen, uint16_t ackCode, uint8_t* ack, size_t ackCap, size_t* ackLen);
    // A register write whose wait PENDING_ACKs stretch; with readAfter, once
    // every try went unanswered, a read whose answer sets *readAnswered.
    int writeAwaited(uint32_t address, uint32_t value, bool readAfter, bool* readAnswered);
    // The discovery question to this client's device and the decoding of its answer.
    bool askDiscovery(YV_CC_DEVICE_INFO* info);
    static void decodeDiscovery(const uint8_t* data, YV_CC_DEVICE_INFO* info);

    int m_fd = -1;
    bool m_connected = false;
    int m_viaIndex = 0;
    uint32_t m_viaIp = 0;
    uint32_t m_deviceIp;
    uint16_t m_port;
    unsigned int m_timeoutMs;
    unsigned int m_retries;
};

#endif // GVCPCLIENT_H
