// QCameraTask against a real GigE Vision device in the program's namespace pair
// (no other process on the machine can reach it): grabbing, embedded
// information without chunks, and device loss.
#include "ClientShutdownFixture.h"
#include "FakeCameraEntry.h"
#include "QCameraTask.h"
#include "StructDeviceInfo.h"
#include "TestRoot.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Receives the device-loss call on the SDK's thread.
class LossRecorder : public QObject
{
public:
    static void callback(QObject* pReceiver, int nCameraId)
    {
        auto* self = static_cast<LossRecorder*>(pReceiver);
        self->m_nCameraId = nCameraId;
        // The loops have ended before the call: the count no longer moves.
        self->m_nFramesAtLoss = self->m_pTask ? self->m_pTask->GetFrameCount() : 0;
        self->m_nCalls.fetch_add(1);
    }
    QCameraTask* m_pTask = nullptr;
    std::atomic<int> m_nCalls{0};
    std::atomic<int> m_nCameraId{0};
    std::atomic<unsigned> m_nFramesAtLoss{0};
};

} // namespace

class tst_QCameraTaskGigE : public QObject
{
    Q_OBJECT

private:
    static const int kCamera = 3;
    TestRoot m_root;
    FakeCameraEntry m_camera{kCamera};

    bool startFake(const QString& serial)
    {
        QString why;
        if (m_camera.start(serial, &why))
            return true;
        qWarning("%s", qPrintable(why));
        return false;
    }
    // The loss cases own their task, not a registry entry: the callback goes on before the
    // connection, and the test, not the registry, destroys the task after the loss.
    StructDeviceInfo deviceRecord() const
    {
        StructDeviceInfo st;
        st.nCameraID = kCamera;
        st.stDevInfo = m_camera.info();
        return st;
    }
    static bool waitForFrames(QCameraTask& task, unsigned nFrames)
    {
        QDeadlineTimer deadline(15000);
        while (task.GetFrameCount() < nFrames && !deadline.hasExpired())
            QTest::qWait(10);
        return task.GetFrameCount() >= nFrames;
    }

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void grabsAndParsesFrameSpecInformation();
    void deviceLossCallsTheRegisteredCallbackOnce();
    void deviceLossWithoutCallbackClosesTheTask();
};

void tst_QCameraTaskGigE::initTestCase()
{
    QVERIFY(m_root.isValid());
    YV_CC_SetVirtualCameraEnabled(false);
}

void tst_QCameraTaskGigE::cleanup()
{
    m_camera.stop();
    m_camera.fake().setXml(QString());
}

void tst_QCameraTaskGigE::cleanupTestCase()
{
    m_camera.stop();
    ClientShutdownFixture::shutDown();
}

void tst_QCameraTaskGigE::grabsAndParsesFrameSpecInformation()
{
    // The same description without "ChunkModeActive": a camera that embeds frame information without chunks.
    QTemporaryDir source;
    QVERIFY(source.isValid());
    QFile original(FakeGvCamera::xmlPath());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray xml = original.readAll();
    xml.replace("\"ChunkModeActive\"", "\"ChunkModeSwitch\"").replace(">ChunkModeActive<", ">ChunkModeSwitch<");
    QFile copy(source.path() + "/FrameSpecCamera.xml");
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(xml) == xml.size());
    copy.close();
    m_camera.fake().setXml(copy.fileName());
    QVERIFY(startFake("TQTASK01"));

    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_camera.info()), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "FrameSpecInfo_Reg", 0x1FF), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "ChunkEnable_Reg", 0x2F), YV_OK);
    YV_CC_DestroyHandle(h);

    // Opened as the device list opens a camera.
    int nCode = -1;
    QCameraBasicTask* pEntry = RegistryEntry::connect(kCamera, m_camera.info(), &nCode);
    QCOMPARE(nCode, 0);
    QVERIFY(pEntry);
    QCameraTask& task = *m_camera.task();
    QVERIFY(!task.IsChunkNodeReadable());
    QCOMPARE(task.StartGrabbing(), 0);
    QVERIFY(waitForFrames(task, 3));

    unsigned int w = 0, hgt = 0;
    task.GetImageSize(w, hgt);
    QVERIFY(w > 0 && hgt > 0);
    std::vector<unsigned char> buffer(w * hgt + 256);
    QVERIFY(task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    YV_FRAME_OUT_INFO stFrame;
    std::memcpy(&stFrame, buffer.data() + w * hgt, sizeof(stFrame));
    QCOMPARE(stFrame.nWidth, quint16(w));
    QCOMPARE(stFrame.enPixelType, YV_PIXEL_Mono8);
    int nMask = 0;
    StructEmbeddedInfo stInfo{};
    task.GetEmbeddedInfo(nMask, stInfo);
    QCOMPARE(nMask, 0x1FF);
    QCOMPARE(stInfo.nWidth, w);
    QCOMPARE(stInfo.nHeight, hgt);
    QCOMPARE(stInfo.fExposureMultiplier, 1.0f);
    QCOMPARE(task.StopGrabbing(), 0);
    QCOMPARE(pEntry->_DisConnectCamera(), 0);
}

void tst_QCameraTaskGigE::deviceLossCallsTheRegisteredCallbackOnce()
{
    QVERIFY(startFake("TQTASK02"));
    QCameraTask task(kCamera, deviceRecord());
    LossRecorder recorder;
    recorder.m_pTask = &task;
    task.SetDisconnectCallback(&LossRecorder::callback, &recorder);
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.StartGrabbing(), 0);
    QVERIFY(waitForFrames(task, 3));

    m_camera.fake().kill();
    // The fake camera's heartbeat time-out is 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.m_nCalls.load(), 1, 20000);
    QCOMPARE(recorder.m_nCameraId.load(), kCamera);
    QCOMPARE(task.GetFrameCount(), recorder.m_nFramesAtLoss.load());
    // The teardown is left to the receiver.
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateGrabbing));
    task.DisConnectOfflineCamera();
    QCOMPARE(task.GetCameraState(), int(QCameraTask::StateClosed));
    QVERIFY(!task.HasImage());
    QCOMPARE(recorder.m_nCalls.load(), 1);
}

void tst_QCameraTaskGigE::deviceLossWithoutCallbackClosesTheTask()
{
    QVERIFY(startFake("TQTASK03"));
    QCameraTask task(kCamera, deviceRecord());
    QCOMPARE(task.ConnectCamera(YV_ACCESS_Exclusive), 0);
    QCOMPARE(task.StartGrabbing(), 0);
    QVERIFY(waitForFrames(task, 3));

    m_camera.fake().kill();
    QTRY_COMPARE_WITH_TIMEOUT(task.GetCameraState(), int(QCameraTask::StateClosed), 20000);
    const unsigned nFrames = task.GetFrameCount();
    unsigned int w = 0, h = 0;
    task.GetImageSize(w, h);
    // The last frame stays readable until the task is closed.
    std::vector<unsigned char> buffer(w * h + 256);
    QVERIFY(task.GetCurrentFrameData(buffer.data(), unsigned(buffer.size())));
    QCOMPARE(task.GetFrameCount(), nFrames);
    // Destroying the task after the loss must not hang on the dead device.
}

NETNS_PAIR_TEST_MAIN(tst_QCameraTaskGigE)
#include "tst_QCameraTaskGigE.moc"
