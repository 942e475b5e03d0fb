// Contrast around the region's mean: a table of (i - mean) x gain + mean,
// applied to the region like a look-up table.
#include "YVPixEnhance_p.h"

#include <algorithm>
#include <smmintrin.h>

namespace yvpix::enh {

namespace {

// In double precision: single precision puts (i - mean) + mean just below i
// for many means, so even a gain of 1 would darken levels by one.
inline int32_t entry(int32_t i, double mean, double gain, double top)
{
    // With mean 100 and gain 1.5, level 200 becomes 250, level 40 becomes 10, and level 20 gives
    // -20, which the clamp raises to 0.
    double e = (static_cast<double>(i) - mean) * gain + mean;
    // Clamping has to come before the casts: a negative or oversized value would otherwise wrap
    // when the callers narrow it to the table's type.
    e = std::clamp(e, 0.0, top);
    return static_cast<int32_t>(e);
}

// Each value is broadcast to both lanes once per table, so the loops don't rebuild it for every
// pair of levels.
struct Consts {
    __m128d mean, gain, top;
};

__attribute__((target("sse4.1"))) inline __m128i entries2(int32_t i, const Consts& k)
{
    const __m128d idx = _mm_cvtepi32_pd(_mm_setr_epi32(i, i + 1, 0, 0));
    // Subtract, multiply and add run in the same order and precision as in entry, so both forms
    // round alike.
    __m128d e = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(idx, k.mean), k.gain), k.mean);
    e = _mm_min_pd(_mm_max_pd(e, _mm_setzero_pd()), k.top);
    return _mm_cvttpd_epi32(e); // two entries in the low lanes
}

__attribute__((target("sse4.1"))) inline __m128i entries4(int32_t i, const Consts& k)
{
    // Joins the low halves into the entries for i, i + 1, i + 2 and i + 3, in that order.
    return _mm_unpacklo_epi64(entries2(i, k), entries2(i + 2, k));
}

__attribute__((target("sse4.1"))) void table8Vector(float mean, float gain, uint8_t* table)
{
    const Consts k{_mm_set1_pd(mean), _mm_set1_pd(gain), _mm_set1_pd(255.0)};
    for (int i = 0; i < 256; i += 16) {
        // The entries are already within 0..255, so the saturating packs only narrow them. 256 is
        // a multiple of 16, so no tail remains.
        const __m128i a = _mm_packus_epi32(entries4(i, k), entries4(i + 4, k));
        const __m128i b = _mm_packus_epi32(entries4(i + 8, k), entries4(i + 12, k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), _mm_packus_epi16(a, b));
    }
}

__attribute__((target("sse4.1"))) int table16Vector(float mean, float gain, int32_t maxValue, uint16_t* table)
{
    const Consts k{_mm_set1_pd(mean), _mm_set1_pd(gain), _mm_set1_pd(maxValue)};
    int i = 0;
    // Only full groups of eight are written. With maxValue 1000 there are 1001 entries: the loop
    // fills 0..999 and returns 1000, leaving the last to the caller's scalar loop.
    for (; i + 8 <= maxValue + 1; i += 8) {
        const __m128i v = _mm_packus_epi32(entries4(i, k), entries4(i + 4, k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), v);
    }
    return i;
}

} // namespace

void buildContrastTable8(float mean, float gain, uint8_t table[256], Form form)
{
    if (form == Form::Vector) {
        table8Vector(mean, gain, table);
        return;
    }
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(entry(i, mean, gain, 255.0));
}

// The table must have room for 65536 entries whatever maxValue is, because the tail past maxValue
// is filled too. maxValue may be at most 65535, where that tail is empty.
void buildContrastTable16(float mean, float gain, int32_t maxValue, uint16_t* table, Form form)
{
    int i = form == Form::Vector ? table16Vector(mean, gain, maxValue, table) : 0;
    const double top = maxValue;
    for (; i <= maxValue; ++i)
        table[i] = static_cast<uint16_t>(entry(i, mean, gain, top));
    // Samples above the depth's top value map to it.
    std::fill(table + maxValue + 1, table + 65536, static_cast<uint16_t>(maxValue));
}

int32_t ENHANCE_Contrast8(
    const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h, float gain, Form form)
{
    if (int32_t rc = YVPIX_CheckPlane_U8(src, ss, w, h))
        return rc;
    if (int32_t rc = YVPIX_CheckPlane_U8(dst, ds, w, h))
        return rc;
    uint8_t table[256];
    // The mean is taken from the source before any output row is written.
    buildContrastTable8(YVPIX_MeanF_U8(src, ss, w, h), gain, table, form);
    return ENHANCE_ApplyLut8(src, ss, dst, ds, w, h, table, sizeof table);
}

int32_t ENHANCE_ContrastPacked3(
    const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h, float gain, Form form)
{
    if (int32_t rc = YVPIX_CheckPacked_U8(src, ss, w, h))
        return rc;
    if (int32_t rc = YVPIX_CheckPacked_U8(dst, ds, w, h))
        return rc;
    // One mean over every byte of the region: all three channels share the table.
    int64_t sum = 0;
    // The sum is 64-bit because bytes of 255 would overflow 32 bits at about 2.8 million pixels.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * ss;
        for (int32_t x = 0; x < 3 * w; ++x)
            sum += s[x];
    }
    const float mean = static_cast<float>(sum) / static_cast<float>(3 * static_cast<int64_t>(w) * h);
    uint8_t table[256];
    buildContrastTable8(mean, gain, table, form);
    return ENHANCE_ApplyLutPacked3(src, ss, dst, ds, w, h, table, sizeof table);
}

int32_t ENHANCE_Contrast16(const uint16_t* src, int32_t ss, uint16_t* dst, int32_t ds, int32_t w, int32_t h, float gain,
    int32_t maxValue, uint16_t* table, Form form)
{
    if (int32_t rc = YVPIX_CheckPlane_U16(src, ss, w, h))
        return rc;
    if (int32_t rc = YVPIX_CheckPlane_U16(dst, ds, w, h))
        return rc;
    // The caller owns this 131072-byte table, whose previous contents are overwritten on each
    // call.
    if (!table)
        return YVPIX_E_NULL;
    buildContrastTable16(YVPIX_MeanF_U16(src, ss, w, h), gain, maxValue, table, form);
    return ENHANCE_ApplyLut16(src, ss, dst, ds, w, h, table, 65536 * 2, 65536 * 2);
}

} // namespace yvpix::enh
