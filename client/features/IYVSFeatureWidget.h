#ifndef IYVSFEATUREWIDGET_H
#define IYVSFEATUREWIDGET_H

#include "ZYQCustomWidget.h"

#include <QMap>
#include <QString>
#include <QVariant>

class YVSFeatureTree;
class YVSFeatureTreeView;
class YVSPropertyTreeItem;

// The base of the feature panels: the camera's tree and the pages. It keeps one
// item tree per camera, switches its view between cameras and drops a camera's
// tree. Pages borrow the camera tree's items (detached, never deleted, here).
class IYVSFeatureWidget : public ZYQCustomWidget
{
    Q_OBJECT
public:
    // 0 the camera's feature tree, 1 basic features, 2 trigger page, 3 image processing.
    explicit IYVSFeatureWidget(int nPanelKind, QWidget* parent = nullptr);
    ~IYVSFeatureWidget() override;

    // Writes the feature to the camera.
    virtual bool setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value) = 0;
    virtual bool afterSetFeatureValue(const QString& strNodeName) { return true; }
    virtual void onItemDataUpdated(YVSPropertyTreeItem* pItem) { }
    virtual void onItemVisibleChanged(YVSPropertyTreeItem* pItem) { }
    virtual void onItemExpanded(YVSPropertyTreeItem* pItem, bool bExpanded) { }
    virtual void onUpdateSpecialInfo(YVSPropertyTreeItem* pItem, int nType) { }
    virtual void setCurrentCamera(int nCameraID);
    virtual void removeCamera(int nCameraID);
    virtual void expandAll(bool bExpand);
    virtual bool hasCameraItems(int nCameraID) { return m_mapCameraItems.contains(nCameraID); }
    virtual void onCameraItemsReused() { }
    virtual void refreshView();
    virtual void retranslateNames() { }
    // A page builds and returns the root of its tree for the current camera.
    virtual YVSPropertyTreeItem* createItems() { return nullptr; }
    virtual void onCameraItemsCreated() { }

    // A negative id means the current camera.
    YVSPropertyTreeItem* itemsFor(int nCameraID, bool bCreate);
    // Depth first below the start item (or the camera's root), each child before its children.
    YVSPropertyTreeItem* findItem(
        const QString& strNodeName, YVSPropertyTreeItem* pStart = nullptr, int nCameraID = -1);
    // bCreate: a new item of the panel's own; otherwise the camera tree's item, linked here.
    YVSPropertyTreeItem* addItem(bool bCreate, YVSPropertyTreeItem* pParent, const QString& strNodeName,
        YVSFeatureTree* pFeatureTree = nullptr, bool bCategory = false, bool bVisible = true);
    void setEditingAllowed(bool bAllowed);
    void setEditable(bool bEditable) { setEditingAllowed(bEditable); }
    // Takes the camera tree's items out of this panel's tree below pItem.
    void detachBorrowedItems(YVSPropertyTreeItem* pItem);

    int panelKind() const { return m_nPanelKind; }
    int currentCamera() const { return m_lCameraID; }
    YVSFeatureTreeView* treeView() const { return m_pTreeView; }

protected:
    void changeEvent(QEvent* event) override;

    int m_nPanelKind = 0;
    int m_lCameraID = -1;
    YVSFeatureTreeView* m_pTreeView = nullptr;
    QMap<int, YVSPropertyTreeItem*> m_mapCameraItems;
    QMap<QString, QString> m_mapDisplayNames;

private:
    void refreshItems(YVSPropertyTreeItem* pItem);
};

#endif // IYVSFEATUREWIDGET_H
