/*
 * Lets code written against the FeatureNodeAccess interface work on a live camera by way of
 * QCameraTask. An object is bound to one task at construction and adds no locking or caching of
 * its own.
 */
#ifndef CAMERATASKNODEACCESS_H
#define CAMERATASKNODEACCESS_H

#include "FeatureNodeAccess.h"

class QCameraTask;

// The feature stream engine's access through the client's camera task, which
// owns the open camera; reads check the node's access mode first.
class CameraTaskNodeAccess : public FeatureNodeAccess
{
public:
    // The pointer is stored without a check and used by every method, so it must not be null.
    explicit CameraTaskNodeAccess(QCameraTask* task) : m_pTask(task) {}

    // checkAccess is false unless the caller asks for it. Default arguments follow the static type
    // of the call, so these should stay in step with those of the base class.
    bool getBool(const QString& name, bool* value, int* code = nullptr, bool checkAccess = false) override;
    bool getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code = nullptr, bool checkAccess = false) override;
    bool getString(const QString& name, QString* value, int* code = nullptr, bool checkAccess = false,
        int64_t* maxLength = nullptr) override;

    bool setBool(const QString& name, bool value, int* code = nullptr) override;
    bool setInteger(const QString& name, qint64 value, int* code = nullptr) override;
    bool setEnum(const QString& name, quint32 value, int* code = nullptr) override;
    bool setFloat(const QString& name, float value, int* code = nullptr) override;
    bool setString(const QString& name, const QString& value, int* code = nullptr) override;

    YV_XML_AccessMode accessMode(const QString& name, int* code = nullptr) override;
    bool readMemory(qint64 address, void* buffer, qint64 length) override;
    bool writeMemory(qint64 address, const void* buffer, qint64 length) override;

private:
    // Not owned: nothing here deletes it, and the task must outlive this object.
    QCameraTask* m_pTask;
};

#endif // CAMERATASKNODEACCESS_H
