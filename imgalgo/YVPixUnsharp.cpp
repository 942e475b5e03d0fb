// Unsharp-mask kernels: the blur kernel of 8-bit mono and planar colour, the
// box-mean kernels of Bayer and 16-bit data, and the packed-colour split/merge.
#include "YVPixEnhance_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <smmintrin.h>

namespace yvpix::enh {

namespace {

// Pushes s away from its local mean m by amount percent of the difference,
// where the difference exceeds the threshold.
inline int32_t combine(int32_t s, int32_t m, int32_t amount, int32_t threshold, int32_t top)
{
    // Division truncates toward zero, so equal differences above and below the mean move a sample
    // equally far. With amount 150 and threshold 5, s = 100 over m = 90 gives diff 10, a push of
    // 15 and a result of 115; s = 90 under m = 100 gives 75.
    const int32_t diff = s - m;
    if (std::abs(diff) <= threshold)
        return s;
    // Strong amounts can push past either end of the range, so the clamp must come before the
    // callers narrow the result to the sample type.
    return std::clamp(s + diff * amount / 100, 0, top);
}

bool paramsValid(const UnsharpParams& p)
{
    // The threshold is on the 8-bit scale whatever the data depth; unsharpBox scales it up. An
    // amount of 0 is valid and returns the samples unchanged.
    return p.amount >= 0 && p.radius >= 1 && p.radius <= kMaxRadius && p.threshold >= 0 && p.threshold <= 255;
}

template <typename T> void copyRegion(const T* src, int32_t ss, T* dst, int32_t ds, int32_t w, int32_t h)
{
    // Strides count elements here, and the element size lets ENHANCE_CopyPlane turn them into
    // bytes.
    ENHANCE_CopyPlane(src, ss, dst, ds, w, h, static_cast<int>(sizeof(T)));
}

// Window sums of (2r + 1)^2 samples step apart, for outputs x0 .. x0 + 7 of row y.
template <typename T>
__attribute__((target("sse4.1"))) void windowSums8(
    const T* src, int32_t ss, int x0, int y, int r, int step, int32_t out[8])
{
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (int dy = -r; dy <= r; ++dy) {
        // Outputs are adjacent while window samples lie step apart, so with step 2 each output
        // sums only samples whose row and column have its own parity.
        const T* row = src + static_cast<ptrdiff_t>(y + dy * step) * ss + x0;
        for (int dx = -r; dx <= r; ++dx) {
            const T* p = row + dx * step;
            if constexpr (sizeof(T) == 1) {
                // Lane i of this load belongs to output x0 + i. The furthest sample touched is x0
                // + 7 + r * step, which the caller's loop bound keeps inside the row.
                const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                lo = _mm_add_epi32(lo, _mm_cvtepu8_epi32(v));
                hi = _mm_add_epi32(hi, _mm_cvtepu8_epi32(_mm_srli_si128(v, 4)));
            } else {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                lo = _mm_add_epi32(lo, _mm_cvtepu16_epi32(v));
                hi = _mm_add_epi32(hi, _mm_cvtepu16_epi32(_mm_srli_si128(v, 8)));
            }
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), hi);
}

template <typename T> int32_t windowSum(const T* src, int32_t ss, int x, int y, int r, int step)
{
    // Gives the same integer sum as one lane of windowSums8, so the end of a row matches the
    // blocks before it.
    int32_t sum = 0;
    for (int dy = -r; dy <= r; ++dy) {
        const T* row = src + static_cast<ptrdiff_t>(y + dy * step) * ss + x;
        for (int dx = -r; dx <= r; ++dx)
            sum += row[dx * step];
    }
    return sum;
}

template <typename T>
int32_t unsharpBox(const T* src, int32_t ss, T* dst, int32_t ds, int32_t w, int32_t h, const UnsharpParams& p, int bits,
    int step, Form form)
{
    int32_t (*check)(const void*, int32_t, int32_t, int32_t)
        = sizeof(T) == 1 ? YVPIX_CheckPlane_U8 : YVPIX_CheckPlane_U16;
    if (int32_t rc = check(src, ss, w, h))
        return rc;
    if (int32_t rc = check(dst, ds, w, h))
        return rc;
    // Planes are checked first, so a bad plane is reported ahead of a bad parameter.
    if (!paramsValid(p))
        return YVPIX_E_ARGUMENT;

    const int r = p.radius;
    const int B = r * step; // border whose window would leave the region
    // Brings the threshold to the depth of the data: 10 stays 10 at 8 bits and becomes 160 at 12
    // bits.
    const int32_t T8 = p.threshold << (bits - 8);
    const int32_t top = (1 << bits) - 1;
    // The sample count depends on the radius alone: radius 2 divides by 25 for any step.
    const int32_t div = (2 * r + 1) * (2 * r + 1);
    // Radius 2 with step 2 gives a border of 4, so the region needs at least 9 columns and 9 rows.
    if (w < 2 * B + 1 || h < 2 * B + 1) {
        copyRegion(src, ss, dst, ds, w, h); // no sample has a whole window
        return YVPIX_OK;
    }
    // The top and bottom B rows pass through unfiltered; the loop below does the same for B
    // columns at each side.
    copyRegion(src, ss, dst, ds, w, B);
    copyRegion(src + static_cast<size_t>(h - B) * ss, ss, dst + static_cast<size_t>(h - B) * ds, ds, w, B);
    for (int y = B; y < h - B; ++y) {
        const T* s = src + static_cast<size_t>(y) * ss;
        T* d = dst + static_cast<size_t>(y) * ds;
        std::memcpy(d, s, sizeof(T) * B);
        std::memcpy(d + w - B, s + w - B, sizeof(T) * B);
        int x = B;
        if (form == Form::Vector) {
            int32_t sums[8];
            // Runs only while eight outputs fit before the right border. The scalar loop continues
            // from the x reached here, or does the whole row for other forms.
            for (; x + 8 <= w - B; x += 8) {
                windowSums8(src, ss, x, y, r, step, sums);
                for (int i = 0; i < 8; ++i)
                    d[x + i] = static_cast<T>(combine(s[x + i], sums[i] / div, p.amount, T8, top));
            }
        }
        for (; x < w - B; ++x)
            d[x] = static_cast<T>(combine(s[x], windowSum(src, ss, x, y, r, step) / div, p.amount, T8, top));
    }
    return YVPIX_OK;
}

} // namespace

void unsharpMask8Unchecked(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const UnsharpParams& p, uint8_t* work, Form form)
{
    // Radius 5 gives k = 11, u = 3 and M = 5, so a region under 10 samples wide or high is copied.
    const int32_t k = 2 * p.radius + 1;
    const int u = static_cast<int>(static_cast<float>(k - 1) * 0.333333f + 0.5f);
    const int M = (3 * u + 1) / 2;
    // The blur's two edge zones must not overlap; smaller regions pass unchanged.
    if (w < 2 * M || h < 2 * M) {
        copyRegion(src, ss, dst, ds, w, h);
        return;
    }
    // A true return means dst is already complete; on false the blur and combine passes below do
    // the work.
    if (form == Form::Vector && unsharpFused(src, ss, dst, ds, w, h, p, work))
        return;
    // The blur goes into dst, which then serves as the mean for the loop below. That loop still
    // needs the original samples, so src and dst must not overlap on this path.
    ENHANCE_TripleBoxBlur(src, ss, dst, ds, w, h, k, work, form);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * ss;
        uint8_t* d = dst + static_cast<size_t>(y) * ds;
        for (int32_t x = 0; x < w; ++x)
            d[x] = static_cast<uint8_t>(combine(s[x], d[x], p.amount, p.threshold, 255));
    }
}

int32_t ENHANCE_UnsharpMask8(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const UnsharpParams& p, uint8_t* work, Form form)
{
    if (int32_t rc = YVPIX_CheckPlane_U8(src, ss, w, h))
        return rc;
    if (int32_t rc = YVPIX_CheckPlane_U8(dst, ds, w, h))
        return rc;
    // The work buffer is required for every form and region size, even where the region would only
    // be copied.
    if (!work)
        return YVPIX_E_NULL;
    if (!paramsValid(p))
        return YVPIX_E_ARGUMENT;
    unsharpMask8Unchecked(src, ss, dst, ds, w, h, p, work, form);
    return YVPIX_OK;
}

int32_t ENHANCE_UnsharpBox(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const UnsharpParams& p, int step, Form form)
{
    // With bits fixed at 8 the threshold is used unshifted and results clamp to 255.
    return unsharpBox(src, ss, dst, ds, w, h, p, 8, step, form);
}

int32_t ENHANCE_UnsharpBox(const uint16_t* src, int32_t ss, uint16_t* dst, int32_t ds, int32_t w, int32_t h,
    const UnsharpParams& p, int bits, int step, Form form)
{
    // bits must be at least 8, because the threshold is shifted left by bits - 8, and at most 16
    // for results to fit the sample type.
    return unsharpBox(src, ss, dst, ds, w, h, p, bits, step, form);
}

void ENHANCE_SplitPacked3(
    const uint8_t* packed, int32_t stride, uint8_t* const planes[3], int32_t planeStride, int32_t w, int32_t h)
{
    // w counts pixels, so each packed row supplies 3 * w bytes. All three planes share
    // planeStride, and nothing is validated here.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = packed + static_cast<size_t>(y) * stride;
        const size_t row = static_cast<size_t>(y) * planeStride;
        for (int32_t x = 0; x < w; ++x) {
            planes[0][row + x] = s[3 * x];
            planes[1][row + x] = s[3 * x + 1];
            planes[2][row + x] = s[3 * x + 2];
        }
    }
}

void ENHANCE_MergePacked3(
    const uint8_t* const planes[3], int32_t planeStride, uint8_t* packed, int32_t stride, int32_t w, int32_t h)
{
    // Inverse of ENHANCE_SplitPacked3 when given the same plane order. Bytes of a packed row
    // beyond 3 * w are left untouched.
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* d = packed + static_cast<size_t>(y) * stride;
        const size_t row = static_cast<size_t>(y) * planeStride;
        for (int32_t x = 0; x < w; ++x) {
            d[3 * x] = planes[0][row + x];
            d[3 * x + 1] = planes[1][row + x];
            d[3 * x + 2] = planes[2][row + x];
        }
    }
}

} // namespace yvpix::enh
