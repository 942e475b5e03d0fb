/*
 * Draws the style sheet box of a bare QWidget subclass through PE_Widget, because an overridden
 * paintEvent would otherwise leave the background out.
 */
#include "ZYQCustomWidget.h"

#include <QPainter>
#include <QStyleOption>

ZYQCustomWidget::ZYQCustomWidget(QWidget* parent, int style)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    setAttribute(Qt::WA_StyledBackground, true);
}

void ZYQCustomWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}
