// Pixel conversion to Mono8 or RGB8Packed (unpacking, bilinear demosaic,
// YUV, JPEG) and rotation by quarter turns, as the SDK's calls expose them.
#ifndef PIXELCONVERTER_H
#define PIXELCONVERTER_H

#include "YVCameraControl.h"

#include <cstddef>
#include <cstdint>

class PixelConverter
{
public:
    // Bytes of an uncompressed frame of this type, or 0 for unknown types.
    static size_t frameLength(uint32_t pixelType, uint32_t width, uint32_t height);
    static bool isMono(uint32_t pixelType);

    // Converts src into dst (Mono8 or RGB8Packed); *written gets the output
    // length, also when dst is too small. Returns a layer code.
    static int convert(const uint8_t* src, size_t srcLen, uint32_t srcType, uint32_t width, uint32_t height,
        uint32_t dstType, uint8_t* dst, size_t dstSize, size_t* written);
    static int convert(YV_CC_PIXEL_CONVERT_PARAM* param);

    // Rotates clockwise by param->enRotationAngle quarter turns.
    static int rotate(YV_CC_ROTATE_IMAGE_PARAM* param);
};

#endif // PIXELCONVERTER_H
