#ifndef FEATURESTREAMENGINE_H
#define FEATURESTREAMENGINE_H

#include "FeatureDiffEntry.h"
#include "FeatureSelectorEntry.h"
#include "FeatureTables.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>

class FeatureNodeAccess;
class FeatureNodeEvaluator;
class FeatureStreamFile;

// The feature stream rules the client and the import/export tool share: the
// export walk with its register dumps, value texts, the header checks, the
// import cycles with complex features and their agreement check, skip lists,
// tolerated codes and the streamable filter files. It reaches the camera only
// through a FeatureNodeAccess and works on the tables of the camera's document.
class FeatureStreamEngine
{
public:
    static const unsigned int kFileError = 0xE0000001u;
    static const unsigned int kXmlError = 0xE0000002u;
    static const unsigned int kVersionDiffers = 0xE0000003u;
    static const unsigned int kIncompatible = 0xE0000004u;
    static const unsigned int kParamError = 0xE0000005u;
    // The most cycles an import makes after its first.
    static const int kLastCycle = 10;

    void setTables(const FeatureTables& tables);
    void setFeatureElements(const QMap<QString, QDomElement>& elements) { m_mapElements = elements; }
    void setFeatureCategories(const QMap<QString, QString>& categories) { m_mapCategories = categories; }
    void setSelectorList(const QList<FeatureSelectorEntry>& selectors) { m_listSelectors = selectors; }
    void setFeatureNames(const QStringList& names) { m_listFeatureNames = names; }
    const QMap<QString, QDomElement>& elements() const { return m_mapElements; }
    // Checked between features: a stop ends the export or the import.
    void setStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }
    // A strict export leaves a feature out only when the camera says so by
    // design; one the camera could not be asked for ends it without a document.
    void setStrictExport(bool bStrict) { m_bStrictExport = bStrict; }

    // Reads "<program data>/Streamable/<key>.filter" once it has found any.
    void loadStreamableFilters();
    const QMap<QString, QStringList>& streamableFilters() const { return m_mapFilters; }

    static QStringList builtInSkipList();
    // Identity and user-set features no stream carries.
    static const QStringList& fixedSkipNames();
    // Camera codes after which a feature counts as done (and an export tries its register).
    static bool isToleratedCode(int nCode);
    // The camera's DeviceFirmwareVersion; empty, and true, when its description has no such node.
    static bool readFirmwareVersion(FeatureNodeAccess& access, QString* firmware);
    // "GigE", "U3V" or "CL" for the transport layers 1, 4 and 8; empty for others.
    static QString transportKey(int nTLayerType);
    // The camera's value of a simple feature as the stream writes it; false with
    // *code set when the read failed (0 for a type without a plain read).
    static bool readValueText(FeatureNodeAccess& access, const QString& type, const QString& name, QString* text,
        int* code);

    // The whole stream text of the camera; false when stopped, when the firmware
    // version cannot be read, or when a read fails with a code that is not tolerated.
    bool exportDocument(FeatureNodeAccess& access, bool bigEndian, const QString& model, const QString& transport,
        QString* document);

    // The header rules of a check or import: version (a differing one is only
    // recorded), board type, firmware and model. False with the code set when
    // the file is refused.
    bool checkHeader(FeatureNodeAccess& access, const FeatureStreamFile& stream, const QString& model);
    // The import's skip list: the built-in list, and the line-rate features on
    // a camera whose scan type is not line scan.
    static QStringList importSkipList(bool bLineScan);
    // The cycles of a check (one pass, diffs kept) or an import over the file's features.
    bool applyFeatureFile(const QDomElement& root, FeatureNodeAccess& access, bool bCheck, bool bigEndian,
        const QStringList& skipList);
    // A feature's value read through its register, as the file would hold it.
    QString getValueByReg(const QString& name, FeatureNodeAccess& access, bool bigEndian);

    unsigned int checkCode() const { return m_nCheckCode; }
    void setCheckCode(unsigned int code) { m_nCheckCode = code; }
    QMap<QString, QList<FeatureDiffEntry>>* diffMap() { return &m_mapDiffs; }
    // The features the last import could not set: refused or still differing after its last cycle.
    QStringList failedFeatures() const { return m_listFailed; }
    // Cycles and camera writes of the last check or import.
    int lastCycles() const { return m_nCycles; }
    int lastWrites() const { return m_nWrites; }

private:
    struct PassState {
        bool bCheck = true;
        bool bBigEndian = false;
        int nWrites = 0;
        int nFailures = 0;
        int nPass = 0;
        QStringList failed;
        QStringList written;
        void wrote(const QString& name)
        {
            ++nWrites;
            written.append(name);
        }
    };

    bool stopped() const { return m_pStop && m_pStop->load(); }
    bool exportRegisterFeature(FeatureNodeEvaluator& evaluator, const QString& name, QString* block);
    // Whether a node the walk could not read (code of the read) is left out by
    // the camera's design: not implemented, not readable, or not available as
    // its own conditions read now.
    static bool unreadableByDesign(FeatureNodeAccess& access, const QDomElement& element, int nCode);
    static bool readCondition(FeatureNodeAccess& access, const QString& name, qint64* value);
    // Whether the camera reports the node read-only as it stands: derived, or locked now.
    static bool readOnlyNow(FeatureNodeAccess& access, const QString& name);
    int checkOrImportValue(const QString& name, const QString& type, const QString& value, FeatureNodeAccess& access,
        PassState& state);
    bool compareValueByReg(const QString& name, const QString& type, const QString& value, FeatureNodeAccess& access,
        const PassState& state);
    // False when the element must end the walk (check code set).
    bool applyRegisterFeature(
        const QDomElement& complex, FeatureNodeAccess& access, PassState& state, const QStringList& skipList);
    bool registerFeatureAgrees(const QDomElement& complex, FeatureNodeAccess& access, bool bigEndian);
    void addDiff(const QString& name, const FeatureDiffEntry& entry);
    bool isImportSkipped(const QString& name, const QStringList& skipList) const;

    const std::atomic<bool>* m_pStop = nullptr;
    bool m_bStrictExport = false;
    QMap<QString, QDomElement> m_mapElements;
    QMap<QString, QString> m_mapCategories;
    QList<FeatureSelectorEntry> m_listSelectors;
    QStringList m_listFeatureNames;
    QMap<QString, QStringList> m_mapFilters;
    unsigned int m_nCheckCode = 0;
    QMap<QString, QList<FeatureDiffEntry>> m_mapDiffs;
    QStringList m_listFailed;
    int m_nCycles = 0;
    int m_nWrites = 0;
};

#endif // FEATURESTREAMENGINE_H
