/*
 * Stores the style number as text in the StyleSelector property; the titled constructor delegates
 * to the untitled one.
 */
#include <QVariant>
#include "ZYQCustomGroupBox.h"

ZYQCustomGroupBox::ZYQCustomGroupBox(QWidget* parent, int style)
    : QGroupBox(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomGroupBox::ZYQCustomGroupBox(const QString& title, QWidget* parent, int style)
    : ZYQCustomGroupBox(parent, style)
{
    setTitle(title);
}
