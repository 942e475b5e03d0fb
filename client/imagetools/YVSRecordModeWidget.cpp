#include "YVSRecordModeWidget.h"

#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"

#include <QEvent>

YVSRecordModeWidget::YVSRecordModeWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pButton(new ZYQCustomPushButton(this))
{
    cSetTitleVisible(false);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_pButton->setFocusPolicy(Qt::NoFocus);
    cSetCentralWidget(m_pButton);
    connect(m_pButton, &QPushButton::clicked, this, [this]() {
        emit SigRecordModeChanged();
        close();
    });
    setMode(0);
}

void YVSRecordModeWidget::setMode(int nMode)
{
    if (nMode != 0 && nMode != 1)
        return;
    m_nMode = nMode;
    const QString strStem = QStringLiteral(":/YVSToolBarBtn/")
        + (nMode == 0 ? QStringLiteral("MultiCapture") : QStringLiteral("record"))
        + (m_bFull ? QStringLiteral("_full") : QString());
    m_pButton->cSetBackgroundImage(strStem + QStringLiteral(".png"), ZYQCustom::StatusNormal);
    m_pButton->cSetBackgroundImage(strStem + QStringLiteral("_sel.png"), ZYQCustom::StatusHover);
    m_pButton->cSetBackgroundImage(strStem + QStringLiteral("_sel.png"), ZYQCustom::StatusPressed);
    m_pButton->cSetBackgroundImage(strStem + QStringLiteral("_dis.png"), ZYQCustom::StatusDisabled);
    m_pButton->setFixedSize(m_bFull ? 50 : 34, m_bFull ? 50 : 34);
    retranslateUi();
}

void YVSRecordModeWidget::retranslateUi()
{
    m_pButton->setToolTip(m_nMode == 0 ? tr("Continuous Capture") : tr("Record"));
}

void YVSRecordModeWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
