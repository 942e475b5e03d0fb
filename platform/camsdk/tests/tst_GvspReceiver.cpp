// The multicast stream receiver against a hostile sender: GVSP packets sent to
// its group from the camera end of a namespace pair the test makes, with ids
// no frame can hold and block ids far from the stream's.
// GLib, below the receiver's header, names a field "signals": Qt's keyword must not meet it.
#undef signals
#include "CamGvspReceiver.h"
#include "NetnsPair.h"
#include "NetnsUdpSocket.h"

#include <QByteArray>
#include <QTest>

#include <memory>
#include <thread>

namespace {

const uint32_t kGroup = 0xEFC00707; // 239.192.7.7
const uint16_t kPort = 1042;
const int kWidth = 64, kHeight = 48;
const size_t kPerPacket = 1000;

void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// One packet with 64-bit block and 32-bit packet ids.
QByteArray packet(uint64_t block, uint8_t format, uint32_t id, const QByteArray& body = {})
{
    QByteArray b;
    put32(b, 0);
    b.append(char(0x80 | format)).append(3, '\0');
    put32(b, uint32_t(block >> 32));
    put32(b, uint32_t(block));
    put32(b, id);
    return b + body;
}

QByteArray pixels()
{
    QByteArray p(kWidth * kHeight, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char(i * 7);
    return p;
}

// A whole Mono8 frame as a camera sends it, with 1000 data bytes a packet.
QList<QByteArray> frame(uint64_t block)
{
    QByteArray leader;
    put32(leader, 1); // reserved, payload type image
    put32(leader, 0);
    put32(leader, 42); // time stamp
    put32(leader, 0x01080001); // Mono8
    put32(leader, kWidth);
    put32(leader, kHeight);
    put32(leader, 0);
    put32(leader, 0);
    put32(leader, 0);
    QList<QByteArray> out{packet(block, 1, 0, leader)};
    const QByteArray data = pixels();
    uint32_t id = 1;
    for (int at = 0; at < data.size(); at += int(kPerPacket))
        out << packet(block, 3, id++, data.mid(at, int(kPerPacket)));
    QByteArray trailer;
    put32(trailer, 1);
    put32(trailer, kHeight);
    out << packet(block, 2, id, trailer);
    return out;
}

} // namespace

class tst_GvspReceiver : public QObject
{
    Q_OBJECT

private:
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<NetnsUdpSocket> m_sender;

    void send(const QList<QByteArray>& packets);
    void startReceiver(CamGvspReceiver& receiver);
    // Frames that came out whole with the pixels sent, until none comes.
    int wholeFrames(CamGvspReceiver& receiver);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void packetIdsNoFrameHoldsAreDroppedAndCountedOnce();
    void farOffBlockIdsAreDroppedAndCountedOnce();
};

void tst_GvspReceiver::initTestCase()
{
    // The camera's socket lives in its namespace and sends on its link.
    m_sender.reset(new NetnsUdpSocket(m_pair.camera(), NetnsPair::kCameraIp));
    QVERIFY(m_sender->fd() >= 0);
    in_addr via{};
    via.s_addr = htonl(NetnsPair::kCameraIp);
    QCOMPARE(setsockopt(m_sender->fd(), IPPROTO_IP, IP_MULTICAST_IF, &via, sizeof via), 0);
}

void tst_GvspReceiver::cleanupTestCase()
{
    m_sender.reset();
    m_pair.destroy();
}

void tst_GvspReceiver::send(const QList<QByteArray>& packets)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = htonl(kGroup);
    for (const QByteArray& p : packets) {
        QCOMPARE(sendto(m_sender->fd(), p.constData(), size_t(p.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(p.size()));
        // One at a time, so that the receiver's socket buffer never drops any.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void tst_GvspReceiver::startReceiver(CamGvspReceiver& receiver)
{
    CamGvspReceiver::Config config;
    config.group = kGroup;
    config.port = kPort;
    config.adapterIp = NetnsPair::kHostIp;
    config.deviceIp = NetnsPair::kCameraIp;
    config.bufferCount = 3;
    config.payloadSize = kWidth * kHeight;
    // What a camera reporting GevSCPSPacketSize 40 says: less than the headers.
    config.packetSize = 40;
    QCOMPARE(receiver.start(config), int(YV_OK));
}

int tst_GvspReceiver::wholeFrames(CamGvspReceiver& receiver)
{
    int whole = 0;
    YV_FRAME_OUT f{};
    while (receiver.pop(&f, 2000) == YV_OK) {
        if (f.stFrameInfo.nFrameLen == uint32_t(kWidth * kHeight)
            && QByteArray(reinterpret_cast<const char*>(f.pBufAddr), kWidth * kHeight) == pixels())
            ++whole;
        receiver.release(&f);
    }
    return whole;
}

void tst_GvspReceiver::packetIdsNoFrameHoldsAreDroppedAndCountedOnce()
{
    CamGvspReceiver receiver;
    startReceiver(receiver);
    QList<QByteArray> first = frame(1);
    // Ids 1 and 0xFFFFFFFF with nothing in them, then with data: no size places them.
    const QList<QByteArray> hostile{packet(1, 3, 1), packet(1, 3, 0xFFFFFFFF), packet(1, 3, 0xFFFFFFFF, "xyz"),
        packet(1, 3, 0, "xyz"), packet(1, 1, 0x00FFFFFF), packet(1, 2, 0x7FFFFFFF)};
    for (int i = 0; i < hostile.size(); ++i)
        first.insert(1 + i, hostile[i]);
    send(first);
    send(frame(2));
    QCOMPARE(wholeFrames(receiver), 2);
    const CamStreamCounters c = receiver.counters();
    QCOMPARE(c.completed, 2u);
    QCOMPARE(c.failures, 1u); // the stray packets of the first frame, once
    QCOMPARE(c.missingFrames, 0u);
    QCOMPARE(c.missingPackets, 0u);
}

void tst_GvspReceiver::farOffBlockIdsAreDroppedAndCountedOnce()
{
    CamGvspReceiver receiver;
    startReceiver(receiver);
    send(frame(1));
    // Payload packets of blocks no stream reaches from block 1, and block 0, which none has.
    QList<QByteArray> far;
    for (uint64_t b :
        {uint64_t(1) << 40, (uint64_t(1) << 40) + 7, uint64_t(0xFFFFFFFFFFFFFFFF), uint64_t(5000), uint64_t(0)})
        far << packet(b, 3, 1, "far") << packet(b, 2, 2);
    send(far);
    send(frame(2));
    // A late packet of the frame before is no new frame.
    send({packet(1, 3, 2, "late")});
    send(frame(3));
    QCOMPARE(wholeFrames(receiver), 3);
    const CamStreamCounters c = receiver.counters();
    QCOMPARE(c.completed, 3u);
    QCOMPARE(c.failures, 1u);
    QCOMPARE(c.missingFrames, 0u);

    // A camera that starts its count anew is followed from its next leader on.
    send(frame(uint64_t(1) << 40));
    send(frame((uint64_t(1) << 40) + 2));
    QCOMPARE(wholeFrames(receiver), 2);
    QCOMPARE(receiver.counters().completed, 5u);
    QCOMPARE(receiver.counters().missingFrames, 1u);
}

NETNS_PAIR_TEST_GUILESS_MAIN(tst_GvspReceiver)
#include "tst_GvspReceiver.moc"
