#ifndef YVSFEATUREIMEXTHREAD_H
#define YVSFEATUREIMEXTHREAD_H

#include "FeatureDiffEntry.h"
#include "FeatureSelectorEntry.h"
#include "FeatureStreamEngine.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class QCameraBasicTask;
class QCameraTask;

// Runs the feature-file jobs of one camera away from the GUI thread: the
// feature stream export, its check and import passes, and the camera SDK's own
// feature files. Reports by its end signal only; it never shows a dialog.
class YVSFeatureImExThread : public QThread
{
    Q_OBJECT

public:
    // Check codes of the check and import passes.
    static const unsigned int kNoDevice = 0xE0000000u;
    static const unsigned int kFileError = FeatureStreamEngine::kFileError;
    static const unsigned int kXmlError = FeatureStreamEngine::kXmlError;
    static const unsigned int kVersionDiffers = FeatureStreamEngine::kVersionDiffers;
    static const unsigned int kIncompatible = FeatureStreamEngine::kIncompatible;
    static const unsigned int kParamError = FeatureStreamEngine::kParamError;

    static const QString kBagSeparatorFirst;
    static const QString kBagSeparatorSecond;

    YVSFeatureImExThread(int nCameraId, QObject* parent = nullptr);
    ~YVSFeatureImExThread() override;

    void setFeatureCategories(const QMap<QString, QString>& categories) { m_engine.setFeatureCategories(categories); }
    void setFeatureElements(const QMap<QString, QDomElement>& elements) { m_engine.setFeatureElements(elements); }
    void setSelectorList(const QList<FeatureSelectorEntry>& selectors) { m_engine.setSelectorList(selectors); }
    void setFeatureNames(const QStringList& names) { m_engine.setFeatureNames(names); }

    void setTask(int nType, const QString& strText);
    // Returns isRunning(); stores the type only when it is false.
    bool setThreadType(int nType);
    int threadType() const { return m_nThreadType; }
    unsigned int checkCode() const { return m_nCheckCode; }
    QMap<QString, QList<FeatureDiffEntry>>* diffMap() { return m_engine.diffMap(); }
    // The features the last import could not set, in walk order.
    QStringList failedFeatures() const { return m_engine.failedFeatures(); }
    // Cycles and camera writes of the last check or import.
    int lastCycles() const { return m_engine.lastCycles(); }
    int lastWrites() const { return m_engine.lastWrites(); }
    bool stopThread();

    bool onExportFeatureXml();
    bool checkorimport_feature_xml(const bool& check);
    void loadStreamableFilters() { m_engine.loadStreamableFilters(); }
    QString getValueByReg(const QString& strName, QCameraBasicTask* pBasicTask);

    static QStringList builtInSkipList() { return FeatureStreamEngine::builtInSkipList(); }
    static const QStringList& fixedSkipNames() { return FeatureStreamEngine::fixedSkipNames(); }
    static bool isToleratedCode(int nCode) { return FeatureStreamEngine::isToleratedCode(nCode); }
    // The temporary file of types 2 and 3.
    QString tempFilePath() const;

signals:
    void SigEndFeatureImExThread(int nThreadType, bool bResult);

protected:
    void run() override;

private:
    bool onSaveFeatures();
    bool onLoadFeatures();
    bool lookupCamera(QCameraBasicTask** ppBasic, QCameraTask** ppTask) const;
    // Writes the document as thread types 4 and 6 keep it.
    bool writeDocument(const QString& strDocument);
    // Appends one block to a feature bag file under the bag lock; a failed append
    // cuts the file back to its size before.
    static bool appendBagBlock(
        const QString& strPath, const QString& strSerial, const QString& strContent, bool bKeepTest);

    std::atomic<bool> m_bStopping{false};
    int m_nCameraId;
    int m_nThreadType = 0;
    QString m_strTaskText;
    FeatureStreamEngine m_engine;
    unsigned int m_nCheckCode = 0;
};

#endif // YVSFEATUREIMEXTHREAD_H
