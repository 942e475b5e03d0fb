#ifndef YVSMAINFEATUREWIDGET_H
#define YVSMAINFEATUREWIDGET_H

#include <QMap>
#include <QWidget>

class QStackedLayout;
class YVSFeatureTree;
class YVSPropertyTreeItem;
class ZYQCustomDockTitleBar;

// The client's one feature panel: a feature tree per camera, one shown at a time.
class YVSMainFeatureWidget : public QWidget
{
    Q_OBJECT
public:
    // Created with that parent on the first call.
    static YVSMainFeatureWidget* instance(QWidget* parent = nullptr);

    // The camera's tree, created on first use. Without bSkipCheck an id the registry
    // does not know gives the tree of id -1.
    YVSFeatureTree* featureTree(long lCameraID, bool bSkipCheck = false);
    bool hasFeatureTree(long lCameraID) const { return m_trees.contains(lCameraID); }
    QList<long> cameraIds() const { return m_trees.keys(); }
    void setCurrentCamera(long lCameraID);
    long currentCamera() const { return m_lCurrentCamera; }
    void removeFeatureTree(long lCameraID);
    void releaseAllFeatureTrees();
    // Modal dialogs for the current camera, destroyed when they return.
    void showFileAccessDialog();
    void showFeatureSaveDialog();
    void updateToolBar(long lCameraID) { }
    // The dock's title bar; the panel owns it.
    ZYQCustomDockTitleBar* dockTitleBar() const { return m_pTitleBar; }
    // Page 0 the current camera's tree; 1 to 3 the page of that kind among the
    // dock's children, for the page's current camera. Null for any other page.
    YVSPropertyTreeItem* findItem(const QString& strNodeName, int nPage);

signals:
    void SigToolBarBtnClicked(int nIndex, long lCameraID);

protected:
    void changeEvent(QEvent* event) override;

private:
    explicit YVSMainFeatureWidget(QWidget* parent);
    ~YVSMainFeatureWidget() override;
    void retranslateUi();

    static YVSMainFeatureWidget* s_pInstance;
    ZYQCustomDockTitleBar* m_pTitleBar = nullptr;
    QStackedLayout* m_pStack = nullptr;
    QMap<long, YVSFeatureTree*> m_trees;
    long m_lCurrentCamera = -1;
};

#endif // YVSMAINFEATUREWIDGET_H
