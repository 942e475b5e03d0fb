// Multicast streaming: the fake camera process in one namespace of a pair the
// test makes, a controller and a monitor receiving its group in the other.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QTest>

#include <map>

namespace {

const int kWidth = 256, kHeight = 128;

int64_t intValue(void* h, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    return YV_CC_GetIntValueEx(h, name, &v) == YV_OK ? v.nCurValue : -1;
}

int setTransmission(void* h, uint32_t type)
{
    _YV_TRANSMISSION_TYPE_T t{};
    t.enTransmissionType = type;
    t.nDestIp = YV_GIGE_DEFAULT_MULTICAST_IP;
    t.nDestPort = YV_GIGE_DEFAULT_MULTICAST_PORT;
    return YV_GIGE_SetTransmissionType(h, &t);
}

using Frames = std::map<uint32_t, QByteArray>;

// One complete frame into the map by its number, its pixels copied out.
void grabOne(void* h, Frames* frames)
{
    YV_FRAME_OUT frame{};
    if (YV_CC_GetImageBuffer(h, &frame, 1000) != YV_OK)
        return;
    const YV_FRAME_OUT_INFO& info = frame.stFrameInfo;
    if (info.nWidth == kWidth && info.nHeight == kHeight && info.enPixelType == YV_PIXEL_Mono8
        && info.nFrameLen == uint32_t(kWidth * kHeight))
        (*frames)[info.nFrameNum] = QByteArray(reinterpret_cast<const char*>(frame.pBufAddr), int(info.nFrameLen));
    YV_CC_FreeImageBuffer(h, &frame);
}

Frames grab(void* h, int count)
{
    Frames frames;
    for (int tries = 0; int(frames.size()) < count && tries < 50; ++tries)
        grabOne(h, &frames);
    return frames;
}

} // namespace

class tst_GigEMulticast : public QObject
{
    Q_OBJECT

private:
    TestRoot m_dir;
    NetnsPair& m_pair = *NetnsPair::processPair();
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};
    void* m_controller = nullptr;
    void* m_monitor = nullptr;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void monitorReceivesTheControllersGroup();
    void controllerWithoutReceivingLeavesTheFramesToTheMonitor();
    void framesHeldOverAStopStayValid();
};

void tst_GigEMulticast::initTestCase()
{
    QVERIFY(m_dir.isValid());
    YV_CC_SetVirtualCameraEnabled(false);
    QString why;
    m_fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    QVERIFY2(m_fake.start("TQMCAST1", &m_info, &why), qPrintable(why));
    QCOMPARE(m_info.SpecialInfo.stGigEInfo.nNetExport, NetnsPair::kHostIp);
}

void tst_GigEMulticast::init()
{
    QCOMPARE(YV_CC_CreateHandle(&m_controller, &m_info), YV_OK);
    QCOMPARE(YV_CC_CreateHandle(&m_monitor, &m_info), YV_OK);
    // The monitor first: opened beside a controller it would ask for control and wait out
    // the fake camera's silence, long enough on a loaded machine for the controller's
    // heartbeat to lapse and the monitor to take control from it.
    QCOMPARE(YV_CC_OpenDevice(m_monitor, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_controller, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_controller, "Width", kWidth), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(m_controller, "Height", kHeight), YV_OK);
    // The fake camera sends packets of its raw stream channel register's size
    // (big-endian): 1500 bytes make every frame many packets.
    const unsigned char packetSize[4] = {0x00, 0x00, 0x05, 0xDC};
    QCOMPARE(YV_CC_WriteMemory(m_controller, packetSize, 0x0D04, 4), YV_OK);
}

void tst_GigEMulticast::cleanup()
{
    YV_CC_DestroyHandle(m_monitor);
    YV_CC_DestroyHandle(m_controller);
    m_monitor = m_controller = nullptr;
}

void tst_GigEMulticast::cleanupTestCase()
{
    m_fake.stop();
    m_pair.destroy();
}

void tst_GigEMulticast::monitorReceivesTheControllersGroup()
{
    QCOMPARE(setTransmission(m_controller, YV_GIGE_TRANSTYPE_MULTICAST), YV_OK);
    QCOMPARE(setTransmission(m_monitor, YV_GIGE_TRANSTYPE_MULTICAST), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_controller), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_monitor), YV_OK);
    QCOMPARE(setTransmission(m_controller, YV_GIGE_TRANSTYPE_UNICAST), YV_E_CALLORDER); // not while grabbing
    QCOMPARE(uint32_t(intValue(m_controller, "GevSCDA")), YV_GIGE_DEFAULT_MULTICAST_IP);

    Frames seenByController, seenByMonitor;
    for (int tries = 0; tries < 50 && (seenByController.size() < 5 || seenByMonitor.size() < 5); ++tries) {
        grabOne(m_controller, &seenByController);
        grabOne(m_monitor, &seenByMonitor);
    }
    QVERIFY(seenByController.size() >= 5);
    QVERIFY(seenByMonitor.size() >= 5);
    // Both took their copies from the same packets.
    int shared = 0;
    for (const auto& f : seenByMonitor) {
        auto other = seenByController.find(f.first);
        if (other == seenByController.end())
            continue;
        QCOMPARE(f.second, other->second);
        ++shared;
    }
    QVERIFY(shared > 0);

    YV_MATCH_INFO_NET_DETECT net{};
    _YV_ALL_MATCH_INFO_ request{YV_MATCH_TYPE_NET_DETECT, &net, sizeof net};
    QCOMPARE(YV_CC_GetAllMatchInfo(m_monitor, &request), YV_OK);
    QVERIFY(net.nReceiveDataSize >= 5 * kWidth * kHeight);
    QCOMPARE(net.nLostPacketCount, int64_t(0));

    // The monitor's stop leaves the acquisition running for the controller.
    QCOMPARE(YV_CC_StopGrabbing(m_monitor), YV_OK);
    QCOMPARE(int(grab(m_controller, 2).size()), 2);
    QCOMPARE(YV_CC_StopGrabbing(m_controller), YV_OK);
}

void tst_GigEMulticast::controllerWithoutReceivingLeavesTheFramesToTheMonitor()
{
    QCOMPARE(setTransmission(m_monitor, YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV), YV_E_GC_ACCESS_DENIED);
    QCOMPARE(setTransmission(m_controller, YV_GIGE_TRANSTYPE_UNICAST_WITHOUT_RECV), YV_OK);
    QCOMPARE(setTransmission(m_monitor, YV_GIGE_TRANSTYPE_MULTICAST), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_controller), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_monitor), YV_OK);
    QCOMPARE(int(grab(m_monitor, 3).size()), 3);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(m_controller, &frame, 200), YV_E_TIMEOUT);
    QCOMPARE(YV_CC_StopGrabbing(m_monitor), YV_OK);
    QCOMPARE(YV_CC_StopGrabbing(m_controller), YV_OK);
}

void tst_GigEMulticast::framesHeldOverAStopStayValid()
{
    QCOMPARE(setTransmission(m_controller, YV_GIGE_TRANSTYPE_MULTICAST), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(m_controller), YV_OK);
    YV_FRAME_OUT held{};
    QCOMPARE(YV_CC_GetImageBuffer(m_controller, &held, 2000), YV_OK);
    const QByteArray pixels(reinterpret_cast<const char*>(held.pBufAddr), int(held.stFrameInfo.nFrameLen));
    QCOMPARE(YV_CC_StopGrabbing(m_controller), YV_OK);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(held.pBufAddr), pixels.size()), pixels);
    QCOMPARE(YV_CC_FreeImageBuffer(m_controller, &held), YV_OK);
    QCOMPARE(YV_CC_FreeImageBuffer(m_controller, &held), YV_OK); // already freed: no-op
    QVERIFY(!held.pBufAddr);
    // A restart goes on from new buffers.
    QCOMPARE(YV_CC_StartGrabbing(m_controller), YV_OK);
    QCOMPARE(int(grab(m_controller, 2).size()), 2);
    QCOMPARE(YV_CC_StopGrabbing(m_controller), YV_OK);
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_GigEMulticast)
#include "tst_GigEMulticast.moc"
