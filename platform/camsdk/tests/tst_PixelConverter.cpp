// Pixel conversion and rotation through the SDK calls, on small fixtures
// whose results can be worked out by hand.
#include "YVCameraControl.h"

#include <QTest>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A flat colour scene (R 200, G 100, B 50) seen through a Bayer filter of the
// given order (0 GR, 1 RG, 2 GB, 3 BG) at 8, 12 or packed 12 bits.
QByteArray bayerScene(int order, int w, int h, int depth, bool packed)
{
    static const int cfa[4][2][2] = {{{1, 0}, {2, 1}}, {{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}, {{2, 1}, {1, 0}}};
    const int level[3] = {200, 100, 50};
    QVector<int> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.append(level[cfa[order][y & 1][x & 1]] << (depth - 8));
    QByteArray b;
    for (int i = 0; i < v.size(); ++i) {
        if (depth == 8) {
            b.append(char(v[i]));
        } else if (!packed) {
            b.append(char(v[i] & 0xFF));
            b.append(char(v[i] >> 8));
        } else if (i % 2 == 1) {
            b.append(char(v[i - 1] >> 4));
            b.append(char((v[i - 1] & 0xF) | ((v[i] & 0xF) << 4)));
            b.append(char(v[i] >> 4));
        }
    }
    return b;
}

} // namespace

class tst_PixelConverter : public QObject
{
    Q_OBJECT

private:
    void* m_h = nullptr;

    int convert(const QByteArray& src, uint32_t type, uint32_t w, uint32_t h, uint32_t target, QByteArray* out,
        int capacity = -1, uint32_t* written = nullptr);

private slots:
    void initTestCase();
    void cleanupTestCase();

    void conversions_data();
    void conversions();
    void bayerOrdersDemosaicAFlatScene_data();
    void bayerOrdersDemosaicAFlatScene();
    void conversionErrors();
    void rotation_data();
    void rotation();
    void rotationErrors();
};

void tst_PixelConverter::initTestCase()
{
    // Conversion needs no device, only a handle.
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_GIGE_DEVICE;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&m_h, &info), YV_OK);
}

void tst_PixelConverter::cleanupTestCase()
{
    QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
}

int tst_PixelConverter::convert(const QByteArray& src, uint32_t type, uint32_t w, uint32_t h, uint32_t target,
    QByteArray* out, int capacity, uint32_t* written)
{
    const int need = int(w * h) * (target == YV_PIXEL_Mono8 ? 1 : 3);
    out->fill('\x77', capacity < 0 ? need : capacity);
    YV_CC_PIXEL_CONVERT_PARAM p{};
    p.nWidth = w;
    p.nHeight = h;
    p.enSrcPixelType = type;
    p.pSrcData = reinterpret_cast<const unsigned char*>(src.constData());
    p.nSrcDataLen = uint32_t(src.size());
    p.enDstPixelType = target;
    p.pDstBuffer = reinterpret_cast<unsigned char*>(out->data());
    p.nDstBufferSize = uint32_t(out->size());
    const int code = YV_CC_ConvertPixelType(m_h, &p);
    if (written)
        *written = p.nDstLen;
    return code;
}

void tst_PixelConverter::conversions_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("width");
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<uint>("target");
    QTest::addColumn<QByteArray>("expected");
    // 0xABC and 0x123 as 16-bit words and packed in three bytes.
    QTest::newRow("Mono12") << uint(YV_PIXEL_Mono12) << 2u << bytes({0xBC, 0x0A, 0x23, 0x01}) << uint(YV_PIXEL_Mono8)
                            << bytes({0xAB, 0x12});
    QTest::newRow("Mono12Packed") << uint(YV_PIXEL_Mono12Packed) << 2u << bytes({0xAB, 0x3C, 0x12})
                                  << uint(YV_PIXEL_Mono8) << bytes({0xAB, 0x12});
    // 0x2FF and 0x101 at 10 bits.
    QTest::newRow("Mono10Packed") << uint(YV_PIXEL_Mono10Packed) << 2u << bytes({0xBF, 0x13, 0x40})
                                  << uint(YV_PIXEL_Mono8) << bytes({0xBF, 0x40});
    QTest::newRow("Mono16 to RGB") << uint(YV_PIXEL_Mono16) << 2u << bytes({0x00, 0x80, 0xFF, 0x10})
                                   << uint(YV_PIXEL_RGB8Packed) << bytes({0x80, 0x80, 0x80, 0x10, 0x10, 0x10});
    QTest::newRow("BGR8") << uint(YV_PIXEL_BGR8Packed) << 2u << bytes({1, 2, 3, 4, 5, 6}) << uint(YV_PIXEL_RGB8Packed)
                          << bytes({3, 2, 1, 6, 5, 4});
    QTest::newRow("BGRA8") << uint(YV_PIXEL_BGRA8Packed) << 2u << bytes({1, 2, 3, 9, 4, 5, 6, 9})
                           << uint(YV_PIXEL_RGB8Packed) << bytes({3, 2, 1, 6, 5, 4});
    QTest::newRow("RGBA8") << uint(YV_PIXEL_RGBA8Packed) << 1u << bytes({1, 2, 3, 9}) << uint(YV_PIXEL_RGB8Packed)
                           << bytes({1, 2, 3});
    QTest::newRow("RGB8 to Mono8") << uint(YV_PIXEL_RGB8Packed) << 3u << bytes({255, 0, 0, 0, 255, 0, 255, 255, 255})
                                   << uint(YV_PIXEL_Mono8) << bytes({77, 149, 255});
    QTest::newRow("YUV422 (UYVY) grey") << uint(YV_PIXEL_YUV422Packed) << 2u << bytes({128, 100, 128, 200})
                                        << uint(YV_PIXEL_RGB8Packed) << bytes({100, 100, 100, 200, 200, 200});
    QTest::newRow("YUYV red") << uint(YV_PIXEL_YUV422_YUYV) << 2u << bytes({76, 85, 76, 255})
                              << uint(YV_PIXEL_RGB8Packed) << bytes({254, 0, 0, 254, 0, 0});
    QTest::newRow("YUYV to Mono8 keeps Y")
        << uint(YV_PIXEL_YUV422_YUYV) << 2u << bytes({76, 85, 30, 255}) << uint(YV_PIXEL_Mono8) << bytes({76, 30});
}

void tst_PixelConverter::conversions()
{
    QFETCH(uint, type);
    QFETCH(uint, width);
    QFETCH(QByteArray, src);
    QFETCH(uint, target);
    QFETCH(QByteArray, expected);
    QByteArray out;
    uint32_t written = 0;
    QCOMPARE(convert(src, type, width, 1, target, &out, -1, &written), YV_OK);
    QCOMPARE(int(written), expected.size());
    QCOMPARE(out.toHex(' '), expected.toHex(' '));
}

void tst_PixelConverter::bayerOrdersDemosaicAFlatScene_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("packed");
    QTest::newRow("GR8") << uint(YV_PIXEL_BayerGR8) << 0 << 8 << false;
    QTest::newRow("RG8") << uint(YV_PIXEL_BayerRG8) << 1 << 8 << false;
    QTest::newRow("GB8") << uint(YV_PIXEL_BayerGB8) << 2 << 8 << false;
    QTest::newRow("BG8") << uint(YV_PIXEL_BayerBG8) << 3 << 8 << false;
    QTest::newRow("RG12") << uint(YV_PIXEL_BayerRG12) << 1 << 12 << false;
    QTest::newRow("BG12Packed") << uint(YV_PIXEL_BayerBG12Packed) << 3 << 12 << true;
}

void tst_PixelConverter::bayerOrdersDemosaicAFlatScene()
{
    QFETCH(uint, type);
    QFETCH(int, order);
    QFETCH(int, depth);
    QFETCH(bool, packed);
    // Odd sizes put every colour on every border.
    const int w = 6, h = 5;
    QByteArray out;
    QCOMPARE(convert(bayerScene(order, w, h, depth, packed), type, w, h, YV_PIXEL_RGB8Packed, &out), YV_OK);
    for (int i = 0; i < w * h; ++i) {
        const QByteArray px = out.mid(3 * i, 3);
        QVERIFY2(px == bytes({200, 100, 50}), qPrintable(QString("pixel %1: %2").arg(i).arg(QString(px.toHex(' ')))));
    }
    QCOMPARE(convert(bayerScene(order, w, h, depth, packed), type, w, h, YV_PIXEL_Mono8, &out), YV_OK);
    QCOMPARE(out, QByteArray(w * h, char(124))); // (77*200 + 150*100 + 29*50) / 256
}

void tst_PixelConverter::conversionErrors()
{
    QByteArray out;
    uint32_t written = 0;
    const QByteArray mono(4 * 4, '\x10');
    QCOMPARE(convert(mono, YV_PIXEL_Mono8, 4, 4, YV_PIXEL_RGB8Packed, &out, 47, &written), YV_E_BUFOVER);
    QCOMPARE(written, 48u);
    QCOMPARE(out, QByteArray(47, '\x77'));
    QCOMPARE(convert(mono.left(15), YV_PIXEL_Mono8, 4, 4, YV_PIXEL_Mono8, &out), YV_E_INCOMPLETE);
    QCOMPARE(convert(mono, 0x01100004, 2, 2, YV_PIXEL_Mono8, &out), YV_E_SUPPORT); // not a pixel type
    QCOMPARE(convert(mono, YV_PIXEL_Mono8, 4, 4, YV_PIXEL_Mono16, &out), YV_E_SUPPORT);
    QCOMPARE(convert(QByteArray(64, '\xFF'), YV_PIXEL_JPEG, 4, 4, YV_PIXEL_RGB8Packed, &out), YV_E_FRAME_DATA);

    YV_CC_PIXEL_CONVERT_PARAM p{};
    QCOMPARE(YV_CC_ConvertPixelType(m_h, &p), YV_E_HANDLE);
    QCOMPARE(YV_CC_ConvertPixelType(m_h, nullptr), YV_E_HANDLE);
    QCOMPARE(YV_CC_ConvertPixelType(reinterpret_cast<void*>(0x1234), &p), YV_E_HANDLE);
}

void tst_PixelConverter::rotation_data()
{
    // Source 3 x 2:  1 2 3 / 4 5 6 (each pixel bpp bytes of the same value).
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<uint>("angle");
    QTest::addColumn<uint>("outWidth");
    QTest::addColumn<QByteArray>("order");
    QTest::newRow("Mono8 90") << uint(YV_PIXEL_Mono8) << 1 << uint(YV_IMAGE_ROTATE_90) << 2u
                              << bytes({4, 1, 5, 2, 6, 3});
    QTest::newRow("Mono8 180") << uint(YV_PIXEL_Mono8) << 1 << uint(YV_IMAGE_ROTATE_180) << 3u
                               << bytes({6, 5, 4, 3, 2, 1});
    QTest::newRow("Mono8 270") << uint(YV_PIXEL_Mono8) << 1 << uint(YV_IMAGE_ROTATE_270) << 2u
                               << bytes({3, 6, 2, 5, 1, 4});
    QTest::newRow("Mono16 90") << uint(YV_PIXEL_Mono16) << 2 << uint(YV_IMAGE_ROTATE_90) << 2u
                               << bytes({4, 1, 5, 2, 6, 3});
    QTest::newRow("RGB8 270") << uint(YV_PIXEL_RGB8Packed) << 3 << uint(YV_IMAGE_ROTATE_270) << 2u
                              << bytes({3, 6, 2, 5, 1, 4});
    QTest::newRow("BGRA8 180") << uint(YV_PIXEL_BGRA8Packed) << 4 << uint(YV_IMAGE_ROTATE_180) << 3u
                               << bytes({6, 5, 4, 3, 2, 1});
}

void tst_PixelConverter::rotation()
{
    QFETCH(uint, type);
    QFETCH(int, bpp);
    QFETCH(uint, angle);
    QFETCH(uint, outWidth);
    QFETCH(QByteArray, order);
    QByteArray src, expected;
    for (int v = 1; v <= 6; ++v)
        for (int b = 0; b < bpp; ++b)
            src.append(char(v * 16 + b)); // bytes of a pixel stay in order
    for (char v : order)
        for (int b = 0; b < bpp; ++b)
            expected.append(char(v * 16 + b));
    QByteArray dst(src.size(), '\0');
    YV_CC_ROTATE_IMAGE_PARAM p{};
    p.enPixelType = type;
    p.nWidth = 3;
    p.nHeight = 2;
    p.pSrcData = reinterpret_cast<const unsigned char*>(src.constData());
    p.nSrcDataLen = uint32_t(src.size());
    p.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    p.nDstBufSize = uint32_t(dst.size());
    p.enRotationAngle = angle;
    QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_OK);
    QCOMPARE(p.nWidth, outWidth);
    QCOMPARE(p.nHeight, 6u / outWidth);
    QCOMPARE(p.nDstBufLen, uint32_t(src.size()));
    QCOMPARE(dst.toHex(' '), expected.toHex(' '));
}

void tst_PixelConverter::rotationErrors()
{
    QByteArray src(16, '\1'), dst(12, '\0');
    YV_CC_ROTATE_IMAGE_PARAM p{};
    p.enPixelType = YV_PIXEL_Mono8;
    p.nWidth = 4;
    p.nHeight = 3;
    p.pSrcData = reinterpret_cast<const unsigned char*>(src.constData());
    p.nSrcDataLen = 12;
    p.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    p.nDstBufSize = 12;
    for (uint32_t angle : {0u, 4u}) {
        p.enRotationAngle = angle;
        QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_E_GC_OUT_OF_RANGE);
    }
    p.enRotationAngle = YV_IMAGE_ROTATE_90;
    p.nDstBufSize = 11;
    QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_E_BUFOVER);
    QCOMPARE(p.nDstBufLen, 12u);
    QCOMPARE(p.nWidth, 4u); // unchanged on failure
    p.nDstBufSize = 12;
    p.nSrcDataLen = 11;
    QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_E_INCOMPLETE);
    p.nSrcDataLen = 12;
    // Pixels that do not stand alone cannot be turned.
    for (uint32_t type : {YV_PIXEL_BayerRG8, YV_PIXEL_YUV422Packed, YV_PIXEL_Mono12Packed, YV_PIXEL_JPEG}) {
        p.enPixelType = type;
        QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_E_SUPPORT);
    }
    p.enPixelType = YV_PIXEL_Mono8;
    p.pDstBuf = reinterpret_cast<unsigned char*>(src.data()) + 2; // overlaps the source
    QCOMPARE(YV_CC_RotateImage(m_h, &p), YV_E_HANDLE);
}

QTEST_GUILESS_MAIN(tst_PixelConverter)
#include "tst_PixelConverter.moc"
