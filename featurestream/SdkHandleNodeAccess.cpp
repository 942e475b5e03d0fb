#include "SdkHandleNodeAccess.h"

#include "YVSInterface.h"
#include "YVSLog.h"

#include <cstring>

static const int kStringBuffer = 256;

bool SdkHandleNodeAccess::finish(const QString& name, int result, int* code, const char* signature)
{
    if (code)
        *code = result;
    if (result == YV_OK)
        return true;
    YVS_LOG_CRITICAL(QStringLiteral("Operate Feature Failed; NodeName : %1;  ErrorCode : %2 (%3)")
                         .arg(name, QString::number(quint32(result), 16), QLatin1String(signature)));
    return false;
}

bool SdkHandleNodeAccess::readable(const QString& name)
{
    YV_XML_AccessMode mode = YV_AM_NI;
    if (YV_XML_GetNodeAccessMode(m_hHandle, name.toLocal8Bit().constData(), &mode) != YV_OK)
        return true; // the read itself reports the code
    return mode == YV_AM_RO || mode == YV_AM_RW || mode == YV_AM_WO;
}

template <typename Record, typename Call>
bool SdkHandleNodeAccess::readNode(const QString& name, Record* value, int* code, Call call, const char* signature)
{
    if (code)
        *code = 0;
    if (name.isEmpty() || !m_hHandle || !value || !readable(name))
        return false;
    return finish(name, call(m_hHandle, name.toLocal8Bit().constData(), value), code, signature);
}

bool SdkHandleNodeAccess::getBool(const QString& name, bool* value, int* code)
{
    return readNode(name, value, code, YV_CC_GetBoolValue, "GetBooleanNodePropertyValue");
}

bool SdkHandleNodeAccess::getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code)
{
    return readNode(name, value, code, YV_CC_GetIntValueEx, "GetIntegerNodePropertyValue");
}

bool SdkHandleNodeAccess::getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code)
{
    return readNode(name, value, code, YV_CC_GetEnumValue, "GetEnumerationNodePropertyValue");
}

bool SdkHandleNodeAccess::getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code)
{
    return readNode(name, value, code, YV_CC_GetFloatValue, "GetFloatNodePropertyValue");
}

bool SdkHandleNodeAccess::getString(const QString& name, QString* value, int* code)
{
    if (code)
        *code = 0;
    if (value)
        value->clear();
    if (!m_hHandle || !value || name.isEmpty() || !readable(name))
        return false;
    _YVCC_STRINGVALUE_T record{};
    if (!finish(name, YV_CC_GetStringValue(m_hHandle, name.toLocal8Bit().constData(), &record), code,
            "GetStringRegNodePropertyValue"))
        return false;
    *value = YVSInterface::char2QStringLocale(record.chCurValue, int(qstrnlen(record.chCurValue, sizeof record.chCurValue)));
    return true;
}

bool SdkHandleNodeAccess::setBool(const QString& name, bool value, int* code)
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    return finish(name, YV_CC_SetBoolValue(m_hHandle, name.toLocal8Bit().constData(), value), code,
        "SetBooleanNodePropertyValue");
}

bool SdkHandleNodeAccess::setInteger(const QString& name, qint64 value, int* code)
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    return finish(name, YV_CC_SetIntValueEx(m_hHandle, name.toLocal8Bit().constData(), value), code,
        "SetIntegerNodePropertyValue");
}

bool SdkHandleNodeAccess::setEnum(const QString& name, quint32 value, int* code)
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    return finish(name, YV_CC_SetEnumValue(m_hHandle, name.toLocal8Bit().constData(), value), code,
        "SetEnumerationNodePropertyValue");
}

bool SdkHandleNodeAccess::setFloat(const QString& name, float value, int* code)
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    return finish(name, YV_CC_SetFloatValue(m_hHandle, name.toLocal8Bit().constData(), value), code,
        "SetFloatNodePropertyValue");
}

bool SdkHandleNodeAccess::setString(const QString& name, const QString& value, int* code)
{
    if (name.isEmpty() || !m_hHandle)
        return false;
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    YVSInterface::CovertEncodeCharFromQString(value, buffer, kStringBuffer - 1);
    buffer[kStringBuffer - 1] = '\0';
    return finish(name, YV_CC_SetStringValue(m_hHandle, name.toLocal8Bit().constData(), buffer), code,
        "SetStringRegNodePropertyValue");
}

YV_XML_AccessMode SdkHandleNodeAccess::accessMode(const QString& name, int* code)
{
    if (code)
        *code = 0;
    if (name.isEmpty() || !m_hHandle)
        return YV_AM_NI;
    YV_XML_AccessMode mode = YV_AM_NI;
    if (!finish(name, YV_XML_GetNodeAccessMode(m_hHandle, name.toLocal8Bit().constData(), &mode), code,
            "GetNodeAccessMode"))
        return YV_AM_NI;
    return mode;
}

bool SdkHandleNodeAccess::readMemory(qint64 address, void* buffer, qint64 length)
{
    if (!buffer || !m_hHandle)
        return false;
    return YV_CC_ReadMemory(m_hHandle, buffer, address, length) == YV_OK;
}

bool SdkHandleNodeAccess::writeMemory(qint64 address, const void* buffer, qint64 length)
{
    if (!buffer || !m_hHandle)
        return false;
    return YV_CC_WriteMemory(m_hHandle, buffer, address, length) == YV_OK;
}
