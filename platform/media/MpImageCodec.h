// Image files and JPEG frames through Qt's image readers and writers.
#ifndef MPIMAGECODEC_H
#define MPIMAGECODEC_H

#include "ClipWorks.h"

#include <vector>

class MpPixelConverter;

class MpImageCodec
{
public:
    // Converts the image to Mono8 (mono types) or RGB8 (the others) in scratch and writes it.
    static int save(const YV_MP_SAVE_IMAGE_PARAM& p, MpPixelConverter& converter, const int32_t* matrix,
        std::vector<uint8_t>& scratch);
    static int decodeFile(YV_MP_DECODE_FILE_PARAM& p);
    static int decodeJpeg(YV_MP_DECODE_PARAM& p);
    static int jpegInfo(YV_MP_IMAGE_INFO& p);
};

#endif
