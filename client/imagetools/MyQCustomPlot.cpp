/*
 * Turns mouse presses, releases and moves into signals without calling the base handlers, so their
 * processing does not run.
 */
#include "MyQCustomPlot.h"

MyQCustomPlot::MyQCustomPlot(QWidget* parent)
    : TipQCustomPlot(parent)
{
}

void MyQCustomPlot::mousePressEvent(QMouseEvent* event)
{
    emit sigMousePressEvent(event);
}

void MyQCustomPlot::mouseReleaseEvent(QMouseEvent* event)
{
    emit sigMouseReleaseEvent(event);
}

void MyQCustomPlot::mouseMoveEvent(QMouseEvent* event)
{
    emit sigMouseMoveEvent(event);
}
