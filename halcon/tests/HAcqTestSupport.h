// What the plug-in's tests share: the host, open helpers and the ledger check.
#ifndef HACQTESTSUPPORT_H
#define HACQTESTSUPPORT_H

#include "HAcqHost.h"
#include "HAcqServiceState.h"
#include "TestRoot.h"

#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

using Value = HAcqHost::Value;

// The virtual camera's serial number as the camera layer lists it.
static const char kVirtualSerial[] = "TQVC00001";

inline void setText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    std::snprintf(field, size, "%s", text);
}
#define SET_TEXT(field, text) setText((field), sizeof(field), (text))

// One root folder per test process, as every suite test has.
inline TestRoot& testRoot()
{
    static TestRoot root;
    return root;
}

// One host per process: the plug-in stays loaded for the process.
inline HAcqHost& host()
{
    testRoot();
    static HAcqHost h;
    return h;
}

inline Herror openWith(HAcqHost::Instance* instance, const std::function<void(FGInstance&)>& adjust,
    const std::vector<Value>& generic = {})
{
    return host().open(instance, adjust, generic);
}

inline Herror openDevice(HAcqHost::Instance* instance, const char* device, const char* colorSpace = "default")
{
    return openWith(instance, [&](FGInstance& fg) {
        SET_TEXT(fg.device, device);
        SET_TEXT(fg.color_space, colorSpace);
    });
}

inline int64_t intValue(HAcqHost::Instance instance, const char* name)
{
    std::vector<Value> v;
    if (host().get(instance, name, &v) != H_MSG_TRUE || v.empty())
        return -1;
    return v[0].l;
}

// Nothing the plug-in allocated is left, and no free found a damaged guard.
#define VERIFY_LEDGER_EMPTY()                                                                                          \
    do {                                                                                                               \
        QCOMPARE(HAcqServiceState::liveAllocations(), size_t(0));                                                      \
        QCOMPARE(HAcqServiceState::guardFaults(), 0);                                                                  \
        QCOMPARE(HAcqServiceState::unknownFrees(), 0);                                                                 \
        QCOMPARE(HAcqServiceState::mutexFaults(), 0);                                                                  \
        QCOMPARE(HAcqServiceState::liveMutexes(), 0);                                                                  \
    } while (0)

#endif // HACQTESTSUPPORT_H
