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
#include <cstring>
#include <math.h>
#include <smmintrin.h>

namespace yvpix::enh {

namespace {

struct Geometry {
    int u;    // box parameter
    int M;    // window position: output j weights samples j + M - 3u .. j + M
    int pad;  // zeros on each end of a line: 3u + 3
    int lag;  // u + 1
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
    float left[kMaxM];  // output j = 0 .. M - 1
    float right[kMaxM]; // output e places before the end
    float inner;

    float at(int j, int n, int M, bool *edge) const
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

void buildWeights(const Geometry &g, Weights *w)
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
void rowPlain(const uint8_t *src, uint8_t *dst, int n, const Geometry &g, const Weights &w, uint8_t *pad)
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
    uint8_t *ring;  // g.ring rows of `columns` bytes, then one zero row
    int32_t *acc[3];
};

// Rows of the sample row r in the ring, or the zero row outside the region.
inline const uint8_t *ringRow(const ColumnWork &cw, const Geometry &g, int r, int h, int columns)
{
    if (r < 0 || r >= h)
        return cw.ring + static_cast<size_t>(g.ring) * columns;
    return cw.ring + static_cast<size_t>(r % g.ring) * columns;
}

// Clears the zero row and the accumulators before a column pass.
void resetColumns(const ColumnWork &cw, const Geometry &g, int columns)
{
    std::memset(cw.ring + static_cast<size_t>(g.ring) * columns, 0, columns);
    for (int i = 0; i < 3; ++i)
        std::memset(cw.acc[i], 0, sizeof(int32_t) * columns);
}

// Step t of a column pass: keeps row t of the row-pass result and returns the
// four rows of the third difference.
void feedRing(const ColumnWork &cw, const Geometry &g, const uint8_t *dst, int32_t ds, int t, int h, int columns,
              const uint8_t **p0, const uint8_t **p1, const uint8_t **p2, const uint8_t **p3)
{
    if (t < h)
        std::memcpy(cw.ring + static_cast<size_t>(t % g.ring) * columns, dst + static_cast<size_t>(t) * ds, columns);
    *p0 = ringRow(cw, g, t, h, columns);
    *p1 = ringRow(cw, g, t - g.lag, h, columns);
    *p2 = ringRow(cw, g, t - 2 * g.lag, h, columns);
    *p3 = ringRow(cw, g, t - 3 * g.lag, h, columns);
}

// Column pass over `columns` columns of the row-pass result, in place (plain).
void columnsPlain(uint8_t *dst, int32_t ds, int columns, int h, const Geometry &g, const Weights &w,
                  const ColumnWork &cw)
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
            uint8_t *out = dst + static_cast<size_t>(j) * ds;
            for (int c = 0; c < columns; ++c)
                out[c] = normalise(a3[c], f, edge);
        }
    }
}

// ---- vectorised form (SSE4.1) ----------------------------------------------------

#define YVPIX_SSE41 __attribute__((target("sse4.1")))

YVPIX_SSE41 inline __m128i load4(const uint8_t *p)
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
YVPIX_SSE41 void rows4Vector(const uint8_t *src, int32_t ss, uint8_t *dst, int32_t ds, int n, const Geometry &g,
                             const Weights &w, uint8_t *inter)
{
    std::memset(inter, 0, 4 * static_cast<size_t>(g.pad));
    std::memset(inter + 4 * (g.pad + static_cast<size_t>(n)), 0, 4 * static_cast<size_t>(g.pad));
    uint8_t *body = inter + 4 * static_cast<size_t>(g.pad);
    for (int k = 0; k < 4; ++k) {
        const uint8_t *row = src + static_cast<size_t>(k) * ss;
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
            _mm_store_si128(reinterpret_cast<__m128i *>(out), normalise4(s3, f, edge));
            for (int k = 0; k < 4; ++k)
                dst[static_cast<size_t>(k) * ds + j] = static_cast<uint8_t>(out[k]);
        }
    }
}

// Column pass over one strip, four columns per vector step.
YVPIX_SSE41 void columnsVector(uint8_t *dst, int32_t ds, int columns, int h, const Geometry &g, const Weights &w,
                               const ColumnWork &cw)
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
        uint8_t *out = dst + static_cast<size_t>(emit ? j : 0) * ds;
        int c = 0;
        for (; c < vecColumns; c += 4) {
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a1 + c));
            __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a2 + c));
            __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a3 + c));
            v1 = _mm_add_epi32(v1, thirdDifference(load4(p0 + c), load4(p1 + c), load4(p2 + c), load4(p3 + c)));
            v2 = _mm_add_epi32(v2, v1);
            v3 = _mm_add_epi32(v3, v2);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a1 + c), v1);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a2 + c), v2);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a3 + c), v3);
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

uint64_t r128(uint64_t n) { return roundUp128(n); }

struct Layout {
    float *weights;
    uint8_t *pad;   // one padded row (plain rows and the vectorised form's leftover rows)
    uint8_t *inter; // four interleaved padded rows (vectorised form)
    ColumnWork cw;
    uint64_t bytes;
};

Layout layout(uint8_t *work, int32_t width, const Geometry &g, Form form)
{
    Layout L{};
    const int columns = form == Form::Vector ? stripWidth(width, g.u) : width;
    const uint64_t padBytes = static_cast<uint64_t>(width) + 2 * g.pad;
    uint64_t off = 0;
    auto take = [&](uint64_t n) {
        uint8_t *p = work ? work + off : nullptr;
        off += r128(n);
        return p;
    };
    L.weights = reinterpret_cast<float *>(take(sizeof(Weights)));
    L.pad = take(padBytes);
    L.inter = form == Form::Vector ? take(4 * padBytes) : nullptr;
    L.cw.ring = take(static_cast<uint64_t>(columns) * (g.ring + 1));
    for (auto &a : L.cw.acc)
        a = reinterpret_cast<int32_t *>(take(sizeof(int32_t) * static_cast<uint64_t>(columns)));
    L.bytes = off;
    return L;
}

} // namespace

int32_t ENHANCE_SimdLevel(int32_t *level)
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

uint64_t ENHANCE_BlurWorkSize(int32_t width, int32_t k) { return ENHANCE_BlurWorkSize(width, k, currentForm()); }

uint64_t blurWorkReserve(int32_t width)
{
    uint64_t most = 0;
    for (int r = 1; r <= kMaxRadius; ++r) {
        most = std::max(most, ENHANCE_BlurWorkSize(width, 2 * r + 1, Form::Plain));
        most = std::max(most, ENHANCE_BlurWorkSize(width, 2 * r + 1, Form::Vector));
    }
    return most;
}

void ENHANCE_TripleBoxBlur(const uint8_t *src, int32_t ss, uint8_t *dst, int32_t ds, int32_t w, int32_t h, int32_t k,
                           uint8_t *work, Form form)
{
    if (k <= 1) {
        ENHANCE_CopyPlane(src, ss, dst, ds, w, h, 1);
        return;
    }
    const Geometry g = geometry(k);
    const Layout L = layout(work, w, g, form);
    Weights &weights = *reinterpret_cast<Weights *>(L.weights);
    buildWeights(g, &weights);

    int y = 0;
    if (form == Form::Vector) {
        for (; y + 4 <= h; y += 4)
            rows4Vector(src + static_cast<size_t>(y) * ss, ss, dst + static_cast<size_t>(y) * ds, ds, w, g, weights,
                        L.inter);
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
