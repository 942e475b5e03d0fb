// Small GigE Vision control protocol client for what Aravis does not offer:
// the full discovery answer of one device and register reads without control.
#ifndef GVCPCLIENT_H
#define GVCPCLIENT_H

#include "YVCameraControl.h"

#include <cstdint>

class GvcpClient
{
public:
    static const uint16_t kPort = 3956;

    // Asks one device (unicast) for its discovery answer and fills the GigE
    // part of a block from it. False when nothing answered.
    static bool discover(uint32_t deviceIp, YV_CC_DEVICE_INFO *info, unsigned int timeoutMs = 300);

    // READREG of one bootstrap register; false on timeout or a refused read.
    static bool readRegister(uint32_t deviceIp, uint32_t address, uint32_t *value, unsigned int timeoutMs = 300);

    // The host address the route to a device leaves from (0 when unknown).
    static uint32_t localAddressFor(uint32_t deviceIp);

private:
    static bool transact(uint32_t deviceIp, const uint8_t *cmd, size_t cmdLen, uint16_t ackCode,
                         uint8_t *ack, size_t ackCap, size_t *ackLen, unsigned int timeoutMs);
};

#endif // GVCPCLIENT_H
