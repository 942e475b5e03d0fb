// The central window's link checks of an opened GigE Vision camera and the
// packet-loss notice that offers the bandwidth adjuster.

#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "IYVSDeviceList.h"
#include "NetworkAdapters.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "StructDeviceInfo.h"
#include "YVSBandwidthAdjustWidget.h"
#include "YVSLog.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"

#include <QBoxLayout>
#include <QFrame>

namespace {

// Returns an entry only if it also holds a camera task, so callers can use GetCameraTask() without
// a null test of their own. A missing registry, entry or task all give null.
QCameraBasicTask* entryWithTask(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    return pEntry && pEntry->GetCameraTask() ? pEntry : nullptr;
}

} // namespace

// Reports the driver state twice: in the log in either case, and as a message under the camera's
// name if the message hub exists.
void QYvsCentralWindow::CheckDriverWorking(long lCameraID)
{
    QCameraBasicTask* pEntry = entryWithTask(lCameraID);
    if (!pEntry)
        return;
    QFunction* pHub = QFunction::GetInstance();
    if (pEntry->GetCameraTask()->IsDriverWorking()) {
        YVS_LOG_INFO(QStringLiteral("GigE driver is enabled."));
        if (pHub)
            QFunction::ShowMessage(pHub, QFunction::MsgInfo, pEntry->GetCameraName(), tr("The GEV driver is enabled."));
    } else {
        YVS_LOG_CRITICAL(QStringLiteral("GigE driver is not enabled."));
        if (pHub)
            QFunction::ShowMessage(pHub, QFunction::MsgWarning, pEntry->GetCameraName(),
                tr("The GEV driver is not installed or enabled."));
    }
}

void QYvsCentralWindow::checkLinkSpeed(long lCameraID)
{
    StructDeviceInfo stRecord;
    IYVSDeviceList* pRecords = COMMONINTERFACE::GetDevListWidget();
    if (!pRecords || !pRecords->getDeviceInfo(lCameraID, &stRecord))
        return;
    // The speed is compared in Mbps, as 1000 matches the 1.0 Gbps of the message. A 100 link
    // warns, exactly 1000 does not.
    if (stRecord.stNicInfo.nLinkSpeed < 1000)
        QFunction::ShowMessageBox(this,
            tr("The network speed is less than 1.0 Gbps. Please check the network connection."), QString(),
            tr("Prompt"), 1);
}

void QYvsCentralWindow::checkJumboFrame(long lCameraID)
{
    QCameraBasicTask* pEntry = entryWithTask(lCameraID);
    if (!pEntry)
        return;
    const quint32 nAddress = quint32(pEntry->GetNetExport());
    // An all-ones address means there is no adapter to ask about, so the check ends without a
    // message. The cast to quint32 also turns a -1 into this value.
    if (nAddress == 0xFFFFFFFFu || COMMONINTERFACE::IsJumbPacketEnabled(nAddress))
        return;
    QFunction::ShowMessageBox(this, tr("Enable the Jumbo Frame of the network adapter first via the NIC Configurator."),
        QString(), tr("Prompt"), 1);
}

// Derives the current, lowest and highest bandwidth from the camera's packet size and packet delay
// nodes. The outputs are written only on success; on false they keep the caller's values.
bool QYvsCentralWindow::estimateBandwidth(long lCameraID, int& nValue, int& nMinimum, int& nMaximum)
{
    QCameraBasicTask* pEntry = entryWithTask(lCameraID);
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    if (!pTask)
        return false;
    _YVCC_INTVALUE_EX_T stPacket{};
    _YVCC_INTVALUE_EX_T stDelay{};
    if (!pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPSPacketSize"), &stPacket)
        || !pTask->GetNodeAccess().getInteger(QStringLiteral("GevSCPD"), &stDelay))
        return false;
    nValue = bandwidthFor(stPacket.nCurValue, stDelay.nCurValue);
    // The limits cross over: the longest delay gives the lowest bandwidth and the shortest delay
    // the highest. The packet size stays at its current value for all three.
    nMinimum = bandwidthFor(stPacket.nCurValue, stDelay.nMax);
    nMaximum = bandwidthFor(stPacket.nCurValue, stDelay.nMin);
    return true;
}

int QYvsCentralWindow::bandwidthFor(qint64 nPacketSize, qint64 nDelay)
{
    // Payload share of the packet plus its gap, scaled to 1000 and cut to a whole number. Size
    // 1500 with delay 0 gives 1464 / 1518, so 964; delay 1000 gives 1464 / 2518, so 581. The float
    // casts keep the division from truncating to 0.
    return int(float(nPacketSize - 36) / float(nDelay + nPacketSize + 18) * 1000.0f);
}

// Replaces any earlier notice with a fresh, hidden one, so each build starts with an unticked
// check box and current texts.
void QYvsCentralWindow::buildLossPacketNotice()
{
    if (m_pIgnoreBtn)
        disconnect(m_pIgnoreBtn, &QPushButton::clicked, this, &QYvsCentralWindow::onButtonClicked);
    if (m_pAdjustBtn)
        disconnect(m_pAdjustBtn, &QPushButton::clicked, this, &QYvsCentralWindow::onButtonClicked);
    if (m_pNotice) {
        if (m_pNotice->isVisible())
            m_pNotice->close();
        // Deleting the frame also deletes its child widgets, so the pointers to them are cleared
        // with it. The null tests at the top of the next build rely on that.
        delete m_pNotice;
        m_pNotice = nullptr;
        m_pNoticeLabel = nullptr;
        m_pNoticeCheck = nullptr;
        m_pIgnoreBtn = nullptr;
        m_pAdjustBtn = nullptr;
    }
    // The notice is a child of the main window where there is one, so its position is relative to
    // that window.
    QWidget* pMain = COMMONINTERFACE::GetMainWindow();
    m_pNotice = new QFrame(pMain ? pMain : this);
    // The style sheet selects by this name, which keeps the border off the frame's children; the
    // two strings must stay equal.
    m_pNotice->setObjectName(QStringLiteral("LostpacketNotice"));
    m_pNotice->setStyleSheet(QStringLiteral("QFrame#LostpacketNotice{background-color:%1;border-radius:4px;"
                                            "border:1px solid %2;border-top : 1px solid %3;}")
                                 .arg(QStringLiteral("#F2F3F5"), QStringLiteral("#8F8B88"), QStringLiteral("#D0DF00")));
    m_pNotice->setFixedSize(308, 176);

    QBoxLayout* pLayout = ZYQCustom::createLayout(Qt::Vertical);
    m_pNotice->setLayout(pLayout);
    pLayout->setContentsMargins(18, 14, 18, 14);

    auto* pIcon = new ZYQCustomPushButton(m_pNotice, 0);
    pIcon->cSetBackgroundColor(QStringLiteral("#F2F3F5"));
    pIcon->cSetBackgroundImage(QStringLiteral(":/YVS/Hint/warning.png"));
    // Serves only as a picture, so it is disabled and takes no clicks.
    pIcon->setEnabled(false);
    pLayout->addWidget(pIcon, 0, Qt::AlignHCenter);
    pLayout->addSpacing(6);

    m_pNoticeLabel = new ZYQCustomLabel(m_pNotice);
    m_pNoticeLabel->cSetFontSize(12);
    m_pNoticeLabel->cSetFontColor(QStringLiteral("#666666"));
    m_pNoticeLabel->setWordWrap(true);
    m_pNoticeLabel->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(m_pNoticeLabel, 0, Qt::AlignHCenter);
    pLayout->addSpacing(6);

    m_pNoticeCheck = new ZYQCustomCheckBox(m_pNotice, 1);
    m_pNoticeCheck->cSetFontSize(12);
    m_pNoticeCheck->cSetFontColor(QStringLiteral("#808080"));
    pLayout->addWidget(m_pNoticeCheck, 0, Qt::AlignHCenter);
    pLayout->addSpacing(6);

    m_pIgnoreBtn = new ZYQCustomPushButton(m_pNotice, 1);
    // The kit's light button text would vanish on the note's light panel.
    for (int nState = 0; nState < 3; ++nState)
        m_pIgnoreBtn->cSetFontColor(QStringLiteral("#333333"), nState);
    // onButtonClicked tells the buttons apart by this untranslated text, so the captions can
    // change with the language.
    m_pIgnoreBtn->cSetUserData(QStringLiteral("Ignore"));
    m_pIgnoreBtn->setFixedSize(78, 24);
    m_pAdjustBtn = new ZYQCustomPushButton(m_pNotice, 1);
    // Indexed by button state. The last entry has eight digits, with alpha first in Qt's notation:
    // 0x66 of 0xFF is 40 percent opaque.
    const char* const adjustColours[] = {"#F2F3F5", "#D0DF00", "#D0DF00", "#66F3F3F3"};
    for (int nState = 0; nState < 4; ++nState)
        m_pAdjustBtn->cSetBackgroundColor(adjustColours[nState], nState);
    for (int nState = 0; nState < 3; ++nState)
        m_pAdjustBtn->cSetFontColor(QStringLiteral("#333333"), nState);
    m_pAdjustBtn->cSetUserData(QStringLiteral("Adjust"));
    m_pAdjustBtn->setFixedSize(78, 24);
    QBoxLayout* pButtons = ZYQCustom::createLayout(Qt::Horizontal);
    pButtons->addStretch();
    pButtons->addWidget(m_pIgnoreBtn);
    pButtons->addSpacing(17);
    pButtons->addWidget(m_pAdjustBtn);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);
    pLayout->addSpacing(6);
    retranslateNotice();

    connect(m_pIgnoreBtn, &QPushButton::clicked, this, &QYvsCentralWindow::onButtonClicked);
    connect(m_pAdjustBtn, &QPushButton::clicked, this, &QYvsCentralWindow::onButtonClicked);
    m_pNotice->hide();
}

void QYvsCentralWindow::retranslateNotice()
{
    // Lets a language change arrive before the notice exists. The other widgets need no test, as
    // they are created and cleared together with the frame.
    if (!m_pNotice)
        return;
    m_pNoticeLabel->setText(tr("Too many packet losses. Please adjust the bandwidth. "));
    m_pNoticeLabel->adjustSize();
    m_pNoticeCheck->setText(tr("Never show this again"));
    m_pIgnoreBtn->setText(tr("Ignore"));
    m_pAdjustBtn->setText(tr("Adjust"));
}

// Shows the notice unless it is already up, the user silenced it, or the bandwidth window is open.
// It needs a notice built beforehand, since a null one ends the call. Repeated loss reports
// therefore don't rebuild a notice the user is looking at.
void QYvsCentralWindow::OnLossPacketSerious()
{
    if (!m_pNotice || !m_pRenderArea || m_pNotice->isVisible() || m_bNeverShowNotice
        || (m_pBandwidth && m_pBandwidth->isVisible()))
        return;
    buildLossPacketNotice();
    m_pNotice->show();
    // Centred in the parent's own coordinates: a 1280 x 800 main window puts the 308 x 176 notice
    // at 486, 312.
    if (QWidget* pMain = m_pNotice->parentWidget())
        m_pNotice->move((pMain->width() - m_pNotice->width()) / 2, (pMain->height() - m_pNotice->height()) / 2);
    m_pNotice->raise();
}

void QYvsCentralWindow::onButtonClicked()
{
    // sender() is set only while a signal is being delivered, so a direct call finds no button and
    // does nothing.
    auto* pButton = dynamic_cast<ZYQCustomPushButton*>(sender());
    if (!pButton || !m_pNotice)
        return;
    const QString strChoice = pButton->cUserData();
    m_pNotice->close();
    if (strChoice == QLatin1String("Ignore")) {
        // The choice is kept in the window object, where OnLossPacketSerious tests it before
        // showing the notice again.
        m_bNeverShowNotice = m_pNoticeCheck->isChecked();
    } else if (strChoice == QLatin1String("Adjust")) {
        if (QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance()) {
            for (int i = pRegistry->GetCameraTaskCount() - 1; i >= 0; --i) {
                QCameraBasicTask* pEntry = pRegistry->GetCameraTaskAt(i);
                QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
                int nValue = 0;
                int nMinimum = 0;
                int nMaximum = 0;
                // Only grabbing cameras whose nodes could be read reach the bandwidth window. A
                // non-null task implies a non-null entry, so pEntry needs no further test.
                if (pTask && pTask->IsGrabbing()
                    && estimateBandwidth(pEntry->GetCameraId(), nValue, nMinimum, nMaximum))
                    COMMONINTERFACE::BandwidthWidgetSetValue(pEntry->GetCameraId(), nValue, nMinimum, nMaximum);
            }
        }
        if (m_pBandwidth) {
            // Modality is set before show() because Qt doesn't apply a change to a window that is
            // already visible. The values were handed over above, so the window opens with them.
            m_pBandwidth->setWindowModality(Qt::ApplicationModal);
            m_pBandwidth->show();
        }
    }
}
