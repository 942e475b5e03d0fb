/*
 * Checks the data process manager against fixed expected values: the pixel-type tables, the
 * quality rules, Bayer conversion with a colour matrix per camera, and video and raw recording. A
 * mosaic of one colour is converted and reduced to a single RGB pixel, so that a matrix shows up
 * as a change in three bytes. The recording tests share one parameter setup and write into a test
 * root that is renewed before each test. A colour correction belongs to a camera number and
 * outlives the managers, so the tests that set one use numbers of their own.
 */
#include "QDataProcessManager.h"
#include "TestRoot.h"

#include <QTest>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// A 4 x 4 BayerRG8 mosaic of one colour.
Bytes flatBayer(int r, int g, int b)
{
    // Even rows alternate red and green, odd rows green and blue, starting with red at the top
    // left.
    Bytes m;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            m.push_back(uint8_t((y & 1) == 0 ? ((x & 1) == 0 ? r : g) : ((x & 1) == 0 ? g : b)));
    return m;
}

// The centre pixel of the mosaic converted to RGB8 through the manager; empty on failure.
Bytes centreRgb(QDataProcessManager& m, const Bytes& bayer)
{
    // 4 x 4 pixels of 3 bytes.
    Bytes rgb(48);
    YV_MP_CONVERT_PARAM p;
    memset(&p, 0, sizeof p);
    p.nWidth = 4;
    p.nHeight = 4;
    p.nSrcPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(0x01080009)); // BayerRG8
    p.pSrcData = bayer.data();
    p.nSrcDataLen = uint32_t(bayer.size());
    p.nDstPixelType = uint32_t(QDataProcessManager::GetRecordPixelType(0x02180014)); // RGB8
    p.pDstBuffer = rgb.data();
    // GetPixelSize is given the media type here, not the camera's pixel code.
    p.nDstBufferSize = uint32_t(QDataProcessManager::GetPixelSize(int(p.nDstPixelType), 4, 4));
    p.nInterpolation = 3;
    if (m.ConvertPixelType(&p) != 0)
        return Bytes();
    // Pixel 5 is row 1, column 1, so bytes 15 to 17. It has neighbours on all sides, and only its
    // blue value comes straight from the mosaic; red and green are interpolated.
    return Bytes(rgb.begin() + 3 * 5, rgb.begin() + 3 * 6);
}

// Record parameters as the camera task fills them.
struct RecordSetup {
    YV_MP_RECORD_PARAM param;
    // param.pPath points into this array, so a RecordSetup must outlive the use of its param, and
    // a copy would still point at the original.
    char path[YV_MP_PATH_SIZE];

    RecordSetup(const QString& file, uint32_t pixelType, int w, int h, int type)
    {
        memset(&param, 0, sizeof param);
        memset(path, 0, sizeof path);
        const QByteArray utf8 = file.toUtf8();
        // Cut to leave one byte free; the memset above has already made that byte the terminating
        // zero.
        memcpy(path, utf8.constData(), size_t(qMin(utf8.size(), YV_MP_PATH_SIZE - 1)));
        param.nPixelType = pixelType;
        param.nWidth = uint16_t(w);
        param.nHeight = uint16_t(h);
        param.fFrameRate = 20.0f;
        param.nBitRate = uint32_t(QDataProcessManager::GetRecordBitRate(60));
        param.nContainer = type == QDataProcessManager::RecordAvi ? 1 : 0;
        param.pPath = path;
    }
};

// A 3 x 3 matrix with 1024 standing for 1.0 that swaps red and blue: (200, 100, 40) becomes (40,
// 100, 200). Green keeps its place, so a wrong row order or scale would show.
const int kSwap[9] = {0, 0, 1024, 0, 1024, 0, 1024, 0, 0};

} // namespace

class tst_QDataProcessManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pixelTypes_data();
    void pixelTypes();
    void namesRoundTrip();
    void decodedTypes_data();
    void decodedTypes();
    void qualityRules_data();
    void qualityRules();
    void colourCorrectionPerCamera();
    void registryAcrossThreads();
    void videoRecording();
    void rawRecording();
    void rawRecordingFailures();
    void noHandle();

private:
    QScopedPointer<TestRoot> m_dir;
};

void tst_QDataProcessManager::init()
{
    // Qt Test runs init before each test function and each data row, so no file is left over from
    // an earlier one.
    m_dir.reset(new TestRoot);
    QVERIFY(m_dir->isValid());
}

void tst_QDataProcessManager::pixelTypes_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<QString>("name");
    QTest::newRow("Mono8") << 0x01080001u << 0 << "Mono8";
    QTest::newRow("Mono12Packed") << 0x010C0006u << 4 << "Mono12_Packed";
    QTest::newRow("BayerGR8") << 0x01080008u << 5 << "BayerGR8";
    QTest::newRow("BayerGB10") << 0x0110000Eu << 9 << "BayerGB10";
    QTest::newRow("BayerRG12_Packed") << 0x010C002Bu << 22 << "BayerRG12_Packed";
    QTest::newRow("BayerGR12_Packed") << 0x010C002Au << 24 << "BayerGR12_Packed";
    QTest::newRow("YUV422_YUYV") << 0x02100032u << 26 << "YUV422_YUYV_Packed";
    QTest::newRow("RGB8") << 0x02180014u << 27 << "RGB8";
    QTest::newRow("BGR8") << 0x02180015u << 30 << "BGR8";
    // From here on the formats have no name. Mono16 and BayerBG16 still have a media type, while
    // JPEG and BGRA8 have neither, which reads as -1.
    QTest::newRow("Mono16") << 0x01100007u << 44 << "";
    QTest::newRow("BayerBG16") << 0x01100031u << 53 << "";
    QTest::newRow("JPEG") << 0x80180001u << -1 << "";
    QTest::newRow("BGRA8") << 0x02200017u << -1 << "";
}

void tst_QDataProcessManager::pixelTypes()
{
    QFETCH(uint, code);
    QFETCH(int, mediaType);
    QFETCH(QString, name);
    QCOMPARE(QDataProcessManager::GetRecordPixelType(code), mediaType);
    QCOMPARE(QDataProcessManager::GetPixelFormatName(code), name);
}

// Every name in raw file names leads back to its code; other texts to none.
void tst_QDataProcessManager::namesRoundTrip()
{
    int named = 0;
    for (unsigned int code = 0x01080001; code <= 0x02180015; ++code) {
        const QString name = QDataProcessManager::GetPixelFormatName(code);
        if (name.isEmpty())
            continue;
        ++named;
        QCOMPARE(QDataProcessManager::GetPixelFormatByName(name), code);
        if ((code & 0xFFFF) > 0x40)
            code = (code & 0xFFFF0000u) + 0xFFFF; // skip to the next size class
    }
    // The count catches a format that loses its name, since the loop would pass over it silently.
    QCOMPARE(named, 29);
    // The lookup is case-sensitive, and 0 means that no format has this name.
    QCOMPARE(QDataProcessManager::GetPixelFormatByName("mono8"), 0u);
    QCOMPARE(QDataProcessManager::GetPixelFormatByName(""), 0u);
}

void tst_QDataProcessManager::decodedTypes_data()
{
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<uint>("code");
    QTest::newRow("Mono10") << 1 << 0x01100003u;
    QTest::newRow("BayerGR12_Packed") << 24 << 0x010C002Au;
    QTest::newRow("RGB8") << 27 << 0x02180014u;
    QTest::newRow("BGR8") << 30 << 0x02180015u;
    QTest::newRow("RGBa8") << 31 << 0x02200016u;
    QTest::newRow("Mono16") << 44 << 0x01100007u;
    QTest::newRow("BayerGR16") << 50 << 0x0110002Eu;
    // Type 0 really is Mono8, but the unlisted types below also give Mono8 rather than an error,
    // so this result alone does not prove a type is known.
    QTest::newRow("0 is Mono8") << 0 << 0x01080001u;
    QTest::newRow("unlisted 28") << 28 << 0x01080001u;
    QTest::newRow("unlisted 45") << 45 << 0x01080001u;
}

void tst_QDataProcessManager::decodedTypes()
{
    QFETCH(int, mediaType);
    QFETCH(uint, code);
    QCOMPARE(QDataProcessManager::GetPixelFormatFromMediaType(mediaType), code);
}

void tst_QDataProcessManager::qualityRules_data()
{
    QTest::addColumn<int>("imageType");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("field");
    // For PNG the field falls as quality rises, from 3 down to 0; for the other image types it
    // rises.
    QTest::newRow("PNG 1") << int(YV_MP_IMAGE_PNG) << 1 << 3;
    QTest::newRow("PNG 50") << int(YV_MP_IMAGE_PNG) << 50 << 1;
    QTest::newRow("PNG 67") << int(YV_MP_IMAGE_PNG) << 67 << 1;
    QTest::newRow("PNG 100") << int(YV_MP_IMAGE_PNG) << 100 << 0;
    // The JPEG, BMP and TIFF values lie on one line from 50 to 99: quality 50 gives 50 + 49 * 49 /
    // 99, which is 74 without the fraction.
    QTest::newRow("JPEG 1") << int(YV_MP_IMAGE_JPEG) << 1 << 50;
    QTest::newRow("JPEG 50") << int(YV_MP_IMAGE_JPEG) << 50 << 74;
    QTest::newRow("JPEG 100") << int(YV_MP_IMAGE_JPEG) << 100 << 99;
    QTest::newRow("BMP 80") << int(YV_MP_IMAGE_BMP) << 80 << 89;
    QTest::newRow("TIFF 30") << int(YV_MP_IMAGE_TIFF) << 30 << 64;
    // -1 marks the bit-rate rule.
    QTest::newRow("bit rate 0") << -1 << 0 << 128;
    // Halfway between 128 and 8164: 128 + 50 * 80.36 = 4146.
    QTest::newRow("bit rate 50") << -1 << 50 << 4146;
    QTest::newRow("bit rate 100") << -1 << 100 << 8164;
}

void tst_QDataProcessManager::qualityRules()
{
    QFETCH(int, imageType);
    QFETCH(int, quality);
    QFETCH(int, field);
    if (imageType < 0)
        QCOMPARE(QDataProcessManager::GetRecordBitRate(quality), field);
    else
        QCOMPARE(QDataProcessManager::GetImageSaveQuality(imageType, quality), field);
}

// A camera with a task and two views: the matrix reaches all three handles, and no other camera.
void tst_QDataProcessManager::colourCorrectionPerCamera()
{
    // The manager noHandle belongs to camera 5 but never gets a handle, so setting the matrix must
    // also cope with an instance that has nothing to apply it to.
    QDataProcessManager task(5), view1(5), view2(5), other(6), noHandle(5);
    for (QDataProcessManager* m : {&task, &view1, &view2, &other})
        m->CreateHandle();
    const Bytes bayer = flatBayer(200, 100, 40);
    // The baseline: without a correction the colour comes through unchanged, so later differences
    // come from the matrix.
    QCOMPARE(centreRgb(task, bayer), (Bytes{200, 100, 40}));

    QDataProcessManager::SetBayerCCMParam(5, true, kSwap);
    for (QDataProcessManager* m : {&task, &view1, &view2})
        QCOMPARE(centreRgb(*m, bayer), (Bytes{40, 100, 200}));
    QCOMPARE(centreRgb(other, bayer), (Bytes{200, 100, 40}));

    // The same matrix is passed again, so it is the flag alone that switches the correction off.
    QDataProcessManager::SetBayerCCMParam(5, false, kSwap);
    QCOMPARE(centreRgb(view2, bayer), (Bytes{200, 100, 40}));

    // A destroyed instance is no longer reached; the others still are.
    {
        // The inner scope runs the destructor before the next call for camera 5.
        QDataProcessManager gone(5);
        gone.CreateHandle();
    }
    QDataProcessManager::SetBayerCCMParam(5, true, kSwap);
    QCOMPARE(centreRgb(view1, bayer), (Bytes{40, 100, 200}));
    // A manager made anew, as after the media manager is recreated, keeps the correction.
    QDataProcessManager later(5);
    later.CreateHandle();
    QCOMPARE(centreRgb(later, bayer), (Bytes{40, 100, 200}));
    // One set before any manager of its camera exists reaches the first one.
    QDataProcessManager::SetBayerCCMParam(77, true, kSwap);
    QDataProcessManager first(77);
    first.CreateHandle();
    QCOMPARE(centreRgb(first, bayer), (Bytes{40, 100, 200}));
    QCOMPARE(centreRgb(other, bayer), (Bytes{200, 100, 40}));
}

// Managers come and go on worker threads while the GUI thread sets matrices.
void tst_QDataProcessManager::registryAcrossThreads()
{
    std::atomic<bool> stop{false};
    QFuture<void> workers = QtConcurrent::run([&] {
        while (!stop) {
            // Each round adds and removes an instance of camera 9, the same camera the loop below
            // sets matrices for, so both sides meet in the shared registry.
            QDataProcessManager m(9);
            m.CreateHandle();
            m.DestroyHandle();
        }
    });
    QDataProcessManager kept(9);
    kept.CreateHandle();
    // The bound is inclusive so that the last i is 2000, an even number, which leaves the
    // correction on.
    for (int i = 0; i <= 2000; ++i)
        QDataProcessManager::SetBayerCCMParam(9, i % 2 == 0, kSwap);
    // The worker uses stop by reference, so it must have finished before this function returns,
    // which a failing QCOMPARE does early.
    stop = true;
    workers.waitForFinished();
    QCOMPARE(centreRgb(kept, flatBayer(200, 100, 40)), (Bytes{40, 100, 200})); // the last call enabled it
}

// After StopRecord a frame is accepted and goes nowhere.
void tst_QDataProcessManager::videoRecording()
{
    const QString path = m_dir->filePath("clip.avi");
    QDataProcessManager m(1);
    m.CreateHandle();
    RecordSetup setup(path, YV_MP_PIXEL_MONO8, 64, 48, QDataProcessManager::RecordAvi);
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordAvi, path), 0);
    const Bytes frame(64 * 48, 90);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size())), 0);
    // One byte short of the 3072 that 64 x 48 Mono8 needs. The refusal does not end the recording,
    // as StopRecord still succeeds.
    QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size() - 1)), -25); // library refusal
    QCOMPARE(m.StopRecord(), 0);
    const qint64 size = QFileInfo(path).size();
    QVERIFY(size > 0);
    QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size())), 0);
    // The unchanged size shows that the late frame was accepted without being written.
    QCOMPARE(QFileInfo(path).size(), size);

    // The path inside the parameters is required even though a path is also passed as the last
    // argument.
    setup.param.pPath = nullptr;
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordMp4, path), -4);
}

void tst_QDataProcessManager::rawRecording()
{
    const QString path = m_dir->filePath("frames_w4_h2_pMono8_f10.raw");
    // No CreateHandle here: raw recording works without a media handle.
    QDataProcessManager m(1);
    RecordSetup setup(path, YV_MP_PIXEL_MONO8, 4, 2, QDataProcessManager::RecordRaw);
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordRaw, path), 0);
    for (uint8_t i = 1; i <= 3; ++i) {
        // 4 x 2 Mono8 is 8 bytes, filled with the frame's number so that order and borders can be
        // seen in the file.
        const Bytes frame(8, i);
        QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size())), 0);
    }
    QCOMPARE(m.StopRecord(), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is the bare frames one after another, with no header or padding; size and format
    // are found only in the file name.
    QCOMPARE(f.readAll(), QByteArray(8, 1) + QByteArray(8, 2) + QByteArray(8, 3));

    // A new raw recording on the same path starts the file afresh.
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordRaw, path), 0);
    QCOMPARE(m.StopRecord(), 0);
    QCOMPARE(QFileInfo(path).size(), 0);
}

void tst_QDataProcessManager::rawRecordingFailures()
{
    QDataProcessManager m(1);
    const QString missing = m_dir->filePath("no/folder/x.raw");
    RecordSetup setup(missing, YV_MP_PIXEL_MONO8, 4, 2, QDataProcessManager::RecordRaw);
    // The missing folder is not created; the open fails, and the error is the same for a path that
    // is itself a folder.
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordRaw, missing), -25);
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordRaw, m_dir->path()), -25); // a folder

    // A full disk: the write fails, the file is closed, later frames are ignored.
    QCOMPARE(m.SetRecordParam(&setup.param, QDataProcessManager::RecordRaw, "/dev/full"), 0);
    const Bytes frame(8, 1);
    // On Linux /dev/full opens normally and refuses every write for lack of space, so the error
    // must show on this first small frame and not be held back in a buffer.
    QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size())), -25);
    QCOMPARE(m.SaveRecord(frame.data(), uint32_t(frame.size())), 0);
    QCOMPARE(m.StopRecord(), 0);
}

void tst_QDataProcessManager::noHandle()
{
    QDataProcessManager m(3);
    const Bytes bayer = flatBayer(1, 2, 3);
    // Without a handle the conversion returns an error, which centreRgb turns into an empty
    // result.
    QVERIFY(centreRgb(m, bayer).empty());
    m.CreateHandle();
    const YV_MP_HANDLE h = m.GetHandle();
    m.CreateHandle(); // kept, not replaced
    QCOMPARE(m.GetHandle(), h);
    QCOMPARE(centreRgb(m, bayer).size(), size_t(3));
    m.DestroyHandle();
    QVERIFY(!m.GetHandle());
    // A manager that has recorded nothing and has no handle reports the handle error, unlike the
    // raw recordings above, where StopRecord returns 0 without one.
    QCOMPARE(m.StopRecord(), int(YV_MP_E_HANDLE));
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_QDataProcessManager)
#include "tst_QDataProcessManager.moc"
