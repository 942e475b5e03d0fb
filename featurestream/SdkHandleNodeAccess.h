#ifndef SDKHANDLENODEACCESS_H
#define SDKHANDLENODEACCESS_H

#include "FeatureNodeAccess.h"

// The engine's access on one camera SDK handle that its caller opened and
// closes: names go to the SDK as 8-bit text, texts are decoded and encoded by
// the utility library, and every failing call is logged with its node and code.
class SdkHandleNodeAccess : public FeatureNodeAccess
{
public:
    explicit SdkHandleNodeAccess(void* handle = nullptr) : m_hHandle(handle) {}
    void setHandle(void* handle) { m_hHandle = handle; }
    void* handle() const { return m_hHandle; }

    bool getBool(const QString& name, bool* value, int* code = nullptr) override;
    bool getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code = nullptr) override;
    bool getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code = nullptr) override;
    bool getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code = nullptr) override;
    bool getString(const QString& name, QString* value, int* code = nullptr) override;

    bool setBool(const QString& name, bool value, int* code = nullptr) override;
    bool setInteger(const QString& name, qint64 value, int* code = nullptr) override;
    bool setEnum(const QString& name, quint32 value, int* code = nullptr) override;
    bool setFloat(const QString& name, float value, int* code = nullptr) override;
    bool setString(const QString& name, const QString& value, int* code = nullptr) override;

    YV_XML_AccessMode accessMode(const QString& name, int* code = nullptr) override;
    bool readMemory(qint64 address, void* buffer, qint64 length) override;
    bool writeMemory(qint64 address, const void* buffer, qint64 length) override;

private:
    bool readable(const QString& name);
    template <typename Record, typename Call>
    bool readNode(const QString& name, Record* value, int* code, Call call, const char* signature);
    static bool finish(const QString& name, int result, int* code, const char* signature);

    void* m_hHandle;
};

#endif // SDKHANDLENODEACCESS_H
