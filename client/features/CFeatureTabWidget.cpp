/*
 * Puts the kit's style sheet on the tab widget at construction and again on a language change, as
 * the sheet is filled in with the global font family.
 */
#include "CFeatureTabWidget.h"

#include "ZYQCustom.h"

#include <QEvent>

CFeatureTabWidget::CFeatureTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , ZYQCustomQssHelper(this)
{
    applyStyleSheet();
}

void CFeatureTabWidget::setStyleSelector(const QString& strSelector)
{
    // Stored before the repolish, so a read of the StyleSelector property during it gets the new
    // value.
    m_strStyleSelector = strSelector;
    cRepolish(this);
}

void CFeatureTabWidget::applyStyleSheet()
{
    setStyleSheet(ZYQCustom::styleSheet(8).arg(ZYQCustom::globalFontFamily(), 0, QLatin1Char(' ')));
}

void CFeatureTabWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyStyleSheet();
    QTabWidget::changeEvent(event);
}
