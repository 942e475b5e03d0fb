/*
 * Each override lets QScrollBar act first and calls ignore() last, since an event left accepted by
 * the base handler would not go on to the parent.
 */
#include "YVSFeatureScrollBar.h"

#include <QMouseEvent>

YVSFeatureScrollBar::YVSFeatureScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

void YVSFeatureScrollBar::mousePressEvent(QMouseEvent* event)
{
    QScrollBar::mousePressEvent(event);
    event->ignore();
}

void YVSFeatureScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    event->ignore();
}

void YVSFeatureScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    QScrollBar::mouseMoveEvent(event);
    event->ignore();
}
