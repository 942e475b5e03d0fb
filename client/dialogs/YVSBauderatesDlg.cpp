/*
 * Lets the user pick one of the serial rates a camera supports and writes the choice back. The
 * constructor builds the controls and then loadRates fetches the supported mask and the current
 * code, which setRates turns into the box's entries. cOnOKClicked maps the chosen text back to its
 * code through the same m_rates map. Both reading and writing prefer the open camera's task; the
 * dialog's own handle, made in loadRates, lasts until the write or the destructor.
 */
#include "YVSBauderatesDlg.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSInterface.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

namespace {

const char* const kContext = "YVSBauderatesDlg";
constexpr int kTitleControls = 4;
constexpr int kWarningButtons = 1;

// Every rate the camera SDK knows, by its one-bit code.
const QMap<unsigned int, QString>& allRates()
{
    // Built on the first call and shared afterwards. QMap iterates by key, so the order shown to
    // the user comes from the codes and not from the order of these entries.
    static const QMap<unsigned int, QString> s_rates{
        {YV_CAML_BAUDRATE_9600, QStringLiteral("9600")},
        {YV_CAML_BAUDRATE_19200, QStringLiteral("19200")},
        {YV_CAML_BAUDRATE_38400, QStringLiteral("38400")},
        {YV_CAML_BAUDRATE_57600, QStringLiteral("57600")},
        {YV_CAML_BAUDRATE_115200, QStringLiteral("115200")},
        {YV_CAML_BAUDRATE_230400, QStringLiteral("230400")},
        {YV_CAML_BAUDRATE_460800, QStringLiteral("460800")},
        {YV_CAML_BAUDRATE_921600, QStringLiteral("921600")},
        {YV_CAML_BAUDRATE_AUTOMAX, QStringLiteral("AUTOMAX")},
    };
    return s_rates;
}

QCameraTask* openTask(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

YVSBauderatesDlg::YVSBauderatesDlg(long lCameraID, const YV_CC_DEVICE_INFO& stDeviceInfo, QWidget* parent)
    : YVSCameraSettingDlg(lCameraID, kContext, QT_TRANSLATE_NOOP("YVSBauderatesDlg", "Bauderates Setting"), parent)
    , m_stDeviceInfo(stDeviceInfo)
{
    cTitleBar()->cSetTitleControls(kTitleControls);
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);
    // initUI has to run before the next two calls, which fill the label and the box it creates.
    initUI();
    retranslateUi();
    loadRates();
}

YVSBauderatesDlg::~YVSBauderatesDlg()
{
    if (m_hHandle)
        YV_CC_DestroyHandle(m_hHandle);
}

QMap<unsigned int, QString> YVSBauderatesDlg::supportedRates(unsigned int nMask)
{
    QMap<unsigned int, QString> rates;
    const QMap<unsigned int, QString>& all = allRates();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (YVSInterface::testFlag(it.key(), nMask))
            rates.insert(it.key(), it.value());
    return rates;
}

void YVSBauderatesDlg::initUI()
{
    QWidget* pCentral = new QWidget(this);
    m_pLabel = new ZYQCustomLabel(pCentral);
    m_pLabel->cSetFontColor("#666666");
    m_pLabel->cSetFontSize(14);
    m_pRateBox = new ZYQCustomComboBox(pCentral, 2);
    m_pRateBox->setObjectName(QStringLiteral("rateBox"));
    m_pRateBox->setMinimumWidth(160);
    auto* pLayout = new QHBoxLayout(pCentral);
    pLayout->setContentsMargins(40, 40, 40, 40);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pLabel);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pRateBox, 1);
    cSetCentralWidget(pCentral);
}

void YVSBauderatesDlg::loadRates()
{
    unsigned int nMask = 0;
    unsigned int nCurrent = 0;
    if (QCameraTask* pTask = openTask(cameraId())) {
        // Leaving early keeps the box empty, and cOnOKClicked treats an empty box as a cancel.
        if (pTask->GetSupportBauderates(nMask) != 0 || pTask->GetDeviceBauderate(nCurrent) != 0)
            return;
    } else {
        if (YV_CC_CreateHandleWithoutLog(&m_hHandle, &m_stDeviceInfo) != YV_OK) {
            // The destructor destroys any non-null handle, so the member is reset in case the
            // failed call left something in it.
            m_hHandle = nullptr;
            return;
        }
        // If either read fails the handle is kept here and released by the destructor.
        if (YV_CAML_GetSupportBauderates(m_hHandle, &nMask) != YV_OK
            || YV_CAML_GetDeviceBauderate(m_hHandle, &nCurrent) != YV_OK)
            return;
    }
    setRates(nMask, nCurrent);
}

void YVSBauderatesDlg::setRates(unsigned int nMask, unsigned int nCurrent)
{
    m_nCurrent = nCurrent;
    m_rates = supportedRates(nMask);
    if (!m_pRateBox)
        return;
    m_pRateBox->clear();
    // Without a known current rate there is nothing to preselect, so no entries are offered and OK
    // cannot write a rate.
    if (!m_rates.contains(nCurrent))
        return;
    for (const QString& strRate : qAsConst(m_rates))
        m_pRateBox->addItem(strRate);
    m_pRateBox->setCurrentText(m_rates.value(nCurrent));
}

void YVSBauderatesDlg::cOnOKClicked()
{
    const QString strText = m_pRateBox ? m_pRateBox->currentText() : QString();
    unsigned int nChosen = 0;
    // Finds the code by its text. Zero stands for "not found yet" and ends the loop once replaced,
    // which works because each code has one bit set and so is not zero.
    for (auto it = m_rates.cbegin(); it != m_rates.cend() && !nChosen; ++it)
        if (it.value() == strText)
            nChosen = it.key();
    // Nothing to write: with 115200 current and still selected, the dialog closes as rejected and
    // the camera is left alone.
    if (strText.isEmpty() || nChosen == m_nCurrent) {
        reject();
        return;
    }
    int nCode = 0;
    // The task is looked up again because the camera may have been opened or closed in the client
    // since loadRates ran.
    if (QCameraTask* pTask = openTask(cameraId())) {
        nCode = pTask->SetDeviceBauderate(nChosen);
    } else if (m_hHandle) {
        // The SDK result is converted so that the message below can describe it in the same way as
        // a code from the task.
        nCode = YVSInterface::SDKCode2YVSCode(YV_CAML_SetDeviceBauderate(m_hHandle, nChosen));
        YV_CC_DestroyHandle(m_hHandle);
        // Cleared so that the destructor does not destroy the same handle twice.
        m_hHandle = nullptr;
    }
    if (nCode != 0) {
        ZYQCustomMessageBox::warning(this,
            YVSInterface::GenerateYVSErrorDesc(nCode) + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nCode),
            QCoreApplication::translate(kContext, "Prompt"), kWarningButtons,
            QCoreApplication::translate(kContext, "Failed to set bauderates."));
    }
    accept();
}

void YVSBauderatesDlg::changeEvent(QEvent* event)
{
    YVSCameraSettingDlg::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSBauderatesDlg::retranslateUi()
{
    if (m_pLabel)
        m_pLabel->setText(QCoreApplication::translate(kContext, "Bauderates:"));
}
