/*
 * Checks that camera frames written as raw, BMP and text files come back from disk exactly, and
 * that refused or failed writes leave no file behind. Synthetic frames come from pattern() and
 * their descriptions from frameInfo(). Output goes into a temporary directory that is renewed
 * before every data row, so a look at its contents sees just the current row's files. BMP output
 * is checked twice, decoded through QImage and byte by byte against the media library's file,
 * while text output is compared with fixture files.
 */
#include "FrameFileWriter.h"

#include "QDataProcessManager.h"
#include "TestRoot.h"
#include "YVSErrorCode.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a content
// mismatch wherever the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The i / 13 term keeps the bytes from repeating every 256 positions: v[0] is 0, but v[256] is
// (1792 + 19) & 0xff = 19. A block written twice or at the wrong offset therefore changes the
// comparison.
std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = uchar((i * 7 + i / 13) & 0xff);
    return v;
}

// Counts one byte per pixel for Mono8 and three for every other type, so 37 x 11 gives 407 or
// 1221. A type with another pixel size needs nFrameLen set by the caller, as exportText() does.
YV_FRAME_OUT_INFO frameInfo(unsigned int type, int width, int height)
{
    YV_FRAME_OUT_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.enPixelType = type;
    info.nWidth = uint16_t(width);
    info.nHeight = uint16_t(height);
    info.nFrameLen = unsigned(width * height * (type == YV_PIXEL_Mono8 ? 1 : 3));
    return info;
}

} // namespace

class tst_FrameFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rawReadsBackByteExact();
    void bmpReadsBackByteExact_data();
    void bmpReadsBackByteExact();
    void failedWritesLeaveNothing();
    void exportText_data();
    void exportText();

private:
    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // noticed.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    TestRoot m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FrameFileWriter::initTestCase()
{
    QVERIFY(m_root.isValid());
}

// Qt Test runs this before each data row. Replacing the old QTemporaryDir deletes its directory
// along with the files in it.
void tst_FrameFileWriter::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_FrameFileWriter::rawReadsBackByteExact()
{
    const std::vector<unsigned char> frame = pattern(1920 * 1080 + 5);
    const QByteArray expected(reinterpret_cast<const char*>(frame.data()), int(frame.size()));
    // The last argument is the code to hand back if the write fails; success is 0 whatever it is.
    // failedWritesLeaveNothing() shows the other outcome.
    QCOMPARE(FrameFileWriter::WriteRaw(frame.data(), unsigned(frame.size()), path("a.raw"), -25), 0);
    QCOMPARE(readAll(path("a.raw")), expected);
    // Overwriting replaces the file whole, and no temporary file stays behind.
    std::vector<unsigned char> shorter(frame.begin(), frame.begin() + 100);
    QCOMPARE(FrameFileWriter::WriteRaw(shorter.data(), 100, path("a.raw"), -25), 0);
    QCOMPARE(readAll(path("a.raw")), expected.left(100));
    QCOMPARE(entries(), QStringList{"a.raw"});
}

// BMP rows are padded to a multiple of four bytes. Width 64 needs no padding in either type; width
// 37 takes 3 bytes in Mono8 (37 to 40) and 1 in BGR8 (111 to 112). A single Mono8 pixel is the
// extreme case, with 3 bytes of padding after 1 of data.
void tst_FrameFileWriter::bmpReadsBackByteExact_data()
{
    QTest::addColumn<unsigned int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("Mono8, rows of four") << unsigned(YV_PIXEL_Mono8) << 64 << 48;
    QTest::newRow("Mono8, padded rows") << unsigned(YV_PIXEL_Mono8) << 37 << 11;
    QTest::newRow("BGR8, rows of four") << unsigned(YV_PIXEL_BGR8Packed) << 64 << 48;
    QTest::newRow("BGR8, padded rows") << unsigned(YV_PIXEL_BGR8Packed) << 37 << 11;
    QTest::newRow("one pixel") << unsigned(YV_PIXEL_Mono8) << 1 << 1;
}

void tst_FrameFileWriter::bmpReadsBackByteExact()
{
    QFETCH(unsigned int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    const YV_FRAME_OUT_INFO info = frameInfo(type, width, height);
    const std::vector<unsigned char> frame = pattern(info.nFrameLen);
    QVERIFY(FrameFileWriter::IsDirectBmp(type));
    QCOMPARE(FrameFileWriter::WriteBmp(frame.data(), info, path("direct.bmp")), 0);

    // Every pixel reads back as it was.
    const QImage img(path("direct.bmp"), "BMP");
    // An image that failed to load has size 0 x 0, so this also catches an unreadable file before
    // any pixel is asked for.
    QCOMPARE(img.size(), QSize(width, height));
    const bool mono = type == YV_PIXEL_Mono8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = img.pixel(x, y);
            const unsigned char* s = frame.data() + (size_t(y) * width + x) * (mono ? 1 : 3);
            // BGR8 stores blue first, so red is s[2]. A Mono8 byte has to come back as a grey with
            // three equal channels.
            const QRgb want = mono ? qRgb(s[0], s[0], s[0]) : qRgb(s[2], s[1], s[0]);
            if (p != want)
                QFAIL(qPrintable(QString("pixel (%1, %2)").arg(x).arg(y)));
        }
    }

    // The file is the one the media library writes through its image writer.
    QDataProcessManager media(-1);
    media.CreateHandle();
    YV_MP_SAVE_IMAGE_PARAM param;
    // The zeroed record also supplies the terminator of szPath, since the memcpy below copies the
    // path without one.
    std::memset(&param, 0, sizeof(param));
    param.nPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(type));
    param.pData = frame.data();
    param.nDataLen = info.nFrameLen;
    param.nWidth = info.nWidth;
    param.nHeight = info.nHeight;
    param.nImageType = YV_MP_IMAGE_BMP;
    const QByteArray mediaPath = path("media.bmp").toUtf8();
    std::memcpy(param.szPath, mediaPath.constData(), size_t(mediaPath.size()));
    QCOMPARE(media.SaveImageToFile(&param), 0);
    const QByteArray ours = readAll(path("direct.bmp"));
    const QByteArray theirs = readAll(path("media.bmp"));
    QCOMPARE(ours.size(), theirs.size());
    // Row padding is zero here; the image writer leaves whatever its buffer held there.
    const int stride = ((width * (mono ? 1 : 3)) + 3) & ~3;
    // The header length is found by counting back from the end of the file: 37 x 11 in Mono8 has
    // 11 rows of 40 bytes, so everything before the last 440 bytes is header.
    const int offset = ours.size() - stride * height;
    QCOMPARE(ours.left(offset), theirs.left(offset));
    for (int y = 0; y < height; ++y)
        QCOMPARE(ours.mid(offset + y * stride, width * (mono ? 1 : 3)),
            theirs.mid(offset + y * stride, width * (mono ? 1 : 3)));
}

void tst_FrameFileWriter::failedWritesLeaveNothing()
{
    const std::vector<unsigned char> frame = pattern(64 * 48);
    // The directory "no/such" does not exist, so the file cannot be created and the caller's own
    // code, -25, comes back. WriteBmp takes no such code and reports Failed instead.
    QCOMPARE(FrameFileWriter::WriteRaw(frame.data(), unsigned(frame.size()), path("no/such/a.raw"), -25), -25);
    const YV_FRAME_OUT_INFO info = frameInfo(YV_PIXEL_Mono8, 64, 48);
    QCOMPARE(FrameFileWriter::WriteBmp(frame.data(), info, path("no/such/a.bmp")), YVSErrorCode::Failed);
    // A frame shorter than its geometry is refused before anything is written.
    YV_FRAME_OUT_INFO shortInfo = info;
    // One row short: 3008 bytes where 64 x 48 in Mono8 needs 3072.
    shortInfo.nFrameLen = 64 * 47;
    QCOMPARE(FrameFileWriter::WriteBmp(frame.data(), shortInfo, path("short.bmp")), YVSErrorCode::NullObject);
    QVERIFY(!FrameFileWriter::IsDirectBmp(YV_PIXEL_RGB8Packed));
    QVERIFY(entries().isEmpty());
}

void tst_FrameFileWriter::exportText_data()
{
    QTest::addColumn<unsigned int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("expected"); // a hand-written file in tests/data
    // The lengths are passed explicitly because the data contains zero bytes, at which a
    // QByteArray built from the bare literal would stop.
    QTest::newRow("Mono8") << unsigned(YV_PIXEL_Mono8) << 3 << 2 << QByteArray("\x00\x07\xff\x80\x40\x01", 6)
                           << "export_mono8.csv";
    // Two bytes per pixel, low byte first: the words are 0, 0x0fff = 4095, 0x0123 = 291 and 0x0800
    // = 2048.
    QTest::newRow("Mono12, little-endian words")
        << unsigned(YV_PIXEL_Mono12) << 2 << 2 << QByteArray("\x00\x00\xff\x0f\x23\x01\x00\x08", 8)
        << "export_mono12.csv";
    QTest::newRow("RGB8") << unsigned(YV_PIXEL_RGB8Packed) << 2 << 1 << QByteArray("\x01\x02\x03\xfa\xfb\xfc", 6)
                          << "export_rgb8.csv";
}

void tst_FrameFileWriter::exportText()
{
    QFETCH(unsigned int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, frame);
    QFETCH(QString, expected);
    YV_FRAME_OUT_INFO info = frameInfo(type, width, height);
    // The helper would give 12 bytes for the 2 x 2 Mono12 frame, which holds 8, so the real length
    // replaces it.
    info.nFrameLen = unsigned(frame.size());
    QDataProcessManager media(-1);
    FrameFileWriter writer(&media);
    QCOMPARE(writer.ExportText(reinterpret_cast<const unsigned char*>(frame.constData()), info, path("out.csv"), 0), 0);
    const QString fixture = QFINDTESTDATA("data/" + expected);
    // QFINDTESTDATA returns an empty string for a file it cannot find. Stopping here names the
    // cause instead of leaving a confusing content mismatch below.
    QVERIFY(!fixture.isEmpty());
    QCOMPARE(readAll(path("out.csv")), readAll(fixture));
}

QTEST_MAIN(tst_FrameFileWriter)
#include "tst_FrameFileWriter.moc"
