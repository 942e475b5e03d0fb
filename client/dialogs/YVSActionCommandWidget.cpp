/*
 * Collects the settings of a GigE Vision action command and sends it once or periodically through
 * the ticked network cards. The start button and the timer both end in sendOnce(), which lets
 * prepareSend() check the input and gather keys, time and cards, and then calls issue() once for a
 * broadcast or once per card. Device answers go to the status list, while failures go through
 * showFailureText(), which also ends a periodic run. m_bSending is the shared state:
 * applySendingState() derives the button text and the locked editors from it, and sendOnce() reads
 * it to notice that a failure has stopped the run. setDevListWidget() has to supply the device
 * list before cards can be listed from it or a benchmark camera chosen.
 */
#include "YVSActionCommandWidget.h"

#include "IYVSDeviceList.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "StructNetWork.h"
#include "YVCameraControl.h"
#include "YVSCamSelecteWidget.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomSelectWidget.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"
#include "ZYQCustomWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexes m_pLabels. kLabelTexts and the editors array in buildLayout() follow the same order, so
// a new row has to go into all of them at the same place.
enum Row { DeviceKey, GroupKey, GroupMask, Scheduled, Benchmark, Delay, Periodic, Interval, Acknowledge };

// The texts are marked with the class name as context, so that tr() in retranslateUi() finds their
// translations.
const char* const kLabelTexts[9] = {QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Device Key"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Group Key"), QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Group Mask"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Scheduled"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Benchmark Camera"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Delay Time(ns)"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Periodically Send"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Sending Interval(ms)"),
    QT_TRANSLATE_NOOP("YVSActionCommandWidget", "Request Acknowledgement")};

// Ten seconds, the longest that setDevListWidget() waits for the first enumeration.
const int kEnumerationWaitMs = 10000;

// Gives the code in lower-case hexadecimal without padding: 26 becomes "(Error Code : 0x1a)" when
// untranslated.
QString codeText(quint32 nCode)
{
    return QStringLiteral("(") + QObject::tr("Error Code : 0x") + QString::number(nCode, 16) + QStringLiteral(")");
}

} // namespace

// The order matters: the later steps use the widgets made by createControls(), and retranslateUi()
// comes last because it measures the label texts it has just set.
YVSActionCommandWidget::YVSActionCommandWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    StructNetWork::metaTypeId();
    createControls();
    connectControls();
    buildLayout();
    retranslateUi();
}

YVSActionCommandWidget::~YVSActionCommandWidget() = default;

void YVSActionCommandWidget::createControls()
{
    cTitleBar()->cSetTitleControls(4);
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsCustom);
    // The order fixes the indexes used elsewhere: 0 starts and stops sending, 1 closes.
    cAddCustomButtons({tr("Start Sending"), tr("Close")});

    m_pCentral = new ZYQCustomWidget(this);
    m_pCentral->setObjectName(QStringLiteral("ActionCommandCentral"));
    m_pCardLabel = new ZYQCustomLabel(m_pCentral);
    m_pCardList = new ZYQCustomListWidget(m_pCentral);
    m_pCardList->setObjectName(QStringLiteral("CardList"));
    m_pCardList->setFixedSize(314, 98);
    m_pCardList->cSetStyleSelector(QStringLiteral("ActionCommand"));
    m_pSectionLabel = new ZYQCustomLabel(m_pCentral);
    for (ZYQCustomLabel* pLabel : {m_pCardLabel, m_pSectionLabel}) {
        pLabel->cSetFontBold(true);
        pLabel->cSetFontSize(14);
        pLabel->cSetFontColor("#333333");
    }
    for (auto*& pLabel : m_pLabels) {
        pLabel = new ZYQCustomLabel(m_pCentral);
        pLabel->cSetFontSize(14);
        pLabel->cSetFontColor("#333333");
        pLabel->setFixedHeight(32);
    }

    const QString strKeys[3] = {QStringLiteral("0x00000000"), QStringLiteral("0x00000000"), QStringLiteral("0xFFFFFFFF")};
    // Addresses of the member pointers, so that the loop can create each edit and store it in its
    // member.
    ZYQCustomLineEdit** keyEdits[3] = {&m_pDeviceKey, &m_pGroupKey, &m_pGroupMask};
    const char* const keyNames[3] = {"DeviceKeyEdit", "GroupKeyEdit", "GroupMaskEdit"};
    for (int i = 0; i < 3; ++i) {
        ZYQCustomLineEdit* pEdit = new ZYQCustomLineEdit(m_pCentral);
        pEdit->cSetStyleSelector(2);
        pEdit->setFixedSize(180, 32);
        pEdit->setText(strKeys[i]);
        pEdit->setObjectName(QLatin1String(keyNames[i]));
        pEdit->cSetFontSize(14);
        pEdit->cSetFontColor(ZYQCustom::fontColor(1));
        *keyEdits[i] = pEdit;
    }
    ZYQCustomCheckBox** checks[3] = {&m_pScheduled, &m_pPeriodic, &m_pAcknowledge};
    const char* const checkNames[3] = {"ScheduledCheck", "PeriodicCheck", "AcknowledgeCheck"};
    for (int i = 0; i < 3; ++i) {
        ZYQCustomCheckBox* pCheck = new ZYQCustomCheckBox(m_pCentral);
        pCheck->cSetStyleSelector(3);
        pCheck->setFixedSize(48, 32);
        pCheck->setObjectName(QLatin1String(checkNames[i]));
        *checks[i] = pCheck;
    }
    // Set before connectControls(), so no slot runs. It agrees with the periodic box, which starts
    // unticked.
    m_pAcknowledge->setChecked(true);

    m_pBenchmark = new ZYQCustomSelectWidget(m_pCentral);
    m_pBenchmark->setObjectName(QStringLiteral("BenchmarkSelect"));
    m_pBenchmark->setFixedSize(180, 32);
    m_pBenchmark->cSetSelectBtnImg(QStringLiteral(":/YVS/btn/link_normal.png"), 0);
    m_pBenchmark->cSetSelectBtnImg(QStringLiteral(":/YVS/btn/link_hover.png"), 1);
    m_pBenchmark->cSetSelectBtnImg(QStringLiteral(":/YVS/btn/link_click.png"), 2);

    m_pDelay = new ZYQCustomLineEdit(m_pCentral);
    m_pDelay->setObjectName(QStringLiteral("DelayEdit"));
    m_pDelay->cSetStyleSelector(2);
    m_pDelay->setFixedSize(180, 32);
    // The validator set next allows up to 18 digits. Even 999999999999999999 fits in a signed
    // 64-bit number, so toLongLong() cannot fail on size; an empty field is read as 0.
    m_pDelay->setText(QStringLiteral("20"));
    // Whole nanoseconds only: a fraction would be dropped when the time is built.
    m_pDelay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), m_pDelay));

    m_pInterval = new ZYQCustomSpinBox(m_pCentral, 1);
    m_pInterval->setObjectName(QStringLiteral("IntervalSpin"));
    m_pInterval->setFixedSize(180, 32);
    // From one millisecond to one hour. The lower bound also keeps the timer from getting 0, with
    // which a QTimer fires as fast as the event loop allows.
    m_pInterval->setRange(1, 3600000);
    m_pInterval->setValue(1000);

    m_pStatusList = new ZYQCustomListWidget(m_pCentral);
    m_pStatusList->setObjectName(QStringLiteral("StatusList"));
    m_pStatusList->setFixedHeight(110);
    m_pStatusList->setStyleSheet(QStringLiteral("QListWidget{ border:1px solid %1; color:%2;background-color:%3;}")
                                     .arg(QStringLiteral("gray"), QStringLiteral("#595959"), QStringLiteral("#E4E5E7")));

    m_pTimer = new QTimer(this);
}

void YVSActionCommandWidget::connectControls()
{
    connect(m_pAcknowledge, &QCheckBox::stateChanged, this, &YVSActionCommandWidget::onRequestAcknowledgements);
    connect(m_pPeriodic, &QCheckBox::stateChanged, this, &YVSActionCommandWidget::onDelaySendChecked);
    connect(m_pBenchmark, &ZYQCustomSelectWidget::SigSelectBtn, this, &YVSActionCommandWidget::onBindBtn);
    connect(m_pScheduled, &QCheckBox::stateChanged, this, &YVSActionCommandWidget::onScheduledTimeChecked);
    connect(m_pTimer, &QTimer::timeout, this, &YVSActionCommandWidget::onActionCommandTimer);
    connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &YVSActionCommandWidget::onButtonCliked);
    // The delay edit is left out: its number stays decimal, while the keys are rewritten as
    // hexadecimal.
    for (ZYQCustomLineEdit* pEdit : {m_pDeviceKey, m_pGroupKey, m_pGroupMask})
        connect(pEdit, &QLineEdit::editingFinished, this, &YVSActionCommandWidget::onEditingFinished);
}

// Labels and editors stand in two separate columns. They line up because each widget in them is 32
// px high and both columns use the same spacing, so a label and its editor must also be hidden and
// shown together.
void YVSActionCommandWidget::buildLayout()
{
    m_pMainLayout = new QVBoxLayout(m_pCentral);
    m_pMainLayout->setSpacing(10);
    m_pMainLayout->setContentsMargins(20, 20, 20, 20);
    m_pMainLayout->addWidget(m_pCardLabel);
    auto* pCardRow = new QHBoxLayout;
    pCardRow->setSpacing(0);
    pCardRow->addSpacing(8);
    pCardRow->addWidget(m_pCardList);
    pCardRow->addStretch();
    m_pMainLayout->addLayout(pCardRow);
    m_pMainLayout->addWidget(m_pSectionLabel);

    m_pLabelColumn = new QVBoxLayout;
    m_pEditorColumn = new QVBoxLayout;
    // Same order as enum Row, since label i and editor i form one row.
    QWidget* editors[9] = {m_pDeviceKey, m_pGroupKey, m_pGroupMask, m_pScheduled, m_pBenchmark, m_pDelay, m_pPeriodic,
        m_pInterval, m_pAcknowledge};
    for (QVBoxLayout* pColumn : {m_pLabelColumn, m_pEditorColumn}) {
        pColumn->setContentsMargins(0, 0, 0, 0);
        pColumn->setSpacing(6);
    }
    for (int i = 0; i < 9; ++i) {
        m_pLabelColumn->addWidget(m_pLabels[i]);
        m_pEditorColumn->addWidget(editors[i]);
    }
    m_pRow = new QHBoxLayout;
    m_pRow->setSpacing(0);
    m_pRow->addSpacing(8);
    m_pRow->addLayout(m_pLabelColumn);
    m_pRow->addSpacing(22);
    m_pRow->addLayout(m_pEditorColumn);
    m_pRow->addStretch();
    m_pMainLayout->addLayout(m_pRow);
    m_pMainLayout->addWidget(m_pStatusList);
    m_pCentral->cSetBackgroundColor("#F2F3F5");

    // The boxes start unticked and have sent no stateChanged, so the slots are called by hand to
    // hide the dependent rows.
    onScheduledTimeChecked(0);
    onDelaySendChecked(0);
    cSetCentralWidget(m_pCentral);
}

// Needs the label texts in place. The fixed parts add up to 266 px, so a longest label of 200 px
// gives 466, while one of 120 px gives 386 and the minimum of 420 applies, or 370 in Chinese.
void YVSActionCommandWidget::applyWidths()
{
    // Wide enough for the longest label beside the editors, so nothing is cut.
    const bool bEnglish = YVSInterface::language() != QLatin1String("CH");
    int nLabels = 0;
    // Hidden labels are measured too, so the window keeps its width when a tick reveals their
    // rows.
    for (const ZYQCustomLabel* pLabel : m_pLabels)
        nLabels = std::max(nLabels, pLabel->sizeHint().width());
    const int nCentral = std::max(bEnglish ? 420 : 370, 20 + 8 + nLabels + 22 + 180 + 20 + 16);
    m_pCentral->setFixedWidth(nCentral);
    cSetEnableScrollBar(true, QSize(nCentral + 10, 438));
    setFixedWidth(nCentral + 10);
}

// Keeps the list for onBindBtn() and fills the card list from it. A null list is stored as well,
// which turns onBindBtn() off, and the cards already shown stay.
void YVSActionCommandWidget::setDevListWidget(IYVSDeviceList* pDevList)
{
    m_pDevList = pDevList;
    if (!pDevList)
        return;
    if (!pDevList->hasEnumeratedOnce(false)) {
        // Bounded: a list that never finishes must not hold the window forever.
        ZYQCustomLoadingDialog::showLoading(tr("Searching for the camera in the same subnet with the computer..."), 0);
        QElapsedTimer waited;
        waited.start();
        // Handles events while waiting, so the window stays alive and queued work can run. Other
        // slots may therefore run before this returns. After the time limit the code goes on with
        // the networks known by then.
        while (!pDevList->hasEnumeratedOnce(false) && waited.elapsed() < kEnumerationWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ZYQCustomLoadingDialog::hideLoading(0);
    }
    // onNewNetwork() appends without looking for duplicates, so without this a second call would
    // list the cards twice.
    m_pCardList->clear();
    for (const StructNetWork& net : pDevList->getNetworkInfos())
        onNewNetwork(QVariant::fromValue(net));
    m_pStatusList->clear();
}

// Besides the display text this keeps the device record, whose nCameraID scheduledTime() uses to
// find the open camera.
void YVSActionCommandWidget::setBenchmarkCamera(const StructDeviceInfo& stInfo)
{
    m_benchmark = stInfo;
    const QString strText = YVSCamSelecteWidget::cameraText(stInfo);
    m_pBenchmark->setText(strText);
    m_pBenchmark->setToolTip(ZYQCustom::plainToolTip(strText));
}

// The list item carries the whole record in kNetworkRole, and the check box set as its item widget
// carries the tick; the sending code reads both back. Cards start ticked, so an untouched list
// leads to a single broadcast.
void YVSActionCommandWidget::onNewNetwork(QVariant oData)
{
    const StructNetWork net = oData.value<StructNetWork>();
    auto* pItem = new QListWidgetItem(m_pCardList);
    pItem->setSizeHint(QSize(60, 25));
    pItem->setData(kNetworkRole, oData);
    auto* pCheck = new ZYQCustomCheckBox(net.strName, m_pCardList, 1);
    pCheck->setChecked(true);
    m_pCardList->setItemWidget(pItem, pCheck);
}

// Periodic sending and acknowledgement exclude each other. Ticking one box unticks the other,
// whose slot then runs with 0 and clears nothing, so the two slots do not call each other
// endlessly.
void YVSActionCommandWidget::onDelaySendChecked(int nChecked)
{
    m_pLabels[Interval]->setVisible(nChecked != 0);
    m_pInterval->setVisible(nChecked != 0);
    if (nChecked)
        m_pAcknowledge->setChecked(false);
}

void YVSActionCommandWidget::onRequestAcknowledgements(int nChecked)
{
    if (nChecked)
        m_pPeriodic->setChecked(false);
}

void YVSActionCommandWidget::onScheduledTimeChecked(int nChecked)
{
    // The casts give the list one element type, which the loop needs to deduce it.
    for (QWidget* p : {static_cast<QWidget*>(m_pLabels[Benchmark]), static_cast<QWidget*>(m_pBenchmark),
             static_cast<QWidget*>(m_pLabels[Delay]), static_cast<QWidget*>(m_pDelay)})
        p->setVisible(nChecked != 0);
}

// Rewrites a purely decimal entry as hexadecimal, so 255 becomes 0xFF. The result contains an x
// and no longer matches the digits pattern, so a second run leaves it alone. Entries with a prefix
// or hex letters stay as typed.
void YVSActionCommandWidget::onEditingFinished()
{
    auto* pEdit = qobject_cast<QLineEdit*>(sender());
    if (!pEdit)
        return;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(pEdit->text()).hasMatch())
        return;
    // bOk turns false for numbers beyond 64 bits. Such an entry and one like 4294967296 have more
    // than eight digits, which readKeys() does not accept.
    bool bOk = false;
    const qulonglong nValue = pEdit->text().toULongLong(&bOk);
    // Keys are 32 bits wide: a larger number stays as typed and is refused at send.
    if (bOk && nValue <= 0xFFFFFFFFull)
        pEdit->setText(QStringLiteral("0x") + QString::number(nValue, 16).toUpper());
}

void YVSActionCommandWidget::onBindBtn()
{
    if (!m_pDevList)
        return;
    // The selector gets the ticked cards along with the full device list. Any result other than 1
    // keeps the previous benchmark camera.
    QVector<StructNetWork> vecTicked;
    for (int i = 0; i < m_pCardList->count(); ++i) {
        QListWidgetItem* pItem = m_pCardList->item(i);
        auto* pCheck = qobject_cast<QCheckBox*>(m_pCardList->itemWidget(pItem));
        if (pCheck && pCheck->isChecked())
            vecTicked.append(pItem->data(kNetworkRole).value<StructNetWork>());
    }
    YVSCamSelecteWidget selector(this);
    selector.setDeviceInfos(vecTicked, m_pDevList->getAllDeviceInfos());
    if (selector.exec() == 1)
        setBenchmarkCamera(selector.getSelectedDeviceInfo());
}

// Button 0 toggles between start and stop. A single send goes through both states within one call,
// whereas a periodic run stays in the sending state until the next press or a failure.
void YVSActionCommandWidget::onButtonCliked(int nIndex)
{
    if (nIndex == 1) {
        hide();
        return;
    }
    if (nIndex != 0)
        return;
    m_bSending = !m_bSending;
    applySendingState();
    if (!m_bSending) {
        m_pTimer->stop();
        return;
    }
    if (m_pPeriodic->isChecked()) {
        // What would refuse every tick refuses the start, at once.
        quint32 nKeys[3] = {};
        qint64 nTime = 0;
        QList<QListWidgetItem*> ticked;
        QString strWhy;
        // Just a check: the gathered values are dropped, because each tick prepares its own and a
        // scheduled time has to be read anew. Nothing is sent here.
        if (!prepareSend(nKeys, &nTime, &ticked, &strWhy)) {
            m_bSending = false;
            applySendingState();
            showFailureText(strWhy);
            return;
        }
        // The first command goes out after one full interval, so with 1000 it leaves a second
        // after the press.
        m_pTimer->start(m_pInterval->text().toInt());
        return;
    }
    // The result is not needed, since sendOnce() has already shown its failures. The editors stay
    // locked until it returns.
    sendOnce();
    m_bSending = false;
    applySendingState();
}

void YVSActionCommandWidget::onActionCommandTimer()
{
    sendOnce();
}

// Call this after each change of m_bSending. retranslateUi() uses it as well, because it sets the
// start button's text in the current language.
void YVSActionCommandWidget::applySendingState()
{
    if (QPushButton* pButton = cButton(0))
        pButton->setText(m_bSending ? tr("Stop Sending") : tr("Start Sending"));
    // One width for both texts of the button, at least the usual 80.
    for (int i = 0; i < cButtonCount(); ++i) {
        QPushButton* pButton = cButton(i);
        const QFontMetrics metrics(pButton->font());
        const int nText = i == 0 ? std::max(metrics.horizontalAdvance(tr("Stop Sending")),
                                       metrics.horizontalAdvance(tr("Start Sending")))
                                 : metrics.horizontalAdvance(pButton->text());
        // Text width plus 24, but at least 80: a text of 70 px gives 94 and one of 40 px gives 80.
        // Measuring both texts of button 0 keeps its width steady when the text changes.
        pButton->setFixedSize(std::max(80, nText + 24), 26);
    }
    for (QWidget* p : std::initializer_list<QWidget*>{m_pCardList, m_pDeviceKey, m_pGroupKey, m_pGroupMask,
             m_pScheduled, m_pBenchmark, m_pDelay, m_pPeriodic, m_pInterval, m_pAcknowledge})
        p->setEnabled(!m_bSending);
}

void YVSActionCommandWidget::showFailure(quint32 nCode)
{
    showFailureText(tr("Failed to send action command.%1").arg(codeText(nCode)));
}

// In a periodic run this clears m_bSending, which is how sendOnce() learns that it should give up.
// During a single send the timer is not active, so the flag stays set and the remaining cards are
// still tried.
void YVSActionCommandWidget::showFailureText(const QString& strText)
{
    // A periodic run stops first: else every tick would stack one more box.
    if (m_pTimer->isActive()) {
        m_pTimer->stop();
        m_bSending = false;
        applySendingState();
    }
    QFunction::ShowMessageBox(this, strText, QString(), QString(), 3);
}

// Fills device key, group key and mask in that order, and stops at the first text that does not
// fit, so the array may be partly filled on false. The prefix is optional but at least one digit
// is required: "FF" passes, while "0x" and an empty field do not.
bool YVSActionCommandWidget::readKeys(quint32* pKeys)
{
    static const QRegularExpression key(QStringLiteral("^(0[xX])?[0-9A-Fa-f]{1,8}$"));
    const ZYQCustomLineEdit* edits[3] = {m_pDeviceKey, m_pGroupKey, m_pGroupMask};
    for (int i = 0; i < 3; ++i) {
        if (!key.match(edits[i]->text()).hasMatch())
            return false;
        pKeys[i] = YVSInterface::HexNumberQString2Int(edits[i]->text());
    }
    return true;
}

// Computes the action time on the benchmark camera's clock: a time stamp of 5000000000 and a delay
// of 20 give 5000000020. The time is written only on success and the reason only on failure.
bool YVSActionCommandWidget::scheduledTime(qint64* pTime, QString* pWhy)
{
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(m_benchmark.nCameraID) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    // Covers a camera that was not chosen, has no task or has a state below 1; either way there is
    // no clock to read.
    if (!pTask || pTask->GetCameraState() < 1) {
        *pWhy = tr("Failed to send action command. A scheduled command needs the benchmark camera open, "
                   "to read its time stamp.");
        return false;
    }
    // A failed read says the camera's own code; one without a code says what was not read.
    auto failed = [&](int nErr) {
        *pWhy = nErr ? tr("Failed to send action command.%1").arg(codeText(quint32(nErr)))
                     : tr("Failed to send action command. The time stamp of the benchmark camera could not be "
                          "read.");
        return false;
    };
    // The latch has to come first, because the value node holds the time stamp of the last latch
    // rather than a running clock.
    int nErr = 0;
    if (!pTask->GetNodeAccess().setCommand(QStringLiteral("GevTimestampControlLatch"), &nErr))
        return failed(nErr);
    _YVCC_INTVALUE_EX_T value{};
    if (!pTask->GetNodeAccess().getInteger(QStringLiteral("GevTimestampValue"), &value, &nErr, true))
        return failed(nErr);
    *pTime = m_pDelay->text().toLongLong() + value.nCurValue;
    return true;
}

// Sends one command and lists the answers. A failed call is shown and returns false. A device that
// answers with an error status just gets its own line in the list, and the result is still true.
bool YVSActionCommandWidget::issue(const QByteArray& destination, bool bOneCard, quint32 nCardIp, quint32 nTimeout,
    quint32 nKeys[3], bool bScheduled, qint64 nTime)
{
    YV_ACTION_CMD_INFO cmd{};
    cmd.nDeviceKey = nKeys[0];
    cmd.nGroupKey = nKeys[1];
    cmd.nGroupMask = nKeys[2];
    cmd.bActionTimeEnable = bScheduled ? 1 : 0;
    cmd.nActionTime = nTime;
    // The structure takes a bare pointer, so the byte array must live until the call below
    // returns; the caller's reference ensures that.
    cmd.pBroadcastAddress = destination.constData();
    cmd.nTimeOut = nTimeout;
    cmd.bSpecialNetEnable = bOneCard ? 1 : 0;
    cmd.nSpecialNetIP = bOneCard ? nCardIp : 0;
    YV_ACTION_CMD_RESULT_LIST results{};
    const quint32 nCode = YV_GIGE_IssueActionCommand(&cmd, &results);
    if (nCode != 0) {
        showFailure(nCode);
        return false;
    }
    for (quint32 i = 0; i < results.nNumResults && results.pResults; ++i) {
        const YV_ACTION_CMD_RESULT& r = results.pResults[i];
        // The length is bounded because the 16-byte field need not end in a zero. The longest
        // dotted IPv4 address has 15 characters and fits.
        const QString strAddress = QString::fromLatin1(r.strDeviceAddress, int(qstrnlen(r.strDeviceAddress, 16)));
        const QString strStatus = r.nStatus == 0 ? QStringLiteral("OK") : codeText(quint32(r.nStatus));
        appendStatus(QStringLiteral("[%1] Status:%2").arg(strAddress, strStatus));
    }
    return true;
}

// Checks in a fixed order: keys, then time, then cards. The first failure sets the reason and
// returns false, and the outputs may be partly filled by then. With Scheduled unticked the time is
// 0 and the camera is not asked.
bool YVSActionCommandWidget::prepareSend(quint32* pKeys, qint64* pTime, QList<QListWidgetItem*>* pTicked, QString* pWhy)
{
    if (!readKeys(pKeys)) {
        *pWhy = tr("Failed to send action command. The keys and the mask must be hexadecimal numbers of up to 8 "
                   "digits.");
        return false;
    }
    *pTime = 0;
    if (m_pScheduled->isChecked() && !scheduledTime(pTime, pWhy))
        return false;
    pTicked->clear();
    for (int i = 0; i < m_pCardList->count(); ++i) {
        QListWidgetItem* pItem = m_pCardList->item(i);
        auto* pCheck = qobject_cast<QCheckBox*>(m_pCardList->itemWidget(pItem));
        if (pCheck && pCheck->isChecked())
            pTicked->append(pItem);
    }
    // An empty card list is allowed through. In sendOnce() zero ticked cards then equal zero
    // listed ones, and the command goes out as a broadcast.
    if (pTicked->isEmpty() && m_pCardList->count() > 0) {
        *pWhy = tr("Failed to send action command. No network interface is ticked.");
        return false;
    }
    return true;
}

// Returns true only when each command was issued. Failures are shown on the way, so the caller
// need not report them.
bool YVSActionCommandWidget::sendOnce()
{
    quint32 nKeys[3] = {};
    qint64 nTime = 0;
    QList<QListWidgetItem*> ticked;
    QString strWhy;
    if (!prepareSend(nKeys, &nTime, &ticked, &strWhy)) {
        showFailureText(strWhy);
        return false;
    }
    const bool bScheduled = m_pScheduled->isChecked();
    // A periodic run ends up with 0 here, since ticking its box clears the acknowledgement.
    const quint32 nTimeout = m_pAcknowledge->isChecked() ? 100 : 0;
    // With each listed card ticked, one broadcast replaces the commands per card and no card
    // address is set.
    if (ticked.size() == m_pCardList->count())
        return issue(QByteArrayLiteral("255.255.255.255"), false, 0, nTimeout, nKeys, bScheduled, nTime);

    bool bAllSent = true;
    // With some cards unticked, each ticked one gets its own command. After a failure a single
    // send goes on with the next card, but its result is false in the end.
    for (QListWidgetItem* pItem : ticked) {
        const StructNetWork net = pItem->data(kNetworkRole).value<StructNetWork>();
        if (net.vecAddress.isEmpty()) {
            showFailureText(
                tr("Failed to send action command. The network interface %1 has no IPv4 address.").arg(net.strName));
            bAllSent = false;
            // m_bSending is already false here if showFailureText() stopped a periodic run. Going
            // on would show further boxes for a run that has ended.
            if (!m_bSending && m_pPeriodic->isChecked())
                return false;
            continue;
        }
        const StructNetAddress& a = net.vecAddress.first();
        // Sets the host bits to reach the whole subnet of the card's first address: 0x0A000205
        // with mask 0xFFFFFF00 gives 0x0A0002FF.
        const int nBroadcast = a.nIPAddress | ~a.nSubnetMask;
        const QByteArray destination = YVSInterface::numIP2StrIP(nBroadcast).toLatin1();
        if (!issue(destination, true, quint32(a.nIPAddress), nTimeout, nKeys, bScheduled, nTime)) {
            bAllSent = false;
            if (!m_bSending && m_pPeriodic->isChecked())
                return false; // the periodic run was stopped by the failure
        }
    }
    return bAllSent;
}

void YVSActionCommandWidget::appendStatus(const QString& strLine)
{
    // Drops the oldest lines until one place is free, so the list never grows past the limit
    // during a long run. takeItem() hands over ownership, hence the delete.
    while (m_pStatusList->count() >= kMaxStatusLines)
        delete m_pStatusList->takeItem(0);
    auto* pItem = new QListWidgetItem(strLine, m_pStatusList);
    pItem->setSizeHint(QSize(60, 25));
}

void YVSActionCommandWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Runs at construction and on each language change. Lines already in the status list keep the
// language they were written in.
void YVSActionCommandWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("GigE Vision Action Command"));
    m_pCardLabel->setText(tr("Network Interfaces"));
    m_pSectionLabel->setText(tr("Action Command"));
    for (int i = 0; i < 9; ++i)
        m_pLabels[i]->setText(tr(kLabelTexts[i]));
    if (QPushButton* pClose = cButton(1))
        pClose->setText(tr("Close"));
    m_pDelay->setToolTip(tr("Please enter a number"));
    m_pInterval->setToolTip(tr("Range:%1 to %2").arg(m_pInterval->minimum()).arg(m_pInterval->maximum()));
    // These two come last: the first sets the start button's text and sizes the buttons, and the
    // second measures the labels translated above.
    applySendingState();
    applyWidths();
}
