#pragma once
// Paints the result tree's rows (no hover, bold categories with their exception count,
// items with a failed repair's reason)
// and places each item's action button at the right of its cell; all rows are of one height.

#include <QStyledItemDelegate>

class COnekeyResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Every row as high as a row with its icon and action button, so that no row grows
    // when its result arrives and the rows below it stay where they are.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
