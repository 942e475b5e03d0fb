/*
 * Builds a radio button whose style number becomes its StyleSelector property; the text
 * constructor delegates to the plain one.
 */
#include <QVariant>
#include "ZYQCustomRadioButton.h"

ZYQCustomRadioButton::ZYQCustomRadioButton(QWidget* parent, int style)
    : QRadioButton(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomRadioButton::ZYQCustomRadioButton(const QString& text, QWidget* parent, int style)
    : ZYQCustomRadioButton(parent, style)
{
    setText(text);
}
