// Grabbing through the plug-in against the virtual camera; the pixels are
// checked against frames of the test's own camera layer.
#include "NetnsProcess.h"
#include "HAcqTestSupport.h"
#include "TestCameras.h"
#include "YVCameraControl.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <functional>

// Grabs through the plug-in and compares the pixels with frames that Reference takes and processes
// over its own handle to the camera layer. Which frame a grab will catch is not known beforehand,
// so Reference collects a hash for each phase of the repeating test pattern and a grabbed image
// has to match one of them. The other tests follow the state of an instance through asynchronous
// grabs, timeouts, aborts, volatile buffers and a failed allocation. A test opens its instance
// into m_open with openSized(), and cleanup() closes it and checks the ledger even when the test
// stopped halfway.
Q_DECLARE_METATYPE(std::function<void(FGInstance&)>)

namespace {

// The test pattern repeats after this many frames, so frame counters 2 and 130 show the same
// image.
const uint32_t kPatternPeriod = 128;

// Hashes stand in for the pixels: 128 colour frames of 256 × 96 would take about 9 MB, their
// hashes 4 bytes each.
uint qHashBytes(const QByteArray& b)
{
    return qHash(b);
}

// The test's own layer: the pixel reference.
class Reference
{
public:
    // Stops at the first call that fails. The handle stays in m_h even then, and the destructor
    // destroys it.
    bool open()
    {
        YV_CC_DEVICE_INFO info{};
        if (!TestCameras::find(TestCameras::kVirtualModel, &info) || YV_CC_CreateHandle(&m_h, &info) != YV_OK)
            return false;
        // At 500 frames per second the 128 phases pass in about a quarter of a second, which keeps
        // the many rows short.
        return YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0) == YV_OK
            && YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 500.0f) == YV_OK
            && YV_CC_SetImageNodeNum(m_h, 1) == YV_OK;
    }
    ~Reference()
    {
        if (m_h)
            YV_CC_DestroyHandle(m_h);
    }
    // Hashes of the images the plug-in may deliver: one frame per pattern
    // phase, converted, rotated and split by the layer.
    QSet<uint> expected(const char* format, int width, int height, bool mono, bool convert, int rotation)
    {
        // A failed setting or start returns this set empty, and a lost frame leaves it incomplete;
        // the callers compare its size with kPatternPeriod, so neither goes unnoticed.
        QSet<uint> hashes;
        if (YV_CC_SetIntValueEx(m_h, "Width", width) != YV_OK || YV_CC_SetIntValueEx(m_h, "Height", height) != YV_OK
            || YV_CC_SetEnumValueByString(m_h, "PixelFormat", format) != YV_OK || YV_CC_StartGrabbing(m_h) != YV_OK)
            return hashes;
        QSet<uint32_t> phases;
        // Ends as soon as the phases are complete. The limit of 384 frames, three periods, lets a
        // phase missed in one round be caught in a later one.
        for (uint32_t n = 0; n < 3 * kPatternPeriod && phases.size() < int(kPatternPeriod); ++n) {
            YV_FRAME_OUT frame{};
            if (YV_CC_GetImageBuffer(m_h, &frame, 2000) != YV_OK)
                break;
            const uint32_t phase = frame.stFrameInfo.nFrameCounter % kPatternPeriod;
            // A phase seen before would give the same hash, so its conversion is spared.
            if (!phases.contains(phase)) {
                phases.insert(phase);
                hashes.insert(qHashBytes(render(frame, mono, convert, rotation)));
            }
            // The buffer goes back only after render() has read it.
            YV_CC_FreeImageBuffer(m_h, &frame);
        }
        // The next call sets the size and pixel format again, so the stream must not be left
        // running.
        YV_CC_StopGrabbing(m_h);
        return hashes;
    }

private:
    // Works in a fixed order: convert, rotate, then split into planes. Without conversion the
    // frame must already be Mono8 or RGB8Packed, because the rotation is told that type and the
    // split expects three bytes per pixel.
    QByteArray render(const YV_FRAME_OUT& frame, bool mono, bool convert, int rotation)
    {
        const YV_FRAME_OUT_INFO& fi = frame.stFrameInfo;
        const uint32_t channels = mono ? 1 : 3;
        QByteArray pixels(reinterpret_cast<const char*>(frame.pBufAddr), int(fi.nFrameLen));
        const uint32_t to = mono ? YV_PIXEL_Mono8 : YV_PIXEL_RGB8Packed;
        if (convert) {
            QByteArray out(int(fi.nWidth * fi.nHeight * channels), '\0');
            YV_CC_PIXEL_CONVERT_PARAM c{};
            c.nWidth = fi.nWidth;
            c.nHeight = fi.nHeight;
            c.enSrcPixelType = fi.enPixelType;
            c.pSrcData = frame.pBufAddr;
            c.nSrcDataLen = fi.nFrameLen;
            c.enDstPixelType = to;
            c.pDstBuffer = reinterpret_cast<unsigned char*>(out.data());
            c.nDstBufferSize = uint32_t(out.size());
            // Failures all return the same empty array and so share one hash; two of them already
            // leave the set short of 128.
            if (YV_CC_ConvertPixelType(m_h, &c) != YV_OK)
                return QByteArray();
            pixels = out;
        }
        // The layer gets the size before the turn. The number of bytes does not change, so the
        // output is as large as the input.
        if (rotation) {
            QByteArray out(pixels.size(), '\0');
            YV_CC_ROTATE_IMAGE_PARAM r{};
            r.enPixelType = to;
            r.nWidth = fi.nWidth;
            r.nHeight = fi.nHeight;
            r.pSrcData = reinterpret_cast<const unsigned char*>(pixels.constData());
            r.nSrcDataLen = uint32_t(pixels.size());
            r.pDstBuf = reinterpret_cast<unsigned char*>(out.data());
            r.nDstBufSize = uint32_t(out.size());
            // 90, 180 and 270 degrees become 1, 2 and 3.
            r.enRotationAngle = uint32_t(rotation / 90);
            if (YV_CC_RotateImage(m_h, &r) != YV_OK)
                return QByteArray();
            pixels = out;
        }
        if (mono)
            return pixels;
        // The plug-in delivers one image per colour, so the interleaved bytes are sorted into
        // three planes. With 256 × 96 pixels n is 24576, and the second byte of pixel 0 moves from
        // index 1 to index 24576.
        const int n = pixels.size() / 3;
        QByteArray planes(pixels.size(), '\0');
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                planes[c * n + i] = pixels[3 * i + c];
        return planes;
    }

    void* m_h = nullptr;
};

// Joins the channel images in the order delivered, which gives the plane layout of
// Reference::render(). Swapped channels therefore change the hash.
QByteArray concatenated(const std::vector<HAcqHost::Image>& images)
{
    QByteArray all;
    for (const auto& img : images)
        all.append(reinterpret_cast<const char*>(img.bytes.data()), int(img.bytes.size()));
    return all;
}

} // namespace

class tst_Grab : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase() and used by the tests that compare pixels; its handle lives as
    // long as the test object.
    Reference m_reference;
    // The instance of the running test. It is a member so that cleanup() can close it after a
    // failed check has left the test function early.
    HAcqHost::Instance m_open = nullptr;
    Herror openSized(const char* space, int bits, int width, int height);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void imagesMatchTheLayer_data();
    void imagesMatchTheLayer();
    void wideImagesScaleTheReference();
    void volatileImagesPointIntoTheRing();
    void asynchronousStates();
    void triggerWithoutFrameTimesOutAndUnlocks();
    void abortEndsAWaitingGrab_data();
    void abortEndsAWaitingGrab();
    void ringAllocationFailureKeepsTheInstance();
};

// When one of these checks fails, Qt Test runs none of the tests.
void tst_Grab::initTestCase()
{
    QVERIFY2(host().loaded(), host().error().c_str());
    QVERIFY(m_reference.open());
}

void tst_Grab::init()
{
    HAcqServiceState::clearRecords();
}

// Runs after every data row, also a failed one. The settings are put back while the instance is
// still open, and their results are ignored so that a refused one does not keep the close from
// running.
void tst_Grab::cleanup()
{
    if (m_open) {
        host().set(m_open, "TriggerMode", Value::text("Off"));
        host().set(m_open, "rotate", Value::text("disable"));
        host().set(m_open, "ImageCompressionMode", Value::text("Off"));
        QCOMPARE(host().close(m_open), H_MSG_TRUE);
    }
    m_open = nullptr;
    // Disarms an allocation failure that a test set but left before it was used up.
    HAcqServiceState::failAllocation(0);
    VERIFY_LEDGER_EMPTY();
}

// Returns the first result that is not H_MSG_TRUE. When only a size setting fails, m_open is
// already set and cleanup() still closes it.
Herror tst_Grab::openSized(const char* space, int bits, int width, int height)
{
    Herror code = openWith(&m_open, [&](FGInstance& f) {
        SET_TEXT(f.device, kVirtualSerial);
        SET_TEXT(f.color_space, space);
        f.bits_per_channel = bits;
    });
    if (code != H_MSG_TRUE)
        return code;
    if ((code = host().set(m_open, "Width", Value::integer(width))) != H_MSG_TRUE)
        return code;
    return host().set(m_open, "Height", Value::integer(height));
}

void tst_Grab::imagesMatchTheLayer_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("space");
    QTest::addColumn<QByteArray>("compression");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<int>("cache");
    struct Row {
        const char *name, *format, *space, *compression;
        int rotation, width, height, count;
        bool convert;
        int cache;
    };
    // count is the number of images expected: 1 for gray, 3 for colour. convert says whether
    // Reference must convert the frame first, so it is false where the camera format is already
    // the target, as with Mono8 to gray. The three passes row differs from the one before it only
    // in the cache value and must give the same pixels.
    const Row rows[] = {
        {"Mono8 default copy", "Mono8", "default", "Off", 0, 256, 96, 1, false, 16},
        {"Mono8 gray", "Mono8", "gray", "Off", 0, 256, 96, 1, false, 16},
        {"Mono8 rgb", "Mono8", "rgb", "Off", 0, 256, 96, 3, true, 16},
        {"Mono12 default", "Mono12", "default", "Off", 0, 256, 96, 1, true, 16},
        {"Mono12Packed gray", "Mono12Packed", "gray", "Off", 0, 256, 96, 1, true, 16},
        {"BayerRG8 default", "BayerRG8", "default", "Off", 0, 256, 96, 3, true, 16},
        {"BayerRG8 default three passes", "BayerRG8", "default", "Off", 0, 256, 96, 3, true, 4},
        {"BayerRG8 gray", "BayerRG8", "gray", "Off", 0, 256, 96, 1, true, 16},
        {"BayerRG8 raw", "BayerRG8", "raw", "Off", 0, 256, 96, 3, true, 16},
        {"RGB8Packed default copy", "RGB8Packed", "default", "Off", 0, 256, 96, 3, false, 16},
        {"RGB8Packed gray", "RGB8Packed", "gray", "Off", 0, 256, 96, 1, true, 16},
        {"BGR8Packed rgb", "BGR8Packed", "rgb", "Off", 0, 256, 96, 3, true, 16},
        {"YUV422Packed default", "YUV422Packed", "default", "Off", 0, 256, 96, 3, true, 16},
        {"Mono8 gray 90", "Mono8", "gray", "Off", 90, 640, 480, 1, false, 16},
        {"Mono12 default 90", "Mono12", "default", "Off", 90, 256, 96, 1, true, 16},
        {"BayerRG8 default 180", "BayerRG8", "default", "Off", 180, 256, 96, 3, true, 16},
        {"RGB8Packed rgb 270", "RGB8Packed", "rgb", "Off", 270, 256, 96, 3, false, 16},
        {"HB Mono8 gray direct", "Mono8", "gray", "HB", 0, 256, 96, 1, false, 16},
        {"HB Mono8 gray 90", "Mono8", "gray", "HB", 90, 256, 96, 1, false, 16},
        {"HB BayerRG8 default", "BayerRG8", "default", "HB", 0, 256, 96, 3, true, 16},
        {"HB RGB8Packed rgb", "RGB8Packed", "rgb", "HB", 0, 256, 96, 3, false, 16},
        {"HB Mono12 default 270", "Mono12", "default", "HB", 270, 256, 96, 1, true, 16},
    };
    // The values must follow the order and the exact types of the columns above, hence the
    // QByteArray around each text.
    for (const Row& r : rows)
        QTest::newRow(r.name) << QByteArray(r.format) << QByteArray(r.space) << QByteArray(r.compression) << r.rotation
                              << r.width << r.height << r.count << r.convert << r.cache;
}

// Sets up the plug-in, collects the reference hashes for the same format and size, then grabs
// twice and looks each result up among them.
void tst_Grab::imagesMatchTheLayer()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, space);
    QFETCH(QByteArray, compression);
    QFETCH(int, rotation);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, count);
    QFETCH(bool, convert);
    QFETCH(int, cache);
    QCOMPARE(openSized(space.constData(), 8, width, height), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "PixelFormat", Value::text(format.toStdString())), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "ImageCompressionMode", Value::text(compression.toStdString())), H_MSG_TRUE);
    // Rows without rotation leave the parameter alone, since cleanup() sets it back to "disable"
    // after each row.
    if (rotation)
        QCOMPARE(host().set(m_open, "rotate", Value::text(std::to_string(rotation))), H_MSG_TRUE);
    HAcqServiceState::setCpuCache(cache);
    // A mark to be found again: the variable must read 0 whenever an image is created and 7 once
    // the grabs are over, so the plug-in has to change it for the creation and then restore it.
    HAcqServiceState::setGlobalVariable(64, 7);

    // The compression is not passed on, so the HB rows must yield the same pixels as uncompressed
    // frames.
    const QSet<uint> expected = m_reference.expected(format.constData(), width, height, count == 1, convert, rotation);
    // With a phase missing, a correct grab of that phase would be reported as a mismatch.
    QCOMPARE(expected.size(), int(kPatternPeriod));
    // 90 and 270 leave a remainder of 90 and swap the sides, so 640 × 480 becomes 480 × 640; 0 and
    // 180 keep them.
    const int outWidth = rotation % 180 ? height : width;
    const int outHeight = rotation % 180 ? width : height;
    // The second round grabs on an instance that has already delivered an image.
    for (int round = 0; round < 2; ++round) {
        std::vector<HAcqHost::Image> images;
        QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
        QCOMPARE(int(images.size()), count);
        for (const auto& img : images) {
            QCOMPARE(img.kind, HACQ_BYTE_IMAGE);
            QCOMPARE(img.width, outWidth);
            QCOMPARE(img.height, outHeight);
            QCOMPARE(int(img.bytes.size()), outWidth * outHeight);
        }
        QVERIFY2(expected.contains(qHashBytes(concatenated(images))), "no frame of the layer matches");
    }
    QCOMPARE(m_open->num_channels, count);
    for (int64_t v : HAcqServiceState::globalAtImageCreation())
        QCOMPARE(v, int64_t(0));
    QCOMPARE(HAcqServiceState::globalVariable(64), int64_t(7));
    HAcqServiceState::setCpuCache(16);
}

// Asks for 12 bits per channel and gets 16-bit images. Dividing each word by 257 gives back the
// byte that the reference hashed.
void tst_Grab::wideImagesScaleTheReference()
{
    QCOMPARE(openSized("default", 12, 256, 96), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "PixelFormat", Value::text("Mono8")), H_MSG_TRUE);
    QSet<uint> expected;
    {
        // The 16-bit images hold the reference's bytes × 257.
        const QSet<uint> raw = m_reference.expected("Mono8", 256, 96, true, false, 0);
        QCOMPARE(raw.size(), int(kPatternPeriod));
        expected = raw;
    }
    std::vector<HAcqHost::Image> images;
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
    QCOMPARE(int(images.size()), 1);
    const auto& img = images[0];
    QCOMPARE(img.kind, HACQ_UINT2_IMAGE);
    QCOMPARE(img.bits, 16);
    QCOMPARE(int(img.bytes.size()), 256 * 96 * 2);
    QByteArray low(256 * 96, '\0');
    const auto* words = reinterpret_cast<const uint16_t*>(img.bytes.data());
    // 255 becomes 65535 and 128 becomes 32896. The remainder is checked first, since the division
    // would hide a word that is no multiple of 257.
    for (int i = 0; i < low.size(); ++i) {
        QCOMPARE(words[i] % 257, 0);
        low[i] = char(words[i] / 257);
    }
    QVERIFY(expected.contains(qHashBytes(low)));
}

void tst_Grab::volatileImagesPointIntoTheRing()
{
    // A ring of the small frame's size, which volatile takes over.
    QCOMPARE(openSized("gray", 8, 256, 96), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "PixelFormat", Value::text("Mono8")), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "horizontal_resolution", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "vertical_resolution", Value::integer(96)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "volatile", Value::text("enable")), H_MSG_TRUE);
    QCOMPARE(m_open->halcon_malloc, false);
    // Only the addresses are kept, to be compared and not read. The third grab must return to the
    // first address and the second must not, which means a ring of two buffers.
    const void* seen[3] = {};
    for (auto& p : seen) {
        std::vector<HAcqHost::Image> images;
        QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
        QCOMPARE(int(images.size()), 1);
        QVERIFY(!images[0].hostOwned);
        p = images[0].pixels;
    }
    QVERIFY(seen[0] != seen[1]);
    QCOMPARE(seen[2], seen[0]);
    // Volatile buffers do not grow: a larger frame is refused, nothing overrun.
    QCOMPARE(host().set(m_open, "Width", Value::integer(512)), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    // At 512 × 96 the frame needs 49152 bytes, twice what a buffer of the ring was sized for.
    QCOMPARE(host().grab(m_open, &images), HACQ_E_UNSUPPORTED);
    QCOMPARE(host().set(m_open, "bits_per_channel", Value::integer(10)), HACQ_E_VALUE);
    QCOMPARE(host().set(m_open, "volatile", Value::text("disable")), H_MSG_TRUE);
    // With volatile off, the same 512 pixel wide frame is delivered, now in memory of the host.
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
    QVERIFY(images[0].hostOwned);
    QCOMPARE(host().set(m_open, "Width", Value::integer(2448)), H_MSG_TRUE);
}

// Integers come back as decimal text, so a lock state can be compared with "1". A failed read
// gives "?".
static QByteArray textOf(HAcqHost::Instance i, const char* name)
{
    std::vector<Value> v;
    if (host().get(i, name, &v) != H_MSG_TRUE || v.empty())
        return "?";
    return v[0].type == HACQ_TEXT ? QByteArray(v[0].s.c_str()) : QByteArray::number(qlonglong(v[0].l));
}

// The state is read from the camera's AcquisitionMode and TLParamsLocked after the calls. Each
// step starts from the state the one before it left, so the order of the steps is part of the
// test.
void tst_Grab::asynchronousStates()
{
    QCOMPARE(openSized("default", 8, 256, 96), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    // Started: a continuous acquisition with the transport parameters locked.
    QCOMPARE(host().grabStartAsync(m_open), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("Continuous"));
    QCOMPARE(textOf(m_open, "TLParamsLocked"), QByteArray("1"));
    QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
    QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("Continuous"));
    // The flag is false although the acquisition goes on, so it cannot be used to tell whether one
    // is running.
    QVERIFY(!m_open->async_grab);
    // A synchronous grab ends it and takes a single frame.
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("SingleFrame"));
    QCOMPARE(textOf(m_open, "TLParamsLocked"), QByteArray("0"));
    // Without a start the first asynchronous grab is a single frame; the next runs on.
    QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("SingleFrame"));
    QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("Continuous"));
    // The abort ends the continuous acquisition that the grab before it left running, which frees
    // the transport parameters.
    QCOMPARE(host().set(m_open, "do_abort_grab", std::vector<Value>()), H_MSG_TRUE);
    QCOMPARE(textOf(m_open, "TLParamsLocked"), QByteArray("0"));
    // Not restarting after an asynchronous grab: every one is a single frame.
    QCOMPARE(host().set(m_open, "start_async_after_grab_async", Value::text("disable")), H_MSG_TRUE);
    // The second turn is the one that counts: with restarting enabled, the second asynchronous
    // grab above had switched to Continuous.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
        QCOMPARE(textOf(m_open, "AcquisitionMode"), QByteArray("SingleFrame"));
    }
    QCOMPARE(int(images.size()), 1);
}

void tst_Grab::triggerWithoutFrameTimesOutAndUnlocks()
{
    QCOMPARE(openSized("default", 8, 256, 96), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "TriggerMode", Value::text("On")), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "grab_timeout", Value::integer(300)), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    QCOMPARE(host().grab(m_open, &images), HACQ_E_TIMEOUT);
    // A single frame that did not come leaves its acquisition running with the stop pending, so
    // this setting succeeds only if the stop is sent first. The same is tried below after an
    // asynchronous grab.
    QCOMPARE(host().set(m_open, "Width", Value::integer(320)), H_MSG_TRUE);
    QCOMPARE(host().grabStartAsync(m_open), H_MSG_TRUE);
    QCOMPARE(host().grabAsync(m_open, &images), HACQ_E_TIMEOUT);
    QCOMPARE(host().set(m_open, "Width", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "TriggerMode", Value::text("Off")), H_MSG_TRUE);
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
}

void tst_Grab::abortEndsAWaitingGrab_data()
{
    QTest::addColumn<bool>("async");
    QTest::newRow("single frame") << false;
    QTest::newRow("asynchronous") << true;
}

void tst_Grab::abortEndsAWaitingGrab()
{
    QFETCH(bool, async);
    QCOMPARE(openSized("default", 8, 256, 96), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "TriggerMode", Value::text("On")), H_MSG_TRUE);
    // Ten minutes, far beyond the 60 s allowed below. An abort answers with the same code as a
    // timeout, so only this distance shows that the abort ended the grab.
    QCOMPARE(host().set(m_open, "grab_timeout", Value::integer(600000)), H_MSG_TRUE);
    if (async)
        QCOMPARE(host().grabStartAsync(m_open), H_MSG_TRUE);
    HAcqHost::Instance i = m_open;
    // The thread gets copies of the instance and the flag and keeps the images to itself, while
    // this thread goes on calling the host.
    QFuture<Herror> grab = QtConcurrent::run([i, async] {
        std::vector<HAcqHost::Image> images;
        return async ? host().grabAsync(i, &images) : host().grab(i, &images);
    });
    // Abort until the grab ends; only an abort after it began ends it.
    QTRY_VERIFY_WITH_TIMEOUT((host().set(m_open, "do_abort_grab", std::vector<Value>()), grab.isFinished()), 60000);
    QCOMPARE(grab.result(), HACQ_E_TIMEOUT);
    QCOMPARE(host().set(m_open, "TriggerMode", Value::text("Off")), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "grab_timeout", Value::integer(5000)), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    // An aborted instance must still deliver, both a single frame and an asynchronous one.
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
    QCOMPARE(host().grabStartAsync(m_open), H_MSG_TRUE);
    QCOMPARE(host().grabAsync(m_open, &images), H_MSG_TRUE);
}

void tst_Grab::ringAllocationFailureKeepsTheInstance()
{
    // A ring for mono frames, which colour frames make grow.
    QCOMPARE(openSized("default", 8, 256, 96), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "horizontal_resolution", Value::integer(256)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "vertical_resolution", Value::integer(96)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "PixelFormat", Value::text("BayerRG8")), H_MSG_TRUE);
    std::vector<HAcqHost::Image> images;
    // Armed after the settings, so that it strikes while the grab enlarges the ring: a colour
    // frame needs 73728 bytes where a mono frame needed 24576.
    HAcqServiceState::failAllocation(2);
    QCOMPARE(host().grab(m_open, &images), HACQ_E_MEMORY);
    const auto errors = HAcqServiceState::processErrors();
    QVERIFY(!errors.empty());
    QCOMPARE(errors.back().result, HACQ_E_MEMORY);
    // The same instance is used again without a new open and without disarming the failure. The
    // grab must now build the larger ring and deliver all three channels, and cleanup() shows
    // whether the failed attempt left memory behind.
    QCOMPARE(host().grab(m_open, &images), H_MSG_TRUE);
    QCOMPARE(int(images.size()), 3);
    QCOMPARE(host().set(m_open, "Width", Value::integer(2448)), H_MSG_TRUE);
    QCOMPARE(host().set(m_open, "Height", Value::integer(2048)), H_MSG_TRUE);
}

NETNS_TEST_GUILESS_MAIN(tst_Grab)
#include "tst_Grab.moc"
