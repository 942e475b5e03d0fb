// The camera layer against a real GigE Vision device on loopback.
#include "NetnsProcess.h"
#include "FakeGvCamera.h"
#include "PeerProcess.h"
#include "YVCameraControl.h"

#include <QTest>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

std::atomic<unsigned int> g_lostMessage{0};
std::atomic<bool> g_lostOnOtherThread{false};
std::thread::id g_testThread;

void onException(unsigned int msg, void* user)
{
    g_lostOnOtherThread = std::this_thread::get_id() != g_testThread;
    g_lostMessage = msg;
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

int64_t intValue(void* h, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    return YV_CC_GetIntValueEx(h, name, &v) == YV_OK ? v.nCurValue : -1;
}

} // namespace

class tst_GigEFakeCamera : public QObject
{
    Q_OBJECT

private:
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};
    void* m_h = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void enumerationFillsTheGigEBlock();
    void openReadsXmlAndNodes();
    void optimalPacketSizeLeavesTheCameraAlone();
    void otherHandlesSeeTheController();
    void grabOverGvsp();
    void anotherProgramHoldsTheCamera();
    void killedCameraRaisesDeviceLost();
};

void tst_GigEFakeCamera::initTestCase()
{
    g_testThread = std::this_thread::get_id();
    YV_CC_SetVirtualCameraEnabled(false);
    QString why;
    QVERIFY2(m_fake.start("TQFAKE01", &m_info, &why), qPrintable(why));
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
}

void tst_GigEFakeCamera::cleanupTestCase()
{
    if (m_h)
        YV_CC_DestroyHandle(m_h);
    m_fake.stop();
}

void tst_GigEFakeCamera::enumerationFillsTheGigEBlock()
{
    QCOMPARE(m_info.nTLayerType, int32_t(YV_GIGE_DEVICE));
    QCOMPARE(m_info.nTLayerTypeMirror, YV_GIGE_DEVICE);
    const YV_GIGE_DEVICE_INFO& g = m_info.SpecialInfo.stGigEInfo;
    QCOMPARE(g.nCurrentIp, 0x7F000001u);
    QCOMPARE(g.nNetExport, 0x7F000001u);
    QCOMPARE(QByteArray(g.chSerialNumber, 8), QByteArray("TQFAKE01"));
    // Only the discovery answer carries these.
    QVERIFY(g.chManufacturerName[0] != 0);
    QVERIFY(g.chDeviceVersion[0] != 0);
}

void tst_GigEFakeCamera::openReadsXmlAndNodes()
{
    unsigned int len = 0;
    QCOMPARE(YV_XML_GetGenICamXML(m_h, nullptr, 0, &len), YV_E_BUFOVER);
    QByteArray xml(int(len), 0);
    QCOMPARE(YV_XML_GetGenICamXML(m_h, reinterpret_cast<unsigned char*>(xml.data()), len, &len), YV_OK);
    QVERIFY(xml.contains("ModelName=\"TQ_VC5000\""));
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Width", 640), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_h, "Height", 480), YV_OK);
    QCOMPARE(intValue(m_h, "Width"), int64_t(640));
    QCOMPARE(intValue(m_h, "PayloadSize"), int64_t(640 * 480));
    QCOMPARE(YV_CC_SetFloatValue(m_h, "AcquisitionFrameRate", 50.0f), YV_OK);
    unsigned char be[4] = {};
    QCOMPARE(YV_CC_ReadMemory(m_h, be, 0x100, 4), YV_OK);
    QCOMPARE(int(be[2]) << 8 | be[3], 640);
}

void tst_GigEFakeCamera::optimalPacketSizeLeavesTheCameraAlone()
{
    const int64_t before = intValue(m_h, "GevSCPSPacketSize");
    const int size = YV_CC_GetOptimalPacketSize(m_h);
    QVERIFY2(size > 0, qPrintable(QString::number(size, 16)));
    QCOMPARE(YV_CC_GetOptimalPacketSize(m_h), size);
    QCOMPARE(intValue(m_h, "GevSCPSPacketSize"), before);
}

void tst_GigEFakeCamera::otherHandlesSeeTheController()
{
    QVERIFY(!YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Control));
    QVERIFY(YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Monitor));
    void* second = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Control, 0), YV_E_BUSY);
    QCOMPARE(YV_CC_DestroyHandle(second), YV_OK);
}

void tst_GigEFakeCamera::grabOverGvsp()
{
    QCOMPARE(YV_CC_SetImageNodeNum(m_h, 4), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    uint64_t lastTime = 0;
    for (int i = 0; i < 5; ++i) {
        YV_FRAME_OUT frame{};
        QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 10000), YV_OK);
        QCOMPARE(frame.stFrameInfo.nWidth, quint16(640));
        QCOMPARE(frame.stFrameInfo.nHeight, quint16(480));
        QCOMPARE(frame.stFrameInfo.enPixelType, YV_PIXEL_Mono8);
        QCOMPARE(frame.stFrameInfo.nFrameLen, 640u * 480u);
        QVERIFY(frame.stFrameInfo.nHostTimeStamp > lastTime);
        lastTime = frame.stFrameInfo.nHostTimeStamp;
        QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    }
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
}

// Another program (Aravis's own camera test) streams the camera: an open for
// control is refused as busy at once, not after Aravis's take-over retries,
// and the camera opens again as soon as that program has let it go.
void tst_GigEFakeCamera::anotherProgramHoldsTheCamera()
{
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    PeerProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    // Line by line: its frame rates come while it runs, not at its end.
    other.start("stdbuf", {"-oL", "arv-camera-test-0.8", "-n", "127.0.0.1", "-w", "320", "-h", "240"});
    QVERIFY2(other.waitForStarted(5000), qPrintable(other.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(!YV_CC_IsDeviceAccessible(&m_info, YV_ACCESS_Exclusive), 20000);
    for (unsigned int mode : {YV_ACCESS_Exclusive, YV_ACCESS_Control}) {
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(YV_CC_OpenDevice(m_h, mode, 0), YV_E_BUSY);
        qInfo("open (access mode %u) beside another program: refused after %lld ms", mode, clock.elapsed());
    }
    // It has streamed (its frame rates print once a second, after its interrupt
    // handler is in place); an interrupt then ends it cleanly, giving up control.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += other.readAll()).contains("frames/s"), 20000);
    ::kill(pid_t(other.processId()), SIGINT);
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 3000), YV_OK);
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    QCOMPARE(YV_CC_StopGrabbing(m_h), YV_OK);
}

void tst_GigEFakeCamera::killedCameraRaisesDeviceLost()
{
    std::atomic<int> calls{0};
    QCOMPARE(YV_CC_RegisterExceptionCallBack(m_h, onException, &calls), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_h, &frame, 10000), YV_OK);
    QCOMPARE(YV_CC_FreeImageBuffer(m_h, &frame), YV_OK);
    m_fake.kill();
    // Heartbeat timeout of the fake camera is 3 s.
    QTRY_VERIFY_WITH_TIMEOUT(calls.load() > 0, 15000);
    QCOMPARE(g_lostMessage.load(), YV_EXCEPTION_DEV_DISCONNECT);
    QVERIFY(g_lostOnOtherThread.load());
    QCOMPARE(calls.load(), 1);
    QVERIFY(YV_CC_GetImageBuffer(m_h, &frame, 100) != YV_OK);
    YV_CC_StopGrabbing(m_h);
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
}

NETNS_TEST_GUILESS_MAIN(tst_GigEFakeCamera)
#include "tst_GigEFakeCamera.moc"
