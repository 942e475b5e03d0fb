/*
 * Edits three balance ratios in spin boxes on behalf of a caller that owns them. setBalanceRatios
 * fills the boxes and keeps the caller's pointer, so it has to run before the window is shown, and
 * the array must outlive any later click on Apply. Apply copies the boxes back through that
 * pointer and accepts; Cancel rejects and leaves the array untouched.
 */
#include "YVSAWBWidget.h"

#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The buttons' kit user data: what onButtonClicked does.
const char kApply[] = "3";
const char kCancel[] = "4";

} // namespace

YVSAWBWidget::YVSAWBWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    auto* pCentral = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(12, 12, 12, 0);
    auto* pRow = new QHBoxLayout;
    m_pLabelRecommended = new ZYQCustomLabel(pCentral);
    pRow->addWidget(m_pLabelRecommended);
    const char* const names[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        pRow->addWidget(new ZYQCustomLabel(QString::fromLatin1(names[i]), pCentral));
        m_pSpinBoxes[i] = new ZYQCustomSpinBox(pCentral);
        m_pSpinBoxes[i]->setFixedSize(70, 32);
        pRow->addWidget(m_pSpinBoxes[i]);
    }
    pRow->addStretch();
    pLayout->addLayout(pRow);

    auto* pBar = new QWidget(pCentral);
    pBar->setFixedHeight(34);
    pBar->setStyleSheet(
        QStringLiteral("background-color:%1;border-top:1px solid %2").arg(QStringLiteral("#E4E5E7"), "#C8C4C1"));
    auto* pBarLayout = new QHBoxLayout(pBar);
    pBarLayout->setContentsMargins(0, 0, 12, 0);
    pBarLayout->addStretch();
    m_pBtnApply = new ZYQCustomPushButton(pBar);
    m_pBtnApply->cSetUserData(QString::fromLatin1(kApply));
    m_pBtnCancel = new ZYQCustomPushButton(pBar);
    m_pBtnCancel->cSetUserData(QString::fromLatin1(kCancel));
    for (ZYQCustomPushButton* pButton : {m_pBtnApply, m_pBtnCancel}) {
        pButton->setMinimumSize(74, 24);
        pBarLayout->addWidget(pButton);
        connect(pButton, &QPushButton::clicked, this, &YVSAWBWidget::onButtonClicked);
    }
    pLayout->addWidget(pBar);
    cSetCentralWidget(pCentral);
    // Comes last because it writes to the label and both buttons, which must exist by then.
    retranslateUI();
}

YVSAWBWidget::~YVSAWBWidget()
{
    m_nCameraID = -1;
}

ZYQCustomSpinBox* YVSAWBWidget::ratioBox(int nChannel) const
{
    return nChannel >= 0 && nChannel < 3 ? m_pSpinBoxes[nChannel] : nullptr;
}

// A null array changes nothing: the earlier pointer, box values and camera id all stay.
void YVSAWBWidget::setBalanceRatios(quint16* pRatios, int nCameraID, int nMinimum, int nMaximum)
{
    if (!pRatios)
        return;
    m_pRatios = pRatios;
    for (int i = 0; i < 3; ++i) {
        // The range goes in before the value, so the value is set against the new limits. The
        // maximum should not exceed 65535, since Apply narrows to quint16 and 65536 would come
        // back as 0.
        m_pSpinBoxes[i]->setRange(nMinimum, nMaximum);
        m_pSpinBoxes[i]->setValue(pRatios[i]);
    }
    m_nCameraID = nCameraID;
}

void YVSAWBWidget::onButtonClicked()
{
    // Null when the slot is called directly instead of through a button's signal; nothing happens
    // then.
    auto* pButton = qobject_cast<ZYQCustomPushButton*>(sender());
    if (!pButton)
        return;
    // The buttons are told apart by user data, not by their text, which changes with the language.
    const QString strData = pButton->cUserData();
    if (strData == QLatin1String(kApply)) {
        if (m_pRatios) {
            for (int i = 0; i < 3; ++i)
                m_pRatios[i] = static_cast<quint16>(m_pSpinBoxes[i]->value());
        }
        accept();
    } else if (strData == QLatin1String(kCancel)) {
        reject();
    }
}

void YVSAWBWidget::retranslateUI()
{
    setWindowTitle(tr("White Balance Settings"));
    cTitleBar()->cSetTitleText(tr("White Balance Settings"));
    m_pLabelRecommended->setText(tr("Recommended Value:"));
    m_pBtnApply->setText(tr("Apply"));
    m_pBtnCancel->setText(tr("Cancel"));
}

void YVSAWBWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUI();
}
