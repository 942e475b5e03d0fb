/*
 * Draws a result row by editing a copy of the style option and handing it to the widget's style,
 * or to the application's style when the option has no widget. The same class shifts the cell's
 * editor into place and sets a lower bound on the row height.
 */
#include "COnekeyResultDelegate.h"

#include "DTOneKeyResultTree.h"

#include <QApplication>
#include <QPainter>

namespace {

// The action buttons' height, which is also that of a row with its result icon.
const int kRowHeight = 24;

} // namespace

void COnekeyResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // This fills opt.text from the model, so the exception text has to be appended after it or it
    // would be overwritten.
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_MouseOver;
    opt.rect.setLeft(opt.rect.left() + 5);
    // A category's exception count, or an item's failed repair.
    opt.text += index.data(DTOneKeyResultTree::ExceptionTextRole).toString();
    if (!index.parent().isValid())
        opt.font.setWeight(75);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

void COnekeyResultDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 1 || !editor)
        return;
    const QRect cell = option.rect;
    const QSize size = editor->size();
    // The editor keeps its own size and is centred vertically, 46 pixels short of the right edge:
    // in a 300 x 24 cell at the origin, a 60 x 20 button lands at x = 194, y = 2.
    editor->move(cell.left() + cell.width() - size.width() - 46, cell.top() + (cell.height() - size.height()) / 2);
}

QSize COnekeyResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), kRowHeight));
    return size;
}
