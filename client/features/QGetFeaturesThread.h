#ifndef QGETFEATURESTHREAD_H
#define QGETFEATURESTHREAD_H

#include "FeatureNodeInfo.h"
#include "FeatureReadResult.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class QCameraTask;
class YVSPropertyTreeItem;

// Brings one camera's feature items up to date. A run reads the camera through
// the task for one task's names and posts one result per node; it never touches
// the items or the document. The tree applies the results on the GUI thread.
class QGetFeaturesThread : public QThread
{
    Q_OBJECT
public:
    // What prepareTask does with a new task while one runs.
    enum Outcome { Refuse, WaitForEnd, Abort };

    explicit QGetFeaturesThread(QObject* parent = nullptr);
    ~QGetFeaturesThread() override;

    // Node table, the items' names and types, the lockable and the no-cache names.
    void setFeatureData(int nCameraID, const QMap<QString, FeatureNodeInfo>& nodes,
        const QMap<QString, QString>& itemTypes, const QStringList& lockFeatures, const QStringList& noCacheFeatures);
    // Items with visible content, for read flag 2; taken on the GUI thread.
    void setVisibleNames(const QSet<QString>& names) { m_setVisibleNames = names; }
    bool setTask(int nMode, const QStringList& features, int nReadFlags);
    bool prepareTask(int nMode);
    void setStopped(bool bStop, bool bDetach);
    int mode() const { return m_nMode; }
    int readFlags() const { return m_nReadFlags; }
    int userLevel() const { return m_nUserLevel; }
    void setUserLevel(int nLevel) { m_nUserLevel = nLevel; }

    static Outcome taskOutcome(int nRunningMode, int nNewMode);
    static bool isVisibleAtLevel(const QString& strVisibility, int nLevel);
    // GUI thread: the result into the item, in the reader's order, and the item's listeners told.
    static void applyResult(
        const FeatureReadResult& result, const FeatureNodeInfo& info, YVSPropertyTreeItem* pItem, long lCameraID);
    static QString buildToolTip(const FeatureNodeInfo& info, const FeatureReadResult& result,
        const YVSPropertyTreeItem* pItem, const QString& strLanguage);
    static QString buildToolTipDetails(const FeatureNodeInfo& info, const FeatureReadResult& result,
        const YVSPropertyTreeItem* pItem, const QString& strLanguage);

signals:
    void sigItemRead(FeatureReadResult result);
    void sigThreadEnd();

protected:
    void run() override;

private:
    void readItem(const QString& strName, int nFlags);
    void readItemValue(
        QCameraTask* pTask, const QString& strType, const FeatureNodeInfo& info, FeatureReadResult& result);
    void resolveEntries(QCameraTask* pTask, const FeatureNodeInfo& info, FeatureReadResult& result);
    std::shared_ptr<QCameraTask> task() const;
    bool readReference(QCameraTask* pTask, const QString& strNode, bool bEmpty) const;
    void waitForEnd();

    std::atomic<bool> m_bStopped{false};
    int m_nReadFlags = 14;
    int m_nUserLevel = 0;
    std::atomic<int> m_nCameraID{-1};
    int m_nSavedCameraID = -1;
    int m_nMode = 0;
    QMap<QString, FeatureNodeInfo> m_mapNodes;
    QMap<QString, QString> m_mapItemTypes;
    QSet<QString> m_setVisibleNames;
    QStringList m_listTaskFeatures;
    QStringList m_listLockFeatures;
    QStringList m_listNoCacheFeatures;
};

#endif // QGETFEATURESTHREAD_H
