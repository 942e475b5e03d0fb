#ifndef YVSFEATUREIMEXTHREAD_H
#define YVSFEATUREIMEXTHREAD_H

#include "FeatureDiffEntry.h"
#include "FeatureSelectorEntry.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class FeatureNodeEvaluator;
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
    static const unsigned int kFileError = 0xE0000001u;
    static const unsigned int kXmlError = 0xE0000002u;
    static const unsigned int kVersionDiffers = 0xE0000003u;
    static const unsigned int kIncompatible = 0xE0000004u;
    static const unsigned int kParamError = 0xE0000005u;

    static const QString kBagSeparatorFirst;
    static const QString kBagSeparatorSecond;

    YVSFeatureImExThread(int nCameraId, QObject* parent = nullptr);
    ~YVSFeatureImExThread() override;

    void setFeatureCategories(const QMap<QString, QString>& categories);
    void setFeatureElements(const QMap<QString, QDomElement>& elements);
    void setSelectorList(const QList<FeatureSelectorEntry>& selectors);
    void setFeatureNames(const QStringList& names);

    void setTask(int nType, const QString& strText);
    // Returns isRunning(); stores the type only when it is false.
    bool setThreadType(int nType);
    int threadType() const { return m_nThreadType; }
    unsigned int checkCode() const { return m_nCheckCode; }
    QMap<QString, QList<FeatureDiffEntry>>* diffMap() { return &m_mapDiffs; }
    // The features the last import could not set, in walk order.
    QStringList failedFeatures() const { return m_listFailed; }
    bool stopThread();

    bool onExportFeatureXml();
    bool checkorimport_feature_xml(const bool& check);
    void loadStreamableFilters();
    QString getValueByReg(const QString& strName, QCameraBasicTask* pBasicTask);

    // The built-in list of features the export and the import leave out.
    static QStringList builtInSkipList();
    // Identity and user-set features no stream carries.
    static const QStringList& fixedSkipNames();
    // Camera codes after which a feature counts as done (and an export tries its register).
    static bool isToleratedCode(int nCode);
    // The temporary file of types 2 and 3.
    QString tempFilePath() const;

signals:
    void SigEndFeatureImExThread(int nThreadType, bool bResult);

protected:
    void run() override;

private:
    // One pass of the walk over a stream's features.
    struct PassState {
        bool bCheck = true;
        bool bBigEndian = false;
        int nWrites = 0;
        int nFailures = 0;
        int nPass = 0;
        QStringList failed;
    };

    // The camera's value of a simple feature as the stream writes it; false with
    // *pCode set when the read failed.
    static bool readValueText(
        QCameraTask* pTask, const QString& strType, const QString& strName, QString* pText, int* pCode);
    // The camera's DeviceFirmwareVersion; empty, and true, when its description has no such node.
    static bool readFirmwareVersion(QCameraTask* pTask, QString* pFirmware);
    bool onSaveFeatures();
    bool onLoadFeatures();
    bool lookupCamera(QCameraBasicTask** ppBasic, QCameraTask** ppTask) const;
    // Writes the document as thread types 4 and 6 keep it.
    bool writeDocument(const QString& strDocument);
    // Appends one block to a feature bag file under the bag lock; a failed append
    // cuts the file back to its size before.
    static bool appendBagBlock(
        const QString& strPath, const QString& strSerial, const QString& strContent, bool bKeepTest);
    bool exportRegisterFeature(FeatureNodeEvaluator& evaluator, const QString& strName, QString* pBlock);
    bool applyFeatureFile(const QDomElement& root, QCameraBasicTask* pBasic, QCameraTask* pTask, PassState& state,
        const QStringList& skipList);
    int checkOrImportValue(const QString& strName, const QString& strType, const QString& strValue,
        QCameraBasicTask* pBasic, QCameraTask* pTask, PassState& state);
    bool compareValueByReg(const QString& strName, const QString& strType, const QString& strValue,
        QCameraBasicTask* pBasic, QCameraTask* pTask, const PassState& state);
    // False when the element must end the walk (check code set).
    bool applyRegisterFeature(
        const QDomElement& complex, QCameraTask* pTask, PassState& state, const QStringList& skipList);
    bool registerFeatureAgrees(const QDomElement& complex, QCameraTask* pTask, bool bBigEndian);
    void addDiff(const QString& strName, const FeatureDiffEntry& entry);
    bool isImportSkipped(const QString& strName, const QStringList& skipList) const;

    std::atomic<bool> m_bStopping{false};
    int m_nCameraId;
    int m_nThreadType = 0;
    QString m_strTaskText;
    QMap<QString, QDomElement> m_mapElements;
    QMap<QString, QString> m_mapCategories;
    QList<FeatureSelectorEntry> m_listSelectors;
    QStringList m_listFeatureNames;
    unsigned int m_nCheckCode = 0;
    QMap<QString, QList<FeatureDiffEntry>> m_mapDiffs;
    QMap<QString, QStringList> m_mapFilters;
    QStringList m_listFailed;
};

#endif // YVSFEATUREIMEXTHREAD_H
