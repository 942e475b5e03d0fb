#ifndef YVSPROPERTYTREEDELEGATE_H
#define YVSPROPERTYTREEDELEGATE_H

#include <QStyledItemDelegate>

class YVSFeatureTreeView;
class YVSPropertyTreeItem;

// The delegate of every feature view: picks each row's persistent editor by node
// type, loads the item's value into it and commits only what the editor itself
// signals, never the view's own commits on focus change or close.
class YVSPropertyTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    YVSPropertyTreeDelegate(int nPanelKind, YVSFeatureTreeView* pView);
    ~YVSPropertyTreeDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setDropTarget(YVSPropertyTreeItem* pItem) { m_pDropTarget = pItem; }
    YVSPropertyTreeItem* dropTarget() const { return m_pDropTarget; }
    // Takes effect when an editor is next loaded.
    void setEditingAllowed(bool bAllowed) { m_bEditingAllowed = bAllowed; }
    bool isEditingAllowed() const { return m_bEditingAllowed; }

    // The spin box's value as written: snapped down to the step grid, within the limits.
    static qint64 snappedValue(double dValue, double dMinimum, double dMaximum, double dStep);

public slots:
    void on_CommitData();
    void on_CommitData_Combox(int nIndex);

private:
    void commitSender();
    void connectCommit(QWidget* pEditor, const YVSPropertyTreeItem* pItem, bool bConnect) const;
    QString displayLanguage() const;

    bool m_bCommitting = false;
    bool m_bEditingAllowed = true;
    int m_nPanelKind = 0;
    YVSPropertyTreeItem* m_pDropTarget = nullptr;
    bool m_bDestroying = false;
};

#endif // YVSPROPERTYTREEDELEGATE_H
