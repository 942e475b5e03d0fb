/*
 * Edits the packet resend options held in QLocalCfg. The constructor builds three rows, fills them
 * from the configuration and then follows the check box, whose state decides whether the percent
 * and timeout rows are visible. Edits stay in the controls until ApplySettings writes them back.
 */
#include "YVSRetransmitCfg.h"

#include "QIntegerParamSetCtrl.h"
#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomSpinBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The page's texts keep the context they have always had.
QString translated(const char* pText)
{
    // This context must stay the same as the one in the QT_TRANSLATE_NOOP marks below; it differs
    // from the class name in the capital T.
    return QCoreApplication::translate("YVSReTransmitCfg", pText);
}

constexpr int kPercentMax = 100;
constexpr int kTimeMaxMs = 1000;

} // namespace

YVSRetransmitCfg::YVSRetransmitCfg(QWidget* parent)
    : QWidget(parent)
{
    using namespace SettingsPage;
    // Read once: the label texts and widths are fixed at construction, so a page made in one
    // language keeps it. English captions are longer and get 242 pixels instead of 130.
    const bool bEnglish = isEnglish();
    auto fieldLabel = [&](const char* pText) {
        auto* pLabel = label(this, 14, 2);
        pLabel->setText(translated(pText));
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        pLabel->setFixedSize(bEnglish ? 242 : 130, kRowHeight);
        return pLabel;
    };
    auto* pResendLabel = fieldLabel(QT_TRANSLATE_NOOP("YVSReTransmitCfg", "Resend Packet"));
    m_pResend = new ZYQCustomCheckBox(this, 3);
    m_pResend->setObjectName(QStringLiteral("resendCheck"));
    m_pResend->cSetFontColor(ZYQCustom::fontColor(1));
    m_pResend->setFixedSize(60, kRowHeight);
    m_pPercentLabel = fieldLabel(QT_TRANSLATE_NOOP("YVSReTransmitCfg", "Max. Packet Resending Percent(%)"));
    m_pPercent = new QIntegerParamSetCtrl(this);
    m_pPercent->setObjectName(QStringLiteral("resendPercentCtrl"));
    m_pPercent->setRange(0, kPercentMax);
    m_pPercent->setStep(1);
    m_pPercent->setFixedSize(bEnglish ? 260 : 200, kRowHeight);
    m_pTimeLabel = fieldLabel(QT_TRANSLATE_NOOP("YVSReTransmitCfg", "Timeout Period (ms)"));
    m_pTime = new ZYQCustomSpinBox(this, 1);
    m_pTime->setObjectName(QStringLiteral("resendTimeSpin"));
    m_pTime->setRange(0, kTimeMaxMs);
    m_pTime->setFixedSize(120, kRowHeight);

    auto* pLayout = pageLayout(this);
    auto addRow = [&](QWidget* pLabel, QWidget* pControl) {
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(bEnglish ? 6 : 10);
        pRow->addWidget(pLabel);
        pRow->addWidget(pControl);
        pRow->addStretch();
        pLayout->addLayout(pRow);
    };
    addRow(pResendLabel, m_pResend);
    addRow(m_pPercentLabel, m_pPercent);
    addRow(m_pTimeLabel, m_pTime);
    // The stretch takes up the space of hidden rows, so the check box stays at the top.
    pLayout->addStretch();

    if (QLocalCfg* pCfg = QLocalCfg::GetInstance()) {
        m_pResend->setChecked(pCfg->GetResendPackageChecked());
        // A stored percent outside the range is brought to its nearest end: 150 becomes 100 and -5
        // becomes 0.
        m_pPercent->setValue(qBound(0, pCfg->GetResendPackagePercent(), kPercentMax));
        m_pTime->setValue(pCfg->GetResendPackageTime());
    }
    // The box was set before its signal is connected, so the first visibility has to be applied by
    // hand. This also covers a missing configuration, where the box keeps its initial state.
    updateRows();
    connect(m_pResend, &QCheckBox::stateChanged, this, [this](int) { updateRows(); });
}

void YVSRetransmitCfg::updateRows()
{
    const bool bShown = m_pResend->isChecked();
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pPercentLabel), static_cast<QWidget*>(m_pPercent),
             static_cast<QWidget*>(m_pTimeLabel), static_cast<QWidget*>(m_pTime)})
        pWidget->setVisible(bShown);
}

// Without a configuration object nothing is written and the call returns silently.
void YVSRetransmitCfg::ApplySettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pResend || !m_pPercent || !m_pTime)
        return;
    // Written while hidden too: unticking keeps the numbers for the next time.
    pCfg->SetResendPackagePercent(m_pPercent->value());
    pCfg->SetResendPackageTime(m_pTime->value());
    pCfg->SetResendPackageChecked(m_pResend->isChecked());
}
