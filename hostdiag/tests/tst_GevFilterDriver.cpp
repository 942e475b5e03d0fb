/*
 * Drives GevFilterDriver and its GevFilter... free functions against a simulated device. A test
 * writes the device's behaviour (installed or not, access refused, an error, the answer to a
 * request code) into the store under kKey, makes the calls, then compares return codes and the log
 * in which the device notes opens, controls, reads and closes. Byte strings in that log pin down
 * the exact records sent. init() gives each row a new root, so neither script nor log carries
 * over.
 */
#include "GevFilterDriver.h"
#include "TestRoot.h"

#include <tqos/gevfilter.h>
#include <tqos/simstore.h>

#include <QtEndian>
#include <QTest>

#include <cstring>
#include <functional>

#include <sys/eventfd.h>
#include <unistd.h>

using tqos::SimStore;
using tqos::SimValue;

namespace {

const QString kKey = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\GevFilter");

// One entry per log line. A missing file gives an empty list, so "no log" and "the device was not
// touched" look the same, which packetSizeLimits() relies on.
QStringList simLog()
{
    QFile f(tqos::GevFilterDevice::simLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Called just before the step under test, so that the expected list needs to hold that step's
// lines alone.
void clearLog()
{
    QFile::remove(tqos::GevFilterDevice::simLogPath());
}

void script(const QString& name, quint32 value)
{
    QVERIFY(SimStore::writeValue(kKey, name, SimValue::fromDword(value)));
}

// Record fields are little-endian whatever the host is: le32(7) gives the bytes 07 00 00 00.
QByteArray le32(quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

QByteArray le64(quint64 v)
{
    const quint64 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

// Widens a pointer to the 64 bits that an address takes in the setup record.
quint64 addr(const void* p)
{
    return quint64(reinterpret_cast<quintptr>(p));
}

} // namespace

class TstGevFilterDriver : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        qputenv("TQLV_SIMROOT", (m_root->path() + "/Sim").toUtf8());
        QDir().mkpath(m_root->path() + "/Sim");
        qputenv("TQLV_PLATFORM_GEVFILTER", "sim");
        // bindAdapter() looks local addresses up in the adapter list, so that list is simulated as
        // well.
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        qunsetenv("TQLV_SYSROOT");
    }

    void requestCodesOfBothFamilies_data();
    void requestCodesOfBothFamilies();
    void presenceProbe();
    void setupRecordIsByteExact();
    void packetSizeLimits_data();
    void packetSizeLimits();
    void reducedAccessUsesTheSecondFamily();
    void errorTable_data();
    void errorTable();
    void answersAreCopied();
    void bindAdapterByLocalAddress();
    void bufferListSlots();
    void eventWaits();
    void nullHandles();

private:
    QScopedPointer<TestRoot> m_root;
};

void TstGevFilterDriver::requestCodesOfBothFamilies_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("full");
    QTest::addColumn<uint>("reduced");
    // Full codes are 0x12C000 + (0x200 + n) * 4 and reduced ones 0x120000 + (0x300 + n) * 4. For n
    // = 2 that is 0x202 * 4 = 0x808, hence 0x12C808, and 0x302 * 4 = 0xC08, hence 0x120C08.
    QTest::newRow("setup") << 0x02 << 0x12C808u << 0x120C08u;
    QTest::newRow("statistics") << 0x08 << 0x12C820u << 0x120C20u;
    QTest::newRow("read any") << 0x0A << 0x12C828u << 0x120C28u;
    // The exception to the rule: this request keeps its reduced code in both modes, matching
    // checkAdapter(), which opens without access.
    QTest::newRow("check adapter") << 0x12 << 0x120C48u << 0x120C48u;
    QTest::newRow("word 92") << 0x19 << 0x12C864u << 0x120C64u;
    // Here the access bits are 0x8000 instead of 0xC000: 0x128000 + 0x21F * 4 = 0x12887C.
    QTest::newRow("gvsp timeout, write only") << 0x1F << 0x12887Cu << 0x120C7Cu;
}

void TstGevFilterDriver::requestCodesOfBothFamilies()
{
    QFETCH(int, n);
    QFETCH(uint, full);
    QFETCH(uint, reduced);
    GevFilterDriver driver;
    QCOMPARE(driver.requestCode(n), full);
    driver.reducedAccess = true;
    QCOMPARE(driver.requestCode(n), reduced);
}

void TstGevFilterDriver::presenceProbe()
{
    QCOMPARE(GevFilterIsInstalled(), quint32(GevErrResource));
    script("Installed", 1);
    QCOMPARE(GevFilterIsInstalled(), quint32(GevOk));
    // Present but without read/write access for this caller: still installed.
    script("DenyReadWrite", 1);
    clearLog();
    QCOMPARE(GevFilterIsInstalled(), quint32(GevOk));
    // The probe tries read/write first and falls back to an open with access 0. The refused
    // attempt is logged too, and there is a single close because one open succeeded.
    QCOMPARE(simLog(), QStringList({"open rw", "open 0", "close"}));
    script("Output_120C24", 0);
    // Answers are scripted as hex bytes: 2a 00 00 00 read as little-endian is 42. The string
    // replaces the number written under the same name.
    QVERIFY(SimStore::writeValue(kKey, "Output_120C24", SimValue::fromString("2a000000")));
    QCOMPARE(GevFilterQueryInfo(), 42u);
}

// Fills the fields with distinct values, so a swapped or shifted field shows up in the byte
// comparison. The numbered setup words sit at the offsets in their names, for example setupWord44
// at byte 44 and setupWord112 at byte 112.
void TstGevFilterDriver::setupRecordIsByteExact()
{
    script("Installed", 1);
    GevFilterDriver d;
    d.setPacketSize(8192);
    d.setCameraIp(0xC0A80A02); // 192.168.10.2
    d.setCameraPort(0x12345); // only the low 16 bits go out
    d.setStreamConfig(0x11, 0x22, 0x33);
    // Plain numbers, not open descriptors: the record carries them as values and nothing waits on
    // them in this test.
    const int fds[3] = {7, 8, 9};
    QCOMPARE(d.setEvents(fds, 3), quint32(GevOk));
    d.setupWord44 = 0x44;
    d.setSetupWord48(0x48);
    d.setSetupWord88(0x88);
    d.setupWord92 = 0x92;
    d.setSetupWord108(0x108);
    d.setSetupWord112(0x112);
    d.setResendRetryTimes(3);
    d.setGvspTimeout(500);
    quint8 shared[64] = {};
    int sharedPointerTarget = 0;
    QCOMPARE(d.setSharedBlock(shared, sizeof shared), quint32(GevOk));
    QCOMPARE(d.setSharedPointer(&sharedPointerTarget), quint32(GevOk));
    quint8 entries[2][32] = {};
    const quint64 block[4] = {1, 2, 3, 4};
    GevBufferList list{entries[0], 2, 32, block};
    QCOMPARE(d.setBufferList(list), quint32(GevOk));
    std::strcpy(d.adapterName, "\\DEVICE\\{A1}");

    // Built after the setters, because bufferSlots gets its array in setBufferList() and the
    // record holds that address. Address and port are in network order, c0a80a02 and 2345, while
    // the other numbers are little-endian.
    QByteArray expected;
    expected
        += le32(8192) + QByteArray::fromHex("c0a80a02") + QByteArray::fromHex("2345") + QByteArray::fromHex("0300");
    expected += le32(0x11) + le32(0x22) + le32(7) + le32(8) + le32(9) + le32(2) + le32(0);
    expected += le32(0x33) + le32(0x44) + le32(0x48) + le32(0);
    expected += le64(addr(d.bufferSlots)) + le64(addr(d.bufferBlock)) + le64(addr(shared))
        + le64(addr(&sharedPointerTarget));
    // The 12 is the length of "\DEVICE\{A1}" without its terminator: 8 characters of prefix and 4
    // of name.
    expected += le32(0x88) + le32(0x92) + le64(addr(d.adapterName)) + le32(12) + le32(0x108) + le32(0x112) + le32(3)
        + le32(500);
    // The fields above end at byte 124, and 84 zero bytes fill the record up to 208.
    expected += QByteArray(84, '\0');
    QCOMPARE(expected.size(), GevFilterDriver::kSetupRecordSize);

    clearLog();
    QCOMPARE(d.startStream(), quint32(GevOk));
    QCOMPARE(d.running, 1u);
    // A control line reads: request code, input bytes in hex, size of the output buffer. The setup
    // request expects no answer, hence the 0.
    QCOMPARE(simLog(), QStringList({"open rw", "control 12C808 " + QString::fromLatin1(expected.toHex()) + " 0"}));
    clearLog();
    QCOMPARE(d.stop(), quint32(GevOk));
    // The stop request names the stream by a six-byte key, the camera address followed by its
    // port, both in network order.
    QCOMPARE(simLog(), QStringList({"control 12C834 c0a80a022345 0", "close"}));
}

void TstGevFilterDriver::packetSizeLimits_data()
{
    QTest::addColumn<uint>("size");
    QTest::addColumn<uint>("code");
    // Both ends of the range belong to it: 64 and 10240 pass, 63 and 10241 do not. The verdict
    // comes from startStream(), not from the setter.
    QTest::newRow("63") << 63u << uint(GevErrParameter);
    QTest::newRow("64") << 64u << uint(GevOk);
    QTest::newRow("10240") << 10240u << uint(GevOk);
    QTest::newRow("10241") << 10241u << uint(GevErrParameter);
}

void TstGevFilterDriver::packetSizeLimits()
{
    QFETCH(uint, size);
    QFETCH(uint, code);
    script("Installed", 1);
    GevFilterDriver d;
    d.setPacketSize(size);
    clearLog();
    QCOMPARE(d.startStream(), quint32(code));
    // A refused size never opens the device.
    QCOMPARE(simLog().isEmpty(), code != GevOk);
}

void TstGevFilterDriver::reducedAccessUsesTheSecondFamily()
{
    script("Installed", 1);
    script("DenyReadWrite", 1);
    // The answer has five bytes for a 16-byte buffer, so readPacket() must return the length of
    // the answer and not that of the buffer.
    QVERIFY(SimStore::writeValue(kKey, "Output_120C28", SimValue::fromString("0102030405")));
    GevFilterDriver d;
    d.setPacketSize(1500);
    d.setCameraIp(0x0A000001);
    d.setCameraPort(50010);
    clearLog();
    QCOMPARE(d.startStream(), quint32(GevOk));
    QCOMPARE(d.accessMode(), 2u);
    quint8 buffer[16] = {};
    QCOMPARE(d.readPacket(buffer, sizeof buffer), 5u);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 5), QByteArray::fromHex("0102030405"));
    QCOMPARE(d.signalStream(), quint32(GevOk));
    const QStringList log = simLog();
    // Five lines: the refused read/write open, the open with less access, then the setup, read and
    // signal requests.
    QCOMPARE(log.size(), 5);
    QVERIFY(log[2].startsWith("control 120C08 "));
    QCOMPARE(log[3], QStringLiteral("control 120C28 0a000001c35a 16"));
    QCOMPARE(log[4], QStringLiteral("control 120C5C 0a000001c35a 0"));

    // Full access: the key goes into the caller's buffer and the stream is read.
    script("DenyReadWrite", 0);
    // A second driver is needed to open anew under the changed script; d already holds its reduced
    // access.
    GevFilterDriver full;
    full.setPacketSize(1500);
    full.setCameraIp(0x0A000001);
    full.setCameraPort(50010);
    QCOMPARE(full.startStream(), quint32(GevOk));
    QCOMPARE(full.accessMode(), 1u);
    clearLog();
    // The key takes six bytes, so a five-byte buffer yields 0 and no read at all; the log below
    // holds just the eight-byte read.
    QCOMPARE(full.readPacket(buffer, 5), 0u); // below the key's size
    QCOMPARE(full.readPacket(buffer, 8), 8u);
    QCOMPARE(simLog(), QStringList({"read 0a000001c35a0000"}));
}

void TstGevFilterDriver::errorTable_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<uint>("error");
    QTest::addColumn<uint>("code");
    // The same system error has different results depending on the call: 1168 becomes 0x80000004
    // for commandA, 0x80000007 for copy and 0x8000000D for sendPair. Merging these mappings into
    // one table would break rows here. 0x800000FF stands for errors that a call does not single
    // out.
    QTest::newRow("commandA not found") << "commandA" << 1168u << 0x80000004u;
    QTest::newRow("commandB no outbuf") << "commandB" << 7008u << 0x8000000Du;
    QTest::newRow("signal buffer") << "signalStream" << 122u << 0x8000000Au;
    QTest::newRow("sendValue not found") << "sendValue" << 1168u << 0x80000004u;
    QTest::newRow("copy not found") << "copy" << 1168u << 0x80000007u;
    QTest::newRow("copy no outbuf") << "copy" << 7008u << 0x800000FFu;
    QTest::newRow("queryPair no outbuf") << "queryPair" << 7008u << 0x8000000Du;
    QTest::newRow("readBlockC not found") << "readBlockC" << 1168u << 0x80000007u;
    QTest::newRow("sendPair not found") << "sendPair" << 1168u << 0x8000000Du;
    QTest::newRow("sendPair no outbuf") << "sendPair" << 7008u << 0x800000FFu;
    QTest::newRow("commandC other") << "commandC" << 5u << 0x800000FFu;
    QTest::newRow("setup out of resources") << "start" << 1450u << 0x80000002u;
    QTest::newRow("setup other") << "start" << 31u << 0x800000FFu;
}

void TstGevFilterDriver::errorTable()
{
    QFETCH(QString, operation);
    QFETCH(uint, error);
    QFETCH(uint, code);
    script("Installed", 1);
    GevFilterDriver d;
    d.setPacketSize(1500);
    QCOMPARE(d.startStream(), quint32(GevOk));
    // Scripted after the start has succeeded, since the setup request would otherwise meet the
    // error before the operation under test.
    script("Error", error);
    quint64 a = 0, b = 0;
    quint8 buffer[8];
    // Keys must match the operation names in the data rows. An unknown name makes value() return
    // an empty function, and calling that throws.
    const QMap<QString, std::function<quint32()>> ops = {
        {"commandA", [&] { return d.commandA(); }},
        {"commandB", [&] { return d.commandB(); }},
        {"commandC", [&] { return d.commandC(); }},
        {"signalStream", [&] { return d.signalStream(); }},
        {"sendValue", [&] { return d.sendValue(5); }},
        {"copy", [&] { return d.CopyToImageBuffer(1, 2, 3, 4); }},
        {"queryPair", [&] { return d.queryPair(&a, &b); }},
        {"readBlockC", [&] { return d.readBlockC(buffer, sizeof buffer); }},
        {"sendPair", [&] { return d.sendPair(1, 2, 3); }},
        {"start",
            [&] {
                // d is already running, so the start rows need a fresh driver whose setup runs
                // with the error in place.
                GevFilterDriver other;
                other.setPacketSize(1500);
                return other.startStream();
            }},
    };
    QCOMPARE(ops.value(operation)(), quint32(code));
}

void TstGevFilterDriver::answersAreCopied()
{
    script("Installed", 1);
    GevFilterDriver d;
    quint8 out[64] = {};
    QCOMPARE(d.getStatistics(out, sizeof out), quint32(GevErrParameter)); // not open
    d.setPacketSize(1500);
    QCOMPARE(d.startStream(), quint32(GevOk));
    QByteArray stats;
    // Bytes 1 to 64 differ from one another, so an answer copied short or out of place cannot
    // compare equal.
    for (int i = 0; i < 64; ++i)
        stats.append(char(i + 1));
    QVERIFY(SimStore::writeValue(kKey, "Output_12C820", SimValue::fromString(QString::fromLatin1(stats.toHex()))));
    quint8 shared[64] = {};
    d.setSharedBlock(shared, sizeof shared);
    QCOMPARE(d.getStatistics(out, sizeof out), quint32(GevOk));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 64), stats); // the request's bytes, not the shared block
    QVERIFY(SimStore::writeValue(kKey, "Output_12C820", SimValue::fromString("0102")));
    QCOMPARE(d.getStatistics(out, sizeof out), quint32(GevErrFailed)); // not 64 bytes

    // The bytes e8 03 00 00 are 0x3E8 = 1000. The value must reach the caller and the driver's own
    // gvspTimeout field as well.
    QVERIFY(SimStore::writeValue(kKey, "Output_12887C", SimValue::fromString("e8030000")));
    quint32 timeout = 0;
    QCOMPARE(d.getGvspTimeout(&timeout), quint32(GevOk));
    QCOMPARE(timeout, 1000u);
    QCOMPARE(d.gvspTimeout, 1000u);
    // No output is scripted for this request, and an empty answer must fail instead of passing for
    // a value.
    QCOMPARE(d.getResendRetryTimes(&timeout), quint32(GevErrFailed)); // no answer

    // The answer is 40 bytes long, with the two values at offsets 8 and 24 and zeros in between,
    // so a read at a wrong offset gives 0.
    const QByteArray pair = QByteArray(8, '\0') + le64(11) + QByteArray(8, '\0') + le64(22) + QByteArray(8, '\0');
    QVERIFY(SimStore::writeValue(kKey, "Output_12C84C", SimValue::fromString(QString::fromLatin1(pair.toHex()))));
    quint64 first = 0, second = 0;
    QCOMPARE(d.queryPair(&first, &second), quint32(GevOk));
    QCOMPARE(first, 11u);
    QCOMPARE(second, 22u);

    // The adapter check opens with no access and reads a flag.
    QCOMPARE(d.checkAdapter(), quint32(GevErrNotOpen)); // no adapter bound
    std::strcpy(d.adapterName, "\\DEVICE\\{A1}");
    QCOMPARE(d.checkAdapter(), quint32(GevErrFailed));
    QVERIFY(SimStore::writeValue(kKey, "Output_120C48", SimValue::fromString("00000000")));
    QCOMPARE(d.checkAdapter(), quint32(GevErrAdapter));
    QVERIFY(SimStore::writeValue(kKey, "Output_120C48", SimValue::fromString("01000000")));
    QCOMPARE(d.checkAdapter(), quint32(GevOk));
}

void TstGevFilterDriver::bindAdapterByLocalAddress()
{
    const QString adapters = QStringLiteral("HKLM\\SOFTWARE\\TQLV\\Sim\\Adapters\\");
    // The address bound below is second in the list, so a lookup that stops at an adapter's first
    // address would miss it.
    QVERIFY(SimStore::writeValue(adapters + "{A1}", "IPAddress", SimValue::fromList({"169.254.1.1", "192.168.10.1"})));
    QVERIFY(SimStore::writeValue(adapters + "{A1}", "Index", SimValue::fromDword(3)));
    const QString longName(255, 'n'); // the longest folder name: exactly fills the field
    QVERIFY(SimStore::writeValue(adapters + longName, "IPAddress", SimValue::fromList({"10.9.9.9"})));
    QVERIFY(SimStore::writeValue(adapters + longName, "Index", SimValue::fromDword(4)));
    GevFilterDriver d;
    QCOMPARE(d.bindAdapter(0x0A000001), quint32(GevErrParameter));
    QCOMPARE(QByteArray(d.adapterName), QByteArray());
    QCOMPARE(d.bindAdapter(0xC0A80A01), quint32(GevOk));
    QCOMPARE(QByteArray(d.adapterName), QByteArray("\\DEVICE\\{A1}"));
    QCOMPARE(d.localIp, 0xC0A80A01u);
    QCOMPARE(d.bindAdapter(0x0A090909), quint32(GevOk));
    // The prefix's 8 characters and the folder name's 255 make 263, with one byte left in the
    // field for the terminator.
    QCOMPARE(qstrlen(d.adapterName), uint(GevFilterDriver::kAdapterNameSize - 1));
}

void TstGevFilterDriver::bufferListSlots()
{
    GevFilterDriver d;
    quint8 entries[3][40];
    // Entries are filled with 0x10, 0x11 and 0x12, so a byte in a slot tells which entry it came
    // from.
    for (int i = 0; i < 3; ++i)
        std::memset(entries[i], 0x10 + i, sizeof entries[i]);
    GevBufferList list{entries[0], 2, 40, nullptr};
    QCOMPARE(d.setBufferList(list), quint32(GevOk));
    quint8* slotBytes = d.bufferSlots;
    QCOMPARE(d.bufferCount, 2u);
    // Finding 0x11 at the start of the second slot shows that entries are read 40 bytes apart, as
    // the list says, but stored kSlotSize apart.
    QCOMPARE(slotBytes[GevFilterDriver::kSlotSize + 0], quint8(0x11));
    QCOMPARE(slotBytes[12], quint8(0)); // bytes 12..15 are not copied
    QCOMPARE(slotBytes[27], quint8(0x10));
    QCOMPARE(slotBytes[28], quint8(0)); // the driver's part
    QCOMPARE(d.setBufferList(list), quint32(GevOk));
    // The setup record hands out the address of this array, so a repeated call with the same count
    // must not move it.
    QCOMPARE(d.bufferSlots, slotBytes); // same count: same array
    list.count = 3;
    QCOMPARE(d.setBufferList(list), quint32(GevOk));
    QCOMPARE(d.bufferCount, 3u);
}

void TstGevFilterDriver::eventWaits()
{
    GevFilterDriver d;
    // Waiting before setEvents() has supplied descriptors is an error, not a timeout.
    QCOMPARE(d.waitEvent0(0), quint32(GevErrNotOpen));
    QCOMPARE(d.waitEvent1(0), quint32(GevErrNotOpen));
    int fds[3];
    for (int& fd : fds)
        fd = eventfd(0, EFD_CLOEXEC);
    QCOMPARE(d.setEvents(fds, 2), quint32(GevErrParameter));
    QCOMPARE(d.setEvents(fds, 3), quint32(GevOk));
    // waitEvent0() answers 0 or 1 for "not signalled" or "signalled", whereas waitEvent2() answers
    // with a result code, so the two cannot be tested alike.
    QCOMPARE(d.waitEvent0(0), 0u);
    QCOMPARE(d.waitEvent2(0), quint32(GevErrTimeout));
    const quint64 one = 1;
    // An eventfd takes an eight-byte integer; a non-zero one raises its counter and makes the
    // descriptor readable.
    QCOMPARE(::write(fds[0], &one, sizeof one), ssize_t(sizeof one));
    QCOMPARE(::write(fds[2], &one, sizeof one), ssize_t(sizeof one));
    QCOMPARE(d.waitEvent0(1000), 1u);
    QCOMPARE(d.waitEvent2(1000), quint32(GevOk));
    for (int fd : fds)
        ::close(fd);
}

void TstGevFilterDriver::nullHandles()
{
    quint32 word = 0;
    quint64 a = 0, b = 0;
    quint8 buffer[8];
    // The odd one out: with no place to put the handle, creation reports GevErrResource instead of
    // GevErrNullHandle. GevFilterCheckAdapter() also differs below and reports GevErrNotOpen.
    QCOMPARE(GevFilterCreate(nullptr), quint32(GevErrResource));
    QCOMPARE(GevFilterDestroy(nullptr), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterBindAdapter(nullptr, 1), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterSetPacketSize(nullptr, 1), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterStartStream(nullptr), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterReadPacket(nullptr, buffer, 8), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterGetGvspTimeout(nullptr, &word), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterQueryPair(nullptr, &a, &b), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterWaitEvent1(nullptr, 0), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterAccessMode(nullptr), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterUnsupported(nullptr), quint32(GevErrNullHandle));
    QCOMPARE(GevFilterCheckAdapter(nullptr), quint32(GevErrNotOpen));

    GevFilterHandle h = nullptr;
    QCOMPARE(GevFilterCreate(&h), quint32(GevOk));
    QVERIFY(h);
    // The free forms refuse a null output or a zero value before the call.
    QCOMPARE(GevFilterGetSetupWord112(h, nullptr), quint32(GevErrParameter));
    QCOMPARE(GevFilterSendValue(h, 0), quint32(GevErrParameter));
    QCOMPARE(GevFilterSendPair(h, 1, 0, 0), quint32(GevErrParameter));
    QCOMPARE(GevFilterSetSharedBlock(h, nullptr, 4), quint32(GevErrParameter));
    // The handle is closed in both calls, so the pair fixes the order of checks: the null buffer
    // is refused first, then the missing device.
    QCOMPARE(GevFilterReadBlockC(h, nullptr, 4), quint32(GevErrParameter));
    QCOMPARE(GevFilterReadBlockC(h, buffer, 4), quint32(GevErrNotOpen));
    QCOMPARE(GevFilterCommandA(h), quint32(GevErrNotOpen));
    QCOMPARE(GevFilterUpdateSetupWord44(h, 9), quint32(GevOk)); // stored while closed
    QCOMPARE(GevFilterUnsupported(h), quint32(GevErrFailed));
    // Mode 1 is also what a driver reports before it has opened anything, so it does not prove an
    // open device.
    QCOMPARE(GevFilterAccessMode(h), 1u);
    QCOMPARE(GevFilterDestroy(h), quint32(GevOk));
}

QTEST_GUILESS_MAIN(TstGevFilterDriver)
#include "tst_GevFilterDriver.moc"
