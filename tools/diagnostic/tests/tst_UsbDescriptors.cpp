// The USB descriptor blocks over byte fixtures, read through the text form of the
// information rows. Buffers carry their length the way the NIC library's do.
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "DTOperateThread.h"
#include "DTUsbBasicInfoDlg.h"
#include "DiagnosticFixture.h"
#include "StructOperateParam.h"
#include "UsbFixture.h"

#include <CUsbBasicDetectInfo.h>
#include <HostDetector.h>
#include <NicCfgLib.h>

#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <vector>

using namespace diagfixture;

namespace {

// A buffer with its length in the 8 bytes before it, as nicCfgBlockLength reads it.
class Block
{
public:
    // Rounds the bytes up to whole words and adds one word for the length: 27 bytes take 4 + 1
    // words. The words start as zero, so the padding is zero as well.
    explicit Block(const QByteArray& bytes)
        : m_words(size_t(bytes.size() + 7) / 8 + 1, 0)
    {
        // The exact byte count is stored, not the rounded size, so reads can be checked to the
        // byte.
        m_words[0] = uint64_t(bytes.size());
        std::memcpy(data(), bytes.constData(), size_t(bytes.size()));
    }
    // Points just past the length word, so the length sits directly before the block. The pointer
    // is good only while this Block lives.
    uint8_t* data() { return reinterpret_cast<uint8_t*>(m_words.data() + 1); }

private:
    // Words instead of bytes keep both the length and the data aligned to 8.
    std::vector<uint64_t> m_words;
};

// Spaces only group the fields. Bytes stay in the order written, so 16-bit values appear low byte
// first: "8680" is 0x8086.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One string node: index, language 0x0409, the UTF-16 text with bLength to match.
QByteArray stringNode(uint8_t index, const QString& text)
{
    // The text starts at byte 14. The first eight bytes stay zero, the index is at 8, the language
    // at 10 and 11, and the string descriptor's own length and type at 12 and 13.
    QByteArray node(14, '\0');
    node[8] = char(index);
    node[10] = 0x09;
    node[11] = 0x04;
    // bLength counts its own two head bytes and two per UTF-16 unit: three characters give 8. The
    // field is one byte, so it can describe at most 126 units.
    node[12] = char(2 + 2 * text.size());
    node[13] = 3;
    node.append(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
    // A terminating zero that bLength does not count.
    node.append(2, '\0');
    return node;
}

// A connection record: the device descriptor, then speed, address, pipes, status.
QByteArray connection(int speed, uint32_t status, uint32_t pipes, const QByteArray& pipeBytes = QByteArray())
{
    // The head comes to 35 bytes: 4 leading, 18 of device descriptor, then configuration, speed, a
    // zero byte, two of address, and four each for pipes and status. Cases that patch a field or
    // cut the record depend on these offsets.
    QByteArray c(4, '\0');
    c += hex("12 01 0002 00 00 00 40 8680 3412 0001 00 02 00 01");
    c += char(1); // current configuration
    c += char(speed);
    c += char(0);
    c += hex("0500");
    // Pipes come before status in the record, the reverse of the parameter order. Both are copied
    // in the machine's byte order.
    for (uint32_t v : {pipes, status})
        c += QByteArray(reinterpret_cast<const char*>(&v), 4);
    return c + pipeBytes;
}

// Picks out the block titles, which are rows with a label ending in "Descriptor:" and an empty
// value after the four-space separator. The order is kept, so a case can compare which blocks were
// shown and in what sequence.
QStringList headings(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines) {
        if (l.endsWith("Descriptor:    "))
            out << l.trimmed();
    }
    return out;
}

// Returns the value of the first row with this label. A missing row gives a marker text instead of
// an empty string, so it can't be mistaken for a row with an empty value.
QString valueOf(const QStringList& lines, const QString& label)
{
    for (const QString& l : lines) {
        if (l.startsWith(label + "    "))
            return l.mid(label.size() + 4);
    }
    return QStringLiteral("<no row>");
}

} // namespace

// One dialog serves nearly all cases: a case builds bytes, calls one show method, and takes the
// rows away with takeLines() for comparison. Qt Test runs the slots in the order they are
// declared, and the last one relies on that.
class tst_UsbDescriptors : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    StructOperateParam m_param;
    // The dialog is given a pointer to this, so it is declared first and, as members are destroyed
    // in reverse order, outlives it.
    CUsbBasicDetectInfo m_empty;
    QScopedPointer<DTUsbBasicInfoDlg> m_dlg;

private slots:
    // The library path, the fixture root and the vendor list have to be in place before the
    // detection run, and the run comes before the dialog, whose blocks need the library's lengths.
    void initTestCase()
    {
        // Registers the pointer type by name, which Qt needs to carry it through queued signals.
        qRegisterMetaType<CDetectInfo*>("CDetectInfo*");
        // The detector loads the library from bin/; the dialogs ask it for buffer lengths.
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
        useFixtureRoot(m_root.path());
        UsbFixture(m_root.path() + "/sys").build();
        // Each line is an id, two spaces and a name. vendorNames() and connectionBlock() expect
        // exactly these two to be found.
        write(m_root.path() + "/sys/usr/share/misc/usb.ids", "05e3  Genesys Logic, Inc.\n8086  Intel Corp.\n");
        m_param.nItems = ItemUSBController;
        DTOperateThread::execOperate(m_param);
        m_dlg.reset(new DTUsbBasicInfoDlg(&m_empty, true));
    }
    // Throws away rows left from the dialog's construction or from a case that stopped early.
    void init() { m_dlg->takeLines(); }

    void configurationInterfaceAndTwoEndpoints()
    {
        // 9 + 9 + 7 + 7 bytes make the 32 of wTotalLength, written "2000". The attributes byte
        // 0xC0 has bits 7 and 6 set for bus and self powered and bit 5 clear, so no remote wakeup
        // row may appear.
        Block set(hex("09 02 2000 01 01 00 c0 fa  09 04 00 00 02 ff 00 00 00"
                      "07 05 81 02 0002 00  07 05 02 03 4000 0a"));
        m_dlg->showConfigDescriptors(set.data(), 32, nullptr);
        const QStringList lines = m_dlg->takeLines();
        QCOMPARE(headings(lines), QStringList({"Configuration Descriptor:", "Interface Descriptor:",
                                      "Endpoint Descriptor:", "Endpoint Descriptor:"}));
        // The descriptor counts power in units of 2 mA: 0xFA is 250, hence 500 mA.
        QCOMPARE(valueOf(lines, "MaxPower:"), QStringLiteral("0xFA(500 mA)"));
        QVERIFY(lines.contains("Bus Powered    ") && lines.contains("Self Powered    "));
        QVERIFY(!lines.contains("Remote Wakeup    "));
        // Bit 7 of the address gives the direction, so 0x81 is IN and 0x02 is OUT.
        QCOMPARE(lines.filter("bEndpointAddress:"), QStringList({"bEndpointAddress:    0x81  IN",
                                                         "bEndpointAddress:    0x02  OUT"}));
        QCOMPARE(lines.filter("Transfer Type:").last(), QStringLiteral("Transfer Type:    Interrupt"));
        QCOMPARE(lines.filter("wMaxPacketSize:").last(), QStringLiteral("wMaxPacketSize:    0x0040(64)"));
        QCOMPARE(lines.last(), QStringLiteral("bInterval:    0x0A"));
    }

    void hidDescriptorReadsItsEntryFromBytesSevenAndEight()
    {
        // The HID descriptor carries its one report entry at the end: type 0x22 in byte 6 and the
        // length "3f00", which is 0x003F, in bytes 7 and 8.
        Block set(hex("09 02 1b00 01 01 00 80 32  09 04 00 00 01 03 01 01 00  09 21 1101 00 01 22 3f00"));
        m_dlg->showConfigDescriptors(set.data(), 27, nullptr);
        const QStringList lines = m_dlg->takeLines();
        QVERIFY(lines.contains("(HID)    "));
        const int hid = lines.indexOf("HID Descriptor:    ");
        QVERIFY(hid > 0);
        QCOMPARE(lines.mid(hid + 1), QStringList({"bcdHID:    0x0111", "bCountryCode:    0x00",
                                         "bNumDescriptors:    0x01", "bDescriptorType:    0x22",
                                         "wDescriptorLength:    0x003F"}));
    }

    // Each row is one class-specific descriptor and the title it must get. Where the length
    // doesn't fit the counts inside, or the subtype is not known for that subclass, the title is
    // empty and the bytes must go to the dump.
    void audioFitRules_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("subclass");
        QTest::addColumn<QString>("heading"); // empty: goes to the dump
        QTest::newRow("header") << hex("0a 24 01 0001 2800 02 01 02") << 1
                                << "Audio Control Interface Header Descriptor:";
        // Eight bytes of head and three claimed interfaces need 11, but bLength is 10. The row
        // above claims two and fits exactly.
        QTest::newRow("header, collection past bLength") << hex("0a 24 01 0001 2800 03 01 02") << 1 << "";
        QTest::newRow("input terminal 12") << hex("0c 24 02 01 0102 00 02 0300 00 00") << 1
                                           << "Audio Control Input Terminal Descriptor:";
        QTest::newRow("input terminal 11") << hex("0b 24 02 01 0102 00 02 0300 00") << 1 << "";
        QTest::newRow("output terminal 9") << hex("09 24 03 02 0103 00 01 00") << 1
                                           << "Audio Control Output Terminal Descriptor:";
        QTest::newRow("mixer, two pins") << hex("0d 24 04 03 02 01 02 02 0300 00 ff 00 00") << 1
                                         << "Audio Control Mixer Unit Descriptor:";
        QTest::newRow("mixer, pins past bLength") << hex("0b 24 04 03 02 01 02 02 0300 00") << 1 << "";
        QTest::newRow("selector") << hex("07 24 05 04 01 01 00") << 1 << "Audio Control Selector Unit Descriptor:";
        // The size in byte 5 is the width of each control entry. Seven fixed bytes leave 10 - 7 =
        // 3, which is three entries of one byte.
        QTest::newRow("feature, size 1") << hex("0a 24 06 05 01 01 01 02 02 00") << 1
                                         << "Audio Control Feature Unit Descriptor:";
        // With entries of size 0 no count can be worked out from the length, so the descriptor is
        // dumped.
        QTest::newRow("feature, size 0") << hex("08 24 06 05 01 00 01 00") << 1 << "";
        // The same three bytes can't be divided into entries of two.
        QTest::newRow("feature, not a multiple") << hex("0a 24 06 05 01 02 01 02 02 00") << 1 << "";
        QTest::newRow("processing") << hex("0f 24 07 06 0100 01 01 02 0300 00 01 00 00") << 1
                                    << "Audio Control Processing Unit Descriptor:";
        QTest::newRow("extension short") << hex("0c 24 08 06 0100 01 01 02 0300 00") << 1 << "";
        QTest::newRow("streaming general") << hex("07 24 01 01 01 0100") << 2
                                           << "Audio Streaming Class Specific Interface Descriptor:";
        QTest::newRow("format type") << hex("0b 24 02 01 02 02 10 01 44ac00") << 2
                                     << "Audio Streaming Format Type Descriptor:";
        QTest::newRow("format specific") << hex("05 24 03 01 02") << 2 << "Audio Streaming Format Specific Descriptor:";
        QTest::newRow("iso endpoint") << hex("07 25 01 00 00 0000") << 2
                                      << "Audio Streaming Class Specific Audio Data Endpoint Descriptor:";
        QTest::newRow("control subtype 9") << hex("04 24 09 00") << 1 << "";
        QTest::newRow("streaming subtype 4") << hex("04 24 04 00") << 2 << "";
    }
    // The interface put before the descriptor decides how its subtype is read: subtype 1 is a
    // header under subclass 1 and the general descriptor under subclass 2.
    void audioFitRules()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, subclass);
        QFETCH(QString, heading);
        const QByteArray iface = subclass == 1 ? hex("09 04 00 00 00 01 01 00 00") : hex("09 04 01 00 01 01 02 00 00");
        const QByteArray set = hex("09 02 0000 01 01 00 80 32") + iface + descriptor;
        QByteArray total = set;
        // wTotalLength was written as 0 and is patched here with the real size. The low byte is
        // enough because the sets stay far below 256 bytes.
        total[2] = char(set.size());
        Block block(total);
        m_dlg->showConfigDescriptors(block.data(), total.size(), nullptr);
        const QStringList lines = m_dlg->takeLines();
        // The tested descriptor is last in the set, so its title is the last one.
        QCOMPARE(headings(lines).last(), heading.isEmpty() ? QStringLiteral("Unknown Descriptor:") : heading);
        QVERIFY(lines.contains(subclass == 1 ? "(Audio Control)    " : "(Audio Streaming)    "));
    }

    void audioRows()
    {
        // A microphone terminal, and a type I format with one 44100 Hz rate.
        Block input(hex("0c 24 02 01 0102 00 02 0300 00 00"));
        QVERIFY(m_dlg->showAudioDescriptor(input.data(), 1));
        QStringList lines = m_dlg->takeLines();
        QCOMPARE(lines.mid(6, 2), QStringList({"wTerminalType:    0x0201", "(Microphone)    "}));
        QCOMPARE(valueOf(lines, "wChannelConfig:"), QStringLiteral("0x03"));
        Block format(hex("0b 24 02 01 02 02 10 01 44ac00"));
        QVERIFY(m_dlg->showAudioDescriptor(format.data(), 2));
        lines = m_dlg->takeLines();
        // The rate is three bytes, low byte first: 44 AC 00 is 0x00AC44, or 44100.
        QCOMPARE(lines.last(), QStringLiteral("tSamFreq[1]:    0x00AC44(44100 Hz)"));
        // A rate count past bLength shows only the rates inside it.
        Block cut(hex("0b 24 02 01 02 02 10 03 44ac00"));
        // Eight bytes before the rates and three per rate: a bLength of 11 has room for one of the
        // three claimed.
        QVERIFY(m_dlg->showAudioDescriptor(cut.data(), 2));
        QCOMPARE(m_dlg->takeLines().filter("tSamFreq").size(), 1);
    }

    // Type 0x24 has its audio meaning only under an audio interface. This one has class 0x0E, so
    // the descriptor is shown as type, length and then every byte, with a blank row to close the
    // dump.
    void classSpecificOutsideAudioIsDumped()
    {
        Block set(hex("09 02 1600 01 01 00 80 32  09 04 00 00 00 0e 01 00 00  04 24 01 02"));
        m_dlg->showConfigDescriptors(set.data(), 22, nullptr);
        const QStringList lines = m_dlg->takeLines();
        const int dump = lines.indexOf("Unknown Descriptor:    ");
        QVERIFY(dump > 0);
        QCOMPARE(lines.mid(dump + 1), QStringList({"bDescriptorType:    0x24", "bLength:    0x04", "0x04    ",
                                          "0x24    ", "0x01    ", "0x02    ", "  "}));
    }

    // A blank row follows each 16 values and also the unfinished last group: 16 + 1 + 1 + 1 makes
    // 19 rows. A length of 0 gives no rows, not even the blank one.
    void dumpOfSeventeenBytes()
    {
        QByteArray bytes(17, '\x5a');
        Block b(bytes);
        m_dlg->showBytes(b.data(), 17);
        const QStringList lines = m_dlg->takeLines();
        QCOMPARE(lines.size(), 19);
        QCOMPARE(lines.count("0x5A    "), 17);
        QCOMPARE(lines.at(16), QStringLiteral("  "));
        QCOMPARE(lines.at(17), QStringLiteral("0x5A    "));
        QCOMPARE(lines.at(18), QStringLiteral("  "));
        m_dlg->showBytes(b.data(), 0);
        QVERIFY(m_dlg->takeLines().isEmpty());
    }

    // Each row ends the walk in another way, and the blocks before that point must still be shown.
    void walkEnds_data()
    {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("blocks");
        const QByteArray config = hex("09 02 2000 01 01 00 80 32");
        const QByteArray iface = hex("09 04 00 00 02 ff 00 00 00");
        const QByteArray ep = hex("07 05 81 02 0002 00");
        // A length of 0 would never move the walk forward, so it has to stop there, although an
        // endpoint follows.
        QTest::newRow("bLength 0") << config + iface + hex("00 05 81") + ep << 32
                                   << QStringList{"Configuration Descriptor:", "Interface Descriptor:"};
        // wTotalLength says 0x20 but the buffer ends inside the first endpoint.
        QTest::newRow("wTotalLength past the buffer")
            << config + iface + ep.left(4) << 22 << QStringList{"Configuration Descriptor:", "Interface Descriptor:"};
        // wTotalLength is 0x12, or 18, which covers the configuration and the interface. The
        // endpoint in bytes 18 to 24 is in the buffer but outside the set, so it is left out.
        QTest::newRow("wTotalLength before the buffer end")
            << hex("09 02 1200 01 01 00 80 32") + iface + ep << 25
            << QStringList{"Configuration Descriptor:", "Interface Descriptor:"};
        // Three bytes can't hold the nine of a configuration descriptor, so nothing is shown.
        QTest::newRow("no room for the head") << config.left(3) << 3 << QStringList{};
    }
    void walkEnds()
    {
        QFETCH(QByteArray, set);
        QFETCH(int, length);
        QFETCH(QStringList, blocks);
        Block b(set);
        m_dlg->showConfigDescriptors(b.data(), length, nullptr);
        QCOMPARE(headings(m_dlg->takeLines()), blocks);
    }

    // The extended flags win when both blocks are given, the plain ones are used when the extended
    // are null, and with neither both are reported as unavailable.
    void hubCapabilities()
    {
        Block ex(hex("ffffffff"));
        Block plain(hex("01000000"));
        m_dlg->showHubCapabilities(ex.data(), plain.data());
        QStringList lines = m_dlg->takeLines();
        QCOMPARE(lines.first(), QStringLiteral("Extended Hub Capability Flags:    0xFFFFFFFF"));
        QCOMPARE(lines.last(), QStringLiteral("Reserved (26 bits):    0x3FFFFFF")); // bits 6 to 31
        QVERIFY(lines.filter("Hub Capabilities").isEmpty());
        QCOMPARE(lines.count("Root hub:    Yes"), 1);

        m_dlg->showHubCapabilities(nullptr, plain.data());
        QCOMPARE(m_dlg->takeLines(), QStringList({"Extended Hub Capabilities UNAVAILABLE    ",
                                         "Hub Capabilities:    0x000001(High speed)"}));
        m_dlg->showHubCapabilities(nullptr, nullptr);
        QCOMPARE(m_dlg->takeLines(), QStringList({"Extended Hub Capabilities UNAVAILABLE    ",
                                         "Hub Capabilities UNAVAILABLE    "}));
    }

    // An unknown speed still gets a row reading "Unknown", while an unknown status gets no row.
    void connectionBlock_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<uint>("status");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("high, connected") << 2 << 1u << "High" << "DeviceConnected";
        QTest::newRow("super, failed enumeration") << 3 << 2u << "Super" << "DeviceFailedEnumeration";
        QTest::newRow("low, not enough power") << 0 << 5u << "Low" << "DeviceNotEnoughPower";
        QTest::newRow("byte 4, status 7") << 4 << 7u << "Unknown" << "<no row>";
    }
    void connectionBlock()
    {
        QFETCH(int, speed);
        QFETCH(uint, status);
        QFETCH(QString, speedText);
        QFETCH(QString, statusText);
        const QByteArray c = connection(speed, status, 0);
        Block b(c);
        m_dlg->showConnectionInfo(b.data(), c.size(), nullptr);
        const QStringList lines = m_dlg->takeLines();
        QCOMPARE(lines.first(), QStringLiteral("Device Descriptor:    "));
        QCOMPARE(valueOf(lines, "Device Bus Speed:"), speedText);
        QCOMPARE(valueOf(lines, "ConnectionStatus:"), statusText);
        // This and the two values below come from the fixed bytes in connection(), with the vendor
        // name added from the list written in initTestCase().
        QCOMPARE(valueOf(lines, "bMaxPacketSize0:"), QStringLiteral("0x40(64)"));
        QCOMPARE(valueOf(lines, "idVendor:"), QStringLiteral("0x8086(Intel Corp.)"));
        QCOMPARE(valueOf(lines, "Device Address:"), QStringLiteral("0x05"));
    }

    void vendorNames_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("value");
        QTest::newRow("intel") << 0x8086u << "0x8086(Intel Corp.)";
        QTest::newRow("genesys") << 0x05E3u << "0x05E3(Genesys Logic, Inc.)";
        QTest::newRow("not in the list") << 0x1234u << "0x1234";
        // Id 0 and an id missing from the list show the bare number, without empty brackets.
        QTest::newRow("id 0") << 0u << "0x0000";
    }
    void vendorNames()
    {
        QFETCH(uint, id);
        QFETCH(QString, value);
        QByteArray c = connection(2, 1, 0);
        // idVendor is at offset 8 of the device descriptor, which starts at byte 4 of the record.
        // The low byte goes first: 0x05E3 is stored as E3 05.
        c[12] = char(id & 0xff);
        c[13] = char(id >> 8);
        Block b(c);
        m_dlg->showConnectionInfo(b.data(), c.size(), nullptr);
        QCOMPARE(valueOf(m_dlg->takeLines(), "idVendor:"), value);
    }

    void pipesStayInsideTheRecord()
    {
        // Four pipes claimed, one held.
        const QByteArray c = connection(2, 1, 4, hex("07 05 81 02 0002 00 00000000"));
        Block b(c);
        m_dlg->showConnectionInfo(b.data(), c.size(), nullptr);
        const QStringList lines = m_dlg->takeLines();
        // The claimed number is shown as it stands, while the endpoint blocks end with the record:
        // its 46 bytes are a head of 35 and one entry of 11.
        QCOMPARE(valueOf(lines, "Open Pipes:"), QStringLiteral("0x04"));
        QCOMPARE(headings(lines).count("Endpoint Descriptor:"), 1);
        // A record shorter than its head shows nothing.
        m_dlg->showConnectionInfo(b.data(), 34, nullptr);
        // 34 is one byte below the 35 that connection() builds as the head.
        QVERIFY(m_dlg->takeLines().isEmpty());
    }

    void stringsAreUtf16UpToBLength()
    {
        // Mixes Chinese, an umlaut and a symbol, so text read as single bytes would not survive
        // the comparison.
        const QString product = QString::fromUtf8("工业相机 Kamera Ü №5");
        Block node(stringNode(2, product));
        QByteArray c = connection(2, 1, 0);
        Block b(c);
        m_dlg->showConnectionInfo(b.data(), c.size(), reinterpret_cast<UsbStringNode*>(node.data()));
        QStringList lines = m_dlg->takeLines();
        // connection() sets iProduct to 2, the index given to the node, so the text must follow
        // directly after this row.
        const int at = lines.indexOf("iProduct:    0x02");
        QVERIFY(at > 0);
        QCOMPARE(lines.at(at + 1), "0x0409    \"" + product + "\"");

        // bLength cuts the text; so does the end of the node.
        QByteArray shorter = stringNode(2, product);
        // 2 + 2 * 4 = 10 bytes leave four characters of text.
        shorter[12] = char(2 + 2 * 4);
        Block cut(shorter);
        m_dlg->showStringDescriptors(2, reinterpret_cast<UsbStringNode*>(cut.data()));
        QCOMPARE(m_dlg->takeLines(), QStringList{"0x0409    \"" + product.left(4) + "\""});
        QByteArray longClaim = stringNode(2, "abc");
        // Claims (200 - 2) / 2 = 99 characters where the node holds three. The length kept by
        // Block is what stops the read.
        longClaim[12] = char(200);
        longClaim.chop(2); // no terminating zero either
        Block over(longClaim);
        m_dlg->showStringDescriptors(2, reinterpret_cast<UsbStringNode*>(over.data()));
        QCOMPARE(m_dlg->takeLines(), QStringList{"0x0409    \"abc\""});
    }

    // Last: it unloads the library, whose length function the other cases use.
    void aLibraryThatCannotSayLengthsGivesNoBlocks()
    {
        {
            // The detector is shared, so it is changed under its lock. The inner block releases
            // the lock before the dialog is built.
            QMutexLocker lock(&dtDetectorLock());
            dtDetector().unloadNicCfgLib();
        }
        // The record is well formed and carries its length, so only the unloaded library can be
        // the reason its blocks are missing.
        Block conn(connection(2, 1, 0));
        UsbDeviceRecord record{};
        record.kind = UsbKindDevice;
        record.connection = conn.data();
        UsbTreeItem device{};
        device.name = u"device";
        device.record = &record;
        // Children hang on a linked list: the root points to this link, which holds the device and
        // no next link.
        UsbTreeLink link{&device, nullptr};
        UsbTreeItem root{};
        root.children = &link;
        CUsbBasicDetectInfo info;
        info.rootItem = &root;
        DTUsbBasicInfoDlg dlg(&info, true);
        // The device keeps its numbered line in the outline, but no descriptor rows follow it.
        QCOMPARE(dlg.getTreeText(), QStringList({"  ", "|     ", "|     ", "|----1: device", "|     ", "|     ", "  "}));
        // The nodes live on the stack, so info lets go of them before its destructor runs.
        info.rootItem = nullptr;
    }
};

QTEST_MAIN(tst_UsbDescriptors)
#include "tst_UsbDescriptors.moc"
