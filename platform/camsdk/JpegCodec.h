// JPEG streams of the layer (type 0x80180001), over libjpeg-turbo: the
// virtual camera encodes them, the decode and conversion calls read them.
#ifndef JPEGCODEC_H
#define JPEGCODEC_H

#include "YVCameraControl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class JpegCodec
{
public:
    // Whether the bytes start with a JPEG start-of-image marker.
    static bool isJpegStream(const uint8_t* data, size_t length);

    // Encodes Mono8 (gray) or RGB8Packed pixels; false on failure.
    static bool encode(
        const uint8_t* pixels, uint32_t width, uint32_t height, bool gray, int quality, std::vector<uint8_t>& out);

    // Geometry of a stream; gray streams decode to Mono8, others to RGB8Packed.
    static bool info(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height, bool* gray);

    // Decodes into Mono8 or RGB8Packed; dst holds width x height x channels.
    static bool decode(const uint8_t* data, size_t length, bool toGray, uint8_t* dst);

    // The decode call's JPEG branch: fills the record's outputs (also when the destination is
    // too small), then decodes. Returns a layer code.
    static int decodeFrame(YV_CC_HB_DECODE_PARAM* param);
};

#endif // JPEGCODEC_H
