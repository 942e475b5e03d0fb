/*
 * Builds and drives a floating window made of an info panel and a focus gauge, which are switched
 * independently; setRunning and toggleSharpness keep the window shown while either is wanted.
 * setRunning starts and stops three timers: one advances the clock, one blinks the dot and one
 * polls the frame-buffer counters. The poll takes its numbers from a camera task or a local task,
 * depending on the camera id. The window height is fixed by hand from what is shown, so each
 * change of visibility has to be followed by a new height.
 */
#include "YVSRecordingTipWidget.h"

#include "ImageToolsResources_p.h"
#include "InterSharpnessWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFrameBufManager.h"
#include "QLocalTask.h"
#include "YVSLog.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kTextColour = "#F2F2F2";

ZYQCustomLabel* tipLabel(QWidget* parent, int nSize)
{
    auto* p = new ZYQCustomLabel(parent);
    p->cSetFontSize(nSize);
    p->cSetFontColor(QString::fromLatin1(kTextColour));
    return p;
}

} // namespace

YVSRecordingTipWidget::YVSRecordingTipWidget(QWidget* parent, int nCameraID)
    : ZYQCustomMainWindow(parent)
    , m_nCameraID(nCameraID)
{
    initImageToolsResources();
    // Lets the view beneath show through wherever the window paints nothing or a half-transparent
    // colour.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* pCentral = new QWidget(this);
    m_pInfoPanel = new ZYQCustomWidget(pCentral);
    m_pInfoPanel->cSetBackgroundColor(QStringLiteral("#66000000"));
    m_pDotLabel = new ZYQCustomLabel(m_pInfoPanel);
    // The dot's own size: the clock beside it stays put while the dot blinks off.
    m_pDotLabel->setFixedSize(10, 10);
    m_pTimeLabel = tipLabel(m_pInfoPanel, 14);
    m_pSpareLabel = tipLabel(m_pInfoPanel, 12);
    m_pCountLabel = tipLabel(m_pInfoPanel, 14);
    m_pCountLabel->cSetFontBold(true);
    m_pPicturesLabel = tipLabel(m_pInfoPanel, 12);
    m_pExpandBtn = new ZYQCustomPushButton(m_pInfoPanel);
    m_pExpandBtn->setIcon(QIcon(QStringLiteral(":/YVS/ComboBox/DownArrow.png")));
    m_pExpandBtn->cSetIconAlign(Qt::AlignBottom, 13);
    m_pExpandBtn->setFixedHeight(36);
    m_pExpandBtn->setFlat(true);
    m_pSeparator = new ZYQCustomLineWidget(1, m_pInfoPanel);
    m_pSeparator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pSeparator->setFixedHeight(1);
    m_pSeparator->cSetBackgroundColor(QStringLiteral("#444444"));
    m_pBufferName = tipLabel(m_pInfoPanel, 14);
    m_pBufferValue = tipLabel(m_pInfoPanel, 14);
    m_pProcessedName = tipLabel(m_pInfoPanel, 14);
    m_pProcessedValue = tipLabel(m_pInfoPanel, 14);
    m_pDroppedName = tipLabel(m_pInfoPanel, 14);
    m_pDroppedValue = tipLabel(m_pInfoPanel, 14);
    m_pGauge = new InterSharpnessWidget(pCentral, m_nCameraID);
    m_pClockTimer = new QTimer(this);
    m_pBlinkTimer = new QTimer(this);
    m_pBufferTimer = new QTimer(this);
    YVS_CHECK(connect(m_pClockTimer, &QTimer::timeout, this, &YVSRecordingTipWidget::OnTimerOut)
        && connect(m_pBlinkTimer, &QTimer::timeout, this, &YVSRecordingTipWidget::OnImgTimerOut)
        && connect(m_pBufferTimer, &QTimer::timeout, this, &YVSRecordingTipWidget::OnBufInfoTimerOut)
        && connect(m_pExpandBtn, &QPushButton::clicked, this, &YVSRecordingTipWidget::OnExpandBtn));

    auto* pMain = new QVBoxLayout(pCentral);
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(0);
    pMain->addWidget(m_pInfoPanel);
    pMain->addWidget(m_pGauge);
    pMain->addStretch();
    auto* pInfo = new QVBoxLayout(m_pInfoPanel);
    pInfo->setContentsMargins(0, 0, 0, 0);
    pInfo->setSpacing(0);
    auto* pHeader = new QWidget(m_pInfoPanel);
    pHeader->setFixedHeight(30);
    auto* pRow = new QHBoxLayout(pHeader);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    pRow->addSpacing(10);
    pRow->addWidget(m_pDotLabel);
    pRow->addSpacing(8);
    pRow->addWidget(m_pTimeLabel);
    pRow->addWidget(m_pSpareLabel);
    pRow->addSpacing(2);
    pRow->addWidget(m_pCountLabel);
    pRow->addSpacing(2);
    pRow->addWidget(m_pPicturesLabel);
    pRow->addStretch();
    pRow->addWidget(m_pExpandBtn);
    pInfo->addWidget(pHeader);
    pInfo->addWidget(m_pSeparator);
    auto* pGrid = new QGridLayout;
    pGrid->setContentsMargins(5, 4, 5, 4);
    pGrid->setSpacing(4);
    pGrid->addWidget(m_pBufferName, 0, 0);
    pGrid->addWidget(m_pBufferValue, 0, 1);
    pGrid->addWidget(m_pProcessedName, 1, 0);
    pGrid->addWidget(m_pProcessedValue, 1, 1);
    pGrid->addWidget(m_pDroppedName, 2, 0);
    pGrid->addWidget(m_pDroppedValue, 2, 1);
    pInfo->addLayout(pGrid);
    pInfo->addStretch();
    // The panel's hidden flag doubles as the "nothing is running" state that fixHeight and
    // toggleSharpness test. isHidden() suits this because, unlike isVisible(), it does not depend
    // on whether the window itself is shown.
    m_pInfoPanel->hide();
    cSetCentralWidget(pCentral);

    cSetTitleVisible(false);
    cSetBorderWidth(0, 4);
    cSetBackgroundColor(QStringLiteral("rgba(0, 0, 0, 0)"));
    cSetBorderRadius(2, 4);
    cSetWindowLever(2);
    setFixedWidth(200);
    m_pTimeLabel->setText(QStringLiteral("00:00:00"));
    resetStatistics();
    retranslateUi();
    // m_bExpanded starts false, so this hides the separator and the three statistics rows.
    showDetails();
}

bool YVSRecordingTipWidget::isActive() const
{
    return m_pBufferTimer->isActive() || m_bSharpness;
}

// The statistics timer serves as the running flag because it is the one timer that both recording
// and capture start.
bool YVSRecordingTipWidget::isRunning() const
{
    return m_pBufferTimer->isActive();
}

// Changes visibility only; the caller has to set the matching window height.
void YVSRecordingTipWidget::showDetails()
{
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* p : {static_cast<QWidget*>(m_pSeparator), static_cast<QWidget*>(m_pBufferName),
             static_cast<QWidget*>(m_pBufferValue), static_cast<QWidget*>(m_pProcessedName),
             static_cast<QWidget*>(m_pProcessedValue), static_cast<QWidget*>(m_pDroppedName),
             static_cast<QWidget*>(m_pDroppedValue)})
        p->setVisible(m_bExpanded);
}

void YVSRecordingTipWidget::resetStatistics()
{
    m_pBufferValue->setText(QStringLiteral("0%"));
    m_pProcessedValue->setText(QStringLiteral("0"));
    m_pDroppedValue->setText(QStringLiteral("0"));
}

void YVSRecordingTipWidget::fixHeight()
{
    // The panel takes 150 expanded or 36 collapsed and the gauge 64: expanded with the gauge gives
    // 214, collapsed with it 100, the gauge alone 64.
    const int info = m_pInfoPanel->isHidden() ? 0 : (m_bExpanded ? 150 : 36);
    setFixedHeight(info + (m_bSharpness ? 64 : 0));
}

// Switches between four cases: recording or capture, start or stop. A stop has to pass the same
// bRecording as its start, because only the recording branch stops the clock and blink timers.
void YVSRecordingTipWidget::setRunning(bool bRecording, bool bStart)
{
    if (!m_pClockTimer || !m_pBlinkTimer || !m_pBufferTimer)
        return;
    m_bRecording = bRecording;
    retranslateUi();
    if (bRecording) {
        if (bStart) {
            m_pTimeLabel->setText(QStringLiteral("00:00:00"));
            m_bDotShown = true;
            m_pDotLabel->setPixmap(QPixmap(QStringLiteral(":/YVS/Hint/red.png")));
            m_pDotLabel->show();
            m_pTimeLabel->show();
            // Recording and capture share one header row, so each start hides the labels of the
            // other kind.
            m_pSpareLabel->hide();
            m_pCountLabel->hide();
            m_pPicturesLabel->hide();
            m_pClockTimer->start(1000);
            m_pBlinkTimer->start(500);
            resetStatistics();
            m_pBufferTimer->start(300);
        } else {
            m_pClockTimer->stop();
            m_pBlinkTimer->stop();
            // The clock is zeroed on stop, not on start: a start resets only the label, and the
            // next tick counts on from these fields.
            m_nHours = m_nMinutes = m_nSeconds = 0;
            m_pBufferTimer->stop();
        }
    } else {
        if (bStart) {
            // Stands until the first poll, 300 ms later, brings the real count.
            m_pCountLabel->setText(tr("0"));
            m_pDotLabel->hide();
            m_pTimeLabel->hide();
            m_pSpareLabel->show();
            m_pCountLabel->show();
            m_pPicturesLabel->show();
            resetStatistics();
            m_pBufferTimer->start(300);
        } else {
            resetStatistics();
            m_pBufferTimer->stop();
        }
    }
    // Has to come before fixHeight below, which reads the panel's hidden flag to choose the
    // height.
    m_pInfoPanel->setVisible(bStart);
    m_pGauge->setRingCentred(bStart);
    // Stopping a run does not close the window while the gauge is still wanted.
    if (m_bSharpness || bStart) {
        show();
        fixHeight();
    } else {
        hide();
    }
}

// Counts ticks of the one-second timer and carries by hand: 00:59:59 becomes 01:00:00, and
// 23:59:59 wraps to 00:00:00.
void YVSRecordingTipWidget::OnTimerOut()
{
    if (++m_nSeconds >= 60) {
        m_nSeconds = 0;
        if (++m_nMinutes >= 60) {
            m_nMinutes = 0;
            if (++m_nHours >= 24)
                m_nHours = 0;
        }
    }
    m_pTimeLabel->setText(QString::asprintf("%02d:%02d:%02d", m_nHours, m_nMinutes, m_nSeconds));
}

// Each tick flips the dot, so at 500 ms a full blink takes one second.
void YVSRecordingTipWidget::OnImgTimerOut()
{
    m_bDotShown = !m_bDotShown;
    m_pDotLabel->setPixmap(m_bDotShown ? QPixmap(QStringLiteral(":/YVS/Hint/red.png")) : QPixmap());
}

void YVSRecordingTipWidget::OnBufInfoTimerOut()
{
    FrameBufUsage usage{0, 0, 0};
    unsigned int nPictures = 0;
    // Ids from 0 up name a camera and ids below -1 use the local task; -1 has no source, so the
    // labels keep their text.
    if (m_nCameraID >= 0) {
        QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(m_nCameraID) : nullptr;
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        // The task is looked up on every tick and may be gone; the last numbers then stay on
        // display.
        if (!pTask)
            return;
        pTask->GetRecordCounters(&usage);
        nPictures = pTask->GetRecordFrameCount();
    } else if (m_nCameraID < -1) {
        // The guarded pointer turns null once the local task is destroyed.
        if (!m_pLocalTask)
            return;
        m_pLocalTask->GetRecordInfo(&usage);
        nPictures = m_pLocalTask->GetSavedImageCount();
    } else {
        return;
    }
    m_pBufferValue->setText(QStringLiteral("%1%").arg(unsigned(usage.nPercent)));
    m_pProcessedValue->setText(QStringLiteral("%1").arg(unsigned(usage.nTaken)));
    m_pDroppedValue->setText(QStringLiteral("%1").arg(unsigned(usage.nOverwritten)));
    // Also set during a recording, when this label is hidden.
    m_pCountLabel->setText(tr("%1").arg(nPictures));
}

void YVSRecordingTipWidget::OnExpandBtn()
{
    m_bExpanded = !m_bExpanded;
    showDetails();
    // Gives the same heights as fixHeight for a visible panel, which holds here since the button
    // sits in that panel: 214 in full, 150 without the gauge, 100 collapsed, 36 with neither. A
    // new size has to be changed in both places.
    setFixedHeight(214 - (m_bSharpness ? 0 : 64) - (m_bExpanded ? 0 : 114));
}

void YVSRecordingTipWidget::toggleSharpness()
{
    m_bSharpness = !m_bSharpness;
    m_pGauge->setVisible(m_bSharpness);
    // With no run and no gauge nothing is left to show, so the window goes too.
    if (!m_bSharpness && m_pInfoPanel->isHidden()) {
        hide();
        return;
    }
    show();
    fixHeight();
}

void YVSRecordingTipWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Also called by setRunning, because the window title depends on the kind of run as well as on the
// language.
void YVSRecordingTipWidget::retranslateUi()
{
    setWindowTitle(m_bRecording ? tr("Recording Infomations") : tr("Capturing Infomations"));
    m_pPicturesLabel->setText(tr("Pictures"));
    m_pBufferName->setText(tr("Buffer Usage"));
    m_pProcessedName->setText(tr("Frame Processed"));
    m_pDroppedName->setText(tr("Frame Dropped"));
}
