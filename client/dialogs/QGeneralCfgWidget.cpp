/*
 * Builds the page for the general client options and exchanges their values with QLocalCfg. The
 * constructor creates the controls, lays them out and ends with LoadSettings. On the way back,
 * CheckSettings should be asked before ApplySettings, because ApplySettings writes the values
 * without testing the path. Texts and widths follow the language in use when the page is built.
 */
#include "QGeneralCfgWidget.h"

#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomRadioButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const kContext = "QGeneralCfgWidget";

// The class has no Q_OBJECT, so tr() would look in the context of QWidget; this names the page's
// own context.
QString translated(const char* pText)
{
    return QCoreApplication::translate(kContext, pText);
}

// User levels as the store keeps them.
constexpr int kGuru = 0;
constexpr int kExpert = 1;
constexpr int kBeginner = 2;

} // namespace

QGeneralCfgWidget::QGeneralCfgWidget(QWidget* parent)
    : QWidget(parent)
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();

    auto* pLevelTitle = label(this, 14, 1, true);
    pLevelTitle->setText(translated("User Level"));
    // The three radios share this page as their parent, and Qt makes sibling radio buttons
    // exclusive by default, so no button group is needed. Other radios added directly to the page
    // would join the same group.
    m_pBeginner = new ZYQCustomRadioButton(translated("Beginner"), this);
    m_pExpert = new ZYQCustomRadioButton(translated("Expert"), this);
    m_pGuru = new ZYQCustomRadioButton(translated("Guru"), this);
    m_pBeginner->setObjectName(QStringLiteral("beginnerRadio"));
    m_pExpert->setObjectName(QStringLiteral("expertRadio"));
    m_pGuru->setObjectName(QStringLiteral("guruRadio"));
    auto* pLevelRow = new QHBoxLayout;
    // English uses fixed widths of 150 with no gap, so the columns are even; other languages keep
    // the natural width and get a gap of 76.
    pLevelRow->setSpacing(bEnglish ? 0 : 76);
    for (ZYQCustomRadioButton* pRadio : {m_pBeginner, m_pExpert, m_pGuru}) {
        pRadio->cSetFontSize(14);
        pRadio->setFixedHeight(kRowHeight);
        if (bEnglish)
            pRadio->setFixedWidth(150);
        pLevelRow->addWidget(pRadio);
    }
    pLevelRow->addStretch();

    auto* pOptionsTitle = label(this, 14, 1, true);
    pOptionsTitle->setText(translated("Application Options"));
    auto* pAutoRefreshLabel = label(this, 14, 2);
    pAutoRefreshLabel->setText(translated("Camera List Auto-Refresh"));
    m_pAutoRefresh = new ZYQCustomCheckBox(this, 3);
    m_pAutoRefresh->setObjectName(QStringLiteral("autoRefreshCheck"));
    auto* pAutoRefreshNote = note(this);
    pAutoRefreshNote->setText(translated("*Camera Link camera doesn't support device list auto-refreshing."));

    auto* pEncodingLabel = label(this, 14, 2);
    pEncodingLabel->setText(translated("Character Encoding Type"));
    m_pEncoding = new ZYQCustomComboBox(this, 2);
    m_pEncoding->setObjectName(QStringLiteral("encodingCombo"));
    m_pEncoding->setFixedSize(200, kRowHeight);
    // The first name stays as the client has always shown it.
    m_pEncoding->addItem(QStringLiteral("UFT-8"));
    // The position in this list is what gets stored, 0 for the first entry and 1 for this one.
    // Inserting or reordering entries would change the meaning of saved settings.
    m_pEncoding->addItem(translated("Local Encoding Type"));

    auto* pCtiTitle = label(this, 14, 1, true);
    pCtiTitle->setText(translated("cti Default Path"));
    auto* pPathLabel = label(this, 14, 2);
    pPathLabel->setText(translated("Default Path"));
    m_pCtiPath = new ZYQCustomFolderSelectWidget(QStringLiteral("cti file(*.cti)|*.cti"), this);
    m_pCtiPath->setObjectName(QStringLiteral("ctiPathField"));
    m_pCtiPath->cSetAutoSelectFolder(true);
    m_pCtiPath->setFixedHeight(kRowHeight);
    auto* pUseLabel = label(this, 14, 2);
    pUseLabel->setText(translated("Use cti Path"));
    m_pUseCtiPath = new ZYQCustomCheckBox(this, 3);
    m_pUseCtiPath->setObjectName(QStringLiteral("useCtiPathCheck"));
    auto* pCtiNote = note(this);
    pCtiNote->setText(translated("The Software will load cti file from default path once you start the Software."));

    // Puts a label and its control in one line with a common minimum label width, so the controls
    // line up. The path field takes the remaining width; the other controls keep their size and a
    // stretch fills the rest.
    auto row = [&](ZYQCustomLabel* pLabel, QWidget* pControl, bool bStretchControl) {
        auto* pRow = new QHBoxLayout;
        pLabel->setFixedHeight(kRowHeight);
        pLabel->setMinimumWidth(bEnglish ? 200 : 130);
        pRow->addWidget(pLabel);
        pRow->addWidget(pControl, bStretchControl ? 1 : 0);
        if (!bStretchControl)
            pRow->addStretch();
        return pRow;
    };
    auto* pLayout = pageLayout(this);
    pLayout->addWidget(pLevelTitle);
    pLayout->addLayout(pLevelRow);
    pLayout->addWidget(separator(this));
    pLayout->addWidget(pOptionsTitle);
    pLayout->addLayout(row(pAutoRefreshLabel, m_pAutoRefresh, false));
    pLayout->addWidget(pAutoRefreshNote);
    pLayout->addLayout(row(pEncodingLabel, m_pEncoding, false));
    pLayout->addWidget(separator(this));
    pLayout->addWidget(pCtiTitle);
    pLayout->addLayout(row(pPathLabel, m_pCtiPath, true));
    pLayout->addLayout(row(pUseLabel, m_pUseCtiPath, false));
    pLayout->addWidget(pCtiNote);
    pLayout->addStretch();

    // Comes last because it writes into the controls created above.
    LoadSettings();
}

void QGeneralCfgWidget::LoadSettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pBeginner || !m_pExpert || !m_pGuru || !m_pAutoRefresh)
        return;
    // A stored level outside 0 to 2 leaves the radios as they are. If none is checked by then,
    // ApplySettings later stores kBeginner.
    switch (pCfg->GetUserLevel()) {
    case kGuru:
        m_pGuru->setChecked(true);
        break;
    case kExpert:
        m_pExpert->setChecked(true);
        break;
    case kBeginner:
        m_pBeginner->setChecked(true);
        break;
    default:
        break;
    }
    m_pAutoRefresh->setChecked(pCfg->GetAutoScanNewDev());
    m_pEncoding->setCurrentIndex(pCfg->GetEncodingType());
    m_pCtiPath->setText(pCfg->GetCtiFilePath());
    m_pUseCtiPath->setChecked(pCfg->GetOpenDefaultCtiPath());
}

// An empty path is refused only while its use is switched on; with the box unchecked the page
// passes. A caller that gets false should not go on to ApplySettings, which would store the empty
// path.
bool QGeneralCfgWidget::CheckSettings()
{
    // Only emptiness counts: the producer may live on a drive that is not there yet.
    if (m_pUseCtiPath && m_pUseCtiPath->isChecked() && m_pCtiPath && m_pCtiPath->text().isEmpty()) {
        ZYQCustomMessageBox::warning(this, translated("Please set the cti default path."),
            translated("Prompt"), 1, QString());
        return false;
    }
    return true;
}

void QGeneralCfgWidget::ApplySettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pBeginner || !m_pExpert || !m_pGuru || !m_pAutoRefresh)
        return;
    // Beginner is the fallback, so a defined level is stored even if no radio is checked.
    int nLevel = kBeginner;
    if (m_pBeginner->isChecked())
        nLevel = kBeginner;
    else if (m_pExpert->isChecked())
        nLevel = kExpert;
    else if (m_pGuru->isChecked())
        nLevel = kGuru;
    pCfg->SetUserLevel(nLevel);
    pCfg->SetAutoScanNewDev(m_pAutoRefresh->isChecked());
    // Stores the row number itself, the counterpart of setCurrentIndex in LoadSettings.
    pCfg->SetEncodingType(m_pEncoding->currentIndex());
    // The path is stored even if its use is switched off, so it is there again when the option is
    // turned on later.
    pCfg->SetCtiFilePath(m_pCtiPath->text());
    pCfg->SetOpenDefaultCtiPath(m_pUseCtiPath->isChecked());
}
