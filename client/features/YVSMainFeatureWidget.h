#ifndef YVSMAINFEATUREWIDGET_H
#define YVSMAINFEATUREWIDGET_H

#include "IYVSListen.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class CFeatureTabWidget;
class IYVSFeatureWidget;
class QStackedWidget;
class YVSFeatureToolBar;
class YVSFeatureTree;
class YVSPropertyTreeItem;
class ZYQCustomDockTitleBar;

// The content of the client's feature dock, one per process: a feature tree per
// camera on the first tab, the basic-features, trigger and image-processing
// pages on the others, the feature tool bar above them and the dock's title bar.
class YVSMainFeatureWidget : public QWidget, public IYVSListen
{
    Q_OBJECT
public:
    // Created with that parent on the first call; later calls ignore the parent.
    static YVSMainFeatureWidget* instance(QWidget* parent = nullptr);
    // Clears the instance: a later instance() makes a fresh dock.
    ~YVSMainFeatureWidget() override;

    // The camera's tree, created on first use. Without bSkipCheck an id the registry
    // does not know gives the tree of id -1, the one shown when no camera is selected.
    YVSFeatureTree* featureTree(int nCameraID, bool bSkipCheck = false);
    bool hasFeatureTree(int nCameraID) const { return m_mapFeatureTrees.contains(nCameraID); }
    bool hasCamera(int nCameraID) const { return hasFeatureTree(nCameraID); }
    QList<int> cameraIds() const { return m_mapFeatureTrees.keys(); }
    // Page 0 the current camera's tree, 1 to 3 the pages.
    YVSPropertyTreeItem* findItem(const QString& strNodeName, int nPage);
    void setCurrentCamera(int nCameraID);
    int currentCamera() const { return m_lCurrentCamera; }
    void removeFeatureTree(int nCameraID);
    void releaseAllFeatureTrees();
    void toggleExpandAll();
    void reloadFeatures();
    // Modal dialogs for the current camera, destroyed when they return.
    void showFileAccessDialog();
    void showFeatureSaveDialog();
    void updateToolBar(int nCameraID);
    // Made without a parent: the central window installs it on the dock.
    ZYQCustomDockTitleBar* dockTitleBar() const;
    QSize sizeHint() const override;

    void onFeaturePageRemoved(int nCameraId) override;

    CFeatureTabWidget* tabWidget() const { return m_pTabWidget; }
    YVSFeatureToolBar* toolBar() const { return m_pToolBar; }
    QStackedWidget* treeStack() const { return m_pTreeStack; }
    // The page of tab 1, 2 or 3, else null.
    IYVSFeatureWidget* page(int nTab) const;
    bool isExpanded() const { return m_bExpanded; }

signals:
    void sigBeforeDeleteFeature(long lCameraID);
    void SigToolBarBtnClicked(int nIndex, long lCameraID);

public slots:
    void onTabIndexChange(int index);
    void onBeforeDeleteFeature(long lCameraID);
    void OnToolBarBtnClicked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    explicit YVSMainFeatureWidget(QWidget* parent);
    void retranslateTabs();
    void showPrompt();

    static YVSMainFeatureWidget* s_pInstance;
    int m_lCurrentCamera = -1;
    bool m_bExpanded = false;
    // The widest the tabs have needed in any language shown so far.
    int m_nWidestTabs = 0;
    CFeatureTabWidget* m_pTabWidget = nullptr;
    IYVSFeatureWidget* m_pCommonFeature = nullptr;
    IYVSFeatureWidget* m_pTriggerFeature = nullptr;
    IYVSFeatureWidget* m_pImgProcessingFeature = nullptr;
    QMap<int, YVSFeatureTree*> m_mapFeatureTrees;
    YVSFeatureToolBar* m_pToolBar = nullptr;
    QPointer<ZYQCustomDockTitleBar> m_pTitleBar;
    QStackedWidget* m_pTreeStack = nullptr;
};

#endif // YVSMAINFEATUREWIDGET_H
