#include "YVSRecordingTipWidget.h"

#include "ZYQCustomLabel.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QTimer>

namespace {

const int kInfoMs = 500;

} // namespace

YVSRecordingTipWidget::YVSRecordingTipWidget(QWidget* parent, int nCameraID)
    : ZYQCustomMainWindow(parent)
    , m_nCameraID(nCameraID)
    , m_pInfoTimer(new QTimer(this))
    , m_pLabel(new ZYQCustomLabel(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_pInfoTimer->setInterval(kInfoMs);
    cSetCentralWidget(m_pLabel);
    resize(220, 90);
    retranslateUi();
}

bool YVSRecordingTipWidget::isActive() const
{
    return m_pInfoTimer->isActive() || m_bSharpness;
}

bool YVSRecordingTipWidget::isRunning() const
{
    return m_pInfoTimer->isActive();
}

void YVSRecordingTipWidget::setRunning(bool bRecording, bool bRunning)
{
    m_bRecording = bRecording;
    if (bRunning)
        m_pInfoTimer->start();
    else
        m_pInfoTimer->stop();
    retranslateUi();
}

void YVSRecordingTipWidget::toggleSharpness()
{
    m_bSharpness = !m_bSharpness;
}

void YVSRecordingTipWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSRecordingTipWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(m_bRecording ? tr("Recording") : tr("Capturing"));
}
