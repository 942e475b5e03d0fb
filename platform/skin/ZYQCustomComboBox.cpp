/*
 * Stores the style number as the StyleSelector property and offers each wheel event to
 * ZYQStepCommit::passWheelOn first; QComboBox gets it, and may change the selection, only when
 * that returns false.
 */
#include "ZYQCustomComboBox.h"

#include "ZYQStepCommit.h"

#include <QStyleOptionComboBox>

ZYQCustomComboBox::ZYQCustomComboBox(QWidget* parent, int style)
    : QComboBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
    ZYQStepCommit::wheelOnlyWithFocus(this);
}

void ZYQCustomComboBox::initComboBoxOption(QStyleOptionComboBox* option) const
{
    if (option)
        initStyleOption(option);
}

void ZYQCustomComboBox::wheelEvent(QWheelEvent* event)
{
    if (!ZYQStepCommit::passWheelOn(this, event))
        QComboBox::wheelEvent(event);
}
