#pragma once

#include <cstdint>
#include <memory>

// One receive: what the caller hands in, and what comes back.
struct StructYvUdpRecvRequest {
    const uint8_t* pBuffer = nullptr; // out: the datagram, valid until the next receive
    uint32_t nLength = 0; // out
    uint32_t nFromAddress = 0; // out: sender, host order
    uint16_t nFromPort = 0; // out
    uint32_t nTimeoutUs = 10000; // in
    bool bWait = true; // in: wait up to the time-out for a datagram
    uint32_t nSetupStatus = 0; // out: the endpoint's set-up status
};

// A UDP receiving endpoint on a local IPv4 address. Copies share one endpoint;
// the socket closes with the last of them.
class CYvUdp
{
public:
    static constexpr uint32_t kAnyAddress = 0;
    static constexpr uint32_t kLoopbackAddress = 0x7F000001;
    static constexpr uint32_t kReceiveBufferSize = 8192;

    CYvUdp(); // any local address, a port the system chooses
    CYvUdp(uint32_t nAddress, uint16_t nPort);
    CYvUdp(const CYvUdp& other) = default;
    CYvUdp& operator=(const CYvUdp& other) = default;
    ~CYvUdp();

    // 0 when the socket was made, set up and bound; else the failing step's code.
    uint32_t SetupStatus() const;
    // The system's error number of the failing set-up step; 0 when none was given.
    int SetupErrno() const;
    // The port the socket really got (0 before binding).
    uint16_t Port() const;
    uint32_t Receive(StructYvUdpRecvRequest& request);
    void Close();

private:
    struct Endpoint;
    std::shared_ptr<Endpoint> m_pEndpoint;
};
