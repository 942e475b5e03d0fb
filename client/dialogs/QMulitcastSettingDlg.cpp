#include "QMulitcastSettingDlg.h"

#include "YVSInterface.h"
#include "ZYQCustomTitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <new>

namespace {

const char* const kRoles[] = {
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Controller and Data Receiver"),
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Controller"),
    QT_TRANSLATE_NOOP("QMulitcastSettingDlg", "Data receiver"),
};

} // namespace

QMulitcastSettingDlg::QMulitcastSettingDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetStrechEdges(0);
}

bool QMulitcastSettingDlg::initUI()
{
    m_pPanel = new (std::nothrow) QWidget(this);
    auto* pLayout = m_pPanel ? new (std::nothrow) QFormLayout(m_pPanel) : nullptr;
    m_pRole = pLayout ? new (std::nothrow) QComboBox(m_pPanel) : nullptr;
    m_pEnable = m_pRole ? new (std::nothrow) QCheckBox(m_pPanel) : nullptr;
    m_pAddress = m_pEnable ? new (std::nothrow) QLineEdit(m_pPanel) : nullptr;
    m_pPort = m_pAddress ? new (std::nothrow) QSpinBox(m_pPanel) : nullptr;
    if (!m_pPort)
        return false;
    m_pPort->setRange(0, 65535);
    pLayout->addRow(m_pRole);
    pLayout->addRow(m_pEnable);
    pLayout->addRow(m_pAddress);
    pLayout->addRow(m_pPort);
    cSetCentralWidget(m_pPanel);
    resize(360, 220);
    fillRoles(false);
    retranslateUi();
    return true;
}

void QMulitcastSettingDlg::releaseUI()
{
    delete m_pPanel;
    m_pPanel = nullptr;
    m_pRole = nullptr;
    m_pEnable = nullptr;
    m_pAddress = nullptr;
    m_pPort = nullptr;
}

void QMulitcastSettingDlg::fillRoles(bool bWithReceiver)
{
    m_pRole->clear();
    for (int i = 0; i < (bWithReceiver ? 3 : 2); ++i)
        m_pRole->addItem(tr(kRoles[i]), i);
}

void QMulitcastSettingDlg::setMulticastInfo(bool bLocked, const StructMulticast& stInfo)
{
    if (!m_pRole)
        return;
    const bool bReceiver = stInfo.nRole == 2;
    fillRoles(bReceiver);
    m_pRole->setCurrentIndex(m_pRole->findData(stInfo.nRole));
    m_pRole->setEnabled(!bLocked && !bReceiver);
    m_pAddress->setEnabled(!bReceiver);
    m_pEnable->setChecked(stInfo.bEnable);
    m_pAddress->setText(YVSInterface::numIP2StrIP(int(stInfo.nIP)));
    m_pPort->setValue(int(stInfo.nPort));
}

void QMulitcastSettingDlg::multicastInfo(StructMulticast* pInfo) const
{
    if (!pInfo || !m_pRole)
        return;
    pInfo->nRole = m_pRole->currentData().toInt();
    pInfo->bEnable = m_pEnable->isChecked();
    pInfo->nIP = YVSInterface::strIP2IntIP(m_pAddress->text());
    pInfo->nPort = quint32(m_pPort->value());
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
    if (m_pEnable)
        m_pEnable->setText(tr("Enable Multicast"));
    if (m_pRole) {
        for (int i = 0; i < m_pRole->count(); ++i)
            m_pRole->setItemText(i, tr(kRoles[m_pRole->itemData(i).toInt()]));
    }
}
