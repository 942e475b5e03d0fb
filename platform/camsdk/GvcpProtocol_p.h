// The GigE Vision control protocol's header fields, command codes and status codes, as
// the command client and the message channel both speak them.
#ifndef GVCPPROTOCOL_P_H
#define GVCPPROTOCOL_P_H

#include <cstddef>
#include <cstdint>

namespace gvcp {

constexpr uint8_t kKey = 0x42;
constexpr uint8_t kFlagAck = 0x01;
// GigE Vision 2.0: events carry 64-bit block ids.
constexpr uint8_t kFlagExtendedId = 0x10;
constexpr uint8_t kFlagScheduled = 0x80;
constexpr size_t kHeader = 8;

constexpr uint16_t kDiscoveryCmd = 0x0002;
constexpr uint16_t kDiscoveryAck = 0x0003;
constexpr uint16_t kForceIpCmd = 0x0004;
constexpr uint16_t kForceIpAck = 0x0005;
constexpr uint16_t kReadRegCmd = 0x0080;
constexpr uint16_t kReadRegAck = 0x0081;
constexpr uint16_t kWriteRegCmd = 0x0082;
constexpr uint16_t kWriteRegAck = 0x0083;
constexpr uint16_t kPendingAck = 0x0089;
constexpr uint16_t kEventCmd = 0x00C0;
constexpr uint16_t kEventAck = 0x00C1;
constexpr uint16_t kEventDataCmd = 0x00C2;
constexpr uint16_t kEventDataAck = 0x00C3;
constexpr uint16_t kActionCmd = 0x0100;
constexpr uint16_t kActionAck = 0x0101;

constexpr uint16_t kStatusAccessDenied = 0x8006;
constexpr uint16_t kStatusBusy = 0x8007;

} // namespace gvcp

#endif // GVCPPROTOCOL_P_H
