// The virtual camera opened through the camera task registry, with the four
// feature tables built from its own GenICam document, and a worker that runs
// one feature-file job on it.
#ifndef FEATURECAMERA_H
#define FEATURECAMERA_H

#include "FeatureTables.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"
#include "YVSFeatureImExThread.h"
#include "VirtualCameraSide.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTest>

class FeatureCamera
{
public:
    // Connects the camera under that id; false when the virtual camera is not listed.
    bool open(int id)
    {
        m_id = id;
        const YV_CC_DEVICE_INFO info = VirtualCameraSide::device();
        if (info.nTLayerType != YV_GIGE_DEVICE)
            return false;
        if (!RegistryEntry::connect(id, info))
            return false;
        QDomDocument document;
        task()->GetXmlDocument(document);
        m_document = document;
        tables = FeatureTables::fromDocument(m_document);
        return !tables.elements.isEmpty();
    }
    void close()
    {
        RegistryEntry::remove(m_id);
    }
    QCameraTask* task() const { return QCameraTaskManager::GetInstance()->FindCameraTask(m_id)->GetCameraTask(); }
    QCameraBasicTask* entry() const { return QCameraTaskManager::GetInstance()->FindCameraTask(m_id); }
    int id() const { return m_id; }

    void hand(YVSFeatureImExThread& thread, const FeatureTables& t) const
    {
        thread.setFeatureCategories(t.categories);
        thread.setFeatureElements(t.elements);
        thread.setSelectorList(t.selectors);
        thread.setFeatureNames(t.featureNames);
    }
    // Runs one job to its end signal; the job's result, or false without a signal.
    bool run(YVSFeatureImExThread& thread, int type, const QString& text, const FeatureTables* t = nullptr) const
    {
        hand(thread, t ? *t : tables);
        thread.setTask(type, text);
        QSignalSpy spy(&thread, &YVSFeatureImExThread::SigEndFeatureImExThread);
        thread.start();
        thread.wait();
        // The spy records on the worker's thread, before run() returns.
        return spy.size() == 1 && spy.first().at(0).toInt() == type && spy.first().at(1).toBool();
    }

    float getFloat(const char* name) const
    {
        _YVCC_FLOATVALUE_T value{};
        task()->GetNodeAccess().getFloat(QString::fromLatin1(name), &value);
        return value.fCurValue;
    }
    int64_t getInt(const char* name) const
    {
        _YVCC_INTVALUE_EX_T value{};
        task()->GetNodeAccess().getInteger(QString::fromLatin1(name), &value);
        return value.nCurValue;
    }
    uint32_t getEnum(const char* name) const
    {
        _YVCC_ENUMVALUE_T value{};
        task()->GetNodeAccess().getEnum(QString::fromLatin1(name), &value);
        return value.nCurValue;
    }

    FeatureTables tables;

private:
    int m_id = -1;
    QDomDocument m_document;
};

// The whole text of a file.
inline QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

#endif // FEATURECAMERA_H
