/*
 * Edits the IP configuration type, address, mask, gateway and user ID of one camera and checks the
 * rows against each other and against the NIC. setDeviceInfo fills the rows with signals blocked
 * and then starts the checks itself. A check leaves three results: a validity flag for the OK
 * button, a text colour and a hint icon with its tip. Since the rows depend on each other, a check
 * started by the user's edit runs the others too, and its bSelf argument keeps them from calling
 * back. Errors disable OK; warnings leave it enabled, and cOnOKClicked asks about an unreachable
 * address.
 */
#include "QSetIpAddrDlg.h"

#include "IpAddressRules.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Light on the kit's dark edits: the grey #666666 and pure red would not be readable there.
const char* const kEditStyle = "ZYQCustomLineEdit { color: %1; font-size: 14px; font-family: Lato; }"
                               " ZYQCustomLineEdit:disabled { color: #A3A8B0; }";
const char* const kNormalColour = "#E6E8EB";
const char* const kInvalidColour = "#FF5C5C";
const char* const kHintText = QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Modify IP address to make device reachable.");
// Used twice: as the tip of the address row's warning icon and as the question in cOnOKClicked.
const char* const kNotReachable
    = QT_TRANSLATE_NOOP("QSetIpAddrDlg", "The IP address is not reachable. Are you sure you want to continue?");
// The index is the row: 0 address, 1 mask, 2 gateway. Labels, edits and icons are all built in
// this order.
const char* const kRowTexts[3] = {QT_TRANSLATE_NOOP("QSetIpAddrDlg", "IP Address:"),
    QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Subnet Mask:"), QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Default Gateway:")};
const char* const kEditNames[3] = {"IpAddrEdit", "SubnetMaskEdit", "GatewayEdit"};

// 0xC0A80164 gives "192.168.1.": the low byte is dropped and the last dot stays, so a final number
// can be appended.
QString prefixOf(quint32 n) { return QStringLiteral("%1.%2.%3.").arg(n >> 24).arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF); }

} // namespace

QSetIpAddrDlg::QSetIpAddrDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    initUI();
    // m_pUserIdEdit is the last widget initUI creates, so a set pointer means that the others
    // exist as well.
    YVS_ASSERT(m_pUserIdEdit, return);
}

void QSetIpAddrDlg::initUI()
{
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(5);
    cSetButtons(ButtonsOKCancel);

    QWidget* central = new QWidget(this);
    central->setFixedWidth(300);
    m_pHintLabel = new ZYQCustomLabel(central);
    m_pHintLabel->setWordWrap(true);
    m_pHintLabel->cSetFontSize(13);
    auto radio = [central](const char* name) {
        ZYQCustomRadioButton* button = new ZYQCustomRadioButton(central);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_pStaticRadio = radio("StaicIpRadio");
    m_pDhcpRadio = radio("DHCPRadio");
    m_pLlaRadio = radio("LLARadio");
    auto label = [central](int width) {
        ZYQCustomLabel* l = new ZYQCustomLabel(central);
        l->cSetFontSize(13);
        l->setFixedWidth(width);
        return l;
    };
    auto edit = [central](const char* name) {
        ZYQCustomLineEdit* e = new ZYQCustomLineEdit(central, 2);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(120);
        e->setStyleSheet(QString::fromLatin1(kEditStyle).arg(QLatin1String(kNormalColour)));
        return e;
    };
    QGridLayout* rows = new QGridLayout;
    rows->setContentsMargins(22, 0, 0, 0);
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(8);
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i] = label(105);
        m_pEdits[i] = edit(kEditNames[i]);
        m_pIcons[i] = new ZYQCustomPushButton(central, 0);
        m_pIcons[i]->setFixedSize(26, 26);
        m_pIcons[i]->setFlat(true);
        // A hidden icon keeps its place: the dialog must not jump as the checks change.
        QSizePolicy keep = m_pIcons[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_pIcons[i]->setSizePolicy(keep);
        m_pIcons[i]->hide();
        rows->addWidget(m_pLabels[i], i, 0);
        rows->addWidget(m_pEdits[i], i, 1);
        rows->addWidget(m_pIcons[i], i, 2);
    }
    rows->setColumnStretch(3, 1);
    m_pUserIdLabel = label(120);
    m_pUserIdEdit = edit("UserIDEdit");

    connect(m_pStaticRadio, &QRadioButton::clicked, this, &QSetIpAddrDlg::OnSelectStaticIp);
    connect(m_pDhcpRadio, &QRadioButton::clicked, this, &QSetIpAddrDlg::OnSelectDHCP);
    connect(m_pLlaRadio, &QRadioButton::clicked, this, &QSetIpAddrDlg::OnSelectLLA);
    // Edits by the user pass true, which makes the check run the other rows as well; the calls
    // between the checks pass false.
    connect(m_pEdits[0], &QLineEdit::textChanged, this, [this](const QString& t) { OnIpAddrChanged(t, true); });
    connect(m_pEdits[1], &QLineEdit::textChanged, this, [this](const QString& t) { OnSubnetMaskChanged(t, true); });
    connect(m_pEdits[2], &QLineEdit::textChanged, this, [this](const QString& t) { OnGatewayChanged(t, true); });

    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 14, 20, 10);
    layout->setSpacing(10);
    layout->addWidget(m_pHintLabel);
    layout->addWidget(m_pStaticRadio);
    layout->addLayout(rows);
    layout->addWidget(m_pDhcpRadio);
    layout->addWidget(m_pLlaRadio);
    QHBoxLayout* user = new QHBoxLayout;
    user->setSpacing(6);
    user->addWidget(m_pUserIdLabel);
    user->addWidget(m_pUserIdEdit);
    user->addStretch();
    layout->addLayout(user);
    // The central widget follows the layout's size hint, so it can grow when a translation makes
    // the labels wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cSetCentralWidget(central);
    // Comes last, because it sets texts and sizes on widgets from all the steps above.
    retranslateUI();
}

void QSetIpAddrDlg::retranslateUI()
{
    setWindowTitle(tr("Modify IP Address"));
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(tr("Modify IP Address"));
    m_pStaticRadio->setText(tr("Static IP"));
    m_pDhcpRadio->setText(tr("DHCP"));
    m_pLlaRadio->setText(tr("LLA"));
    for (ZYQCustomRadioButton* r : {m_pStaticRadio, m_pDhcpRadio, m_pLlaRadio})
        r->setFixedSize(r->sizeHint());
    // The labels share the widest one's width, so no language cuts one.
    int width = 105;
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setText(tr(kRowTexts[i]));
        width = qMax(width, m_pLabels[i]->sizeHint().width());
    }
    for (ZYQCustomLabel* l : m_pLabels)
        l->setFixedWidth(width);
    m_pUserIdLabel->setText(tr("Device User ID:"));
    m_pUserIdLabel->setFixedWidth(qMax(120, m_pUserIdLabel->sizeHint().width()));
    // setDeviceInfo keeps strIpRange so that the hint can be rebuilt here in another language;
    // until then the range is empty.
    m_pHintLabel->setText(tr(kHintText) + QStringLiteral("\n") + strIpRange);
    // The tips are kept as untranslated source texts, so the ones now showing can be translated
    // again when the language changes.
    const char* tips[3] = {strIpTip, strMaskTip, strGatewayTip};
    for (int i = 0; i < 3; ++i)
        m_pIcons[i]->setToolTip(*tips[i] ? tr(tips[i]) : QString());
}

ZYQCustomPushButton* QSetIpAddrDlg::hintIcon(int nIcon) const
{
    return nIcon >= 0 && nIcon < 3 ? m_pIcons[nIcon] : nullptr;
}

int QSetIpAddrDlg::hintState(int nIcon) const
{
    return nIcon >= 0 && nIcon < 3 ? m_nIconStates[nIcon] : HintNone;
}

// Only the pointer to tip is kept, so the text must outlive the dialog, as literals do, and must
// not be null. An empty text means no tooltip. nIcon has to be a valid row here, since it indexes
// the arrays without the range check that hintIcon and hintState make.
void QSetIpAddrDlg::setHintIcon(int nIcon, int nState, const char* tip)
{
    (nIcon == IconIp ? strIpTip : nIcon == IconMask ? strMaskTip : strGatewayTip) = tip;
    ZYQCustomPushButton* icon = m_pIcons[nIcon];
    m_nIconStates[nIcon] = nState;
    icon->setToolTip(*tip ? tr(tip) : QString());
    if (nState == HintNone) {
        icon->hide();
        return;
    }
    // Any state other than HintNone and HintWarning gets the image for errors.
    icon->cSetBorderImage(nState == HintWarning ? QStringLiteral(":/DT/DiagnosticTool/ResultMedium.png")
                                                : QStringLiteral(":/DT/DiagnosticTool/ResultSerious.png"));
    icon->show();
}

void QSetIpAddrDlg::setRowsEnabled(bool bEnabled)
{
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setEnabled(bEnabled);
        m_pEdits[i]->setEnabled(bEnabled);
    }
}

void QSetIpAddrDlg::setEditColour(ZYQCustomLineEdit* edit, bool bValid)
{
    edit->setStyleSheet(QString::fromLatin1(kEditStyle).arg(QLatin1String(bValid ? kNormalColour : kInvalidColour)));
}

// The row flags matter only for static IP; with DHCP or LLA selected the button is enabled
// whatever they hold.
void QSetIpAddrDlg::updateOkButton()
{
    if (QPushButton* ok = cButton(0))
        ok->setEnabled(!isStatic() || (bIpValid && bMaskValid && bGatewayValid));
}

bool QSetIpAddrDlg::isStatic() const
{
    return m_pStaticRadio->isChecked();
}

bool QSetIpAddrDlg::isReachable(quint32 nIp, quint32 nMask) const
{
    const quint32 ni = quint32(stDeviceInfo.stNicInfo.nIPAddress);
    const quint32 nm = quint32(stDeviceInfo.stNicInfo.nSubnetMask);
    return (nm & nIp) == (ni & nm) && (ni & nMask) == (nIp & nMask);
}

void QSetIpAddrDlg::setDeviceInfo(const StructDeviceInfo& info)
{
    // Stored before anything else, because isReachable and the mask check read the NIC's values
    // from it.
    stDeviceInfo = info;
    const YV_GIGE_DEVICE_INFO& g = info.stDevInfo.SpecialInfo.stGigEInfo;
    const quint32 n = g.nNetExport;
    const QString p = prefixOf(n);
    strIpRange = QStringLiteral("%1%2 - %3%4").arg(p, QStringLiteral("1"), p, QStringLiteral("254"));
    m_pHintLabel->setText(tr(kHintText) + QStringLiteral("\n") + strIpRange);
    // Without the blockers each setText would start the checks while the other rows still hold the
    // previous camera's values.
    const QSignalBlocker b0(m_pEdits[0]), b1(m_pEdits[1]), b2(m_pEdits[2]);
    if (g.nCurrentIpCfg & YV_IP_CURRENT_STATIC) {
        quint32 ip = g.nCurrentIp, mask = g.nCurrentSubNetMask, gateway = g.nDefultGateWay;
        const quint32 ni = quint32(info.stNicInfo.nIPAddress);
        QString ipText = YVSInterface::numIP2StrIP(int(ip));
        if (!isReachable(ip, mask)) {
            ip = ni & 0xFFFFFF00u;
            ipText = YVSInterface::numIP2StrIP(int(ip));
            ipText = ipText.left(ipText.lastIndexOf(QLatin1Char('.')) + 1);
        }
        if (!isReachable(gateway, mask)) {
            gateway = (ni & 0xFFFFFF00u) | 254u;
            mask = 0xFFFFFF00u;
        }
        m_pEdits[0]->setText(ipText);
        m_pEdits[1]->setText(YVSInterface::numIP2StrIP(int(mask)));
        m_pEdits[2]->setText(YVSInterface::numIP2StrIP(int(gateway)));
        // The radio has to be checked before OnSelectStaticIp runs, because OnIpAddrChanged does
        // nothing unless static IP is selected.
        m_pStaticRadio->setChecked(true);
        setRowsEnabled(true);
        OnSelectStaticIp();
    } else {
        m_pEdits[0]->setText(p);
        m_pEdits[1]->setText(QStringLiteral("%1.%2.%3.0").arg(255).arg(255).arg(255));
        m_pEdits[2]->setText(p + QStringLiteral("254"));
        const bool dhcp = g.nCurrentIpCfg & YV_IP_CURRENT_DHCP;
        (dhcp ? m_pDhcpRadio : m_pLlaRadio)->setChecked(true);
        // No check runs on this path, so a red text left from an earlier camera is reset by hand.
        for (ZYQCustomLineEdit* e : m_pEdits)
            setEditColour(e, true);
        leaveStatic();
    }
    // Reads up to the first zero byte and at most 16 bytes, so a name without a terminator does
    // not run on into the next field.
    m_pUserIdEdit->setText(YVSInterface::GetEncodeQStringFromUnChar(
        reinterpret_cast<const unsigned char*>(g.chUserDefinedName), int(strnlen(g.chUserDefinedName, 16))));
}

void QSetIpAddrDlg::getIpConfigParam(StructIpConfigParam& param) const
{
    if (!m_pUserIdEdit)
        return;
    param.nIpCfgType = m_pStaticRadio->isChecked() ? StructIpConfigParam::TypeStatic
        : m_pDhcpRadio->isChecked()                ? StructIpConfigParam::TypeDHCP
                                                   : StructIpConfigParam::TypeLLA;
    // The rows are converted for DHCP and LLA too, although they are disabled then; nIpCfgType
    // tells the receiver which type was chosen.
    param.nIpAddr = YVSInterface::strIP2IntIP(m_pEdits[0]->text());
    param.nSubnetMask = YVSInterface::strIP2IntIP(m_pEdits[1]->text());
    param.nGateway = YVSInterface::strIP2IntIP(m_pEdits[2]->text());
    param.strUserID = m_pUserIdEdit->text();
}

// All three checks are called, because a check that finds its own text malformed returns before it
// reaches the others, which would leave their flags and icons out of date.
void QSetIpAddrDlg::OnSelectStaticIp()
{
    setRowsEnabled(true);
    OnIpAddrChanged(m_pEdits[0]->text(), true);
    OnSubnetMaskChanged(m_pEdits[1]->text(), true);
    OnGatewayChanged(m_pEdits[2]->text(), true);
    updateOkButton();
}

// Takes the hints away and disables the rows but leaves texts and flags alone; going back to
// static IP runs the checks again.
void QSetIpAddrDlg::leaveStatic()
{
    for (int i = 0; i < 3; ++i)
        setHintIcon(i, HintNone, "");
    setRowsEnabled(false);
    updateOkButton();
}

void QSetIpAddrDlg::OnSelectDHCP()
{
    leaveStatic();
}

void QSetIpAddrDlg::OnSelectLLA()
{
    leaveStatic();
}

void QSetIpAddrDlg::OnIpAddrChanged(const QString& text, bool bSelf)
{
    if (!isStatic())
        return;
    // Syntax first, then what no camera can hold (the network's own numbers among them).
    if (!IpAddressRules::isUsableHostText(text, m_pEdits[1]->text())) {
        setEditColour(m_pEdits[0], false);
        bIpValid = false;
        setHintIcon(IconIp, HintError, QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Check the validity of the IP address."));
        updateOkButton();
        return;
    }
    // The other rows are checked again because a new address can settle or cause a mismatch with
    // the gateway. They are called with false, which ends the chain after one level.
    if (bSelf) {
        OnSubnetMaskChanged(m_pEdits[1]->text(), false);
        OnGatewayChanged(m_pEdits[2]->text(), false);
    }
    const quint32 ip = YVSInterface::strIP2IntIP(text);
    const quint32 mask = YVSInterface::strIP2IntIP(m_pEdits[1]->text());
    const quint32 gateway = YVSInterface::strIP2IntIP(m_pEdits[2]->text());
    if ((mask & ip) != (gateway & mask)) {
        bIpValid = false;
        setHintIcon(IconIp, HintError,
            QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Device IP Address does not match Device Gateway."));
        updateOkButton();
        return;
    }
    setEditColour(m_pEdits[0], true);
    bIpValid = true;
    // An address out of the NIC's reach is still valid, so bIpValid stays true and the user
    // decides on OK.
    if (isReachable(ip, mask))
        setHintIcon(IconIp, HintNone, "");
    else
        setHintIcon(IconIp, HintWarning, kNotReachable);
    updateOkButton();
}

void QSetIpAddrDlg::OnSubnetMaskChanged(const QString& text, bool bSelf)
{
    // Shared by the two refusals below: a text that is no mask, and a mask of all zeros or all
    // ones.
    auto refuse = [this] {
        setEditColour(m_pEdits[1], false);
        bMaskValid = false;
        setHintIcon(IconMask, HintError, QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Check the validity of the Subnet Mask."));
        updateOkButton();
    };
    if (!YVSInterface::CheckSubnetMask(text)) {
        refuse();
        return;
    }
    // The edit already holds the new mask when textChanged arrives, so both calls read it from
    // there.
    if (bSelf) {
        OnIpAddrChanged(m_pEdits[0]->text(), false);
        OnGatewayChanged(m_pEdits[2]->text(), false);
    }
    const quint32 mask = YVSInterface::strIP2IntIP(text);
    if (mask == 0 || mask == 0xFFFFFFFFu) {
        refuse();
        return;
    }
    setEditColour(m_pEdits[1], true);
    bMaskValid = true;
    // A mask unlike the NIC's gives a warning and no error: bMaskValid is already true and OK
    // stays available.
    if (mask != quint32(stDeviceInfo.stNicInfo.nSubnetMask))
        setHintIcon(IconMask, HintWarning,
            QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Device Subnet Mask does not match NIC Subnet Mask."));
    else
        setHintIcon(IconMask, HintNone, "");
    updateOkButton();
}

void QSetIpAddrDlg::OnGatewayChanged(const QString& text, bool bSelf)
{
    if (!YVSInterface::CheckIpAble(text)) {
        setEditColour(m_pEdits[2], false);
        bGatewayValid = false;
        setHintIcon(
            IconGateway, HintError, QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Check the validity of the Default Gateway."));
        updateOkButton();
        return;
    }
    if (bSelf) {
        OnSubnetMaskChanged(m_pEdits[1]->text(), false);
        OnIpAddrChanged(m_pEdits[0]->text(), false);
    }
    const quint32 ip = YVSInterface::strIP2IntIP(m_pEdits[0]->text());
    const quint32 mask = YVSInterface::strIP2IntIP(m_pEdits[1]->text());
    const quint32 gateway = YVSInterface::strIP2IntIP(text);
    // The same comparison as in OnIpAddrChanged, so a mismatch marks both rows and correcting
    // either one clears both.
    if ((mask & ip) != (gateway & mask)) {
        bGatewayValid = false;
        setHintIcon(IconGateway, HintError,
            QT_TRANSLATE_NOOP("QSetIpAddrDlg", "Device Gateway Address does not match Device IP Address."));
        updateOkButton();
        return;
    }
    setEditColour(m_pEdits[2], true);
    bGatewayValid = true;
    if (isReachable(gateway, mask))
        setHintIcon(IconGateway, HintNone, "");
    else
        setHintIcon(IconGateway, HintWarning,
            QT_TRANSLATE_NOOP("QSetIpAddrDlg", "The Gateway address is not reachable. Are you sure you want to continue?"));
    updateOkButton();
}

void QSetIpAddrDlg::cOnOKClicked()
{
    if (isStatic()) {
        const QString ip = m_pEdits[0]->text(), mask = m_pEdits[1]->text(), gateway = m_pEdits[2]->text();
        // The texts are checked once more and the flags on top of that, because the flags also
        // cover the match between address and gateway, which the three text checks do not compare.
        if (!YVSInterface::CheckIpAble(ip) || !YVSInterface::CheckSubnetMask(mask) || !YVSInterface::CheckIpAble(gateway)
            || !(bIpValid && bMaskValid && bGatewayValid))
            return;
        // The question is about the address alone; an unreachable gateway has only its icon. An
        // answer other than 1 leaves the dialog open with the input kept.
        if (!isReachable(YVSInterface::strIP2IntIP(ip), YVSInterface::strIP2IntIP(mask))
            && ZYQCustomMessageBox::ask(this, tr(kNotReachable), tr("Prompt"), 3, QString(), false) != 1)
            return;
    }
    // SigOk goes out before the dialog closes, so a directly connected slot can still read the
    // input.
    emit SigOk();
    accept();
}

void QSetIpAddrDlg::changeEvent(QEvent* event)
{
    // The test keeps retranslateUI from running before initUI has created the widgets it writes
    // to.
    if (event->type() == QEvent::LanguageChange && m_pUserIdEdit)
        retranslateUI();
    ZYQCustomMainWindow::changeEvent(event);
}

void QSetIpAddrDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
