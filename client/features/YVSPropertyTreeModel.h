#ifndef YVSPROPERTYTREEMODEL_H
#define YVSPROPERTYTREEMODEL_H

#include <QAbstractItemModel>
#include <QStringList>

class IYVSFeatureWidget;
class YVSPropertyTreeItem;

// The Qt model over one panel's item tree: column 0 the display name, column 1 the
// value (painted by the delegate). Each index carries its item. The model owns no items.
class YVSPropertyTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit YVSPropertyTreeModel(int nTreeId, QObject* parent = nullptr);
    ~YVSPropertyTreeModel() override;

    void setRootItem(YVSPropertyTreeItem* pRoot);
    YVSPropertyTreeItem* rootItem() const { return m_pRootItem; }
    void setCameraId(long lCameraID) { m_lCameraID = lCameraID; }
    long cameraId() const { return m_lCameraID; }
    void setFeatureWidget(IYVSFeatureWidget* pWidget) { m_pFeatureWidget = pWidget; }
    void setHeaderLabels(const QStringList& labels) { m_listHeaders = labels; }
    void setEditable(bool bEditable) { m_bEditable = bEditable; }
    bool isEditable() const { return m_bEditable; }
    int treeId() const { return m_nTreeId; }

    QModelIndex indexForItem(YVSPropertyTreeItem* pItem, int nColumn = 0) const;
    static YVSPropertyTreeItem* itemFromIndex(const QModelIndex& index);
    // Announces children first..childCount-1 that the caller has added already.
    void notifyRowsInserted(YVSPropertyTreeItem* pParent, int nFirst);
    // With a child: its row goes and it is detached. Without: every row is announced gone.
    void removeChildRows(YVSPropertyTreeItem* pParent, YVSPropertyTreeItem* pChild);
    void notifyRowsRemoved(YVSPropertyTreeItem* pParent, YVSPropertyTreeItem* pChild)
    {
        removeChildRows(pParent, pChild);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int m_nTreeId = 0;
    YVSPropertyTreeItem* m_pRootItem = nullptr;
    long m_lCameraID = -1;
    IYVSFeatureWidget* m_pFeatureWidget = nullptr;
    QStringList m_listHeaders;
    bool m_bEditable = true;
};

#endif // YVSPROPERTYTREEMODEL_H
