#include "FrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

template <int Channels, bool Bgr>
void nearestRows(const QImage& frame, QImage& image, const std::vector<int>& xs, const std::vector<int>& ys)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // Magnified, several window rows show one frame row.
        if (y > 0 && ys[y] == ys[y - 1]) {
            std::memcpy(d, image.constScanLine(y - 1), size_t(width) * 4);
            continue;
        }
        const uchar* s = frame.constScanLine(ys[y]);
        for (int x = 0; x < width; ++x) {
            const uchar* p = s + xs[x] * Channels;
            unsigned v[3] = {p[0], Channels > 1 ? p[1] : 0u, Channels > 1 ? p[2] : 0u};
            d[x] = pack<Channels, Bgr>(v);
        }
    }
}

template <int Channels, bool Bgr>
void bilinearRows(const QImage& frame, QImage& image, const std::vector<int>& x0, const std::vector<int>& x1,
    const std::vector<uint16_t>& wx, const std::vector<int>& y0, const std::vector<int>& y1,
    const std::vector<uint16_t>& wy, int left, int right, std::vector<uint32_t>& row)
{
    const int width = image.width();
    row.resize(size_t(frame.width()) * Channels);
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (y > 0 && y0[y] == y0[y - 1] && y1[y] == y1[y - 1] && wy[y] == wy[y - 1]) {
            std::memcpy(d, image.constScanLine(y - 1), size_t(width) * 4);
            continue;
        }
        // The two frame rows blended once, then each window pixel from the blend.
        const uchar* a = frame.constScanLine(y0[y]);
        const uchar* b = frame.constScanLine(y1[y]);
        const unsigned w = wy[y];
        for (int i = left * Channels; i < right * Channels; ++i)
            row[size_t(i)] = a[i] * (256u - w) + b[i] * w;
        for (int x = 0; x < width; ++x) {
            const uint32_t* p = row.data() + x0[x] * Channels;
            const uint32_t* q = row.data() + x1[x] * Channels;
            const unsigned f = wx[x];
            unsigned v[3] = {0, 0, 0};
            for (int c = 0; c < std::min(Channels, 3); ++c)
                v[c] = (p[c] * (256u - f) + q[c] * f + 32768u) >> 16;
            d[x] = pack<Channels, Bgr>(v);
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
void FrameScaler::scaleAs(const QImage& frame, bool smooth, int left, int right)
{
    if (smooth)
        bilinearRows<Channels, Bgr>(
            frame, m_image, m_x.first, m_x.second, m_x.weight, m_y.first, m_y.second, m_y.weight, left, right, m_row);
    else
        nearestRows<Channels, Bgr>(frame, m_image, m_x.first, m_y.first);
}

const QImage& FrameScaler::scale(
    const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& bounds, bool smooth)
{
    const QRect area = covered(destination, bounds);
    if (m_image.size() != area.size())
        m_image = area.isEmpty() ? QImage() : QImage(area.size(), QImage::Format_RGB32);
    if (area.isEmpty() || frame.isNull() || source.width() <= 0 || source.height() <= 0)
        return m_image;
    // Samples stay inside the shown part of the frame, as the painter's do.
    const int left = std::clamp(int(std::floor(source.left())), 0, frame.width() - 1);
    const int right = std::clamp(int(std::ceil(source.right())), left + 1, frame.width());
    const int top = std::clamp(int(std::floor(source.top())), 0, frame.height() - 1);
    const int bottom = std::clamp(int(std::ceil(source.bottom())), top + 1, frame.height());
    m_x.map(area.left(), area.width(), destination.left(), destination.width() / source.width(), source.left(), left,
        right - 1, smooth);
    m_y.map(area.top(), area.height(), destination.top(), destination.height() / source.height(), source.top(), top,
        bottom - 1, smooth);
    switch (frame.format()) {
    case QImage::Format_Grayscale8:
        scaleAs<1, false>(frame, smooth, left, right);
        break;
    case QImage::Format_RGB888:
        scaleAs<3, false>(frame, smooth, left, right);
        break;
    case QImage::Format_BGR888:
        scaleAs<3, true>(frame, smooth, left, right);
        break;
    case QImage::Format_RGB32:
        scaleAs<4, true>(frame, smooth, left, right);
        break;
    default:
        break;
    }
    return m_image;
}
