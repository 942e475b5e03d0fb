#include "YVSHistogramWidget.h"

#include "ZYQCustomCheckBox.h"
#include "ZYQCustomTitleBar.h"

#include <QCloseEvent>
#include <QEvent>

YVSHistogramWidget::YVSHistogramWidget(int nCameraID, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nCameraID(nCameraID)
    , m_pROIBox(new ZYQCustomCheckBox(this))
{
    cSetCentralWidget(m_pROIBox);
    connect(m_pROIBox, &QCheckBox::toggled, this, &YVSHistogramWidget::sigROIVisible);
    resize(420, 300);
    retranslateUi();
}

void YVSHistogramWidget::closeEvent(QCloseEvent* event)
{
    // The view toggles the window off: it hides it and hides the ROI with it.
    event->ignore();
    emit SigCloseHistogram();
}

void YVSHistogramWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSHistogramWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Histogram"));
    m_pROIBox->setText(tr("ROI"));
}
