/*
 * Forwards each node and memory request to the camera task and returns the task's own result. The
 * value getters zero the caller's error code before the call, while the setters and accessMode()
 * hand the pointer on untouched, so their callers should initialise it. No state is kept between
 * calls.
 */
#include "CameraTaskNodeAccess.h"

#include "QCameraTask.h"

namespace {

// The code is optional, so null is accepted. Zeroing it first means a getter's caller never reads
// an old value when the task returns without writing one.
void clear(int* code)
{
    if (code)
        *code = 0;
}

} // namespace

bool CameraTaskNodeAccess::getBool(const QString& name, bool* value, int* code, bool checkAccess)
{
    clear(code);
    return m_pTask->GetBoolNodeValue(name, value, code, checkAccess);
}

bool CameraTaskNodeAccess::getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code, bool checkAccess)
{
    clear(code);
    return m_pTask->GetIntegerNodeValue(name, value, code, checkAccess);
}

bool CameraTaskNodeAccess::getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code, bool checkAccess)
{
    clear(code);
    return m_pTask->GetEnumNodeValue(name, value, code, checkAccess);
}

bool CameraTaskNodeAccess::getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code, bool checkAccess)
{
    clear(code);
    return m_pTask->GetFloatNodeValue(name, value, code, checkAccess);
}

bool CameraTaskNodeAccess::getString(
    const QString& name, QString* value, int* code, bool checkAccess, int64_t* maxLength)
{
    clear(code);
    // Here value is dereferenced, so it must not be null. The task also takes maxLength ahead of
    // the code, the reverse of this method's own order.
    return m_pTask->GetStringNodeValue(name, *value, maxLength, code, checkAccess);
}

bool CameraTaskNodeAccess::setBool(const QString& name, bool value, int* code)
{
    return m_pTask->SetBoolNodeValue(name, value, code);
}

bool CameraTaskNodeAccess::setInteger(const QString& name, qint64 value, int* code)
{
    return m_pTask->SetIntegerNodeValue(name, value, code);
}

bool CameraTaskNodeAccess::setEnum(const QString& name, quint32 value, int* code)
{
    return m_pTask->SetEnumNodeValue(name, value, code);
}

bool CameraTaskNodeAccess::setFloat(const QString& name, float value, int* code)
{
    return m_pTask->SetFloatNodeValue(name, value, code);
}

bool CameraTaskNodeAccess::setString(const QString& name, const QString& value, int* code)
{
    return m_pTask->SetStringNodeValue(name, value, code);
}

YV_XML_AccessMode CameraTaskNodeAccess::accessMode(const QString& name, int* code)
{
    return m_pTask->GetNodeAccessMode(name, code);
}

bool CameraTaskNodeAccess::readMemory(qint64 address, void* buffer, qint64 length)
{
    // The task takes the address through a pointer. qint64 and int64_t can be different types of
    // equal size, whose pointers do not convert, so a local copy is passed; it lives only for this
    // call.
    const int64_t at = address;
    return m_pTask->ReadMemory(&at, buffer, length);
}

bool CameraTaskNodeAccess::writeMemory(qint64 address, const void* buffer, qint64 length)
{
    const int64_t at = address;
    return m_pTask->WriteMemory(&at, buffer, length);
}
