// Image files and JPEG frames through a real media handle, read back with Qt.
#include "MediaTestHandle.h"

#include <QTest>
#include <QBuffer>

#include <vector>

namespace {

using Handle = MediaTestHandle;

void copyPath(char* field, const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    QVERIFY(utf8.size() < YV_MP_PATH_SIZE);
    memcpy(field, utf8.constData(), size_t(utf8.size()));
}

int save(YV_MP_HANDLE h, uint32_t type, const Bytes& data, int w, int hgt, uint32_t imageType, uint32_t quality,
    const QString& path)
{
    YV_MP_SAVE_IMAGE_PARAM p;
    memset(&p, 0, sizeof p);
    p.nPixelType = type;
    p.pData = data.data();
    p.nDataLen = uint32_t(data.size());
    p.nWidth = uint16_t(w);
    p.nHeight = uint16_t(hgt);
    p.nImageType = imageType;
    p.nQuality = quality;
    p.nInterpolation = YV_MP_INTERPOLATION_OPTIMAL;
    copyPath(p.szPath, path);
    return YV_MP_SaveImageToFile(h, &p);
}

// A smooth colour picture: red rises to the right, green downwards, blue fixed.
Bytes rgbPicture(int w, int h)
{
    Bytes b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.push_back(uint8_t(x * 255 / (w - 1)));
            b.push_back(uint8_t(y * 255 / (h - 1)));
            b.push_back(90);
        }
    return b;
}

QByteArray jpegOf(const QImage& img, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", quality);
    return bytes;
}

int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = qMax(
                worst, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    return worst;
}

const char* kSuffix[] = {"bmp", "jpg", "tif", "png"};

} // namespace

class tst_ImageFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void saveAndRead_data();
    void saveAndRead();
    void jpegQuality();
    void pngLevel();
    void saveRefusals();
    void decodeFile_data();
    void decodeFile();
    void decodeFileRefusals();
    void jpegFrame();

private:
    QTemporaryDir m_dir;
};

void tst_ImageFiles::saveAndRead_data()
{
    QTest::addColumn<uint>("imageType");
    QTest::addColumn<uint>("pixelType");
    QTest::addColumn<int>("tolerance");
    const struct {
        const char* name;
        uint32_t type;
        int tolerance;
    } formats[] = {{"BMP", YV_MP_IMAGE_BMP, 0}, {"JPEG", YV_MP_IMAGE_JPEG, 12}, {"TIFF", YV_MP_IMAGE_TIFF, 0},
        {"PNG", YV_MP_IMAGE_PNG, 0}};
    for (const auto& f : formats) {
        QTest::addRow("%s Mono12", f.name) << f.type << uint(YV_MP_PIXEL_MONO12) << f.tolerance;
        QTest::addRow("%s RGB8", f.name) << f.type << uint(YV_MP_PIXEL_RGB8) << f.tolerance;
        QTest::addRow("%s BayerGB8", f.name) << f.type << uint(YV_MP_PIXEL_BAYGB8) << f.tolerance;
    }
}

// Mono frames become grey files, colour frames RGB files with the converted pixels.
void tst_ImageFiles::saveAndRead()
{
    QFETCH(uint, imageType);
    QFETCH(uint, pixelType);
    QFETCH(int, tolerance);

    const int w = 47, h = 31; // odd: rows are not 4-byte aligned
    Bytes data;
    QImage expected;
    if (pixelType == YV_MP_PIXEL_MONO12) {
        expected = QImage(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = (x * 4 + y) * 16; // 12-bit samples; the file keeps the upper eight bits
                data.push_back(uint8_t(v & 0xFF));
                data.push_back(uint8_t(v >> 8));
                expected.scanLine(y)[x] = uint8_t(v >> 4);
            }
    } else if (pixelType == YV_MP_PIXEL_RGB8) {
        data = rgbPicture(w, h);
        expected = QImage(data.data(), w, h, 3 * w, QImage::Format_RGB888).copy();
    } else {
        // A flat colour mosaic, GB phase: G B / R G.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data.push_back((y & 1) == (x & 1) ? 120 : ((y & 1) ? 210 : 30));
        expected = QImage(w, h, QImage::Format_RGB888);
        expected.fill(QColor(210, 120, 30));
    }

    Handle hd;
    const QString path
        = m_dir.filePath(QString("image_%1_%2.%3").arg(pixelType).arg(imageType).arg(kSuffix[imageType]));
    QCOMPARE(save(hd.h, pixelType, data, w, h, imageType, 99, path), int(YV_MP_OK));
    const QImage back(path);
    QVERIFY(!back.isNull());
    QCOMPARE(back.size(), QSize(w, h));
    QCOMPARE(back.allGray(), pixelType == YV_MP_PIXEL_MONO12);
    QVERIFY2(maxDifference(back, expected) <= tolerance, qPrintable(QString::number(maxDifference(back, expected))));
}

// The quality field is the JPEG quality: a low one loses detail and bytes.
void tst_ImageFiles::jpegQuality()
{
    const int w = 64, h = 64;
    const Bytes data = MediaTestHandle::noise(size_t(w * h * 3));
    const QImage source(data.data(), w, h, 3 * w, QImage::Format_RGB888);
    Handle hd;
    const QString low = m_dir.filePath("q50.jpg"), high = m_dir.filePath("q99.jpg");
    // The suite's rule maps its quality 1..100 to 50..99.
    QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, w, h, YV_MP_IMAGE_JPEG, 50, low), int(YV_MP_OK));
    QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, w, h, YV_MP_IMAGE_JPEG, 99, high), int(YV_MP_OK));
    QVERIFY(QFileInfo(high).size() > QFileInfo(low).size() * 3 / 2);
    QVERIFY(maxDifference(QImage(high), source) < maxDifference(QImage(low), source));
}

// For PNG the quality field is the compression level, 0 (none) to 3 in the suite's rule.
void tst_ImageFiles::pngLevel()
{
    const int w = 256, h = 64;
    const Bytes data = rgbPicture(w, h);
    Handle hd;
    qint64 sizes[4];
    for (uint32_t level = 0; level <= 3; ++level) {
        const QString path = m_dir.filePath(QString("level%1.png").arg(level));
        QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, w, h, YV_MP_IMAGE_PNG, level, path), int(YV_MP_OK));
        sizes[level] = QFileInfo(path).size();
        QCOMPARE(maxDifference(QImage(path), QImage(data.data(), w, h, 3 * w, QImage::Format_RGB888)), 0);
    }
    QVERIFY2(sizes[0] > w * h * 3, "level 0 stores the pixels uncompressed");
    QVERIFY(sizes[1] < sizes[0] / 2);
    QVERIFY(sizes[3] <= sizes[1]);
}

void tst_ImageFiles::saveRefusals()
{
    Handle hd;
    const Bytes data(64 * 3, 7);
    QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, 8, 8, 7, 0, m_dir.filePath("x.img")), int(YV_MP_E_PARAM));
    QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, 8, 9, YV_MP_IMAGE_BMP, 0, m_dir.filePath("short.bmp")),
        int(YV_MP_E_BUFSIZE));
    QCOMPARE(save(hd.h, 77, data, 8, 8, YV_MP_IMAGE_BMP, 0, m_dir.filePath("unknown.bmp")), int(YV_MP_E_SUPPORT));
    const QString missing = m_dir.filePath("no/such/folder/a.png");
    QCOMPARE(save(hd.h, YV_MP_PIXEL_RGB8, data, 8, 8, YV_MP_IMAGE_PNG, 1, missing), int(YV_MP_E_FILE));
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(m_dir.filePath("short.bmp")));
    YV_MP_SAVE_IMAGE_PARAM p;
    memset(&p, 0, sizeof p);
    QCOMPARE(YV_MP_SaveImageToFile(nullptr, &p), int(YV_MP_E_HANDLE));
}

void tst_ImageFiles::decodeFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("qtFormat");
    QTest::addColumn<uint>("pixelType");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::newRow("grey PNG") << "grey.png" << int(QImage::Format_Grayscale8) << uint(YV_MP_PIXEL_MONO8) << 1;
    QTest::newRow("16-bit grey PNG") << "grey16.png" << int(QImage::Format_Grayscale16) << uint(YV_MP_PIXEL_MONO16)
                                     << 2;
    QTest::newRow("colour BMP") << "colour.bmp" << int(QImage::Format_RGB32) << uint(YV_MP_PIXEL_RGB8) << 3;
    QTest::newRow("colour TIFF") << "colour.tif" << int(QImage::Format_RGB888) << uint(YV_MP_PIXEL_RGB8) << 3;
    QTest::newRow("alpha PNG") << "alpha.png" << int(QImage::Format_ARGB32) << uint(YV_MP_PIXEL_RGBA8) << 4;
    QTest::newRow("UTF-8 name") << QString::fromUtf8("图像 1.png") << int(QImage::Format_RGB32)
                                << uint(YV_MP_PIXEL_RGB8) << 3;
}

// First the sizes alone, then the pixels into a buffer of that size.
void tst_ImageFiles::decodeFile()
{
    QFETCH(QString, name);
    QFETCH(int, qtFormat);
    QFETCH(uint, pixelType);
    QFETCH(int, bytesPerPixel);

    const int w = 21, h = 13;
    QImage img(w, h, QImage::Format(qtFormat));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y,
                pixelType == YV_MP_PIXEL_RGB8 || pixelType == YV_MP_PIXEL_RGBA8 ? QColor(x * 10, y * 10, 77, 200)
                                                                                : QColor(x * 10, x * 10, x * 10));
    const QString path = m_dir.filePath(name);
    QVERIFY(img.save(path));

    Handle hd;
    YV_MP_DECODE_FILE_PARAM p;
    memset(&p, 0, sizeof p);
    copyPath(p.szPath, path);
    QCOMPARE(YV_MP_DecodeFromFile(hd.h, &p), int(YV_MP_OK));
    QCOMPARE(int(p.nWidth), w);
    QCOMPARE(int(p.nHeight), h);
    QCOMPARE(p.nPixelType, pixelType);
    QCOMPARE(int(p.nImageSize), w * h * bytesPerPixel);

    Bytes pixels(p.nImageSize);
    p.pDstBuffer = pixels.data();
    p.nDstBufferSize = uint32_t(pixels.size());
    QCOMPARE(YV_MP_DecodeFromFile(hd.h, &p), int(YV_MP_OK));
    const uint8_t* px = pixels.data() + (5 * w + 4) * bytesPerPixel; // pixel (4, 5)
    switch (pixelType) {
    case YV_MP_PIXEL_MONO8:
        QCOMPARE(int(px[0]), 40);
        break;
    case YV_MP_PIXEL_MONO16:
        QCOMPARE(int(px[1]), 40); // little-endian, upper byte second
        break;
    case YV_MP_PIXEL_RGB8:
        QCOMPARE((Bytes(px, px + 3)), (Bytes{40, 50, 77}));
        break;
    case YV_MP_PIXEL_RGBA8:
        QCOMPARE((Bytes(px, px + 4)), (Bytes{40, 50, 77, 200}));
        break;
    }
}

void tst_ImageFiles::decodeFileRefusals()
{
    Handle hd;
    YV_MP_DECODE_FILE_PARAM p;
    memset(&p, 0, sizeof p);
    copyPath(p.szPath, m_dir.filePath("absent.png"));
    QCOMPARE(YV_MP_DecodeFromFile(hd.h, &p), int(YV_MP_E_FILE));

    const QString junk = m_dir.filePath("junk.png");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an image at all");
    f.close();
    memset(&p, 0, sizeof p);
    copyPath(p.szPath, junk);
    QCOMPARE(YV_MP_DecodeFromFile(hd.h, &p), int(YV_MP_E_DECODE));

    const QString good = m_dir.filePath("small.bmp");
    QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(good));
    memset(&p, 0, sizeof p);
    copyPath(p.szPath, good);
    Bytes buf(47);
    p.pDstBuffer = buf.data();
    p.nDstBufferSize = 47; // one byte short of 4 x 4 RGB8
    QCOMPARE(YV_MP_DecodeFromFile(hd.h, &p), int(YV_MP_E_BUFSIZE));
    QCOMPARE(p.nImageSize, 48u);
}

// A JPEG frame: its size from the header, then the RGB8 pixels.
void tst_ImageFiles::jpegFrame()
{
    const int w = 40, h = 24;
    const Bytes rgb = rgbPicture(w, h);
    const QImage source = QImage(rgb.data(), w, h, 3 * w, QImage::Format_RGB888).copy();
    const QByteArray jpeg = jpegOf(source);
    Handle hd;

    YV_MP_IMAGE_INFO info;
    memset(&info, 0, sizeof info);
    info.pSrcData = reinterpret_cast<const uint8_t*>(jpeg.constData());
    info.nSrcDataLen = uint32_t(jpeg.size());
    info.nSrcFormat = YV_MP_FORMAT_JPEG;
    QCOMPARE(YV_MP_GetImageInfo(hd.h, &info), int(YV_MP_OK));
    QCOMPARE(int(info.nLineSize * info.nHeight), w * h * 3);
    QCOMPARE(int(info.nWidth), w);

    for (uint32_t dstType : {0u, uint32_t(YV_MP_PIXEL_RGB8)}) {
        Bytes out(info.nLineSize * info.nHeight);
        YV_MP_DECODE_PARAM p;
        memset(&p, 0, sizeof p);
        p.pSrcData = info.pSrcData;
        p.nSrcDataLen = info.nSrcDataLen;
        p.nSrcFormat = YV_MP_FORMAT_JPEG;
        p.pDstBuffer = out.data();
        p.nDstBufferSize = uint32_t(out.size());
        p.nDstPixelType = dstType;
        QCOMPARE(YV_MP_Decode(hd.h, &p), int(YV_MP_OK));
        QCOMPARE(int(p.nDstLen), w * h * 3);
        QVERIFY(maxDifference(QImage(out.data(), w, h, 3 * w, QImage::Format_RGB888), source) <= 12);

        p.nDstBufferSize -= 1;
        QCOMPARE(YV_MP_Decode(hd.h, &p), int(YV_MP_E_BUFSIZE));
    }

    // A grey JPEG still decodes to RGB8.
    QImage grey(w, h, QImage::Format_Grayscale8);
    grey.fill(100);
    const QByteArray greyJpeg = jpegOf(grey);
    Bytes out(size_t(w * h * 3));
    YV_MP_DECODE_PARAM p;
    memset(&p, 0, sizeof p);
    p.pSrcData = reinterpret_cast<const uint8_t*>(greyJpeg.constData());
    p.nSrcDataLen = uint32_t(greyJpeg.size());
    p.nSrcFormat = YV_MP_FORMAT_JPEG;
    p.pDstBuffer = out.data();
    p.nDstBufferSize = uint32_t(out.size());
    p.nDstPixelType = YV_MP_PIXEL_RGB8;
    QCOMPARE(YV_MP_Decode(hd.h, &p), int(YV_MP_OK));
    QVERIFY(qAbs(int(out[3 * 50 + 1]) - 100) <= 2);

    const Bytes junk = MediaTestHandle::noise(500);
    p.pSrcData = junk.data();
    p.nSrcDataLen = uint32_t(junk.size());
    QCOMPARE(YV_MP_Decode(hd.h, &p), int(YV_MP_E_DECODE));
    info.pSrcData = junk.data();
    info.nSrcDataLen = uint32_t(junk.size());
    QCOMPARE(YV_MP_GetImageInfo(hd.h, &info), int(YV_MP_E_DECODE));
}

QTEST_GUILESS_MAIN(tst_ImageFiles)
#include "tst_ImageFiles.moc"
