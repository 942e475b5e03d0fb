#pragma once
// Draws the USB information table's cells as text only: bold labels, grey text, no
// selection or focus frame.

#include <QStyledItemDelegate>

class DTUsbBasicDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
