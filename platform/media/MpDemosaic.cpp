#include "MpDemosaic.h"

#include "ClipWorks.h"
#include "MpCpu_p.h"

#include <algorithm>

// SSE2 is part of x86-64; SSSE3 is checked at run time.
#if defined(__x86_64__)
#include "MpDemosaic_p.h"

#include <immintrin.h>
#define MP_X86 1
#endif

namespace {

inline uint8_t clamp8(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Each kernel computes, for one site, the row's own colour (red in a red row, blue in a
// blue row), green and the other colour. Own colour goes to channel O, the other to 2 - O.
// Site A holds the row's own colour, site G holds green.

// 2 x 2 window from the site to the right and down: one red, one blue, two greens.
struct Quick {
    static inline void siteA(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *a = r.rows[MpDemosaic::kReach], *b = r.rows[MpDemosaic::kReach + 1];
        own = a[x];
        g = uint8_t((a[x + 1] + b[x] + 1) >> 1);
        other = b[x + 1];
    }
    static inline void siteG(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *a = r.rows[MpDemosaic::kReach], *b = r.rows[MpDemosaic::kReach + 1];
        own = a[x + 1];
        g = uint8_t((a[x] + b[x + 1] + 1) >> 1);
        other = b[x];
    }
};

// Bilinear over the 3 x 3 neighbourhood.
struct Balance {
    static inline void siteA(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *u = r.rows[MpDemosaic::kReach - 1], *c = r.rows[MpDemosaic::kReach],
                      *d = r.rows[MpDemosaic::kReach + 1];
        own = c[x];
        g = uint8_t((c[x - 1] + c[x + 1] + u[x] + d[x] + 2) >> 2);
        other = uint8_t((u[x - 1] + u[x + 1] + d[x - 1] + d[x + 1] + 2) >> 2);
    }
    static inline void siteG(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *u = r.rows[MpDemosaic::kReach - 1], *c = r.rows[MpDemosaic::kReach],
                      *d = r.rows[MpDemosaic::kReach + 1];
        g = c[x];
        own = uint8_t((c[x - 1] + c[x + 1] + 1) >> 1);
        other = uint8_t((u[x] + d[x] + 1) >> 1);
    }
};

// Gradient-corrected linear interpolation (Malvar, He and Cutler), 5 x 5, in sixteenths.
struct Optimal {
    static inline void siteA(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *uu = r.rows[0], *u = r.rows[1], *c = r.rows[2], *d = r.rows[3], *dd = r.rows[4];
        const int centre = c[x];
        const int cross = u[x] + d[x] + c[x - 1] + c[x + 1];
        const int far = uu[x] + dd[x] + c[x - 2] + c[x + 2];
        const int diag = u[x - 1] + u[x + 1] + d[x - 1] + d[x + 1];
        own = uint8_t(centre);
        g = clamp8((8 * centre + 4 * cross - 2 * far + 8) >> 4);
        other = clamp8((12 * centre + 4 * diag - 3 * far + 8) >> 4);
    }
    static inline void siteG(const MpDemosaic::Row& r, int x, uint8_t& own, uint8_t& g, uint8_t& other)
    {
        const uint8_t *uu = r.rows[0], *u = r.rows[1], *c = r.rows[2], *d = r.rows[3], *dd = r.rows[4];
        const int centre = c[x];
        const int h1 = c[x - 1] + c[x + 1], h2 = c[x - 2] + c[x + 2];
        const int v1 = u[x] + d[x], v2 = uu[x] + dd[x];
        const int diag = u[x - 1] + u[x + 1] + d[x - 1] + d[x + 1];
        g = uint8_t(centre);
        own = clamp8((10 * centre + 8 * h1 - 2 * h2 - 2 * diag + v2 + 8) >> 4);
        other = clamp8((10 * centre + 8 * v1 - 2 * v2 - 2 * diag + h2 + 8) >> 4);
    }
};

template <class K, int Own, bool EvenA> void runRow(const MpDemosaic::Row& r, uint8_t* out, int x = 0)
{
    const int w = r.width;
    for (; x + 1 < w; x += 2) {
        uint8_t* p = out + 3 * x;
        if (EvenA) {
            K::siteA(r, x, p[Own], p[1], p[2 - Own]);
            K::siteG(r, x + 1, p[3 + Own], p[4], p[5 - Own]);
        } else {
            K::siteG(r, x, p[Own], p[1], p[2 - Own]);
            K::siteA(r, x + 1, p[3 + Own], p[4], p[5 - Own]);
        }
    }
    if (x < w) {
        uint8_t* p = out + 3 * x;
        if (EvenA)
            K::siteA(r, x, p[Own], p[1], p[2 - Own]);
        else
            K::siteG(r, x, p[Own], p[1], p[2 - Own]);
    }
}

// x: the first (even) column still to do.
template <class K> void runKernel(const MpDemosaic::Row& r, uint8_t* out, int x = 0)
{
    if (r.redRow) {
        if (r.evenOwnColour)
            runRow<K, 0, true>(r, out, x);
        else
            runRow<K, 0, false>(r, out, x);
    } else {
        if (r.evenOwnColour)
            runRow<K, 2, true>(r, out, x);
        else
            runRow<K, 2, false>(r, out, x);
    }
}

#ifdef MP_X86
// The quick kernel 16 pixels at a time; returns the first column left for the scalar loop.
__attribute__((target("ssse3"))) int quickSsse3(const MpDemosaic::Row& r, uint8_t* out)
{
    const uint8_t *a = r.rows[MpDemosaic::kReach], *b = r.rows[MpDemosaic::kReach + 1];
    // Lanes holding the row's own colour (site A): the even ones or the odd ones.
    const __m128i siteA = r.evenOwnColour ? _mm_set1_epi16(0x00FF) : _mm_set1_epi16(int16_t(0xFF00));
    const RgbStore storeRgb;
    int x = 0;
    for (; x + 16 <= r.width; x += 16) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x + 1));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x + 1));
        auto select = [&](__m128i ifA, __m128i ifG) {
            return _mm_or_si128(_mm_and_si128(siteA, ifA), _mm_andnot_si128(siteA, ifG));
        };
        const __m128i own = select(a0, a1);
        const __m128i g = select(_mm_avg_epu8(a1, b0), _mm_avg_epu8(a0, b1));
        const __m128i other = select(b1, b0);
        if (r.redRow)
            storeRgb(out + 3 * x, own, g, other);
        else
            storeRgb(out + 3 * x, other, g, own);
    }
    return x;
}

// The vector forms sum in 32 bits: exact for entries of 16 bits, which any real matrix has.
bool fitsWords(const int32_t m[9])
{
    return std::all_of(m, m + 9, [](int32_t k) { return k >= -32768 && k <= 32767; });
}

// Shuffle masks that split 48 RGB bytes into 16 red, 16 green and 16 blue bytes:
// m[c][j] picks channel c's bytes out of input register j.
struct DeinterleaveMasks {
    alignas(16) int8_t m[3][3][16] = {};
    constexpr DeinterleaveMasks()
    {
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 16; ++i) {
                    const int k = 3 * i + c;
                    m[c][j][i] = int8_t(k / 16 == j ? k % 16 : -128);
                }
    }
};
constexpr DeinterleaveMasks kDeinterleave;

// One output channel of 16 pixels: (k0 r + k1 g + k2 b + 512) >> 10, saturated to 0..255.
// The pairs (r, g) and (b, 1) meet (k0, k1) and (k2, 512) in one multiply-add each.
__attribute__((target("avx2"))) inline __m128i matrixChannel(
    __m256i rgLo, __m256i rgHi, __m256i b1Lo, __m256i b1Hi, const int32_t* k)
{
    const __m256i kRg = _mm256_set1_epi32(int32_t(uint32_t(k[1]) << 16 | (uint32_t(k[0]) & 0xFFFFu)));
    const __m256i kB = _mm256_set1_epi32(int32_t(512u << 16 | (uint32_t(k[2]) & 0xFFFFu)));
    const __m256i lo
        = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(rgLo, kRg), _mm256_madd_epi16(b1Lo, kB)), 10);
    const __m256i hi
        = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(rgHi, kRg), _mm256_madd_epi16(b1Hi, kB)), 10);
    const __m256i words = _mm256_packs_epi32(lo, hi); // in-lane unpack and pack keep the pixel order
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

// The matrix 16 pixels at a time; entries must fit 16 bits. Returns the pixels done.
__attribute__((target("avx2"))) int matrixAvx2(const int32_t m[9], uint8_t* rgb, int width)
{
    __m128i split[3][3];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j)
            split[c][j] = _mm_load_si128(reinterpret_cast<const __m128i*>(kDeinterleave.m[c][j]));
    const RgbStore storeRgb;
    const __m256i one = _mm256_set1_epi16(1);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        uint8_t* p = rgb + 3 * x;
        const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
        __m256i ch[3];
        for (int c = 0; c < 3; ++c) {
            const __m128i v
                = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], split[c][0]), _mm_shuffle_epi8(in[1], split[c][1])),
                    _mm_shuffle_epi8(in[2], split[c][2]));
            ch[c] = _mm256_cvtepu8_epi16(v);
        }
        const __m256i rgLo = _mm256_unpacklo_epi16(ch[0], ch[1]), rgHi = _mm256_unpackhi_epi16(ch[0], ch[1]);
        const __m256i b1Lo = _mm256_unpacklo_epi16(ch[2], one), b1Hi = _mm256_unpackhi_epi16(ch[2], one);
        storeRgb(p, matrixChannel(rgLo, rgHi, b1Lo, b1Hi, m), matrixChannel(rgLo, rgHi, b1Lo, b1Hi, m + 3),
            matrixChannel(rgLo, rgHi, b1Lo, b1Hi, m + 6));
    }
    return x;
}
#endif

} // namespace

void MpDemosaic::interpolate(uint32_t method, const Row& row, uint8_t* out, const int32_t* matrix)
{
    int done = 0; // columns the vector kernel has already multiplied by the matrix
#ifdef MP_X86
    // The vector kernels apply a matrix of 16-bit entries before they store; any other
    // matrix, and the scalar columns, follow below.
    const int32_t* fused = matrix && fitsWords(matrix) ? matrix : nullptr;
    auto wide = [&](auto kernel, int x) {
        runKernel<decltype(kernel)>(row, out, x);
        if (fused)
            done = x;
    };
#endif
    switch (method) {
    case YV_MP_INTERPOLATION_QUICK:
#ifdef MP_X86
        if (MpCpu::hasSsse3()) {
            runKernel<Quick>(row, out, quickSsse3(row, out));
            break;
        }
#endif
        runKernel<Quick>(row, out);
        break;
    case YV_MP_INTERPOLATION_OPTIMAL:
#ifdef MP_X86
        if (MpCpu::hasAvx2()) {
            wide(Optimal{}, mpOptimalAvx2(row, out, fused));
            break;
        }
        if (MpCpu::hasSsse3()) {
            wide(Optimal{}, optimalPairs<Lanes128>(row, InterleavedOut(out), fused));
            break;
        }
#endif
        runKernel<Optimal>(row, out);
        break;
    default:
#ifdef MP_X86
        if (MpCpu::hasAvx2()) {
            wide(Balance{}, mpBalanceAvx2(row, out, fused));
            break;
        }
        if (MpCpu::hasSsse3()) {
            wide(Balance{}, wideRun<Lanes128, BalanceWide>(row, out, fused));
            break;
        }
#endif
        runKernel<Balance>(row, out);
        break;
    }
    if (matrix && done < row.width)
        applyMatrix(matrix, out + 3 * done, row.width - done);
}

void MpDemosaic::interpolatePlanar(
    uint32_t method, const Row& row, uint8_t* const planes[3], uint8_t* scratch, const int32_t* matrix)
{
    // Other methods and processors go through scratch: the recorder uses this one.
    int x = 0; // columns already in the planes
    bool wide = false;
#ifdef MP_X86
    if (method == YV_MP_INTERPOLATION_OPTIMAL && (!matrix || fitsWords(matrix)) && MpCpu::hasAvx2()) {
        wide = true;
        x = mpOptimalPlanarAvx2(row, planes, matrix);
        runKernel<Optimal>(row, scratch, x);
        if (matrix && x < row.width)
            applyMatrix(matrix, scratch + 3 * x, row.width - x);
    }
#endif
    if (!wide)
        interpolate(method, row, scratch, matrix);
    for (; x < row.width; ++x) {
        planes[0][x] = scratch[3 * x];
        planes[1][x] = scratch[3 * x + 1];
        planes[2][x] = scratch[3 * x + 2];
    }
}

void MpDemosaic::applyMatrix(const int32_t m[9], uint8_t* rgb, int width)
{
    // 64-bit sums: the entries come from the user's editor and are not bounded.
    auto channel = [](int64_t k0, int64_t k1, int64_t k2, int64_t r, int64_t g, int64_t b) {
        const int64_t v = (k0 * r + k1 * g + k2 * b + 512) >> 10;
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    int x = 0;
#ifdef MP_X86
    if (MpCpu::hasAvx2() && fitsWords(m))
        x = matrixAvx2(m, rgb, width);
#endif
    for (; x < width; ++x) {
        uint8_t* p = rgb + 3 * x;
        const int64_t r = p[0], g = p[1], b = p[2];
        p[0] = channel(m[0], m[1], m[2], r, g, b);
        p[1] = channel(m[3], m[4], m[5], r, g, b);
        p[2] = channel(m[6], m[7], m[8], r, g, b);
    }
}
