// Vector forms of the 3 x 3 and 5 x 5 demosaic kernels, shared by MpDemosaic.cpp
// (SSSE3, 16 pixels a step) and MpDemosaicAvx2.cpp (built for AVX2, 32 pixels a
// step). The formulas are written once over a lane set; everything here has
// internal linkage, so each file keeps the instructions it was built for.
#ifndef MPDEMOSAIC_P_H
#define MPDEMOSAIC_P_H

#include "MpDemosaic.h"

#include <immintrin.h>

// Entry points of the AVX2 file; each returns the first column left for the scalar loop.
// A matrix given (entries of 16 bits) is applied to the pixels before they are stored.
int mpBalanceAvx2(const MpDemosaic::Row& r, uint8_t* out, const int32_t* matrix);
int mpOptimalAvx2(const MpDemosaic::Row& r, uint8_t* out, const int32_t* matrix);
// As mpOptimalAvx2, into three planes of red, green and blue bytes.
int mpOptimalPlanarAvx2(const MpDemosaic::Row& r, uint8_t* const planes[3], const int32_t* matrix);

#ifdef __AVX2__
#define MP_WIDE_TARGET __attribute__((target("avx2")))
#else
#define MP_WIDE_TARGET __attribute__((target("ssse3")))
#endif

// The loop bodies must be inlined whole: at -O2 the compiler otherwise calls the
// kernels out of line and leaves the store's loop rolled, at a third of the speed.
#define MP_INLINE inline __attribute__((always_inline))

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
    MP_WIDE_TARGET MP_INLINE void operator()(uint8_t* out, __m128i r, __m128i g, __m128i b) const
    {
#pragma GCC unroll 3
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
    MP_WIDE_TARGET MP_INLINE static void store(const RgbStore& s, uint8_t* out, Bytes r, Bytes g, Bytes b) { s(out, r, g, b); }
    // 16-bit lanes of pixel pairs: the first pixel of each pair, the second, and back.
    static Bytes firstOfPair(Bytes v) { return _mm_and_si128(v, _mm_set1_epi16(0x00FF)); }
    static Bytes secondOfPair(Bytes v) { return _mm_srli_epi16(v, 8); }
    static Bytes pairs(Bytes first, Bytes second) { return _mm_or_si128(first, _mm_slli_epi16(second, 8)); }
    static Bytes add16(Bytes a, Bytes b) { return _mm_add_epi16(a, b); }
    static Bytes sub16(Bytes a, Bytes b) { return _mm_sub_epi16(a, b); }
    static Bytes mul16(int k, Bytes a) { return _mm_mullo_epi16(a, _mm_set1_epi16(int16_t(k))); }
    static Bytes add16(Bytes a, int k) { return _mm_add_epi16(a, _mm_set1_epi16(int16_t(k))); }
    // Arithmetic shift right, then limited to 0..255.
    static Bytes toByte16(Bytes a, int shift)
    {
        return _mm_min_epi16(_mm_max_epi16(_mm_srai_epi16(a, shift), _mm_setzero_si128()), _mm_set1_epi16(255));
    }
    // 32-bit arithmetic for the colour matrix.
    static Bytes set32(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
    static Bytes set8(int v) { return _mm_set1_epi8(char(v)); }
    static Bytes zero() { return _mm_setzero_si128(); }
    static Bytes lo8(Bytes a, Bytes b) { return _mm_unpacklo_epi8(a, b); }
    static Bytes hi8(Bytes a, Bytes b) { return _mm_unpackhi_epi8(a, b); }
    static Bytes madd(Bytes a, Bytes b) { return _mm_madd_epi16(a, b); }
    static Bytes add32(Bytes a, Bytes b) { return _mm_add_epi32(a, b); }
    static Bytes sra32(Bytes a, int n) { return _mm_srai_epi32(a, n); }
    static Bytes packs32(Bytes a, Bytes b) { return _mm_packs_epi32(a, b); }
    static Bytes packus16(Bytes a, Bytes b) { return _mm_packus_epi16(a, b); }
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
    MP_INLINE static void store(const RgbStore& s, uint8_t* out, Bytes r, Bytes g, Bytes b)
    {
        s(out, _mm256_castsi256_si128(r), _mm256_castsi256_si128(g), _mm256_castsi256_si128(b));
        s(out + 48, _mm256_extracti128_si256(r, 1), _mm256_extracti128_si256(g, 1), _mm256_extracti128_si256(b, 1));
    }
    static void put(uint8_t* p, Bytes v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Bytes firstOfPair(Bytes v) { return _mm256_and_si256(v, _mm256_set1_epi16(0x00FF)); }
    static Bytes secondOfPair(Bytes v) { return _mm256_srli_epi16(v, 8); }
    static Bytes pairs(Bytes first, Bytes second) { return _mm256_or_si256(first, _mm256_slli_epi16(second, 8)); }
    static Bytes add16(Bytes a, Bytes b) { return _mm256_add_epi16(a, b); }
    static Bytes sub16(Bytes a, Bytes b) { return _mm256_sub_epi16(a, b); }
    static Bytes mul16(int k, Bytes a) { return _mm256_mullo_epi16(a, _mm256_set1_epi16(int16_t(k))); }
    static Bytes add16(Bytes a, int k) { return _mm256_add_epi16(a, _mm256_set1_epi16(int16_t(k))); }
    static Bytes toByte16(Bytes a, int shift)
    {
        return _mm256_min_epi16(
            _mm256_max_epi16(_mm256_srai_epi16(a, shift), _mm256_setzero_si256()), _mm256_set1_epi16(255));
    }
    static Bytes set32(uint32_t v) { return _mm256_set1_epi32(int32_t(v)); }
    static Bytes set8(int v) { return _mm256_set1_epi8(char(v)); }
    static Bytes zero() { return _mm256_setzero_si256(); }
    static Bytes lo8(Bytes a, Bytes b) { return _mm256_unpacklo_epi8(a, b); }
    static Bytes hi8(Bytes a, Bytes b) { return _mm256_unpackhi_epi8(a, b); }
    static Bytes madd(Bytes a, Bytes b) { return _mm256_madd_epi16(a, b); }
    static Bytes add32(Bytes a, Bytes b) { return _mm256_add_epi32(a, b); }
    static Bytes sra32(Bytes a, int n) { return _mm256_srai_epi32(a, n); }
    static Bytes packs32(Bytes a, Bytes b) { return _mm256_packs_epi32(a, b); }
    static Bytes packus16(Bytes a, Bytes b) { return _mm256_packus_epi16(a, b); }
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
    MP_INLINE static Sites<V> at(const MpDemosaic::Row& r, int x)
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

// The 5 x 5 kernel on pixel pairs: each 16-bit lane holds two neighbouring pixels, one
// site of each kind, so every formula runs once per site that needs it, not on
// every pixel and then half thrown away.
template <class V> struct P {
    typename V::Bytes v;
};
template <class V> inline P<V> operator+(P<V> a, P<V> b)
{
    return {V::add16(a.v, b.v)};
}
template <class V> inline P<V> operator-(P<V> a, P<V> b)
{
    return {V::sub16(a.v, b.v)};
}
template <class V> inline P<V> operator*(int k, P<V> a)
{
    return {V::mul16(k, a.v)};
}
template <class V> inline P<V> operator+(P<V> a, int k)
{
    return {V::add16(a.v, k)};
}

// One site kind's 5 x 5 neighbourhood: the centre, its row at -2..2 and the rows
// above and below (-1..1), two rows up and down at the centre's column.
template <class V> struct Hood {
    P<V> c, l1, r1, l2, r2, u, ul, ur, d, dl, dr, uu, dd;
};

template <class V> struct OptimalPairs {
    using B = typename V::Bytes;
    // Own colour, green and other colour of a row step; OddA: the second pixel of each pair holds the row's colour.
    template <bool OddA> MP_INLINE static void at(const MpDemosaic::Row& r, int x, B& own, B& g, B& other)
    {
        const uint8_t *uu = r.rows[0], *u = r.rows[1], *c = r.rows[2], *d = r.rows[3], *dd = r.rows[4];
        auto first = [](B v) { return P<V>{V::firstOfPair(v)}; };
        auto second = [](B v) { return P<V>{V::secondOfPair(v)}; };
        const B c0 = V::bytes(c + x), cl = V::bytes(c + x - 2), cr = V::bytes(c + x + 2);
        const B u0 = V::bytes(u + x), ul = V::bytes(u + x - 2), ur = V::bytes(u + x + 2);
        const B d0 = V::bytes(d + x), dl = V::bytes(d + x - 2), dr = V::bytes(d + x + 2);
        const B uu0 = V::bytes(uu + x), dd0 = V::bytes(dd + x);
        // The first pixel of a pair: its left neighbours are the pair before's second pixels.
        const Hood<V> e{first(c0), second(cl), second(c0), first(cl), first(cr), first(u0), second(ul), second(u0),
            first(d0), second(dl), second(d0), first(uu0), first(dd0)};
        const Hood<V> o{second(c0), first(c0), first(cr), second(cl), second(cr), second(u0), first(u0), first(ur),
            second(d0), first(d0), first(dr), second(uu0), second(dd0)};
        const Hood<V>& a = OddA ? o : e;
        const Hood<V>& s = OddA ? e : o;
        // Site A: green and the other colour.
        const P<V> crossA = a.u + a.d + a.l1 + a.r1, farA = a.uu + a.dd + a.l2 + a.r2;
        const P<V> diagA = a.ul + a.ur + a.dl + a.dr;
        const B gA = V::toByte16((8 * a.c + 4 * crossA - 2 * farA + 8).v, 4);
        const B otherA = V::toByte16((12 * a.c + 4 * diagA - 3 * farA + 8).v, 4);
        // Site G: the row's own colour and the other one.
        const P<V> h1 = s.l1 + s.r1, h2 = s.l2 + s.r2, v1 = s.u + s.d, v2 = s.uu + s.dd;
        const P<V> diag2 = 2 * (s.ul + s.ur + s.dl + s.dr);
        const B ownG = V::toByte16((10 * s.c + 8 * h1 - 2 * h2 - diag2 + v2 + 8).v, 4);
        const B otherG = V::toByte16((10 * s.c + 8 * v1 - 2 * v2 - diag2 + h2 + 8).v, 4);
        own = OddA ? V::pairs(ownG, a.c.v) : V::pairs(a.c.v, ownG);
        g = OddA ? V::pairs(s.c.v, gA) : V::pairs(gA, s.c.v);
        other = OddA ? V::pairs(otherG, otherA) : V::pairs(otherA, otherG);
    }
};

// The colour matrix on planar bytes: (k0 r + k1 g + k2 b + 512) >> 10 per channel,
// saturated to 0..255. Interleaving r with g and b with 1 as 16-bit pairs lets one
// multiply-add take two terms; the sums are exact in 32 bits for 16-bit entries.
// Unpack and pack keep the pixel order within each 128-bit half.
template <class V> struct MatrixWide {
    using B = typename V::Bytes;
    B rg[3], b1[3];
    explicit MatrixWide(const int32_t* k)
    {
        for (int c = 0; c < 3; ++c) {
            const uint32_t k0 = k ? uint32_t(k[3 * c]) : 0, k1 = k ? uint32_t(k[3 * c + 1]) : 0,
                           k2 = k ? uint32_t(k[3 * c + 2]) : 0;
            rg[c] = V::set32(k1 << 16 | (k0 & 0xFFFFu));
            b1[c] = V::set32(512u << 16 | (k2 & 0xFFFFu));
        }
    }
    MP_INLINE void apply(B& r, B& g, B& b) const
    {
        const B zero = V::zero();
        const B rgLo = V::lo8(r, g), rgHi = V::hi8(r, g);
        const B one = V::set8(1);
        const B b1Lo = V::lo8(b, one), b1Hi = V::hi8(b, one);
        // Pixels 0-3, 4-7, 8-11, 12-15 of each half as 16-bit pairs; written out, as
        // loops over them stay loops through the stack.
        const B rg0 = V::lo8(rgLo, zero), rg1 = V::hi8(rgLo, zero), rg2 = V::lo8(rgHi, zero), rg3 = V::hi8(rgHi, zero);
        const B b10 = V::lo8(b1Lo, zero), b11 = V::hi8(b1Lo, zero), b12 = V::lo8(b1Hi, zero), b13 = V::hi8(b1Hi, zero);
        auto channel = [&](int c) {
            auto quarter = [&](B p, B q) { return V::sra32(V::add32(V::madd(p, rg[c]), V::madd(q, b1[c])), 10); };
            return V::packus16(
                V::packs32(quarter(rg0, b10), quarter(rg1, b11)), V::packs32(quarter(rg2, b12), quarter(rg3, b13)));
        };
        r = channel(0);
        g = channel(1);
        b = channel(2);
    }
};

// A kernel over a row, one lane set's step at a time; returns the first column left
// for the scalar loop. The row's colour is a template argument, so the loop has no branch.
template <class V, template <class> class K, bool RedRow, bool Matrix>
MP_WIDE_TARGET int wideLoop(const MpDemosaic::Row& r, uint8_t* out, const int32_t* m)
{
    using B = typename V::Bytes;
    const B siteA = V::evenLanes(r.evenOwnColour);
    const RgbStore storeRgb;
    const MatrixWide<V> matrix(m);
    int x = 0;
    for (; x + V::kStep <= r.width; x += V::kStep) {
        const Sites<V> s = K<V>::at(r, x);
        const B own = V::select(siteA, s.ownA, s.ownG);
        B g = V::select(siteA, s.gA, s.gG);
        const B other = V::select(siteA, s.otherA, s.otherG);
        B red = RedRow ? own : other, blue = RedRow ? other : own;
        if (Matrix)
            matrix.apply(red, g, blue);
        V::store(storeRgb, out + 3 * x, red, g, blue);
    }
    return x;
}

template <class V, template <class> class K>
MP_WIDE_TARGET int wideRun(const MpDemosaic::Row& r, uint8_t* out, const int32_t* m)
{
    if (m)
        return r.redRow ? wideLoop<V, K, true, true>(r, out, m) : wideLoop<V, K, false, true>(r, out, m);
    return r.redRow ? wideLoop<V, K, true, false>(r, out, m) : wideLoop<V, K, false, false>(r, out, m);
}

// Where a kernel's pixels go: interleaved RGB8, or three planes (AVX2 only).
struct InterleavedOut {
    uint8_t* out;
    RgbStore storeRgb;
    explicit InterleavedOut(uint8_t* o)
        : out(o)
    {
    }
    template <class V, class B> MP_WIDE_TARGET MP_INLINE void put(int x, B r, B g, B b) const
    {
        V::store(storeRgb, out + 3 * x, r, g, b);
    }
};

struct PlanarOut {
    uint8_t* const* planes;
    template <class V, class B> MP_WIDE_TARGET MP_INLINE void put(int x, B r, B g, B b) const
    {
        V::put(planes[0] + x, r);
        V::put(planes[1] + x, g);
        V::put(planes[2] + x, b);
    }
};

// The pair kernel over a row; steps start at even columns, so a pair's first pixel is
// column 0's kind.
template <class V, bool RedRow, bool Matrix, bool OddA, class Out>
MP_WIDE_TARGET int pairLoop(const MpDemosaic::Row& r, const Out& out, const int32_t* m)
{
    using B = typename V::Bytes;
    const MatrixWide<V> matrix(m);
    int x = 0;
    for (; x + V::kStep <= r.width; x += V::kStep) {
        B own, g, other;
        OptimalPairs<V>::template at<OddA>(r, x, own, g, other);
        B red = RedRow ? own : other, blue = RedRow ? other : own;
        if (Matrix)
            matrix.apply(red, g, blue);
        out.template put<V>(x, red, g, blue);
    }
    return x;
}

template <class V, bool Matrix, class Out>
MP_WIDE_TARGET int optimalPairsAs(const MpDemosaic::Row& r, const Out& out, const int32_t* m)
{
    if (r.redRow)
        return r.evenOwnColour ? pairLoop<V, true, Matrix, false>(r, out, m) : pairLoop<V, true, Matrix, true>(r, out, m);
    return r.evenOwnColour ? pairLoop<V, false, Matrix, false>(r, out, m) : pairLoop<V, false, Matrix, true>(r, out, m);
}

template <class V, class Out>
MP_WIDE_TARGET int optimalPairs(const MpDemosaic::Row& r, const Out& out, const int32_t* m)
{
    return m ? optimalPairsAs<V, true>(r, out, m) : optimalPairsAs<V, false>(r, out, m);
}

} // namespace

#endif // MPDEMOSAIC_P_H
