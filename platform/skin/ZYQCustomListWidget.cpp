/*
 * Stores the style number as text in the StyleSelector property.
 */
#include "ZYQCustomListWidget.h"

ZYQCustomListWidget::ZYQCustomListWidget(QWidget* parent, int style)
    : QListWidget(parent)
    , ZYQCustomObject(this)
{
    setProperty("StyleSelector", QString::number(style));
}
