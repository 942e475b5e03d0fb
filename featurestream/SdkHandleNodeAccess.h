#ifndef SDKHANDLENODEACCESS_H
#define SDKHANDLENODEACCESS_H

#include "FeatureNodeAccess.h"

#include <atomic>
#include <cstdint>

// The suite's one access to the GenICam nodes of a camera SDK handle that its
// caller opened and closes; the camera control of the client and the bandwidth
// manager holds one too, and the client's camera task hands it out. Names go to
// the SDK as 8-bit text, texts are decoded and encoded in the settings' text
// encoding of the utility library, and every failing SDK call is logged as one
// critical line with its node and code.
class SdkHandleNodeAccess : public FeatureNodeAccess
{
public:
    explicit SdkHandleNodeAccess(void* handle = nullptr) : m_hHandle(handle) {}
    void setHandle(void* handle) { m_hHandle.store(handle); }
    void* handle() const { return m_hHandle.load(); }

    // False without an SDK call for an empty name, a null value or no handle;
    // with checkAccess also for a node that is neither write-only, read-only nor
    // read-write (no log line then). The code is the SDK's, or 0 when no SDK call
    // is made. Records are zeroed before the read; a failed string read empties the text.
    bool getBool(const QString& name, bool* value, int* code = nullptr, bool checkAccess = false) override;
    bool getInteger(
        const QString& name, _YVCC_INTVALUE_EX_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getString(const QString& name, QString* value, int* code = nullptr, bool checkAccess = false,
        int64_t* maxLength = nullptr) override;

    // False without an SDK call for an empty name or no handle.
    bool setBool(const QString& name, bool value, int* code = nullptr) override;
    bool setInteger(const QString& name, qint64 value, int* code = nullptr) override;
    bool setEnum(const QString& name, quint32 value, int* code = nullptr) override;
    bool setFloat(const QString& name, float value, int* code = nullptr) override;
    // At most 255 bytes of the encoded text.
    bool setString(const QString& name, const QString& value, int* code = nullptr) override;
    bool setCommand(const QString& name, int* code = nullptr) override;

    // Not implemented, with code 0, for an empty name or no handle.
    YV_XML_AccessMode accessMode(const QString& name, int* code = nullptr) override;
    bool readMemory(qint64 address, void* buffer, qint64 length) override;
    bool writeMemory(qint64 address, const void* buffer, qint64 length) override;

private:
    bool reachable(const QString& name, bool checkAccess) const;
    template <typename Record, typename Call>
    bool readNode(const QString& name, Record* value, int* code, bool checkAccess, Call call);
    template <typename Value, typename Call>
    bool writeNode(const QString& name, Value value, int* code, Call call);
    static bool finish(const QString& name, int result, int* code);

    // Changed by the owner's connect and disconnect while other threads call.
    std::atomic<void*> m_hHandle;
};

#endif // SDKHANDLENODEACCESS_H
