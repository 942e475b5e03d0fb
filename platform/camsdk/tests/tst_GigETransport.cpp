// GigE Vision transport settings against the fake camera process, run in a
// network namespace pair of its own so that no other test's fake camera
// answers: packet loss and resend statistics, packet size bounds, monitor
// access, two cameras streaming at once, a size changed while grabbing.
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "TestRoot.h"
#include "YVCameraControl.h"

#include <QTest>
#include <QProcess>
#include <QThread>

namespace {

const int kWidth = 320, kHeight = 240;

int64_t intValue(void* h, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    return YV_CC_GetIntValueEx(h, name, &v) == YV_OK ? v.nCurValue : -1;
}

YV_MATCH_INFO_NET_DETECT statistics(void* h)
{
    YV_MATCH_INFO_NET_DETECT net{};
    _YV_ALL_MATCH_INFO_ request{YV_MATCH_TYPE_NET_DETECT, &net, sizeof net};
    if (YV_CC_GetAllMatchInfo(h, &request) != YV_OK)
        net.nReceiveDataSize = -1;
    return net;
}

} // namespace

class tst_GigETransport : public QObject
{
    Q_OBJECT

private:
    TestRoot m_dir;
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<FakeGvCamera> m_fake;
    QString m_fakeXml;
    QString m_fakeRatio;
    YV_CC_DEVICE_INFO m_info{};
    bool m_ownXmlAddress = false;

    bool ensureFake(const QString& xml, const QString& lostPerThousand, QString* why);
    QString xmlWithPacketSizeIncrement(const QString& inc);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void resendStatisticsFollowLossAndSetting_data();
    void resendStatisticsFollowLossAndSetting();
    void packetSizeWritesFollowRangeAndIncrement_data();
    void packetSizeWritesFollowRangeAndIncrement();
    void monitorOpensWhileAnotherHandleHoldsControl();
    void debugHeartbeatIsWrittenAtOpen();
    void twoCamerasStreamAtOnce();
    void newSizeWhileGrabbing_data();
    void newSizeWhileGrabbing();
    void aravisFindsTheChunksTheDescriptionOffers();
    void heldBuffersLoseNoPacketsOnACleanStream();
};

void tst_GigETransport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    YV_CC_SetVirtualCameraEnabled(false);
    QString why;
}

void tst_GigETransport::cleanupTestCase()
{
    m_fake.reset();
    m_pair.destroy();
}

bool tst_GigETransport::ensureFake(const QString& xml, const QString& lostPerThousand, QString* why)
{
    if (m_fake && xml == m_fakeXml && lostPerThousand == m_fakeRatio)
        return true;
    m_fake.reset();
    m_fake.reset(new FakeGvCamera);
    m_fake->setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
    if (!xml.isEmpty())
        m_fake->setXml(xml);
    m_fake->setArguments({"-r", lostPerThousand});
    m_fakeXml = xml;
    m_fakeRatio = lostPerThousand;
    if (m_fake->start("TQTRANS1", &m_info, why))
        return true;
    m_fake.reset();
    return false;
}

// The description with another increment on the packet size: a device that
// reports 0 must still take every size in its range.
QString tst_GigETransport::xmlWithPacketSizeIncrement(const QString& inc)
{
    QFile in(FakeGvCamera::xmlPath());
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(in.readAll());
    const int node = text.indexOf("<Integer Name=\"GevSCPSPacketSize\"");
    const int at = text.indexOf("<Inc>8</Inc>", node);
    if (node < 0 || at < 0)
        return QString();
    text.replace(at, int(strlen("<Inc>8</Inc>")), "<Inc>" + inc + "</Inc>");
    const QString path = m_dir.filePath("inc" + inc + ".xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

void tst_GigETransport::resendStatisticsFollowLossAndSetting_data()
{
    QTest::addColumn<QString>("lostPerThousand");
    QTest::addColumn<bool>("resend");
    QTest::newRow("no loss") << "0" << true;
    QTest::newRow("loss, resend on") << "20" << true;
    QTest::newRow("loss, resend off") << "20" << false;
}

void tst_GigETransport::resendStatisticsFollowLossAndSetting()
{
    QFETCH(QString, lostPerThousand);
    QFETCH(bool, resend);
    QString why;
    QVERIFY2(ensureFake(QString(), lostPerThousand, &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", kWidth), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", kHeight), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "GevSCPSPacketSize", 1496), YV_OK);
    QCOMPARE(YV_GIGE_SetResend(h, resend ? 1 : 0, 100, 20), YV_OK);
    QCOMPARE(YV_CC_SetImageNodeNum(h, 8), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);

    // Only complete frames come out, whatever is lost on the way.
    int complete = 0;
    for (int tries = 0; complete < 8 && tries < 200; ++tries) {
        YV_FRAME_OUT frame{};
        if (YV_CC_GetImageBuffer(h, &frame, 1000) != YV_OK)
            continue;
        QCOMPARE(frame.stFrameInfo.nFrameLen, uint32_t(kWidth * kHeight));
        QCOMPARE(frame.stFrameInfo.nWidth, uint16_t(kWidth));
        QCOMPARE(YV_CC_FreeImageBuffer(h, &frame), YV_OK);
        ++complete;
    }
    QCOMPARE(complete, 8);
    const YV_MATCH_INFO_NET_DETECT running = statistics(h);
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    const YV_MATCH_INFO_NET_DETECT stopped = statistics(h);

    QVERIFY(running.nReceiveDataSize >= int64_t(complete) * kWidth * kHeight);
    if (lostPerThousand == "0") {
        QCOMPARE(running.nLostPacketCount, int64_t(0));
        QCOMPARE(running.nRequestResendPacketCount, int64_t(0));
    } else {
        QVERIFY(running.nLostPacketCount > 0);
        if (resend)
            QVERIFY(running.nRequestResendPacketCount > 0);
        else
            QCOMPARE(running.nRequestResendPacketCount, int64_t(0));
    }
    // A stopped stream still reports what it counted.
    QVERIFY(stopped.nReceiveDataSize >= running.nReceiveDataSize);
    QVERIFY(stopped.nLostPacketCount >= running.nLostPacketCount);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_GigETransport::packetSizeWritesFollowRangeAndIncrement_data()
{
    QTest::addColumn<QString>("inc");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("minimum") << "8" << qint64(576) << YV_OK;
    QTest::newRow("on the step") << "8" << qint64(1496) << YV_OK;
    QTest::newRow("off the step") << "8" << qint64(1500) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("maximum") << "8" << qint64(9000) << YV_OK;
    QTest::newRow("below") << "8" << qint64(568) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("above") << "8" << qint64(9008) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("increment 0, any size") << "0" << qint64(1501) << YV_OK;
    QTest::newRow("increment 0, above") << "0" << qint64(9001) << YV_E_GC_OUT_OF_RANGE;
    QTest::newRow("increment -4, any size") << "-4" << qint64(1499) << YV_OK;
}

void tst_GigETransport::packetSizeWritesFollowRangeAndIncrement()
{
    QFETCH(QString, inc);
    QFETCH(qint64, value);
    QFETCH(int, code);
    const QString xml = inc == "8" ? QString() : xmlWithPacketSizeIncrement(inc);
    QVERIFY(inc == "8" || !xml.isEmpty());
    QString why;
    QVERIFY2(ensureFake(xml, "0", &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    _YVCC_INTVALUE_EX_T before{};
    QCOMPARE(YV_CC_GetIntValueEx(h, "GevSCPSPacketSize", &before), YV_OK);
    QVERIFY(before.nInc >= 1);
    QCOMPARE(YV_CC_SetIntValueEx(h, "GevSCPSPacketSize", value), code);
    QCOMPARE(intValue(h, "GevSCPSPacketSize"), code == YV_OK ? value : before.nCurValue);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_GigETransport::monitorOpensWhileAnotherHandleHoldsControl()
{
    QString why;
    QVERIFY2(ensureFake(QString(), "0", &why), qPrintable(why));
    void *controller = nullptr, *monitor = nullptr, *second = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&controller, &m_info), YV_OK);
    QCOMPARE(YV_CC_CreateHandle(&monitor, &m_info), YV_OK);
    QCOMPARE(YV_CC_CreateHandle(&second, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(controller, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(controller, "Width", kWidth), YV_OK);

    QCOMPARE(YV_CC_OpenDevice(monitor, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(intValue(monitor, "Width"), int64_t(kWidth));
    QCOMPARE(YV_CC_OpenDevice(second, YV_ACCESS_Control, 0), YV_E_BUSY);
    // Without control a unicast stream cannot be aimed at this host.
    QCOMPARE(YV_CC_StartGrabbing(monitor), YV_E_CALLORDER);
    QCOMPARE(YV_CC_GetOptimalPacketSize(monitor) & int(0x80000000), int(0x80000000));

    // The monitor leaves the controller in charge.
    QCOMPARE(YV_CC_CloseDevice(monitor), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(controller, "Width", kWidth + 16), YV_OK);
    QCOMPARE(intValue(controller, "Width"), int64_t(kWidth + 16));
    for (void* h : {controller, monitor, second})
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

void tst_GigETransport::debugHeartbeatIsWrittenAtOpen()
{
    QString why;
    QVERIFY2(ensureFake(QString(), "0", &why), qPrintable(why));
    qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "7000");
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    const int open = YV_CC_OpenDevice(h, YV_ACCESS_Control, 0);
    qunsetenv("YVCAM_GIGE_DEBUG_HEARTBEAT");
    QCOMPARE(open, YV_OK);
    QCOMPARE(intValue(h, "GevHeartbeatTimeout"), int64_t(7000));
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

// Two more camera processes on addresses of their own at the camera end: each
// handle receives its own camera's frames while both stream, also the first
// frames of a stream started while the other camera already sends.
void tst_GigETransport::twoCamerasStreamAtOnce()
{
    const char* const addresses[2] = {"10.213.7.21", "10.213.7.22"};
    const int kFrames = 20, kRestarts = 10;
    QString why;
    for (const char* address : addresses)
        QVERIFY2(m_pair.addCameraAddress(address, &why), qPrintable(why));
    FakeGvCamera fakes[2];
    YV_CC_DEVICE_INFO infos[2]{};
    void* handles[2] = {};
    for (int k = 0; k < 2; ++k) {
        fakes[k].setNamespace(m_pair.camera(), addresses[k]);
        QVERIFY2(fakes[k].start(QStringLiteral("TQPAIR%1").arg(k), &infos[k], &why), qPrintable(why));
    }
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(YV_CC_CreateHandle(&handles[k], &infos[k]), YV_OK);
        QCOMPARE(YV_CC_OpenDevice(handles[k], YV_ACCESS_Control, 0), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(handles[k], "Width", 448 + 64 * k), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(handles[k], "Height", kHeight), YV_OK);
        // As the client sets each camera up when it connects.
        QCOMPARE(YV_CC_SetImageNodeNum(handles[k], 2), YV_OK);
        QCOMPARE(YV_CC_SetThrowAbnormalImage(handles[k], true), YV_OK);
        QCOMPARE(YV_CC_SetIntValueEx(handles[k], "GevSCPSPacketSize", YV_CC_GetOptimalPacketSize(handles[k])), YV_OK);
        QCOMPARE(YV_GIGE_SetResend(handles[k], 1, 100, 50), YV_OK);
        QCOMPARE(YV_CC_StartGrabbing(handles[k]), YV_OK);
    }
    // Taken in turns, so that neither stream can be served from frames kept earlier.
    int complete[2] = {};
    for (int tries = 0; tries < 10 * kFrames && (complete[0] < kFrames || complete[1] < kFrames); ++tries) {
        const int k = tries % 2;
        YV_FRAME_OUT frame{};
        if (complete[k] == kFrames || YV_CC_GetImageBuffer(handles[k], &frame, 1000) != YV_OK)
            continue;
        QCOMPARE(frame.stFrameInfo.nWidth, uint16_t(448 + 64 * k));
        QCOMPARE(YV_CC_FreeImageBuffer(handles[k], &frame), YV_OK);
        ++complete[k];
    }
    QCOMPARE(complete[0], kFrames);
    QCOMPARE(complete[1], kFrames);
    // A stream starts while the other camera sends: its first frame is its own camera's.
    for (int round = 0; round < kRestarts; ++round) {
        QCOMPARE(YV_CC_StopGrabbing(handles[1]), YV_OK);
        QCOMPARE(YV_CC_StartGrabbing(handles[1]), YV_OK);
        YV_FRAME_OUT frame{};
        int code = YV_E_TIMEOUT;
        for (int tries = 0; tries < 10 && code != YV_OK; ++tries)
            code = YV_CC_GetImageBuffer(handles[1], &frame, 1000);
        QCOMPARE(code, YV_OK);
        QCOMPARE(frame.stFrameInfo.nWidth, uint16_t(512));
        QCOMPARE(YV_CC_FreeImageBuffer(handles[1], &frame), YV_OK);
    }
    for (void* h : handles) {
        QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
        QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    }
}

void tst_GigETransport::newSizeWhileGrabbing_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("keepAbnormal");
    // Smaller frames fit the stream's buffers: they arrive at their new width.
    QTest::newRow("width halved") << 50 << false;
    // Larger ones do not, even where incomplete frames are handed out.
    QTest::newRow("width doubled, incomplete frames kept") << 200 << true;
}

// Aravis's own fake camera description locks no size during acquisition: a
// width written while grabbing takes effect at once.
void tst_GigETransport::newSizeWhileGrabbing()
{
    QFETCH(int, percent);
    QFETCH(bool, keepAbnormal);
    const char* const address = "10.213.7.23";
    QString why;
    if (!m_ownXmlAddress)
        QVERIFY2(m_ownXmlAddress = m_pair.addCameraAddress(address, &why), qPrintable(why));
    FakeGvCamera fake;
    fake.setNamespace(m_pair.camera(), address);
    fake.setOwnXml(true);
    YV_CC_DEVICE_INFO info{};
    QVERIFY2(fake.start("TQOWNXML", &info, &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetThrowAbnormalImage(h, !keepAbnormal), YV_OK);
    const int64_t width = intValue(h, "Width");
    QVERIFY(width > 0);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    YV_FRAME_OUT frame{};
    QCOMPARE(YV_CC_GetImageBuffer(h, &frame, 10000), YV_OK);
    QCOMPARE(int64_t(frame.stFrameInfo.nWidth), width);
    QCOMPARE(YV_CC_FreeImageBuffer(h, &frame), YV_OK);

    const int64_t newWidth = width * percent / 100;
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", newWidth), YV_OK);
    int ofNewWidth = 0;
    for (int n = 0; n < 20 && (percent > 100 || ofNewWidth < 3); ++n) {
        if (YV_CC_GetImageBuffer(h, &frame, 2000) != YV_OK)
            continue;
        const YV_FRAME_OUT_INFO& f = frame.stFrameInfo;
        // Mono8: a frame handed out holds every pixel its size says.
        QVERIFY2(uint64_t(f.nWidth) * f.nHeight <= f.nFrameLen,
            qPrintable(QString("%1 x %2 in %3 bytes").arg(f.nWidth).arg(f.nHeight).arg(f.nFrameLen)));
        ofNewWidth += f.nWidth == newWidth;
        QCOMPARE(YV_CC_FreeImageBuffer(h, &frame), YV_OK);
    }
    if (percent < 100)
        QCOMPARE(ofNewWidth, 3);
    else
        QCOMPARE(ofNewWidth, 0);
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

// Aravis's own test tool against our description on its fake camera, which
// sends no chunk data: the description must not offer chunks there.
void tst_GigETransport::aravisFindsTheChunksTheDescriptionOffers()
{
    QString why;
    QVERIFY2(ensureFake(QString(), "0", &why), qPrintable(why));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start("arv-test-0.8", {"-t", "Chunks"});
    QVERIFY2(tool.waitForFinished(120000), qPrintable(tool.errorString()));
    const QByteArray out = tool.readAll();
    QVERIFY2(out.contains("Chunks:") && !out.contains("FAILURE"), out.constData());
}

// The client holds a frame while it waits for the next and works on both
// for a while: frames that find no free buffer are the host's doing, and no
// packet of them was lost on the wire.
void tst_GigETransport::heldBuffersLoseNoPacketsOnACleanStream()
{
    QString why;
    QVERIFY2(ensureFake(QString(), "0", &why), qPrintable(why));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &m_info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Width", 1024), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "Height", 768), YV_OK);
    QCOMPARE(YV_CC_SetEnumValueByString(h, "PixelFormat", "Mono8"), YV_OK);
    QCOMPARE(YV_CC_SetIntValueEx(h, "GevSCPSPacketSize", 1496), YV_OK);
    QCOMPARE(YV_CC_SetFloatValue(h, "AcquisitionFrameRate", 30.0f), YV_OK);
    QCOMPARE(YV_GIGE_SetResend(h, 1, 100, 50), YV_OK);
    QCOMPARE(YV_CC_SetImageNodeNum(h, 2), YV_OK);
    QCOMPARE(YV_CC_StartGrabbing(h), YV_OK);
    YV_FRAME_OUT held{};
    int frames = 0;
    for (int tries = 0; frames < 60 && tries < 600; ++tries) {
        YV_FRAME_OUT next{};
        if (YV_CC_GetImageBuffer(h, &next, 1000) != YV_OK)
            continue;
        ++frames;
        QThread::msleep(15);
        if (held.pBufAddr)
            QCOMPARE(YV_CC_FreeImageBuffer(h, &held), YV_OK);
        held = next;
    }
    if (held.pBufAddr)
        YV_CC_FreeImageBuffer(h, &held);
    const YV_MATCH_INFO_NET_DETECT net = statistics(h);
    QCOMPARE(YV_CC_StopGrabbing(h), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QVERIFY(frames >= 60);
    QCOMPARE(net.nLostPacketCount, int64_t(0));
    QCOMPARE(net.nLostFrameCount, 0u);
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_GigETransport)
#include "tst_GigETransport.moc"
