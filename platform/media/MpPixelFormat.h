// What the converters need to know of one library pixel type.
#ifndef MPPIXELFORMAT_H
#define MPPIXELFORMAT_H

#include <cstdint>

class MpPixelFormat
{
public:
    enum Kind { Unknown, Mono, Bayer, Yuv422, Rgb };
    // Sample layouts of mono and Bayer data.
    enum Sample { Byte, Word, Packed };

    static MpPixelFormat of(uint32_t libType);

    // Bytes of a width x height image; 0 for an unknown type.
    uint64_t imageSize(uint32_t width, uint32_t height) const;

    Kind kind = Unknown;
    Sample sample = Byte;
    int bits = 8; // significant bits of a mono or Bayer sample
    // Bayer: position of the red site inside the 2 x 2 cell.
    int redX = 0;
    int redY = 0;
    // Yuv422: true for U Y V Y, false for Y U Y V.
    bool uyvy = false;
    // Rgb: bytes per pixel and the byte offsets of red, green and blue.
    int bytesPerPixel = 1;
    int r = 0, g = 1, b = 2;
};

#endif
