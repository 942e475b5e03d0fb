/*
 * Shows three check boxes and moves their states to and from two places: the first two settings
 * live in QLocalCfg, the third in the packet loss prompt object. The constructor builds the rows
 * from a table and then loads them. QOptionsWidget calls ApplySettings on OK and afterwards has
 * QLocalCfg save.
 */
#include "QNetworkCfg.h"

#include "CommonInterface.h"
#include "IYVSPacketLossPrompt.h"
#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomCheckBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The class has no Q_OBJECT, so tr would look in QWidget's context. The context named here must
// match the one in the QT_TRANSLATE_NOOP marks.
QString translated(const char* pText)
{
    return QCoreApplication::translate("QNetworkCfg", pText);
}

} // namespace

QNetworkCfg::QNetworkCfg(QWidget* parent)
    : QWidget(parent)
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();
    auto* pLayout = pageLayout(this);

    // ppBox points at the member that receives the new check box, so one loop can build every row
    // and still fill the separate members.
    struct Row {
        ZYQCustomCheckBox** ppBox;
        const char* pName;
        const char* pText;
        const char* pNote;
    };
    const Row rows[] = {
        {&m_pAutoCheckNetwork, "autoCheckNetworkCheck", QT_TRANSLATE_NOOP("QNetworkCfg", "Automatic Network Detection"),
            QT_TRANSLATE_NOOP("QNetworkCfg",
                "Enable setting the PacketSize value automatically according to the network when the camera is "
                "connected.")},
        {&m_pAdaptiveDrop, "adaptiveDropCheck", QT_TRANSLATE_NOOP("QNetworkCfg", "Adaptive Drop Frame"),
            QT_TRANSLATE_NOOP("QNetworkCfg",
                "Enable dropping frame and adding one to the error number in the status bar automatically if packet "
                "loss occurs during the transmission of one frame.")},
        {&m_pLossPrompt, "lossPromptCheck", QT_TRANSLATE_NOOP("QNetworkCfg", "Packet Loss Prompt"),
            QT_TRANSLATE_NOOP("QNetworkCfg", "If enabled, a prompt will pop up when excessive packet losses occur.")},
    };
    bool bFirst = true;
    for (const Row& row : rows) {
        if (!bFirst) {
            pLayout->addSpacing(bEnglish ? 12 : 10);
            pLayout->addWidget(separator(this));
            pLayout->addSpacing(bEnglish ? 12 : 10);
        }
        bFirst = false;
        auto* pLabel = label(this, 14, 2);
        pLabel->setText(translated(row.pText));
        pLabel->setFixedHeight(kRowHeight);
        *row.ppBox = new ZYQCustomCheckBox(this, 3);
        (*row.ppBox)->setObjectName(QLatin1String(row.pName));
        auto* pRow = new QHBoxLayout;
        // In English the box follows a label of fixed width and the slack goes to the right.
        // Otherwise the label takes the slack and the box ends 100 pixels before the edge.
        if (bEnglish) {
            pLabel->setFixedWidth(259);
            pRow->addWidget(pLabel);
            pRow->addWidget(*row.ppBox);
            pRow->addStretch();
        } else {
            pRow->addWidget(pLabel, 1);
            pRow->addWidget(*row.ppBox);
            pRow->addSpacing(100);
        }
        pLayout->addLayout(pRow);
        auto* pNote = note(this);
        pNote->setText(translated(row.pNote));
        pLayout->addWidget(pNote);
    }
    pLayout->addStretch();
    // Must come after the loop, which creates the boxes it fills.
    LoadSettings();
}

void QNetworkCfg::LoadSettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pAutoCheckNetwork)
        return;
    m_pAutoCheckNetwork->setChecked(pCfg->GetAutoCheckNetwork());
    if (!m_pAdaptiveDrop)
        return;
    m_pAdaptiveDrop->setChecked(pCfg->GetAutoLostPacketConfig());
    IYVSPacketLossPrompt* pPrompt = COMMONINTERFACE::GetPacketLossPrompt();
    if (!m_pLossPrompt || !pPrompt)
        return;
    // The box is the inverse of the stored flag: ignoring losses means no prompt, hence unchecked.
    m_pLossPrompt->setChecked(!pPrompt->IsIgnoreLossPacket());
}

// Mirrors LoadSettings, including the inversion of the last flag. If the prompt object is missing,
// the two QLocalCfg values have still been written.
void QNetworkCfg::ApplySettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pAutoCheckNetwork)
        return;
    pCfg->SetAutoCheckNetwork(m_pAutoCheckNetwork->isChecked());
    if (!m_pAdaptiveDrop)
        return;
    pCfg->SetAutoLostPacketConfig(m_pAdaptiveDrop->isChecked());
    IYVSPacketLossPrompt* pPrompt = COMMONINTERFACE::GetPacketLossPrompt();
    if (!m_pLossPrompt || !pPrompt)
        return;
    pPrompt->SetIgnoreLossPacket(!m_pLossPrompt->isChecked());
}
