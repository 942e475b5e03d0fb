/*
 * Turns camera pixel formats into Mono8 or RGB8Packed and rotates images whose pixels fill whole
 * bytes. describe() reduces a pixel type code to a small Format record, and the other functions
 * branch on that record. convert() checks the types, the source length, the destination size and
 * overlap before it writes pixels, then takes one path per kind: JPEG goes to JpegCodec, mono and
 * YUV write straight to the destination, Bayer and colour build an RGB image first. When those
 * last two must give Mono8, the RGB image sits in a per-thread scratch buffer and is reduced to
 * luma afterwards.
 */
#include "PixelConverter.h"
#include "JpegCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum Kind { K_NONE, K_MONO, K_BAYER, K_RGB, K_YUV, K_JPEG };
enum Channel { CH_R, CH_G, CH_B };

// The defaults stand for an unknown type, and callers refuse K_NONE. Fields that belong to another
// kind keep their defaults and carry no meaning.
struct Format {
    Kind kind = K_NONE;
    int depth = 8; // significant bits of a mono or Bayer sample
    bool packed = false; // two samples in three bytes
    int order = 0; // Bayer: 0 GR, 1 RG, 2 GB, 3 BG
    int step = 0; // RGB: bytes per pixel
    int channelBytes = 1; // RGB: 2 for RGB16
    bool bgr = false;
    bool uyvy = false;
};

Format describe(uint32_t type)
{
    Format f;
    const uint32_t id = type & 0xFFFF;
    switch (type) {
    case YV_PIXEL_Mono8:
        f.kind = K_MONO;
        return f;
    case YV_PIXEL_Mono10:
        f.kind = K_MONO;
        f.depth = 10;
        return f;
    case YV_PIXEL_Mono12:
        f.kind = K_MONO;
        f.depth = 12;
        return f;
    case YV_PIXEL_Mono16:
        f.kind = K_MONO;
        f.depth = 16;
        return f;
    case YV_PIXEL_Mono10Packed:
        f.kind = K_MONO;
        f.depth = 10;
        f.packed = true;
        return f;
    case YV_PIXEL_Mono12Packed:
        f.kind = K_MONO;
        f.depth = 12;
        f.packed = true;
        return f;
    case YV_PIXEL_RGB8Packed:
        f.kind = K_RGB;
        f.step = 3;
        return f;
    case YV_PIXEL_BGR8Packed:
        f.kind = K_RGB;
        f.step = 3;
        f.bgr = true;
        return f;
    case YV_PIXEL_RGBA8Packed:
        f.kind = K_RGB;
        f.step = 4;
        return f;
    case YV_PIXEL_BGRA8Packed:
        f.kind = K_RGB;
        f.step = 4;
        f.bgr = true;
        return f;
    case YV_PIXEL_RGB16Packed:
        f.kind = K_RGB;
        f.step = 6;
        f.channelBytes = 2;
        return f;
    case YV_PIXEL_YUV422Packed:
        f.kind = K_YUV;
        f.uyvy = true;
        return f;
    case YV_PIXEL_YUV422_YUYV:
        f.kind = K_YUV;
        return f;
    case YV_PIXEL_JPEG:
        f.kind = K_JPEG;
        return f;
    default:
        break;
    }
    // Bayer types are recognised by their low 16 bits, once the top byte is exactly 0x01. A type
    // with bit 31 set that no case above names therefore ends as K_NONE.
    if ((type >> 24) != 0x01)
        return f;
    struct Range {
        uint32_t first;
        int depth;
        bool packed;
    };
    // Each entry covers four consecutive ids, one per Bayer order. Id 0x0D falls in the range that
    // starts at 0x0C, which gives 10 bits unpacked and order 1, RG.
    static const Range ranges[] = {
        {0x08, 8, false}, {0x0C, 10, false}, {0x10, 12, false}, {0x26, 10, true}, {0x2A, 12, true}, {0x2E, 16, false}};
    for (const Range& r : ranges) {
        if (id >= r.first && id < r.first + 4) {
            f.kind = K_BAYER;
            f.depth = r.depth;
            f.packed = r.packed;
            f.order = int(id - r.first);
        }
    }
    return f;
}

inline uint8_t clip8(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint8_t luma(int r, int g, int b)
{
    // The weights add up to 256, so the shift divides by their sum and 128 rounds. White gives
    // (65280 + 128) >> 8 = 255, so no clamp is needed.
    return uint8_t((77 * r + 150 * g + 29 * b + 128) >> 8);
}

// Mono or Bayer samples reduced to their top 8 bits, one byte per pixel.
void unpack8(const Format& f, const uint8_t* src, size_t pixels, uint8_t* out)
{
    if (f.depth == 8 && !f.packed) {
        std::memcpy(out, src, pixels);
    } else if (f.packed) {
        // Bytes 0 and 2 of each triple hold the high bits of the two pixels.
        for (size_t i = 0; i < pixels; ++i)
            out[i] = src[i / 2 * 3 + (i & 1) * 2];
    } else {
        // Unpacked samples are little-endian 16-bit words. A 10-bit 0x3FF shifted by 2 gives 255;
        // a word with bits set above its depth would exceed a byte, so clip8() caps it.
        const int shift = f.depth - 8;
        for (size_t i = 0; i < pixels; ++i)
            out[i] = clip8((src[2 * i] | src[2 * i + 1] << 8) >> shift);
    }
}

// Which colour sits at (row parity, column parity) for each Bayer order.
const uint8_t kCfa[4][2][2] = {
    {{CH_G, CH_R}, {CH_B, CH_G}}, // GR
    {{CH_R, CH_G}, {CH_G, CH_B}}, // RG
    {{CH_G, CH_B}, {CH_R, CH_G}}, // GB
    {{CH_B, CH_G}, {CH_G, CH_R}}, // BG
};

// Bilinear demosaic; borders mirror so that neighbours keep their colour.
void demosaic(const uint8_t* m, uint32_t w, uint32_t h, int order, uint8_t* rgb)
{
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* c = m + size_t(y) * w;
        // The first row takes row 1 as its upper neighbour and the last row takes row h - 2 as its
        // lower one, which keeps the row parity and so the colour. A plane of one row uses itself,
        // so nothing outside it is read. Columns below follow the same rule.
        const uint8_t* u = m + size_t(y > 0 ? y - 1 : (h > 1 ? 1 : 0)) * w;
        const uint8_t* d = m + size_t(y + 1 < h ? y + 1 : (h > 1 ? h - 2 : 0)) * w;
        const uint8_t* cfa = kCfa[order][y & 1];
        uint8_t* o = rgb + size_t(y) * w * 3;
        for (uint32_t x = 0; x < w; ++x, o += 3) {
            const uint32_t l = x > 0 ? x - 1 : (w > 1 ? 1 : 0);
            const uint32_t r = x + 1 < w ? x + 1 : (w > 1 ? w - 2 : 0);
            const int self = c[x];
            // At a red or blue site the four edge neighbours are green and the four diagonal ones
            // hold the opposite colour. The + 2 rounds the division by 4.
            const int cross = (u[x] + d[x] + c[l] + c[r] + 2) / 4;
            const int diag = (u[l] + u[r] + d[l] + d[r] + 2) / 4;
            const int horiz = (c[l] + c[r] + 1) / 2;
            const int vert = (u[x] + d[x] + 1) / 2;
            switch (cfa[x & 1]) {
            case CH_R:
                o[0] = uint8_t(self);
                o[1] = uint8_t(cross);
                o[2] = uint8_t(diag);
                break;
            case CH_B:
                o[0] = uint8_t(diag);
                o[1] = uint8_t(cross);
                o[2] = uint8_t(self);
                break;
            default:
                o[1] = uint8_t(self);
                // At a green site, red and blue lie on different axes, and the other colour of
                // this row tells which. In row 0 of GR the neighbour in the row is red, so red
                // comes from left and right, blue from above and below.
                if (cfa[(x & 1) ^ 1] == CH_R) {
                    o[0] = uint8_t(horiz);
                    o[2] = uint8_t(vert);
                } else {
                    o[0] = uint8_t(vert);
                    o[2] = uint8_t(horiz);
                }
                break;
            }
        }
    }
}

void colourToRgb(const Format& f, const uint8_t* src, size_t pixels, uint8_t* rgb)
{
    const int hi = f.channelBytes - 1; // the high byte of a little-endian channel
    for (size_t i = 0; i < pixels; ++i) {
        // The step skips bytes that are not colour: an RGBA pixel advances by 4 while 3 are read.
        // For RGB16 hi is 1, so bytes 1, 3 and 5 of the 6 are taken.
        const uint8_t* p = src + i * f.step;
        const uint8_t r = p[hi], g = p[f.channelBytes + hi], b = p[2 * f.channelBytes + hi];
        rgb[3 * i] = f.bgr ? b : r;
        rgb[3 * i + 1] = g;
        rgb[3 * i + 2] = f.bgr ? r : b;
    }
}

// YUV 4:2:2, full-range BT.601; pixels pair up along the whole stream.
void yuvToRgb(const Format& f, const uint8_t* src, size_t pixels, uint8_t* rgb, uint8_t* mono)
{
    for (size_t i = 0; i < pixels; ++i) {
        // Two pixels share one group of four bytes, with one U and one V. Pixel 5 reads the group
        // at byte 8 and takes its second Y.
        const uint8_t* p = src + i / 2 * 4;
        const int yy = f.uyvy ? p[1 + (i & 1) * 2] : p[(i & 1) * 2];
        // convert() passes the same address as rgb and mono for Mono8, so the continue is needed
        // to keep the RGB writes below from running over the plane.
        if (mono) {
            mono[i] = uint8_t(yy);
            continue;
        }
        const int u = (f.uyvy ? p[0] : p[1]) - 128;
        const int v = (f.uyvy ? p[2] : p[3]) - 128;
        // The factors are fixed point, scaled by 256: 359 stands for about 1.402. With yy = 200
        // and v = 100 red becomes 200 + 140 = 340, which clip8() caps at 255.
        rgb[3 * i] = clip8(yy + ((359 * v) >> 8));
        rgb[3 * i + 1] = clip8(yy - ((88 * u + 183 * v) >> 8));
        rgb[3 * i + 2] = clip8(yy + ((454 * u) >> 8));
    }
}

std::vector<uint8_t>& scratch()
{
    // The vector keeps its capacity between frames, so a steady stream does not allocate each
    // time. Its contents last until the next conversion on the same thread that uses it.
    thread_local std::vector<uint8_t> s;
    return s;
}

// Assigning this struct copies one whole pixel with a size fixed at compile time. It holds bytes
// alone, so it has no alignment needs and can overlay a plain byte buffer.
template <size_t N> struct Pixel {
    uint8_t b[N];
};

template <size_t N> void rotatePixels(const uint8_t* src, uint32_t w, uint32_t h, uint32_t angle, uint8_t* dst)
{
    const Pixel<N>* s = reinterpret_cast<const Pixel<N>*>(src);
    Pixel<N>* d = reinterpret_cast<Pixel<N>*>(dst);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const Pixel<N>& p = s[size_t(y) * w + x];
            switch (angle) {
            case YV_IMAGE_ROTATE_90:
                // The result is h pixels wide. In a 3 x 2 image the top-left pixel goes to index
                // 1, the top-right corner of the new 2-pixel row.
                d[size_t(x) * h + (h - 1 - y)] = p;
                break;
            case YV_IMAGE_ROTATE_180:
                d[size_t(h - 1 - y) * w + (w - 1 - x)] = p;
                break;
            default:
                // This is the 270 degree case: in the same 3 x 2 image the top-left pixel goes to
                // index 4, the bottom-left corner. rotate() has to refuse other angles beforehand.
                d[size_t(w - 1 - x) * h + y] = p;
                break;
            }
        }
    }
}

bool overlaps(const uint8_t* a, size_t an, const uint8_t* b, size_t bn)
{
    // Both ranges exclude their end, so buffers that merely touch do not count as overlapping.
    return a < b + bn && b < a + an;
}

} // namespace

size_t PixelConverter::frameLength(uint32_t pixelType, uint32_t width, uint32_t height)
{
    const Format f = describe(pixelType);
    if (f.kind == K_NONE || f.kind == K_JPEG)
        return 0;
    // Bits 16 to 23 of the type code hold the bits per pixel. Five pixels of 12 bits are 60 bits,
    // which round up to 8 bytes.
    const size_t bits = (pixelType >> 16) & 0xFF;
    return (size_t(width) * height * bits + 7) / 8;
}

bool PixelConverter::isMono(uint32_t pixelType)
{
    return describe(pixelType).kind == K_MONO;
}

int PixelConverter::convert(const uint8_t* src, size_t srcLen, uint32_t srcType, uint32_t width, uint32_t height,
    uint32_t dstType, uint8_t* dst, size_t dstSize, size_t* written)
{
    *written = 0;
    if (!src || width == 0 || height == 0)
        return YV_E_HANDLE;
    if (dstType != YV_PIXEL_Mono8 && dstType != YV_PIXEL_RGB8Packed)
        return YV_E_SUPPORT;
    const Format f = describe(srcType);
    if (f.kind == K_NONE)
        return YV_E_SUPPORT;
    const bool toMono = dstType == YV_PIXEL_Mono8;
    const size_t pixels = size_t(width) * height;
    const size_t need = pixels * (toMono ? 1 : 3);
    *written = need;
    if (f.kind == K_JPEG) {
        uint32_t jw = 0, jh = 0;
        bool gray = false;
        // JpegCodec::decode() writes as many pixels as the stream states, while need comes from
        // the arguments, so a stream of another size must be refused before the destination check.
        if (!JpegCodec::info(src, srcLen, &jw, &jh, &gray) || jw != width || jh != height)
            return YV_E_FRAME_DATA;
    } else if (srcLen < frameLength(srcType, width, height)) {
        return YV_E_INCOMPLETE;
    }
    if (!dst || dstSize < need)
        return YV_E_BUFOVER;
    // The conversions write dst while they still read src, so a shared region would destroy source
    // pixels not yet used.
    if (overlaps(src, srcLen, dst, need))
        return YV_E_HANDLE;

    switch (f.kind) {
    case K_JPEG:
        return JpegCodec::decode(src, srcLen, toMono, dst) ? YV_OK : YV_E_FRAME_DATA;
    case K_MONO:
        // The plane is written to the front of dst even when RGB is asked; need is then three
        // times as long and leaves room for the spread.
        unpack8(f, src, pixels, dst);
        if (!toMono) {
            // Spread from the end so that the plane and the result share dst.
            for (size_t i = pixels; i-- > 0;)
                dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = dst[i];
        }
        return YV_OK;
    case K_YUV:
        yuvToRgb(f, src, pixels, dst, toMono ? dst : nullptr);
        return YV_OK;
    default:
        break;
    }
    // Bayer and colour: an RGB image first, then luma when Mono8 is asked.
    std::vector<uint8_t>& tmp = scratch();
    uint8_t* rgb = dst;
    if (toMono) {
        tmp.resize(pixels * 3);
        rgb = tmp.data();
    }
    if (f.kind == K_BAYER) {
        // demosaic() reads neighbouring rows, so the whole plane must exist first. It has its own
        // buffer because the scratch one may hold the RGB image at the same time.
        std::vector<uint8_t> plane(pixels);
        unpack8(f, src, pixels, plane.data());
        demosaic(plane.data(), width, height, f.order, rgb);
    } else {
        colourToRgb(f, src, pixels, rgb);
    }
    if (toMono) {
        for (size_t i = 0; i < pixels; ++i)
            dst[i] = luma(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return YV_OK;
}

int PixelConverter::convert(YV_CC_PIXEL_CONVERT_PARAM* param)
{
    if (!param)
        return YV_E_HANDLE;
    size_t written = 0;
    const int code = convert(param->pSrcData, param->nSrcDataLen, param->enSrcPixelType, param->nWidth, param->nHeight,
        param->enDstPixelType, param->pDstBuffer, param->nDstBufferSize, &written);
    // The length is stored on failure too, and stays 0 when the call was refused before the size
    // was known.
    param->nDstLen = uint32_t(written);
    return code;
}

int PixelConverter::rotate(YV_CC_ROTATE_IMAGE_PARAM* param)
{
    if (!param || !param->pSrcData || param->nWidth == 0 || param->nHeight == 0)
        return YV_E_HANDLE;
    const uint32_t angle = param->enRotationAngle;
    if (angle < YV_IMAGE_ROTATE_90 || angle > YV_IMAGE_ROTATE_270)
        return YV_E_GC_OUT_OF_RANGE;
    // Pixels that stand alone; Bayer, YUV and packed pixels do not.
    const Format f = describe(param->enPixelType);
    size_t bpp = 0;
    // Unpacked mono above 8 bits takes two bytes whatever its depth. A kind that matches neither
    // branch leaves bpp at 0 and is refused.
    if (f.kind == K_MONO && !f.packed)
        bpp = f.depth == 8 ? 1 : 2;
    else if (f.kind == K_RGB)
        bpp = size_t(f.step);
    if (bpp == 0)
        return YV_E_SUPPORT;
    const uint32_t w = param->nWidth, h = param->nHeight;
    const size_t len = size_t(w) * h * bpp;
    if (param->nSrcDataLen < len)
        return YV_E_INCOMPLETE;
    // Set before the destination is checked, so a caller can learn the length from a call that
    // returns YV_E_BUFOVER.
    param->nDstBufLen = uint32_t(len);
    if (!param->pDstBuf || param->nDstBufSize < len)
        return YV_E_BUFOVER;
    if (overlaps(param->pSrcData, len, param->pDstBuf, len))
        return YV_E_HANDLE;
    switch (bpp) {
    case 1:
        rotatePixels<1>(param->pSrcData, w, h, angle, param->pDstBuf);
        break;
    case 2:
        rotatePixels<2>(param->pSrcData, w, h, angle, param->pDstBuf);
        break;
    case 3:
        rotatePixels<3>(param->pSrcData, w, h, angle, param->pDstBuf);
        break;
    case 4:
        rotatePixels<4>(param->pSrcData, w, h, angle, param->pDstBuf);
        break;
    // describe() yields steps of 3, 4 and 6, so the one size left here is 6, RGB16.
    default:
        rotatePixels<6>(param->pSrcData, w, h, angle, param->pDstBuf);
        break;
    }
    // A quarter turn swaps the sides, and the record is updated in place to describe the result.
    // This happens on success alone; a failed call leaves width and height as they were.
    if (angle != YV_IMAGE_ROTATE_180) {
        param->nWidth = h;
        param->nHeight = w;
    }
    return YV_OK;
}
