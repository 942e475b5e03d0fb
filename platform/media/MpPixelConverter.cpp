#include "MpPixelConverter.h"

#include "ClipWorks.h"
#include "MpCpu_p.h"
#include "MpDemosaic.h"
#include "MpPixelFormat.h"
#include "YVSBandPool.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#define MP_X86 1
#endif

namespace {

#ifdef MP_X86
// The upper bytes of 16 packed pixels (24 bytes): bytes 0 and 2 of each 3-byte group.
// Two overlapping loads, so nothing past the 24 bytes is read.
__attribute__((target("ssse3"))) uint32_t packedUpperSsse3(const uint8_t* g, uint32_t pairs, uint8_t* out)
{
    const __m128i first = _mm_setr_epi8(0, 2, 3, 5, 6, 8, 9, 11, 12, 14, -128, -128, -128, -128, -128, -128);
    const __m128i second
        = _mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 7, 9, 10, 12, 13, 15);
    uint32_t done = 0;
    for (; done + 8 <= pairs; done += 8, g += 24, out += 16) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 8));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(lo, first), _mm_shuffle_epi8(hi, second)));
    }
    return done;
}
#endif

constexpr int kRingRows = 2 * MpDemosaic::kReach + 1;

// Mirror about the first and last index, so that a mirrored Bayer site keeps its colour.
inline int mirror(int i, int n)
{
    if (i < 0)
        i = -i;
    if (i >= n)
        i = 2 * n - 2 - i;
    return std::clamp(i, 0, n - 1);
}

// One row of width samples, starting at pixel index first, reduced to 8 bits.
void unpackRow8(const MpPixelFormat& f, const uint8_t* src, uint64_t first, uint32_t width, uint8_t* out)
{
    switch (f.sample) {
    case MpPixelFormat::Byte:
        std::memcpy(out, src + first, width);
        break;
    case MpPixelFormat::Word: {
        const uint8_t* p = src + 2 * first;
        const int shift = f.bits - 8;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned v = unsigned(p[2 * x] | (p[2 * x + 1] << 8)) >> shift;
            out[x] = uint8_t(v > 255 ? 255 : v); // bits above the depth are noise
        }
        break;
    }
    case MpPixelFormat::Packed: {
        // Two pixels in three bytes; bytes 0 and 2 hold the eight upper bits of the
        // first and the second pixel, byte 1 their low bits.
        uint32_t x = 0;
        const uint8_t* g = src + (first / 2) * 3;
        if (first & 1) {
            out[x++] = g[2];
            g += 3;
        }
#ifdef MP_X86
        if (MpCpu::hasSsse3()) {
            const uint32_t pairs = packedUpperSsse3(g, (width - x) / 2, out + x);
            x += 2 * pairs;
            g += 3 * pairs;
        }
#endif
        for (; x + 1 < width; x += 2, g += 3) {
            out[x] = g[0];
            out[x + 1] = g[2];
        }
        if (x < width)
            out[x] = g[0];
        break;
    }
    }
}

// BT.601 full range, as cameras deliver it; coefficients in 1/1024.
inline void yuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int d = u - 128, e = v - 128;
    r = uint8_t(std::clamp(y + ((1436 * e + 512) >> 10), 0, 255));
    g = uint8_t(std::clamp(y - ((352 * d + 731 * e + 512) >> 10), 0, 255));
    b = uint8_t(std::clamp(y + ((1815 * d + 512) >> 10), 0, 255));
}

// BT.601 into video range, as swscale converts RGB for the encoders, in 1/32768:
// luma 16..235 from Kr = 0.299 and Kb = 0.114, chroma 128 +- 112.
constexpr int fixed15(double k)
{
    return int(k * 32768.0 + (k < 0 ? -0.5 : 0.5));
}
constexpr double kKr = 0.299, kKb = 0.114, kKg = 1.0 - kKr - kKb;
constexpr double kLumaScale = 219.0 / 255.0, kChromaScale = 224.0 / 255.0;
constexpr int kYr = fixed15(kKr * kLumaScale), kYg = fixed15(kKg * kLumaScale), kYb = fixed15(kKb * kLumaScale);
constexpr int kUr = fixed15(-kKr / (2 * (1 - kKb)) * kChromaScale),
              kUg = fixed15(-kKg / (2 * (1 - kKb)) * kChromaScale), kUb = fixed15(0.5 * kChromaScale);
constexpr int kVr = fixed15(0.5 * kChromaScale), kVg = fixed15(-kKg / (2 * (1 - kKr)) * kChromaScale),
              kVb = fixed15(-kKb / (2 * (1 - kKr)) * kChromaScale);

// One row's red, green and blue planes.
struct RgbRow {
    const uint8_t *r, *g, *b;
};

inline uint8_t lumaOf(const RgbRow& p, int x)
{
    return uint8_t(((kYr * p.r[x] + kYg * p.g[x] + kYb * p.b[x] + (1 << 14)) >> 15) + 16);
}

// Chroma of the pixel pair at x: the pair's sum, halved with the 1/32768.
inline uint8_t chromaOf(int kr, int kg, int kb, const RgbRow& p, int x)
{
    const int v
        = ((kr * (p.r[x] + p.r[x + 1]) + kg * (p.g[x] + p.g[x + 1]) + kb * (p.b[x] + p.b[x + 1]) + (1 << 15)) >> 16)
        + 128;
    return uint8_t(std::clamp(v, 0, 255));
}

#ifdef MP_X86
// The vector form in 16-bit lanes, 32 pixels a step: each term is a high-half product
// of a sample shifted up and twice the coefficient, so the sums stay within 16 bits;
// the truncated products leave the results within a level of the exact ones.
__attribute__((target("avx2"))) inline __m256i bytes32(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Luma of 16 pixels held as v << 8: the samples meet 2k, giving Y in 1/256.
__attribute__((target("avx2"))) inline __m256i luma16(__m256i r, __m256i g, __m256i b)
{
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(r, _mm256_set1_epi16(int16_t(2 * kYr))),
                                             _mm256_mulhi_epu16(g, _mm256_set1_epi16(int16_t(2 * kYg)))),
        _mm256_add_epi16(
            _mm256_mulhi_epu16(b, _mm256_set1_epi16(int16_t(2 * kYb))), _mm256_set1_epi16(16 * 256 + 128)));
    return _mm256_srli_epi16(sum, 8);
}

__attribute__((target("avx2"))) inline void storeLuma(const RgbRow& p, int x, uint8_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i r = bytes32(p.r + x), g = bytes32(p.g + x), b = bytes32(p.b + x);
    const __m256i lo
        = luma16(_mm256_unpacklo_epi8(zero, r), _mm256_unpacklo_epi8(zero, g), _mm256_unpacklo_epi8(zero, b));
    const __m256i hi
        = luma16(_mm256_unpackhi_epi8(zero, r), _mm256_unpackhi_epi8(zero, g), _mm256_unpackhi_epi8(zero, b));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
}

// Sums of the 16 pixel pairs of 32 samples, as s << 6, in order within each 128-bit half.
__attribute__((target("avx2"))) inline __m256i pairSums(const uint8_t* p)
{
    return _mm256_slli_epi16(_mm256_maddubs_epi16(bytes32(p), _mm256_set1_epi8(1)), 6);
}

// One chroma of 16 pixel pairs in 1/128: the pair sums as s << 6 meet 2k.
__attribute__((target("avx2"))) inline __m256i chroma16(__m256i rs, __m256i gs, __m256i bs, int kr, int kg, int kb)
{
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(rs, _mm256_set1_epi16(int16_t(2 * kr))),
                                             _mm256_mulhi_epi16(gs, _mm256_set1_epi16(int16_t(2 * kg)))),
        _mm256_mulhi_epi16(bs, _mm256_set1_epi16(int16_t(2 * kb))));
    return _mm256_srai_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128 * 128 + 64)), 7);
}

// Two rows into two luma rows, and chroma of the bottom row's pixel pairs, where
// swscale takes it; returns the columns done.
__attribute__((target("avx2"))) int yuvRowPairAvx2(
    const RgbRow& top, const RgbRow& bottom, int width, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v)
{
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        storeLuma(top, x, y0 + x);
        storeLuma(bottom, x, y1 + x);
        const __m256i rs = pairSums(bottom.r + x), gs = pairSums(bottom.g + x), bs = pairSums(bottom.b + x);
        const __m256i uv
            = _mm256_packus_epi16(chroma16(rs, gs, bs, kUr, kUg, kUb), chroma16(rs, gs, bs, kVr, kVg, kVb));
        // U of pairs 0-7, V of 0-7 | U of 8-15, V of 8-15.
        const __m256i planar = _mm256_permute4x64_epi64(uv, 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x / 2), _mm256_castsi256_si128(planar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x / 2), _mm256_extracti128_si256(planar, 1));
    }
    return x;
}
#endif

// width: even. As yuvRowPairAvx2.
void yuvRowPair(const RgbRow& top, const RgbRow& bottom, int width, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v)
{
    int x = 0;
#ifdef MP_X86
    if (MpCpu::hasAvx2())
        x = yuvRowPairAvx2(top, bottom, width, y0, y1, u, v);
#endif
    for (; x < width; x += 2) {
        y0[x] = lumaOf(top, x);
        y0[x + 1] = lumaOf(top, x + 1);
        y1[x] = lumaOf(bottom, x);
        y1[x + 1] = lumaOf(bottom, x + 1);
        u[x / 2] = chromaOf(kUr, kUg, kUb, bottom, x);
        v[x / 2] = chromaOf(kVr, kVg, kVb, bottom, x);
    }
}

bool growTo(std::vector<uint8_t>& v, size_t n)
{
    if (v.size() >= n)
        return true;
    try {
        v.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

bool MpPixelConverter::canConvert(uint32_t srcType, uint32_t dstType)
{
    const MpPixelFormat src = MpPixelFormat::of(srcType);
    if (src.kind == MpPixelFormat::Unknown)
        return false;
    if (dstType == YV_MP_PIXEL_MONO8)
        return src.kind == MpPixelFormat::Mono;
    return dstType == YV_MP_PIXEL_RGB8 || dstType == YV_MP_PIXEL_BGRA8;
}

bool MpPixelConverter::prepareBands(const Job& job, const MpPixelFormat& src, int count)
{
    if (m_bands.size() < size_t(count)) {
        try {
            m_bands.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        Band& b = m_bands[size_t(i)];
        if (!growTo(b.row, job.width) || !growTo(b.rgbRow, size_t(job.width) * 3))
            return false;
        if (src.kind == MpPixelFormat::Bayer) {
            const size_t stride = size_t(job.width) + 2 * MpDemosaic::kReach;
            if (!growTo(b.ring, stride * kRingRows))
                return false;
            b.ringRows.assign(kRingRows, -1);
        }
    }
    return true;
}

int MpPixelConverter::convert(const Job& job, uint64_t* written)
{
    if (written)
        *written = 0;
    if (!job.src || !job.dst || job.width == 0 || job.height == 0)
        return YV_MP_E_PARAM;
    if (!canConvert(job.srcType, job.dstType))
        return YV_MP_E_SUPPORT;
    const MpPixelFormat src = MpPixelFormat::of(job.srcType);
    if (job.halfSize && (src.kind != MpPixelFormat::Bayer || job.dstType != YV_MP_PIXEL_RGB8))
        return YV_MP_E_SUPPORT;
    if (job.halfSize && (job.width < 2 || job.height < 2))
        return YV_MP_E_PARAM;
    const uint64_t dstLen = job.halfSize ? uint64_t(job.width / 2) * (job.height / 2) * 3
                                         : MpPixelFormat::of(job.dstType).imageSize(job.width, job.height);
    if (job.srcLen < src.imageSize(job.width, job.height) || job.dstSize < dstLen)
        return YV_MP_E_BUFSIZE;
    YVSBandPool& pool = YVSBandPool::instance();
    // The half-size picture pays for bands by its own, smaller size.
    const int64_t pixels = job.halfSize ? int64_t(job.width / 2) * (job.height / 2) : int64_t(job.width) * job.height;
    const int bands = pool.bandCount(pixels);
    if (!prepareBands(job, src, bands))
        return YV_MP_E_NOMEM;

    if (job.halfSize) {
        // Bands of output rows, one per source row pair.
        pool.run(int(job.height / 2), bands, 1,
            [&](int b, int y0, int y1) { toHalfSize(job, src, m_bands[size_t(b)], uint32_t(y0), uint32_t(y1)); });
    } else if (job.dstType == YV_MP_PIXEL_MONO8 && src.sample == MpPixelFormat::Byte) {
        std::memcpy(job.dst, job.src, size_t(dstLen));
    } else {
        // Even band starts keep every band's Bayer phase that of the frame.
        pool.run(int(job.height), bands, 2, [&](int b, int y0, int y1) {
            Band& band = m_bands[size_t(b)];
            switch (job.dstType) {
            case YV_MP_PIXEL_MONO8:
                for (int y = y0; y < y1; ++y)
                    unpackRow8(src, job.src, uint64_t(y) * job.width, job.width, job.dst + size_t(y) * job.width);
                break;
            case YV_MP_PIXEL_RGB8:
                toColour<3, 0, 2>(job, src, band, uint32_t(y0), uint32_t(y1));
                break;
            case YV_MP_PIXEL_BGRA8:
                toColour<4, 2, 0>(job, src, band, uint32_t(y0), uint32_t(y1));
                break;
            }
        });
    }
    if (written)
        *written = dstLen;
    return YV_MP_OK;
}

int MpPixelConverter::toYuv420(const Job& job, const Yuv420& out, int bands)
{
    if (!job.src || job.width < 2 || job.height < 2 || !out.data[0] || !out.data[1] || !out.data[2])
        return YV_MP_E_PARAM;
    const MpPixelFormat src = MpPixelFormat::of(job.srcType);
    if (src.kind != MpPixelFormat::Bayer)
        return YV_MP_E_SUPPORT;
    if (job.srcLen < src.imageSize(job.width, job.height))
        return YV_MP_E_BUFSIZE;
    YVSBandPool& pool = YVSBandPool::instance();
    const int64_t pixels = int64_t(job.width) * job.height;
    if (pixels < YVSBandPool::kMinPixels || bands <= 0)
        bands = pool.bandCount(pixels);
    if (!prepareBands(job, src, bands))
        return YV_MP_E_NOMEM;
    for (int i = 0; i < bands; ++i)
        if (!growTo(m_bands[size_t(i)].rgbRow, size_t(job.width) * 9))
            return YV_MP_E_NOMEM;
    // Bands of row pairs: each pair makes one chroma row.
    pool.run(int(job.height / 2), bands, 1,
        [&](int b, int p0, int p1) { toYuvRows(job, src, m_bands[size_t(b)], out, uint32_t(p0), uint32_t(p1)); });
    return YV_MP_OK;
}

void MpPixelConverter::toYuvRows(
    const Job& job, const MpPixelFormat& src, Band& band, const Yuv420& out, uint32_t p0, uint32_t p1)
{
    // Red, green and blue planes of the two rows, then the demosaic's scratch row.
    const size_t w = job.width;
    uint8_t* planes = band.rgbRow.data();
    uint8_t* const top[3] = {planes, planes + w, planes + 2 * w};
    uint8_t* const bottom[3] = {planes + 3 * w, planes + 4 * w, planes + 5 * w};
    uint8_t* scratch = planes + 6 * w;
    for (uint32_t p = p0; p < p1; ++p) {
        const uint32_t y = 2 * p;
        MpDemosaic::interpolatePlanar(job.interpolation, bayerRowAt(job, src, band, y), top, scratch, job.matrix);
        MpDemosaic::interpolatePlanar(
            job.interpolation, bayerRowAt(job, src, band, y + 1), bottom, scratch, job.matrix);
        yuvRowPair({top[0], top[1], top[2]}, {bottom[0], bottom[1], bottom[2]}, int(job.width & ~1u),
            out.data[0] + ptrdiff_t(y) * out.stride[0], out.data[0] + ptrdiff_t(y + 1) * out.stride[0],
            out.data[1] + ptrdiff_t(p) * out.stride[1], out.data[2] + ptrdiff_t(p) * out.stride[2]);
    }
}

// The demosaic's view of Bayer row y.
MpDemosaic::Row MpPixelConverter::bayerRowAt(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y)
{
    MpDemosaic::Row row;
    for (int d = 0; d < kRingRows; ++d)
        row.rows[d] = bayerSourceRow(job, src, band, int(y) + d - MpDemosaic::kReach);
    row.width = int(job.width);
    row.redRow = int(y & 1) == src.redY;
    // Column 0 holds red in a red row when the red column is 0, blue in a blue
    // row when the red column is 1.
    row.evenOwnColour = row.redRow ? src.redX == 0 : src.redX == 1;
    return row;
}

const uint8_t* MpPixelConverter::grayRow(const Job& job, const MpPixelFormat& src, uint32_t y, uint8_t* out)
{
    const uint64_t first = uint64_t(y) * job.width;
    if (src.sample == MpPixelFormat::Byte)
        return job.src + first;
    unpackRow8(src, job.src, first, job.width, out);
    return out;
}

// Source row y (mirrored into the image) as 8-bit samples readable kReach columns
// beyond either end. Each row is unpacked once per frame.
const uint8_t* MpPixelConverter::bayerSourceRow(const Job& job, const MpPixelFormat& src, Band& band, int y)
{
    constexpr int reach = MpDemosaic::kReach;
    const int w = int(job.width);
    y = mirror(y, int(job.height));
    const int slot = y % kRingRows;
    uint8_t* row = band.ring.data() + size_t(slot) * size_t(w + 2 * reach) + reach;
    if (band.ringRows[size_t(slot)] != y) {
        unpackRow8(src, job.src, uint64_t(y) * job.width, job.width, row);
        for (int k = 1; k <= reach; ++k) {
            row[-k] = row[mirror(-k, w)];
            row[w - 1 + k] = row[mirror(w - 1 + k, w)];
        }
        band.ringRows[size_t(slot)] = y;
    }
    return row;
}

void MpPixelConverter::toHalfSize(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y0, uint32_t y1)
{
    const uint32_t w = job.width / 2;
    // Offsets of red and blue inside the cell; the greens sit on the other diagonal.
    const int rx = src.redX, ry = src.redY, bx = 1 - rx, by = 1 - ry;
    uint8_t* pair[2] = {band.row.data(), band.rgbRow.data()};
    for (uint32_t y = y0; y < y1; ++y) {
        const uint8_t* rows[2];
        for (int d = 0; d < 2; ++d)
            rows[d] = grayRow(job, src, 2 * y + uint32_t(d), pair[d]);
        uint8_t* out = job.dst + size_t(y) * w * 3;
        const uint8_t *rr = rows[ry], *bb = rows[by], *g0 = rows[ry], *g1 = rows[by];
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = 2 * x;
            out[3 * x] = rr[c + uint32_t(rx)];
            out[3 * x + 1] = uint8_t((g0[c + uint32_t(bx)] + g1[c + uint32_t(rx)] + 1) >> 1);
            out[3 * x + 2] = bb[c + uint32_t(bx)];
        }
        if (job.matrix)
            MpDemosaic::applyMatrix(job.matrix, out, int(w));
    }
}

template <int Bpp, int R, int B>
void MpPixelConverter::toColour(const Job& job, const MpPixelFormat& src, Band& band, uint32_t y0, uint32_t y1)
{
    const uint32_t w = job.width;
    const size_t dstStride = size_t(w) * Bpp;
    for (uint32_t y = y0; y < y1; ++y) {
        uint8_t* out = job.dst + dstStride * y;
        switch (src.kind) {
        case MpPixelFormat::Mono: {
            const uint8_t* g = grayRow(job, src, y, band.row.data());
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = out + Bpp * x;
                p[0] = p[1] = p[2] = g[x];
                if (Bpp == 4)
                    p[3] = 255;
            }
            break;
        }
        case MpPixelFormat::Bayer: {
            uint8_t* rgb = (Bpp == 3 && R == 0) ? out : band.rgbRow.data();
            MpDemosaic::interpolate(job.interpolation, bayerRowAt(job, src, band, y), rgb, job.matrix);
            if (rgb != out) {
                for (uint32_t x = 0; x < w; ++x) {
                    uint8_t* p = out + Bpp * x;
                    p[R] = rgb[3 * x];
                    p[1] = rgb[3 * x + 1];
                    p[B] = rgb[3 * x + 2];
                    if (Bpp == 4)
                        p[3] = 255;
                }
            }
            break;
        }
        case MpPixelFormat::Yuv422: {
            const uint8_t* s = job.src + size_t(y) * w * 2;
            // Offsets of Y0, U, Y1, V inside a four-byte group.
            const int y0 = src.uyvy ? 1 : 0, u = src.uyvy ? 0 : 1;
            const int y1 = y0 + 2, v = u + 2;
            for (uint32_t x = 0; x < w; x += 2) {
                // Both pixels of a pair share one U and V; odd widths still store the pair.
                const uint8_t* q = s + 2 * (x & ~1u);
                uint8_t* p = out + Bpp * x;
                yuvToRgb(q[y0], q[u], q[v], p[R], p[1], p[B]);
                if (Bpp == 4)
                    p[3] = 255;
                if (x + 1 < w) {
                    yuvToRgb(q[y1], q[u], q[v], p[Bpp + R], p[Bpp + 1], p[Bpp + B]);
                    if (Bpp == 4)
                        p[Bpp + 3] = 255;
                }
            }
            break;
        }
        case MpPixelFormat::Rgb: {
            const int sb = src.bytesPerPixel;
            const uint8_t* s = job.src + size_t(y) * w * size_t(sb);
            if (sb == Bpp && src.r == R && src.b == B && Bpp == 3) {
                std::memcpy(out, s, dstStride);
                break;
            }
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* q = s + size_t(sb) * x;
                uint8_t* p = out + Bpp * x;
                p[R] = q[src.r];
                p[1] = q[src.g];
                p[B] = q[src.b];
                if (Bpp == 4)
                    p[3] = sb == 4 ? q[3] : 255;
            }
            break;
        }
        case MpPixelFormat::Unknown:
            break;
        }
    }
}
