// The layer's own lossless frame format for pixel types with bit 31 set:
// a fixed header (geometry, decoded type, embedded block, checksum), then the
// pixels as prediction residuals packed in groups of 16 samples.
#ifndef HBCODEC_H
#define HBCODEC_H

#include "YVCameraControl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class HbCodec
{
public:
    static const size_t kHeaderSize = 104;

    // Whether the suite's clients decode this base type as an HB frame.
    static bool isCompressible(uint32_t pixelType);

    // Encodes raw pixels into out (resized to the encoded length).
    static void encode(const uint8_t* pixels, size_t length, uint32_t pixelType, uint32_t width, uint32_t height,
        const YV_HB_EMBEDDED_INFO& embedded, std::vector<uint8_t>& out);

    // Whether the bytes start with an HB header.
    static bool isHbStream(const uint8_t* data, size_t length);

    // Fills the outputs of the record from the header (also when the
    // destination is too small), then decodes. Returns a layer code.
    static int decode(YV_CC_HB_DECODE_PARAM* param);

    // Renews the checksum of a frame whose bytes were changed (the fuzz target reaches the
    // decoder past it); false when the bytes hold no HB header.
    static bool seal(uint8_t* data, size_t length);
};

#endif // HBCODEC_H
