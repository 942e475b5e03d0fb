#pragma once
// Little-endian fields of the USB records and descriptors.

#include <cstdint>

namespace usbbytes {

inline uint32_t u16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

inline uint32_t u24(const uint8_t* p)
{
    return u16(p) | uint32_t(p[2]) << 16;
}

inline uint32_t u32(const uint8_t* p)
{
    return u24(p) | uint32_t(p[3]) << 24;
}

} // namespace usbbytes
