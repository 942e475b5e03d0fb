// Draws the shown part of a Mono8, 24-bit RGB or RGB32 frame into an RGB32 image
// of the window's size in one pass, nearest or bilinear, so the painter only
// copies it. Qt's painter scales the first two through its generic path,
// converting every pixel it fetches (several times over when smoothing); this
// does the conversion once per window pixel. No rotation.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <cstdint>
#include <vector>

class FrameScaler
{
public:
    static bool handles(QImage::Format format);

    // The window pixels whose centres lie in destination, within bounds.
    static QRect covered(const QRectF& destination, const QRect& bounds);

    // Scales source (frame pixels) onto destination (window coordinates) for
    // the covered pixels; the image is reused by the next call.
    const QImage& scale(const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& bounds,
        bool smooth);
    // The last scaled image.
    const QImage& image() const { return m_image; }

    // Nearest, as scale(), but straight into target (a 32-bit image such as the window's
    // backing store) for the covered window pixels inside clip: window pixel p is target
    // pixel p + offset. One pass over the window pixels instead of a scale and a copy.
    void scaleInto(const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& bounds,
        QImage& target, const QPoint& offset, const QRegion& clip);

private:
    // Along one axis: per window pixel the first source pixel, the second and
    // the weight of the second in 1/256 (nearest: both the same, weight 0).
    struct Axis {
        std::vector<int> first;
        std::vector<int> second;
        std::vector<uint16_t> weight;
        void map(int from, int count, double windowOrigin, double windowPerPixel, double sourceOrigin, int low,
            int high, bool smooth);
    };

    // Maps both axes for the covered area; false when nothing is to be drawn.
    bool mapAxes(const QImage& frame, const QRectF& source, const QRectF& destination, const QRect& area,
        bool smooth, int* pLeft, int* pRight);
    // part: the pixels to write, relative to the covered area; bits: its first pixel.
    // stream: the pixels are read by others (the window system), not by this thread.
    template <int Channels, bool Bgr>
    void scaleAs(const QImage& frame, bool smooth, int left, int right, uchar* bits, qsizetype bytesPerLine,
        const QRect& part, bool stream);
    void scaleFormat(const QImage& frame, bool smooth, int left, int right, uchar* bits, qsizetype bytesPerLine,
        const QRect& part, bool stream);

    QImage m_image;
    Axis m_x;
    Axis m_y;
    std::vector<uint32_t> m_row; // a source row interpolated between two (bilinear, per channel byte)
    // Nearest from 24-bit frames: per four window pixels a load offset and a shuffle.
    std::vector<int> m_loads;
    std::vector<uint8_t> m_masks;
};
