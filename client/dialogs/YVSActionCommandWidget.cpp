#include "YVSActionCommandWidget.h"

#include "ZYQCustomTitleBar.h"

#include <QEvent>

YVSActionCommandWidget::YVSActionCommandWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    resize(640, 420);
    retranslateUi();
}

void YVSActionCommandWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSActionCommandWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("GigE Vision Action Command"));
}
