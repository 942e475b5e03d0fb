#include "ZYQCustomComboBox.h"

#include <QStyleOptionComboBox>

ZYQCustomComboBox::ZYQCustomComboBox(QWidget* parent, int style)
    : QComboBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

void ZYQCustomComboBox::initComboBoxOption(QStyleOptionComboBox* option) const
{
    if (option)
        initStyleOption(option);
}
