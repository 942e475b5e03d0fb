// Bayer frames go to the encoder's YUV planes in one pass: the planes must match the
// demosaic to RGB8 followed by swscale (as recordings were made before) within a level,
// and a recorded file must show the colours it was given.
#include "MediaTestHandle.h"
#include "MpPixelConverter.h"
#include "VideoReadBack.h"

#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

Q_DECLARE_METATYPE(Bytes)

namespace {

struct Planes {
    Bytes y, u, v;
    int w = 0, h = 0; // of the luma plane
};

struct Phase {
    const char* name;
    uint32_t type;
    int redX, redY;
};

const Phase kPhases[] = {
    {"RG", YV_MP_PIXEL_BAYRG8, 0, 0},
    {"GR", YV_MP_PIXEL_BAYGR8, 1, 0},
    {"GB", YV_MP_PIXEL_BAYGB8, 0, 1},
    {"BG", YV_MP_PIXEL_BAYBG8, 1, 1},
};

// A picture with what a camera sees: smooth shading, hard edges of saturated colour,
// fine stripes and a disc, sampled through the phase's colour filter.
Bytes scene(const Phase& ph, int w, int h)
{
    Bytes b(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int rgb[3];
            if (x < w / 3) {
                rgb[0] = 255 * x / (w / 3);
                rgb[1] = 255 * y / h;
                rgb[2] = 255 - rgb[0] / 2;
            } else if (x < 2 * w / 3) {
                static const int bars[6][3]
                    = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 255, 255}};
                const int* c = bars[(y * 6 / h) % 6];
                const bool stripe = ((x / 3) & 1) != 0;
                for (int k = 0; k < 3; ++k)
                    rgb[k] = stripe ? c[k] : c[k] / 4;
            } else {
                const double dx = x - 5 * w / 6, dy = y - h / 2;
                const bool in = std::sqrt(dx * dx + dy * dy) < h / 4;
                rgb[0] = in ? 230 : 40;
                rgb[1] = in ? 120 : 90 + (x + y) % 40;
                rgb[2] = in ? 30 : 160;
            }
            const bool redRow = (y & 1) == ph.redY, redCol = (x & 1) == ph.redX;
            b[size_t(y) * w + x] = uint8_t(redRow ? (redCol ? rgb[0] : rgb[1]) : (redCol ? rgb[1] : rgb[2]));
        }
    return b;
}

MpPixelConverter::Job bayerJob(const Phase& ph, const Bytes& src, int w, int h, const int32_t* matrix)
{
    MpPixelConverter::Job job;
    job.width = uint32_t(w);
    job.height = uint32_t(h);
    job.srcType = ph.type;
    job.src = src.data();
    job.srcLen = src.size();
    job.interpolation = YV_MP_INTERPOLATION_OPTIMAL;
    job.matrix = matrix;
    return job;
}

Planes emptyPlanes(int w, int h)
{
    Planes p;
    p.w = w & ~1;
    p.h = h & ~1;
    p.y.assign(size_t(p.w) * p.h, 0xEE);
    p.u.assign(size_t(p.w / 2) * (p.h / 2), 0xEE);
    p.v.assign(p.u.size(), 0xEE);
    return p;
}

// The way recordings were made before: demosaic to RGB8, then swscale as the recorder set it up.
Planes throughRgb(MpPixelConverter::Job job)
{
    Planes p = emptyPlanes(int(job.width), int(job.height));
    Bytes rgb(size_t(job.width) * job.height * 3);
    job.dstType = YV_MP_PIXEL_RGB8;
    job.dst = rgb.data();
    job.dstSize = rgb.size();
    MpPixelConverter c;
    if (c.convert(job) != YV_MP_OK)
        return {};
    SwsContext* sws = sws_alloc_context();
    av_opt_set_int(sws, "srcw", p.w, 0);
    av_opt_set_int(sws, "srch", p.h, 0);
    av_opt_set_int(sws, "src_format", AV_PIX_FMT_RGB24, 0);
    av_opt_set_int(sws, "dstw", p.w, 0);
    av_opt_set_int(sws, "dsth", p.h, 0);
    av_opt_set_int(sws, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(sws, "sws_flags", SWS_POINT, 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return {};
    }
    const uint8_t* src[1] = {rgb.data()};
    const int srcStride[1] = {int(job.width) * 3};
    uint8_t* dst[3] = {p.y.data(), p.u.data(), p.v.data()};
    const int dstStride[3] = {p.w, p.w / 2, p.w / 2};
    sws_scale(sws, src, srcStride, 0, p.h, dst, dstStride);
    sws_freeContext(sws);
    return p;
}

Planes direct(const MpPixelConverter::Job& job, int bands)
{
    Planes p = emptyPlanes(int(job.width), int(job.height));
    MpPixelConverter::Yuv420 out;
    uint8_t* data[3] = {p.y.data(), p.u.data(), p.v.data()};
    for (int c = 0; c < 3; ++c) {
        out.data[c] = data[c];
        out.stride[c] = c == 0 ? p.w : p.w / 2;
    }
    MpPixelConverter c;
    if (c.toYuv420(job, out, bands) != YV_MP_OK)
        return {};
    return p;
}

// The largest difference of two planes, and where.
QString worst(const Bytes& a, const Bytes& b, int w, int* diff)
{
    *diff = a.size() == b.size() ? 0 : 256;
    size_t at = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d > *diff) {
            *diff = d;
            at = i;
        }
    }
    return QString("%1 at (%2, %3)").arg(*diff).arg(at % size_t(w)).arg(at / size_t(w));
}

const int32_t kWarm[9] = {1300, -200, -100, -80, 1150, -70, -60, -250, 1334};

} // namespace

class tst_RecordingColours : public QObject
{
    Q_OBJECT

private slots:
    void planesMatchRgbThenSwscale_data();
    void planesMatchRgbThenSwscale();
    void recordedColours_data();
    void recordedColours();
};

void tst_RecordingColours::planesMatchRgbThenSwscale_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = kPhases[i].name;
        // Large enough to run in bands, odd in both directions.
        QTest::newRow(n + " scene") << i << false << false << 1153 << 911 << 3;
        QTest::newRow(n + " noise") << i << true << false << 1153 << 911 << 3;
        QTest::newRow(n + " noise, matrix") << i << true << true << 1153 << 911 << 2;
        QTest::newRow(n + " small odd scene, matrix") << i << false << true << 67 << 49 << 0;
    }
}

void tst_RecordingColours::planesMatchRgbThenSwscale()
{
    QFETCH(int, phase);
    QFETCH(bool, noise);
    QFETCH(bool, matrix);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    const Phase& ph = kPhases[phase];
    const Bytes src
        = noise ? MediaTestHandle::noise(size_t(width) * height, 7u + uint32_t(phase)) : scene(ph, width, height);
    const MpPixelConverter::Job job = bayerJob(ph, src, width, height, matrix ? kWarm : nullptr);
    const Planes before = throughRgb(job);
    const Planes now = direct(job, bands);
    QVERIFY(!before.y.empty());
    QVERIFY(!now.y.empty());
    int d = 0;
    QString where = worst(now.y, before.y, before.w, &d);
    QVERIFY2(d <= 1, qPrintable("Y " + where));
    where = worst(now.u, before.u, before.w / 2, &d);
    QVERIFY2(d <= 1, qPrintable("U " + where));
    where = worst(now.v, before.v, before.w / 2, &d);
    QVERIFY2(d <= 1, qPrintable("V " + where));
}

void tst_RecordingColours::recordedColours_data()
{
    QTest::addColumn<uint>("container");
    QTest::addColumn<uint>("pixelType");
    QTest::newRow("AVI BayerRG8") << uint(YV_MP_CONTAINER_AVI) << uint(YV_MP_PIXEL_BAYRG8);
    QTest::newRow("MP4 BayerBG8") << uint(YV_MP_CONTAINER_MP4) << uint(YV_MP_PIXEL_BAYBG8);
}

// Flat colour blocks through the recorder and the decoder: each block's middle keeps its colour.
void tst_RecordingColours::recordedColours()
{
    QFETCH(uint, container);
    QFETCH(uint, pixelType);
    const Phase* ph
        = std::find_if(std::begin(kPhases), std::end(kPhases), [&](const Phase& p) { return p.type == pixelType; });
    const int w = 256, h = 128, block = 64;
    const QColor colours[8] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 50, 210), QColor(230, 220, 40),
        QColor(128, 128, 128), QColor(250, 250, 250), QColor(20, 20, 20), QColor(180, 90, 200)};
    Bytes frame(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = colours[(y / block) * (w / block) + x / block];
            const bool redRow = (y & 1) == ph->redY, redCol = (x & 1) == ph->redX;
            frame[size_t(y) * w + x]
                = uint8_t(redRow ? (redCol ? c.red() : c.green()) : (redCol ? c.green() : c.blue()));
        }
    QTemporaryDir dir;
    const QString path = dir.filePath(container == YV_MP_CONTAINER_AVI ? "blocks.avi" : "blocks.mp4");
    const QByteArray utf8 = path.toUtf8();
    char pathBuffer[YV_MP_PATH_SIZE] = {};
    std::memcpy(pathBuffer, utf8.constData(), size_t(qMin(utf8.size(), YV_MP_PATH_SIZE - 1)));
    MediaTestHandle m;
    YV_MP_RECORD_PARAM p;
    std::memset(&p, 0, sizeof p);
    p.nPixelType = pixelType;
    p.nWidth = w;
    p.nHeight = h;
    p.fFrameRate = 25.0f;
    p.nBitRate = 4000;
    p.nContainer = container;
    p.pPath = pathBuffer;
    QCOMPARE(YV_MP_SetRecordParam(m.h, &p), int(YV_MP_OK));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(YV_MP_InputData(m.h, frame.data(), uint32_t(frame.size())), int(YV_MP_OK));
    QCOMPARE(YV_MP_StopRecord(m.h), int(YV_MP_OK));

    const VideoReadBack r = VideoReadBack::read(path);
    QCOMPARE(r.frames, 5);
    QCOMPARE(r.first.size(), QSize(w, h));
    for (int i = 0; i < 8; ++i) {
        const QColor want = colours[i];
        const QColor got
            = r.first.pixelColor((i % (w / block)) * block + block / 2, (i / (w / block)) * block + block / 2);
        const int d = qMax(
            qAbs(got.red() - want.red()), qMax(qAbs(got.green() - want.green()), qAbs(got.blue() - want.blue())));
        QVERIFY2(d <= 6, qPrintable(QString("block %1: %2 for %3").arg(i).arg(got.name(), want.name())));
    }
}

QTEST_GUILESS_MAIN(tst_RecordingColours)
#include "tst_RecordingColours.moc"
