// A camera busy with a long command (a user set saved, a file written) answers
// it with PENDING_ACK for seconds and leaves every other question for later, as
// a camera that does one thing at a time does: it is no loss, and the command
// succeeds. One that goes silent in the middle of it is lost all the same. A
// camera as slow to grant its control opens.
#include "GvcpPeer.h"
#include "NetnsPair.h"
#include "YVCameraControl.h"

#include <QTest>

#include <atomic>

namespace {

const uint32_t kLongRegister = 0x8000;
const uint32_t kAnswerRegister = 0x8004;
const uint32_t kXmlAddress = 0x1000;
const uint32_t kCcp = 0x0A00;

// A description with one long command and one plain value, in the register
// layout of GenICam schema 1.0 (Aravis reads and writes it by register).
QByteArray description()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<RegisterDescription ModelName=\"LongCommandPeer\" VendorName=\"TQLV\" StandardNameSpace=\"None\" "
        "SchemaMajorVersion=\"1\" SchemaMinorVersion=\"0\" SchemaSubMinorVersion=\"0\" MajorVersion=\"1\" "
        "MinorVersion=\"0\" SubMinorVersion=\"0\" ToolTip=\"\" "
        "ProductGuid=\"2F1C2E0A-8B1E-4C8E-9B1A-1D2E3F405060\" VersionGuid=\"3A2B1C0D-9E8F-4A7B-8C6D-5E4F3A2B1C0D\" "
        "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\">\n"
        "<Category Name=\"Root\"><pFeature>UserSetSave</pFeature><pFeature>Answer</pFeature></Category>\n"
        "<Command Name=\"UserSetSave\"><pValue>UserSetSaveReg</pValue><CommandValue>1</CommandValue></Command>\n"
        "<IntReg Name=\"UserSetSaveReg\"><Address>0x8000</Address><Length>4</Length><AccessMode>RW</AccessMode>"
        "<pPort>Device</pPort><Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
        "</IntReg>\n"
        "<Integer Name=\"Answer\"><pValue>AnswerReg</pValue></Integer>\n"
        "<IntReg Name=\"AnswerReg\"><Address>0x8004</Address><Length>4</Length><AccessMode>RO</AccessMode>"
        "<pPort>Device</pPort><Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
        "</IntReg>\n"
        "<Port Name=\"Device\"/>\n"
        "</RegisterDescription>\n");
}

// Bootstrap memory: the description's URL at 0x200, the description itself after it.
QByteArray memory()
{
    const QByteArray xml = description();
    QByteArray bytes(int(kXmlAddress) + xml.size(), '\0');
    const QByteArray url = QString("Local:peer.xml;%1;%2").arg(kXmlAddress, 0, 16).arg(xml.size(), 0, 16).toLatin1();
    bytes.replace(0x200, url.size(), url);
    bytes.replace(int(kXmlAddress), xml.size(), xml);
    return bytes;
}

YV_CC_DEVICE_INFO peerBlock()
{
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_GIGE_DEVICE;
    info.nTLayerTypeMirror = YV_GIGE_DEVICE;
    info.SpecialInfo.stGigEInfo.nCurrentIp = NetnsPair::kCameraIp;
    info.SpecialInfo.stGigEInfo.nGvcpPort = 3956;
    info.SpecialInfo.stGigEInfo.nNetExport = NetnsPair::kHostIp;
    return info;
}

void onException(unsigned int msg, void* user)
{
    if (msg == YV_EXCEPTION_DEV_DISCONNECT)
        static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

} // namespace

class tst_GigELongCommand : public QObject
{
    Q_OBJECT

private:
    NetnsPair m_pair;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void longCommand_data();
    void longCommand();
    void slowGrantOfControlOpens();
};

void tst_GigELongCommand::initTestCase()
{
    YV_CC_SetVirtualCameraEnabled(false);
    QString why;
    QVERIFY2(m_pair.createAndEnterHost(&why), qPrintable(why));
}

void tst_GigELongCommand::cleanupTestCase()
{
    m_pair.destroy();
}

void tst_GigELongCommand::longCommand_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("silentAfterMs"); // -1: the camera answers in the end
    QTest::newRow("three seconds of PENDING_ACK") << 3000 << -1;
    QTest::newRow("silent in the middle of it") << 3000 << 800;
}

void tst_GigELongCommand::longCommand()
{
    QFETCH(int, busyMs);
    QFETCH(int, silentAfterMs);
    GvcpPeer peer;
    peer.memory = memory();
    peer.registers[kAnswerRegister] = 42;
    peer.slowRegister = kLongRegister;
    peer.slowWriteMs = busyMs;
    QVERIFY(peer.start(m_pair.camera()));

    const YV_CC_DEVICE_INFO info = peerBlock();
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    std::atomic<int> lost{0};
    QCOMPARE(YV_CC_RegisterExceptionCallBack(h, onException, &lost), YV_OK);
    _YVCC_INTVALUE_EX_T answer{};
    QCOMPARE(YV_CC_GetIntValueEx(h, "Answer", &answer), YV_OK);

    QElapsedTimer clock;
    clock.start();
    if (silentAfterMs < 0) {
        QCOMPARE(YV_CC_SetCommandValue(h, "UserSetSave"), YV_OK);
        qInfo("the command took %lld ms", clock.elapsed());
        QCOMPARE(peer.reg(kLongRegister), 1u);
        // The camera is still there: its questions left for later are answered now.
        QCOMPARE(YV_CC_GetIntValueEx(h, "Answer", &answer), YV_OK);
        QCOMPARE(answer.nCurValue, 42);
        QTest::qWait(1000);
        QCOMPARE(lost.load(), 0);
    } else {
        std::thread silence([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(silentAfterMs));
            peer.stop();
        });
        QVERIFY(YV_CC_SetCommandValue(h, "UserSetSave") != YV_OK);
        silence.join();
        QTRY_COMPARE_WITH_TIMEOUT(lost.load(), 1, 10000);
        qInfo("the loss was told %lld ms after the camera went silent", clock.elapsed() - silentAfterMs);
        QCOMPARE(YV_CC_GetIntValueEx(h, "Answer", &answer), YV_E_NETER);
    }
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

// Far longer than the layer's own wait for an answer: a take-over given up
// early would hold the camera up past Aravis's retries of its first read.
void tst_GigELongCommand::slowGrantOfControlOpens()
{
    GvcpPeer peer;
    peer.memory = memory();
    peer.registers[kAnswerRegister] = 42;
    peer.slowRegister = kCcp;
    peer.slowWriteMs = 2000;
    QVERIFY(peer.start(m_pair.camera()));
    const YV_CC_DEVICE_INFO info = peerBlock();
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(peer.reg(kCcp), 2u);
    _YVCC_INTVALUE_EX_T answer{};
    QCOMPARE(YV_CC_GetIntValueEx(h, "Answer", &answer), YV_OK);
    QCOMPARE(answer.nCurValue, 42);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
}

QTEST_GUILESS_MAIN(tst_GigELongCommand)
#include "tst_GigELongCommand.moc"
