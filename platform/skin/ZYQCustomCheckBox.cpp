/*
 * Records the style number as the dynamic property StyleSelector, which a style sheet can match,
 * and translates check states into the indicator suffixes that serve as styling keys.
 */
#include "ZYQCustomCheckBox.h"

#include <QStyleOptionButton>

ZYQCustomCheckBox::ZYQCustomCheckBox(QWidget* parent, int style)
    : QCheckBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomCheckBox::ZYQCustomCheckBox(const QString& text, QWidget* parent, int style)
    : ZYQCustomCheckBox(parent, style)
{
    setText(text);
}

void ZYQCustomCheckBox::initCheckBoxOption(QStyleOptionButton* option) const
{
    if (option)
        initStyleOption(option);
}

QString ZYQCustomCheckBox::cSuffixString(Qt::CheckState state) const
{
    switch (state) {
    case Qt::Checked:
        return QStringLiteral("::indicator:checked");
    case Qt::PartiallyChecked:
        return QStringLiteral("::indicator:indeterminate");
    // Qt::Unchecked lands here, as does a value outside the enum.
    default:
        return QStringLiteral("::indicator:unchecked");
    }
}
