/*
 * Shows a one-button pop-up whose pictures, tool tip and size are all set by setMode from the mode
 * and the full state. A click emits SigRecordModeChanged and closes the window but leaves m_nMode
 * alone, so the offer changes only when setMode is called.
 */
#include "YVSRecordModeWidget.h"

#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QEvent>
#include <QHBoxLayout>

YVSRecordModeWidget::YVSRecordModeWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pButton(new ZYQCustomPushButton)
{
    YVS_CHECK(connect(m_pButton, &QPushButton::clicked, this, &YVSRecordModeWidget::OnRecordBtnClicked));
    auto* pCentral = new QWidget(this);
    auto* pLayout = new QHBoxLayout(pCentral);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addStretch();
    pLayout->addWidget(m_pButton);
    pLayout->addStretch();
    cSetCentralWidget(pCentral);
    m_pButton->setFocusPolicy(Qt::NoFocus);
    cSetTitleVisible(false);
    cSetBorderWidth(0, 4);
    cSetBackgroundColor(QStringLiteral("#242424"));
    cSetBorderRadius(2, 4);
    setFixedSize(34, 34);
    // Gives the button its first pictures, size and tool tip, so it needs m_pButton to exist.
    setMode(0);
}

void YVSRecordModeWidget::setMode(int nMode)
{
    if (nMode != 0 && nMode != 1)
        return;
    m_nMode = nMode;
    const bool bFull = m_nFull != 0;
    // Mode 1 in the full state gives the stem ":/YVSToolBarBtn/record_full", and so
    // "record_full.png", "record_full_sel.png" and "record_full_dis.png".
    const QString strStem = QStringLiteral(":/YVSToolBarBtn/")
        + (nMode == 1 ? QStringLiteral("record") : QStringLiteral("MultiCapture"))
        + (bFull ? QStringLiteral("_full") : QString());
    m_pButton->cSetBorderImage(strStem + QStringLiteral(".png"), ZYQCustom::StatusNormal);
    m_pButton->cSetBorderImage(strStem + QStringLiteral("_sel.png"), ZYQCustom::StatusPressed);
    m_pButton->cSetBorderImage(strStem + QStringLiteral("_dis.png"), 3);
    const int nSide = bFull ? 50 : 34;
    m_pButton->setFixedSize(nSide, nSide);
    setFixedSize(nSide, nSide);
    retranslateUi();
}

void YVSRecordModeWidget::OnRecordBtnClicked()
{
    // Directly connected receivers run before the window closes and still read the old mode().
    emit SigRecordModeChanged();
    close();
}

void YVSRecordModeWidget::retranslateUi()
{
    m_pButton->setToolTip(m_nMode == 0 ? tr("Continuous Capture") : tr("Record"));
}

void YVSRecordModeWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    // The tool tip was set as finished text, so a new language reaches it only by setting it
    // again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
