/*
 * Gathers the settings, device and buffers of one stream in a class, and declares the same
 * operations as free functions over a handle. The usual order is to bind an adapter, set camera
 * address, port, packet size, events and buffers, then start, read and stop. The fields are read
 * when a request is built, so a change made during a stream reaches the driver only through a
 * later request. Because the set-up record holds addresses into the object, it must stay in place
 * while the stream runs.
 */
#pragma once
// Client of the GigE Vision filter driver: opens its control device, binds an adapter,
// registers a stream and reads from it through device I/O control requests. Codes are
// 0 for success and 0x80000000 and up for failures. Events are eventfds. Not locked.

#include <QtGlobal>

#include <thread>

namespace tqos {
class GevFilterDevice;
}

// The failure values have the top bit set, which keeps them apart from small results such as the 0
// and 1 of waitEvent0.
enum GevFilterCode : quint32 {
    GevOk = 0,
    GevErrNullHandle = 0x80000000,
    GevErrResource = 0x80000002,
    GevErrNotOpen = 0x80000003,
    GevErrParameter = 0x80000004,
    GevErrNotFound = 0x80000007,
    GevErrBuffer = 0x8000000A,
    GevErrNoOutput = 0x8000000D,
    GevErrAdapter = 0x80000207,
    GevErrTimeout = 0x8000020C,
    GevErrFailed = 0x800000FF,
};

// One entry of the caller's buffer list as the driver reads it.
struct GevBufferList {
    const quint8* first = nullptr; // entries with a uint64 at 0, uint32 at 8, uint64 at 16, uint32 at 24
    // Zero is allowed and drops the slots held so far.
    quint32 count = 0;
    // Distance in bytes between entries; it may exceed the 28 bytes that setBufferList reads from.
    quint32 stride = 0;
    // May be null, which keeps the words stored earlier.
    const quint64* block = nullptr; // four uint64
};

// Owns the device, the thread object and the slot array, and gives them up in release, which the
// destructor calls. Events and shared memory remain the caller's.
class GevFilterDriver
{
public:
    static const int kSetupRecordSize = 208;
    // setBufferList fills 24 of these bytes from the caller's entry and zeroes the others.
    static const int kSlotSize = 96;
    // Includes the terminator.
    static const int kAdapterNameSize = 264;

    GevFilterDriver();
    ~GevFilterDriver();

    // A copy would delete the same device, thread and slots a second time.
    GevFilterDriver(const GevFilterDriver&) = delete;
    GevFilterDriver& operator=(const GevFilterDriver&) = delete;

    // The request code of request n in the current access family.
    quint32 requestCode(int n) const;
    // The 208-byte set-up record as startStream sends it.
    void fillSetupRecord(quint8* record) const;

    bool openDevice();
    quint32 probe();
    quint32 queryInfo();
    quint32 bindAdapter(quint32 localIp);
    quint32 setStreamConfig(quint32 a, quint32 b, quint32 c);
    // Host byte order; the conversion happens when a record or key is built.
    void setCameraIp(quint32 v) { cameraIp = v; }
    // Only the low 16 bits are sent.
    void setCameraPort(quint32 v) { cameraPort = v; }
    // Not checked here: startStream refuses values outside 64 to 10240.
    void setPacketSize(quint32 v) { packetSize = v; }
    void setSetupWord112(quint32 v) { setupWord112 = v; }
    void setResendRetryTimes(quint32 v) { resendRetryTimes = v; }
    void setGvspTimeout(quint32 v) { gvspTimeout = v; }
    void setSetupWord48(quint32 v) { setupWord48 = v; }
    void setSetupWord88(quint32 v) { setupWord88 = v; }
    void setSetupWord108(quint32 v) { setupWord108 = v; }
    quint32 setEvents(const int* eventFds, int count);
    quint32 setBufferList(const GevBufferList& list);
    quint32 setSharedBlock(void* pointer, quint32 length);
    quint32 setSharedPointer(void* pointer);
    quint32 startStream();
    quint32 stop();
    quint32 release();
    // This and blocks A and B return a byte count, not a code.
    quint32 readPacket(quint8* buffer, quint32 size);
    quint32 readBlockA(quint8* buffer, quint32 size);
    quint32 readBlockB(quint8* buffer, quint32 size);
    quint32 readBlockC(quint8* buffer, quint32 size);
    quint32 getStatistics(quint8* out, quint32 size);
    quint32 getSetupWord112(quint32* out);
    quint32 getResendRetryTimes(quint32* out);
    quint32 getGvspTimeout(quint32* out);
    quint32 GetRemainFrame(quint8* out);
    quint32 CopyToImageBuffer(quint64 a, quint32 b, quint64 c, quint32 d);
    quint32 queryPair(quint64* out1, quint64* out2);
    quint32 sendValue(quint64 v);
    quint32 sendPair(quint64 a, quint64 b, quint32 c);
    quint32 updateSetupWord44(quint32 v);
    quint32 updateSetupWord92(quint32 v);
    quint32 signalStream();
    quint32 commandA();
    quint32 commandB();
    quint32 commandC();
    quint32 checkAdapter();
    // 1 for full and 2 for reduced access. It also says 1 while nothing is open, since the flag
    // starts out false.
    quint32 accessMode() const { return reducedAccess ? 2 : 1; }
    quint32 waitEvent0(int ms);
    quint32 waitEvent1(int ms);
    quint32 waitEvent2(int ms);
    // The keep-alive body: every second while running, request 0x0E.
    void keepAliveLoop();

    // Host byte order, set by bindAdapter together with adapterName.
    quint32 localIp = 0;
    quint32 cameraIp = 0;
    quint32 cameraPort = 0;
    quint32 packetSize = 0;
    quint32 setupWord112 = 0;
    quint32 resendRetryTimes = 0;
    quint32 gvspTimeout = 0;
    // Null while closed; the methods use this as their test for an open device.
    tqos::GevFilterDevice* device = nullptr;
    // The driver is given the address of this array, not a copy of the name.
    char adapterName[kAdapterNameSize] = {};
    char devicePath[64] = {};
    quint8 statistics[64] = {};
    // Set by openDevice when full access is refused. It selects the request codes and the way
    // readPacket works.
    bool reducedAccess = false;
    quint32 setupWord12 = 0, setupWord16 = 0, setupWord40 = 0;
    // -1 marks an event that is not set, and waiting on it answers GevErrNotOpen.
    int events[3] = {-1, -1, -1};
    // Joined and deleted by stop and release, so its function must end once running is cleared,
    // and neither call may come from that thread.
    std::thread* thread = nullptr;
    // 1 from a successful startStream until stop or release; keepAliveLoop polls it.
    volatile quint32 running = 0;
    quint32 setupWord44 = 0;
    quint32 setupWord48 = 0;
    // Holds bufferCount slots of kSlotSize bytes, or null when there are none.
    quint8* bufferSlots = nullptr;
    quint32 bufferCount = 0;
    quint64 bufferBlock[12] = {}; // the first four words are the caller's block
    // Address of the caller's memory as a number, 0 until set.
    quint64 sharedBlock = 0;
    quint32 sharedBlockLength = 0;
    quint64 sharedPointer = 0;
    quint32 setupWord88 = 0;
    quint32 setupWord92 = 0;
    quint32 setupWord108 = 0;

private:
    // Chooses which code a driver's not-found error becomes in mapError.
    enum ErrorFamily { FamilyCommand, FamilyBuffer, FamilyPair };
    bool request(int n, const QByteArray& input, quint32 outputSize, QByteArray* output, quint32* error);
    QByteArray streamKey() const;
    void keyInto(quint8* request) const; // the stream key into a request's first bytes
    static quint32 mapError(quint32 error, ErrorFamily family, bool ctxMapped);
    quint32 readKeyed(int n, quint8* buffer, quint32 size);
    quint32 simpleRequest(int n, const QByteArray& input, ErrorFamily family);
    // n is the request number; field is the member that mirrors the driver's value.
    quint32 readWord(int n, quint32* field, quint32* out);
    void closeDevice();
};

// ---- the handle interface: the object as an opaque handle. A null handle answers
// 0x80000000 (0x80000003 for checkAdapter).
typedef void* GevFilterHandle;
// The handle comes back through out because the return value carries the code.
quint32 GevFilterCreate(GevFilterHandle* out);
quint32 GevFilterDestroy(GevFilterHandle handle);
quint32 GevFilterIsInstalled();
quint32 GevFilterQueryInfo();
// An operation the client does not support.
quint32 GevFilterUnsupported(GevFilterHandle handle);

// From here on the functions mirror the methods with the handle put first, so a changed method
// signature has to be carried over.
quint32 GevFilterBindAdapter(GevFilterHandle h, quint32 localIp);
quint32 GevFilterSetCameraIp(GevFilterHandle h, quint32 v);
quint32 GevFilterSetCameraPort(GevFilterHandle h, quint32 v);
quint32 GevFilterSetPacketSize(GevFilterHandle h, quint32 v);
quint32 GevFilterSetSetupWord112(GevFilterHandle h, quint32 v);
quint32 GevFilterSetResendRetryTimes(GevFilterHandle h, quint32 v);
quint32 GevFilterSetGvspTimeout(GevFilterHandle h, quint32 v);
quint32 GevFilterSetSetupWord48(GevFilterHandle h, quint32 v);
quint32 GevFilterSetSetupWord88(GevFilterHandle h, quint32 v);
quint32 GevFilterSetSetupWord108(GevFilterHandle h, quint32 v);
quint32 GevFilterSetStreamConfig(GevFilterHandle h, quint32 a, quint32 b, quint32 c);
quint32 GevFilterSetEvents(GevFilterHandle h, const int* eventFds, int count);
quint32 GevFilterSetBufferList(GevFilterHandle h, const GevBufferList* list);
quint32 GevFilterSetSharedBlock(GevFilterHandle h, void* pointer, quint32 length);
quint32 GevFilterSetSharedPointer(GevFilterHandle h, void* pointer);
quint32 GevFilterStartStream(GevFilterHandle h);
quint32 GevFilterStop(GevFilterHandle h);
quint32 GevFilterReadPacket(GevFilterHandle h, quint8* buffer, quint32 size);
quint32 GevFilterReadBlockA(GevFilterHandle h, quint8* buffer, quint32 size);
quint32 GevFilterReadBlockB(GevFilterHandle h, quint8* buffer, quint32 size);
quint32 GevFilterReadBlockC(GevFilterHandle h, quint8* buffer, quint32 size);
quint32 GevFilterGetStatistics(GevFilterHandle h, quint8* out, quint32 size);
quint32 GevFilterGetSetupWord112(GevFilterHandle h, quint32* out);
quint32 GevFilterGetResendRetryTimes(GevFilterHandle h, quint32* out);
quint32 GevFilterGetGvspTimeout(GevFilterHandle h, quint32* out);
quint32 GevFilterGetRemainFrame(GevFilterHandle h, quint8* out);
quint32 GevFilterCopyToImageBuffer(GevFilterHandle h, quint64 a, quint32 b, quint64 c, quint32 d);
quint32 GevFilterQueryPair(GevFilterHandle h, quint64* out1, quint64* out2);
quint32 GevFilterSendValue(GevFilterHandle h, quint64 v);
quint32 GevFilterSendPair(GevFilterHandle h, quint64 a, quint64 b, quint32 c);
quint32 GevFilterUpdateSetupWord44(GevFilterHandle h, quint32 v);
quint32 GevFilterUpdateSetupWord92(GevFilterHandle h, quint32 v);
quint32 GevFilterSignalStream(GevFilterHandle h);
quint32 GevFilterCommandA(GevFilterHandle h);
quint32 GevFilterCommandB(GevFilterHandle h);
quint32 GevFilterCommandC(GevFilterHandle h);
quint32 GevFilterCheckAdapter(GevFilterHandle h);
quint32 GevFilterAccessMode(GevFilterHandle h);
quint32 GevFilterWaitEvent0(GevFilterHandle h, int ms);
quint32 GevFilterWaitEvent1(GevFilterHandle h, int ms);
quint32 GevFilterWaitEvent2(GevFilterHandle h, int ms);
