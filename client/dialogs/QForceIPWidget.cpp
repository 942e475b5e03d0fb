/*
 * Lets the user choose how a camera gets its IP address and hands the choice to a worker thread.
 * The order of calls is constructor, initUI, then setDeviceInfo, which fills the fields from the
 * camera's and the adapter's data and selects the current mode. While the static mode is chosen,
 * an edit in one field checks the other two again, because the verdicts depend on each other; the
 * results drive the status icons and the OK button. OK builds a request and starts the thread, and
 * the thread's finished signal brings the result back and closes the dialog on success.
 */
#include "QForceIPWidget.h"

#include "QFunction.h"
#include "YVSInterface.h"
#include "YVSModifyIPThread.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace {

const char kContext[] = "QForceIPWidget";
// These texts stay untranslated here and go through tr() when shown. The context in the marks must
// match the class name, since that is where tr() looks them up.
const char kBadIP[] = QT_TRANSLATE_NOOP("QForceIPWidget", "Check the validity of the IP address.");
const char kIPGateway[] = QT_TRANSLATE_NOOP("QForceIPWidget", "Device IP Address does not match Device Gateway.");
const char kIPFar[]
    = QT_TRANSLATE_NOOP("QForceIPWidget", "The IP address is not reachable. Are you sure you want to continue?");
const char kBadMask[] = QT_TRANSLATE_NOOP("QForceIPWidget", "Check the validity of the Subnet Mask.");
const char kMaskNic[] = QT_TRANSLATE_NOOP("QForceIPWidget", "Device Subnet Mask does not match NIC Subnet Mask.");
const char kBadGateway[] = QT_TRANSLATE_NOOP("QForceIPWidget", "Check the validity of the Default Gateway.");
const char kGatewayIP[]
    = QT_TRANSLATE_NOOP("QForceIPWidget", "Device Gateway Address does not match Device IP Address.");
const char kGatewayFar[]
    = QT_TRANSLATE_NOOP("QForceIPWidget", "The Gateway address is not reachable. Are you sure you want to continue?");
// Indexed by the same numbers as Field, so the order must stay address, mask, gateway.
const char* const kLabels[3] = {QT_TRANSLATE_NOOP("QForceIPWidget", "IP address:"),
    QT_TRANSLATE_NOOP("QForceIPWidget", "Subnet Mask:"), QT_TRANSLATE_NOOP("QForceIPWidget", "Default GateWay:")};
// Indexed by status level. Level 0 has no image because setStatus hides the button before it reads
// this table.
const char* const kStatusImages[3]
    = {"", ":/DT/DiagnosticTool/ResultMedium.png", ":/DT/DiagnosticTool/ResultSerious.png"};

QString ipText(quint32 nIP)
{
    return YVSInterface::numIP2StrIP(int(nIP));
}

// The first three octets of an address, each followed by a point.
QString prefixOf(quint32 nIP)
{
    // The first octet sits in the highest byte: 0xC0A8010A gives "192.168.1.".
    return QString::asprintf("%u.%u.%u.", nIP >> 24, (nIP >> 16) & 0xFF, (nIP >> 8) & 0xFF);
}

// Reachable from the adapter: in its subnet under its mask and under the camera's own.
bool reachable(quint32 nAddress, quint32 nMask, quint32 nNicIP, quint32 nNicMask)
{
    return (nAddress & nNicMask) == (nNicIP & nNicMask) && (nAddress & nMask) == (nNicIP & nMask);
}

} // namespace

QForceIPWidget::QForceIPWidget(long lCameraID, bool bAvailable, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_bAvailable(bAvailable)
    , m_nCameraID(int(lCameraID))
{
    setObjectName(QStringLiteral("QForceIPWidget"));
    cEnableDefualtShadow();
    cTitleBar()->cSetTitleControls(4);
    cSetStrechEdges(0);
    setFixedSize(390, 333);
}

// A QThread must not be destroyed while it runs, so this blocks until a change in progress has
// ended. The signals are cut first, so that the end of the thread does not call into a dialog that
// is being torn down.
QForceIPWidget::~QForceIPWidget()
{
    if (m_pThread) {
        disconnect(m_pThread, nullptr, this, nullptr);
        m_pThread->wait();
        delete m_pThread;
    }
    for (ZYQCustomRadioButton* pRadio : {m_pStatic, m_pDHCP, m_pLLA})
        if (pRadio)
            disconnect(pRadio, nullptr, this, nullptr);
}

// Creates the widgets, the thread and the connections, and must succeed before setDeviceInfo can
// have an effect. It returns false when one of the checked allocations fails; what was created by
// then stays owned by the dialog, the widgets through pCentral and the thread through the
// destructor.
bool QForceIPWidget::initUI()
{
    auto* pCentral = new (std::nothrow) QWidget(this);
    if (!pCentral)
        return false;
    m_pHint = new (std::nothrow) ZYQCustomLabel(pCentral);
    // Each allocation is tried only if the one before it worked, so testing the last pointer
    // covers the whole chain.
    m_pStatic = m_pHint ? new (std::nothrow) ZYQCustomRadioButton(pCentral) : nullptr;
    m_pDHCP = m_pStatic ? new (std::nothrow) ZYQCustomRadioButton(pCentral) : nullptr;
    m_pLLA = m_pDHCP ? new (std::nothrow) ZYQCustomRadioButton(pCentral) : nullptr;
    if (!m_pLLA)
        return false;
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i] = new (std::nothrow) ZYQCustomLabel(pCentral);
        m_pEdits[i] = m_pLabels[i] ? new (std::nothrow) ZYQCustomLineEdit(pCentral, 2) : nullptr;
        m_pStatus[i] = m_pEdits[i] ? new (std::nothrow) ZYQCustomPushButton(pCentral) : nullptr;
        if (!m_pStatus[i])
            return false;
        m_pLabels[i]->setFixedWidth(120);
        m_pEdits[i]->setFixedSize(135, 32);
        m_pEdits[i]->cSetEnableIntoSelected(false);
        m_pEdits[i]->cSetFontColor(ZYQCustom::fontColor(1));
        m_pStatus[i]->setFixedSize(26, 26);
        m_pStatus[i]->hide();
    }
    // The thread gets no parent here; the destructor waits for it and deletes it.
    m_pThread = new (std::nothrow) YVSModifyIPThread(m_nCameraID);
    if (!m_pThread)
        return false;
    for (ZYQCustomLabel* pLabel : {m_pHint, m_pLabels[0], m_pLabels[1], m_pLabels[2]}) {
        pLabel->cSetFontSize(14);
        pLabel->cSetFontColor(ZYQCustom::fontColor(1));
    }
    m_pHint->setWordWrap(true);
    m_pEdits[FieldIP]->setObjectName(QStringLiteral("IpEdit"));
    m_pEdits[FieldMask]->setObjectName(QStringLiteral("MaskEdit"));
    m_pEdits[FieldGateway]->setObjectName(QStringLiteral("GatewayEdit"));

    // The thread object lives in the thread that created it but emits finished from the worker, so
    // Qt queues the call and the slot may touch widgets.
    connect(m_pThread, &QThread::finished, this, &QForceIPWidget::OnModifyIPThreadEnd);
    connect(m_pStatic, &QRadioButton::clicked, this, &QForceIPWidget::OnSelectStaticIp);
    connect(m_pDHCP, &QRadioButton::clicked, this, &QForceIPWidget::OnSelectDHCP);
    connect(m_pLLA, &QRadioButton::clicked, this, &QForceIPWidget::OnSelectLLA);
    // The lambdas are needed because the slots take a second parameter that the signal does not
    // supply; they leave bSelf at true, which marks an edit of the field itself.
    connect(m_pEdits[FieldIP], &QLineEdit::textChanged, this, [this](const QString& s) { OnIpAddrChanged(s); });
    connect(m_pEdits[FieldMask], &QLineEdit::textChanged, this, [this](const QString& s) { OnSubnetMaskChanged(s); });
    connect(m_pEdits[FieldGateway], &QLineEdit::textChanged, this, [this](const QString& s) { OnGatewayChanged(s); });

    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(40, 10, 40, 10);
    pLayout->setSpacing(5);
    pLayout->addWidget(m_pHint);
    pLayout->addSpacing(15);
    auto addRadioRow = [pLayout](QWidget* pRadio) {
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(10);
        pRow->addWidget(pRadio);
        pRow->addStretch();
        pLayout->addLayout(pRow);
    };
    addRadioRow(m_pStatic);
    auto* pStaticRow = new QHBoxLayout;
    pStaticRow->addSpacing(20);
    auto* pFields = new QVBoxLayout;
    pFields->setSpacing(5);
    for (int i = 0; i < 3; ++i) {
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(5);
        pRow->addWidget(m_pLabels[i]);
        pRow->addWidget(m_pEdits[i]);
        pRow->addWidget(m_pStatus[i]);
        pRow->addStretch();
        pFields->addLayout(pRow);
    }
    pStaticRow->addLayout(pFields);
    pLayout->addLayout(pStaticRow);
    pLayout->addSpacing(5);
    addRadioRow(m_pDHCP);
    addRadioRow(m_pLLA);
    pLayout->addStretch();
    cSetCentralWidget(pCentral);

    cSetButtons(ButtonsOKCancel);
    cSetEnableButtonBar(true);
    retranslateUi();
    return true;
}

// Deleting the central widget deletes its children too, so the pointers are cleared at once;
// several slots test them for null before they work. The thread is kept.
void QForceIPWidget::releaseUI()
{
    if (QWidget* pCentral = cCentralWidget())
        delete pCentral;
    m_pHint = nullptr;
    m_pStatic = m_pDHCP = m_pLLA = nullptr;
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i] = nullptr;
        m_pEdits[i] = nullptr;
        m_pStatus[i] = nullptr;
    }
}

// Reads the editor without a null test, so it may only be called while the editors exist.
quint32 QForceIPWidget::value(Field nField) const
{
    return YVSInterface::strIP2IntIP(m_pEdits[nField]->text());
}

// isVisibleTo(this) ignores whether the dialog itself is on screen, so the level can also be read
// before the dialog is shown.
int QForceIPWidget::statusLevel(Field nField) const
{
    return m_pStatus[nField] && m_pStatus[nField]->isVisibleTo(this) ? m_nLevel[nField] : 0;
}

QString QForceIPWidget::hintRange() const
{
    const quint32 nNic = m_device.nNicIP;
    const quint32 nMask = m_device.nNicSubnetMask;
    // A mask longer than /24 leaves only part of prefix.1 - prefix.254 on the adapter's link.
    if (nMask > 0xFFFFFF00u && nMask != 0xFFFFFFFFu && (~nMask & (~nMask + 1)) == 0) {
        const quint32 nBase = nNic & nMask;
        const quint32 nLast = (nBase | ~nMask) - 1;
        if (nLast > nBase)
            return QStringLiteral("%1 - %2").arg(ipText(nBase + 1), ipText(nLast));
    }
    const QString strPrefix = prefixOf(nNic);
    return QStringLiteral("%1%2 - %3%4").arg(strPrefix, QStringLiteral("1"), strPrefix, QStringLiteral("254"));
}

void QForceIPWidget::setDeviceInfo(const StructIPConfig& stDevice)
{
    if (!m_pHint)
        return;
    const QString strPrefix = prefixOf(stDevice.nNicIP);
    // Must come before the setText calls: they fire textChanged, and the handlers compare with
    // m_device.
    m_device = stDevice;
    m_pEdits[FieldIP]->setText(strPrefix);
    m_pEdits[FieldMask]->setText(QString::asprintf("%d.%d.%d.0", 255, 255, 255));
    m_pEdits[FieldGateway]->setText(QString::asprintf("%s254", qPrintable(strPrefix)));

    // Bit 1 stands for static and bit 2 for DHCP, and static wins if both are set. The value -1
    // means that no configuration is known; it has to be excluded by itself because all its bits
    // are set. It ends in the LLA branch.
    if (stDevice.nIPCfg != -1 && (stDevice.nIPCfg & 1)) {
        quint32 nIP = stDevice.nIP;
        quint32 nMask = stDevice.nSubnetMask;
        quint32 nGateway = stDevice.nGateway;
        const bool bIPReachable = reachable(nIP, nMask, stDevice.nNicIP, stDevice.nNicSubnetMask);
        if (!bIPReachable)
            nIP = stDevice.nNicIP & 0xFFFFFF00u;
        if (!reachable(nGateway, nMask, stDevice.nNicIP, stDevice.nNicSubnetMask)) {
            nGateway = (stDevice.nNicIP & 0xFFFFFF00u) | 254;
            nMask = 0xFFFFFF00u;
        }
        // Kept apart from m_device, which must go on holding what the camera reported, as OK
        // compares against it.
        m_suggested.nIP = nIP;
        m_suggested.nSubnetMask = nMask;
        m_suggested.nGateway = nGateway;
        m_pEdits[FieldMask]->setText(ipText(nMask));
        m_pEdits[FieldGateway]->setText(ipText(nGateway));
        const QString strIP = ipText(nIP);
        m_pEdits[FieldIP]->setText(bIPReachable ? strIP : strIP.left(strIP.lastIndexOf(QLatin1Char('.')) + 1));
        // setChecked does not emit clicked, so the slot has to be called by hand, here and in the
        // branches below. By now the three texts are in place, so this call gives the final
        // verdict.
        m_pStatic->setChecked(true);
        OnSelectStaticIp();
    } else if (stDevice.nIPCfg != -1 && (stDevice.nIPCfg & 2)) {
        m_pDHCP->setChecked(true);
        OnSelectDHCP();
    } else {
        m_pLLA->setChecked(true);
        OnSelectLLA();
    }
    // The hint shows a range computed from m_device, so it has to be rebuilt for the new adapter
    // data.
    retranslateUi();
}

// Takes a level from 0 to 2. The level is stored as well as shown, because statusLevel reports it
// from here.
void QForceIPWidget::setStatus(Field nField, int nLevel, const QString& strTip)
{
    m_nLevel[nField] = nLevel;
    ZYQCustomPushButton* pButton = m_pStatus[nField];
    pButton->setToolTip(strTip);
    if (nLevel == 0) {
        pButton->hide();
        return;
    }
    pButton->cSetBorderImage(QLatin1String(kStatusImages[nLevel]));
    pButton->show();
}

// Records the verdict for one field and enables OK only if all three are valid. A warning still
// counts as valid, so it does not block OK.
void QForceIPWidget::setValid(Field nField, bool bValid)
{
    m_bValid[nField] = bValid;
    // Qt's red reads 3.5:1 on the dark editors, enabled or not: a lighter red that reads.
    static const QColor kInvalid = ZYQCustom::readableOn(
        QColor(Qt::red), {QColor(QStringLiteral("#1e1f22")), QColor(QStringLiteral("#2b2b2d"))});
    m_pEdits[nField]->cSetFontColor(bValid ? ZYQCustom::fontColor(2) : kInvalid);
    if (QPushButton* pOK = cButton(0))
        pOK->setEnabled(m_bValid[0] && m_bValid[1] && m_bValid[2]);
}

// Judges the address in three steps: its form, its network against the gateway, and its reach from
// the adapter. The first two are errors that disable OK, the last is a warning. Nothing is judged
// unless the static mode is selected, which also keeps the default texts from setDeviceInfo from
// being marked.
void QForceIPWidget::OnIpAddrChanged(const QString& strText, bool bSelf)
{
    if (!m_pEdits[FieldMask] || !m_pEdits[FieldGateway] || !m_pStatic || !m_pStatic->isChecked())
        return;
    if (!YVSInterface::CheckIpAble(strText)) {
        m_pTips[FieldIP] = kBadIP;
        setStatus(FieldIP, 2, tr(kBadIP));
        setValid(FieldIP, false);
        return;
    }
    // The other two fields are checked again with bSelf false, which stops them from calling back
    // here and so ends the recursion after one level. Their handlers read the new address, since
    // textChanged comes after the editor holds it.
    if (bSelf) {
        OnSubnetMaskChanged(m_pEdits[FieldMask]->text(), false);
        OnGatewayChanged(m_pEdits[FieldGateway]->text(), false);
    }
    const quint32 nIP = YVSInterface::strIP2IntIP(strText);
    const quint32 nMask = value(FieldMask);
    if ((nIP & nMask) != (value(FieldGateway) & nMask)) {
        m_pTips[FieldIP] = kIPGateway;
        setStatus(FieldIP, 2, tr(kIPGateway));
        setValid(FieldIP, false);
        return;
    }
    // The tip is stored even if level 0 hides the icon; retranslateUi can then refresh it without
    // asking for the level.
    m_pTips[FieldIP] = kIPFar;
    setStatus(FieldIP, reachable(nIP, nMask, m_device.nNicIP, m_device.nNicSubnetMask) ? 0 : 1, tr(kIPFar));
    setValid(FieldIP, true);
}

// Judges the mask by itself and against the adapter's mask. A difference from the adapter is only
// a warning, since such a setup can still work.
void QForceIPWidget::OnSubnetMaskChanged(const QString& strText, bool bSelf)
{
    if (!m_pEdits[FieldIP] || !m_pEdits[FieldGateway])
        return;
    m_pTips[FieldMask] = kBadMask;
    if (!YVSInterface::CheckSubnetMask(strText)) {
        setStatus(FieldMask, 2, tr(kBadMask));
        setValid(FieldMask, false);
        return;
    }
    // The address and the gateway are compared under this mask, so a new mask can turn either
    // verdict around.
    if (bSelf) {
        OnIpAddrChanged(m_pEdits[FieldIP]->text(), false);
        OnGatewayChanged(m_pEdits[FieldGateway]->text(), false);
    }
    const quint32 nMask = YVSInterface::strIP2IntIP(strText);
    // A zero mask would make any two addresses seem to share a network, and a mask of all ones
    // leaves no room for a second host, so both count as errors.
    if (nMask == 0 || nMask == 0xFFFFFFFFu) {
        setStatus(FieldMask, 2, tr(kBadMask));
        setValid(FieldMask, false);
        return;
    }
    m_pTips[FieldMask] = kMaskNic;
    setStatus(FieldMask, nMask != m_device.nNicSubnetMask ? 1 : 0, tr(kMaskNic));
    setValid(FieldMask, true);
}

// Mirrors OnIpAddrChanged for the gateway: a bad form or a network other than that of the address
// is an error, and being out of the adapter's reach is a warning.
void QForceIPWidget::OnGatewayChanged(const QString& strText, bool bSelf)
{
    if (!m_pEdits[FieldIP] || !m_pEdits[FieldMask])
        return;
    if (!YVSInterface::CheckIpAble(strText)) {
        m_pTips[FieldGateway] = kBadGateway;
        setStatus(FieldGateway, 2, tr(kBadGateway));
        setValid(FieldGateway, false);
        return;
    }
    if (bSelf) {
        OnSubnetMaskChanged(m_pEdits[FieldMask]->text(), false);
        OnIpAddrChanged(m_pEdits[FieldIP]->text(), false);
    }
    const quint32 nGateway = YVSInterface::strIP2IntIP(strText);
    const quint32 nMask = value(FieldMask);
    if ((nGateway & nMask) != (value(FieldIP) & nMask)) {
        m_pTips[FieldGateway] = kGatewayIP;
        setStatus(FieldGateway, 2, tr(kGatewayIP));
        setValid(FieldGateway, false);
        return;
    }
    m_pTips[FieldGateway] = kGatewayFar;
    setStatus(
        FieldGateway, reachable(nGateway, nMask, m_device.nNicIP, m_device.nNicSubnetMask) ? 0 : 1, tr(kGatewayFar));
    setValid(FieldGateway, true);
}

void QForceIPWidget::setStaticRowsEnabled(bool bEnabled)
{
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setEnabled(bEnabled);
        m_pEdits[i]->setEnabled(bEnabled);
    }
}

// Runs all three checks directly. OnIpAddrChanged returns early on a malformed address without
// visiting the other fields, so relying on it alone would leave their state stale.
void QForceIPWidget::OnSelectStaticIp()
{
    if (!m_pStatic)
        return;
    setStaticRowsEnabled(true);
    OnIpAddrChanged(m_pEdits[FieldIP]->text());
    OnSubnetMaskChanged(m_pEdits[FieldMask]->text());
    OnGatewayChanged(m_pEdits[FieldGateway]->text());
}

// Shared by DHCP and LLA, where the typed values do not count: the rows are disabled, the icons
// hidden and OK enabled whatever the fields hold. m_bValid is left alone, as returning to the
// static mode computes it again.
void QForceIPWidget::selectOther()
{
    if (!m_pStatic)
        return;
    setStaticRowsEnabled(false);
    if (QPushButton* pOK = cButton(0))
        pOK->setEnabled(true);
    for (Field nField : {FieldIP, FieldGateway, FieldMask}) {
        m_pTips[nField] = kBadIP;
        setStatus(nField, 0, tr(kBadIP));
    }
}

void QForceIPWidget::OnSelectDHCP()
{
    selectOther();
}

void QForceIPWidget::OnSelectLLA()
{
    selectOther();
}

void QForceIPWidget::onFinishedEdit()
{
}

// Turns the selected mode into a request and starts the thread. It does not close the dialog;
// OnModifyIPThreadEnd does that after a success. A click while the thread is running is ignored,
// so two changes can't overlap.
void QForceIPWidget::cOnOKClicked()
{
    if (!m_pThread || !m_pStatic || !m_pEdits[FieldIP] || m_pThread->isRunning())
        return;
    StructIPConfig stRequest;
    // An unknown configuration becomes 0, which has no mode bits set: static and DHCP then count
    // as a change of mode, LLA does not.
    const qint32 nCurrent = m_device.nIPCfg == -1 ? 0 : m_device.nIPCfg;
    if (m_pStatic->isChecked()) {
        stRequest.nIPCfg = YVSModifyIPThread::kStatic;
        stRequest.bIPCfgChanged = !(nCurrent & 1);
        stRequest.nIP = value(FieldIP);
        stRequest.nSubnetMask = value(FieldMask);
        stRequest.nGateway = value(FieldGateway);
        // Compares with what the camera reported, not with the suggested values, so accepting a
        // suggested correction still counts as a change.
        stRequest.bIPChanged = stRequest.nIP != m_device.nIP || stRequest.nSubnetMask != m_device.nSubnetMask
            || stRequest.nGateway != m_device.nGateway;
    } else if (m_pDHCP->isChecked()) {
        stRequest.nIPCfg = YVSModifyIPThread::kDHCP;
        // Changed unless DHCP is the only one of the two bits set: 2 gives false, while 0, 1 and 3
        // give true.
        stRequest.bIPCfgChanged = (nCurrent & 1) || !(nCurrent & 2);
        // When the camera is not available at its address, the request also carries the values
        // suggested by setDeviceInfo.
        if (!m_bAvailable) {
            stRequest.nIP = m_suggested.nIP;
            stRequest.nSubnetMask = m_suggested.nSubnetMask;
            stRequest.nGateway = m_suggested.nGateway;
        }
    } else {
        stRequest.nIPCfg = YVSModifyIPThread::kLLA;
        stRequest.bIPCfgChanged = (nCurrent & 1) || (nCurrent & 2);
    }
    ZYQCustomLoadingDialog::showLoading(tr("Modify IP Address..."), 0);
    m_pThread->startModify(m_bAvailable, stRequest, m_device);
}

// Runs after the thread has finished, so its result can be read. The loading display goes first,
// before a message box may appear. After a failure the dialog stays open for another try.
void QForceIPWidget::OnModifyIPThreadEnd()
{
    ZYQCustomLoadingDialog::hideLoading(0);
    bool bSuccess = false;
    QString strMessage;
    QString strDetail;
    int nType = 3;
    m_pThread->getResult(bSuccess, strMessage, strDetail, nType);
    if (!strMessage.isEmpty())
        QFunction::ShowMessageBox(this, strMessage, strDetail, QString(), nType);
    if (bSuccess)
        accept();
}

void QForceIPWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Also called outside a language change, by initUI and setDeviceInfo. A language event may arrive
// before initUI, and then only the title is set.
void QForceIPWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Modify IP Address"));
    if (!m_pHint)
        return;
    m_pHint->setText(tr("Modify IP address to make device reachable.\n%1").arg(hintRange()));
    m_pStatic->setText(tr("Static IP"));
    m_pDHCP->setText(tr("DHCP"));
    m_pLLA->setText(tr("LLA"));
    // The fixed size has to follow the new text, or a longer translation would be cut.
    for (ZYQCustomRadioButton* pRadio : {m_pStatic, m_pDHCP, m_pLLA})
        pRadio->setFixedSize(pRadio->sizeHint());
    int nLabelWidth = 120;
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i]->setText(tr(kLabels[i]));
        nLabelWidth = std::max(nLabelWidth, m_pLabels[i]->sizeHint().width() + 4);
        // The tip is null until the field has been judged for the first time.
        if (m_pTips[i])
            m_pStatus[i]->setToolTip(tr(m_pTips[i]));
    }
    // Wide enough for the longest label, so none is cut.
    for (ZYQCustomLabel* pLabel : m_pLabels)
        pLabel->setFixedWidth(nLabelWidth);
}
