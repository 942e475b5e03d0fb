// FORCEIP, IP configuration and action commands as they reach a device: a
// GVCP port in a network namespace pair the test makes (needs root).
#include "GvcpPeer.h"
#include "NetnsPair.h"
#include "NetnsUdpSocket.h"
#include "YVCameraControl.h"

#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Runs the SDK's IP and action calls against a scripted peer at the camera end of a network link,
// then checks the return codes, the recorded datagrams byte by byte and the peer's registers. A
// test sets how the peer behaves, calls startPeer(), issues the SDK call and reads back commands()
// or reg(). Handles come from hand-made device blocks, so no discovery is needed first. The
// namespace pair is shared by the whole run, while the peer is dropped after each test so that
// recorded commands and registers do not carry over.
const uint16_t kMacHigh = 0x0011;
// Low 32 bits of the MAC, with kMacHigh as the upper 16: together 00:11:1C:00:00:42. FORCEIP
// carries the two parts in separate words.
const uint32_t kMacLow = 0x1C000042;
const uint32_t kForgerIp = 0x0AD50709; // 10.213.7.9, beside the camera

// Builds a camera description with the address and IP mode a test wants, whether or not the peer
// really has them. ipConfig is a set of YV_IP_CURRENT_ flags joined by OR, and fields not set here
// stay zero.
YV_CC_DEVICE_INFO cameraBlock(uint32_t currentIp, uint32_t ipConfig)
{
    YV_CC_DEVICE_INFO info{};
    info.nTLayerType = YV_GIGE_DEVICE;
    info.nTLayerTypeMirror = YV_GIGE_DEVICE;
    info.nMacAddrHigh = kMacHigh;
    info.nMacAddrLow = kMacLow;
    YV_GIGE_DEVICE_INFO& g = info.SpecialInfo.stGigEInfo;
    g.nCurrentIp = currentIp;
    g.nCurrentIpCfg = ipConfig;
    // The host's end of the link, which the tests expect as the source address of the commands.
    g.nNetExport = NetnsPair::kHostIp;
    return info;
}

// Keeps the order of the input, so first() and last() of the result are the earliest and latest
// commands of that kind.
QList<GvcpPeer::Command> ofCode(const QList<GvcpPeer::Command>& all, uint16_t code)
{
    QList<GvcpPeer::Command> out;
    for (const GvcpPeer::Command& c : all)
        if (c.code() == code)
            out << c;
    return out;
}

} // namespace

class tst_GvcpCommands : public QObject
{
    Q_OBJECT

private:
    NetnsPair m_pair;
    // Null between tests. A test that needs special behaviour fills it before startPeer().
    std::unique_ptr<GvcpPeer> m_peer;

    bool startPeer();

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void actionCommandReachesTheDeviceAndAnswersAreCollected_data();
    void actionCommandReachesTheDeviceAndAnswersAreCollected();
    void actionCommandArgumentsAreChecked();
    void forceIpGoesByMacAsABroadcast();
    void forceIpOnAStaticCameraAlsoWritesThePersistentAddress();
    void forceIpRetriesAsSetWhenNobodyAnswers();
    void forceIpTakesTheAnswerOnlyFromTheCamera_data();
    void forceIpTakesTheAnswerOnlyFromTheCamera();
    void setIpConfigWritesTheModeUnderControl_data();
    void setIpConfigWritesTheModeUnderControl();
    void setIpConfigOnAControlledCameraIsBusy();
};

void tst_GvcpCommands::initTestCase()
{
    QString why;
    QVERIFY2(m_pair.createAndEnterHost(&why), qPrintable(why));
    // A second address at the camera's end, equal to kForgerIp, so that another sender can answer
    // beside the peer.
    QVERIFY2(m_pair.addCameraAddress("10.213.7.9", &why), qPrintable(why));
}

// Qt Test runs this after each data row too, and also after a failed check, so a row starts
// without a peer.
void tst_GvcpCommands::cleanup()
{
    m_peer.reset();
}

void tst_GvcpCommands::cleanupTestCase()
{
    // The peer was started in the pair's camera end, so it goes before the pair does.
    m_peer.reset();
    m_pair.destroy();
}

// Starts the peer a test has prepared, or a default one if there is none. Settings such as answer
// or registers therefore belong before this call, on a peer the test has made itself.
bool tst_GvcpCommands::startPeer()
{
    if (!m_peer)
        m_peer.reset(new GvcpPeer);
    return m_peer->start(m_pair.camera());
}

// A timeout of 0 stands for asking no acknowledgement. deviceStatus is what the peer reports and
// what the result list must hand back unchanged.
void tst_GvcpCommands::actionCommandReachesTheDeviceAndAnswersAreCollected_data()
{
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("oneCard");
    QTest::addColumn<unsigned int>("timeout");
    QTest::addColumn<int>("deviceStatus");
    QTest::newRow("broadcast from every card") << false << "255.255.255.255" << false << 200u << 0;
    QTest::newRow("scheduled, from one card") << true << "255.255.255.255" << true << 200u << 0;
    QTest::newRow("subnet broadcast") << false << "10.213.7.255" << false << 200u << 0;
    QTest::newRow("unicast, device says too late") << true << "10.213.7.1" << true << 200u << 0x8016;
    QTest::newRow("no acknowledgement asked") << false << "255.255.255.255" << false << 0u << 0;
}

void tst_GvcpCommands::actionCommandReachesTheDeviceAndAnswersAreCollected()
{
    QFETCH(bool, scheduled);
    QFETCH(QString, destination);
    QFETCH(bool, oneCard);
    QFETCH(unsigned int, timeout);
    QFETCH(int, deviceStatus);
    m_peer.reset(new GvcpPeer);
    m_peer->actionStatus = uint16_t(deviceStatus);
    QVERIFY(startPeer());

    // Owns the characters that pBroadcastAddress points to, so it has to outlive the call.
    const QByteArray dest = destination.toLatin1();
    YV_ACTION_CMD_INFO cmd{};
    cmd.nDeviceKey = 0x12345678;
    cmd.nGroupKey = 0x00000024;
    cmd.nGroupMask = 0xFFFFFFFF;
    cmd.bActionTimeEnable = scheduled;
    // The two halves differ, 0x0000000A and 0x12345678, so swapped words would show in the checks
    // at offsets 20 and 24.
    cmd.nActionTime = int64_t(0x0000000A12345678);
    cmd.pBroadcastAddress = dest.constData();
    cmd.nTimeOut = timeout;
    cmd.bSpecialNetEnable = oneCard;
    cmd.nSpecialNetIP = oneCard ? NetnsPair::kHostIp : 0;
    YV_ACTION_CMD_RESULT_LIST results{};
    QCOMPARE(YV_GIGE_IssueActionCommand(&cmd, &results), 0u);

    // Polls, because with no acknowledgement asked the call's return does not show that the peer
    // has read the datagram yet.
    QTRY_COMPARE(m_peer->commands().size(), 1);
    const GvcpPeer::Command c = m_peer->commands().first();
    QCOMPARE(c.to, ntohl(inet_addr(dest.constData())));
    QCOMPARE(c.from, NetnsPair::kHostIp);
    QCOMPARE(uint8_t(c.bytes[0]), uint8_t(0x42));
    // Bit 0x01 asks for an acknowledgement and 0x80 announces an action time: a scheduled command
    // with a 200 ms timeout has 0x81, an unscheduled one without timeout 0x00.
    QCOMPARE(uint8_t(c.bytes[1]), uint8_t((timeout ? 0x01 : 0) | (scheduled ? 0x80 : 0)));
    QCOMPARE(c.code(), GvcpPeer::kAction);
    // The length field leaves out the 8 header bytes. Two keys and a mask make 12, the 64-bit time
    // adds 8, so the datagrams are 20 or 28 bytes long.
    QCOMPARE(c.word(4) >> 16, scheduled ? 20u : 12u);
    QCOMPARE(c.bytes.size(), scheduled ? 28 : 20);
    QCOMPARE(c.word(8), cmd.nDeviceKey);
    QCOMPARE(c.word(12), cmd.nGroupKey);
    QCOMPARE(c.word(16), cmd.nGroupMask);
    if (scheduled) {
        QCOMPARE(c.word(20), 0x0000000Au);
        QCOMPARE(c.word(24), 0x12345678u);
    }

    if (!timeout) {
        QCOMPARE(results.nNumResults, 0u);
        return;
    }
    QCOMPARE(results.nNumResults, 1u);
    QVERIFY(results.pResults);
    QCOMPARE(QByteArray(results.pResults[0].strDeviceAddress), QByteArray(NetnsPair::kCameraAddress));
    // The device's own status, such as 0x8016, is reported here although the call itself returned
    // 0.
    QCOMPARE(results.pResults[0].nStatus, deviceStatus);
}

void tst_GvcpCommands::actionCommandArgumentsAreChecked()
{
    QVERIFY(startPeer());
    YV_ACTION_CMD_INFO cmd{};
    // The 7 is a marker: the check at the end shows that refused calls left the list alone.
    YV_ACTION_CMD_RESULT_LIST results{7, nullptr};
    QCOMPARE(YV_GIGE_IssueActionCommand(nullptr, &results), 0x80000000u);
    QCOMPARE(YV_GIGE_IssueActionCommand(&cmd, &results), 0x80000000u); // no destination
    cmd.pBroadcastAddress = "10.213.7";
    QCOMPARE(YV_GIGE_IssueActionCommand(&cmd, &results), 0x80000000u);
    cmd.pBroadcastAddress = "255.255.255.255";
    cmd.bSpecialNetEnable = 1; // one card, but none named
    QCOMPARE(YV_GIGE_IssueActionCommand(&cmd, &results), 0x80000000u);
    cmd.nSpecialNetIP = 0x0AD50803; // not an address of this host
    // Checks just the error bit, leaving open which error code an unknown card address gives.
    QVERIFY(YV_GIGE_IssueActionCommand(&cmd, &results) & 0x80000000u);
    QCOMPARE(YV_GIGE_IssueActionCommand(&cmd, nullptr), 0x80000000u);
    QCOMPARE(results.nNumResults, 7u); // filled only when sent
    QVERIFY(m_peer->commands().isEmpty());
}

void tst_GvcpCommands::forceIpGoesByMacAsABroadcast()
{
    QVERIFY(startPeer());
    // A camera in another subnet: only its MAC can reach it. It answers from
    // the address it was given, where the peer listens.
    YV_CC_DEVICE_INFO info = cameraBlock(0xC0A84D05, YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&h, &info), YV_OK);
    QCOMPARE(YV_GIGE_ForceIpEx(h, NetnsPair::kCameraIp, 0xFFFFFF00, 0x0AD507FE), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);

    const QList<GvcpPeer::Command> all = m_peer->commands();
    // A DHCP camera gets the FORCEIP and nothing more, unlike the static one in the next test,
    // which also gets register writes.
    QCOMPARE(all.size(), 1);
    const GvcpPeer::Command& c = all.first();
    QCOMPARE(c.code(), GvcpPeer::kForceIp);
    QCOMPARE(c.to, 0xFFFFFFFFu);
    QCOMPARE(c.from, NetnsPair::kHostIp);
    QCOMPARE(uint8_t(c.bytes[1]) & 0x01, 0x01);
    QCOMPARE(c.word(4) >> 16, 56u);
    QCOMPARE(c.bytes.size(), 8 + 56);
    // The upper MAC part sits in the low half of this word, and the mask leaves the other half out
    // of the comparison.
    QCOMPARE(c.word(8) & 0xFFFF, uint32_t(kMacHigh));
    QCOMPARE(c.word(12), kMacLow);
    // Offsets are the 8 header bytes plus the place in the payload: address at 20, mask at 36,
    // gateway at 52. The gateway's 4 bytes end the 56-byte payload.
    QCOMPARE(c.word(8 + 20), NetnsPair::kCameraIp);
    QCOMPARE(c.word(8 + 36), 0xFFFFFF00u);
    QCOMPARE(c.word(8 + 52), 0x0AD507FEu);
}

void tst_GvcpCommands::forceIpOnAStaticCameraAlsoWritesThePersistentAddress()
{
    QVERIFY(startPeer());
    YV_CC_DEVICE_INFO info = cameraBlock(0xC0A84D05, YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info), YV_OK);
    // The peer answers at 10.213.7.1, so the follow-up writes reach it there.
    QCOMPARE(YV_GIGE_ForceIpEx(h, NetnsPair::kCameraIp, 0xFFFFFF00, 0x0AD507FE), YV_OK);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);

    // The persistent address, mask and gateway registers, which must match the values just forced.
    QCOMPARE(m_peer->reg(0x064C), NetnsPair::kCameraIp);
    QCOMPARE(m_peer->reg(0x065C), 0xFFFFFF00u);
    QCOMPARE(m_peer->reg(0x066C), 0x0AD507FEu);
    const QList<GvcpPeer::Command> writes = ofCode(m_peer->commands(), GvcpPeer::kWriteReg);
    // One write to take control, three for the address values and one to give control back make
    // five; further writes are allowed.
    QVERIFY(writes.size() >= 5);
    // Control has to be claimed before the first address write, so the claim with value 2 leads
    // the list.
    QCOMPARE(writes.first().word(8), GvcpPeer::kCcp);
    QCOMPARE(writes.first().word(12), 2u);
    QCOMPARE(writes.last().word(8), GvcpPeer::kCcp);
    QCOMPARE(writes.last().word(12), 0u); // control given back
}

void tst_GvcpCommands::forceIpRetriesAsSetWhenNobodyAnswers()
{
    m_peer.reset(new GvcpPeer);
    // The peer still records what it receives, which is how the retries can be counted.
    m_peer->answer = false;
    QVERIFY(startPeer());
    YV_CC_DEVICE_INFO info = cameraBlock(0xC0A84D05, YV_IP_CURRENT_DHCP);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&h, &info), YV_OK);
    QCOMPARE(YV_GIGE_SetGvcpTimeout(h, 50), YV_OK);
    QCOMPARE(YV_GIGE_SetRetryGvcpTimes(h, 2), YV_OK);
    QCOMPARE(YV_GIGE_ForceIpEx(h, 0x0AD50732, 0xFFFFFF00, 0), YV_E_TIMEOUT);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    const QList<GvcpPeer::Command> all = m_peer->commands();
    // The first request plus the 2 retries set above.
    QCOMPARE(all.size(), 3);
    // A retry is the same request.
    QCOMPARE(all[1].bytes, all[0].bytes);
    QCOMPARE(all[2].bytes, all[0].bytes);
}

void tst_GvcpCommands::forceIpTakesTheAnswerOnlyFromTheCamera_data()
{
    QTest::addColumn<bool>("cameraAnswers");
    QTest::addColumn<int>("code");
    QTest::newRow("the camera, from its old address") << true << int(YV_OK);
    QTest::newRow("only another host on the link") << false << int(YV_E_TIMEOUT);
}

// Lets a forger race the camera's answer. With the camera silent, the forged acknowledgements must
// not turn the timeout into success.
void tst_GvcpCommands::forceIpTakesTheAnswerOnlyFromTheCamera()
{
    QFETCH(bool, cameraAnswers);
    QFETCH(int, code);
    m_peer.reset(new GvcpPeer);
    m_peer->answerForceIp = cameraAnswers;
    QVERIFY(startPeer());
    // Another host on the link sees the broadcast and answers every FORCEIP first.
    const NetnsUdpSocket forger(m_pair.camera(), kForgerIp);
    QVERIFY(forger.fd() >= 0);
    std::atomic<bool> stop{false};
    std::thread forging([&] {
        // Counts the requests already answered, so a retry gets one forged answer of its own and
        // earlier ones are not answered again.
        int answered = 0;
        while (!stop) {
            const QList<GvcpPeer::Command> asked = ofCode(m_peer->commands(), GvcpPeer::kForceIp);
            for (; answered < asked.size(); ++answered) {
                const GvcpPeer::Command& c = asked[answered];
                // Status 0, acknowledge code 0x0005, length 0 and the id copied from the request.
                // It fits the request, so the sender's address is what must rule it out.
                const uint8_t ack[8] = {0, 0, 0, 0x05, 0, 0, uint8_t(c.bytes[6]), uint8_t(c.bytes[7])};
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(c.fromPort);
                to.sin_addr.s_addr = htonl(c.from);
                sendto(forger.fd(), ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            // Short against the 200 ms timeout below, so the forged answer arrives while the SDK
            // is still waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    YV_CC_DEVICE_INFO info = cameraBlock(NetnsPair::kCameraIp, YV_IP_CURRENT_DHCP);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&h, &info), YV_OK);
    QCOMPARE(YV_GIGE_SetGvcpTimeout(h, 200), YV_OK);
    QCOMPARE(YV_GIGE_SetRetryGvcpTimes(h, 1), YV_OK);
    // Kept for later instead of compared here: a failing QCOMPARE returns at once, and destroying
    // a thread that is not joined ends the program.
    const int result = YV_GIGE_ForceIpEx(h, 0x0AD50732, 0xFFFFFF00, 0);
    stop = true;
    forging.join();
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QCOMPARE(result, code);
    // Unanswered, the request went out again.
    QCOMPARE(ofCode(m_peer->commands(), GvcpPeer::kForceIp).size(), cameraAnswers ? 1 : 2);
}

// Bit 4 is LLA and stays set in all three rows; static adds 1 and DHCP adds 2.
void tst_GvcpCommands::setIpConfigWritesTheModeUnderControl_data()
{
    QTest::addColumn<unsigned int>("type");
    QTest::addColumn<unsigned int>("bits");
    QTest::newRow("LLA") << YV_IP_CFG_LLA << 4u;
    QTest::newRow("static") << YV_IP_CFG_STATIC << 5u;
    QTest::newRow("DHCP") << YV_IP_CFG_DHCP << 6u;
}

void tst_GvcpCommands::setIpConfigWritesTheModeUnderControl()
{
    QFETCH(unsigned int, type);
    QFETCH(unsigned int, bits);
    m_peer.reset(new GvcpPeer);
    // PAUSE reception on, DHCP and LLA; the other bits must survive.
    m_peer->registers
        = {{0x0014, 0x80000006}, {0x0024, NetnsPair::kCameraIp}, {0x0034, 0xFFFFFF00}, {0x0044, 0x0AD507FE}};
    QVERIFY(startPeer());
    YV_CC_DEVICE_INFO info = cameraBlock(NetnsPair::kCameraIp, YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&h, &info), YV_OK);
    QCOMPARE(YV_GIGE_SetIpConfig(h, type), YV_OK);
    // An unknown mode is refused, and the register check below shows that it did not disturb the
    // mode just written.
    QCOMPARE(YV_GIGE_SetIpConfig(h, 0x07000000), YV_E_GC_OUT_OF_RANGE);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);

    // For static, 0x80000006 becomes 0x80000005: the DHCP bit goes, the static bit comes, and the
    // top bit is kept.
    QCOMPARE(m_peer->reg(0x0014), 0x80000000u | bits);
    const bool isStatic = type == YV_IP_CFG_STATIC;
    // Static mode copies the current address, mask and gateway from 0x0024, 0x0034 and 0x0044 into
    // the persistent registers. The other modes leave those at 0.
    QCOMPARE(m_peer->reg(0x064C), isStatic ? NetnsPair::kCameraIp : 0u);
    QCOMPARE(m_peer->reg(0x065C), isStatic ? 0xFFFFFF00u : 0u);
    QCOMPARE(m_peer->reg(0x066C), isStatic ? 0x0AD507FEu : 0u);
    QCOMPARE(m_peer->reg(GvcpPeer::kCcp), 0u);
    const QList<GvcpPeer::Command> writes = ofCode(m_peer->commands(), GvcpPeer::kWriteReg);
    QCOMPARE(writes.first().word(8), GvcpPeer::kCcp);
    QCOMPARE(writes.first().word(12), 2u);
    for (const GvcpPeer::Command& c : m_peer->commands())
        QCOMPARE(c.to, NetnsPair::kCameraIp); // unicast only
}

void tst_GvcpCommands::setIpConfigOnAControlledCameraIsBusy()
{
    m_peer.reset(new GvcpPeer);
    m_peer->ccpStatus = 0x8006; // access denied: another application controls it
    m_peer->registers = {{0x0014, 0x00000006}};
    QVERIFY(startPeer());
    YV_CC_DEVICE_INFO info = cameraBlock(NetnsPair::kCameraIp, YV_IP_CURRENT_DHCP);
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandleWithoutLog(&h, &info), YV_OK);
    QCOMPARE(YV_GIGE_SetIpConfig(h, YV_IP_CFG_STATIC), YV_E_BUSY);
    QCOMPARE(YV_CC_DestroyHandle(h), YV_OK);
    QCOMPARE(m_peer->reg(0x0014), 6u);
    // The one write is the refused claim for control; no mode write follows it.
    QCOMPARE(ofCode(m_peer->commands(), GvcpPeer::kWriteReg).size(), 1);
}

QTEST_GUILESS_MAIN(tst_GvcpCommands)
#include "tst_GvcpCommands.moc"
