// Pixel conversion through a real media handle: every source type against known output.
#include "MediaTestHandle.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <vector>

Q_DECLARE_METATYPE(Bytes)

namespace {

struct Rgb {
    int r, g, b;
};

// Samples of a Bayer mosaic, then laid out as bytes, 16-bit words or GigE Vision packing.
enum Layout { Byte8, Word16, Packed12 };

Bytes layOut(const std::vector<unsigned>& samples, Layout layout, int bits)
{
    Bytes out;
    switch (layout) {
    case Byte8:
        for (unsigned s : samples)
            out.push_back(uint8_t(s));
        break;
    case Word16:
        for (unsigned s : samples) {
            out.push_back(uint8_t(s & 0xFF));
            out.push_back(uint8_t(s >> 8));
        }
        break;
    case Packed12:
        // Byte 0: upper bits of pixel 0; byte 1: low bits of pixel 0 (bits 0..) and of
        // pixel 1 (bits 4..); byte 2: upper bits of pixel 1.
        for (size_t i = 0; i < samples.size(); i += 2) {
            const unsigned low = bits - 8;
            const unsigned p0 = samples[i], p1 = i + 1 < samples.size() ? samples[i + 1] : 0;
            const unsigned mask = (1u << low) - 1;
            out.push_back(uint8_t(p0 >> low));
            out.push_back(uint8_t((p0 & mask) | ((p1 & mask) << 4)));
            if (i + 1 < samples.size())
                out.push_back(uint8_t(p1 >> low));
        }
        break;
    }
    return out;
}

// A mosaic of the planes, red at (redX, redY) of each 2 x 2 cell; samples scaled to bits.
std::vector<unsigned> mosaic(int w, int h, int redX, int redY, int bits, const std::function<Rgb(int, int)>& planes)
{
    std::vector<unsigned> s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = planes(x, y);
            const bool redRow = (y & 1) == redY, redCol = (x & 1) == redX;
            const int v = redRow ? (redCol ? c.r : c.g) : (redCol ? c.g : c.b);
            s.push_back(unsigned(v) << (bits - 8));
        }
    }
    return s;
}

class Handle : public MediaTestHandle
{
public:
    int convert(uint32_t srcType, const Bytes& src, int w, int h_, uint32_t dstType, Bytes& dst,
        uint32_t interpolation = YV_MP_INTERPOLATION_OPTIMAL, uint32_t dstSize = 0, bool halfSize = false)
    {
        dst.assign(dstSize ? dstSize : size_t(YV_MP_GetPixelSize(dstType, uint16_t(w), uint16_t(h_))), 0xEE);
        YV_MP_CONVERT_PARAM p;
        memset(&p, 0, sizeof p);
        p.nWidth = uint16_t(w);
        p.nHeight = uint16_t(h_);
        p.nSrcPixelType = srcType;
        p.pSrcData = src.data();
        p.nSrcDataLen = uint32_t(src.size());
        p.nDstPixelType = dstType;
        p.pDstBuffer = dst.data();
        p.nDstBufferSize = uint32_t(dst.size());
        p.nInterpolation = interpolation;
        const int rc = halfSize ? YV_MP_ConvertBayerHalfSize(h, &p) : YV_MP_ConvertPixelType(h, &p);
        if (rc == YV_MP_OK)
            dst.resize(p.nDstLen);
        return rc;
    }

    void setMatrix(bool on, std::array<int32_t, 9> m)
    {
        YV_MP_CCM_PARAM p;
        memset(&p, 0, sizeof p);
        p.bEnable = on;
        for (int i = 0; i < 9; ++i)
            p.nMatrix[i] = m[size_t(i)];
        QCOMPARE(YV_MP_SetBayerCCMParam(h, &p), int(YV_MP_OK));
    }
};

Rgb at(const Bytes& rgb, int w, int x, int y)
{
    const uint8_t* p = rgb.data() + 3 * (y * w + x);
    return {p[0], p[1], p[2]};
}

QString show(Rgb c)
{
    return QString("(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

struct BayerType {
    const char* name;
    uint32_t type;
    int redX, redY, bits;
    Layout layout;
};

const BayerType kBayerTypes[] = {
    {"BayerGR8", YV_MP_PIXEL_BAYGR8, 1, 0, 8, Byte8},
    {"BayerRG8", YV_MP_PIXEL_BAYRG8, 0, 0, 8, Byte8},
    {"BayerGB8", YV_MP_PIXEL_BAYGB8, 0, 1, 8, Byte8},
    {"BayerBG8", YV_MP_PIXEL_BAYBG8, 1, 1, 8, Byte8},
    {"BayerGR10", YV_MP_PIXEL_BAYGR10, 1, 0, 10, Word16},
    {"BayerRG10", YV_MP_PIXEL_BAYRG10, 0, 0, 10, Word16},
    {"BayerGB10", YV_MP_PIXEL_BAYGB10, 0, 1, 10, Word16},
    {"BayerBG10", YV_MP_PIXEL_BAYBG10, 1, 1, 10, Word16},
    {"BayerGR12", YV_MP_PIXEL_BAYGR12, 1, 0, 12, Word16},
    {"BayerRG12", YV_MP_PIXEL_BAYRG12, 0, 0, 12, Word16},
    {"BayerGB12", YV_MP_PIXEL_BAYGB12, 0, 1, 12, Word16},
    {"BayerBG12", YV_MP_PIXEL_BAYBG12, 1, 1, 12, Word16},
    {"BayerGR10_Packed", YV_MP_PIXEL_BAYGR10_PACKED, 1, 0, 10, Packed12},
    {"BayerRG10_Packed", YV_MP_PIXEL_BAYRG10_PACKED, 0, 0, 10, Packed12},
    {"BayerGB10_Packed", YV_MP_PIXEL_BAYGB10_PACKED, 0, 1, 10, Packed12},
    {"BayerBG10_Packed", YV_MP_PIXEL_BAYBG10_PACKED, 1, 1, 10, Packed12},
    {"BayerGR12_Packed", YV_MP_PIXEL_BAYGR12_PACKED, 1, 0, 12, Packed12},
    {"BayerRG12_Packed", YV_MP_PIXEL_BAYRG12_PACKED, 0, 0, 12, Packed12},
    {"BayerGB12_Packed", YV_MP_PIXEL_BAYGB12_PACKED, 0, 1, 12, Packed12},
    {"BayerBG12_Packed", YV_MP_PIXEL_BAYBG12_PACKED, 1, 1, 12, Packed12},
    {"BayerGR16", YV_MP_PIXEL_BAYGR16, 1, 0, 16, Word16},
    {"BayerRG16", YV_MP_PIXEL_BAYRG16, 0, 0, 16, Word16},
    {"BayerGB16", YV_MP_PIXEL_BAYGB16, 0, 1, 16, Word16},
    {"BayerBG16", YV_MP_PIXEL_BAYBG16, 1, 1, 16, Word16},
};

const std::pair<const char*, uint32_t> kMethods[] = {
    {"quick", YV_MP_INTERPOLATION_QUICK},
    {"balance", YV_MP_INTERPOLATION_BALANCE},
    {"optimal", YV_MP_INTERPOLATION_OPTIMAL},
};

} // namespace

class tst_PixelConversion : public QObject
{
    Q_OBJECT

private slots:
    void simpleTypes_data();
    void simpleTypes();
    void bayerFlatColour_data();
    void bayerFlatColour();
    void bayerRamp_data();
    void bayerRamp();
    void bayerQuickWindow();
    void bayerQuickNoise();
    void bayerOptimalNoise();
    void toBgra();
    void colourCorrection();
    void colourCorrectionOnNoise();
    void bayerHalfSize_data();
    void bayerHalfSize();
    void refusals_data();
    void refusals();
    void pixelSize_data();
    void pixelSize();
};

void tst_PixelConversion::simpleTypes_data()
{
    QTest::addColumn<uint>("srcType");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Bytes>("src");
    QTest::addColumn<uint>("dstType");
    QTest::addColumn<Bytes>("expected");

    const uint mono8 = YV_MP_PIXEL_MONO8, rgb8 = YV_MP_PIXEL_RGB8;
    QTest::newRow("Mono8 2x1 to Mono8") << uint(YV_MP_PIXEL_MONO8) << 2 << 1 << Bytes{7, 250} << mono8 << Bytes{7, 250};
    QTest::newRow("Mono8 2x1 to RGB8") << uint(YV_MP_PIXEL_MONO8) << 2 << 1 << Bytes{7, 250} << rgb8
                                       << Bytes{7, 7, 7, 250, 250, 250};
    QTest::newRow("Mono10 2x1") << uint(YV_MP_PIXEL_MONO10) << 2 << 1 << Bytes{0xFF, 0x03, 0x00, 0x02} << mono8
                                << Bytes{255, 128};
    QTest::newRow("Mono12 2x1") << uint(YV_MP_PIXEL_MONO12) << 2 << 1 << Bytes{0xFF, 0x0F, 0x00, 0x08} << mono8
                                << Bytes{255, 128};
    QTest::newRow("Mono12 above the depth")
        << uint(YV_MP_PIXEL_MONO12) << 1 << 1 << Bytes{0xFF, 0xFF} << mono8 << Bytes{255};
    QTest::newRow("Mono16 2x1") << uint(YV_MP_PIXEL_MONO16) << 2 << 1 << Bytes{0xFF, 0xFF, 0x34, 0x12} << mono8
                                << Bytes{255, 0x12};
    QTest::newRow("Mono16 to RGB8") << uint(YV_MP_PIXEL_MONO16) << 1 << 1 << Bytes{0x34, 0x12} << rgb8
                                    << Bytes{0x12, 0x12, 0x12};
    // 1023, 4, 512, 515: low bits of pixel 0 in bits 0-1 and of pixel 1 in bits 4-5.
    QTest::newRow("Mono10Packed 2x2") << uint(YV_MP_PIXEL_MONO10_PACKED) << 2 << 2
                                      << Bytes{0xFF, 0x03, 0x01, 0x80, 0x30, 0x80} << mono8 << Bytes{255, 1, 128, 128};
    // 0xABC, 0x123, 0xFED: an odd pixel count ends in half a group.
    QTest::newRow("Mono12Packed 3x1") << uint(YV_MP_PIXEL_MONO12_PACKED) << 3 << 1
                                      << Bytes{0xAB, 0x3C, 0x12, 0xFE, 0x0D} << mono8 << Bytes{0xAB, 0x12, 0xFE};
    // The second row starts in the middle of a group.
    QTest::newRow("Mono12Packed 3x2") << uint(YV_MP_PIXEL_MONO12_PACKED) << 3 << 2
                                      << Bytes{0x10, 0x00, 0x20, 0x30, 0x00, 0x40, 0x50, 0x00, 0x60} << mono8
                                      << Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    {
        // Long enough for the 16-pixel steps; the second row starts inside a group.
        std::vector<unsigned> ramp;
        Bytes upper;
        for (unsigned i = 0; i < 66; ++i) {
            ramp.push_back(i << 4 | 0xF);
            upper.push_back(uint8_t(i));
        }
        QTest::newRow("Mono12Packed 33x2")
            << uint(YV_MP_PIXEL_MONO12_PACKED) << 33 << 2 << layOut(ramp, Packed12, 12) << mono8 << upper;
    }
    QTest::newRow("Mono12Packed to RGB8") << uint(YV_MP_PIXEL_MONO12_PACKED) << 2 << 1 << Bytes{0xAB, 0x3C, 0x12}
                                          << rgb8 << Bytes{0xAB, 0xAB, 0xAB, 0x12, 0x12, 0x12};
    QTest::newRow("YUV422 UYVY grey") << uint(YV_MP_PIXEL_YUV422) << 2 << 1 << Bytes{128, 100, 128, 200} << rgb8
                                      << Bytes{100, 100, 100, 200, 200, 200};
    // Y 76, U 85, V 255 is red in BT.601 full range; Y 29 U 255 V 107 blue.
    QTest::newRow("YUV422 UYVY red") << uint(YV_MP_PIXEL_YUV422) << 2 << 1 << Bytes{85, 76, 255, 76} << rgb8
                                     << Bytes{254, 0, 0, 254, 0, 0};
    QTest::newRow("YUV422 YUYV red and grey")
        << uint(YV_MP_PIXEL_YUV422_YUYV) << 4 << 1 << Bytes{76, 85, 76, 255, 60, 128, 90, 128} << rgb8
        << Bytes{254, 0, 0, 254, 0, 0, 60, 60, 60, 90, 90, 90};
    QTest::newRow("YUV422 YUYV blue") << uint(YV_MP_PIXEL_YUV422_YUYV) << 2 << 1 << Bytes{29, 255, 29, 107} << rgb8
                                      << Bytes{0, 0, 255, 0, 0, 255};
    QTest::newRow("RGB8 copy") << uint(YV_MP_PIXEL_RGB8) << 2 << 1 << Bytes{1, 2, 3, 4, 5, 6} << rgb8
                               << Bytes{1, 2, 3, 4, 5, 6};
    QTest::newRow("BGR8 swap") << uint(YV_MP_PIXEL_BGR8) << 2 << 1 << Bytes{1, 2, 3, 4, 5, 6} << rgb8
                               << Bytes{3, 2, 1, 6, 5, 4};
    QTest::newRow("RGBa8 drops alpha") << uint(YV_MP_PIXEL_RGBA8) << 2 << 1 << Bytes{1, 2, 3, 9, 4, 5, 6, 9} << rgb8
                                       << Bytes{1, 2, 3, 4, 5, 6};
    QTest::newRow("BGRA8 to RGB8") << uint(YV_MP_PIXEL_BGRA8) << 1 << 1 << Bytes{1, 2, 3, 9} << rgb8 << Bytes{3, 2, 1};
}

void tst_PixelConversion::simpleTypes()
{
    QFETCH(uint, srcType);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Bytes, src);
    QFETCH(uint, dstType);
    QFETCH(Bytes, expected);

    Handle h;
    Bytes dst;
    QCOMPARE(h.convert(srcType, src, width, height, dstType, dst), int(YV_MP_OK));
    QCOMPARE(dst.size(), expected.size());
    for (size_t i = 0; i < dst.size(); ++i) {
        // YUV rounding may differ by one from the exact formula.
        if (qAbs(int(dst[i]) - int(expected[i])) > 1)
            QFAIL(qPrintable(QString("byte %1 is %2, expected %3").arg(i).arg(dst[i]).arg(expected[i])));
    }
}

void tst_PixelConversion::bayerFlatColour_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("redX");
    QTest::addColumn<int>("redY");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("layout");
    QTest::addColumn<uint>("method");
    for (const BayerType& t : kBayerTypes)
        for (const auto& m : kMethods)
            QTest::addRow("%s %s", t.name, m.first)
                << t.type << t.redX << t.redY << t.bits << int(t.layout) << m.second;
}

// A flat colour comes back unchanged everywhere, borders included, for every phase:
// a wrong phase would swap red and blue or mix green into them.
void tst_PixelConversion::bayerFlatColour()
{
    QFETCH(uint, type);
    QFETCH(int, redX);
    QFETCH(int, redY);
    QFETCH(int, bits);
    QFETCH(int, layout);
    QFETCH(uint, method);

    const int w = 37, h = 5; // 16-pixel steps, then an odd tail
    const Rgb colour{200, 100, 40};
    const Bytes src = layOut(mosaic(w, h, redX, redY, bits, [&](int, int) { return colour; }), Layout(layout), bits);
    QCOMPARE(int(src.size()), YV_MP_GetPixelSize(type, w, h));
    Handle hd;
    Bytes rgb;
    QCOMPARE(hd.convert(type, src, w, h, YV_MP_PIXEL_RGB8, rgb, method), int(YV_MP_OK));
    QCOMPARE(int(rgb.size()), w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QVERIFY2(show(at(rgb, w, x, y)) == show(colour),
                qPrintable(QString("(%1,%2): %3").arg(x).arg(y).arg(show(at(rgb, w, x, y)))));
}

void tst_PixelConversion::bayerRamp_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("redX");
    QTest::addColumn<int>("redY");
    QTest::addColumn<uint>("method");
    for (int i = 0; i < 4; ++i) {
        const BayerType& t = kBayerTypes[i];
        QTest::addRow("%s balance", t.name) << t.type << t.redX << t.redY << uint(YV_MP_INTERPOLATION_BALANCE);
        QTest::addRow("%s optimal", t.name) << t.type << t.redX << t.redY << uint(YV_MP_INTERPOLATION_OPTIMAL);
    }
}

// Linear planes are rebuilt exactly inside the image by the bilinear and the
// gradient-corrected methods; the missing colours come from the neighbours.
void tst_PixelConversion::bayerRamp()
{
    QFETCH(uint, type);
    QFETCH(int, redX);
    QFETCH(int, redY);
    QFETCH(uint, method);

    const int w = 40, h = 8;
    auto planes = [](int x, int y) { return Rgb{20 + 5 * x, 200 - 6 * y, 30 + 3 * x + 6 * y}; };
    const Bytes src = layOut(mosaic(w, h, redX, redY, 8, planes), Byte8, 8);
    Handle hd;
    Bytes rgb;
    QCOMPARE(hd.convert(type, src, w, h, YV_MP_PIXEL_RGB8, rgb, method), int(YV_MP_OK));
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            const Rgb got = at(rgb, w, x, y), want = planes(x, y);
            QVERIFY2(qAbs(got.r - want.r) <= 1 && qAbs(got.g - want.g) <= 1 && qAbs(got.b - want.b) <= 1,
                qPrintable(QString("(%1,%2): %3, expected %4").arg(x).arg(y).arg(show(got), show(want))));
        }
    }
}

// Quick takes each pixel's colours from the 2 x 2 window to its right and below.
void tst_PixelConversion::bayerQuickWindow()
{
    // BayerRG8 4x2:  R=10 G=20 R=30 G=40
    //                G=50 B=60 G=70 B=80
    const Bytes src{10, 20, 30, 40, 50, 60, 70, 80};
    Handle hd;
    Bytes rgb;
    QCOMPARE(
        hd.convert(YV_MP_PIXEL_BAYRG8, src, 4, 2, YV_MP_PIXEL_RGB8, rgb, YV_MP_INTERPOLATION_QUICK), int(YV_MP_OK));
    QCOMPARE(show(at(rgb, 4, 0, 0)), show({10, 35, 60})); // R site: G = (20 + 50) / 2
    QCOMPARE(show(at(rgb, 4, 1, 0)), show({30, 45, 60})); // G site: G = (20 + 70) / 2
    QCOMPARE(show(at(rgb, 4, 2, 0)), show({30, 55, 80}));
    // Last row: the row below mirrors to the first row.
    QCOMPARE(show(at(rgb, 4, 1, 1)), show({30, 45, 60})); // B site: G = (70 + 20) / 2
}

// The same rule over a noisy image wide enough for the 16-pixel steps, each phase.
void tst_PixelConversion::bayerQuickNoise()
{
    const int w = 37, h = 4;
    const Bytes src = MediaTestHandle::noise(size_t(w * h), 7);
    auto sample = [&](int x, int y) {
        x = x >= w ? 2 * w - 2 - x : x;
        y = y >= h ? 2 * h - 2 - y : y;
        return int(src[size_t(y * w + x)]);
    };
    for (int i = 0; i < 4; ++i) {
        const BayerType& t = kBayerTypes[i];
        Handle hd;
        Bytes rgb;
        QCOMPARE(hd.convert(t.type, src, w, h, YV_MP_PIXEL_RGB8, rgb, YV_MP_INTERPOLATION_QUICK), int(YV_MP_OK));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int c[3] = {0, 0, 0}, greens = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const bool redRow = ((y + dy) & 1) == t.redY, redCol = ((x + dx) & 1) == t.redX;
                        const int ch = redRow ? (redCol ? 0 : 1) : (redCol ? 1 : 2);
                        c[ch] += sample(x + dx, y + dy);
                        greens += ch == 1;
                    }
                QCOMPARE(greens, 2);
                const Rgb want{c[0], (c[1] + 1) / 2, c[2]};
                QVERIFY2(
                    show(at(rgb, w, x, y)) == show(want), qPrintable(QString("%1 (%2,%3)").arg(t.name).arg(x).arg(y)));
            }
        }
    }
}

// The gradient-corrected rule in plain integers over a noisy image, each phase, rows
// wide enough for the vector steps with columns left for the scalar loop; edges mirror.
void tst_PixelConversion::bayerOptimalNoise()
{
    const int w = 101, h = 6;
    const Bytes src = MediaTestHandle::noise(size_t(w * h), 11);
    auto mirror = [](int i, int n) { return i < 0 ? -i : (i >= n ? 2 * n - 2 - i : i); };
    auto p = [&](int x, int y) { return int(src[size_t(mirror(y, h) * w + mirror(x, w))]); };
    auto byte = [](int v) { return std::clamp(v >> 4, 0, 255); };
    for (int i = 0; i < 4; ++i) {
        const BayerType& t = kBayerTypes[i];
        Handle hd;
        Bytes rgb;
        QCOMPARE(hd.convert(t.type, src, w, h, YV_MP_PIXEL_RGB8, rgb, YV_MP_INTERPOLATION_OPTIMAL), int(YV_MP_OK));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool redRow = (y & 1) == t.redY, ownSite = (x & 1) == (redRow ? t.redX : 1 - t.redX);
                const int c = p(x, y), h1 = p(x - 1, y) + p(x + 1, y), h2 = p(x - 2, y) + p(x + 2, y);
                const int v1 = p(x, y - 1) + p(x, y + 1), v2 = p(x, y - 2) + p(x, y + 2);
                const int diag = p(x - 1, y - 1) + p(x + 1, y - 1) + p(x - 1, y + 1) + p(x + 1, y + 1);
                int own, g, other;
                if (ownSite) {
                    own = c;
                    g = byte(8 * c + 4 * (h1 + v1) - 2 * (h2 + v2) + 8);
                    other = byte(12 * c + 4 * diag - 3 * (h2 + v2) + 8);
                } else {
                    g = c;
                    own = byte(10 * c + 8 * h1 - 2 * h2 - 2 * diag + v2 + 8);
                    other = byte(10 * c + 8 * v1 - 2 * v2 - 2 * diag + h2 + 8);
                }
                const Rgb want = redRow ? Rgb{own, g, other} : Rgb{other, g, own};
                QVERIFY2(show(at(rgb, w, x, y)) == show(want),
                    qPrintable(QString("%1 (%2,%3): %4, expected %5")
                                   .arg(t.name)
                                   .arg(x)
                                   .arg(y)
                                   .arg(show(at(rgb, w, x, y)), show(want))));
            }
        }
    }
}

void tst_PixelConversion::toBgra()
{
    Handle hd;
    Bytes out;
    QCOMPARE(hd.convert(YV_MP_PIXEL_RGB8, Bytes{1, 2, 3}, 1, 1, YV_MP_PIXEL_BGRA8, out), int(YV_MP_OK));
    QCOMPARE(out, (Bytes{3, 2, 1, 255}));
    QCOMPARE(hd.convert(YV_MP_PIXEL_MONO8, Bytes{9}, 1, 1, YV_MP_PIXEL_BGRA8, out), int(YV_MP_OK));
    QCOMPARE(out, (Bytes{9, 9, 9, 255}));
    const Bytes bayer = layOut(mosaic(4, 4, 0, 0, 8, [](int, int) { return Rgb{200, 100, 40}; }), Byte8, 8);
    QCOMPARE(hd.convert(YV_MP_PIXEL_BAYRG8, bayer, 4, 4, YV_MP_PIXEL_BGRA8, out), int(YV_MP_OK));
    QCOMPARE(out.size(), size_t(64));
    QCOMPARE((Bytes(out.begin() + 20, out.begin() + 24)), (Bytes{40, 100, 200, 255}));
}

void tst_PixelConversion::colourCorrection()
{
    const int w = 6, h = 4;
    const Rgb colour{200, 100, 40};
    const Bytes bayer = layOut(mosaic(w, h, 1, 1, 8, [&](int, int) { return colour; }), Byte8, 8);
    Handle hd;
    Bytes rgb;

    hd.setMatrix(true, {1024, 0, 0, 0, 1024, 0, 0, 0, 1024});
    QCOMPARE(hd.convert(YV_MP_PIXEL_BAYBG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb), int(YV_MP_OK));
    QCOMPARE(show(at(rgb, w, 3, 2)), show(colour));

    hd.setMatrix(true, {0, 0, 1024, 0, 1024, 0, 1024, 0, 0}); // red and blue swapped
    QCOMPARE(hd.convert(YV_MP_PIXEL_BAYBG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb), int(YV_MP_OK));
    for (int i = 0; i < w * h; ++i)
        QCOMPARE(show(at(rgb, w, i % w, i / w)), show({40, 100, 200}));

    hd.setMatrix(true, {2048, 0, 0, 0, 512, 0, -1024, 0, 0}); // clamps both ways
    QCOMPARE(
        hd.convert(YV_MP_PIXEL_BAYBG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb, YV_MP_INTERPOLATION_QUICK), int(YV_MP_OK));
    QCOMPARE(show(at(rgb, w, 0, 0)), show({255, 50, 0}));

    // Only the Bayer path is corrected; switching off restores the plain result.
    hd.setMatrix(true, {0, 0, 1024, 0, 1024, 0, 1024, 0, 0});
    QCOMPARE(hd.convert(YV_MP_PIXEL_RGB8, Bytes{1, 2, 3}, 1, 1, YV_MP_PIXEL_RGB8, rgb), int(YV_MP_OK));
    QCOMPARE(rgb, (Bytes{1, 2, 3}));
    hd.setMatrix(false, {0, 0, 1024, 0, 1024, 0, 1024, 0, 0});
    QCOMPARE(hd.convert(YV_MP_PIXEL_BAYBG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb), int(YV_MP_OK));
    QCOMPARE(show(at(rgb, w, 0, 0)), show(colour));

    // The matrix belongs to its handle.
    Handle other;
    QCOMPARE(other.convert(YV_MP_PIXEL_BAYBG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb), int(YV_MP_OK));
    QCOMPARE(show(at(rgb, w, 0, 0)), show(colour));
}

// Rows wide enough for the vector forms (with columns left for the scalar loop), in
// each interpolation, checked against the rule in 64-bit integers: extreme 16-bit
// entries, and entries beyond 16 bits.
void tst_PixelConversion::colourCorrectionOnNoise()
{
    const int w = 101, h = 5;
    const Bytes bayer = MediaTestHandle::noise(size_t(w) * h, 5);
    const std::array<int32_t, 9> matrices[] = {
        {1300, -200, -76, -90, 1200, -86, -40, -300, 1364},
        {32767, -32768, 0, -32768, 32767, 32767, 1, -1, 0},
        {70000, -50000, 3, 0, 1024, 0, -100000, 0, 200000},
    };
    for (const uint32_t interpolation :
        {YV_MP_INTERPOLATION_QUICK, YV_MP_INTERPOLATION_BALANCE, YV_MP_INTERPOLATION_OPTIMAL}) {
        Handle hd;
        Bytes plain;
        QCOMPARE(hd.convert(YV_MP_PIXEL_BAYRG8, bayer, w, h, YV_MP_PIXEL_RGB8, plain, interpolation), int(YV_MP_OK));
        for (const auto& m : matrices) {
            hd.setMatrix(true, m);
            Bytes rgb;
            QCOMPARE(hd.convert(YV_MP_PIXEL_BAYRG8, bayer, w, h, YV_MP_PIXEL_RGB8, rgb, interpolation), int(YV_MP_OK));
            for (size_t i = 0; i < plain.size(); i += 3) {
                for (int c = 0; c < 3; ++c) {
                    const int64_t v = (int64_t(m[size_t(3 * c)]) * plain[i]
                                          + int64_t(m[size_t(3 * c + 1)]) * plain[i + 1]
                                          + int64_t(m[size_t(3 * c + 2)]) * plain[i + 2] + 512)
                        >> 10;
                    const int want = int(std::clamp<int64_t>(v, 0, 255));
                    if (int(rgb[i + size_t(c)]) != want)
                        QFAIL(qPrintable(QString("interpolation %1, pixel %2, channel %3: %4, not %5")
                                             .arg(interpolation)
                                             .arg(i / 3)
                                             .arg(c)
                                             .arg(rgb[i + size_t(c)])
                                             .arg(want)));
                }
            }
        }
    }
}

void tst_PixelConversion::bayerHalfSize_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("matrix");
    for (int i = 0; i < int(sizeof kBayerTypes / sizeof kBayerTypes[0]); ++i) {
        QTest::addRow("%s", kBayerTypes[i].name) << i << false;
        if (kBayerTypes[i].bits == 8)
            QTest::addRow("%s with matrix", kBayerTypes[i].name) << i << true;
    }
}

// The half-size picture (one pixel per 2 x 2 cell) against a full demosaic scaled to
// the same size by the mean of each 2 x 2 block, on a smooth image with odd sizes.
void tst_PixelConversion::bayerHalfSize()
{
    QFETCH(int, type);
    QFETCH(bool, matrix);
    const BayerType& t = kBayerTypes[type];
    const int w = 101, h = 67;
    auto planes = [](int x, int y) {
        return Rgb{30 + x + y, 200 - x - y / 2, 100 + int(30 * std::sin(x / 15.0) + 20 * std::cos(y / 11.0))};
    };
    const Bytes src = layOut(mosaic(w, h, t.redX, t.redY, t.bits, planes), t.layout, t.bits);
    Handle hd;
    if (matrix)
        hd.setMatrix(true, {1200, -150, -26, -60, 1130, -46, -20, -200, 1244});
    Bytes full, half;
    QCOMPARE(hd.convert(t.type, src, w, h, YV_MP_PIXEL_RGB8, full, YV_MP_INTERPOLATION_BALANCE), int(YV_MP_OK));
    QCOMPARE(hd.convert(t.type, src, w, h, YV_MP_PIXEL_RGB8, half, 0, uint32_t(w * h * 3), true), int(YV_MP_OK));
    const int hw = w / 2, hh = h / 2;
    QCOMPARE(int(half.size()), hw * hh * 3);
    int worst = 0;
    for (int y = 1; y < hh - 1; ++y) {
        for (int x = 1; x < hw - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += full[size_t(((2 * y + dy) * w + 2 * x + dx) * 3 + c)];
                worst = std::max(worst, std::abs(half[size_t((y * hw + x) * 3 + c)] - (sum + 2) / 4));
            }
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QString("largest difference %1").arg(worst)));
    // Not a Bayer source, or not RGB8: refused.
    QCOMPARE(
        hd.convert(YV_MP_PIXEL_MONO8, Bytes(size_t(w * h)), w, h, YV_MP_PIXEL_RGB8, half, 0, uint32_t(w * h * 3), true),
        int(YV_MP_E_SUPPORT));
    QCOMPARE(
        hd.convert(t.type, src, w, h, YV_MP_PIXEL_BGRA8, half, 0, uint32_t(w * h * 4), true), int(YV_MP_E_SUPPORT));
}

void tst_PixelConversion::refusals_data()
{
    QTest::addColumn<uint>("srcType");
    QTest::addColumn<int>("srcLen");
    QTest::addColumn<uint>("dstType");
    QTest::addColumn<int>("dstSize");
    QTest::addColumn<int>("code");
    // 4 x 2 images.
    QTest::newRow("destination one byte short")
        << uint(YV_MP_PIXEL_BAYRG8) << 8 << uint(YV_MP_PIXEL_RGB8) << 23 << int(YV_MP_E_BUFSIZE);
    QTest::newRow("source one byte short")
        << uint(YV_MP_PIXEL_MONO12_PACKED) << 11 << uint(YV_MP_PIXEL_MONO8) << 8 << int(YV_MP_E_BUFSIZE);
    QTest::newRow("unknown source") << 28u << 24 << uint(YV_MP_PIXEL_RGB8) << 24 << int(YV_MP_E_SUPPORT);
    QTest::newRow("colour to mono") << uint(YV_MP_PIXEL_BAYRG8) << 8 << uint(YV_MP_PIXEL_MONO8) << 8
                                    << int(YV_MP_E_SUPPORT);
    QTest::newRow("unknown destination") << uint(YV_MP_PIXEL_MONO8) << 8 << uint(YV_MP_PIXEL_BGR8) << 24
                                         << int(YV_MP_E_SUPPORT);
}

void tst_PixelConversion::refusals()
{
    QFETCH(uint, srcType);
    QFETCH(int, srcLen);
    QFETCH(uint, dstType);
    QFETCH(int, dstSize);
    QFETCH(int, code);
    Handle hd;
    Bytes dst;
    QCOMPARE(hd.convert(srcType, Bytes(size_t(srcLen), 1), 4, 2, dstType, dst, 3, uint32_t(dstSize)), code);
    QVERIFY(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 0xEE; })); // untouched

    YV_MP_CONVERT_PARAM p;
    memset(&p, 0, sizeof p);
    QCOMPARE(YV_MP_ConvertPixelType(nullptr, &p), int(YV_MP_E_HANDLE));
    QCOMPARE(YV_MP_ConvertPixelType(hd.h, &p), int(YV_MP_E_PARAM));
}

void tst_PixelConversion::pixelSize_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::newRow("Mono8") << uint(YV_MP_PIXEL_MONO8) << 640 << 480 << 307200;
    QTest::newRow("Mono12") << uint(YV_MP_PIXEL_MONO12) << 640 << 480 << 614400;
    QTest::newRow("Mono12Packed") << uint(YV_MP_PIXEL_MONO12_PACKED) << 640 << 480 << 460800;
    QTest::newRow("Mono10Packed odd") << uint(YV_MP_PIXEL_MONO10_PACKED) << 3 << 3 << 14;
    QTest::newRow("BayerGB12_Packed") << uint(YV_MP_PIXEL_BAYGB12_PACKED) << 2 << 2 << 6;
    QTest::newRow("BayerBG16") << uint(YV_MP_PIXEL_BAYBG16) << 2 << 2 << 8;
    QTest::newRow("YUV422") << uint(YV_MP_PIXEL_YUV422) << 2 << 2 << 8;
    QTest::newRow("RGB8") << uint(YV_MP_PIXEL_RGB8) << 2448 << 2048 << 15040512;
    QTest::newRow("BGR8") << uint(YV_MP_PIXEL_BGR8) << 2 << 2 << 12;
    QTest::newRow("RGBa8") << uint(YV_MP_PIXEL_RGBA8) << 2 << 2 << 16;
    QTest::newRow("Mono16") << uint(YV_MP_PIXEL_MONO16) << 2 << 2 << 8;
    QTest::newRow("unknown") << 99u << 2 << 2 << 0;
    QTest::newRow("too big for an int") << uint(YV_MP_PIXEL_RGBA8) << 65535 << 65535 << 0;
}

void tst_PixelConversion::pixelSize()
{
    QFETCH(uint, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, size);
    QCOMPARE(YV_MP_GetPixelSize(type, uint16_t(width), uint16_t(height)), size);
}

QTEST_GUILESS_MAIN(tst_PixelConversion)
#include "tst_PixelConversion.moc"
