/*
 * Takes text and font from the model through initStyleOption, adjusts copies of the option and
 * rectangle by column, and draws just the text with the widget's style.
 */
#include "DTUsbBasicDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void DTUsbBasicDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QRect rect = opt.rect;
    if (index.column() == 0) {
        opt.font.setWeight(QFont::Bold);
        rect.setLeft(rect.left() + 20);
    } else {
        rect.setLeft(rect.left() + 5);
    }
    rect.setTop(rect.top() + 2);
    opt.palette.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#666666")));
    painter->save();
    painter->setFont(opt.font);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // No wrap flag is given, so lines break just where the text itself holds a line break.
    style->drawItemText(painter, rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
        opt.palette, true, opt.text, QPalette::WindowText);
    painter->restore();
}
