// Vector forms of the 3 x 3 and 5 x 5 demosaic kernels, shared by MpDemosaic.cpp
// (SSSE3, 16 pixels a step) and MpDemosaicAvx2.cpp (built for AVX2, 32 pixels a
// step). The formulas are written once over a lane set; everything here has
// internal linkage, so each file keeps the instructions it was built for.
#ifndef MPDEMOSAIC_P_H
#define MPDEMOSAIC_P_H

#include "MpDemosaic.h"

#include <immintrin.h>

// Entry points of the AVX2 file; each returns the first column left for the scalar loop.
int mpBalanceAvx2(const MpDemosaic::Row& r, uint8_t* out);
int mpOptimalAvx2(const MpDemosaic::Row& r, uint8_t* out);

#ifdef __AVX2__
#define MP_WIDE_TARGET __attribute__((target("avx2")))
#else
#define MP_WIDE_TARGET __attribute__((target("ssse3")))
#endif

namespace {

// Shuffle masks that interleave 16 red, 16 green and 16 blue bytes into 48 RGB bytes:
// m[j][c] picks channel c's bytes for output register j.
struct InterleaveMasks {
    alignas(16) int8_t m[3][3][16] = {};
    constexpr InterleaveMasks()
    {
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 16; ++i) {
                    const int k = 16 * j + i;
                    m[j][c][i] = int8_t(k % 3 == c ? k / 3 : -128);
                }
    }
};
constexpr InterleaveMasks kInterleave;

// The masks in registers for one row.
struct RgbStore {
    __m128i m[9];
    RgbStore()
    {
        for (int i = 0; i < 9; ++i)
            m[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m) + i);
    }
    MP_WIDE_TARGET inline void operator()(uint8_t* out, __m128i r, __m128i g, __m128i b) const
    {
        for (int j = 0; j < 3; ++j) {
            const __m128i v
                = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, m[3 * j]), _mm_shuffle_epi8(g, m[3 * j + 1])),
                    _mm_shuffle_epi8(b, m[3 * j + 2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * j), v);
        }
    }
};

// 16 pixels as two halves of eight 16-bit lanes (SSE2).
struct Lanes128 {
    using Bytes = __m128i;
    struct Wide {
        __m128i lo, hi;
    };
    static constexpr int kStep = 16;
    static Bytes bytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Wide wide(const uint8_t* p)
    {
        const __m128i v = bytes(p), zero = _mm_setzero_si128();
        return {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
    }
    static Wide add(Wide a, Wide b) { return {_mm_add_epi16(a.lo, b.lo), _mm_add_epi16(a.hi, b.hi)}; }
    static Wide sub(Wide a, Wide b) { return {_mm_sub_epi16(a.lo, b.lo), _mm_sub_epi16(a.hi, b.hi)}; }
    static Wide mul(int k, Wide a)
    {
        const __m128i f = _mm_set1_epi16(int16_t(k));
        return {_mm_mullo_epi16(a.lo, f), _mm_mullo_epi16(a.hi, f)};
    }
    static Wide addConst(Wide a, int k)
    {
        const __m128i f = _mm_set1_epi16(int16_t(k));
        return {_mm_add_epi16(a.lo, f), _mm_add_epi16(a.hi, f)};
    }
    // Arithmetic shift right, then saturated to 0..255.
    static Bytes narrow(Wide a, int shift)
    {
        return _mm_packus_epi16(_mm_srai_epi16(a.lo, shift), _mm_srai_epi16(a.hi, shift));
    }
    static Bytes evenLanes(bool even) { return even ? _mm_set1_epi16(0x00FF) : _mm_set1_epi16(int16_t(0xFF00)); }
    static Bytes select(Bytes mask, Bytes a, Bytes b)
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    MP_WIDE_TARGET static void store(const RgbStore& s, uint8_t* out, Bytes r, Bytes g, Bytes b) { s(out, r, g, b); }
};

#ifdef __AVX2__
// 32 pixels as two halves of sixteen 16-bit lanes; unpack and pack work within each
// 128-bit half, so the pixel order survives the round trip.
struct Lanes256 {
    using Bytes = __m256i;
    struct Wide {
        __m256i lo, hi;
    };
    static constexpr int kStep = 32;
    static Bytes bytes(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Wide wide(const uint8_t* p)
    {
        const __m256i v = bytes(p), zero = _mm256_setzero_si256();
        return {_mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero)};
    }
    static Wide add(Wide a, Wide b) { return {_mm256_add_epi16(a.lo, b.lo), _mm256_add_epi16(a.hi, b.hi)}; }
    static Wide sub(Wide a, Wide b) { return {_mm256_sub_epi16(a.lo, b.lo), _mm256_sub_epi16(a.hi, b.hi)}; }
    static Wide mul(int k, Wide a)
    {
        const __m256i f = _mm256_set1_epi16(int16_t(k));
        return {_mm256_mullo_epi16(a.lo, f), _mm256_mullo_epi16(a.hi, f)};
    }
    static Wide addConst(Wide a, int k)
    {
        const __m256i f = _mm256_set1_epi16(int16_t(k));
        return {_mm256_add_epi16(a.lo, f), _mm256_add_epi16(a.hi, f)};
    }
    static Bytes narrow(Wide a, int shift)
    {
        return _mm256_packus_epi16(_mm256_srai_epi16(a.lo, shift), _mm256_srai_epi16(a.hi, shift));
    }
    static Bytes evenLanes(bool even) { return even ? _mm256_set1_epi16(0x00FF) : _mm256_set1_epi16(int16_t(0xFF00)); }
    static Bytes select(Bytes mask, Bytes a, Bytes b) { return _mm256_blendv_epi8(b, a, mask); }
    static void store(const RgbStore& s, uint8_t* out, Bytes r, Bytes g, Bytes b)
    {
        s(out, _mm256_castsi256_si128(r), _mm256_castsi256_si128(g), _mm256_castsi256_si128(b));
        s(out + 48, _mm256_extracti128_si256(r, 1), _mm256_extracti128_si256(g, 1), _mm256_extracti128_si256(b, 1));
    }
};
#endif

// Formulas read as arithmetic on the lane set's 16-bit halves.
template <class V> struct W {
    typename V::Wide v;
};
template <class V> inline W<V> operator+(W<V> a, W<V> b)
{
    return {V::add(a.v, b.v)};
}
template <class V> inline W<V> operator-(W<V> a, W<V> b)
{
    return {V::sub(a.v, b.v)};
}
template <class V> inline W<V> operator*(int k, W<V> a)
{
    return {V::mul(k, a.v)};
}
template <class V> inline W<V> operator+(W<V> a, int k)
{
    return {V::addConst(a.v, k)};
}
template <class V> inline W<V> load(const uint8_t* p)
{
    return {V::wide(p)};
}
template <class V> inline typename V::Bytes narrow(W<V> a, int shift)
{
    return V::narrow(a.v, shift);
}

// One step: own, green and other colour at site A and at site G, as bytes.
template <class V> struct Sites {
    typename V::Bytes ownA, gA, otherA, ownG, gG, otherG;
};

template <class V> struct BalanceWide {
    static Sites<V> at(const MpDemosaic::Row& r, int x)
    {
        const uint8_t *u = r.rows[MpDemosaic::kReach - 1], *c = r.rows[MpDemosaic::kReach],
                      *d = r.rows[MpDemosaic::kReach + 1];
        const typename V::Bytes centre = V::bytes(c + x);
        const W<V> h1 = load<V>(c + x - 1) + load<V>(c + x + 1);
        const W<V> v1 = load<V>(u + x) + load<V>(d + x);
        const W<V> diag = load<V>(u + x - 1) + load<V>(u + x + 1) + load<V>(d + x - 1) + load<V>(d + x + 1);
        return {centre, narrow(h1 + v1 + 2, 2), narrow(diag + 2, 2), narrow(h1 + 1, 1), centre, narrow(v1 + 1, 1)};
    }
};

template <class V> struct OptimalWide {
    static Sites<V> at(const MpDemosaic::Row& r, int x)
    {
        const uint8_t *uu = r.rows[0], *u = r.rows[1], *c = r.rows[2], *d = r.rows[3], *dd = r.rows[4];
        const typename V::Bytes centre8 = V::bytes(c + x);
        const W<V> centre = load<V>(c + x);
        const W<V> h1 = load<V>(c + x - 1) + load<V>(c + x + 1), h2 = load<V>(c + x - 2) + load<V>(c + x + 2);
        const W<V> v1 = load<V>(u + x) + load<V>(d + x), v2 = load<V>(uu + x) + load<V>(dd + x);
        const W<V> diag = load<V>(u + x - 1) + load<V>(u + x + 1) + load<V>(d + x - 1) + load<V>(d + x + 1);
        const W<V> far = h2 + v2;
        const W<V> diag2 = 2 * diag;
        return {centre8, narrow(8 * centre + 4 * (h1 + v1) - 2 * far + 8, 4),
            narrow(12 * centre + 4 * diag - 3 * far + 8, 4), narrow(10 * centre + 8 * h1 - 2 * h2 - diag2 + v2 + 8, 4),
            centre8, narrow(10 * centre + 8 * v1 - 2 * v2 - diag2 + h2 + 8, 4)};
    }
};

// A kernel over a row, one lane set's step at a time; returns the first column left
// for the scalar loop.
template <class V, template <class> class K> MP_WIDE_TARGET int wideRun(const MpDemosaic::Row& r, uint8_t* out)
{
    const typename V::Bytes siteA = V::evenLanes(r.evenOwnColour);
    const RgbStore storeRgb;
    int x = 0;
    for (; x + V::kStep <= r.width; x += V::kStep) {
        const Sites<V> s = K<V>::at(r, x);
        const typename V::Bytes own = V::select(siteA, s.ownA, s.ownG);
        const typename V::Bytes g = V::select(siteA, s.gA, s.gG);
        const typename V::Bytes other = V::select(siteA, s.otherA, s.otherG);
        if (r.redRow)
            V::store(storeRgb, out + 3 * x, own, g, other);
        else
            V::store(storeRgb, out + 3 * x, other, g, own);
    }
    return x;
}

} // namespace

#endif // MPDEMOSAIC_P_H
