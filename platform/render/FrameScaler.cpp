#include "FrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// One window pixel from channel values 0..255, in the frame's byte order.
// Channels 4: a QRgb word, its colour bytes in BGR order.
template <int Channels, bool Bgr>
inline uint32_t pack(const unsigned* v)
{
    if (Channels == 1)
        return 0xFF000000u | (v[0] * 0x010101u);
    return Bgr ? 0xFF000000u | (v[2] << 16) | (v[1] << 8) | v[0] : 0xFF000000u | (v[0] << 16) | (v[1] << 8) | v[2];
}

#if defined(__x86_64__)
// Eight window pixels a step from a 32-bit frame row. Magnified or shown at frame size,
// eight window pixels show at most eight neighbouring frame pixels: one load and one
// permute; otherwise a gather. Returns the pixels done.
__attribute__((target("avx2"))) int nearestRow32Avx2(const uint32_t* s, int frameWidth, const int* xs, uint32_t* d, int n)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + x));
        const int base = xs[x];
        __m256i v;
        if (xs[x + 7] - base < 8 && base + 8 <= frameWidth) // the map never decreases
            v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base)),
                _mm256_sub_epi32(at, _mm256_set1_epi32(base)));
        else
            v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), at, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_or_si256(v, opaque));
    }
    return x;
}

// Eight window pixels a step from a 24-bit frame row (red first unless Bgr). Four window
// pixels whose frame pixels lie within 16 bytes take one load and one shuffle (loads and
// masks per window pixel a group of four may start at, made once per paint); others a
// gather of four bytes per pixel, but where the last frame pixel would read past the row.
// Streamed, the steps start at the window row's 32-byte boundary. Returns the pixels done.
template <bool Bgr>
__attribute__((target("avx2"))) int nearestRow24Avx2(const uchar* s, int frameWidth, const int* xs,
    const int* loads, const uint8_t* masks, uint32_t* d, int n, bool stream)
{
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i order = Bgr ? _mm256_setr_epi8(0, 1, 2, -128, 4, 5, 6, -128, 8, 9, 10, -128, 12, 13, 14, -128, 0,
                                    1, 2, -128, 4, 5, 6, -128, 8, 9, 10, -128, 12, 13, 14, -128)
                              : _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128, 2,
                                    1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
    int x = 0;
    if (stream) {
        for (; x < n && (reinterpret_cast<uintptr_t>(d + x) & 31); ++x) {
            const uchar* p = s + xs[x] * 3;
            const unsigned v[3] = {p[0], p[1], p[2]};
            d[x] = pack<3, Bgr>(v);
        }
    }
    for (; x + 8 <= n; x += 8) {
        __m256i v;
        if ((loads[x] | loads[x + 4]) >= 0) {
            v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + loads[x]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + loads[x + 4])), 1);
            const __m256i m = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 16 * x))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 16 * (x + 4))), 1);
            v = _mm256_shuffle_epi8(v, m);
        } else if (xs[x + 7] + 1 < frameWidth) {
            const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + x));
            v = _mm256_i32gather_epi32(
                reinterpret_cast<const int*>(s), _mm256_add_epi32(_mm256_slli_epi32(at, 1), at), 1);
            v = _mm256_shuffle_epi8(v, order);
        } else {
            break;
        }
        v = _mm256_or_si256(v, opaque);
        if (stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), v);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
    }
    return x;
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// For the four window pixels from each xi on: the byte offset of a 16-byte load within
// the row that holds their frame pixels (-1 when none does) and the shuffle that turns
// it into four QRgb words.
template <bool Bgr>
void mapLoads24(const int* xi, int width, int frameWidth, std::vector<int>& loads, std::vector<uint8_t>& masks)
{
    loads.assign(size_t(width) + 8, -1);
    masks.resize((size_t(width) + 8) * 16);
    for (int x = 0; x + 4 <= width; ++x) {
        const int base = xi[x];
        if ((xi[x + 3] - base) * 3 + 3 > 16 || (base * 3 + 16) > frameWidth * 3)
            continue;
        loads[size_t(x)] = base * 3;
        uint8_t* m = masks.data() + 16 * x;
        for (int j = 0; j < 4; ++j) {
            const int at = (xi[x + j] - base) * 3;
            m[4 * j] = uint8_t(Bgr ? at : at + 2); // blue, the QRgb's low byte
            m[4 * j + 1] = uint8_t(at + 1);
            m[4 * j + 2] = uint8_t(Bgr ? at + 2 : at);
            m[4 * j + 3] = 0x80; // zero, made opaque after
        }
    }
}

// Rows and columns of part (relative to the covered area) into bits, its first pixel.
template <int Channels, bool Bgr>
void nearestRows(const QImage& frame, uchar* bits, qsizetype bytesPerLine, const QRect& part,
    const std::vector<int>& xs, const std::vector<int>& ys, std::vector<int>& loads, std::vector<uint8_t>& masks,
    bool stream)
{
    const int width = part.width();
    const int* xi = xs.data() + part.left();
#if defined(__x86_64__)
    const bool wide = Channels == 3 && hasAvx2();
    if (wide)
        mapLoads24<Bgr>(xi, width, frame.width(), loads, masks);
#else
    const bool wide = false;
    (void)loads;
    (void)masks;
#endif
    for (int y = part.top(); y <= part.bottom(); ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(bits + (y - part.top()) * bytesPerLine);
        // Magnified, several window rows show one frame row; a streamed row has left the
        // cache, and is scaled again rather than read back.
        if (y > part.top() && ys[y] == ys[y - 1] && !(wide && stream)) {
            std::memcpy(d, bits + (y - 1 - part.top()) * bytesPerLine, size_t(width) * 4);
            continue;
        }
        const uchar* s = frame.constScanLine(ys[y]);
        int x = 0;
        if (Channels == 4) {
            const uint32_t* s32 = reinterpret_cast<const uint32_t*>(s);
#if defined(__x86_64__)
            if (hasAvx2())
                x = nearestRow32Avx2(s32, frame.width(), xi, d, width);
#endif
            for (; x < width; ++x)
                d[x] = s32[xi[x]] | 0xFF000000u;
            continue;
        }
#if defined(__x86_64__)
        if (wide)
            x = nearestRow24Avx2<Bgr>(s, frame.width(), xi, loads.data(), masks.data(), d, width, stream);
#endif
        for (; x < width; ++x) {
            const uchar* p = s + xi[x] * Channels;
            unsigned v[3] = {p[0], Channels > 1 ? p[1] : 0u, Channels > 1 ? p[2] : 0u};
            d[x] = pack<Channels, Bgr>(v);
        }
    }
}

template <int Channels, bool Bgr>
void bilinearRows(const QImage& frame, uchar* bits, qsizetype bytesPerLine, const QRect& part,
    const std::vector<int>& x0, const std::vector<int>& x1, const std::vector<uint16_t>& wx,
    const std::vector<int>& y0, const std::vector<int>& y1, const std::vector<uint16_t>& wy, int left, int right,
    std::vector<uint32_t>& row)
{
    row.resize(size_t(frame.width()) * Channels);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(bits + (y - part.top()) * bytesPerLine);
        if (y > part.top() && y0[y] == y0[y - 1] && y1[y] == y1[y - 1] && wy[y] == wy[y - 1]) {
            std::memcpy(d, bits + (y - 1 - part.top()) * bytesPerLine, size_t(part.width()) * 4);
            continue;
        }
        // The two frame rows blended once, then each window pixel from the blend.
        const uchar* a = frame.constScanLine(y0[y]);
        const uchar* b = frame.constScanLine(y1[y]);
        const unsigned w = wy[y];
        for (int i = left * Channels; i < right * Channels; ++i)
            row[size_t(i)] = a[i] * (256u - w) + b[i] * w;
        for (int x = part.left(); x <= part.right(); ++x) {
            const uint32_t* p = row.data() + x0[x] * Channels;
            const uint32_t* q = row.data() + x1[x] * Channels;
            const unsigned f = wx[x];
            unsigned v[3] = {0, 0, 0};
            for (int c = 0; c < std::min(Channels, 3); ++c)
                v[c] = (p[c] * (256u - f) + q[c] * f + 32768u) >> 16;
            d[x - part.left()] = pack<Channels, Bgr>(v);
        }
    }
}

} // namespace

bool FrameScaler::handles(QImage::Format format)
{
    return format == QImage::Format_Grayscale8 || format == QImage::Format_RGB888 || format == QImage::Format_BGR888
        || format == QImage::Format_RGB32;
}

QRect FrameScaler::covered(const QRectF& destination, const QRect& bounds)
{
    const int left = int(std::ceil(destination.left() - 0.5));
    const int top = int(std::ceil(destination.top() - 0.5));
    const int right = int(std::ceil(destination.right() - 0.5));
    const int bottom = int(std::ceil(destination.bottom() - 0.5));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(bounds);
}

void FrameScaler::Axis::map(int from, int count, double windowOrigin, double windowPerPixel, double sourceOrigin,
    int low, int high, bool smooth)
{
    first.resize(size_t(count));
    second.resize(size_t(count));
    weight.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The frame position under the window pixel's centre.
        double s = sourceOrigin + (from + i + 0.5 - windowOrigin) / windowPerPixel;
        if (!smooth) {
            first[size_t(i)] = second[size_t(i)] = std::clamp(int(std::floor(s)), low, high);
            weight[size_t(i)] = 0;
            continue;
        }
        s -= 0.5; // between the centres of two frame pixels
        const double whole = std::floor(s);
        int p = int(whole);
        int w = int((s - whole) * 256.0 + 0.5);
        if (w == 256) {
            ++p;
            w = 0;
        }
        first[size_t(i)] = std::clamp(p, low, high);
        second[size_t(i)] = std::clamp(p + 1, low, high);
        weight[size_t(i)] = uint16_t(w);
    }
}

template <int Channels, bool Bgr>
void FrameScaler::scaleAs(const QImage& frame, bool smooth, int left, int right, uchar* bits, qsizetype bytesPerLine,
    const QRect& part, bool stream)
{
    if (smooth)
        bilinearRows<Channels, Bgr>(frame, bits, bytesPerLine, part, m_x.first, m_x.second, m_x.weight, m_y.first,
            m_y.second, m_y.weight, left, right, m_row);
    else
        nearestRows<Channels, Bgr>(frame, bits, bytesPerLine, part, m_x.first, m_y.first, m_loads, m_masks, stream);
}

void FrameScaler::scaleFormat(const QImage& frame, bool smooth, int left, int right, uchar* bits,
    qsizetype bytesPerLine, const QRect& part, bool stream)
{
    switch (frame.format()) {
    case QImage::Format_Grayscale8:
        scaleAs<1, false>(frame, smooth, left, right, bits, bytesPerLine, part, stream);
        break;
    case QImage::Format_RGB888:
        scaleAs<3, false>(frame, smooth, left, right, bits, bytesPerLine, part, stream);
        break;
    case QImage::Format_BGR888:
        scaleAs<3, true>(frame, smooth, left, right, bits, bytesPerLine, part, stream);
        break;
    case QImage::Format_RGB32:
        scaleAs<4, true>(frame, smooth, left, right, bits, bytesPerLine, part, stream);
        break;
    default:
        break;
    }
}

bool FrameScaler::mapAxes(const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& area,
    bool smooth, int* pLeft, int* pRight)
{
    if (area.isEmpty() || frame.isNull() || source.width() <= 0 || source.height() <= 0)
        return false;
    // Samples stay inside the shown part of the frame, as the painter's do.
    const int left = std::clamp(int(std::floor(source.left())), 0, frame.width() - 1);
    const int right = std::clamp(int(std::ceil(source.right())), left + 1, frame.width());
    const int top = std::clamp(int(std::floor(source.top())), 0, frame.height() - 1);
    const int bottom = std::clamp(int(std::ceil(source.bottom())), top + 1, frame.height());
    m_x.map(area.left(), area.width(), destination.left(), destination.width() / source.width(), source.left(), left,
        right - 1, smooth);
    m_y.map(area.top(), area.height(), destination.top(), destination.height() / source.height(), source.top(), top,
        bottom - 1, smooth);
    *pLeft = left;
    *pRight = right;
    return true;
}

const QImage& FrameScaler::scale(
    const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& bounds, bool smooth)
{
    const QRect area = covered(destination, bounds);
    if (m_image.size() != area.size())
        m_image = area.isEmpty() ? QImage() : QImage(area.size(), QImage::Format_RGB32);
    int left = 0, right = 0;
    if (mapAxes(frame, source, destination, area, smooth, &left, &right))
        scaleFormat(frame, smooth, left, right, m_image.bits(), m_image.bytesPerLine(), QRect(QPoint(0, 0), area.size()),
            false);
    return m_image;
}

void FrameScaler::scaleInto(const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& bounds,
    QImage& target, const QPoint& offset, const QRegion& clip)
{
    const QRect area = covered(destination, bounds);
    int left = 0, right = 0;
    if (!mapAxes(frame, source, destination, area, false, &left, &right))
        return;
    const QRegion shown = (clip & area.translated(offset)) & target.rect();
    for (const QRect& r : shown) {
        // Written where the painter writes: detaching would move the pixels under it.
        uchar* bits = const_cast<uchar*>(target.constScanLine(r.top())) + size_t(r.left()) * 4;
        scaleFormat(
            frame, false, left, right, bits, target.bytesPerLine(), r.translated(-offset - area.topLeft()), true);
    }
#if defined(__x86_64__)
    _mm_sfence(); // streamed stores land before the painter and the window system read the pixels
#endif
}
