#ifndef FEATURENODEACCESS_H
#define FEATURENODEACCESS_H

#include "YVCameraControl.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>

// How the feature stream engine and the client reach one camera: the five value
// kinds read and set with the camera SDK's records, commands, registers and
// access modes. Every call gives the SDK's code through the optional pointer.
// A read with checkAccess tests the node's access mode first: a node the camera
// does not let be read then gives false with code 0.
class FeatureNodeAccess
{
public:
    virtual ~FeatureNodeAccess() = default;

    virtual bool getBool(const QString& name, bool* value, int* code = nullptr, bool checkAccess = false) = 0;
    virtual bool getInteger(
        const QString& name, _YVCC_INTVALUE_EX_T* value, int* code = nullptr, bool checkAccess = false) = 0;
    virtual bool getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code = nullptr, bool checkAccess = false)
        = 0;
    virtual bool getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code = nullptr, bool checkAccess = false)
        = 0;
    // maxLength, when given, receives the node's maximum length on success.
    virtual bool getString(const QString& name, QString* value, int* code = nullptr, bool checkAccess = false,
        int64_t* maxLength = nullptr)
        = 0;

    virtual bool setBool(const QString& name, bool value, int* code = nullptr) = 0;
    virtual bool setInteger(const QString& name, qint64 value, int* code = nullptr) = 0;
    virtual bool setEnum(const QString& name, quint32 value, int* code = nullptr) = 0;
    virtual bool setFloat(const QString& name, float value, int* code = nullptr) = 0;
    virtual bool setString(const QString& name, const QString& value, int* code = nullptr) = 0;
    virtual bool setCommand(const QString& name, int* code = nullptr) = 0;

    virtual YV_XML_AccessMode accessMode(const QString& name, int* code = nullptr) = 0;
    virtual bool readMemory(qint64 address, void* buffer, qint64 length) = 0;
    virtual bool writeMemory(qint64 address, const void* buffer, qint64 length) = 0;
};

#endif // FEATURENODEACCESS_H
