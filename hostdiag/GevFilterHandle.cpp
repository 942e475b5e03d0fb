// The flat handle interface over GevFilterDriver.
#include "GevFilterDriver.h"

#include <new>

namespace {
// The handle is the pointer that GevFilterCreate stored, so this only restores its type. It looks
// nothing up: null must be turned away by the caller, and a handle is void once GevFilterDestroy
// has run.
GevFilterDriver* self(GevFilterHandle h)
{
    return static_cast<GevFilterDriver*>(h);
}
} // namespace

// Expands to two statements, a null test and a return, so it must be the last thing in a body
// whose parameter is named h. The expression is evaluated only for a non-null handle, and the
// driver's own code goes back unchanged.
#define GEV_CALL(expr)                                                                                                 \
    if (!h)                                                                                                            \
        return GevErrNullHandle;                                                                                       \
    return self(h)->expr
// For setters whose outcome is not passed on. GevOk here means that the handle was not null and
// the call returned; it does not say that the driver took the value.
#define GEV_SET(expr)                                                                                                  \
    if (!h)                                                                                                            \
        return GevErrNullHandle;                                                                                       \
    self(h)->expr;                                                                                                     \
    return GevOk

// The nothrow form turns a failed allocation into null, so the caller finds null in *out together
// with GevErrResource. A null out gives the same code, with nothing allocated.
quint32 GevFilterCreate(GevFilterHandle* out)
{
    if (!out)
        return GevErrResource;
    *out = new (std::nothrow) GevFilterDriver;
    return *out ? GevOk : GevErrResource;
}

quint32 GevFilterDestroy(GevFilterHandle h)
{
    if (!h)
        return GevErrNullHandle;
    // The code of stop is saved because the object is gone by the time it is returned. release and
    // delete run whatever stop answered, so the handle is dead even when an error comes back and
    // the call must not be repeated.
    const quint32 code = self(h)->stop();
    self(h)->release();
    delete self(h);
    return code;
}

// Needs no handle: a temporary driver is probed and deleted again. A failed allocation gives
// GevErrResource, which a caller testing for GevOk reads as not installed.
quint32 GevFilterIsInstalled()
{
    GevFilterDriver* driver = new (std::nothrow) GevFilterDriver;
    if (!driver)
        return GevErrResource;
    const quint32 code = driver->probe();
    delete driver;
    return code;
}

// Returns a value and not a code, so a failed allocation is answered with 0; an error code here
// would be taken for information.
quint32 GevFilterQueryInfo()
{
    GevFilterDriver* driver = new (std::nothrow) GevFilterDriver;
    if (!driver)
        return 0;
    const quint32 value = driver->queryInfo();
    delete driver;
    return value;
}

// Has no success path: a live handle gives GevErrFailed, a null one GevErrNullHandle.
quint32 GevFilterUnsupported(GevFilterHandle h)
{
    return h ? GevErrFailed : GevErrNullHandle;
}

quint32 GevFilterBindAdapter(GevFilterHandle h, quint32 localIp)
{
    GEV_CALL(bindAdapter(localIp));
}
quint32 GevFilterSetCameraIp(GevFilterHandle h, quint32 v)
{
    GEV_SET(setCameraIp(v));
}
quint32 GevFilterSetCameraPort(GevFilterHandle h, quint32 v)
{
    GEV_SET(setCameraPort(v));
}
quint32 GevFilterSetPacketSize(GevFilterHandle h, quint32 v)
{
    GEV_SET(setPacketSize(v));
}
quint32 GevFilterSetSetupWord112(GevFilterHandle h, quint32 v)
{
    GEV_SET(setSetupWord112(v));
}
quint32 GevFilterSetResendRetryTimes(GevFilterHandle h, quint32 v)
{
    GEV_SET(setResendRetryTimes(v));
}
quint32 GevFilterSetGvspTimeout(GevFilterHandle h, quint32 v)
{
    GEV_SET(setGvspTimeout(v));
}
quint32 GevFilterSetSetupWord48(GevFilterHandle h, quint32 v)
{
    GEV_SET(setSetupWord48(v));
}
quint32 GevFilterSetSetupWord88(GevFilterHandle h, quint32 v)
{
    GEV_SET(setSetupWord88(v));
}
quint32 GevFilterSetSetupWord108(GevFilterHandle h, quint32 v)
{
    GEV_SET(setSetupWord108(v));
}
// Unlike the one-value setters above, this passes on the driver's code, so a refusal reaches the
// caller.
quint32 GevFilterSetStreamConfig(GevFilterHandle h, quint32 a, quint32 b, quint32 c)
{
    GEV_CALL(setStreamConfig(a, b, c));
}
quint32 GevFilterSetEvents(GevFilterHandle h, const int* eventFds, int count)
{
    GEV_CALL(setEvents(eventFds, count));
}

// Written out because the driver takes the list by reference: a null pointer has to be refused
// before it is dereferenced. The handle is tested first, so null for both gives GevErrNullHandle.
quint32 GevFilterSetBufferList(GevFilterHandle h, const GevBufferList* list)
{
    if (!h)
        return GevErrNullHandle;
    return list ? self(h)->setBufferList(*list) : GevErrParameter;
}

quint32 GevFilterSetSharedBlock(GevFilterHandle h, void* pointer, quint32 length)
{
    // Tested only with a live handle, so that a null handle still falls through to GEV_CALL and
    // outranks the bad pointer. The other functions with an "h &&" test keep the same order.
    if (h && !pointer)
        return GevErrParameter;
    GEV_CALL(setSharedBlock(pointer, length));
}

quint32 GevFilterSetSharedPointer(GevFilterHandle h, void* pointer)
{
    if (h && !pointer)
        return GevErrParameter;
    GEV_CALL(setSharedPointer(pointer));
}

quint32 GevFilterStartStream(GevFilterHandle h)
{
    GEV_CALL(startStream());
}
quint32 GevFilterStop(GevFilterHandle h)
{
    GEV_CALL(stop());
}
quint32 GevFilterReadPacket(GevFilterHandle h, quint8* buffer, quint32 size)
{
    GEV_CALL(readPacket(buffer, size));
}
quint32 GevFilterReadBlockA(GevFilterHandle h, quint8* buffer, quint32 size)
{
    GEV_CALL(readBlockA(buffer, size));
}
quint32 GevFilterReadBlockB(GevFilterHandle h, quint8* buffer, quint32 size)
{
    GEV_CALL(readBlockB(buffer, size));
}

quint32 GevFilterReadBlockC(GevFilterHandle h, quint8* buffer, quint32 size)
{
    // A null buffer is answered here and does not reach readBlockC; size goes on as given.
    if (h && !buffer)
        return GevErrParameter;
    GEV_CALL(readBlockC(buffer, size));
}

quint32 GevFilterGetStatistics(GevFilterHandle h, quint8* out, quint32 size)
{
    GEV_CALL(getStatistics(out, size));
}

quint32 GevFilterGetSetupWord112(GevFilterHandle h, quint32* out)
{
    if (h && !out)
        return GevErrParameter;
    GEV_CALL(getSetupWord112(out));
}

quint32 GevFilterGetResendRetryTimes(GevFilterHandle h, quint32* out)
{
    if (h && !out)
        return GevErrParameter;
    GEV_CALL(getResendRetryTimes(out));
}

quint32 GevFilterGetGvspTimeout(GevFilterHandle h, quint32* out)
{
    if (h && !out)
        return GevErrParameter;
    GEV_CALL(getGvspTimeout(out));
}

quint32 GevFilterGetRemainFrame(GevFilterHandle h, quint8* out)
{
    GEV_CALL(GetRemainFrame(out));
}
quint32 GevFilterCopyToImageBuffer(GevFilterHandle h, quint64 a, quint32 b, quint64 c, quint32 d)
{
    GEV_CALL(CopyToImageBuffer(a, b, c, d));
}
quint32 GevFilterQueryPair(GevFilterHandle h, quint64* out1, quint64* out2)
{
    GEV_CALL(queryPair(out1, out2));
}

quint32 GevFilterSendValue(GevFilterHandle h, quint64 v)
{
    // Zero counts as a missing argument, so it cannot be sent as a value.
    if (h && !v)
        return GevErrParameter;
    GEV_CALL(sendValue(v));
}

quint32 GevFilterSendPair(GevFilterHandle h, quint64 a, quint64 b, quint32 c)
{
    // Both a and b must be nonzero; c is not tested and may be 0.
    if (h && (!a || !b))
        return GevErrParameter;
    GEV_CALL(sendPair(a, b, c));
}

quint32 GevFilterUpdateSetupWord44(GevFilterHandle h, quint32 v)
{
    GEV_CALL(updateSetupWord44(v));
}
quint32 GevFilterUpdateSetupWord92(GevFilterHandle h, quint32 v)
{
    GEV_CALL(updateSetupWord92(v));
}
quint32 GevFilterSignalStream(GevFilterHandle h)
{
    GEV_CALL(signalStream());
}
quint32 GevFilterCommandA(GevFilterHandle h)
{
    GEV_CALL(commandA());
}
quint32 GevFilterCommandB(GevFilterHandle h)
{
    GEV_CALL(commandB());
}
quint32 GevFilterCommandC(GevFilterHandle h)
{
    GEV_CALL(commandC());
}

quint32 GevFilterCheckAdapter(GevFilterHandle h)
{
    // Cannot use GEV_CALL, because a null handle is reported here as GevErrNotOpen and not as
    // GevErrNullHandle.
    if (!h)
        return GevErrNotOpen;
    return self(h)->checkAdapter();
}

quint32 GevFilterAccessMode(GevFilterHandle h)
{
    GEV_CALL(accessMode());
}
quint32 GevFilterWaitEvent0(GevFilterHandle h, int ms)
{
    GEV_CALL(waitEvent0(ms));
}
quint32 GevFilterWaitEvent1(GevFilterHandle h, int ms)
{
    GEV_CALL(waitEvent1(ms));
}
quint32 GevFilterWaitEvent2(GevFilterHandle h, int ms)
{
    GEV_CALL(waitEvent2(ms));
}
