// QCameraTask against the camera layer's virtual camera.
#include "ClientShutdownFixture.h"
#include "NetnsProcess.h"
#include "QCameraTask.h"
#include "QFunction.h"
#include "StructDeviceInfo.h"
#include "TestCameras.h"
#include "TestRoot.h"

#include <QDomDocument>
#include <QThreadPool>
#include <QTest>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>

#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

YV_CC_DEVICE_INFO virtualCamera()
{
    return TestCameras::virtualCamera();
}

// Receives the grab thread's frame-size calls.
class SizeRecorder : public QObject
{
public:
    // Runs on the grab thread while the test thread reads through sizes(), so the append takes the
    // lock. The receiver comes back as the plain QObject pointer given at registration, and the
    // static_cast holds only if that object really was a SizeRecorder.
    static void callback(int nWidth, int nHeight, QObject* pReceiver)
    {
        auto* self = static_cast<SizeRecorder*>(pReceiver);
        QMutexLocker locker(&self->m_lock);
        self->m_sizes << QSize(nWidth, nHeight);
    }
    // Hands back a copy taken under the lock, so a test compares a fixed list even if another
    // frame-size call arrives meanwhile.
    QList<QSize> sizes() const
    {
        QMutexLocker locker(&m_lock);
        return m_sizes;
    }

private:
    mutable QMutex m_lock;
    QList<QSize> m_sizes;
};

// Counts the frames the render loop displays.
class DisplayCounter
{
public:
    // The size is stored before the count goes up. A test that has seen a count above 0 can
    // therefore read a width and height that a displayed frame has already written.
    static void callback(
        const unsigned char*, unsigned int, unsigned int nWidth, unsigned int nHeight, int, int, void* pUser)
    {
        auto* self = static_cast<DisplayCounter*>(pUser);
        self->m_nWidth = nWidth;
        self->m_nHeight = nHeight;
        self->m_nFrames.fetch_add(1);
    }
    std::atomic<int> m_nFrames{0};
    std::atomic<unsigned> m_nWidth{0};
    std::atomic<unsigned> m_nHeight{0};
};

} // namespace

// Two handles work on one virtual camera. The monitor handle m_side writes registers, while each
// camera test builds its own QCameraTask, which opens the device exclusively and grabs. The task
// is a local, so its access must end with the test or the next exclusive open would fail. Qt Test
// calls init() before each test and each data row, which brings the common registers back to a
// known state; a register it does not list keeps what the last test wrote.
class tst_QCameraTask : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Filled in initTestCase() and copied into each record by deviceRecord(), so tasks can be
    // built only after that step.
    YV_CC_DEVICE_INFO m_info{};
    // A monitor handle: sets the camera up and keeps its registers alive between tasks.
    void* m_side = nullptr;

    // The record says camera 7 whatever id a test gives the task's constructor. The last test
    // passes 5 with this same record and expects 5 in the signal, so the two must not be mixed up.
    StructDeviceInfo deviceRecord() const
    {
        StructDeviceInfo st;
        st.nCameraID = 7;
        st.stDevInfo = m_info;
        return st;
    }
    // A failed QCOMPARE returns from this helper alone. The test is marked as failed, but its body
    // runs on with the old register value, so the first message in the log is the one to look at.
    void setInt(const char* name, int64_t value) { QCOMPARE(YV_CC_SetIntValueEx(m_side, name, value), YV_OK); }
    void setEnum(const char* name, unsigned value) { QCOMPARE(YV_CC_SetEnumValue(m_side, name, value), YV_OK); }
    void setBool(const char* name, bool value) { QCOMPARE(YV_CC_SetBoolValue(m_side, name, value), YV_OK); }
    void setFloat(const char* name, float value) { QCOMPARE(YV_CC_SetFloatValue(m_side, name, value), YV_OK); }
    // Starts grabbing and waits for a few frames.
    bool startAndWait(QCameraTask& task, unsigned nFrames = 3)
    {
        if (task.ConnectCamera(YV_ACCESS_Exclusive) != 0 || task.StartGrabbing() != 0)
            return false;
        QDeadlineTimer deadline(10000);
        // qWait keeps the event loop running between the looks at the counter; a plain sleep would
        // hold up whatever is delivered to this thread.
        while (task.GetFrameCount() < nFrames && !deadline.hasExpired())
            QTest::qWait(10);
        return task.GetFrameCount() >= nFrames;
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void connectOpensOnceAndClosesAgain();
    // Qt Test finds this slot by its _data suffix and runs the function of the same name once for
    // each row it adds.
    void pollRulesFollowTheMeasuredRate_data();
    void pollRulesFollowTheMeasuredRate();
    void firstFrameOfEveryRunIsAGeometryChange();
    void firstFrameRestartsTheDisplay();
    void copyOutNeedsRoomForFrameAndRecord();
    void frameRateAndBandwidthFollowTheCamera();
    void rawFileSuffixNamesGeometryFormatAndRate();
    void rateHoldsWhileTheLoopIsHeldUp();
    void chunkLayoutFillsEmbeddedInformation_data();
    void chunkLayoutFillsEmbeddedInformation();
    void compressedFramesAreDecoded_data();
    void compressedFramesAreDecoded();
    void jpegFramesAreCopiedAsTheyCame();
    void cameraEventsReachTheEventLogWithTheCameraId();
    void onlyRegisteredTasksAnnounceTheirEnd();
};

void tst_QCameraTask::initTestCase()
{
    // As at the client's start-up: each grab, save, playback and render loop holds a pool
    // thread while it runs, and the default of one per core starves the render loop.
    QThreadPool::globalInstance()->setMaxThreadCount(200);
    QVERIFY(m_root.isValid());
    m_info = virtualCamera();
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    QCOMPARE(YV_CC_CreateHandle(&m_side, &m_info), YV_OK);
    // Monitor access leaves control free, so the tasks can open the same device exclusively while
    // this handle stays open.
    QCOMPARE(YV_CC_OpenDevice(m_side, YV_ACCESS_Monitor, 0), YV_OK);
}

void tst_QCameraTask::init()
{
    setInt("Width", 320);
    setInt("Height", 240);
    setEnum("PixelFormat", YV_PIXEL_Mono8);
    // Mode 0 gives plain frames. The tests further down set 1 for JPEG and 2 for frames that the
    // task has to decode, and without this reset their setting would reach the next test.
    setEnum("ImageCompressionMode", 0);
    setBool("ChunkModeActive", false);
    setBool("AcquisitionFrameRateEnable", true);
    // At 50 fps the three frames startAndWait() asks for by default take about 60 ms, far inside
    // its limit of 10 s.
    setFloat("AcquisitionFrameRate", 50.0f);
}

void tst_QCameraTask::cleanupTestCase()
{
    // The handle is still null if the set-up stopped before creating it.
    if (m_side)
        YV_CC_DestroyHandle(m_side);
    ClientShutdownFixture::shutDown();
}

void tst_QCameraTask::connectOpensOnceAndClosesAgain()
{
    QCameraTask task(7, deviceRecord());
    task.SetCameraName("Line 3: left/right *cam*");
    // The colon, slash and asterisks are dropped, not replaced. The space after the colon stays,
    // which is why "3: left/right" becomes "3 leftright".
    QCOMPARE(task.GetSourceName(), QString("Line 3 leftright cam"));
    QCOMPARE(task.GetDeviceType(), int(YV_GIGE_DEVICE));
    // Stopping a task that was never opened is reported as -17, not as success.
    QCOMPARE(task.StopGrabbing(), -17);

    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateOpen));
    QVERIFY(task.IsConnected());
    QDomDocument doc;
    task.GetXmlDocument(doc);
    QCOMPARE(doc.documentElement().tagName(), QString("RegisterDescription"));
    QCOMPARE(doc.documentElement().attribute("ModelName"), QString("TQ_VC5000"));
    // Two separate questions: the chunk node can be read on this camera, yet the mode itself is
    // off because init() turned it off.
    QVERIFY(task.IsChunkNodeReadable());
    QVERIFY(!task.IsChunkModeActive());
    unsigned int nType = 0;
    QVERIFY(task.GetPixelFormat(nType));
    QCOMPARE(nType, YV_PIXEL_Mono8);
    // A second open of the same task changes nothing.
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateOpen));

    QCOMPARE(task.DisConnectCamera(), 0);
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateClosed));
    QVERIFY(!task.HasImage());
    // The device is free again for another controller.
    QCameraTask other(8, deviceRecord());
    // The first task object is still alive here, so it is DisConnectCamera and not the destructor
    // that must have given up the exclusive access.
    QCOMPARE(other.ConnectCamera(YV_ACCESS_Exclusive), 0);
}

void tst_QCameraTask::pollRulesFollowTheMeasuredRate_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<unsigned>("timeout");
    QTest::addColumn<unsigned>("sleep");
    QTest::newRow("no rate yet") << 0.0f << 100u << 5u;
    QTest::newRow("9.99 fps") << 9.99f << 100u << 5u;
    // The two limits fall on different sides. 10.0 already gets the long timeout of 1000 ms, while
    // 100.0 still gets the 5 ms sleep and only a rate above it, such as 100.5, drops to 1 ms. A
    // rate of 0, before anything is measured, is treated like a slow camera.
    QTest::newRow("10.0 fps") << 10.0f << 1000u << 5u;
    QTest::newRow("100.0 fps") << 100.0f << 1000u << 5u;
    QTest::newRow("100.5 fps") << 100.5f << 1000u << 1u;
}

void tst_QCameraTask::pollRulesFollowTheMeasuredRate()
{
    QFETCH(float, rate);
    QFETCH(unsigned, timeout);
    QFETCH(unsigned, sleep);
    QCOMPARE(QCameraTask::PollTimeoutMs(rate), timeout);
    QCOMPARE(unsigned(QCameraTask::RetrySleepMs(rate)), sleep);
}

void tst_QCameraTask::firstFrameOfEveryRunIsAGeometryChange()
{
    QCameraTask task(7, deviceRecord());
    SizeRecorder recorder;
    // Registered before grabbing starts; otherwise the call for the first frame could be over
    // before the recorder is in place.
    task.SetFrameSizeCallback(&SizeRecorder::callback, &recorder);
    QVERIFY(startAndWait(task));
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateGrabbing));
    QVERIFY(task.HasImage());
    QVERIFY(task.IsMono8Image());
    unsigned int w = 0, h = 0;
    task.GetImageSize(w, h);
    QCOMPARE(w, 320u);
    QCOMPARE(h, 240u);
    // At least three frames have come in by now, but the list holds one entry: frames that keep
    // the geometry make no further call.
    QCOMPARE(recorder.sizes(), QList<QSize>() << QSize(320, 240));

    // Same geometry, new run: the first frame is taken in again.
    QCOMPARE(task.StopGrabbing(), 0);
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateOpen));
    QCOMPARE(task.StartGrabbing(), 0);
    // StartGrabbing returns before the first frame has been handled on the grab thread, so the
    // second entry has to be waited for.
    QTRY_COMPARE(recorder.sizes().size(), 2);
    QCOMPARE(recorder.sizes().last(), QSize(320, 240));

    // An unregistered receiver is never called again.
    task.SetFrameSizeCallback(nullptr, nullptr);
    QCOMPARE(task.StopGrabbing(), 0);
    QCOMPARE(task.StartGrabbing(), 0);
    const unsigned nFrames = task.GetFrameCount();
    // Waits until the count has grown by at least three, so the unchanged list is checked on a run
    // that really delivers frames.
    QTRY_VERIFY(task.GetFrameCount() > nFrames + 2);
    QCOMPARE(recorder.sizes().size(), 2);
    // Called while the task is still grabbing: disconnecting has to end the run itself and finish
    // in the closed state.
    QCOMPARE(task.DisConnectCamera(), 0);
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateClosed));
}

void tst_QCameraTask::firstFrameRestartsTheDisplay()
{
    // Declared before the task, so it is destroyed after it and the window handle stays valid for
    // as long as the task may draw.
    QWidget window;
    window.resize(320, 240);
    window.show();
    QCameraTask task(7, deviceRecord());
    DisplayCounter counter;
    task.SetDisplayWnd(window.winId());
    task.SetHistogramCallback(&DisplayCounter::callback, &counter);
    QVERIFY(startAndWait(task));
    QTRY_VERIFY(counter.m_nFrames.load() > 0);
    QCOMPARE(counter.m_nWidth.load(), 320u);
    QCOMPARE(counter.m_nHeight.load(), 240u);
    QVERIFY(task.IsRenderReady());

    // A stopped display comes back with the first frame of the next run.
    task.StopRender();
    QCOMPARE(task.StopGrabbing(), 0);
    // Read after both the display and the grabbing have stopped, so a higher count later can come
    // only from the new run.
    const int nShown = counter.m_nFrames.load();
    QCOMPARE(task.StartGrabbing(), 0);
    QTRY_VERIFY(counter.m_nFrames.load() > nShown);
    // Locals are destroyed in reverse order, so the counter goes before the task. The callback is
    // unbound while both still exist.
    task.SetHistogramCallback(nullptr, nullptr);
}

void tst_QCameraTask::copyOutNeedsRoomForFrameAndRecord()
{
    QCameraTask task(7, deviceRecord());
    const unsigned nLength = 320 * 240;
    // One byte a pixel makes 76800 bytes of image, then 256 for the record and 16 spare. The 0xAB
    // filling shows which bytes a call has written.
    std::vector<unsigned char> buffer(nLength + 256 + 16, 0xAB);
    QVERIFY(!task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    QVERIFY(startAndWait(task));

    QVERIFY(!task.GetCurrentFrameData(nullptr, unsigned(buffer.size())));
    // One byte short of image plus record. The call must fail before it writes anything, which the
    // untouched first byte confirms.
    QVERIFY(!task.GetCurrentFrameData(buffer.data(), nLength + 255));
    QCOMPARE(buffer[0], (unsigned char)0xAB);
    QVERIFY(task.GetCurrentFrameData(buffer.data(), nLength + 256));
    YV_FRAME_OUT_INFO stInfo;
    // With exactly 76800 + 256 bytes the record starts right behind the image. It is copied out
    // with memcpy, which needs no alignment in the byte buffer.
    std::memcpy(&stInfo, buffer.data() + nLength, sizeof(stInfo));
    QCOMPARE(stInfo.nWidth, quint16(320));
    QCOMPARE(stInfo.nHeight, quint16(240));
    QCOMPARE(stInfo.enPixelType, YV_PIXEL_Mono8);
    QCOMPARE(stInfo.nFrameLen, nLength);
    // Bytes past the given size stay untouched.
    QCOMPARE(buffer[nLength + 256], (unsigned char)0xAB);

    // A larger buffer gets the record in its own last 256 bytes.
    QVERIFY(task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    // The place of the record depends on the size passed in, not on the image. For 77072 bytes it
    // starts at 76816, 16 bytes after the last pixel, so a reader must count back from the end.
    std::memcpy(&stInfo, buffer.data() + buffer.size() - 256, sizeof(stInfo));
    QCOMPARE(stInfo.nFrameLen, nLength);

    YV_FRAME_OUT_INFO stSpec;
    QVERIFY(task.GetFrameSpecInfo(&stSpec));
    QCOMPARE(stSpec.nWidth, quint16(320));
    const QString strStamp = task.GetHostTimeStampText();
    QCOMPARE(strStamp.size(), 16);
    QVERIFY(strStamp.toLongLong() > 0);
}

void tst_QCameraTask::frameRateAndBandwidthFollowTheCamera()
{
    setFloat("AcquisitionFrameRate", 40.0f);
    QCameraTask task(7, deviceRecord());
    QVERIFY(startAndWait(task));
    // The rate is measured over windows of a second; one of them must match.
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(task.GetActualFrameRate() - 40.0f) < 40.0f * 0.05f, 15000);
    const float fRate = task.GetActualFrameRate();
    // Bandwidth is in millions of bits a second: 320 * 240 * 8 bits at 40 fps is 24.576. It is
    // worked out from the measured rate, not from the nominal one, and the tolerance leaves room
    // for a new window between the two reads.
    const float fExpected = 320.0f * 240.0f * fRate * 8.0f / 1e6f;
    QVERIFY2(std::fabs(task.GetBandwidth() - fExpected) < fExpected * 0.05f,
        qPrintable(QString("bandwidth %1, expected %2").arg(task.GetBandwidth()).arg(fExpected)));
    QVERIFY(task.GetFrameCount() > 10);
}

void tst_QCameraTask::rawFileSuffixNamesGeometryFormatAndRate()
{
    setInt("Width", 2448);
    setInt("Height", 2048);
    setFloat("AcquisitionFrameRate", 10.0f); // a rate the virtual camera keeps at this size also on a busy machine
    QCameraTask task(7, deviceRecord());
    QVERIFY(startAndWait(task));
    QCOMPARE(task.GetRawFileSuffix(false), QString("_w2448_h2048_pMono8"));
    // The rate part needs a finished measurement, so this form is waited for, while the form
    // without the rate is complete as soon as a frame has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(task.GetRawFileSuffix(true), QString("_w2448_h2048_pMono8_f10"), 15000);
}

// The grab loop held up at the first frame, as a display that takes long to
// set up holds it: the frames wait in the stream's buffers and the camera
// runs on at 25 fps, which is what the rate and a recording's name must say.
void tst_QCameraTask::rateHoldsWhileTheLoopIsHeldUp()
{
    struct Stall : QObject {
        static void callback(int, int, QObject* pReceiver)
        {
            auto* self = static_cast<Stall*>(pReceiver);
            // exchange returns the old value, so only the first call sleeps. At 25 fps the 1200 ms
            // hold back about 30 frames.
            if (!self->m_bDone.exchange(true))
                QThread::msleep(1200);
        }
        std::atomic<bool> m_bDone{false};
    } stall;
    setFloat("AcquisitionFrameRate", 25.0f);
    QCameraTask task(7, deviceRecord());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    // 48 buffers are enough for the roughly 30 frames that pile up during the stall. With fewer,
    // frames could be lost and the rate would drop for a different reason than the one tested.
    QCOMPARE(task.SetImageNodeNum(48), 0);
    task.SetFrameSizeCallback(&Stall::callback, &stall);
    QCOMPARE(task.StartGrabbing(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(task.GetActualFrameRate() > 0.0f, 15000);
    // Checked on the first rate that appears, the one nearest the stall. Counting frames as the
    // loop works off the backlog would give a burst well above 25.
    QCOMPARE(task.GetRawFileSuffix(true), QString("_w320_h240_pMono8_f25"));
    const unsigned int nFrames = task.GetFrameCount();
    // More than 75 further frames are about 3 s at 25 fps, so the name is checked again on later
    // measurements.
    QTRY_VERIFY_WITH_TIMEOUT(task.GetFrameCount() > nFrames + 75, 15000);
    QCOMPARE(task.GetRawFileSuffix(true), QString("_w320_h240_pMono8_f25"));
    task.SetFrameSizeCallback(nullptr, nullptr);
    QCOMPARE(task.DisConnectCamera(), 0);
}

void tst_QCameraTask::chunkLayoutFillsEmbeddedInformation_data()
{
    QTest::addColumn<bool>("chunkMode");
    QTest::addColumn<int>("mask");
    // Both rows write the same registers. With chunk mode off the mask is 1 although
    // ChunkEnable_Reg holds 0x2F; with it on, the mask is that register's value.
    QTest::newRow("chunk mode off") << false << 1;
    QTest::newRow("chunk mode on") << true << 0x2F;
}

void tst_QCameraTask::chunkLayoutFillsEmbeddedInformation()
{
    QFETCH(bool, chunkMode);
    QFETCH(int, mask);
    setBool("ChunkModeActive", chunkMode);
    // init() does not reset these three registers, so the test sets them itself and does not rely
    // on what ran before.
    setInt("ChunkEnable_Reg", 0x2F);
    setInt("FrameSpecInfo_Reg", 0x1FF);
    setFloat("Gain", 6.0f);
    QCameraTask task(7, deviceRecord());
    QVERIFY(startAndWait(task));
    QCOMPARE(task.IsChunkModeActive(), chunkMode);
    QCOMPARE(task.IsAltEmbeddedLayout(), chunkMode);

    int nMask = 0;
    StructEmbeddedInfo stFirst{};
    task.GetEmbeddedInfo(nMask, stFirst);
    QCOMPARE(nMask, mask);
    QCOMPARE(stFirst.nWidth, 320u);
    QCOMPARE(stFirst.nHeight, 240u);
    QCOMPARE(stFirst.fExposureMultiplier, 1.0f);
    QCOMPARE(stFirst.fGain, 6.0f);
    QVERIFY(stFirst.fExposureTime > 0.0f);
    const unsigned nFrames = task.GetFrameCount();
    QTRY_VERIFY(task.GetFrameCount() > nFrames + 2);
    StructEmbeddedInfo stLater{};
    task.GetEmbeddedInfo(nMask, stLater);
    // The camera counts frames in 16 bits (65535 is followed by 1), and the virtual
    // camera starts near the end, so any run may cross the wrap.
    const quint16 nAhead = quint16(stLater.nFrameCounter - stFirst.nFrameCounter);
    QVERIFY2(nAhead > 0 && nAhead < 0x8000,
        qPrintable(QString("counter %1, then %2").arg(stFirst.nFrameCounter).arg(stLater.nFrameCounter)));
}

void tst_QCameraTask::compressedFramesAreDecoded_data()
{
    QTest::addColumn<unsigned>("format");
    QTest::addColumn<unsigned>("decodedLength");
    QTest::newRow("Mono8") << YV_PIXEL_Mono8 << 320u * 240u;
    // Sized by the generous estimate (4 bytes a pixel), reported by what the decoder wrote.
    QTest::newRow("BayerRG8") << YV_PIXEL_BayerRG8 << 320u * 240u;
    // Two 12-bit pixels share three bytes, so 76800 pixels take 115200 bytes.
    QTest::newRow("Mono12Packed") << YV_PIXEL_Mono12Packed << 320u * 240u * 3 / 2;
}

void tst_QCameraTask::compressedFramesAreDecoded()
{
    QFETCH(unsigned, format);
    QFETCH(unsigned, decodedLength);
    setEnum("PixelFormat", format);
    setEnum("ImageCompressionMode", 2);
    setInt("FrameSpecInfo_Reg", 0x1FF);
    setFloat("Gain", 3.0f);
    QCameraTask task(7, deviceRecord());
    SizeRecorder recorder;
    task.SetFrameSizeCallback(&SizeRecorder::callback, &recorder);
    QVERIFY(startAndWait(task));

    YV_FRAME_OUT_INFO stSdk;
    QVERIFY(task.GetFrameSpecInfo(&stSdk));
    // GetFrameSpecInfo describes the frame as it came from the camera: the flag marks it as
    // compressed, and its length is below the decoded one. The copy-out further down must show the
    // plain format and the full length.
    QCOMPARE(stSdk.enPixelType, format | YV_PIXEL_HB_FLAG);
    QVERIFY(stSdk.nFrameLen < decodedLength);
    QCOMPARE(recorder.sizes(), QList<QSize>() << QSize(320, 240));
    // Everything after the first "_p" is the format name, such as Mono8 in "_w320_h240_pMono8".
    // The file is named after the decoded format, without the compression flag.
    QCOMPARE(task.GetRawFileSuffix(false).section("_p", 1), QRenderManager::GetPixelFormatName(int(format)));

    std::vector<unsigned char> buffer(decodedLength + 256);
    QVERIFY(task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    YV_FRAME_OUT_INFO stCopy;
    std::memcpy(&stCopy, buffer.data() + decodedLength, sizeof(stCopy));
    QCOMPARE(stCopy.enPixelType, format);
    QCOMPARE(stCopy.nFrameLen, decodedLength);
    // Too little room for the decoded image is a failure, not a half-filled buffer.
    QVERIFY(!task.GetCurrentFrameData(buffer.data(), decodedLength + 255));

    int nMask = 0;
    StructEmbeddedInfo stInfo{};
    task.GetEmbeddedInfo(nMask, stInfo);
    // Chunk mode is off here, yet the mask is the value of FrameSpecInfo_Reg. The uncompressed
    // frames of the chunk test give 1 with the same register value.
    QCOMPARE(nMask, 0x1FF);
    QCOMPARE(stInfo.fGain, 3.0f);
    QCOMPARE(stInfo.fExposureMultiplier, 1.0f);
    QCOMPARE(stInfo.nWidth, 320u);
    QCOMPARE(stInfo.nHeight, 240u);
}

void tst_QCameraTask::jpegFramesAreCopiedAsTheyCame()
{
    setEnum("ImageCompressionMode", 1);
    QCameraTask task(7, deviceRecord());
    QVERIFY(task.ConnectCamera(YV_ACCESS_Exclusive) == 0);
    unsigned int nType = 0;
    QVERIFY(task.GetPixelFormat(nType));
    // init() left the PixelFormat register at Mono8, but with JPEG compression on the task has to
    // report what the frames will be.
    QCOMPARE(nType, YV_PIXEL_JPEG);
    QVERIFY(task.IsSupportedPixelType());
    QVERIFY(startAndWait(task));

    YV_FRAME_OUT_INFO stSdk;
    QVERIFY(task.GetFrameSpecInfo(&stSdk));
    QCOMPARE(stSdk.enPixelType, YV_PIXEL_JPEG);
    std::vector<unsigned char> buffer(stSdk.nFrameLen + 256);
    QVERIFY(task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    // FF D8 is the marker that starts a JPEG stream, so the bytes were copied without decoding.
    QCOMPARE(buffer[0], (unsigned char)0xFF);
    QCOMPARE(buffer[1], (unsigned char)0xD8);
    QVERIFY(!task.IsMono8Image());
}

void tst_QCameraTask::cameraEventsReachTheEventLogWithTheCameraId()
{
    static QMutex lock;
    // Static, because the handler is a lambda without captures and can reach only such variables.
    // They outlive the function call, so the list is cleared first.
    static QList<QPair<int, int>> events;
    events.clear();
    QCameraTask::SetEventLogHandler([](int nCameraId, YV_EVENT_INFO* pEvent) {
        QMutexLocker locker(&lock);
        events << qMakePair(nCameraId, int(pEvent->nEventID));
    });
    // The selector picks the event that EventNotification then switches. It is not changed again,
    // so the later write of 0 turns off this same event.
    setEnum("EventSelector", 0x9000); // AcquisitionStart
    setEnum("EventNotification", 1);
    {
        QCameraTask task(7, deviceRecord());
        QVERIFY(startAndWait(task));
        QTRY_VERIFY([] {
            QMutexLocker locker(&lock);
            return events.contains(qMakePair(7, 0x9000));
        }());
    }
    setEnum("EventNotification", 0);
    QCameraTask::SetEventLogHandler(nullptr);
}

void tst_QCameraTask::onlyRegisteredTasksAnnounceTheirEnd()
{
    QFunction* hub = QFunction::GetInstance();
    QVERIFY(hub);
    // The spy must be in place before the first task is destroyed, or a wrong signal from it would
    // go unseen.
    QSignalSpy spy(hub, &QFunction::SigTaskDestroyed);
    {
        // An id of -1 makes a task that is not registered, and it has to end silently.
        QCameraTask temporary(-1, deviceRecord());
    }
    QCOMPARE(spy.count(), 0);
    {
        QCameraTask registered(5, deviceRecord());
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toLongLong(), 5LL);
}

NETNS_TEST_MAIN(tst_QCameraTask)
#include "tst_QCameraTask.moc"
