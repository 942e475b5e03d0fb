/*
 * Edits one multicast record in a small form. initUI creates the controls, setMulticastInfo loads
 * a record into them and multicastInfo reads them back. Before initUI and after releaseUI the
 * control pointers are null, and the load, read, OK and retranslation paths test one of them and
 * return early. Typing only shows or hides the error texts, while cOnOKClicked repeats both checks
 * and accepts the form when they pass.
 */
#include "QMulitcastSettingDlg.h"

#include "QFunction.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

#include <new>

namespace {

// The position of an entry is its role number. fillRoles stores it as item data and retranslateUi
// looks the text up by it, so reordering the array changes the meaning of nRole. The macro only
// marks the strings; tr translates them when they are used.
const char* const kRoles[] = {
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Controller and Data Receiver"),
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Controller"),
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Data receiver"),
};

// Once one allocation fails, the flag stays false and later calls return null without allocating.
// That lets initUI build the whole chain and test the flag once, and no control is made with a
// panel that failed.
template <typename T> T* make(QWidget* parent, bool* pOk)
{
    T* p = *pOk ? new (std::nothrow) T(parent) : nullptr;
    *pOk = p != nullptr;
    return p;
}

} // namespace

QMulitcastSettingDlg::QMulitcastSettingDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    // Blocks input to the parent window's hierarchy, not to the whole application.
    setWindowModality(Qt::WindowModal);
    cTitleBar()->cSetTitleControls(4);
    cSetStrechEdges(0);
    setObjectName(QStringLiteral("QMulitcastSettingDlg"));
}

QMulitcastSettingDlg::~QMulitcastSettingDlg() = default;

bool QMulitcastSettingDlg::initUI()
{
    bool bOk = true;
    m_pPanel = make<QWidget>(this, &bOk);
    m_pRoleLabel = make<ZYQCustomLabel>(m_pPanel, &bOk);
    m_pRole = make<ZYQCustomComboBox>(m_pPanel, &bOk);
    m_pEnableLabel = make<ZYQCustomLabel>(m_pPanel, &bOk);
    m_pEnable = make<ZYQCustomCheckBox>(m_pPanel, &bOk);
    m_pAddressLabel = make<ZYQCustomLabel>(m_pPanel, &bOk);
    m_pAddress = make<ZYQCustomLineEdit>(m_pPanel, &bOk);
    m_pAddressError = make<ZYQCustomLabel>(m_pPanel, &bOk);
    m_pPortLabel = make<ZYQCustomLabel>(m_pPanel, &bOk);
    m_pPort = make<ZYQCustomLineEdit>(m_pPanel, &bOk);
    m_pPortError = make<ZYQCustomLabel>(m_pPanel, &bOk);
    // Nothing is laid out or connected at this point. Controls made before the failure remain
    // until releaseUI deletes the panel.
    if (!bOk)
        return false;

    m_pRole->setFocusPolicy(Qt::NoFocus);
    m_pAddress->setText(QStringLiteral("239.192.1.1"));
    m_pPort->setText(QStringLiteral("1042"));
    // The validator limits typing only: setText bypasses it and an empty field is still possible,
    // so isValidPort remains necessary.
    m_pPort->setValidator(new QIntValidator(0, 65535, m_pPort));
    for (ZYQCustomLineEdit* pEdit : {m_pAddress, m_pPort})
        pEdit->cSetFontSize(14);
    for (ZYQCustomLabel* pError : {m_pAddressError, m_pPortError}) {
        pError->cSetFontColor("#FF1A1A");
        pError->cSetFontSize(12);
        pError->setWordWrap(true);
        pError->hide();
    }
    for (ZYQCustomLabel* pLabel : {m_pRoleLabel, m_pEnableLabel, m_pAddressLabel, m_pPortLabel}) {
        pLabel->cSetFontSize(14);
        pLabel->cSetFontColor(ZYQCustom::fontColor(1));
    }

    const bool bEnglish = YVSInterface::language() != QLatin1String("CH");
    const int nLabelWidth = bEnglish ? 90 : 130;
    const int nControlWidth = bEnglish ? 227 : 150;
    auto* pOuter = new QVBoxLayout(m_pPanel);
    pOuter->setContentsMargins(40, 20, 40, 20);
    pOuter->setSpacing(6);
    // A null label marks an error line. It gets a spacer as wide as the label column, so the text
    // starts under its edit, and only its width is fixed, so wrapped text can grow in height.
    const QList<QPair<QWidget*, QWidget*>> rows = {{m_pRoleLabel, m_pRole}, {m_pEnableLabel, m_pEnable},
        {m_pAddressLabel, m_pAddress}, {nullptr, m_pAddressError}, {m_pPortLabel, m_pPort}, {nullptr, m_pPortError}};
    for (const auto& row : rows) {
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(0);
        if (row.first) {
            row.first->setFixedSize(nLabelWidth, 32);
            pRow->addWidget(row.first);
        } else {
            pRow->addSpacing(nLabelWidth);
        }
        if (row.first)
            row.second->setFixedSize(nControlWidth, 32);
        else
            row.second->setFixedWidth(nControlWidth);
        pRow->addWidget(row.second);
        pRow->addStretch();
        pOuter->addLayout(pRow);
    }
    pOuter->addStretch();

    // Connected after the default texts are set, so those do not run the checks.
    connect(m_pEnable, &QCheckBox::stateChanged, this, &QMulitcastSettingDlg::OnCheckEnabled);
    connect(m_pAddress, &QLineEdit::textChanged, this, &QMulitcastSettingDlg::onFinishededit);
    connect(m_pPort, &QLineEdit::textChanged, this, &QMulitcastSettingDlg::onFinishededit);

    cSetCentralWidget(m_pPanel);
    cSetButtons(ButtonsOKCancel);
    cSetEnableButtonBar(true);
    setFixedSize(390, 257);
    fillRoles(false);
    // No stateChanged has reached the slot yet, so the address and port rows are hidden by a
    // direct call.
    OnCheckEnabled(0);
    retranslateUi();
    return true;
}

// The controls are children of the panel, so one delete destroys them all. The pointers must then
// be cleared, because the other methods use null to tell that there is no form.
void QMulitcastSettingDlg::releaseUI()
{
    delete m_pPanel;
    m_pPanel = nullptr;
    m_pRoleLabel = m_pEnableLabel = m_pAddressLabel = m_pAddressError = m_pPortLabel = m_pPortError = nullptr;
    m_pRole = nullptr;
    m_pEnable = nullptr;
    m_pAddress = m_pPort = nullptr;
}

// Accepts ASCII digits only, which shuts out the signs and blanks that Qt's number parsing
// tolerates. An empty string gives true, so callers test for that themselves.
bool QMulitcastSettingDlg::isDigits(const QString& strText)
{
    for (const QChar c : strText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool QMulitcastSettingDlg::isValidMulticastIP(const QString& strIP)
{
    if (strIP.isEmpty())
        return false;
    // Empty parts are kept so that a stray dot counts: "224.1.1.1." splits into five parts and is
    // refused, where skipping them would leave four.
    const QStringList parts = strIP.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    // toULongLong returns 0 on overflow, which would pass the 255 test. The limit of 18 digits
    // rules that out, since any such number fits in 64 bits.
    for (const QString& part : parts) {
        // More than three digits can only be within 255 with leading zeros.
        if (part.isEmpty() || !isDigits(part) || part.toULongLong() > 255 || part.size() > 18)
            return false;
    }
    const int nFirst = parts.first().toInt();
    return nFirst >= 224 && nFirst <= 239;
}

// Port 0 and leading zeros are accepted, 65536 is not. bOk turns false when the number overflows
// 64 bits.
bool QMulitcastSettingDlg::isValidPort(const QString& strPort)
{
    bool bOk = false;
    const qulonglong nPort = strPort.toULongLong(&bOk);
    return !strPort.isEmpty() && isDigits(strPort) && bOk && nPort <= 65535;
}

// Clearing drops the current selection, so setMulticastInfo calls this first and selects the role
// afterwards.
void QMulitcastSettingDlg::fillRoles(bool bWithReceiver)
{
    m_pRole->clear();
    for (int i = 0; i < (bWithReceiver ? 3 : 2); ++i)
        m_pRole->addItem(tr(kRoles[i]), i);
}

// Hiding the box keeps its state, and multicastInfo still reads it.
void QMulitcastSettingDlg::showEnableRow(bool bShow)
{
    m_pEnableLabel->setVisible(bShow);
    m_pEnable->setVisible(bShow);
}

void QMulitcastSettingDlg::setMulticastInfo(bool bCameraOpen, const StructMulticast& stInfo)
{
    if (!m_pRole)
        return;
    m_pAddress->setText(YVSInterface::numIP2StrIP(int(stInfo.nIP)));
    m_pPort->setText(QString::number(stInfo.nPort));
    if (stInfo.nRole == 2) {
        fillRoles(true);
        m_pRole->setCurrentIndex(2);
        m_pRole->setEnabled(false);
        m_pEnable->setChecked(true);
        showEnableRow(false);
        // setChecked emits stateChanged only when the state changes, so the direct call shows the
        // rows even if the box was already checked.
        OnCheckEnabled(1);
        m_pAddress->setEnabled(false);
        m_pPort->setEnabled(false);
        return;
    }
    fillRoles(false);
    // A role that is not listed gives -1, which leaves the box without a selection.
    m_pRole->setCurrentIndex(m_pRole->findData(stInfo.nRole));
    m_pRole->setEnabled(!bCameraOpen);
    m_pAddress->setEnabled(true);
    m_pPort->setEnabled(true);
    if (bCameraOpen) {
        showEnableRow(true);
        m_pEnable->setChecked(stInfo.bEnable);
        OnCheckEnabled(stInfo.bEnable ? 1 : 0);
    } else {
        m_pEnable->setChecked(true);
        showEnableRow(false);
        OnCheckEnabled(1);
    }
}

void QMulitcastSettingDlg::multicastInfo(StructMulticast* pInfo) const
{
    if (!pInfo || !m_pRole)
        return;
    // The index equals the role number because fillRoles adds the roles in order from 0.
    pInfo->nRole = m_pRole->currentIndex();
    pInfo->bEnable = m_pEnable->isChecked();
    pInfo->nIP = YVSInterface::strIP2IntIP(m_pAddress->text());
    pInfo->nPort = m_pPort->text().toUInt();
}

// The check box signal passes Qt's states 0 or 2, direct callers pass 0 or 1; only zero against
// non-zero matters.
void QMulitcastSettingDlg::OnCheckEnabled(int nCheck)
{
    for (QWidget* p : std::initializer_list<QWidget*>{m_pAddressLabel, m_pAddress, m_pPortLabel, m_pPort})
        p->setVisible(nCheck != 0);
}

// Both edits share this slot and sender() tells them apart, so it has to be reached through their
// signals.
void QMulitcastSettingDlg::onFinishededit()
{
    if (sender() == m_pPort)
        m_pPortError->setVisible(!isValidPort(m_pPort->text()));
    else if (sender() == m_pAddress)
        m_pAddressError->setVisible(!isValidMulticastIP(m_pAddress->text()));
}

// The address is checked first and a failure returns at once, so one message appears at a time and
// the form stays open.
void QMulitcastSettingDlg::cOnOKClicked()
{
    if (!m_pAddress)
        return;
    if (!isValidMulticastIP(m_pAddress->text())) {
        QFunction::ShowMessageBox(this, tr("Check the validity of the IP address."), QString(), QString(), 3);
        return;
    }
    if (!isValidPort(m_pPort->text())) {
        QFunction::ShowMessageBox(this, tr("The multicast port must be within 0 to 65535."), QString(), QString(), 3);
        return;
    }
    accept();
}

void QMulitcastSettingDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QMulitcastSettingDlg::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Multicast Setting"));
    if (!m_pRole)
        return;
    m_pRoleLabel->setText(tr("Role:"));
    m_pEnableLabel->setText(tr("Enable:"));
    m_pAddressLabel->setText(tr("IP Address:"));
    m_pPortLabel->setText(tr("Port:"));
    m_pAddressError->setText(tr("Check the validity of the IP address."));
    m_pPortError->setText(tr("The multicast port must be within 0 to 65535."));
    // Renaming the items in place, by their stored role number, keeps the selection that a refill
    // would lose.
    for (int i = 0; i < m_pRole->count(); ++i)
        m_pRole->setItemText(i, tr(kRoles[m_pRole->itemData(i).toInt()]));
}
