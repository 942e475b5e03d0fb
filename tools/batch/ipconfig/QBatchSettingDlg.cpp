/*
 * Collects one IP configuration type for a group of cameras and, for static IP, checks a start
 * address, mask and gateway as they are typed. setDeviceInfo fills the rows, each edit's
 * textChanged slot stores a validity flag and colours its row, and updateOkButton turns the flags
 * into the state of the OK button. cOnOKClicked checks the rows again before it emits SigOk and
 * closes, and getIpConfigParam hands the choice over as numbers. The row arrays share one index
 * order: 0 address, 1 mask, 2 gateway.
 */
#include "QBatchSettingDlg.h"

#include "IpAddressRules.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Light on the kit's dark edits: the grey #666666 and pure red would not be readable there.
const char* const kEditStyle = "ZYQCustomLineEdit { color: %1; font-size: 14px; font-family: Lato; }"
                               " ZYQCustomLineEdit:disabled { color: #A3A8B0; }";
const char* const kNormalColour = "#E6E8EB";
const char* const kInvalidColour = "#FF5C5C";
const char* const kExplanation = QT_TRANSLATE_NOOP("QBatchSettingDlg",
    "<p style='margin:10px; margin-left: 35px'>For batch modifying static IP,you only need</p><p "
    "style='margin:10px'>to configure the start IP address.The last decimal</p><p style='margin:10px'>of the next IP "
    "address will be plus 1, and so forth.</p><p style='margin:10px;'>Example:</p><p style='margin:10px;margin-left: "
    "35px'>192.168.1.1, 192.168.1.2, 192.168.1.3...</p>");
// QT_TRANSLATE_NOOP only marks the texts for lupdate; the lookup happens in retranslateUI through
// tr(). The context has to stay the class name, or tr() finds no translation.
const char* const kRowTexts[3] = {QT_TRANSLATE_NOOP("QBatchSettingDlg", "Start IP Address:"),
    QT_TRANSLATE_NOOP("QBatchSettingDlg", "Subnet Mask:"), QT_TRANSLATE_NOOP("QBatchSettingDlg", "Default Gateway:")};
const char* const kEditNames[3] = {"IpAddrEdit", "SubnetMaskEdit", "GatewayEdit"};

} // namespace

QBatchSettingDlg::QBatchSettingDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    initUI();
    // m_pEdits[2] is the last widget initUI creates, so it stands for the whole set being there;
    // getIpConfigParam and changeEvent test it for the same reason.
    YVS_ASSERT(m_pEdits[2], return);
}

void QBatchSettingDlg::initUI()
{
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(4);
    cSetButtons(ButtonsOKCancel);
    resize(300, 350);

    QWidget* central = new QWidget(this);
    m_pExplanation = new ZYQCustomLabel(central);
    m_pExplanation->setTextFormat(Qt::RichText);
    m_pExplanation->cSetFontSize(13);
    auto radio = [central](const char* name) {
        ZYQCustomRadioButton* button = new ZYQCustomRadioButton(central);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_pStaticRadio = radio("StaicIpRadio");
    m_pDhcpRadio = radio("DHCPRadio");
    m_pLlaRadio = radio("LLARadio");
    QGridLayout* rows = new QGridLayout;
    rows->setContentsMargins(22, 0, 0, 0);
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(8);
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i] = new ZYQCustomLabel(central);
        m_pLabels[i]->cSetFontSize(13);
        m_pEdits[i] = new ZYQCustomLineEdit(central, 2);
        m_pEdits[i]->setObjectName(QLatin1String(kEditNames[i]));
        m_pEdits[i]->setFixedWidth(150);
        setEditColour(m_pEdits[i], true);
        rows->addWidget(m_pLabels[i], i, 0);
        rows->addWidget(m_pEdits[i], i, 1);
    }
    rows->setColumnStretch(2, 1);

    // clicked is emitted for the user's action and not for setChecked, so setDeviceInfo has to
    // enable the rows and run the check itself.
    connect(m_pStaticRadio, &QRadioButton::clicked, this, &QBatchSettingDlg::OnSelectStaticIp);
    connect(m_pDhcpRadio, &QRadioButton::clicked, this, &QBatchSettingDlg::OnSelectDHCP);
    connect(m_pLlaRadio, &QRadioButton::clicked, this, &QBatchSettingDlg::OnSelectLLA);
    connect(m_pEdits[0], &QLineEdit::textChanged, this, &QBatchSettingDlg::OnIpAddrChanged);
    connect(m_pEdits[1], &QLineEdit::textChanged, this, &QBatchSettingDlg::OnSubnetMaskChanged);
    connect(m_pEdits[2], &QLineEdit::textChanged, this, &QBatchSettingDlg::OnGatewayChanged);

    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(16, 6, 16, 10);
    layout->setSpacing(10);
    layout->addWidget(m_pExplanation);
    layout->addWidget(m_pStaticRadio);
    layout->addLayout(rows);
    layout->addWidget(m_pDhcpRadio);
    layout->addWidget(m_pLlaRadio);
    layout->addStretch();
    cSetCentralWidget(central);
    retranslateUI();
}

void QBatchSettingDlg::retranslateUI()
{
    setWindowTitle(tr("Batch Modify IP Address"));
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(tr("Batch Modify IP Address"));
    m_pStaticRadio->setText(tr("Static IP"));
    m_pDhcpRadio->setText(tr("DHCP"));
    m_pLlaRadio->setText(tr("LLA"));
    // Sized after setText, so that the fixed size follows the text of the current language.
    for (ZYQCustomRadioButton* r : {m_pStaticRadio, m_pDhcpRadio, m_pLlaRadio})
        r->setFixedSize(r->sizeHint());
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setText(tr(kRowTexts[i]));
        m_pLabels[i]->setFixedSize(m_pLabels[i]->sizeHint());
    }
    m_pExplanation->setText(tr(kExplanation));
}

void QBatchSettingDlg::setRowsEnabled(bool bEnabled)
{
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setEnabled(bEnabled);
        m_pEdits[i]->setEnabled(bEnabled);
    }
}

void QBatchSettingDlg::setEditColour(ZYQCustomLineEdit* edit, bool bValid)
{
    edit->setStyleSheet(QString::fromLatin1(kEditStyle).arg(QLatin1String(bValid ? kNormalColour : kInvalidColour)));
}

// The flags count only while static IP is selected, so an invalid row left behind does not keep OK
// disabled for DHCP or LLA.
void QBatchSettingDlg::updateOkButton()
{
    if (QPushButton* ok = cButton(0))
        ok->setEnabled(!m_pStaticRadio->isChecked() || (bIpValid && bMaskValid && bGatewayValid));
}

void QBatchSettingDlg::setDeviceInfo(const StructDeviceInfo& info)
{
    // Checked before the edits are filled, because OnIpAddrChanged returns at once while static IP
    // is not selected.
    m_pStaticRadio->setChecked(true);
    setRowsEnabled(true);
    stDeviceInfo = info;
    // The number is split from its high byte down: 0xC0A80105 gives 192, 168 and 1, so the address
    // edit gets "192.168.1." with the last number left to type, and the gateway edit gets
    // 192.168.1.254.
    const quint32 n = info.stDevInfo.SpecialInfo.stGigEInfo.nNetExport;
    const QString prefix = QStringLiteral("%1.%2.%3.").arg(n >> 24).arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF);
    m_pEdits[0]->setText(prefix);
    m_pEdits[1]->setText(QStringLiteral("%1.%2.%3.0").arg(255).arg(255).arg(255));
    m_pEdits[2]->setText(prefix + QStringLiteral("254"));
    // setText emits textChanged only when the text differs, so filling in the same prefix again
    // would run no check; this call makes sure of one.
    OnIpAddrChanged(m_pEdits[0]->text());
}

void QBatchSettingDlg::getIpConfigParam(StructIpConfigParam& param) const
{
    if (!m_pEdits[2])
        return;
    param.nIpCfgType = m_pStaticRadio->isChecked() ? StructIpConfigParam::TypeStatic
        : m_pDhcpRadio->isChecked()                ? StructIpConfigParam::TypeDHCP
                                                   : StructIpConfigParam::TypeLLA;
    param.nIpAddr = YVSInterface::strIP2IntIP(m_pEdits[0]->text());
    param.nSubnetMask = YVSInterface::strIP2IntIP(m_pEdits[1]->text());
    param.nGateway = YVSInterface::strIP2IntIP(m_pEdits[2]->text());
}

void QBatchSettingDlg::OnSelectStaticIp()
{
    setRowsEnabled(true);
    // The mask and gateway flags still hold, because their edits could not be typed into while
    // disabled; only the address is checked again.
    OnIpAddrChanged(m_pEdits[0]->text());
}

void QBatchSettingDlg::OnSelectDHCP()
{
    setRowsEnabled(false);
    updateOkButton();
}

void QBatchSettingDlg::OnSelectLLA()
{
    OnSelectDHCP();
}

void QBatchSettingDlg::OnIpAddrChanged(const QString& text)
{
    if (!m_pStaticRadio->isChecked())
        return;
    // Well-formed is not enough: no camera holds the network's own numbers.
    bIpValid = IpAddressRules::isUsableHostText(text, m_pEdits[1]->text());
    setEditColour(m_pEdits[0], bIpValid);
    updateOkButton();
}

void QBatchSettingDlg::OnSubnetMaskChanged(const QString& text)
{
    // The flag is stored before OnIpAddrChanged runs, because that call can end in updateOkButton,
    // which reads all three flags.
    bMaskValid = YVSInterface::CheckSubnetMask(text);
    setEditColour(m_pEdits[1], bMaskValid);
    // The start address's own network and broadcast numbers follow the mask.
    OnIpAddrChanged(m_pEdits[0]->text());
    updateOkButton();
}

void QBatchSettingDlg::OnGatewayChanged(const QString& text)
{
    bGatewayValid = YVSInterface::CheckIpAble(text);
    setEditColour(m_pEdits[2], bGatewayValid);
    updateOkButton();
}

void QBatchSettingDlg::cOnOKClicked()
{
    if (m_pStaticRadio->isChecked()) {
        const QString ip = m_pEdits[0]->text();
        // The texts themselves are checked again here, not the stored flags. A failed check keeps
        // the dialog open.
        if (!IpAddressRules::isUsableHostText(ip, m_pEdits[1]->text()) || !YVSInterface::CheckSubnetMask(m_pEdits[1]->text())
            || !YVSInterface::CheckIpAble(m_pEdits[2]->text()))
            return;
        const quint32 start = YVSInterface::strIP2IntIP(ip);
        const quint32 ni = quint32(stDeviceInfo.stNicInfo.nIPAddress);
        const quint32 nm = quint32(stDeviceInfo.stNicInfo.nSubnetMask);
        if ((nm & start) != (nm & ni)
            && ZYQCustomMessageBox::ask(this,
                   tr("The IP address is not reachable. Are you sure you want to continue?"), tr("Prompt"), 3,
                   QString(), false)
                != 1)
            return;
    }
    // Emitted before accept(), so a directly connected slot can call getIpConfigParam while the
    // dialog is still open.
    emit SigOk();
    accept();
}

void QBatchSettingDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pEdits[2])
        retranslateUI();
    ZYQCustomMainWindow::changeEvent(event);
}
