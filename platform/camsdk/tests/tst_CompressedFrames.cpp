// HB and JPEG frames of the virtual camera against its uncompressed stream,
// and the decoder's answers to short destinations and damaged data.
#include "NetnsProcess.h"
#include "HbCodec.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QTest>

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// The test pattern repeats every 128 frames, so a frame of another run with
// the same counter modulo 128 holds the same pixels.
const uint32_t kPatternPeriod = 128;
// Small frames keep the runs short: 256 x 96 is 24576 pixels, so a raw Mono8 frame has 24576
// bytes.
const uint32_t kWidth = 256;
const uint32_t kHeight = 96;

// Holds its own copy of the pixels, so it stays usable after the library's buffer has been freed
// and refilled.
struct Frame {
    QByteArray data;
    YV_FRAME_OUT_INFO info{};
};

// Decodes with libjpeg-turbo directly, as a reference independent of the camera library. Returns
// tightly packed rows of one or three bytes a pixel, or an empty array on failure. The size is
// reported either way and is 0 x 0 when the header can't be read.
QByteArray jpegDecode(const QByteArray& jpeg, int* width, int* height, int channels)
{
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, samp = 0, cs = 0;
    QByteArray out;
    const auto* src = reinterpret_cast<const unsigned char*>(jpeg.constData());
    if (tjDecompressHeader3(tj, src, (unsigned long)jpeg.size(), &w, &h, &samp, &cs) == 0) {
        out.resize(w * h * channels);
        // A pitch of 0 means rows without padding, which matches the w * h * channels bytes
        // reserved above.
        if (tjDecompress2(tj, src, (unsigned long)jpeg.size(), reinterpret_cast<unsigned char*>(out.data()), w, 0, h,
                channels == 1 ? TJPF_GRAY : TJPF_RGB, 0)
            != 0)
            out.clear();
    }
    tjDestroy(tj);
    *width = w;
    *height = h;
    return out;
}

// Mean absolute difference per byte: {10, 20} against {12, 20} gives 1.0. Arrays of unequal size
// or without content give 1e9, far above the limit set for matching frames.
double meanDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 1e9;
    double sum = 0;
    // The bytes go through uint8_t because char may be signed; 0xFF against 0x00 must count as
    // 255, not 1.
    for (int i = 0; i < a.size(); ++i)
        sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / a.size();
}

} // namespace

// Most tests follow one path: set a pixel format, grab a compressed frame, decode it, then compare
// it with known pixels or expected errors. The reference for a camera frame comes from a second,
// uncompressed run, matched by the frame counter modulo the pattern period. This works only while
// both runs use the same size, format and gain, so a test sets these before the first grab and
// leaves them alone until the second.
class tst_CompressedFrames : public QObject
{
    Q_OBJECT

private:
    void* m_h = nullptr;
    YV_CC_DEVICE_INFO m_info{};

    // Grabs one frame with the given compression mode.
    Frame grabOne(const char* mode);
    // Grabs uncompressed frames until each wanted counter phase was seen.
    QMap<uint32_t, Frame> grabPhases(const QList<uint32_t>& phases);
    QByteArray decodeHb(const Frame& f, YV_CC_HB_DECODE_PARAM* p);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hbFramesDecodeToTheUncompressedPixels_data();
    void hbFramesDecodeToTheUncompressedPixels();
    void shortDestinationReportsTheDecodedLength();
    void damagedOrForeignDataIsRefused();
    void codecRoundTripsAwkwardBuffers_data();
    void codecRoundTripsAwkwardBuffers();
    void jpegFramesMatchTheUncompressedPixels_data();
    void jpegFramesMatchTheUncompressedPixels();
    void formatsClientsCannotDecodeStayRaw();
};

void tst_CompressedFrames::initTestCase()
{
    QVERIFY(TestCameras::find(TestCameras::kVirtualModel, &m_info));
}

void tst_CompressedFrames::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    // The reset comes before the settings below, so that the size and rate they set are the ones
    // the test runs with.
    QCOMPARE(YV_CC_SetCommandValue(m_h, "DeviceReset"), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", kWidth), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", kHeight), YV_OK);
    // A fast rate keeps the search for a phase short: its limit of 384 frames takes about 0.8
    // seconds at 500 frames a second.
    QCOMPARE(YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 500.0f), YV_OK);
    // One buffer: the camera fills the next frame only after a free, so the
    // frame counters of a run follow each other without gaps.
    QCOMPARE(YV_CC_SetImageNodeNum(m_h, 1), YV_OK);
}

void tst_CompressedFrames::cleanup()
{
    if (m_h)
        QCOMPARE(YV_CC_DestroyHandle(m_h), YV_OK);
    m_h = nullptr;
}

// Returns a Frame without data when a step fails, so callers notice through the type or size they
// check. The compression mode stays as set here, and grabPhases therefore switches it off itself.
Frame tst_CompressedFrames::grabOne(const char* mode)
{
    Frame f;
    if (YV_CC_SetEnumValueByString(m_h, "ImageCompressionMode", mode) != YV_OK || YV_CC_StartGrabbing(m_h) != YV_OK)
        return f;
    YV_FRAME_OUT frame{};
    if (YV_CC_GetImageBuffer(m_h, &frame, 2000) == YV_OK) {
        // The copy must be made before the free, because the camera may then fill the same buffer
        // again.
        f.data = QByteArray(reinterpret_cast<const char*>(frame.pBufAddr), int(frame.stFrameInfo.nFrameLen));
        f.info = frame.stFrameInfo;
        YV_CC_FreeImageBuffer(m_h, &frame);
    }
    // Also reached after a timeout, so the next grab starts from a stopped stream.
    YV_CC_StopGrabbing(m_h);
    return f;
}

// The wanted phases must be distinct and below 128. On a timeout the map holds what was found so
// far, so callers check it before use.
QMap<uint32_t, Frame> tst_CompressedFrames::grabPhases(const QList<uint32_t>& phases)
{
    QMap<uint32_t, Frame> found;
    if (YV_CC_SetEnumValueByString(m_h, "ImageCompressionMode", "Off") != YV_OK || YV_CC_StartGrabbing(m_h) != YV_OK)
        return found;
    // Without gaps, 128 frames show each phase once; three periods leave room to spare. Starting
    // at counter 200 (phase 72) and wanting 5 and 69, the loop takes 5 from counter 261 and 69
    // from counter 325, then stops.
    for (uint32_t n = 0; n < 3 * kPatternPeriod && found.size() < phases.size(); ++n) {
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(m_h, &frame, 2000) != YV_OK)
            break;
        const uint32_t phase = frame.stFrameInfo.nFrameCounter % kPatternPeriod;
        // The first frame of a phase is kept. The lookup has to come before found[phase], which
        // inserts an entry and so counts towards the end of the loop.
        if (phases.contains(phase) && !found.contains(phase)) {
            Frame& f = found[phase];
            f.data = QByteArray(reinterpret_cast<const char*>(frame.pBufAddr), int(frame.stFrameInfo.nFrameLen));
            f.info = frame.stFrameInfo;
        }
        // Skipped frames are freed too: with a single buffer, no further frame would arrive
        // otherwise.
        YV_CC_FreeImageBuffer(m_h, &frame);
    }
    YV_CC_StopGrabbing(m_h);
    return found;
}

// Decodes into a buffer of its own and returns the pixels, or an empty array for any error; tests
// that need the error code call the library themselves. Callers may read the lengths, type and
// embedded block from p afterwards, but shouldn't use its buffer pointers.
QByteArray tst_CompressedFrames::decodeHb(const Frame& f, YV_CC_HB_DECODE_PARAM* p)
{
    // Four bytes a pixel is the largest format tested here (BGRA8), so the destination is large
    // enough for each row: 256 x 96 x 4 = 98304 bytes.
    QByteArray out(int(f.info.nWidth) * f.info.nHeight * 4, '\0');
    // Callers reuse one block for several decodes, so results of the previous one must not remain
    // in it.
    std::memset(p, 0, sizeof *p);
    p->pSrcBuf = reinterpret_cast<const unsigned char*>(f.data.constData());
    p->nSrcLen = uint32_t(f.data.size());
    p->pDstBuf = reinterpret_cast<unsigned char*>(out.data());
    p->nDstBufSize = uint32_t(out.size());
    if (YV_CC_HB_Decode(m_h, p) != YV_OK)
        return QByteArray();
    // Cuts the array to the length the decoder reports, which lets callers check the decoded size.
    out.resize(int(p->nDstBufLen));
    return out;
}

void tst_CompressedFrames::hbFramesDecodeToTheUncompressedPixels_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<uint>("code");
    // Doubled so that packed formats with 1.5 bytes a pixel stay whole numbers: Mono12Packed is 3,
    // and 24576 * 3 / 2 = 36864 bytes.
    QTest::addColumn<int>("bytesPerPixelTimes2");
    QTest::newRow("Mono8") << QByteArray("Mono8") << uint(YV_PIXEL_Mono8) << 2;
    QTest::newRow("Mono12") << QByteArray("Mono12") << uint(YV_PIXEL_Mono12) << 4;
    QTest::newRow("Mono12Packed") << QByteArray("Mono12Packed") << uint(YV_PIXEL_Mono12Packed) << 3;
    QTest::newRow("BayerRG8") << QByteArray("BayerRG8") << uint(YV_PIXEL_BayerRG8) << 2;
    QTest::newRow("BayerRG10Packed") << QByteArray("BayerRG10Packed") << uint(YV_PIXEL_BayerRG10Packed) << 3;
    QTest::newRow("RGB8Packed") << QByteArray("RGB8Packed") << uint(YV_PIXEL_RGB8Packed) << 6;
    QTest::newRow("BGRA8Packed") << QByteArray("BGRA8Packed") << uint(YV_PIXEL_BGRA8Packed) << 8;
    QTest::newRow("YUV422Packed") << QByteArray("YUV422Packed") << uint(YV_PIXEL_YUV422Packed) << 4;
}

void tst_CompressedFrames::hbFramesDecodeToTheUncompressedPixels()
{
    QFETCH(QByteArray, format);
    QFETCH(uint, code);
    QFETCH(int, bytesPerPixelTimes2);
    const int rawLength = int(kWidth * kHeight) * bytesPerPixelTimes2 / 2;
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", format.constData()), YV_OK);
    // Set before the first grab, so it holds for both runs and gives the embedded block a known
    // gain to report.
    QCOMPARE(YV_CC_SetFloatValue(m_h, "Gain", 2.0f), YV_OK);

    const Frame hb = grabOne("HB");
    QCOMPARE(hb.info.enPixelType, code | YV_PIXEL_HB_FLAG);
    // The frame has to shrink to less than half, for Mono8 below 12288 bytes, so merely storing
    // the pixels behind a header doesn't pass.
    QVERIFY2(hb.data.size() < rawLength / 2, qPrintable(QString::number(hb.data.size())));

    YV_CC_HB_DECODE_PARAM p;
    const QByteArray decoded = decodeHb(hb, &p);
    QCOMPARE(decoded.size(), rawLength);
    QCOMPARE(p.enDstPixelType, code);
    QCOMPARE(p.nWidth, kWidth);
    QCOMPARE(p.nHeight, kHeight);
    // The embedded block carries the frame information of the frame.
    QCOMPARE(p.stEmbeddedInfo.nFrameCounter, hb.info.nFrameCounter);
    QCOMPARE(p.stEmbeddedInfo.fGain, 2.0f);
    QCOMPARE(p.stEmbeddedInfo.nSecondCount, hb.info.nSecondCount);
    QCOMPARE(p.stEmbeddedInfo.nWidth, quint16(kWidth));
    QCOMPARE(p.stEmbeddedInfo.nHeight, quint16(kHeight));
    QCOMPARE(p.stEmbeddedInfo.nAverageBrightness, hb.info.nAverageBrightness);

    const uint32_t phase = hb.info.nFrameCounter % kPatternPeriod;
    // A separate run with compression off. The same phase means the same pixels, even though the
    // counter itself may differ.
    const QMap<uint32_t, Frame> raw = grabPhases({phase});
    QVERIFY(raw.contains(phase));
    QCOMPARE(raw[phase].info.enPixelType, code);
    QCOMPARE(raw[phase].info.nAverageBrightness, hb.info.nAverageBrightness);
    // HB is lossless, so the bytes must be equal without any tolerance.
    QVERIFY(decoded == raw[phase].data);
}

void tst_CompressedFrames::shortDestinationReportsTheDecodedLength()
{
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", "Mono12"), YV_OK);
    const Frame hb = grabOne("HB");
    QVERIFY(!hb.data.isEmpty());
    // Mono12 takes two bytes a pixel: 256 * 96 * 2 = 49152.
    const uint32_t need = kWidth * kHeight * 2;

    // What the client does: decode, regrow to the reported length, decode again.
    QByteArray dst(16, '\0');
    YV_CC_HB_DECODE_PARAM p{};
    p.pSrcBuf = reinterpret_cast<const unsigned char*>(hb.data.constData());
    p.nSrcLen = uint32_t(hb.data.size());
    p.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    p.nDstBufSize = uint32_t(dst.size());
    // A short destination is an error, yet the call still reports the length, type and width that
    // the client needs to try again, and leaves the 16 bytes untouched.
    QCOMPARE(YV_CC_HB_Decode(m_h, &p), YV_E_BUFOVER);
    QCOMPARE(p.nDstBufLen, need);
    QCOMPARE(p.enDstPixelType, uint32_t(YV_PIXEL_Mono12));
    QCOMPARE(p.nWidth, kWidth);
    QVERIFY(dst == QByteArray(16, '\0'));

    // No destination at all works as a question for the length. The old length is cleared first,
    // so the check can't pass on the previous answer.
    p.pDstBuf = nullptr;
    p.nDstBufSize = 0;
    p.nDstBufLen = 0;
    QCOMPARE(YV_CC_HB_Decode(m_h, &p), YV_E_BUFOVER);
    QCOMPARE(p.nDstBufLen, need);

    // One byte short, 49151, must still be refused; the exact length further down must succeed.
    dst.resize(int(need) - 1);
    p.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    p.nDstBufSize = uint32_t(dst.size());
    QCOMPARE(YV_CC_HB_Decode(m_h, &p), YV_E_BUFOVER);
    dst.resize(int(need));
    // Resizing may move the storage, so the pointer is taken again each time.
    p.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    p.nDstBufSize = need;
    QCOMPARE(YV_CC_HB_Decode(m_h, &p), YV_OK);
    QCOMPARE(p.nDstBufLen, need);
}

void tst_CompressedFrames::damagedOrForeignDataIsRefused()
{
    const Frame hb = grabOne("HB");
    QVERIFY(hb.data.size() > int(HbCodec::kHeaderSize) + 10);
    YV_CC_HB_DECODE_PARAM p;
    // The intact frame decodes first, which ties the failures below to the damage done to each
    // copy.
    QVERIFY(!decodeHb(hb, &p).isEmpty());

    Frame damaged = hb;
    // The middle of the payload: for a header of H and a payload of P bytes, (H + P) / 2 + H / 2
    // is about H + P / 2. A single flipped bit there must be noticed, although the header is
    // unchanged.
    const int at = damaged.data.size() / 2 + int(HbCodec::kHeaderSize) / 2;
    damaged.data[at] = char(damaged.data[at] ^ 0x10);
    QVERIFY(decodeHb(damaged, &p).isEmpty());
    // One missing byte at the end is enough for a refusal.
    Frame truncated = hb;
    truncated.data.chop(1);
    QVERIFY(decodeHb(truncated, &p).isEmpty());
    Frame foreign = hb;
    // Overwrites the header as well and keeps the length, so nothing of the HB format is left.
    foreign.data.fill('\x5a');
    QVERIFY(decodeHb(foreign, &p).isEmpty());

    QByteArray dst(64, '\0');
    YV_CC_HB_DECODE_PARAM q{};
    q.pSrcBuf = reinterpret_cast<const unsigned char*>(foreign.data.constData());
    q.nSrcLen = uint32_t(foreign.data.size());
    q.pDstBuf = reinterpret_cast<unsigned char*>(dst.data());
    q.nDstBufSize = uint32_t(dst.size());
    // Called directly because decodeHb hides the code. Foreign data must not look like a short
    // buffer, or a client would regrow and try again; the reported length therefore stays 0.
    QCOMPARE(YV_CC_HB_Decode(m_h, &q), YV_E_FRAME_DATA);
    QCOMPARE(q.nDstBufLen, 0u);
    // An empty source counts as a bad argument, not as damaged data.
    q.nSrcLen = 0;
    QCOMPARE(YV_CC_HB_Decode(m_h, &q), YV_E_HANDLE);
    // The length is restored, so that the null handle is the only thing that differs from the
    // first call.
    q.nSrcLen = uint32_t(foreign.data.size());
    QCOMPARE(YV_CC_HB_Decode(nullptr, &q), YV_E_HANDLE);

    // A frame of no pixels is refused: "too small, 0 bytes needed" could never be met.
    QByteArray none = hb.data.left(int(HbCodec::kHeaderSize));
    std::fill(none.begin() + 20, none.begin() + 28, '\0'); // decoded and payload lengths
    // The header is sealed after its lengths were changed, so that the zero lengths are what the
    // decoder has to refuse.
    QVERIFY(HbCodec::seal(reinterpret_cast<uint8_t*>(none.data()), size_t(none.size())));
    YV_CC_HB_DECODE_PARAM z{};
    z.pSrcBuf = reinterpret_cast<const unsigned char*>(none.constData());
    z.nSrcLen = uint32_t(none.size());
    QCOMPARE(YV_CC_HB_Decode(m_h, &z), YV_E_FRAME_DATA);
}

void tst_CompressedFrames::codecRoundTripsAwkwardBuffers_data()
{
    // The values reach the test as plain numbers: it compares fill with 1 for Noise and 2 for
    // AllOnes, so the order here must not change.
    enum { Ramp, Noise, AllOnes };
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    // Given apart from the size, because some rows don't hold whole pixels or pairs.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("fill");
    QTest::newRow("Mono8 noise") << uint(YV_PIXEL_Mono8) << 64u << 48u << 64 * 48 << int(Noise);
    QTest::newRow("Mono16 noise") << uint(YV_PIXEL_Mono16) << 33u << 7u << 33 * 7 * 2 << int(Noise);
    // 5 x 3 samples of two bytes would be 30, so the last sample is cut in half.
    QTest::newRow("Mono16 odd length") << uint(YV_PIXEL_Mono16) << 5u << 3u << 29 << int(Ramp);
    QTest::newRow("RGB8 one column") << uint(YV_PIXEL_RGB8Packed) << 1u << 37u << 37 * 3 << int(Ramp);
    QTest::newRow("BayerGB12Packed one row") << uint(YV_PIXEL_BayerGB12Packed) << 70u << 1u << 105 << int(Ramp);
    // Bits that 10-bit packing leaves unused still come back.
    QTest::newRow("Mono10Packed unused bits set") << uint(YV_PIXEL_Mono10Packed) << 64u << 8u << 768 << int(AllOnes);
    QTest::newRow("BayerRG10Packed ramp") << uint(YV_PIXEL_BayerRG10Packed) << 64u << 8u << 768 << int(Ramp);
    // Five pixels of 12 bits are 7.5 bytes, rounded up to 8; the last pair is incomplete.
    QTest::newRow("Mono12Packed cut pair") << uint(YV_PIXEL_Mono12Packed) << 5u << 1u << 8 << int(Ramp);
    QTest::newRow("one byte") << uint(YV_PIXEL_Mono8) << 1u << 1u << 1 << int(Ramp);
}

// Encodes with the codec directly, without a camera frame, but decodes through the library, so
// both ends have to agree on the format.
void tst_CompressedFrames::codecRoundTripsAwkwardBuffers()
{
    QFETCH(uint, code);
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(int, length);
    QFETCH(int, fill);
    // Seeded from the length, so a row gets the same noise on each run and a failure can be
    // repeated.
    std::mt19937 rng(uint32_t(length) * 7919u);
    QByteArray pixels(length, '\0');
    // The ramp climbs by 3 with an extra 11 every seventh byte, and the cast keeps the low eight
    // bits: i = 100 gives 300 + 14 * 11 = 454, stored as 198.
    for (int i = 0; i < length; ++i)
        pixels[i] = char(fill == 1 ? rng() : (fill == 2 ? 0xFFu : uint32_t(i * 3 + (i / 7) * 11)));
    YV_HB_EMBEDDED_INFO embedded{};
    embedded.nFrameCounter = 77;
    std::vector<uint8_t> encoded;
    HbCodec::encode(
        reinterpret_cast<const uint8_t*>(pixels.constData()), size_t(length), code, width, height, embedded, encoded);
    // Noise is kept as it is, with only the header on top.
    if (fill == 1)
        QCOMPARE(encoded.size(), HbCodec::kHeaderSize + size_t(length));
    // Uniform data must really be compressed: for 768 bytes, fewer than 192 may follow the header.
    if (fill == 2)
        QVERIFY(encoded.size() < HbCodec::kHeaderSize + size_t(length) / 4);
    // Only the size is filled in, because decodeHb needs it for its buffer; the pixel type must
    // come from the encoded data.
    Frame f;
    f.data = QByteArray(reinterpret_cast<const char*>(encoded.data()), int(encoded.size()));
    f.info.nWidth = uint16_t(width);
    f.info.nHeight = uint16_t(height);
    YV_CC_HB_DECODE_PARAM p;
    QByteArray decoded = decodeHb(f, &p);
    QCOMPARE(decoded.size(), length);
    QVERIFY(decoded == pixels);
    QCOMPARE(p.enDstPixelType, code);
    QCOMPARE(p.stEmbeddedInfo.nFrameCounter, 77u);
}

void tst_CompressedFrames::jpegFramesMatchTheUncompressedPixels_data()
{
    QTest::addColumn<QByteArray>("format");
    // Mono formats decode to one gray channel, Bayer and RGB to three. The number also picks the
    // target type of the reference conversion.
    QTest::addColumn<int>("channels");
    QTest::newRow("Mono8") << QByteArray("Mono8") << 1;
    QTest::newRow("Mono12Packed") << QByteArray("Mono12Packed") << 1;
    QTest::newRow("BayerRG8") << QByteArray("BayerRG8") << 3;
    QTest::newRow("RGB8Packed") << QByteArray("RGB8Packed") << 3;
}

void tst_CompressedFrames::jpegFramesMatchTheUncompressedPixels()
{
    QFETCH(QByteArray, format);
    QFETCH(int, channels);
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", format.constData()), YV_OK);
    const Frame jpeg = grabOne("JPEG");
    QCOMPARE(jpeg.info.enPixelType, uint32_t(YV_PIXEL_JPEG));
    // A whole JPEG stream begins with the marker FF D8 and ends with FF D9, so a cut frame fails
    // here.
    QVERIFY(jpeg.data.startsWith("\xFF\xD8") && jpeg.data.endsWith("\xFF\xD9"));
    int w = 0, h = 0;
    const QByteArray pixels = jpegDecode(jpeg.data, &w, &h, channels);
    QCOMPARE(w, int(kWidth));
    QCOMPARE(h, int(kHeight));
    QCOMPARE(pixels.size(), w * h * channels);

    // The reference: the same phase uncompressed, converted as a viewer would.
    // The opposite phase shows that the tolerance tells frames apart.
    const uint32_t phase = jpeg.info.nFrameCounter % kPatternPeriod;
    // Half a period away, wrapping at 128: phase 100 gives (100 + 64) % 128 = 36.
    const uint32_t opposite = (phase + kPatternPeriod / 2) % kPatternPeriod;
    const QMap<uint32_t, Frame> raw = grabPhases({phase, opposite});
    QCOMPARE(raw.size(), 2);
    // Brings a raw frame to the layout jpegDecode returns. A failed conversion gives an empty
    // array, which meanDifference turns into 1e9.
    auto converted = [&](const Frame& f) {
        QByteArray out(w * h * channels, '\0');
        YV_CC_PIXEL_CONVERT_PARAM c{};
        c.nWidth = kWidth;
        c.nHeight = kHeight;
        c.enSrcPixelType = f.info.enPixelType;
        c.pSrcData = reinterpret_cast<const unsigned char*>(f.data.constData());
        c.nSrcDataLen = uint32_t(f.data.size());
        c.enDstPixelType = channels == 1 ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed;
        c.pDstBuffer = reinterpret_cast<unsigned char*>(out.data());
        c.nDstBufferSize = uint32_t(out.size());
        return YV_CC_ConvertPixelType(m_h, &c) == YV_OK ? out : QByteArray();
    };
    const double same = meanDifference(pixels, converted(raw[phase]));
    const double other = meanDifference(pixels, converted(raw[opposite]));
    // JPEG loses detail, so the same phase may differ by less than 2 levels on average, while the
    // opposite phase must differ by more than 20.
    QVERIFY2(same < 2.0, qPrintable(QString::number(same)));
    QVERIFY2(other > 20.0, qPrintable(QString::number(other)));

    // Bit-31 frames all go through HB_Decode in some callers: JPEG decodes too.
    YV_CC_HB_DECODE_PARAM p;
    const QByteArray viaDecode = decodeHb(jpeg, &p);
    QCOMPARE(p.enDstPixelType, uint32_t(channels == 1 ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed));
    QCOMPARE(p.nWidth, kWidth);
    // Both decodes start from the same JPEG bytes, so here the pixels must be equal and no
    // tolerance applies.
    QVERIFY(viaDecode == pixels);
}

void tst_CompressedFrames::formatsClientsCannotDecodeStayRaw()
{
    // Bayer 16 is not among the HB types the clients decode.
    QCOMPARE(YV_CC_SetEnumValueByString(m_h, "PixelFormat", "BayerRG16"), YV_OK);
    // HB is requested, but the frame must arrive with the plain type, without YV_PIXEL_HB_FLAG,
    // and at its full 256 * 96 * 2 = 49152 bytes.
    const Frame f = grabOne("HB");
    QCOMPARE(f.info.enPixelType, uint32_t(YV_PIXEL_BayerRG16));
    QCOMPARE(f.data.size(), int(kWidth * kHeight * 2));
}

NETNS_TEST_GUILESS_MAIN(tst_CompressedFrames)
#include "tst_CompressedFrames.moc"
