// Frames and a window driver shared by the histogram tests.
#ifndef HISTOGRAMTESTFRAMES_P_H
#define HISTOGRAMTESTFRAMES_P_H

#include "YVSHistogramWidget.h"
#include "YVSHistogramWorker.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomSpinBox.h"

#include <QByteArray>
#include <QTest>

#include <functional>

namespace HistogramTest {

const int kMono8 = 0x01080001;
const int kMono10 = 0x01100003;
const int kMono12 = 0x01100005;
const int kMono10Packed = 0x010C0004;
const int kMono12Packed = 0x010C0006;
const int kMono16 = 0x01100007;
const int kBayerRG8 = 0x01080009;
const int kRGB8 = 0x02180014;
const int kBGR8 = 0x02180015;
const int kBGRA8 = 0x02200017;
const int kJpeg = int(0x80180001u);

struct Frame {
    QByteArray data;
    unsigned int width = 0;
    unsigned int height = 0;
    int type = kMono8;
};

// A frame of bytes per pixel; fill(x, y, pixelBytes) writes one pixel.
inline Frame makeFrame(unsigned int w, unsigned int h, int type, int bpp,
    const std::function<void(unsigned int, unsigned int, unsigned char*)>& fill)
{
    Frame f;
    f.width = w;
    f.height = h;
    f.type = type;
    f.data = QByteArray(int(w * h * unsigned(bpp)), '\0');
    auto* p = reinterpret_cast<unsigned char*>(f.data.data());
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
            fill(x, y, p + (size_t(y) * w + x) * unsigned(bpp));
    return f;
}

inline Frame mono8(unsigned int w, unsigned int h, const std::function<int(unsigned int, unsigned int)>& value)
{
    return makeFrame(w, h, kMono8, 1, [&](unsigned int x, unsigned int y, unsigned char* p) {
        p[0] = static_cast<unsigned char>(value(x, y));
    });
}

// Pushes the frame until two cycles have passed after it, so the shown result is its own.
inline bool compute(YVSHistogramWidget& w, const Frame& f, unsigned int rotation = 0)
{
    const int n = w.resultCount();
    QDeadlineTimer deadline(10000);
    w.pushData(reinterpret_cast<const unsigned char*>(f.data.constData()), unsigned(f.data.size()), f.width,
        f.height, rotation, f.type);
    while (w.resultCount() < n + 2 && !deadline.hasExpired())
        QTest::qWait(20);
    return w.resultCount() >= n + 2;
}

// Waits for a few cycles without a new frame.
inline void cycles(YVSHistogramWidget& w, int nCycles)
{
    const int n = w.resultCount();
    QDeadlineTimer deadline(10000);
    while (w.resultCount() < n + nCycles && !deadline.hasExpired())
        QTest::qWait(20);
}

inline int entry(const YVSHistogramWidget& w, int channel, unsigned int index)
{
    const _HISTOGRAM_CHANNEL& c = w.result()->stChannel[channel];
    if (!c.pData || index < c.nStart || index > c.nEnd)
        return -2;
    return c.pData[index - c.nStart];
}

} // namespace HistogramTest

Q_DECLARE_METATYPE(HistogramTest::Frame)

#endif // HISTOGRAMTESTFRAMES_P_H
