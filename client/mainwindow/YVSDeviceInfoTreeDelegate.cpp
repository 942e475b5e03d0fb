/*
 * Draws cells through the widget's or application's style, first dropping the selected and hover
 * states from those that are not field values.
 */
#include "YVSDeviceInfoTreeDelegate.h"

#include <QApplication>
#include <QStyle>

YVSDeviceInfoTreeDelegate::YVSDeviceInfoTreeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

YVSDeviceInfoTreeDelegate::~YVSDeviceInfoTreeDelegate() = default;

void YVSDeviceInfoTreeDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Rows without a parent are titles and column 0 holds labels, so only later columns under a
    // title keep their highlight.
    if (index.column() == 0 || !index.parent().isValid())
        opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
