// A media handle for one test, and the test images' byte type.
#ifndef MEDIATESTHANDLE_H
#define MEDIATESTHANDLE_H

#include "ClipWorks.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

class MediaTestHandle
{
public:
    MediaTestHandle()
        : h(YV_MP_CreateHandle())
    {
    }
    ~MediaTestHandle() { YV_MP_DestroyHandle(h); }
    MediaTestHandle(const MediaTestHandle&) = delete;
    MediaTestHandle& operator=(const MediaTestHandle&) = delete;

    // Repeatable pseudo-random bytes.
    static Bytes noise(size_t n, uint32_t seed = 99)
    {
        Bytes b(n);
        for (auto& v : b) {
            seed = seed * 1103515245u + 12345u;
            v = uint8_t(seed >> 16);
        }
        return b;
    }

    YV_MP_HANDLE h;
};

#endif
