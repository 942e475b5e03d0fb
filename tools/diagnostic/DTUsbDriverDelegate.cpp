#include "DTUsbDriverDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void DTUsbDriverDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect text = opt.rect.adjusted(5, 2, 0, 0);
    QPalette pal = opt.palette;
    // A grey that reads on the kit's dark tables.
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#B3B3B3")));
    painter->save();
    painter->setFont(opt.font);
    style->drawItemText(painter, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextForceLeftToRight, pal,
        true, opt.text, QPalette::WindowText);
    painter->restore();
}
