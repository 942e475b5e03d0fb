// Separable triple-box blur of 8-bit planes, in a plain and a vectorised form
// with identical results, and the processor's SIMD level.
//
// The filter is three boxes of u + 1 samples convolved (3u + 1 taps, weight
// (u + 1)^3). Each pass feeds the third difference of the zero-padded line
// into three running sums, so the cost per sample does not depend on the
// radius; the sums are exact integers. Edge outputs, whose window reaches
// outside the region, are scaled by a Gaussian estimate of the weight inside.
#include "YVPixEnhance_p.h"

#include <algorithm>
#include <cpuid.h>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <math.h>

namespace yvpix::enh {

namespace {

struct Geometry {
    int u; // box parameter
    int M; // window position: output j weights samples j + M - 3u .. j + M
    int pad; // zeros on each end of a line: 3u + 3
    int lag; // u + 1
    int ring; // rows a column pass keeps: 3u + 4
};

Geometry geometry(int32_t k)
{
    Geometry g;
    g.u = static_cast<int>(static_cast<float>(k - 1) * 0.333333f + 0.5f);
    g.M = (3 * g.u + 1) / 2;
    g.pad = 3 * g.u + 3;
    g.lag = g.u + 1;
    g.ring = 3 * g.u + 4;
    return g;
}

constexpr int kMaxM = 21; // u = 14 for radius 21

// Reciprocal weights of the edge outputs and of the inside.
struct Weights {
    float left[kMaxM]; // output j = 0 .. M - 1
    float right[kMaxM]; // output e places before the end
    float inner;

    float at(int j, int n, int M, bool* edge) const
    {
        if (j < M) {
            *edge = true;
            return left[j];
        }
        if (j >= n - M) {
            *edge = true;
            return right[n - 1 - j];
        }
        *edge = false;
        return inner;
    }
};

void buildWeights(const Geometry& g, Weights* w)
{
    const int u = g.u, M = g.M;
    const float sigma2 = static_cast<float>(3 * u * (u + 2)) / 12.0f;
    const float total = static_cast<float>((u + 1) * (u + 1) * (u + 1));
    const float A = total / sqrtf(6.2831855f * sigma2);
    const float c = 0.5f / sigma2;
    auto G = [A, c](float d) { return A * expf(-(d * d) * c); };
    float W[kMaxM + 1];
    if (u & 1) {
        float w0 = 0.0f;
        for (int i = 0; i < M; ++i)
            w0 += G(static_cast<float>(M - i) - 0.5f);
        W[0] = w0;
        for (int i = 1; i <= M; ++i)
            W[i] = W[i - 1] + G(static_cast<float>(i) - 0.5f);
        for (int j = 0; j < M; ++j) {
            w->left[j] = 1.0f / W[j + 1];
            w->right[j] = 1.0f / W[j];
        }
    } else {
        float w0 = 0.0f;
        for (int i = 0; i <= M; ++i)
            w0 += G(static_cast<float>(M - i));
        W[0] = w0;
        for (int i = 1; i < M; ++i)
            W[i] = W[i - 1] + G(static_cast<float>(i));
        for (int j = 0; j < M; ++j)
            w->left[j] = w->right[j] = 1.0f / W[j];
    }
    w->inner = 1.0f / total;
}

inline uint8_t normalise(int32_t sum, float w, bool edge)
{
    float v = static_cast<float>(sum) * w;
    if (edge && v > 255.0f)
        v = 255.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

// Row pass of one row into dst (plain).
void rowPlain(const uint8_t* src, uint8_t* dst, int n, const Geometry& g, const Weights& w, uint8_t* pad)
{
    std::memset(pad, 0, g.pad);
    std::memcpy(pad + g.pad, src, n);
    std::memset(pad + g.pad + n, 0, g.pad);
    const int l = g.lag;
    int32_t s1 = 0, s2 = 0, s3 = 0;
    for (int t = 0; t < n + g.M; ++t) {
        s1 += pad[t + 3 * l] - 3 * pad[t + 2 * l] + 3 * pad[t + l] - pad[t];
        s2 += s1;
        s3 += s2;
        if (t >= g.M) {
            const int j = t - g.M;
            bool edge;
            const float f = w.at(j, n, g.M, &edge);
            dst[j] = normalise(s3, f, edge);
        }
    }
}

struct ColumnWork {
    uint8_t* ring; // g.ring rows of `columns` bytes, then one zero row
    int32_t* acc[3];
};

// Rows of the sample row r in the ring, or the zero row outside the region.
inline const uint8_t* ringRow(const ColumnWork& cw, const Geometry& g, int r, int h, int columns)
{
    if (r < 0 || r >= h)
        return cw.ring + static_cast<size_t>(g.ring) * columns;
    return cw.ring + static_cast<size_t>(r % g.ring) * columns;
}

// Clears the zero row and the accumulators before a column pass.
void resetColumns(const ColumnWork& cw, const Geometry& g, int columns)
{
    std::memset(cw.ring + static_cast<size_t>(g.ring) * columns, 0, columns);
    for (int i = 0; i < 3; ++i)
        std::memset(cw.acc[i], 0, sizeof(int32_t) * columns);
}

// Step t of a column pass: keeps row t of the row-pass result and returns the
// four rows of the third difference.
void feedRing(const ColumnWork& cw, const Geometry& g, const uint8_t* dst, int32_t ds, int t, int h, int columns,
    const uint8_t** p0, const uint8_t** p1, const uint8_t** p2, const uint8_t** p3)
{
    if (t < h)
        std::memcpy(cw.ring + static_cast<size_t>(t % g.ring) * columns, dst + static_cast<size_t>(t) * ds, columns);
    *p0 = ringRow(cw, g, t, h, columns);
    *p1 = ringRow(cw, g, t - g.lag, h, columns);
    *p2 = ringRow(cw, g, t - 2 * g.lag, h, columns);
    *p3 = ringRow(cw, g, t - 3 * g.lag, h, columns);
}

// Column pass over `columns` columns of the row-pass result, in place (plain).
void columnsPlain(
    uint8_t* dst, int32_t ds, int columns, int h, const Geometry& g, const Weights& w, const ColumnWork& cw)
{
    resetColumns(cw, g, columns);
    int32_t *a1 = cw.acc[0], *a2 = cw.acc[1], *a3 = cw.acc[2];
    for (int t = 0; t < h + g.M; ++t) {
        const uint8_t *p0, *p1, *p2, *p3;
        feedRing(cw, g, dst, ds, t, h, columns, &p0, &p1, &p2, &p3);
        for (int c = 0; c < columns; ++c) {
            a1[c] += p0[c] - 3 * p1[c] + 3 * p2[c] - p3[c];
            a2[c] += a1[c];
            a3[c] += a2[c];
        }
        if (t >= g.M) {
            const int j = t - g.M;
            bool edge;
            const float f = w.at(j, h, g.M, &edge);
            uint8_t* out = dst + static_cast<size_t>(j) * ds;
            for (int c = 0; c < columns; ++c)
                out[c] = normalise(a3[c], f, edge);
        }
    }
}

// ---- vectorised form (SSE4.1) ----------------------------------------------------

#define YVPIX_SSE41 __attribute__((target("sse4.1")))

YVPIX_SSE41 inline __m128i load4(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v));
}

YVPIX_SSE41 inline __m128i thirdDifference(__m128i a, __m128i b, __m128i c, __m128i d)
{
    // a - 3b + 3c - d
    const __m128i cb = _mm_sub_epi32(c, b);
    return _mm_sub_epi32(_mm_add_epi32(a, _mm_add_epi32(cb, _mm_add_epi32(cb, cb))), d);
}

YVPIX_SSE41 inline __m128i normalise4(__m128i sum, float w, bool edge)
{
    __m128 v = _mm_mul_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(w));
    if (edge)
        v = _mm_min_ps(v, _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(v);
}

// Row pass of four rows at once: lane k runs row k. inter holds the padded
// rows interleaved, four bytes per sample.
YVPIX_SSE41 void rows4Vector(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int n, const Geometry& g,
    const Weights& w, uint8_t* inter)
{
    std::memset(inter, 0, 4 * static_cast<size_t>(g.pad));
    std::memset(inter + 4 * (g.pad + static_cast<size_t>(n)), 0, 4 * static_cast<size_t>(g.pad));
    uint8_t* body = inter + 4 * static_cast<size_t>(g.pad);
    for (int k = 0; k < 4; ++k) {
        const uint8_t* row = src + static_cast<size_t>(k) * ss;
        for (int i = 0; i < n; ++i)
            body[4 * i + k] = row[i];
    }
    const int l = g.lag;
    __m128i s1 = _mm_setzero_si128(), s2 = s1, s3 = s1;
    alignas(16) int32_t out[4];
    for (int t = 0; t < n + g.M; ++t) {
        const __m128i d = thirdDifference(load4(inter + 4 * (t + 3 * l)), load4(inter + 4 * (t + 2 * l)),
            load4(inter + 4 * (t + l)), load4(inter + 4 * t));
        s1 = _mm_add_epi32(s1, d);
        s2 = _mm_add_epi32(s2, s1);
        s3 = _mm_add_epi32(s3, s2);
        if (t >= g.M) {
            const int j = t - g.M;
            bool edge;
            const float f = w.at(j, n, g.M, &edge);
            _mm_store_si128(reinterpret_cast<__m128i*>(out), normalise4(s3, f, edge));
            for (int k = 0; k < 4; ++k)
                dst[static_cast<size_t>(k) * ds + j] = static_cast<uint8_t>(out[k]);
        }
    }
}

// Column pass over one strip, four columns per vector step.
YVPIX_SSE41 void columnsVector(
    uint8_t* dst, int32_t ds, int columns, int h, const Geometry& g, const Weights& w, const ColumnWork& cw)
{
    resetColumns(cw, g, columns);
    int32_t *a1 = cw.acc[0], *a2 = cw.acc[1], *a3 = cw.acc[2];
    const int vecColumns = columns & ~3;
    for (int t = 0; t < h + g.M; ++t) {
        const uint8_t *p0, *p1, *p2, *p3;
        feedRing(cw, g, dst, ds, t, h, columns, &p0, &p1, &p2, &p3);
        const bool emit = t >= g.M;
        const int j = t - g.M;
        bool edge = false;
        const float f = emit ? w.at(j, h, g.M, &edge) : 0.0f;
        uint8_t* out = dst + static_cast<size_t>(emit ? j : 0) * ds;
        int c = 0;
        for (; c < vecColumns; c += 4) {
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + c));
            __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a2 + c));
            __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a3 + c));
            v1 = _mm_add_epi32(v1, thirdDifference(load4(p0 + c), load4(p1 + c), load4(p2 + c), load4(p3 + c)));
            v2 = _mm_add_epi32(v2, v1);
            v3 = _mm_add_epi32(v3, v2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a1 + c), v1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a2 + c), v2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a3 + c), v3);
            if (emit) {
                const __m128i n32 = normalise4(v3, f, edge);
                const __m128i n8 = _mm_packus_epi16(_mm_packus_epi32(n32, n32), _mm_setzero_si128());
                const int32_t packed = _mm_cvtsi128_si32(n8);
                std::memcpy(out + c, &packed, 4);
            }
        }
        for (; c < columns; ++c) {
            a1[c] += p0[c] - 3 * p1[c] + 3 * p2[c] - p3[c];
            a2[c] += a1[c];
            a3[c] += a2[c];
            if (emit)
                out[c] = normalise(a3[c], f, edge);
        }
    }
}

// Strip width of the vectorised column pass: ring and accumulators stay near 16 KB.
int stripWidth(int width, int u)
{
    const int strips = std::max(1, 16384 / (384 * u + 2048));
    return std::min(width, 128 * strips);
}

uint64_t r128(uint64_t n)
{
    return roundUp128(n);
}

struct Layout {
    float* weights;
    uint8_t* pad; // one padded row (plain rows and the vectorised form's leftover rows)
    uint8_t* inter; // four interleaved padded rows (vectorised form)
    ColumnWork cw;
    uint64_t bytes;
};

Layout layout(uint8_t* work, int32_t width, const Geometry& g, Form form)
{
    Layout L{};
    const int columns = form == Form::Vector ? stripWidth(width, g.u) : width;
    const uint64_t padBytes = static_cast<uint64_t>(width) + 2 * g.pad;
    uint64_t off = 0;
    auto take = [&](uint64_t n) {
        uint8_t* p = work ? work + off : nullptr;
        off += r128(n);
        return p;
    };
    L.weights = reinterpret_cast<float*>(take(sizeof(Weights)));
    L.pad = take(padBytes);
    L.inter = form == Form::Vector ? take(4 * padBytes) : nullptr;
    L.cw.ring = take(static_cast<uint64_t>(columns) * (g.ring + 1));
    for (auto& a : L.cw.acc)
        a = reinterpret_cast<int32_t*>(take(sizeof(int32_t) * static_cast<uint64_t>(columns)));
    L.bytes = off;
    return L;
}

// ---- fused unsharp mask (AVX2) -------------------------------------------------------
//
// For small boxes the triple box is a short kernel: its (u + 1)^3 weights fit 16-bit
// lanes, so each blurred sample is summed directly from the row-pass rows kept in a
// ring, then normalised and combined with the source in the same step. The sums are
// the exact integers the running sums reach, so the result equals the plain form.
// Row bands are independent (each band refills its own ring), so they run in parallel.

constexpr int kFusedMaxU = 4;
constexpr int kFusedMaxBands = 8;
constexpr int kFusedMaxTaps = 3 * kFusedMaxU + 1;

uint64_t fusedBandBytes(int32_t width)
{
    return r128(static_cast<uint64_t>(kFusedMaxTaps) * width);
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

struct Fused {
    Geometry g;
    Weights wr, wc; // row (length w) and column (length h) weights share their values
    int taps;
    int16_t c[kFusedMaxTaps];
    int shift; // log2 of the weight when a power of two, else -1
    int32_t w, h;
    UnsharpParams p;
    // |diff| x amount / 100 as mulhi(|diff| << 8, scale) >> scaleShift where that
    // equals the quotient for every |diff| <= 255 (scaleShift < 0: it does not).
    uint16_t scale;
    int scaleShift;
};

// The integer form of the amount's quotient, checked over every difference.
void findScale(Fused& f)
{
    f.scaleShift = -1;
    const int64_t a = f.p.amount;
    for (int t = 8; t >= 0; --t) {
        const int64_t m = (a * (int64_t(1) << (8 + t)) + 99) / 100;
        if (m > 0xFFFF)
            continue;
        bool exact = true;
        for (int64_t d = 0; d <= 255 && exact; ++d)
            exact = ((((d << 8) * m) >> 16) >> t) == d * a / 100;
        if (exact) {
            f.scale = uint16_t(m);
            f.scaleShift = t;
            return;
        }
    }
}

// Weights of the box cubed.
void boxCubed(int u, int16_t* c)
{
    int a[kFusedMaxTaps] = {1};
    int n = 1;
    for (int pass = 0; pass < 3; ++pass) {
        int b[kFusedMaxTaps] = {};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k <= u; ++k)
                b[i + k] += a[i];
        n += u;
        std::memcpy(a, b, sizeof a);
    }
    for (int i = 0; i < n; ++i)
        c[i] = static_cast<int16_t>(a[i]);
}

// Edge output j of a line, summed over the zero-padded samples sample(i).
template <typename Sample> inline uint8_t edgeOutput(const Fused& f, int j, int n, const Weights& w, Sample sample)
{
    int32_t sum = 0;
    for (int k = 0; k < f.taps; ++k) {
        const int i = j + f.g.M - k;
        if (i >= 0 && i < n)
            sum += f.c[k] * sample(i);
    }
    bool edge;
    const float wt = w.at(j, n, f.g.M, &edge);
    return normalise(sum, wt, edge);
}

#define YVPIX_AVX2 __attribute__((target("avx2")))

// 16 interior outputs of 16-bit sums: truncated sum x weight, as the plain form does.
YVPIX_AVX2 inline __m128i normalise16(__m256i sum, const Fused& f, float wt, bool edge)
{
    if (f.shift >= 0 && !edge) {
        const __m256i v = _mm256_srli_epi16(sum, f.shift);
        return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    const __m256 k = _mm256_set1_ps(wt);
    __m256 lo = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(sum))), k);
    __m256 hi = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(sum, 1))), k);
    if (edge) {
        lo = _mm256_min_ps(lo, _mm256_set1_ps(255.0f));
        hi = _mm256_min_ps(hi, _mm256_set1_ps(255.0f));
    }
    // Lanes 0-3 and 8-11 of the pack come from lo, 4-7 and 12-15 from hi: undo the interleave.
    const __m256i packed = _mm256_packus_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
    const __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
    return _mm_packus_epi16(_mm256_castsi256_si128(ordered), _mm256_extracti128_si256(ordered, 1));
}

// The weighted sum of 16 samples at offset x of every tap's line; the weights are
// symmetric, so mirrored taps share one multiply.
YVPIX_AVX2 inline __m256i widen16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

YVPIX_AVX2 inline __m256i symmetricSum(const uint8_t* const* lines, int x, const Fused& f)
{
    __m256i sum = _mm256_setzero_si256();
    int k = 0;
    for (; 2 * k + 1 < f.taps; ++k) {
        const __m256i pair = _mm256_add_epi16(widen16(lines[k] + x), widen16(lines[f.taps - 1 - k] + x));
        sum = _mm256_add_epi16(sum, f.c[k] == 1 ? pair : _mm256_mullo_epi16(pair, _mm256_set1_epi16(f.c[k])));
    }
    if (2 * k + 1 == f.taps)
        sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(widen16(lines[k] + x), _mm256_set1_epi16(f.c[k])));
    return sum;
}

// Row pass of one source row into out (w bytes).
YVPIX_AVX2 void fusedRow(const Fused& fIn, const uint8_t* s, uint8_t* out)
{
    // A local copy: the byte stores below could alias the caller's, so it would be
    // read again on every step.
    const Fused f = fIn;
    const int w = f.w, M = f.g.M;
    auto sample = [s](int i) { return int32_t(s[i]); };
    for (int j = 0; j < std::min(M, w); ++j)
        out[j] = edgeOutput(f, j, w, f.wr, sample);
    int j = M;
    for (; j + 16 <= w - M; j += 16) {
        const uint8_t* base = s + j + M;
        __m256i sum = _mm256_setzero_si256();
        int k = 0;
        for (; 2 * k + 1 < f.taps; ++k) {
            const __m256i pair = _mm256_add_epi16(widen16(base - k), widen16(base - (f.taps - 1 - k)));
            sum = _mm256_add_epi16(sum, f.c[k] == 1 ? pair : _mm256_mullo_epi16(pair, _mm256_set1_epi16(f.c[k])));
        }
        if (2 * k + 1 == f.taps)
            sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(widen16(base - k), _mm256_set1_epi16(f.c[k])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), normalise16(sum, f, f.wr.inner, false));
    }
    for (; j < w; ++j)
        out[j] = edgeOutput(f, j, w, f.wr, sample);
}

// s + diff x amount / 100 for eight lanes. The product is exact in single precision,
// and times the float just above 0.01 it truncates towards zero to the integer
// quotient for every |diff| <= 255 and amount <= 500 (checked over all of them).
YVPIX_AVX2 inline __m256i sharpen8(__m128i diff16, __m128i s16, int32_t amount)
{
    const __m256 prod = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(diff16)), _mm256_set1_ps(float(amount)));
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(prod, _mm256_set1_ps(0x1.47ae16p-7f)));
    return _mm256_add_epi32(_mm256_cvtepi16_epi32(s16), q);
}

// Pushes 16 source samples away from their blurred values (the combine rule, in lanes).
YVPIX_AVX2 inline __m128i combine16(__m128i s8, __m128i m8, const Fused& f)
{
    const __m256i s = _mm256_cvtepu8_epi16(s8), m = _mm256_cvtepu8_epi16(m8);
    const __m256i diff = _mm256_sub_epi16(s, m);
    const __m256i mag = _mm256_abs_epi16(diff);
    const __m256i keep = _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<int16_t>(f.p.threshold + 1)), mag);
    if (f.scaleShift >= 0) {
        // Sixteen-bit lanes throughout: the quotient of |diff|, given diff's sign.
        const __m256i q = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(mag, 8), _mm256_set1_epi16(int16_t(f.scale))),
            _mm_cvtsi32_si128(f.scaleShift));
        const __m256i sharpened = _mm256_blendv_epi8(_mm256_add_epi16(s, _mm256_sign_epi16(q, diff)), s, keep);
        return _mm_packus_epi16(_mm256_castsi256_si128(sharpened), _mm256_extracti128_si256(sharpened, 1));
    }
    const __m256i lo = sharpen8(_mm256_castsi256_si128(diff), _mm256_castsi256_si128(s), f.p.amount);
    const __m256i hi = sharpen8(_mm256_extracti128_si256(diff, 1), _mm256_extracti128_si256(s, 1), f.p.amount);
    // packus clamps to 0..65535, then to 0..255.
    const __m256i v16 = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
    const __m256i sharpened = _mm256_blendv_epi8(v16, s, keep);
    return _mm_packus_epi16(_mm256_castsi256_si128(sharpened), _mm256_extracti128_si256(sharpened, 1));
}

inline uint8_t combineOne(int32_t s, int32_t m, const UnsharpParams& p)
{
    const int32_t diff = s - m;
    if (std::abs(diff) <= p.threshold)
        return static_cast<uint8_t>(s);
    return static_cast<uint8_t>(std::clamp(s + diff * p.amount / 100, 0, 255));
}

// Output rows y0 .. y1 - 1 of one band; ring holds `taps` row-pass rows.
YVPIX_AVX2 void fusedBand(
    const Fused& fIn, const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int y0, int y1, uint8_t* ring)
{
    const Fused f = fIn; // as in fusedRow
    const int w = f.w, h = f.h, M = f.g.M, taps = f.taps;
    auto ringRow = [&](int r) { return ring + static_cast<size_t>(r % taps) * w; };
    int next = std::max(0, y0 + M - (taps - 1)); // next row-pass row to compute
    const uint8_t* rows[kFusedMaxTaps];
    for (int j = y0; j < y1; ++j) {
        for (; next <= std::min(h - 1, j + M); ++next)
            fusedRow(f, src + static_cast<size_t>(next) * ss, ringRow(next));
        // Rows j + M - k; those outside the region count as zero.
        int n = 0;
        int16_t coef[kFusedMaxTaps];
        for (int k = 0; k < taps; ++k) {
            const int r = j + M - k;
            if (r >= 0 && r < h) {
                rows[n] = ringRow(r);
                coef[n++] = f.c[k];
            }
        }
        bool edge;
        const float wt = f.wc.at(j, h, M, &edge);
        const uint8_t* s = src + static_cast<size_t>(j) * ss;
        uint8_t* d = dst + static_cast<size_t>(j) * ds;
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            __m256i sum;
            if (n == taps) {
                sum = symmetricSum(rows, x, f);
            } else {
                sum = _mm256_setzero_si256();
                for (int i = 0; i < n; ++i) {
                    const __m256i v
                        = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i] + x)));
                    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(v, _mm256_set1_epi16(coef[i])));
                }
            }
            const __m128i m = normalise16(sum, f, wt, edge);
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), combine16(sv, m, f));
        }
        for (; x < w; ++x) {
            int32_t sum = 0;
            for (int i = 0; i < n; ++i)
                sum += coef[i] * rows[i][x];
            d[x] = combineOne(s[x], normalise(sum, wt, edge), f.p);
        }
    }
}

} // namespace

bool unsharpFused(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h,
    const UnsharpParams& p, uint8_t* work)
{
    Fused f;
    f.g = geometry(2 * p.radius + 1);
    // Amounts above the parameter's range keep the plain division.
    if (f.g.u < 1 || f.g.u > kFusedMaxU || w < 16 + 2 * f.g.M || p.amount > 500 || !hasAvx2())
        return false;
    f.taps = 3 * f.g.u + 1;
    boxCubed(f.g.u, f.c);
    const int total = (f.g.u + 1) * (f.g.u + 1) * (f.g.u + 1);
    f.shift = (total & (total - 1)) ? -1 : __builtin_ctz(static_cast<unsigned>(total));
    buildWeights(f.g, &f.wr);
    f.wc = f.wr;
    f.w = w;
    f.h = h;
    f.p = p;
    findScale(f);
    forBands(
        w, h,
        [&](int band, int32_t y0, int32_t y1) {
            fusedBand(f, src, ss, dst, ds, y0, y1, work + static_cast<size_t>(band) * fusedBandBytes(w));
        },
        kFusedMaxBands);
    return true;
}

int32_t ENHANCE_SimdLevel(int32_t* level)
{
    if (!level)
        return YVPIX_E_NULL;
    unsigned a = 0, b = 0, c = 0, d = 0;
    int32_t v = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        if (d & bit_SSE)
            v = 1;
        if (v == 1 && (d & bit_SSE2))
            v = 2;
        if (v == 2 && (c & bit_SSE3))
            v = 3;
        if (v == 3 && (c & bit_SSSE3))
            v = 4;
        if (v == 4 && (c & bit_SSE4_1))
            v = 5;
        if (v == 5 && (c & bit_SSE4_2))
            v = 6;
    }
    *level = v;
    return YVPIX_OK;
}

Form currentForm()
{
    int32_t level = 0;
    ENHANCE_SimdLevel(&level);
    return level >= 5 ? Form::Vector : Form::Plain;
}

uint64_t ENHANCE_BlurWorkSize(int32_t width, int32_t k, Form form)
{
    if (width <= 0 || k < 1)
        return 0;
    return layout(nullptr, width, geometry(k), form).bytes;
}

uint64_t ENHANCE_BlurWorkSize(int32_t width, int32_t k)
{
    return ENHANCE_BlurWorkSize(width, k, currentForm());
}

uint64_t blurWorkReserve(int32_t width)
{
    // The fused form keeps one ring per band.
    uint64_t most = kFusedMaxBands * fusedBandBytes(width);
    for (int r = 1; r <= kMaxRadius; ++r) {
        most = std::max(most, ENHANCE_BlurWorkSize(width, 2 * r + 1, Form::Plain));
        most = std::max(most, ENHANCE_BlurWorkSize(width, 2 * r + 1, Form::Vector));
    }
    return most;
}

void ENHANCE_TripleBoxBlur(
    const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t w, int32_t h, int32_t k, uint8_t* work, Form form)
{
    if (k <= 1) {
        ENHANCE_CopyPlane(src, ss, dst, ds, w, h, 1);
        return;
    }
    const Geometry g = geometry(k);
    const Layout L = layout(work, w, g, form);
    Weights& weights = *reinterpret_cast<Weights*>(L.weights);
    buildWeights(g, &weights);

    int y = 0;
    if (form == Form::Vector) {
        for (; y + 4 <= h; y += 4)
            rows4Vector(
                src + static_cast<size_t>(y) * ss, ss, dst + static_cast<size_t>(y) * ds, ds, w, g, weights, L.inter);
    }
    for (; y < h; ++y)
        rowPlain(src + static_cast<size_t>(y) * ss, dst + static_cast<size_t>(y) * ds, w, g, weights, L.pad);

    if (form == Form::Vector) {
        const int strip = stripWidth(w, g.u);
        for (int x = 0; x < w; x += strip)
            columnsVector(dst + x, ds, std::min(strip, w - x), h, g, weights, L.cw);
    } else {
        columnsPlain(dst, ds, w, h, g, weights, L.cw);
    }
}

} // namespace yvpix::enh
