/*
 * Shows a window-modal dialog with one address field, built in two steps: the constructor sets
 * only window properties, and initUI() creates the widgets and fills in the stored address. OK
 * closes the dialog only if the address passes the check. The destructor writes the current text
 * back to QLocalCfg, whichever way the dialog was closed.
 */
#include "QAddCameraWidget.h"

#include "QFunction.h"
#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <new>

QAddCameraWidget::QAddCameraWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("QAddCameraWidget"));
}

QAddCameraWidget::~QAddCameraWidget()
{
    // Child widgets are deleted later, in the base class's destructor, so the edit can still be
    // read here. Without an edit, as after releaseUI(), the stored address is left alone.
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (pCfg && m_pEdit)
        pCfg->SetAddCameraIP(ipAddress());
}

bool QAddCameraWidget::initUI()
{
    // Each allocation is tried only if the one before succeeded, so testing the last pointer
    // covers all four. Widgets already made when a later one fails still belong to this window.
    auto* pCentral = new (std::nothrow) QWidget(this);
    m_pLabel = pCentral ? new (std::nothrow) ZYQCustomLabel(pCentral) : nullptr;
    m_pEdit = m_pLabel ? new (std::nothrow) ZYQCustomLineEdit(pCentral, 2) : nullptr;
    m_pLayout = m_pEdit ? new (std::nothrow) QHBoxLayout(pCentral) : nullptr;
    if (!m_pLayout)
        return false;
    m_pLabel->cSetFontSize(14);
    m_pLabel->cSetFontColor(ZYQCustom::fontColor(1));
    m_pLabel->setFixedWidth(120);
    m_pEdit->setObjectName(QStringLiteral("IpAddressEdit"));
    m_pEdit->setFixedHeight(26);
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pEdit->setText(pCfg->GetAddCameraIP());
    m_pLayout->addSpacing(20);
    m_pLayout->addWidget(m_pLabel);
    m_pLayout->addWidget(m_pEdit);
    m_pLayout->addStretch();
    pCentral->setFixedSize(372, 169);
    cSetCentralWidget(pCentral);
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOKCancel);
    cSetStrechEdges(0);
    cSetEnableButtonBar(true);
    // Needs the label to exist, and replaces its initial width of 120 with one that fits the
    // translated text.
    retranslateUi();
    return true;
}

void QAddCameraWidget::releaseUI()
{
    // Deleting a widget also takes it out of its layout. The pointers are cleared because
    // ipAddress(), retranslateUi() and the destructor test them.
    delete m_pEdit;
    m_pEdit = nullptr;
    delete m_pLabel;
    m_pLabel = nullptr;
}

QString QAddCameraWidget::ipAddress() const
{
    return m_pEdit ? m_pEdit->text() : QString();
}

void QAddCameraWidget::cOnOKClicked()
{
    if (YVSInterface::CheckIpAble(ipAddress())) {
        accept();
        return;
    }
    // The dialog stays open with the typed text, so the user can correct it.
    QFunction::ShowMessageBox(this, tr("Check the validity of the IP address."), QString(), QString(), 3);
}

void QAddCameraWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QAddCameraWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Add Remote Camera"));
    // There is no label before initUI() or after releaseUI(), yet a language change can arrive
    // then; only the title is updated.
    if (!m_pLabel)
        return;
    m_pLabel->setText(tr("Camera IP Address:"));
    // At least 120, and never narrower than the text.
    m_pLabel->setFixedWidth(std::max(120, m_pLabel->sizeHint().width()));
}
