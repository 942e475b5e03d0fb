/*
 * Shows a spin box's limits and step as its tool tip and rebuilds it on a language change; callers
 * refresh it themselves after setting a new range.
 */
#include "YVSPropertySpinBox.h"

#include <QEvent>

YVSPropertySpinBox::YVSPropertySpinBox(QWidget* parent)
    : ZYQCustomDoubleSpinBox(parent, 2)
{
}

void YVSPropertySpinBox::updateRangeToolTip(QDoubleSpinBox* pBox)
{
    if (!pBox)
        return;
    pBox->setToolTip(
        tr("Min:%1; Max:%2; Step Value:%3").arg(pBox->minimum()).arg(pBox->maximum()).arg(pBox->singleStep()));
}

void YVSPropertySpinBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updateRangeToolTip(this);
    ZYQCustomDoubleSpinBox::changeEvent(event);
}
