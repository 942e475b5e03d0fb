#include "MpPixelFormat.h"

#include "ClipWorks.h"

namespace {

MpPixelFormat mono(MpPixelFormat::Sample sample, int bits)
{
    MpPixelFormat f;
    f.kind = MpPixelFormat::Mono;
    f.sample = sample;
    f.bits = bits;
    return f;
}

// Phase named after the first row: RG = red at (0, 0), GR = (1, 0), GB = (0, 1), BG = (1, 1).
enum Phase { RG, GR, GB, BG };

MpPixelFormat bayer(Phase phase, MpPixelFormat::Sample sample, int bits)
{
    MpPixelFormat f = mono(sample, bits);
    f.kind = MpPixelFormat::Bayer;
    f.redX = (phase == GR || phase == BG) ? 1 : 0;
    f.redY = (phase == GB || phase == BG) ? 1 : 0;
    return f;
}

MpPixelFormat rgb(int bytesPerPixel, int r, int g, int b)
{
    MpPixelFormat f;
    f.kind = MpPixelFormat::Rgb;
    f.bytesPerPixel = bytesPerPixel;
    f.r = r;
    f.g = g;
    f.b = b;
    return f;
}

MpPixelFormat yuv(bool uyvy)
{
    MpPixelFormat f;
    f.kind = MpPixelFormat::Yuv422;
    f.uyvy = uyvy;
    f.bytesPerPixel = 2;
    return f;
}

} // namespace

MpPixelFormat MpPixelFormat::of(uint32_t libType)
{
    switch (libType) {
    case YV_MP_PIXEL_MONO8:
        return mono(Byte, 8);
    case YV_MP_PIXEL_MONO10:
        return mono(Word, 10);
    case YV_MP_PIXEL_MONO12:
        return mono(Word, 12);
    case YV_MP_PIXEL_MONO10_PACKED:
        return mono(Packed, 10);
    case YV_MP_PIXEL_MONO12_PACKED:
        return mono(Packed, 12);
    case YV_MP_PIXEL_MONO16:
        return mono(Word, 16);
    case YV_MP_PIXEL_BAYGR8:
        return bayer(GR, Byte, 8);
    case YV_MP_PIXEL_BAYRG8:
        return bayer(RG, Byte, 8);
    case YV_MP_PIXEL_BAYGB8:
        return bayer(GB, Byte, 8);
    case YV_MP_PIXEL_BAYBG8:
        return bayer(BG, Byte, 8);
    case YV_MP_PIXEL_BAYGB10:
        return bayer(GB, Word, 10);
    case YV_MP_PIXEL_BAYGB10_PACKED:
        return bayer(GB, Packed, 10);
    case YV_MP_PIXEL_BAYBG10:
        return bayer(BG, Word, 10);
    case YV_MP_PIXEL_BAYBG10_PACKED:
        return bayer(BG, Packed, 10);
    case YV_MP_PIXEL_BAYRG10:
        return bayer(RG, Word, 10);
    case YV_MP_PIXEL_BAYRG10_PACKED:
        return bayer(RG, Packed, 10);
    case YV_MP_PIXEL_BAYGR10:
        return bayer(GR, Word, 10);
    case YV_MP_PIXEL_BAYGR10_PACKED:
        return bayer(GR, Packed, 10);
    case YV_MP_PIXEL_BAYGB12:
        return bayer(GB, Word, 12);
    case YV_MP_PIXEL_BAYGB12_PACKED:
        return bayer(GB, Packed, 12);
    case YV_MP_PIXEL_BAYBG12:
        return bayer(BG, Word, 12);
    case YV_MP_PIXEL_BAYBG12_PACKED:
        return bayer(BG, Packed, 12);
    case YV_MP_PIXEL_BAYRG12:
        return bayer(RG, Word, 12);
    case YV_MP_PIXEL_BAYRG12_PACKED:
        return bayer(RG, Packed, 12);
    case YV_MP_PIXEL_BAYGR12:
        return bayer(GR, Word, 12);
    case YV_MP_PIXEL_BAYGR12_PACKED:
        return bayer(GR, Packed, 12);
    case YV_MP_PIXEL_BAYGR16:
        return bayer(GR, Word, 16);
    case YV_MP_PIXEL_BAYRG16:
        return bayer(RG, Word, 16);
    case YV_MP_PIXEL_BAYGB16:
        return bayer(GB, Word, 16);
    case YV_MP_PIXEL_BAYBG16:
        return bayer(BG, Word, 16);
    case YV_MP_PIXEL_YUV422:
        return yuv(true);
    case YV_MP_PIXEL_YUV422_YUYV:
        return yuv(false);
    case YV_MP_PIXEL_RGB8:
        return rgb(3, 0, 1, 2);
    case YV_MP_PIXEL_BGR8:
        return rgb(3, 2, 1, 0);
    case YV_MP_PIXEL_RGBA8:
        return rgb(4, 0, 1, 2);
    case YV_MP_PIXEL_BGRA8:
        return rgb(4, 2, 1, 0);
    default:
        return MpPixelFormat();
    }
}

uint64_t MpPixelFormat::imageSize(uint32_t width, uint32_t height) const
{
    const uint64_t pixels = uint64_t(width) * height;
    switch (kind) {
    case Unknown:
        return 0;
    case Mono:
    case Bayer:
        if (sample == Packed)
            return (pixels * 3 + 1) / 2; // packing runs over the whole image, not per row
        return sample == Word ? pixels * 2 : pixels;
    case Yuv422:
    case Rgb:
        return pixels * uint64_t(bytesPerPixel);
    }
    return 0;
}
