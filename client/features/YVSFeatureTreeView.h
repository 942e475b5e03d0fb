#ifndef YVSFEATURETREEVIEW_H
#define YVSFEATURETREEVIEW_H

#include "IYVSFeatureNotify.h"
#include "ZYQCustomQssHelper.h"

#include <QList>
#include <QSet>
#include <QTreeView>

#include <atomic>

class IYVSFeatureWidget;
class QMimeData;
class YVSPropertyTreeDelegate;
class YVSPropertyTreeItem;
class YVSPropertyTreeModel;

// The tree view of every feature panel. It shows one camera's items with a
// persistent editor per row and follows the items' reports, which may come from
// any thread: each report is a signal to the view's own slot, so it runs on the
// GUI thread, and a report for another camera is dropped.
class YVSFeatureTreeView : public QTreeView, public IYVSFeatureNotify, public ZYQCustomQssHelper
{
    Q_OBJECT
    Q_PROPERTY(QString LanguageString READ cLanguageString)
public:
    YVSFeatureTreeView(int nPanelKind, IYVSFeatureWidget* pOwner);
    ~YVSFeatureTreeView() override;

    void setRootItem(long lCameraID, YVSPropertyTreeItem* pRoot);
    void setItems(long lCameraID, YVSPropertyTreeItem* pRoot) { setRootItem(lCameraID, pRoot); }
    YVSPropertyTreeItem* rootItem() const { return m_pRootItem; }
    long cameraId() const { return m_lCameraID; }
    void clearItems();
    void openEditors(YVSPropertyTreeItem* pItem, bool bReopen);
    bool applyVisibility(YVSPropertyTreeItem* pItem, bool bParentVisible);
    bool setFilterText(const QString& strText);
    bool filter(const QString& strText) { return setFilterText(strText); }
    void refreshEditors();
    void refreshAll() { refreshEditors(); }
    void setEditingAllowed(bool bAllowed);
    void setEditable(bool bEditable) { setEditingAllowed(bEditable); }
    // The delegate keeps no last editor, so there is nothing to forget.
    void clearCurrentEditor() { }
    void setFixedHeightMode();
    void setNotificationsBlocked(bool bBlocked) { m_bNotificationsBlocked = bBlocked; }
    int contentHeight() const;
    // The items of the rows on screen now: none while the view is hidden.
    QSet<const YVSPropertyTreeItem*> itemsOnScreen() const;
    // Every view in the process (GUI thread).
    static const QList<YVSFeatureTreeView*>& views();

    // The owner panel goes away: no more calls into it, and no more writes.
    void releaseOwner();
    YVSPropertyTreeModel* propertyModel() const { return m_pModel; }
    YVSPropertyTreeDelegate* propertyDelegate() const { return m_pDelegate; }
    bool canDropFavorite(const QModelIndex& index, const QMimeData* pData) const;
    // The favourite of this view's own tree that a drag started here names; null otherwise.
    YVSPropertyTreeItem* draggedFavorite(const QMimeData* pData, const QObject* pSource) const;

    void notifySetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible) override;
    void notifySetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded) override;
    void notifyUpdateEditorData(
        long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor) override;
    void notifyUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType) override;

signals:
    void sigUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor);
    void sigSetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible);
    void sigSetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded);
    void sigUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType);

public slots:
    void onUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool bNeedRecreateEditor);
    void onUpdateSpecialInfo(long lCameraID, YVSPropertyTreeItem* pItem, int nType);
    void onSetItemVisible(long lCameraID, YVSPropertyTreeItem* pItem, bool bVisible);
    void onSetItemExpended(long lCameraID, YVSPropertyTreeItem* pItem, bool bExpanded);
    void OnSigExpanded(const QModelIndex& index);
    void OnSigCollapsed(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;
    void startDrag(Qt::DropActions supportedActions) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    bool isReportForThisView(long lCameraID, YVSPropertyTreeItem* pItem) const;
    bool isInTree(const YVSPropertyTreeItem* pItem) const;
    void updateAncestors(YVSPropertyTreeItem* pItem);
    bool applyFilter(YVSPropertyTreeItem* pItem);
    int heightOf(YVSPropertyTreeItem* pItem) const;
    void setDropTarget(YVSPropertyTreeItem* pItem);

    // Read by the notification entry points, which may run on any thread.
    std::atomic<bool> m_bNotificationsBlocked{false};
    bool m_bFixedHeightMode = false;
    int m_nPanelKind = 0;
    long m_lCameraID = -1;
    IYVSFeatureWidget* m_pOwner = nullptr;
    QString m_strFilterText;
    YVSPropertyTreeModel* m_pModel = nullptr;
    YVSPropertyTreeDelegate* m_pDelegate = nullptr;
    YVSPropertyTreeItem* m_pRootItem = nullptr;
};

#endif // YVSFEATURETREEVIEW_H
