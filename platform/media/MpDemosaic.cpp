#include "MpDemosaic.h"

#include "ClipWorks.h"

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
    static inline void siteA(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
    {
        const uint8_t *a = r.rows[MpDemosaic::kReach], *b = r.rows[MpDemosaic::kReach + 1];
        own = a[x];
        g = uint8_t((a[x + 1] + b[x] + 1) >> 1);
        other = b[x + 1];
    }
    static inline void siteG(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
    {
        const uint8_t *a = r.rows[MpDemosaic::kReach], *b = r.rows[MpDemosaic::kReach + 1];
        own = a[x + 1];
        g = uint8_t((a[x] + b[x + 1] + 1) >> 1);
        other = b[x];
    }
};

// Bilinear over the 3 x 3 neighbourhood.
struct Balance {
    static inline void siteA(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
    {
        const uint8_t *u = r.rows[MpDemosaic::kReach - 1], *c = r.rows[MpDemosaic::kReach],
                      *d = r.rows[MpDemosaic::kReach + 1];
        own = c[x];
        g = uint8_t((c[x - 1] + c[x + 1] + u[x] + d[x] + 2) >> 2);
        other = uint8_t((u[x - 1] + u[x + 1] + d[x - 1] + d[x + 1] + 2) >> 2);
    }
    static inline void siteG(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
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
    static inline void siteA(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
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
    static inline void siteG(const MpDemosaic::Row &r, int x, uint8_t &own, uint8_t &g, uint8_t &other)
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

template <class K, int Own, bool EvenA>
void runRow(const MpDemosaic::Row &r, uint8_t *out)
{
    const int w = r.width;
    int x = 0;
    for (; x + 1 < w; x += 2) {
        uint8_t *p = out + 3 * x;
        if (EvenA) {
            K::siteA(r, x, p[Own], p[1], p[2 - Own]);
            K::siteG(r, x + 1, p[3 + Own], p[4], p[5 - Own]);
        } else {
            K::siteG(r, x, p[Own], p[1], p[2 - Own]);
            K::siteA(r, x + 1, p[3 + Own], p[4], p[5 - Own]);
        }
    }
    if (x < w) {
        uint8_t *p = out + 3 * x;
        if (EvenA)
            K::siteA(r, x, p[Own], p[1], p[2 - Own]);
        else
            K::siteG(r, x, p[Own], p[1], p[2 - Own]);
    }
}

template <class K>
void runKernel(const MpDemosaic::Row &r, uint8_t *out)
{
    if (r.redRow) {
        if (r.evenOwnColour)
            runRow<K, 0, true>(r, out);
        else
            runRow<K, 0, false>(r, out);
    } else {
        if (r.evenOwnColour)
            runRow<K, 2, true>(r, out);
        else
            runRow<K, 2, false>(r, out);
    }
}

} // namespace

void MpDemosaic::interpolate(uint32_t method, const Row &row, uint8_t *out)
{
    switch (method) {
    case YV_MP_INTERPOLATION_QUICK:
        runKernel<Quick>(row, out);
        break;
    case YV_MP_INTERPOLATION_OPTIMAL:
        runKernel<Optimal>(row, out);
        break;
    default:
        runKernel<Balance>(row, out);
        break;
    }
}

void MpDemosaic::applyMatrix(const int32_t m[9], uint8_t *rgb, int width)
{
    // 64-bit sums: the entries come from the user's editor and are not bounded.
    auto channel = [](int64_t k0, int64_t k1, int64_t k2, int64_t r, int64_t g, int64_t b) {
        const int64_t v = (k0 * r + k1 * g + k2 * b + 512) >> 10;
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    for (int x = 0; x < width; ++x) {
        uint8_t *p = rgb + 3 * x;
        const int64_t r = p[0], g = p[1], b = p[2];
        p[0] = channel(m[0], m[1], m[2], r, g, b);
        p[1] = channel(m[3], m[4], m[5], r, g, b);
        p[2] = channel(m[6], m[7], m[8], r, g, b);
    }
}
