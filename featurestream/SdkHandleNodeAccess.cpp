/*
 * Reads and writes camera nodes and registers through the SDK, using the one handle the object
 * holds. Node calls first pass reachable, which can turn them down without asking the SDK, and
 * then finish, which stores the result code and logs a failure. The typed getters and setters
 * differ mainly in the SDK function they hand to readNode or writeNode. Register access bypasses
 * these helpers and reports only success or failure.
 */
#include "SdkHandleNodeAccess.h"

#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <cstring>

namespace {

const int kStringBuffer = 256;

// A bool has no record to clear: the caller's value stays until the SDK writes it.
template <typename Record>
void clearRecord(Record* value)
{
    std::memset(value, 0, sizeof *value);
}
// For a bool pointer the compiler prefers this plain overload to the template.
void clearRecord(bool*) {}

// Returns the pointer it was given, so a getter can reset the code within its argument list,
// before readNode has a chance to turn the read down.
int* cleared(int* code)
{
    if (code)
        *code = 0;
    return code;
}

} // namespace

bool SdkHandleNodeAccess::finish(const QString& name, int result, int* code)
{
    // Stored before the test, so the caller gets the code on success as well as on failure.
    if (code)
        *code = result;
    if (result == YV_OK)
        return true;
    YVS_LOG_CRITICAL(QStringLiteral("Operate Feature Failed; NodeName : %1;  ErrorCode : %2")
                         .arg(name, YVSErrorCode::signedText(result)));
    return false;
}

bool SdkHandleNodeAccess::reachable(const QString& name, bool checkAccess) const
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    if (!checkAccess)
        return true;
    YV_XML_AccessMode mode = YV_AM_NI;
    if (YV_XML_GetNodeAccessMode(m_hHandle, name.toLocal8Bit().constData(), &mode) != YV_OK)
        return true; // the read itself reports the code
    // A write-only node passes too, leaving the SDK to answer the read. Other modes end it here
    // without a log entry, and the getters' code stays 0.
    return mode == YV_AM_WO || mode == YV_AM_RO || mode == YV_AM_RW;
}

// A read that is turned down leaves *value as it was, because the record is cleared only after the
// checks.
template <typename Record, typename Call>
bool SdkHandleNodeAccess::readNode(const QString& name, Record* value, int* code, bool checkAccess, Call call)
{
    if (!value || !reachable(name, checkAccess))
        return false;
    clearRecord(value);
    // The byte array from toLocal8Bit lives until the end of this statement, so the name stays
    // valid during the call. A pointer to it kept in a variable beforehand would dangle.
    return finish(name, call(m_hHandle, name.toLocal8Bit().constData(), value), code);
}

// With an empty name or no handle, *code is not written, so the caller should set it beforehand.
template <typename Value, typename Call>
bool SdkHandleNodeAccess::writeNode(const QString& name, Value value, int* code, Call call)
{
    if (!reachable(name, false))
        return false;
    return finish(name, call(m_hHandle, name.toLocal8Bit().constData(), value), code);
}

bool SdkHandleNodeAccess::getBool(const QString& name, bool* value, int* code, bool checkAccess)
{
    return readNode(name, value, cleared(code), checkAccess, YV_CC_GetBoolValue);
}

bool SdkHandleNodeAccess::getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code, bool checkAccess)
{
    return readNode(name, value, cleared(code), checkAccess, YV_CC_GetIntValueEx);
}

bool SdkHandleNodeAccess::getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code, bool checkAccess)
{
    return readNode(name, value, cleared(code), checkAccess, YV_CC_GetEnumValue);
}

bool SdkHandleNodeAccess::getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code, bool checkAccess)
{
    return readNode(name, value, cleared(code), checkAccess, YV_CC_GetFloatValue);
}

// Does not use readNode, because the SDK fills a record whose characters must first be converted.
// The length is capped at the array's size, so a text that fills it without a terminator is not
// read past its end. *maxLength is set only on success.
bool SdkHandleNodeAccess::getString(
    const QString& name, QString* value, int* code, bool checkAccess, int64_t* maxLength)
{
    cleared(code);
    if (!value)
        return false;
    value->clear();
    if (!reachable(name, checkAccess))
        return false;
    _YVCC_STRINGVALUE_T record{};
    if (!finish(name, YV_CC_GetStringValue(m_hHandle, name.toLocal8Bit().constData(), &record), code))
        return false;
    if (maxLength)
        *maxLength = record.nMaxLength;
    *value = YVSInterface::GetEncodeQStringFromChar(
        record.chCurValue, int(qstrnlen(record.chCurValue, sizeof record.chCurValue)));
    return true;
}

bool SdkHandleNodeAccess::setBool(const QString& name, bool value, int* code)
{
    return writeNode(name, value, code, YV_CC_SetBoolValue);
}

bool SdkHandleNodeAccess::setInteger(const QString& name, qint64 value, int* code)
{
    return writeNode(name, int64_t(value), code, YV_CC_SetIntValueEx);
}

bool SdkHandleNodeAccess::setEnum(const QString& name, quint32 value, int* code)
{
    return writeNode(name, value, code, YV_CC_SetEnumValue);
}

// A float holds 24 significant bits, so 16777217 reaches the SDK as 16777216.
bool SdkHandleNodeAccess::setFloat(const QString& name, float value, int* code)
{
    return writeNode(name, value, code, YV_CC_SetFloatValue);
}

bool SdkHandleNodeAccess::setString(const QString& name, const QString& value, int* code)
{
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    // The conversion is offered 255 of the 256 zeroed bytes, which keeps the last one as
    // terminator.
    YVSInterface::CovertEncodeCharFromQString(value, buffer, kStringBuffer - 1);
    return writeNode(name, static_cast<const char*>(buffer), code, YV_CC_SetStringValue);
}

// The SDK call takes no value, so writeNode does not fit and its steps are repeated here.
bool SdkHandleNodeAccess::setCommand(const QString& name, int* code)
{
    if (!reachable(name, false))
        return false;
    return finish(name, YV_CC_SetCommandValue(m_hHandle, name.toLocal8Bit().constData()), code);
}

// YV_AM_NI is also the answer when the mode could not be read. If the SDK call failed, *code holds
// its error; if the call was never made, it is 0.
YV_XML_AccessMode SdkHandleNodeAccess::accessMode(const QString& name, int* code)
{
    cleared(code);
    if (!reachable(name, false))
        return YV_AM_NI;
    YV_XML_AccessMode mode = YV_AM_NI;
    if (!finish(name, YV_XML_GetNodeAccessMode(m_hHandle, name.toLocal8Bit().constData(), &mode), code))
        return YV_AM_NI;
    return mode;
}

bool SdkHandleNodeAccess::readMemory(qint64 address, void* buffer, qint64 length)
{
    if (!buffer || !m_hHandle)
        return false;
    // The SDK takes the buffer before the address, the reverse of this method's order. A failure
    // is neither logged nor given a code.
    return YV_CC_ReadMemory(m_hHandle, buffer, address, length) == YV_OK;
}

bool SdkHandleNodeAccess::writeMemory(qint64 address, const void* buffer, qint64 length)
{
    if (!buffer || !m_hHandle)
        return false;
    return YV_CC_WriteMemory(m_hHandle, buffer, address, length) == YV_OK;
}
