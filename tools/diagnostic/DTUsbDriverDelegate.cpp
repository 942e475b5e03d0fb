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
    // The theme draws the USB tables light (as the USB tree): a grey that reads on white.
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#666666")));
    painter->save();
    painter->setFont(opt.font);
    style->drawItemText(painter, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextForceLeftToRight, pal,
        true, opt.text, QPalette::WindowText);
    painter->restore();
}
