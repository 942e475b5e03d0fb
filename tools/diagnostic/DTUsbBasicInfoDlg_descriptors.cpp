// The descriptor blocks of the USB information view: every walk stays inside the
// bytes its buffer holds, whatever lengths the descriptors claim.
#include "DTUsbBasicInfoDlg.h"

#include "DTUsbBasicInfoDlg_p.h"

#include <NicCfgLib.h>
#include <tqos/usbids.h>

using usbbytes::u16;
using usbbytes::u24;
using usbbytes::u32;

namespace {

// kHidType has its own case in the descriptor walk. The two class-specific types below reach its
// default case instead, where they are decoded only while the current interface is an audio one.
const uint8_t kConfigurationType = 2, kInterfaceType = 4, kEndpointType = 5, kHidType = 0x21;
const uint8_t kClassInterface = 0x24, kClassEndpoint = 0x25;
const int kAudioClass = 1;

// The position in the list is the ConnectionStatus value, so the order is fixed: status 1 must
// find "DeviceConnected". The list is built on the first call and shared afterwards.
const QStringList& connectionStatusNames()
{
    static const QStringList names{QStringLiteral("NoDeviceConnected"), QStringLiteral("DeviceConnected"),
        QStringLiteral("DeviceFailedEnumeration"), QStringLiteral("DeviceGeneralFailure"),
        QStringLiteral("DeviceCausedOvercurrent"), QStringLiteral("DeviceNotEnoughPower")};
    return names;
}

// One row of a code table. A table ends with a row whose name is null, and lookup stops on that
// null rather than on the code.
struct NamedCode {
    quint16 code;
    const char* name;
};

// Terminal types searched by lookup, so the rows need no particular order, but the closing null
// name must stay last or the search runs past the array.
const NamedCode kTerminalTypes[] = {{0x0100, "USB Undefined"}, {0x0101, "USB streaming"},
    {0x01FF, "USB vendor specific"}, {0x0200, "Input Undefined"}, {0x0201, "Microphone"},
    {0x0202, "Desktop microphone"}, {0x0203, "Personal microphone"}, {0x0204, "Omni-directional microphone"},
    {0x0205, "Microphone array"}, {0x0206, "Processing microphone array"}, {0x0300, "Output Undefined"},
    {0x0301, "Speaker"}, {0x0302, "Headphones"}, {0x0303, "Head Mounted Display Audio"},
    {0x0304, "Desktop speaker"}, {0x0305, "Room speaker"}, {0x0306, "Communication speaker"},
    {0x0307, "Low frequency effects speaker"}, {0x0400, "Bi-directional Undefined"}, {0x0401, "Handset"},
    {0x0402, "Headset"}, {0x0403, "Speakerphone, no echo reduction"}, {0x0404, "Echo-suppressing speakerphone"},
    {0x0405, "Echo-canceling speakerphone"}, {0x0500, "Telephony Undefined"}, {0x0501, "Phone line"},
    {0x0502, "Telephone"}, {0x0503, "Down Line Phone"}, {0x0600, "External Undefined"},
    {0x0601, "Analog connector"}, {0x0602, "Digital audio interface"}, {0x0603, "Line connector"},
    {0x0604, "Legacy audio connector"}, {0x0605, "S/PDIF interface"}, {0x0606, "1394 DA stream"},
    {0x0607, "1394 DV stream soundtrack"}, {0x0700, "Embedded Undefined"},
    {0x0701, "Level Calibration Noise Source"}, {0x0702, "Equalization Noise"}, {0x0703, "CD player"},
    {0x0704, "DAT"}, {0x0705, "DCC"}, {0x0706, "MiniDisk"}, {0x0707, "Analog Tape"}, {0x0708, "Phonograph"},
    {0x0709, "VCR Audio"}, {0x070A, "Video Disc Audio"}, {0x070B, "DVD Audio"}, {0x070C, "TV Tuner Audio"},
    {0x070D, "Satellite Receiver Audio"}, {0x070E, "Cable Tuner Audio"}, {0x070F, "DSS Audio"},
    {0x0710, "Radio Receiver"}, {0x0711, "Radio Transmitter"}, {0x0712, "Multi-track Recorder"},
    {0x0713, "Synthesizer"}, {0xFFFF, nullptr}};

const NamedCode kFormatTags[] = {{0x0000, "TYPE_I_UNDEFINED"}, {0x0001, "PCM"}, {0x0002, "PCM8"},
    {0x0003, "IEEE_FLOAT"}, {0x0004, "ALAW"}, {0x0005, "MULAW"}, {0x1000, "TYPE_II_UNDEFINED"}, {0x1001, "MPEG"},
    {0x1002, "AC-3"}, {0x2000, "TYPE_III_UNDEFINED"}, {0x2001, "IEC1937_AC-3"}, {0x2002, "IEC1937_MPEG-1_Layer1"},
    {0x2003, "IEC1937_MPEG-1_Layer2/3 or IEC1937_MPEG-2_NOEXT"}, {0x2004, "IEC1937_MPEG-2_EXT"},
    {0x2005, "IEC1937_MPEG-2_Layer1_LS"}, {0x2006, "IEC1937_MPEG-2_Layer2/3_LS"}, {0xFFFF, nullptr}};

// Indexed directly by wProcessType, 0 to 6. The bound in the Processing branch of
// showAudioDescriptor has to change together with the number of entries here.
const char* const kProcessTypes[] = {"(Undefined Process)", "(Up / Down Mix Process)", "(Dolby Prologic Process)",
    "(3D-Stereo Extender Process)", "(Reverberation Process)", "(Chorus Process)",
    "(Dynamic Range Compressor Process)"};

// Linear search that returns the first match. An unknown code gives an empty string, which callers
// test to leave out the name. Code 0xFFFF also ends up empty, because its row has the null name
// that ends the loop.
QString lookup(const NamedCode* table, quint16 code)
{
    for (; table->name; ++table) {
        if (table->code == code)
            return QString::fromLatin1(table->name);
    }
    return QString();
}

// Takes a masked value, not a strict 0 or 1: flags & 0x10 arrives as 16 and still gives "Yes".
QString yesNo(uint32_t bit)
{
    return bit ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

// nDigits is a minimum width. Shorter values are padded with zeros and longer ones are kept whole:
// 5 with two digits gives 0x05, while 0x1234 with two digits gives 0x1234. Upper-casing happens
// before the prefix is joined in the result, so the x stays lower case.
QString DTUsbBasicInfoDlg::hexText(quint32 value, int nDigits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(nDigits, QLatin1Char('0'));
}

QString DTUsbBasicInfoDlg::vendorName(quint16 vendorId)
{
    return tqos::usbVendorName(vendorId);
}

// Empty for a type that is not in the table; namedRow in showAudioDescriptor then passes an empty
// label.
QString DTUsbBasicInfoDlg::terminalTypeName(quint16 type)
{
    return lookup(kTerminalTypes, type);
}

QString DTUsbBasicInfoDlg::formatTagName(quint16 tag)
{
    return lookup(kFormatTags, tag);
}

// Reads a packed block by fixed offsets: device descriptor at 4 to 21, configuration value at 22,
// speed at 23, address at 25, pipe count at 27 and status at 31 to 34. The pipe entries follow the
// head. The fields are assembled from bytes because several of them lie at odd offsets.
void DTUsbBasicInfoDlg::showConnectionInfo(const uint8_t* info, int length, const UsbStringNode* strings)
{
    // A single check covers all the fixed offsets below, and it also keeps length -
    // kConnectionHeadSize from going negative before the cast to unsigned further down.
    if (!info || length < kConnectionHeadSize)
        return;
    const uint8_t* dd = info + 4; // the device descriptor
    // Two digits are only the minimum, so the 16-bit address and the 32-bit pipe count can go
    // through this helper without losing digits.
    const auto hex2 = [this](const QString& label, uint32_t v) { addInfoRow(label, hexText(v, 2)); };
    addInfoRow(QStringLiteral("Device Descriptor:"), QString());
    addInfoRow(QStringLiteral("bcdUSB:"), hexText(u16(dd + 2), 4));
    hex2(QStringLiteral("bDeviceClass:"), dd[4]);
    hex2(QStringLiteral("bDeviceSubClass:"), dd[5]);
    hex2(QStringLiteral("bDeviceProtocol:"), dd[6]);
    addInfoRow(QStringLiteral("bMaxPacketSize0:"), hexText(dd[7], 2) + QStringLiteral("(%1)").arg(dd[7]));
    const QString vendor = vendorName(quint16(u16(dd + 8)));
    // The vendor name is appended in brackets only when one was found; otherwise the row shows the
    // bare number.
    addInfoRow(QStringLiteral("idVendor:"),
        hexText(u16(dd + 8), 4) + (vendor.isEmpty() ? QString() : QStringLiteral("(%1)").arg(vendor)));
    addInfoRow(QStringLiteral("idProduct:"), hexText(u16(dd + 10), 4));
    addInfoRow(QStringLiteral("bcdDevice:"), hexText(u16(dd + 12), 4));
    const char* const stringLabels[] = {"iManufacturer:", "iProduct:", "iSerialNumber:"};
    // The three string indexes are consecutive bytes, 14 to 16 of the device descriptor, in the
    // order of the labels. Index 0 means the device has no such string, so nothing is looked up
    // for it.
    for (int i = 0; i < 3; ++i) {
        const uint8_t index = dd[14 + i];
        hex2(QLatin1String(stringLabels[i]), index);
        if (index)
            showStringDescriptors(index, strings);
    }
    hex2(QStringLiteral("bNumConfigurations:"), dd[17]);
    addInfoRow(QString(), QString());

    // The status is compared as unsigned before it becomes a list index. A value of 6 or more has
    // no name and adds no row.
    const uint32_t status = u32(info + 31);
    if (status < uint32_t(connectionStatusNames().size()))
        addInfoRow(QStringLiteral("ConnectionStatus:"), connectionStatusNames().at(int(status)));
    hex2(QStringLiteral("Current Config Value:"), info[22]);
    // Byte 3 is SuperSpeed, which the library reports for 5 Gbit/s and up.
    static const char* const speeds[] = {"Low", "Full", "High", "Super"};
    addInfoRow(QStringLiteral("Device Bus Speed:"),
        QLatin1String(info[23] < 4 ? speeds[info[23]] : "Unknown"));
    hex2(QStringLiteral("Device Address:"), u16(info + 25));
    const uint32_t pipes = u32(info + 27);
    hex2(QStringLiteral("Open Pipes:"), pipes);
    // The number of whole pipe entries that the buffer has room for; the division drops a partial
    // one at the end. The loop takes the smaller of this and the reported count, so a count larger
    // than the buffer cannot lead the reads past it.
    const uint32_t fit = uint32_t(length - kConnectionHeadSize) / kPipeInfoSize;
    // Each entry begins with a copy of the endpoint descriptor. Passing 7 as the length keeps
    // showEndpointDescriptor from reading the longer form's fields, even if the copy's own bLength
    // says 10.
    for (uint32_t i = 0; i < qMin(pipes, fit); ++i)
        showEndpointDescriptor(info + kConnectionHeadSize + i * kPipeInfoSize, 7);
}

// Adds one row for each node with this index, so a string present in several languages appears
// once per language, labelled with its language id. A null list or an index without a match adds
// nothing.
void DTUsbBasicInfoDlg::showStringDescriptors(int nIndex, const UsbStringNode* first)
{
    // The size of a node before its text. A node must be at least this long before its index,
    // bLength or next pointer may be read.
    const int head = int(offsetof(UsbStringNode, string));
    for (const UsbStringNode* node = first; node; node = node->next) {
        // The length comes from the library and not from the node itself. It is 0 when unknown,
        // which ends the walk, since the next pointer could not be read either.
        const int room = blockLength(node);
        if (room < head)
            break; // not even its head is known to be there
        // The head has been checked by now, so the loop may still follow this node's next pointer.
        if (node->index != nIndex)
            continue;
        // UTF-16 as the device sent it, up to bLength and inside the node.
        const int units = qMin(qMax(0, node->bLength - 2), room - head) / 2;
        // Text stops at the first zero unit or at the limit. With bLength 10 and 6 bytes of room
        // after the head, the limit is min(8, 6) / 2 = 3 units. A bLength below 2 gives 0 units
        // and an empty quoted string.
        int n = 0;
        while (n < units && node->string[n])
            ++n;
        addInfoRow(hexText(node->languageId, 4), QStringLiteral("\"%1\"").arg(QString::fromUtf16(node->string, n)));
    }
}

// Walks the descriptors that follow one another in a configuration set, stepping by each one's
// bLength. The callees take their bounds from here: a descriptor is handed on only once all its
// bytes are known to lie before end.
void DTUsbBasicInfoDlg::showConfigDescriptors(const uint8_t* set, int length, const UsbStringNode* strings)
{
    if (!set || length < 4)
        return;
    // The set's own wTotalLength is a claim, so the smaller value counts: a total of 64 in a
    // 41-byte buffer stops the walk at 41.
    const int end = qMin(int(u16(set + 2)), length);
    // Class and subclass of the latest accepted interface descriptor. Class-specific descriptors
    // don't name their class, so their meaning depends on the interface they follow. The -1
    // matches no class until the first interface is seen.
    int interfaceClass = -1, interfaceSubClass = -1;
    // Three remaining bytes are required so that the length and type bytes can be read even when
    // bLength is only 1.
    for (int pos = 0; end - pos >= 3;) {
        const uint8_t* d = set + pos;
        const int bLength = d[0];
        // A zero length would never advance pos and the loop would not end. A descriptor reaching
        // past end stops the walk, because no later start can be trusted.
        if (bLength == 0 || pos + bLength > end)
            break;
        switch (d[1]) {
        case kConfigurationType:
            // The detailed views read fixed offsets, so the length is checked here first. A
            // descriptor of another length is dumped as raw bytes instead of being dropped.
            bLength == 9 ? showConfigurationDescriptor(d, strings) : showUnknownDescriptor(d);
            break;
        case kInterfaceType:
            // The 12-byte form carries wNumClasses in its last two bytes; showInterfaceDescriptor
            // tells the forms apart by the same bLength.
            if (bLength == 9 || bLength == 12) {
                interfaceClass = d[5];
                interfaceSubClass = d[6];
                showInterfaceDescriptor(d, strings);
            } else {
                showUnknownDescriptor(d);
            }
            break;
        case kEndpointType:
            bLength == 7 || bLength == 10 ? showEndpointDescriptor(d, bLength) : showUnknownDescriptor(d);
            break;
        case kHidType:
            // Nine bytes are the six fixed ones plus one three-byte report entry. Longer
            // descriptors are accepted because they may list more entries.
            bLength >= 9 ? showHidDescriptor(d) : showUnknownDescriptor(d);
            break;
        default:
            // The order of the test matters: the audio decoder is tried only inside an audio
            // interface, and its false result means that it added no rows, so the raw dump can
            // follow without repeating anything.
            if (interfaceClass != kAudioClass || !showAudioDescriptor(d, interfaceSubClass))
                showUnknownDescriptor(d);
            break;
        }
        pos += bLength;
    }
}

// Requires the 9 bytes checked by showConfigDescriptors. The attribute bits are tested
// independently, so several of the power rows can appear together.
void DTUsbBasicInfoDlg::showConfigurationDescriptor(const uint8_t* d, const UsbStringNode* strings)
{
    addInfoRow(QString(), QString());
    addInfoRow(QStringLiteral("Configuration Descriptor:"), QString());
    addInfoRow(QStringLiteral("wTotalLength:"), hexText(u16(d + 2), 4));
    addInfoRow(QStringLiteral("bNumInterfaces:"), hexText(d[4], 2));
    addInfoRow(QStringLiteral("bConfigurationValue:"), hexText(d[5], 2));
    addInfoRow(QStringLiteral("iConfiguration:"), hexText(d[6], 2));
    if (d[6])
        showStringDescriptors(d[6], strings);
    addInfoRow(QStringLiteral("bmAttributes:"), hexText(d[7], 2));
    if (d[7] & 0x80)
        addInfoRow(QStringLiteral("Bus Powered"), QString());
    if (d[7] & 0x40)
        addInfoRow(QStringLiteral("Self Powered"), QString());
    if (d[7] & 0x20)
        addInfoRow(QStringLiteral("Remote Wakeup"), QString());
    addInfoRow(QString(), QString());
    // The byte counts steps of 2 mA here: 0x32 is 50 steps and shows as 0x32(100 mA).
    addInfoRow(QStringLiteral("MaxPower:"), hexText(d[8], 2) + QStringLiteral("(%1 mA)").arg(2 * d[8]));
}

// Reads bytes 0 to 8, and bytes 10 and 11 only for a bLength of 12. The caller admits just the
// lengths 9 and 12.
void DTUsbBasicInfoDlg::showInterfaceDescriptor(const uint8_t* d, const UsbStringNode* strings)
{
    addInfoRow(QString(), QString());
    addInfoRow(QStringLiteral("Interface Descriptor:"), QString());
    addInfoRow(QStringLiteral("bInterfaceNumber:"), hexText(d[2], 2));
    addInfoRow(QStringLiteral("bAlternateSetting:"), hexText(d[3], 2));
    addInfoRow(QStringLiteral("bNumEndpoints:"), hexText(d[4], 2));
    addInfoRow(QStringLiteral("bInterfaceClass:"), hexText(d[5], 2));
    const uint8_t cls = d[5], sub = d[6];
    addInfoRow(cls == 1 ? QStringLiteral("(Audio)")
            : cls == 3  ? QStringLiteral("(HID)")
            : cls == 9  ? QStringLiteral("(Hub)")
                        : QString(),
        QString());
    addInfoRow(QStringLiteral("bInterfaceSubClass:"), hexText(sub, 2));
    QString subName;
    if (cls == 1 && sub == 1)
        subName = QStringLiteral("(Audio Control)");
    else if (cls == 1 && (sub == 2 || sub == 3))
        subName = QStringLiteral("(Audio Streaming)");
    addInfoRow(subName, QString());
    addInfoRow(QStringLiteral("bInterfaceProtocol:"), hexText(d[7], 2));
    addInfoRow(QStringLiteral("iInterface:"), hexText(d[8], 2));
    if (d[8])
        showStringDescriptors(d[8], strings);
    if (d[0] == 12)
        addInfoRow(QStringLiteral("wNumClasses:"), hexText(u16(d + 10), 4));
}

// Serves both the configuration walk and the open pipes. length is what may really be read from d,
// which for a pipe can be less than the descriptor's bLength.
void DTUsbBasicInfoDlg::showEndpointDescriptor(const uint8_t* d, int length)
{
    addInfoRow(QString(), QString());
    addInfoRow(QStringLiteral("Endpoint Descriptor:"), QString());
    // Bit 7 of the address is the direction: 0x81 is shown as IN and 0x02 as OUT.
    addInfoRow(QStringLiteral("bEndpointAddress:"),
        hexText(d[2], 2) + ((d[2] & 0x80) ? QStringLiteral("  IN") : QStringLiteral("  OUT")));
    static const char* const types[] = {"Control", "Isochronous", "Bulk", "Interrupt"};
    // Only the two low attribute bits select the transfer type; the mask also keeps the index
    // within the four names.
    addInfoRow(QStringLiteral("Transfer Type:"), QLatin1String(types[d[3] & 3]));
    addInfoRow(QStringLiteral("wMaxPacketSize:"), hexText(u16(d + 4), 4) + QStringLiteral("(%1)").arg(u16(d + 4)));
    // A pipe's copy holds 7 bytes whatever its bLength says.
    if (d[0] == 7 || length < 10) {
        addInfoRow(QStringLiteral("bInterval:"), hexText(d[6], 2));
    } else {
        addInfoRow(QStringLiteral("wInterval:"), hexText(u16(d + 6), 4));
        addInfoRow(QStringLiteral("bSyncAddress:"), hexText(d[8], 2));
    }
}

void DTUsbBasicInfoDlg::showHidDescriptor(const uint8_t* d)
{
    addInfoRow(QString(), QString());
    addInfoRow(QStringLiteral("HID Descriptor:"), QString());
    addInfoRow(QStringLiteral("bcdHID:"), hexText(u16(d + 2), 4));
    addInfoRow(QStringLiteral("bCountryCode:"), hexText(d[4], 2));
    addInfoRow(QStringLiteral("bNumDescriptors:"), hexText(d[5], 2));
    // The number of entries is the device's claim, so each must also end within bLength. With
    // bLength 12 and a claim of 3, entries end at 9, 12 and 15, and only the first two are shown.
    for (int i = 0; i < d[5] && 9 + 3 * i <= d[0]; ++i) {
        addInfoRow(QStringLiteral("bDescriptorType:"), hexText(d[6 + 3 * i], 2));
        addInfoRow(QStringLiteral("wDescriptorLength:"), hexText(u16(d + 7 + 3 * i), 4));
    }
}

// The fallback for a descriptor with an unfamiliar type or an unexpected length. The dump covers
// the whole descriptor, including its length and type bytes, and relies on the caller having
// checked d[0] against the buffer.
void DTUsbBasicInfoDlg::showUnknownDescriptor(const uint8_t* d)
{
    addInfoRow(QString(), QString());
    addInfoRow(QStringLiteral("Unknown Descriptor:"), QString());
    addInfoRow(QStringLiteral("bDescriptorType:"), hexText(d[1], 2));
    addInfoRow(QStringLiteral("bLength:"), hexText(d[0], 2));
    showBytes(d, d[0]);
}

// One row per byte, with an empty row closing each group of 16. Twenty bytes give empty rows after
// the 16th and the 20th; exactly 16 give just one, as the final test then fails. A count of 0 adds
// nothing.
void DTUsbBasicInfoDlg::showBytes(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        addInfoRow(hexText(bytes[i], 2), QString());
        if (i % 16 == 15)
            addInfoRow(QString(), QString());
    }
    if (count % 16)
        addInfoRow(QString(), QString());
}

// There is no length parameter, so the caller must supply at least 72 bytes: the bus-powered flag
// is at offset 71, behind the room reserved for the hub descriptor.
void DTUsbBasicInfoDlg::showHubInfo(const uint8_t* hubInformation)
{
    const uint8_t* hd = hubInformation; // the hub descriptor, then the bus-powered flag
    addInfoRow(QStringLiteral("Hub Power:"), hd[71] ? QStringLiteral("Bus Power") : QStringLiteral("Self Power"));
    addInfoRow(QStringLiteral("Number of Ports:"), QString::number(hd[2]));
    // Bits 0 and 1 are power switching, bit 2 the compound flag, bits 3 and 4 over-current
    // protection. For 0x0009 this gives Individual, No and Individual. Two-bit masks keep both
    // lookups within their four names.
    const uint32_t characteristics = u16(hd + 3);
    static const char* const switching[] = {"Ganged", "Individual", "None", "None"};
    addInfoRow(QStringLiteral("Power switching:"), QLatin1String(switching[characteristics & 3]));
    addInfoRow(QStringLiteral("Compound device:"), yesNo(characteristics & 4));
    static const char* const protection[] = {"Global", "Individual", "No Over-current Protection (Bus Power Only)",
        "No Over-current Protection (Bus Power Only)"};
    addInfoRow(QStringLiteral("Over-current Protection:"), QLatin1String(protection[(characteristics >> 3) & 3]));
}

// The extended flags win when present, and the older block is then ignored. Either pointer may be
// null; a non-null one must have four readable bytes.
void DTUsbBasicInfoDlg::showHubCapabilities(const uint8_t* capabilitiesEx, const uint8_t* capabilities)
{
    if (capabilitiesEx) {
        const uint32_t flags = u32(capabilitiesEx);
        addInfoRow(QStringLiteral("Extended Hub Capability Flags:"), hexText(flags, 6));
        const char* const bits[] = {"High speed Capable:", "High speed:", "Mulit-transaction Capable:",
            "Mulit-transaction ON:", "Root hub:", "Armed for wake on connect:"};
        // The label order is the bit order. Flags of 0x13 have bits 0, 1 and 4 set, so High speed
        // Capable, High speed and Root hub show Yes.
        for (int i = 0; i < 6; ++i)
            addInfoRow(QLatin1String(bits[i]), yesNo(flags & (1u << i)));
        // Bits 6 to 31.
        addInfoRow(QStringLiteral("Reserved (26 bits):"), hexText(flags >> 6, 6));
        return;
    }
    addInfoRow(QStringLiteral("Extended Hub Capabilities UNAVAILABLE"), QString());
    if (capabilities) {
        // Only bit 0 has a meaning here; the others are masked off before the value is shown.
        const uint32_t word = u32(capabilities) & 1;
        addInfoRow(QStringLiteral("Hub Capabilities:"),
            hexText(word, 6) + (word ? QStringLiteral("(High speed)") : QStringLiteral("(Not high speed)")));
    } else {
        addInfoRow(QStringLiteral("Hub Capabilities UNAVAILABLE"), QString());
    }
}

// Audio class descriptors inside an audio interface; false when the descriptor is not
// one of them or its length does not fit its layout (it then goes to the dump).
bool DTUsbBasicInfoDlg::showAudioDescriptor(const uint8_t* d, int nSubClass)
{
    // The caller has verified that this many bytes are present, so every check below is made
    // against L alone.
    const int L = d[0];
    if (L < 3)
        return false;
    const uint8_t type = d[1], subtype = d[2];
    // The order carries meaning. Header to Extension follow control subtypes 1 to 8, General to
    // FormatSpecific follow streaming subtypes 1 to 3, and the headings array uses the same
    // numbering. Control subtype 6 becomes 1 + 6 - 1 = 6, which is Feature. Inserting a value in
    // the middle shifts both mappings.
    enum Member { None, Header, Input, Output, Mixer, Selector, Feature, Processing, Extension, General, Format,
        FormatSpecific, IsoEndpoint };
    // The subtype is read according to the interface's subclass, since the same number means
    // different things in control and streaming interfaces. A class endpoint descriptor is
    // accepted with whatever subtype it has.
    Member m = None;
    if (type == kClassInterface && nSubClass == 1 && subtype >= 1 && subtype <= 8)
        m = Member(Header + subtype - 1);
    else if (type == kClassInterface && nSubClass == 2 && subtype >= 1 && subtype <= 3)
        m = Member(General + subtype - 1);
    else if (type == kClassEndpoint)
        m = IsoEndpoint;

    // The counts the fit rules need, read only where they lie inside the descriptor.
    const int p4 = L > 4 ? d[4] : -1; // mixer and selector pins
    const int p6 = L > 6 ? d[6] : -1; // processing and extension pins
    // The control size lies behind the variable list of source pins, so its position depends on
    // p6. With one pin it is byte 12 and L must be at least 13. A -1 marks a count that isn't
    // there, while 0 is a real count.
    const int n11 = (p6 >= 0 && L > 11 + p6) ? d[11 + p6] : -1;
    bool fits = false;
    // Each layout is checked in full before anything is shown, so the later reads need no checks
    // of their own, apart from Format, whose fields are tested one by one.
    switch (m) {
    case None: return false;
    // The length test comes first so that d[7] is known to exist before it is used as the number
    // of collection entries.
    case Header: fits = L >= 9 && 8 + d[7] <= L; break;
    case Input: fits = L == 12; break;
    case Output: fits = L == 9; break;
    // Ten bytes are fixed: nine around the pins plus the closing iMixer. Whatever exceeds 10 + p4
    // is the control bitmap, possibly empty.
    case Mixer: fits = p4 >= 0 && L >= 10 + p4; break;
    case Selector: fits = p4 >= 0 && L >= 6 + p4; break;
    // The size must be tested for zero before it is used as a divisor. What remains after seven
    // fixed bytes has to be a whole number of control blocks: L = 10 with size 1 leaves three.
    case Feature: fits = L > 5 && d[5] > 0 && L >= 7 + d[5] && (L - 7) % d[5] == 0; break;
    case Processing:
    // Pins and controls are both variable: one pin and two control bytes need 13 + 1 + 2 = 16
    // bytes. Extra bytes are allowed.
    case Extension: fits = n11 >= 0 && L >= 13 + p6 + n11; break;
    case General: fits = L == 7; break;
    case Format: fits = L >= 4; break;
    case FormatSpecific: fits = true; break;
    case IsoEndpoint: fits = L == 7; break;
    }
    // Leaving before the first row is added keeps a rejected descriptor from being half decoded
    // and then dumped as well.
    if (!fits)
        return false;

    // These helpers read at the given offset unchecked; they depend on the fit test above or, in
    // Format, on a length test beside the call.
    const auto hex2 = [this, d](const char* label, int at) { addInfoRow(QLatin1String(label), hexText(d[at], 2)); };
    const auto hex4 = [this, d](const char* label, int at) {
        addInfoRow(QLatin1String(label), hexText(u16(d + at), 4));
    };
    // wChannelConfig and the type 2 rates are 16-bit fields shown as hex 2.
    const auto word2 = [this, d](const char* label, int at) {
        addInfoRow(QLatin1String(label), hexText(u16(d + at), 2));
    };
    // Labels count from 1 while the bytes are read from offset from onwards.
    const auto pins = [this, d](int count, int from) {
        for (int i = 0; i < count; ++i)
            addInfoRow(QStringLiteral("baSourceID[%1]:").arg(i + 1), hexText(d[from + i], 2));
    };
    const auto namedRow = [this](const QString& name) {
        addInfoRow(name.isEmpty() ? QString() : QStringLiteral("(%1)").arg(name), QString());
    };
    static const char* const headings[] = {"", "Audio Control Interface Header Descriptor:",
        "Audio Control Input Terminal Descriptor:", "Audio Control Output Terminal Descriptor:",
        "Audio Control Mixer Unit Descriptor:", "Audio Control Selector Unit Descriptor:",
        "Audio Control Feature Unit Descriptor:", "Audio Control Processing Unit Descriptor:",
        "Audio Control Extension Unit Descriptor:", "Audio Streaming Class Specific Interface Descriptor:",
        "Audio Streaming Format Type Descriptor:", "Audio Streaming Format Specific Descriptor:",
        "Audio Streaming Class Specific Audio Data Endpoint Descriptor:"};
    addInfoRow(QString(), QString());
    addInfoRow(QLatin1String(headings[m]), QString());
    hex2("bLength:", 0);
    hex2("bDescriptorType:", 1);
    hex2("bDescriptorSubtype:", 2);

    switch (m) {
    case Header:
        hex4("bcdADC:", 3);
        hex4("wTotalLength:", 5);
        hex2("bInCollection:", 7);
        for (int i = 0; i < d[7]; ++i)
            addInfoRow(QStringLiteral("bInCollection[%1]:").arg(i + 1), hexText(d[8 + i], 2));
        break;
    case Input:
        hex2("bTerminalID:", 3);
        hex4("wTerminalType:", 4);
        namedRow(terminalTypeName(quint16(u16(d + 4))));
        hex2("bAssocTerminal:", 6);
        hex2("bNrChannels:", 7);
        word2("wChannelConfig:", 8);
        hex2("iChannelNames:", 10);
        hex2("iTerminal:", 11);
        break;
    case Output:
        hex2("bTerminalID:", 3);
        hex4("wTerminalType:", 4);
        namedRow(terminalTypeName(quint16(u16(d + 4))));
        hex2("bAssocTerminal:", 6);
        hex2("bSoruceID:", 7);
        hex2("iTerminal:", 8);
        break;
    case Mixer:
        hex2("bUnitID:", 3);
        hex2("bNrInPins:", 4);
        pins(p4, 5);
        hex2("bNrChannels:", 5 + p4);
        hex4("wChannelConfig:", 6 + p4);
        hex2("iChannelNames:", 8 + p4);
        addInfoRow(QStringLiteral("bmControls:"), QString());
        // With two pins and L = 13, the bitmap starts at byte 11 and is 13 - 10 - 2 = 1 byte long,
        // and iMixer is byte 12.
        showBytes(d + 9 + p4, L - 10 - p4);
        hex2("iMixer:", L - 1);
        break;
    case Selector:
        hex2("bUnitID:", 3);
        hex2("bNrInPins:", 4);
        pins(p4, 5);
        hex2("iSelector:", 5 + p4);
        break;
    case Feature: {
        const int n = d[5];
        hex2("bUnitID:", 3);
        hex2("bSourceID:", 4);
        hex2("bControlSize:", 5);
        // Entry 0 is the master channel and the rest are the logical channels. For L = 10 and n =
        // 1 the blocks are bytes 6, 7 and 8, which leaves byte 9 for iFeature.
        for (int ch = 0; ch < (L - 7) / n; ++ch) {
            addInfoRow(QStringLiteral("bmaControls[%1]:").arg(ch), QString());
            showBytes(d + 6 + ch * n, n);
        }
        hex2("iFeature:", L - 1);
        break;
    }
    case Processing:
    case Extension: {
        const int p = p6, n = n11;
        hex2("bUnitID:", 3);
        if (m == Processing) {
            hex4("wProcessType:", 4);
            const uint32_t process = u16(d + 4);
            // The bound keeps the index within the seven names; a higher process type gets an
            // empty label.
            addInfoRow(process <= 6 ? QLatin1String(kProcessTypes[process]) : QString(), QString());
        } else {
            hex4("wExtensionCode:", 4);
        }
        hex2("bNrInPins:", 6);
        pins(p, 7);
        hex2("bNrChannels:", 7 + p);
        hex4("wChannelConfig:", 8 + p);
        hex2("iChannelNames:", 10 + p);
        hex2("bControlSize:", 11 + p);
        addInfoRow(QStringLiteral("bmControls:"), QString());
        showBytes(d + 12 + p, n);
        hex2(m == Processing ? "iProcessing:" : "iExtension:", 12 + p + n);
        // Bytes left after iProcessing belong to the particular process. With one pin, one control
        // byte and L = 17, iProcessing is byte 14 and the two bytes from 15 on are dumped here.
        if (m == Processing && L - 13 - p - n > 0) {
            addInfoRow(QStringLiteral("Process Specific:"), QString());
            showBytes(d + 13 + p + n, L - 13 - p - n);
        }
        break;
    }
    case General:
        hex2("bTerminalLink:", 3);
        hex2("bDelay:", 4);
        hex4("wFormatTag:", 5);
        namedRow(formatTagName(quint16(u16(d + 5))));
        break;
    case Format: {
        hex2("bFormatType:", 3);
        // freqAt is where the sample rates begin and count is the device's bSamFreqType. For the
        // known layouts a count of -1 means that byte is missing, which skips both the range and
        // the list below.
        int freqAt = 0, count = 0;
        if (d[3] == 1 || d[3] == 3) {
            const char* const labels[] = {"bNrChannels:", "bSubframeSize:", "bBitResolution:", "bSamFreqType:"};
            // A shortened descriptor shows the fields it has and stops at the first one beyond L.
            for (int i = 0; i < 4 && 4 + i < L; ++i)
                hex2(labels[i], 4 + i);
            freqAt = 8;
            count = L > 7 ? d[7] : -1;
        } else if (d[3] == 2) {
            if (L >= 6)
                word2("wMaxBitRate:", 4);
            if (L >= 8)
                word2("wSamplesPerFrame:", 6);
            if (L > 8)
                hex2("bSamFreqType:", 8);
            freqAt = 9;
            count = L > 8 ? d[8] : -1;
        }
        // Rates are 24-bit values, low byte first: the bytes 80 BB 00 are shown as 0x00BB80(48000
        // Hz).
        const auto freq = [this, d](const QString& label, int at) {
            addInfoRow(label, hexText(u24(d + at), 6) + QStringLiteral("(%1 Hz)").arg(u24(d + at)));
        };
        // A count of 0 stands for a continuous range, given by a lower and an upper rate, instead
        // of a list of separate rates.
        if (count == 0) {
            if (freqAt + 3 <= L)
                freq(QStringLiteral("tLowerSamFreq:"), freqAt);
            if (freqAt + 6 <= L)
                freq(QStringLiteral("tUpperSamFreq:"), freqAt + 3);
        }
        // Both the claimed count and the length limit the list. With rates from byte 8, L = 14 and
        // a count of 3, the entries end at 11, 14 and 17, so two are shown.
        for (int i = 0; i < count && freqAt + 3 * (i + 1) <= L; ++i)
            freq(QStringLiteral("tSamFreq[%1]:").arg(i + 1), freqAt + 3 * i);
        break;
    }
    case FormatSpecific:
        // The length may be exactly 3, in which case there are no bytes to dump and only the
        // heading rows appear.
        showBytes(d + 3, L - 3);
        break;
    case IsoEndpoint:
        hex2("bmAttributes:", 3);
        hex2("bLockDelayUnits:", 4);
        hex4("wLockDelay:", 5);
        break;
    case None:
        break;
    }
    return true;
}
