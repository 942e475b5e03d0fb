#pragma once
// Draws the USB driver table's cells as plain grey text, several lines where the text
// was broken, without selection or focus marks.

#include <QStyledItemDelegate>

class DTUsbDriverDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
