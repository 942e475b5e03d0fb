/*
 * Builds little-endian records from the object's stored settings and sends them to the filter
 * driver through one device. Configuration calls only store values; startStream opens the device
 * and sends them together as the set-up record. Stream requests then name their stream by a
 * six-byte key made of camera address and port. stop ends the stream but keeps the settings, while
 * release also frees the buffer slots. Driver errors are folded into the GevErr codes, and the
 * same error can map differently by request family.
 */
#include "GevFilterDriver.h"

#include <tqos/gevfilter.h>
#include <tqos/netadapters.h>

#include <QByteArray>
#include <QtEndian>

#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <new>

namespace {

const char kDevicePath[] = "\\\\.\\tqGEVFilter";
const char kAdapterPrefix[] = "\\DEVICE\\";
const int kDeviceTypeNetwork = 0x12;
// A function number is a base plus the request number: ReqSetup is 0x202 with full access and
// 0x302 with reduced access.
const int kFullFunction = 0x200;
const int kReducedFunction = 0x300;
const int kAccessRead = 1, kAccessWrite = 2;
// Both ends are accepted by startStream.
const quint32 kMinPacket = 64, kMaxPacket = 10240;
// Four address bytes followed by two port bytes.
const int kKeySize = 6;
const int kRequest40 = 40, kRequest88 = 88, kAdapterRequest = 80;

// Offsets added to a function base by requestCode; renumbering one changes the code the driver
// receives.
enum Request {
    ReqSetup = 0x02,
    ReqStatistics = 0x08,
    ReqQueryInfo = 0x09,
    ReqReadAny = 0x0A,
    ReqBlockA = 0x0B,
    ReqBlockB = 0x0C,
    ReqStop = 0x0D,
    ReqKeepAlive = 0x0E,
    ReqRemainFrame = 0x0F,
    ReqWord44 = 0x10,
    ReqCopy = 0x11,
    ReqCheckAdapter = 0x12,
    ReqQueryPair = 0x13,
    ReqSendValue = 0x14,
    ReqBlockC = 0x15,
    ReqSignal = 0x17,
    ReqSendPair = 0x18,
    ReqWord92 = 0x19,
    ReqCommandA = 0x1A,
    ReqCommandB = 0x1B,
    ReqCommandC = 0x1C,
    ReqWord112 = 0x1D,
    ReqRetry = 0x1E,
    ReqGvspTimeout = 0x1F,
};

// Device type sits from bit 16 up, access in bits 14 and 15, function from bit 2, method in bits 0
// and 1. ReqSetup with full access: 0x120000 | 3 << 14 | 0x202 << 2 = 0x12C808.
quint32 ioctlCode(int access, int function)
{
    const int methodBuffered = 0;
    return quint32(kDeviceTypeNetwork << 16 | access << 14 | function << 2 | methodBuffered);
}

// T decides how many bytes are written, so calls name it wherever the field width matters. Copying
// with memcpy lets the target be unaligned.
template <typename T> void put(quint8* at, T value)
{
    const T le = qToLittleEndian(value);
    std::memcpy(at, &le, sizeof le);
}

// Makes a deep copy, so the result does not depend on the caller's stack record.
QByteArray bytes(const quint8* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

QByteArray word(quint32 v)
{
    quint8 b[4];
    put(b, v);
    return bytes(b, sizeof b);
}

// Widens a pointer to the record's fixed eight bytes. The number keeps nothing alive: the memory
// must stay valid for as long as the driver may use it.
quint64 address(const void* p)
{
    return quint64(reinterpret_cast<quintptr>(p));
}

} // namespace

// devicePath starts zeroed and at most 63 characters are copied, so the terminator stays in place.
GevFilterDriver::GevFilterDriver()
{
    // Bounded copy: the field is 64 bytes whatever the path.
    std::strncpy(devicePath, kDevicePath, sizeof devicePath - 1);
}

GevFilterDriver::~GevFilterDriver()
{
    release();
}

// Picks base and access bits from the current mode. ReqCheckAdapter takes the reduced form even
// under full access, because checkAdapter opens its own device that way: 0x312 << 2 gives
// 0x120C48.
quint32 GevFilterDriver::requestCode(int n) const
{
    if (n == ReqCheckAdapter || reducedAccess)
        return ioctlCode(0, kReducedFunction + n);
    // Tested after the reduced case, so reduced access sends this request without access bits too.
    // With full access it asks for write alone: 0x12887C.
    if (n == ReqGvspTimeout)
        return ioctlCode(kAccessWrite, kFullFunction + n);
    return ioctlCode(kAccessRead | kAccessWrite, kFullFunction + n);
}

// r must hold kSetupRecordSize bytes. Offsets are the driver's layout; clearing first leaves the
// gaps at 36, 52 and from 124 to the end as zeros.
void GevFilterDriver::fillSetupRecord(quint8* r) const
{
    std::memset(r, 0, kSetupRecordSize);
    put<quint32>(r + 0, packetSize);
    // Address and port go out in network order, unlike the other fields: 0xC0A8010A is stored as
    // C0 A8 01 0A.
    const quint32 ipNet = htonl(cameraIp);
    std::memcpy(r + 4, &ipNet, 4);
    const quint16 portNet = htons(quint16(cameraPort));
    std::memcpy(r + 8, &portNet, 2);
    put<quint16>(r + 10, 3);
    put<quint32>(r + 12, setupWord12);
    put<quint32>(r + 16, setupWord16);
    // An event that was not set goes out as 0xFFFFFFFF, from its -1.
    for (int i = 0; i < 3; ++i)
        put<quint32>(r + 20 + 4 * i, quint32(events[i]));
    put<quint32>(r + 32, bufferCount);
    put<quint32>(r + 40, setupWord40);
    put<quint32>(r + 44, setupWord44);
    put<quint32>(r + 48, setupWord48);
    // These fields hold addresses, not contents. The slots, bufferBlock and the caller's shared
    // memory therefore have to stay where they are during the stream.
    put<quint64>(r + 56, address(bufferSlots));
    put<quint64>(r + 64, address(bufferBlock));
    put<quint64>(r + 72, sharedBlock);
    put<quint64>(r + 80, sharedPointer);
    put<quint32>(r + 88, setupWord88);
    put<quint32>(r + 92, setupWord92);
    put<quint64>(r + 96, address(adapterName));
    // Length without the terminator.
    put<quint32>(r + 104, quint32(qstrnlen(adapterName, sizeof adapterName)));
    put<quint32>(r + 108, setupWord108);
    put<quint32>(r + 112, setupWord112);
    put<quint32>(r + 116, resendRetryTimes);
    put<quint32>(r + 120, gvspTimeout);
}

// Does nothing when a device is already open, so each caller may start with it.
bool GevFilterDriver::openDevice()
{
    if (device)
        return true;
    quint32 error = 0;
    device = tqos::GevFilterDevice::open(QByteArray(devicePath), true, &error);
    // Only a refusal of access leads to a second, reduced try; other errors fail at once. The flag
    // is set before any request is built, since requestCode depends on it.
    if (!device && error == tqos::GevErrorAccessDenied && !reducedAccess) {
        reducedAccess = true;
        device = tqos::GevFilterDevice::open(QByteArray(devicePath), false, &error);
    }
    return device != nullptr;
}

// Nulling the pointer makes later calls see a closed device and a second close harmless.
void GevFilterDriver::closeDevice()
{
    delete device;
    device = nullptr;
}

// Needs an open device, as the pointer is not tested here. Null output or error is replaced by a
// local, so callers can ignore either.
bool GevFilterDriver::request(int n, const QByteArray& input, quint32 outputSize, QByteArray* output, quint32* error)
{
    QByteArray scratch;
    quint32 scratchError = 0;
    return device->control(
        requestCode(n), input, outputSize, output ? output : &scratch, error ? error : &scratchError);
}

QByteArray GevFilterDriver::streamKey() const
{
    QByteArray key(kKeySize, '\0');
    const quint32 ipNet = htonl(cameraIp);
    const quint16 portNet = htons(quint16(cameraPort));
    std::memcpy(key.data(), &ipNet, 4);
    std::memcpy(key.data() + 4, &portNet, 2);
    return key;
}

// The target needs at least six bytes; in the fixed records here, bytes 6 and 7 stay zero and the
// first value starts at 8.
void GevFilterDriver::keyInto(quint8* request) const
{
    std::memcpy(request, streamKey().constData(), kKeySize);
}

quint32 GevFilterDriver::mapError(quint32 error, ErrorFamily family, bool ctxMapped)
{
    if (error == tqos::GevErrorInsufficientBuffer)
        return GevErrBuffer;
    // The same driver error means a bad parameter for a command, a missing item for a buffer
    // request and no output for a pair.
    if (error == tqos::GevErrorNotFound)
        return family == FamilyCommand ? GevErrParameter : family == FamilyBuffer ? GevErrNotFound : GevErrNoOutput;
    // Gets its own code only where the caller asks for it; otherwise it ends as GevErrFailed
    // below.
    if (error == tqos::GevErrorCtxNoOutbuf && ctxMapped)
        return GevErrNoOutput;
    return GevErrFailed;
}

// Tests whether the device can be opened and leaves it closed, even if it was open before, so call
// it outside a stream.
quint32 GevFilterDriver::probe()
{
    const bool opened = openDevice();
    closeDevice();
    reducedAccess = false;
    return opened ? GevOk : GevErrResource;
}

// Answers 0 both for a failure and for a driver value of 0. Like probe, it leaves the device
// closed.
quint32 GevFilterDriver::queryInfo()
{
    quint32 value = 0;
    if (openDevice()) {
        QByteArray out;
        if (request(ReqQueryInfo, QByteArray(), 4, &out, nullptr) && out.size() == 4)
            value = qFromLittleEndian<quint32>(out.constData());
    }
    closeDevice();
    reducedAccess = false;
    return value;
}

// Takes the address in host byte order and binds the first adapter that carries it. When nothing
// matches, the previous binding stays as it was.
quint32 GevFilterDriver::bindAdapter(quint32 ip)
{
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        for (const tqos::AdapterAddress& addr : a.ipv4) {
            in_addr parsed;
            if (inet_pton(AF_INET, addr.address.toLatin1().constData(), &parsed) != 1 || ntohl(parsed.s_addr) != ip)
                continue;
            const QByteArray name = QByteArray(kAdapterPrefix) + a.name.toUtf8();
            // One byte must remain for the terminator: the prefix takes 8 of 264, leaving 255 for
            // the adapter's own name.
            if (name.size() >= kAdapterNameSize)
                return GevErrParameter; // refused rather than cut
            // Clears the rest of a longer earlier name.
            std::memset(adapterName, 0, sizeof adapterName);
            std::memcpy(adapterName, name.constData(), size_t(name.size()));
            localIp = ip;
            return GevOk;
        }
    }
    return GevErrParameter;
}

// Takes effect with the next startStream, which copies the words into the set-up record.
quint32 GevFilterDriver::setStreamConfig(quint32 a, quint32 b, quint32 c)
{
    setupWord12 = a;
    setupWord16 = b;
    setupWord40 = c;
    return GevOk;
}

// Stores the first three descriptors and ignores further ones. The caller keeps ownership; nothing
// here closes them.
quint32 GevFilterDriver::setEvents(const int* eventFds, int count)
{
    if (!eventFds || count < 3)
        return GevErrParameter;
    for (int i = 0; i < 3; ++i)
        events[i] = eventFds[i];
    return GevOk;
}

// Repacks the caller's entries into slots of the driver's size. The entries themselves are not
// needed after the call, but the buffers they describe are not copied.
quint32 GevFilterDriver::setBufferList(const GevBufferList& list)
{
    if (list.count && !list.first)
        return GevErrParameter;
    // An unchanged count reuses the array, so its address stays the same. Otherwise the count is
    // zeroed before allocating, and a failed allocation leaves an empty list rather than a count
    // without slots.
    if (list.count != bufferCount || !bufferSlots) {
        delete[] bufferSlots;
        bufferSlots = nullptr;
        bufferCount = 0;
        if (list.count) {
            bufferSlots = new (std::nothrow) quint8[size_t(list.count) * kSlotSize];
            if (!bufferSlots)
                return GevErrResource;
        }
        bufferCount = list.count;
    }
    // Source and target steps differ: with a stride of 40, entry 2 is read at byte 80 and written
    // at byte 192. Bytes 12 to 15 and those from 28 on stay zero.
    for (quint32 i = 0; i < list.count; ++i) {
        quint8* slot = bufferSlots + size_t(i) * kSlotSize;
        const quint8* entry = list.first + size_t(i) * list.stride;
        std::memset(slot, 0, kSlotSize);
        std::memcpy(slot + 0, entry + 0, 8);
        std::memcpy(slot + 8, entry + 8, 4);
        std::memcpy(slot + 16, entry + 16, 8);
        std::memcpy(slot + 24, entry + 24, 4);
    }
    // Without a block the four words from an earlier call remain.
    if (list.block)
        std::memcpy(bufferBlock, list.block, 4 * sizeof(quint64));
    return GevOk;
}

// Only the address is stored, so the memory stays the caller's and must outlive the stream.
quint32 GevFilterDriver::setSharedBlock(void* pointer, quint32 length)
{
    if (!pointer)
        return GevErrParameter;
    sharedBlock = address(pointer);
    sharedBlockLength = length;
    return GevOk;
}

quint32 GevFilterDriver::setSharedPointer(void* pointer)
{
    if (!pointer)
        return GevErrParameter;
    sharedPointer = address(pointer);
    return GevOk;
}

// Opens the device if needed and registers the stream. If the driver refuses the record, the
// device stays open until a call such as stop or release closes it.
quint32 GevFilterDriver::startStream()
{
    // The initial packet size of 0 is refused too, so setPacketSize has to come first.
    if (packetSize < kMinPacket || packetSize > kMaxPacket)
        return GevErrParameter;
    if (!openDevice())
        return GevErrResource;
    quint8 record[kSetupRecordSize];
    fillSetupRecord(record);
    quint32 error = 0;
    if (!request(ReqSetup, bytes(record, sizeof record), 0, nullptr, &error))
        return error == tqos::GevErrorNoSystemResources ? GevErrResource : GevErrFailed;
    // Set only after the driver accepted the stream; keepAliveLoop returns at once while it is not
    // 1.
    running = 1;
    return GevOk;
}

// The order matters: clear the flag so the loop ends, join so that no keep-alive can use the
// device, then send the stop request and close. The request's result is ignored. Settings and
// slots survive for another startStream.
quint32 GevFilterDriver::stop()
{
    running = 0;
    if (thread) {
        thread->join();
        delete thread;
        thread = nullptr;
    }
    if (device)
        request(ReqStop, streamKey(), 0, nullptr, nullptr);
    closeDevice();
    reducedAccess = false;
    return GevOk;
}

// Closes without sending ReqStop, so call stop first to end a running stream by request. The slots
// are freed after the device is closed, because the driver was given their address.
quint32 GevFilterDriver::release()
{
    running = 0;
    if (thread) {
        thread->join();
        delete thread;
        thread = nullptr;
    }
    closeDevice();
    reducedAccess = false;
    delete[] bufferSlots;
    bufferSlots = nullptr;
    bufferCount = 0;
    return GevOk;
}

// Returns the bytes received, with 0 for every failure. Reduced access goes through a control
// request instead of a device read.
quint32 GevFilterDriver::readPacket(quint8* buffer, quint32 size)
{
    if (!device || !buffer)
        return 0;
    if (reducedAccess)
        return readKeyed(ReqReadAny, buffer, size);
    if (size < quint32(kKeySize))
        return 0;
    // The read takes its stream key from the front of the data, so the caller's first six bytes
    // are overwritten even when the read fails.
    std::memcpy(buffer, streamKey().constData(), kKeySize);
    QByteArray data(reinterpret_cast<const char*>(buffer), int(size));
    quint32 error = 0;
    if (!device->read(&data, &error))
        return 0;
    // Caps the copy at the caller's size.
    const int n = qMin(data.size(), int(size));
    std::memcpy(buffer, data.constData(), size_t(n));
    return quint32(n);
}

// Returns the length of the answer; 0 stands for a failure as well as for an empty answer.
quint32 GevFilterDriver::readKeyed(int n, quint8* buffer, quint32 size)
{
    if (!device || !buffer)
        return 0;
    QByteArray out;
    if (!request(n, streamKey(), size, &out, nullptr))
        return 0;
    std::memcpy(buffer, out.constData(), size_t(out.size()));
    return quint32(out.size());
}

quint32 GevFilterDriver::readBlockA(quint8* buffer, quint32 size)
{
    return readKeyed(ReqBlockA, buffer, size);
}
quint32 GevFilterDriver::readBlockB(quint8* buffer, quint32 size)
{
    return readKeyed(ReqBlockB, buffer, size);
}

// Answers a code instead of a byte count, unlike blocks A and B, so the caller is not told how
// much was filled.
quint32 GevFilterDriver::readBlockC(quint8* buffer, quint32 size)
{
    if (!buffer)
        return GevErrParameter;
    if (!device)
        return GevErrNotOpen;
    QByteArray out;
    quint32 error = 0;
    if (!request(ReqBlockC, streamKey(), size, &out, &error))
        return mapError(error, FamilyBuffer, false);
    std::memcpy(buffer, out.constData(), size_t(out.size()));
    return GevOk;
}

// Accepts only a complete 64-byte answer and keeps it in statistics.
quint32 GevFilterDriver::getStatistics(quint8* out, quint32 size)
{
    if (!out || !device)
        return GevErrParameter;
    QByteArray block;
    if (!request(ReqStatistics, streamKey(), sizeof statistics, &block, nullptr)
        || block.size() != int(sizeof statistics))
        return GevErrFailed;
    // What the driver answered, not the caller's registered block.
    std::memcpy(statistics, block.constData(), sizeof statistics);
    // With a smaller size, out is left untouched and the result is still GevOk.
    if (size >= sizeof statistics)
        std::memcpy(out, statistics, sizeof statistics);
    return GevOk;
}

// Stores the driver's value in the field as well, so the next set-up record carries it. On failure
// neither field nor out changes.
quint32 GevFilterDriver::readWord(int n, quint32* field, quint32* out)
{
    if (!out || !device)
        return GevErrParameter;
    QByteArray answer;
    if (!request(n, streamKey(), 4, &answer, nullptr) || answer.size() != 4)
        return GevErrFailed;
    *field = qFromLittleEndian<quint32>(answer.constData());
    *out = *field;
    return GevOk;
}

quint32 GevFilterDriver::getSetupWord112(quint32* out)
{
    return readWord(ReqWord112, &setupWord112, out);
}
quint32 GevFilterDriver::getResendRetryTimes(quint32* out)
{
    return readWord(ReqRetry, &resendRetryTimes, out);
}
quint32 GevFilterDriver::getGvspTimeout(quint32* out)
{
    return readWord(ReqGvspTimeout, &gvspTimeout, out);
}

// out must have room for 16 bytes; it is written only on success.
quint32 GevFilterDriver::GetRemainFrame(quint8* out)
{
    const quint32 size = 16;
    if (!out || !device)
        return GevErrParameter;
    QByteArray answer;
    if (!request(ReqRemainFrame, streamKey(), size, &answer, nullptr) || answer.size() != int(size))
        return GevErrFailed;
    std::memcpy(out, answer.constData(), size);
    return GevOk;
}

quint32 GevFilterDriver::CopyToImageBuffer(quint64 a, quint32 b, quint64 c, quint32 d)
{
    if (!device)
        return GevErrFailed;
    quint8 p[kRequest40] = {};
    keyInto(p);
    put<quint64>(p + 8, a);
    put<quint32>(p + 16, b);
    put<quint64>(p + 24, c);
    put<quint32>(p + 32, d);
    QByteArray out;
    quint32 error = 0;
    if (!request(ReqCopy, bytes(p, sizeof p), 4, &out, &error))
        return mapError(error, FamilyBuffer, false);
    // The driver's own word is the result, so a value here need not be one of the GevErr codes.
    return out.size() == 4 ? qFromLittleEndian<quint32>(out.constData()) : GevErrFailed;
}

// Sends and expects 40 bytes, with the two values at offsets 8 and 24 of the answer. The outputs
// are written only on success.
quint32 GevFilterDriver::queryPair(quint64* out1, quint64* out2)
{
    if (!out1 || !out2)
        return GevErrParameter;
    if (!device)
        return GevErrNotOpen;
    quint8 p[kRequest40] = {};
    keyInto(p);
    QByteArray out;
    quint32 error = 0;
    if (!request(ReqQueryPair, bytes(p, sizeof p), kRequest40, &out, &error))
        return mapError(error, FamilyBuffer, true);
    if (out.size() != kRequest40)
        return GevErrFailed;
    *out1 = qFromLittleEndian<quint64>(out.constData() + 8);
    *out2 = qFromLittleEndian<quint64>(out.constData() + 24);
    return GevOk;
}

// Shared path of requests without output. Only the command family gets the separate code for the
// driver's missing-output-buffer error.
quint32 GevFilterDriver::simpleRequest(int n, const QByteArray& input, ErrorFamily family)
{
    if (!device)
        return GevErrNotOpen;
    quint32 error = 0;
    if (!request(n, input, 0, nullptr, &error))
        return mapError(error, family, family == FamilyCommand);
    return GevOk;
}

// Zero is refused before the device is looked at, so it gives GevErrParameter even when closed.
quint32 GevFilterDriver::sendValue(quint64 v)
{
    if (!v)
        return GevErrParameter;
    quint8 p[kRequest40] = {};
    keyInto(p);
    put<quint64>(p + 8, v);
    return simpleRequest(ReqSendValue, bytes(p, sizeof p), FamilyCommand);
}

// Neither a nor b may be zero, but c may. Everything after byte 27 is sent as zeros.
quint32 GevFilterDriver::sendPair(quint64 a, quint64 b, quint32 c)
{
    if (!a || !b)
        return GevErrParameter;
    quint8 p[kRequest88] = {};
    keyInto(p);
    put<quint64>(p + 8, a);
    put<quint64>(p + 16, b);
    put<quint32>(p + 24, c);
    return simpleRequest(ReqSendPair, bytes(p, sizeof p), FamilyPair);
}

// The value is stored first and kept even if the request fails. Without a device it waits for the
// next startStream. The input is the bare word, without a stream key.
quint32 GevFilterDriver::updateSetupWord44(quint32 v)
{
    setupWord44 = v;
    if (!device)
        return GevOk;
    return request(ReqWord44, word(v), 0, nullptr, nullptr) ? GevOk : GevErrFailed;
}

quint32 GevFilterDriver::updateSetupWord92(quint32 v)
{
    setupWord92 = v;
    if (!device)
        return GevOk;
    return request(ReqWord92, word(v), 0, nullptr, nullptr) ? GevOk : GevErrFailed;
}

// Carries the stream key, whereas commands A to C send no input at all.
quint32 GevFilterDriver::signalStream()
{
    return simpleRequest(ReqSignal, streamKey(), FamilyCommand);
}
quint32 GevFilterDriver::commandA()
{
    return simpleRequest(ReqCommandA, QByteArray(), FamilyCommand);
}
quint32 GevFilterDriver::commandB()
{
    return simpleRequest(ReqCommandB, QByteArray(), FamilyCommand);
}
quint32 GevFilterDriver::commandC()
{
    return simpleRequest(ReqCommandC, QByteArray(), FamilyCommand);
}

// Asks through a second, short-lived device, so an open stream device is not needed. bindAdapter
// must have succeeded before, or the answer is GevErrNotOpen.
quint32 GevFilterDriver::checkAdapter()
{
    if (!adapterName[0])
        return GevErrNotOpen;
    quint32 error = 0;
    tqos::GevFilterDevice* probeDevice = tqos::GevFilterDevice::open(QByteArray(devicePath), false, &error);
    if (!probeDevice)
        return GevErrResource;
    quint8 p[kAdapterRequest] = {};
    put<quint64>(p + 0, address(adapterName));
    put<quint32>(p + 8, quint32(qstrnlen(adapterName, sizeof adapterName)));
    put<quint32>(p + 12, 256);
    QByteArray out;
    const bool ok = probeDevice->control(requestCode(ReqCheckAdapter), bytes(p, sizeof p), 4, &out, &error);
    delete probeDevice;
    reducedAccess = false;
    if (!ok || out.size() != 4)
        return GevErrFailed;
    // A nonzero word means the adapter is accepted.
    return qFromLittleEndian<quint32>(out.constData()) ? GevOk : GevErrAdapter;
}

namespace {
// 1 signalled, 0 timed out, -1 failed.
int waitFd(int fd, int ms)
{
    // poll does not consume the event: the eventfd stays signalled until it is read. A negative ms
    // waits without limit, and an interrupted wait counts as failed.
    pollfd p = {fd, POLLIN, 0};
    const int n = ::poll(&p, 1, ms);
    if (n < 0 || (n > 0 && !(p.revents & POLLIN)))
        return -1;
    return n > 0 ? 1 : 0;
}
} // namespace

// Returns 1 when signalled and 0 on time-out, so 0 does not mean success here as it does for the
// other two waits.
quint32 GevFilterDriver::waitEvent0(int ms)
{
    if (events[0] < 0)
        return GevErrNotOpen;
    const int r = waitFd(events[0], ms);
    return r < 0 ? GevErrFailed : quint32(r);
}

quint32 GevFilterDriver::waitEvent1(int ms)
{
    if (events[1] < 0)
        return GevErrNotOpen;
    const int r = waitFd(events[1], ms);
    return r < 0 ? GevErrFailed : r == 0 ? GevErrTimeout : GevOk;
}

quint32 GevFilterDriver::waitEvent2(int ms)
{
    if (events[2] < 0)
        return GevErrNotOpen;
    const int r = waitFd(events[2], ms);
    return r < 0 ? GevErrFailed : r == 0 ? GevErrTimeout : GevOk;
}

// Meant for a thread of its own, started after running became 1. The second is split into ten
// sleeps so that stop and release wait for about 100 ms at most, plus any request under way.
void GevFilterDriver::keepAliveLoop()
{
    for (;;) {
        for (int i = 0; i < 10; ++i) {
            if (running != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (running != 1)
            return;
        if (device)
            request(ReqKeepAlive, streamKey(), 0, nullptr, nullptr);
    }
}
