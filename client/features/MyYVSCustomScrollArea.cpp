/*
 * Passes wheel events to the base scroll area only while the wheel is enabled.
 */
#include "MyYVSCustomScrollArea.h"

#include <QWheelEvent>

MyYVSCustomScrollArea::MyYVSCustomScrollArea(QWidget* parent)
    : YVSCustomScrollArea(parent)
{
}

void MyYVSCustomScrollArea::wheelEvent(QWheelEvent* event)
{
    if (m_bWheelEnabled)
        YVSCustomScrollArea::wheelEvent(event);
}
