#pragma once

#include <cstdint>

// Result codes of the log service. None of them leaves the process.
namespace tqlog {

constexpr uint32_t kOk = 0;
constexpr uint32_t kNotReady = 0x80000003; // socket not made, or log writer not running
constexpr uint32_t kBadArgument = 0x80000004; // address not local, record longer than a slot
constexpr uint32_t kNoResource = 0x80000006; // memory, file not opened, ring full, thread not started
constexpr uint32_t kRenameFailed = 0x80000101; // SDK_00.log could not be renamed
constexpr uint32_t kSocketNotMade = 0x80000500;
constexpr uint32_t kBindFailed = 0x80000501;
constexpr uint32_t kHostNotFound = 0x80000503;
constexpr uint32_t kReceiveFailed = 0x80000505;
constexpr uint32_t kSelectFailed = 0x80000506;
constexpr uint32_t kNothingReceived = 0x80000507;
constexpr uint32_t kSocketError = 0xFFFFFFFF; // a socket option or name query failed

} // namespace tqlog
