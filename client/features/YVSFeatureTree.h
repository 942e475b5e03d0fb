#ifndef YVSFEATURETREE_H
#define YVSFEATURETREE_H

#include "FeatureNodeInfo.h"
#include "FeatureReadResult.h"
#include "FeatureSelectorEntry.h"
#include "IYVSFeatureWidget.h"
#include "IYVSListen.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QAction;
class QGetFeaturesThread;
class QModelIndex;
class QPoint;
class QTextEdit;
class QTimer;
class YVSFeatureDiff;
class YVSFeatureImExThread;
class YVSPropertyComboBox;
class ZYQCustomDockTitleBar;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomMenu;
#include "ZYQCustomMessageBox.h"

// The feature tree of one camera, built from its GenICam document: the items of
// the category walk from "Root", the reference maps that say which features a
// write touches, two reader threads and the timers that keep the values current,
// and the write path of the edits.
class YVSFeatureTree : public IYVSFeatureWidget, public IYVSListen
{
    Q_OBJECT
public:
    explicit YVSFeatureTree(long lCameraID, QWidget* parent = nullptr);
    ~YVSFeatureTree() override;

    long cameraId() const { return m_lCameraID; }
    // Selects the settings store's user level in the tree's level selector.
    void loadUserLevel();
    int userLevel() const { return m_nUserLevel; }

    void buildFeatureTree(int nMulticastRole);
    YVSPropertyTreeItem* findItem(const QString& strName) const;
    void moveFavorite(YVSPropertyTreeItem* pDragged, YVSPropertyTreeItem* pTarget);
    QStringList invalidatedFeatures(const QString& strFeature) const;
    bool isNoCache(const QString& strName) const;
    bool hasCameraItems(int nCameraID) override;
    void removeCamera(int nCameraID) override;
    void release();

    bool isWritable() const { return m_bWritable; }
    bool isEditingAllowed() const { return isWritable(); }
    bool isReleased() const { return m_bReleased; }

    // Refresh scheduling.
    void refreshFeatures(int nMode, const QString& strFeature, int nReadFlags, bool bInvalidate);
    void reloadFeatures();
    void onGrabbingStarted();
    void onGrabbingStopped();
    void stopThreads(bool bStop);
    void abortAll();
    void setAutoTrigger(bool bOn, int nIntervalMs);
    void showLoading(bool bShow, bool bSetting);
    void setLoadingVisible(bool bShow, const QString& strText);
    // A new user level from the level selector: every tree, the settings store.
    void applyUserLevel(int nLevel);
    // The settings store's level into the selector, and a visibility pass.
    void onUserLevelChanged();

    // Writing.
    bool setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value) override;
    bool setItemValue(YVSPropertyTreeItem* pItem, const QVariant& value, bool bStore);
    bool OnBooleanNodeValueChanged(const QString& strName, int nValue);
    bool OnCommandNodeBtnClicked(const QString& strName);
    bool OnEnumerationNodeValueChanged(const QString& strName, int nValue);
    bool OnFloatNodeValueChanged(const QString& strName, float fValue);
    bool OnIntegerNodeValueChanged(const QString& strName, qint64 nValue);
    bool OnStringRegNodeValueChanged(const QString& strName, const QString& strValue);
    void showPromptBox(const QString& strSummary, const QString& strDetail, int nHintStyle);
    void syncTriggerMode(int nMode);
    ZYQCustomMessageBox* promptBox() const { return m_pPromptBox; }

    void onFavoritesChanged(int nCameraId) override;

    // The panel.
    void setDockTitleBar(ZYQCustomDockTitleBar* pTitleBar) { m_pDockTitleBar = pTitleBar; }
    void setTitleBar(ZYQCustomDockTitleBar* pTitleBar) { setDockTitleBar(pTitleBar); }
    void refreshCurrentItem();
    void redisplayItems() { refreshCurrentItem(); }
    void resetEditorState() { clearCurrentEditorOfView(); }
    void onUpdatePreTitle() { }
    void onItemDataUpdated(YVSPropertyTreeItem* pItem) override;
    bool loadFavoriteItems();
    void addFavoriteItem(YVSPropertyTreeItem* pSource);
    void notifyFavoritesChanged();
    // Shows and enables the menu's actions for the item, as a right click on it does.
    void prepareMenu(YVSPropertyTreeItem* pItem);
    QString descriptionText() const;
    ZYQCustomMenu* contextMenu() const { return m_pMenu; }
    QAction* addAction() const { return m_pActionAdd; }
    QAction* removeAction() const { return m_pActionRemove; }
    QAction* removeAllAction() const { return m_pActionRemoveAll; }
    ZYQCustomLineEdit* searchField() const { return m_pSearch; }
    YVSPropertyComboBox* userLevelBox() const { return m_pComboUserLevel; }
    const QMap<QString, YVSPropertyTreeItem*>& favoriteItems() const { return m_mapFavoriteItems; }

    // For the tests and the pages.
    QGetFeaturesThread* fullReader() const { return m_pReaderFull; }
    QGetFeaturesThread* partialReader() const { return m_pReaderPartial; }
    QTimer* pollingTimer() const { return m_pTimerNoCache; }
    QTimer* invalidationTimer() const { return m_pTimerInvalidate; }
    QTimer* refreshFinishedTimer() const { return m_pTimerRefreshFinished; }
    QTimer* autoTriggerTimer() const { return m_pTimerAutoTrigger; }
    const QStringList& noCacheFeatures() const { return m_listNoCache; }
    // The no-cache features with visible content whose rows some view shows on screen.
    QSet<QString> noCacheOnScreen() const;
    const QStringList& lockableFeatures() const { return m_listLockable; }
    const QMap<QString, QDomElement>& elements() const { return m_mapElements; }
    const QMap<QString, QString>& categories() const { return m_mapCategories; }
    const QStringList& featureNames() const { return m_listFeatureNames; }
    const QList<FeatureSelectorEntry>& selectorEntries() const { return m_listSelectorEntries; }
    YVSPropertyTreeItem* rootItem() const { return m_pRootItem; }

    // Feature stream jobs on the camera's import/export thread. Asked: the user
    // picks a ".yfs" file. Silent (project files): the path of the project file
    // to append to, or a block's features XML text; each ends with one signal.
    void saveFeatures(bool bSilent, const QString& strPath);
    void loadFeatures(bool bSilent, const QString& strText);
    YVSFeatureImExThread* imExThread() const { return m_pImExThread; }
    YVSFeatureDiff* featureDiff() const { return m_pFeatureDiff; }
    QString streamFile() const { return m_strStreamFile; }
    // Of the last job: the check code, and the features the camera refused.
    unsigned int lastCheckCode() const { return m_nLastCheckCode; }
    QStringList lastFailedFeatures() const { return m_lastFailed; }

signals:
    void SigFirstEndUpdateFeature(long lCameraID);
    void SigEndExportFeature(bool bExportSuccess, long lCameraID);
    void SigEndImportFeature(bool bExportSuccess, long lCameraID);

public slots:
    void RefreshFeatures();
    void OnGetThreadEnd();
    void OnItemRead(const FeatureReadResult& result);
    void OnTimerFeatureNoCache();
    void OnTimeInvalidaterFeaturesUpdate();
    void OnTimerAutoTrigger();
    void OnEndFeatureImExThread(int nThreadType, bool bResult);
    void OnTimerRefreshFinished();
    void OnUserLevelChanged(int nIndex);
    void OnChangeItem(const QModelIndex& index);
    void OnTreeFeaturesCustomContextMenuRequested(const QPoint& pos);
    void OnActionFavoriteAdd();
    void OnActionFavoriteRemove();
    void OnActionFavoriteRemoveAll();
    void OnFeaturesSearch(const QString& strText);
    void OnBtnSearch();
    void OnEditSearchTextChanged(const QString&) { }

protected:
    void changeEvent(QEvent* event) override;

private:
    void createPanel();
    void selectUserLevel();
    void retranslatePanel(bool bLanguageChange);
    void removeFavoriteCopy(YVSPropertyTreeItem* pCopy);
    void removeAllFavoriteCopies();
    void clearCurrentEditorOfView();
    void buildItems(const struct FeatureTables& tables);
    void buildReferenceMaps();
    void gather(const QString& strNode, QStringList& deps, QStringList& vars, QSet<QString>& path, int nDepth) const;
    bool isNoCache(const QString& strName, QSet<QString>& path, int nDepth) const;
    QString firstValueNode(const QString& strName) const;
    QMap<QString, QString> itemTypes() const;
    QSet<QString> visibleNames() const;
    void onGrabbingChanged(bool bStopped);
    void startReader(QGetFeaturesThread* pReader, int nMode, const QStringList& features, int nReadFlags);
    int loadingKey() const;
    bool dockHoldsCamera() const;
    class QCameraTask* cameraTask() const;
    bool writeResult(bool bOk, const QString& strName, const QString& strValue, int nErrCode);

    bool m_bClosing = false;
    bool m_bWritable = true;
    bool m_bFirstUpdatePending = false;
    bool m_bGrabbingStopped = false;
    bool m_bReleased = false;
    // A malformed description's reference cycle is logged once per build.
    mutable bool m_bCycleLogged = false;
    int m_nDeviceType = -1;
    int m_nUserLevel = 0;
    YVSPropertyTreeItem* m_pMenuItem = nullptr;
    QDomDocument m_docXml;
    QMap<QString, QDomElement> m_mapElements;
    QMap<QString, FeatureNodeInfo> m_mapNodes;
    QMap<QString, QStringList> m_mapDependencies;
    QMap<QString, QStringList> m_mapVariables;
    QMap<QString, QString> m_mapCategories;
    QMap<QString, QString> m_mapValueNodes;
    QMap<QString, QString> m_mapLinkedFeatures;
    QMap<QString, QStringList> m_mapSelectors;
    QStringList m_listLockable;
    QStringList m_listFeatureNames;
    QStringList m_listNoCache;
    QList<FeatureSelectorEntry> m_listSelectorEntries;
    QTimer* m_pTimerNoCache = nullptr;
    QTimer* m_pTimerInvalidate = nullptr;
    QTimer* m_pTimerAutoTrigger = nullptr;
    QTimer* m_pTimerRefreshFinished = nullptr;
    QString m_strPendingFeature;
    QStringList m_listPendingFeatures;
    QGetFeaturesThread* m_pReaderPartial = nullptr;
    QGetFeaturesThread* m_pReaderFull = nullptr;
    QPointer<ZYQCustomMessageBox> m_pPromptBox;
    YVSPropertyTreeItem* m_pRootItem = nullptr;
    QMap<QString, YVSPropertyTreeItem*> m_mapItems;
    QMap<QString, YVSPropertyTreeItem*> m_mapFavoriteItems;
    ZYQCustomDockTitleBar* m_pDockTitleBar = nullptr;
    ZYQCustomLabel* m_pLabelUserLevel = nullptr;
    YVSPropertyComboBox* m_pComboUserLevel = nullptr;
    ZYQCustomLineEdit* m_pSearch = nullptr;
    ZYQCustomLabel* m_pLabelDescription = nullptr;
    QTextEdit* m_pDescription = nullptr;
    ZYQCustomMenu* m_pMenu = nullptr;
    QAction* m_pActionAdd = nullptr;
    QAction* m_pActionRemove = nullptr;
    QAction* m_pActionRemoveAll = nullptr;

    void createStreamWorker();
    // False, with the prompt, for an asked request while a job runs; a silent one waits.
    bool streamWorkerFree(bool bSilent);
    void startStreamWorker(int nType, const QString& strPath, const struct FeatureTables& tables);
    // The tree's tables, or the camera document's while the tree is not built.
    struct FeatureTables streamTables() const;
    // Stops a running job; its requester learns of the end as of a failure.
    void stopStreamWorker();
    void onStreamCheckEnded(bool bAsked, bool bResult);
    void endSilentImport(bool bResult);
    QString checkCodeText(unsigned int nCode) const;
    YVSFeatureImExThread* m_pImExThread = nullptr;
    YVSFeatureDiff* m_pFeatureDiff = nullptr;
    QString m_strStreamFile;
    unsigned int m_nLastCheckCode = 0;
    QStringList m_lastFailed;
};

#endif // YVSFEATURETREE_H
