/*
 * Stores the style number as the StyleSelector property and turns Qt's LanguageChange event into a
 * cLanguageChange() call, made before QDockWidget handles the event itself.
 */
#include <QVariant>
#include "ZYQCustomDockWidget.h"

#include <QEvent>

ZYQCustomDockWidget::ZYQCustomDockWidget(QWidget* parent, int style)
    : QDockWidget(parent)
    , ZYQCustomQssHelper(this)
{
    setProperty("StyleSelector", QString::number(style));
}

ZYQCustomDockWidget::ZYQCustomDockWidget(const QString& title, QWidget* parent, int style)
    : ZYQCustomDockWidget(parent, style)
{
    setWindowTitle(title);
}

void ZYQCustomDockWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        cLanguageChange();
    QDockWidget::changeEvent(event);
}
