/*
 * Stores the style number as text in the StyleSelector property; the text constructor delegates to
 * the plain one.
 */
#include <QVariant>
#include "ZYQCustomLabel.h"

ZYQCustomLabel::ZYQCustomLabel(QWidget* parent, int style)
    : QLabel(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomLabel::ZYQCustomLabel(const QString& text, QWidget* parent, int style)
    : ZYQCustomLabel(parent, style)
{
    setText(text);
}
