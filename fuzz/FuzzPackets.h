// Splits a fuzz input into datagrams: each is a 16-bit big-endian length and that many bytes;
// a last one cut short keeps what there is.
#pragma once

#include <cstddef>
#include <cstdint>

template <class Fn> void forEachPacket(const uint8_t* data, size_t size, Fn fn)
{
    while (size >= 2) {
        size_t n = size_t(data[0]) << 8 | data[1];
        data += 2;
        size -= 2;
        if (n > size)
            n = size;
        fn(data, n);
        data += n;
        size -= n;
    }
}
