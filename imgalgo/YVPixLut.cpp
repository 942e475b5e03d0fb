// Look-up tables: building from gamma, contrast and luminance, and applying
// them to plane regions; the plane copy the region passes share.
#include "YVPixEnhance_p.h"

#include <algorithm>
#include <math.h>
#include <cstring>
#include <immintrin.h>

namespace yvpix::enh {

namespace {

constexpr float kMinGamma = 1.1920929e-7f;
constexpr float kDegree = 0.017453292f;

// Single-precision 1 / V per depth, as the curve has always used them.
float inverseTop(int bits)
{
    switch (bits) {
    case 8:
        return 0.003921569f;
    case 10:
        return 0.0009775171f;
    case 12:
        return 0.00024420026f;
    case 14:
        return 6.103888e-5f;
    default:
        return 1.5259022e-5f;
    }
}

bool inRange(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
} // false for NaN

template <typename Entry> void buildTable(int bits, float gamma, float contrast, float luminance, Entry* table)
{
    const int top = (1 << bits) - 1;
    const float V = static_cast<float>(top);
    const float H = V / 2.0f;
    const float k = inverseTop(bits);
    const float slope = tanf((44.0f * contrast + 45.0f) * kDegree);
    const float A = (1.0f - luminance) * H;
    const float B = H * (1.0f + luminance);
    // The curve rounds up by a whole level (0.5 before and after the power):
    // a neutral curve then lands on i + 1 give or take one float step, and
    // would brighten every level. Taking four float steps at V off before
    // truncating keeps neutral the identity and leaves every value that is
    // not within those steps above a whole level as it was.
    const float settle = V * (1.0f / 2097152.0f);
    for (int i = 0; i <= top; ++i) {
        float v = (static_cast<float>(i) - A) * slope + B + 0.5f;
        v = std::clamp(v, 0.0f, V);
        v = powf(v * k, gamma) * V + 0.5f - settle;
        v = std::clamp(v, 0.0f, V);
        table[i] = static_cast<Entry>(static_cast<int>(v));
    }
}

int32_t checkPlanes(int32_t (*check)(const void*, int32_t, int32_t, int32_t), const void* src, int32_t ss,
    const void* dst, int32_t ds, int32_t w, int32_t h)
{
    if (int32_t rc = check(src, ss, w, h))
        return rc;
    return check(dst, ds, w, h);
}

// 64 look-ups per step: two 128-byte table halves picked by the index's top bit.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int32_t map8Vbmi(
    const uint8_t* src, uint8_t* dst, int32_t rowBytes, const uint8_t* t)
{
    const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 64);
    const __m512i t2 = _mm512_loadu_si512(t + 128), t3 = _mm512_loadu_si512(t + 192);
    int32_t x = 0;
    for (; x + 64 <= rowBytes; x += 64) {
        const __m512i idx = _mm512_loadu_si512(src + x);
        const __m512i lo = _mm512_permutex2var_epi8(t0, idx, t1);
        const __m512i hi = _mm512_permutex2var_epi8(t2, idx, t3);
        _mm512_storeu_si512(dst + x, _mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), lo, hi));
    }
    return x;
}

bool hasVbmi()
{
    static const bool yes = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return yes;
}

void map8Rows(
    const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t rowBytes, int32_t height, const uint8_t* t)
{
    const bool vbmi = hasVbmi();
    for (int32_t y = 0; y < height; ++y, src += ss, dst += ds) {
        int32_t x = vbmi ? map8Vbmi(src, dst, rowBytes, t) : 0;
        for (; x + 4 <= rowBytes; x += 4) {
            const uint8_t a = t[src[x]], b = t[src[x + 1]], c = t[src[x + 2]], d = t[src[x + 3]];
            dst[x] = a;
            dst[x + 1] = b;
            dst[x + 2] = c;
            dst[x + 3] = d;
        }
        for (; x < rowBytes; ++x)
            dst[x] = t[src[x]];
    }
}

void map8(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t rowBytes, int32_t height, const uint8_t* t)
{
    forBands(rowBytes, height, [&](int, int32_t y0, int32_t y1) {
        map8Rows(
            src + static_cast<ptrdiff_t>(y0) * ss, ss, dst + static_cast<ptrdiff_t>(y0) * ds, ds, rowBytes, y1 - y0, t);
    });
}

} // namespace

int lutBits(int32_t t)
{
    if (t == 1 || t == 200 || t == 201 || t == 210 || t == 211 || (t >= 308 && t <= 311))
        return 8;
    if (t == 9 || (t >= 300 && t <= 303))
        return 10;
    if (t == 2 || (t >= 304 && t <= 307))
        return 12;
    if (t == 10 || (t >= 316 && t <= 319))
        return 14;
    if (t == 3 || (t >= 312 && t <= 315))
        return 16;
    return 0;
}

int32_t ENHANCE_BuildLut(int bits, float gamma, float contrast, float luminance, void* table)
{
    if (!table)
        return YVPIX_E_NULL;
    if (!(gamma >= kMinGamma) || !inRange(contrast, -1.0f, 1.0f) || !inRange(luminance, -1.0f, 1.0f))
        return YVPIX_E_LUT_PARAM;
    if (bits == 8)
        buildTable(bits, gamma, contrast, luminance, static_cast<uint8_t*>(table));
    else
        buildTable(bits, gamma, contrast, luminance, static_cast<uint16_t*>(table));
    return YVPIX_OK;
}

int32_t ENHANCE_ApplyLut8(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const void* table, int32_t tableSize)
{
    if (int32_t rc = checkPlanes(YVPIX_CheckPlane_U8, src, ss, dst, ds, w, h))
        return rc;
    if (!table || tableSize != 256)
        return YVPIX_E_NULL;
    map8(src, ss, dst, ds, w, h, static_cast<const uint8_t*>(table));
    return YVPIX_OK;
}

int32_t ENHANCE_ApplyLutPacked3(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const void* table, int32_t tableSize)
{
    if (int32_t rc = checkPlanes(YVPIX_CheckPacked_U8, src, ss, dst, ds, w, h))
        return rc;
    if (!table || tableSize != 256)
        return YVPIX_E_NULL;
    // Every byte of a pixel goes through the same table.
    map8(src, ss, dst, ds, 3 * w, h, static_cast<const uint8_t*>(table));
    return YVPIX_OK;
}

int32_t ENHANCE_ApplyLut16(const uint16_t* src, int32_t ss, uint16_t* dst, int32_t ds, int32_t w, int32_t h,
    const void* table, int32_t tableSize, int32_t requiredSize)
{
    if (int32_t rc = checkPlanes(YVPIX_CheckPlane_U16, src, ss, dst, ds, w, h))
        return rc;
    if (!table || tableSize != requiredSize || requiredSize < 2)
        return YVPIX_E_NULL;
    const auto* t = static_cast<const uint16_t*>(table);
    // Samples above the table's top value (wider data than declared) saturate
    // instead of reading past the table.
    const uint16_t top = static_cast<uint16_t>(requiredSize / 2 - 1);
    forBands(w, h, [&](int, int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const uint16_t* s = src + static_cast<ptrdiff_t>(y) * ss;
            uint16_t* d = dst + static_cast<ptrdiff_t>(y) * ds;
            for (int32_t x = 0; x < w; ++x)
                d[x] = t[std::min(s[x], top)];
        }
    });
    return YVPIX_OK;
}

void ENHANCE_CopyPlane(const void* src, int32_t ss, void* dst, int32_t ds, int32_t w, int32_t h, int elementBytes)
{
    const size_t unit = elementBytes == 2 ? 2 : 1; // strides of 3-byte pixels count bytes
    const size_t rowBytes = static_cast<size_t>(w) * elementBytes;
    const auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    if (s == d && ss == ds)
        return; // in place: nothing to copy
    for (int32_t y = 0; y < h; ++y, s += ss * unit, d += ds * unit)
        std::memmove(d, s, rowBytes);
}

} // namespace yvpix::enh
