#include "YVSHistogramSubWidget.h"

YVSHistogramSubWidget::YVSHistogramSubWidget(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

void YVSHistogramSubWidget::onHistogramShow(bool bShow)
{
    // The sub-plot stands in for the histogram window while that one is away.
    setVisible(!bShow && isVisible());
    emit sigShow(isVisible());
}
