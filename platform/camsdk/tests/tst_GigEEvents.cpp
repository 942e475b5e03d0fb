// Device events of a real GigE Vision device: the layer points the device's
// message channel at its own socket; the test sends the device's EVENT
// packets from the device's address on loopback.
#include <QNetworkDatagram>
#include "NetnsProcess.h"
#include "EventCollector.h"
#include "FakeGvCamera.h"
#include "YVCameraControl.h"

#include <QTest>
#include <QUdpSocket>

#include <QtEndian>

namespace {

// Sends hand-built event packets over loopback to the port the layer wrote into the fake camera's
// registers, then checks the acknowledgements and the records given to the callback. One camera
// process, one handle and one collector serve the whole class. The test functions depend on their
// declared order: the first stores the channel port, the middle ones send to it, and the last
// closes the handle and so ends the channel.
const uint32_t kRegChannelCount = 0x0900;
const uint32_t kRegPort = 0x0B00;
const uint32_t kRegDestination = 0x0B10;
const uint8_t kFlagAck = 0x01;
const uint8_t kFlagExtendedId = 0x10;
const uint16_t kEventCmd = 0x00C0;
const uint16_t kEventDataCmd = 0x00C2;

// A failed read gives 0xFFFFFFFF, which matches none of the values expected here (0, 0x7F000001,
// or a port up to 0xFFFF), so it cannot pass as a good one.
uint32_t readRegister(void* h, uint32_t address)
{
    uchar be[4] = {};
    if (YV_CC_ReadMemory(h, be, address, 4) != YV_OK)
        return 0xFFFFFFFF;
    return qFromBigEndian<quint32>(be);
}

// Register values travel in big-endian order, whatever the host's own order.
int writeRegister(void* h, uint32_t address, uint32_t value)
{
    uchar be[4];
    qToBigEndian<quint32>(value, be);
    return YV_CC_WriteMemory(h, be, address, 4);
}

QByteArray be16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(v, b.data());
    return b;
}

QByteArray be32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// An 8-byte header goes before the payload: key byte, flags, command, payload size and request id.
// The size leaves out the header, so two 16-byte events give 32 in a 40-byte datagram. It is a
// 16-bit field, so a payload must stay below 65536 bytes.
QByteArray packet(uint8_t flags, uint16_t command, uint16_t request, const QByteArray& payload)
{
    return QByteArray(1, '\x42') + char(flags) + be16(command) + be16(uint16_t(payload.size())) + be16(request)
        + payload;
}

// The GigE Vision 1.x event: 16 bytes.
QByteArray v1Event(uint16_t id, uint16_t channel, uint16_t block, uint64_t timestamp)
{
    // The timestamp goes out high half first, the cast dropping the upper bits of the low half:
    // 0x0000000112345678 becomes 0x00000001, then 0x12345678.
    return be16(0) + be16(id) + be16(channel) + be16(block) + be32(uint32_t(timestamp >> 32))
        + be32(uint32_t(timestamp));
}

// With extended ids: its size first, then a 64-bit block id.
QByteArray extendedEvent(uint16_t id, uint16_t channel, uint64_t block, uint64_t timestamp)
{
    // The size counts itself: four 16-bit fields and two 64-bit ones make 8 + 16 = 24 bytes. The
    // old 16-bit block field stays 0, and block 0x100000002 is sent as the words 1 and 2.
    return be16(24) + be16(id) + be16(channel) + be16(0) + be32(uint32_t(block >> 32)) + be32(uint32_t(block))
        + be32(uint32_t(timestamp >> 32)) + be32(uint32_t(timestamp));
}

} // namespace

class tst_GigEEvents : public QObject
{
    Q_OBJECT

private:
    FakeGvCamera m_fake;
    YV_CC_DEVICE_INFO m_info{};
    void* m_h = nullptr;
    // Registered with the handle by address, so it must outlive the handle, which
    // cleanupTestCase() destroys.
    EventCollector m_events;
    QUdpSocket m_device; // sends from the device's address, 127.0.0.1
    // Stays 0 until the first test function has read a valid port; the later ones check it so that
    // they fail at once rather than send to port 0.
    quint16 m_channelPort = 0;

    void send(QUdpSocket& from, const QByteArray& bytes);
    // The acknowledgement the layer sent back, as {command, ack id}; {0, 0} when none came.
    QPair<uint16_t, uint16_t> ack();

private slots:
    void initTestCase();
    void cleanupTestCase();

    void openPointsTheChannelAtTheLayer();
    void eventPacketsBecomeRecords();
    void repeatedRequestIsAcknowledgedOnce();
    void otherSendersAreIgnored();
    void closeSwitchesTheChannelOff();
};

void tst_GigEEvents::initTestCase()
{
    YV_CC_SetVirtualCameraEnabled(false);
    QString why;
    QVERIFY2(m_fake.start("TQFAKEEV", &m_info, &why), qPrintable(why));
    QCOMPARE(m_info.SpecialInfo.stGigEInfo.nCurrentIp, 0x7F000001u);
    // Aravis's fake device reports no message channel; give it one.
    QCOMPARE(YV_CC_CreateHandle(&m_h, &m_info), YV_OK);
    // This first open serves only to reach the registers. The layer sets up the channel while
    // opening, so the channel count must be written first and the device then closed and opened
    // again.
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(readRegister(m_h, kRegPort), 0u);
    QCOMPARE(writeRegister(m_h, kRegChannelCount, 1), YV_OK);
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(m_h, YV_ACCESS_Control, 0), YV_OK);
    QCOMPARE(YV_CC_RegisterAllEventCallBack(m_h, &EventCollector::callback, &m_events), YV_OK);
    // Port 0 lets the system choose a free port; the address is what has to match the camera's.
    QVERIFY(m_device.bind(QHostAddress(QHostAddress::LocalHost), 0));
}

// The handle goes first, while the camera process can still answer it. It is null if the setup
// failed early.
void tst_GigEEvents::cleanupTestCase()
{
    if (m_h)
        YV_CC_DestroyHandle(m_h);
    m_fake.stop();
}

void tst_GigEEvents::send(QUdpSocket& from, const QByteArray& bytes)
{
    QCOMPARE(from.writeDatagram(bytes, QHostAddress::LocalHost, m_channelPort), qint64(bytes.size()));
}

QPair<uint16_t, uint16_t> tst_GigEEvents::ack()
{
    // Pending datagrams are checked first, because waiting only reacts to new arrivals and could
    // miss an answer already queued.
    if (!m_device.hasPendingDatagrams() && !m_device.waitForReadyRead(5000))
        return {0, 0};
    const QByteArray a = m_device.receiveDatagram().data();
    // A wrong length or a non-zero status gives a pair that no test expects, distinct from the {0,
    // 0} of silence.
    if (a.size() != 8 || qFromBigEndian<quint16>(a.constData()) != 0)
        return {0xFFFF, 0xFFFF};
    return {qFromBigEndian<quint16>(a.constData() + 2), qFromBigEndian<quint16>(a.constData() + 6)};
}

void tst_GigEEvents::openPointsTheChannelAtTheLayer()
{
    QCOMPARE(readRegister(m_h, kRegDestination), 0x7F000001u);
    const uint32_t port = readRegister(m_h, kRegPort);
    // Port 0 would mean that the channel is off.
    QVERIFY(port > 0 && port <= 0xFFFF);
    m_channelPort = quint16(port);
}

void tst_GigEEvents::eventPacketsBecomeRecords()
{
    QVERIFY(m_channelPort);
    m_events.clear();
    // Two events in one packet; names come from the device's EventSelector
    // entries, else from the standard's table.
    send(m_device,
        packet(kFlagAck, kEventCmd, 7, v1Event(0x9002, 0, 17, 0x0000000112345678ull) + v1Event(0x0003, 1, 18, 42)));
    // The answer's command is the request's plus one, 0x00C0 to 0x00C1, and it repeats the request
    // id. Two events in one packet still get one answer.
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(7)));
    send(m_device,
        packet(
            kFlagAck | kFlagExtendedId, kEventCmd, 8, extendedEvent(0x9003, 0, 0x100000002ull, 0xABCDEF0123456789ull)));
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(8)));
    // Bytes after the 16-byte event become the record's data, here the 7 bytes of the text.
    send(m_device, packet(kFlagAck, kEventDataCmd, 9, v1Event(0xA001, 0, 5, 99) + QByteArray("payload")));
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C3), uint16_t(9)));
    // Without the acknowledge flag no answer comes; the next answer is for 11.
    send(m_device, packet(0, kEventCmd, 10, v1Event(0x9000, 0, 0, 1)));
    send(m_device, packet(kFlagAck, kEventCmd, 11, v1Event(0x9001, 0, 0, 2)));
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(11)));

    // Records arrive on another thread and may trail the acknowledgements, hence the retry.
    // Packets 7 to 11 carry 2 + 1 + 1 + 1 + 1 = 6 events, so the unacknowledged one is recorded
    // too.
    QTRY_COMPARE(m_events.count(), 6);
    const QVector<CollectedEvent> e = m_events.events();
    QCOMPARE(e[0].name, QByteArray("FrameStart"));
    QCOMPARE(e[0].id, uint16_t(0x9002));
    QCOMPARE(e[0].channel, uint16_t(0));
    QCOMPARE(e[0].blockId, uint64_t(17));
    QCOMPARE(e[0].timestamp, uint64_t(0x0000000112345678ull));
    QCOMPARE(e[1].name, QByteArray("EndOfExposure"));
    QCOMPARE(e[1].channel, uint16_t(1));
    QCOMPARE(e[1].timestamp, uint64_t(42));
    QCOMPARE(e[2].name, QByteArray("ExposureEnd"));
    QCOMPARE(e[2].blockId, uint64_t(0x100000002ull));
    QCOMPARE(e[2].timestamp, uint64_t(0xABCDEF0123456789ull));
    // An id without a name in either source gets this general name.
    QCOMPARE(e[3].name, QByteArray("Event"));
    QCOMPARE(e[3].id, uint16_t(0xA001));
    QCOMPARE(e[3].data, QByteArray("payload"));
    QVERIFY(e[2].data.isEmpty());
    QCOMPARE(e[4].name, QByteArray("AcquisitionStart"));
    QCOMPARE(e[5].name, QByteArray("AcquisitionEnd"));
    for (const CollectedEvent& one : e)
        QVERIFY(!one.onCallerThread);
}

void tst_GigEEvents::repeatedRequestIsAcknowledgedOnce()
{
    QVERIFY(m_channelPort);
    m_events.clear();
    const QByteArray first = packet(kFlagAck, kEventCmd, 20, v1Event(0x9002, 0, 1, 1));
    send(m_device, first);
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(20)));
    // The device did not hear the answer and sends the same request again.
    send(m_device, first);
    // The repeat is answered again, but it must not add a second record.
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(20)));
    send(m_device, packet(kFlagAck, kEventCmd, 21, v1Event(0x9003, 0, 1, 2)));
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(21)));
    // Request 21 is a marker: once its event is in, a second record from the repeated request 20
    // would be in as well. A total of 2 therefore means one record each.
    QTRY_COMPARE(m_events.countOf(0x9003), 1);
    QCOMPARE(m_events.count(), 2);
}

void tst_GigEEvents::otherSendersAreIgnored()
{
    QVERIFY(m_channelPort);
    m_events.clear();
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress("127.0.0.5"), 0));
    send(stranger, packet(kFlagAck, kEventCmd, 30, v1Event(0x9000, 0, 0, 1)));
    // The packet from the right address follows as a marker, so the test need not wait out a
    // timeout to show that nothing came of the first.
    send(m_device, packet(kFlagAck, kEventCmd, 31, v1Event(0x9001, 0, 0, 2)));
    QCOMPARE(ack(), qMakePair(uint16_t(0x00C1), uint16_t(31)));
    QTRY_COMPARE(m_events.count(), 1);
    QCOMPARE(m_events.events().first().id, uint16_t(0x9001));
    // Answers go out in arrival order, so one for the stranger would be here by now.
    QVERIFY(!stranger.hasPendingDatagrams());
}

void tst_GigEEvents::closeSwitchesTheChannelOff()
{
    QCOMPARE(YV_CC_LocalUpgrade(m_h, "/nonexistent.dav"), YV_E_SUPPORT); // no upgrade path for real devices
    QVERIFY(!YV_CC_IsUpgradeSupported(&m_info));
    // The channel must be off before the check below. m_h stays allocated for cleanupTestCase().
    QCOMPARE(YV_CC_CloseDevice(m_h), YV_OK);
    void* monitor = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&monitor, &m_info), YV_OK);
    // Opening for control would set the channel up again, as in initTestCase(), so a monitor
    // handle reads the register.
    QCOMPARE(YV_CC_OpenDevice(monitor, YV_ACCESS_Monitor, 0), YV_OK);
    QCOMPARE(readRegister(monitor, kRegPort), 0u);
    QCOMPARE(YV_CC_DestroyHandle(monitor), YV_OK);
}

NETNS_TEST_GUILESS_MAIN(tst_GigEEvents)
#include "tst_GigEEvents.moc"
