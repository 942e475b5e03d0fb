/*
 * Builds the kit's menu: the style number is stored as text in the StyleSelector property.
 */
#include "ZYQCustomMenu.h"

ZYQCustomMenu::ZYQCustomMenu(QWidget* parent, int style)
    : QMenu(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomMenu::ZYQCustomMenu(const QString& title, QWidget* parent, int style)
    : ZYQCustomMenu(parent, style)
{
    setTitle(title);
}
