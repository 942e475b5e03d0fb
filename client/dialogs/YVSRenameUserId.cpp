/*
 * Shows one line editor for a device's user ID and hands the edited text back. The constructor
 * sets up the frame alone; initUI must then build the editor, after which userId reads it. Writing
 * the ID to the device is left to the caller.
 */
#include "YVSRenameUserId.h"

#include "QPropertyLineEdit.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVariant>

#include <new>

namespace {

constexpr int kTitleControls = 4;

} // namespace

YVSRenameUserId::YVSRenameUserId(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YVSRenameUserId"));
    cEnableDefualtShadow();
    cTitleBar()->cSetTitleControls(kTitleControls);
    cSetStrechEdges(0);
}

// False means a widget could not be allocated; the central widget is not installed then. What was
// already created belongs to this window and goes with it.
bool YVSRenameUserId::initUI(const QString& strCurrent, int nMaxLength)
{
    cTitleBar()->cSetTitleControls(kTitleControls);
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);

    QWidget* pCentral = new (std::nothrow) QWidget(this);
    m_pLabel = pCentral ? new (std::nothrow) ZYQCustomLabel(pCentral) : nullptr;
    m_pEdit = pCentral ? new (std::nothrow) QPropertyLineEdit(pCentral, 2) : nullptr;
    m_pLayout = pCentral ? new (std::nothrow) QHBoxLayout(pCentral) : nullptr;
    if (!m_pLabel || !m_pEdit || !m_pLayout)
        return false;
    m_pLabel->cSetFontSize(14);
    m_pLabel->cSetFontColor(ZYQCustom::fontColor(2));
    m_pEdit->setObjectName(QStringLiteral("UserIdEdit"));
    m_pEdit->setFixedHeight(32);
    m_pEdit->setValueText(strCurrent, QPropertyLineEdit::TypeString);
    m_pEdit->setMaxLength(nMaxLength);
    // Shows a long ID from its beginning instead of its end.
    m_pEdit->setCursorPosition(0);
    m_pLayout->setContentsMargins(40, 40, 40, 40);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pLabel);
    m_pLayout->addSpacing(10);
    m_pLayout->addWidget(m_pEdit);
    pCentral->setFixedSize(390, 160);
    cSetCentralWidget(pCentral);
    retranslateUi();
    return true;
}

// Takes the text through commitValue, the counterpart of setValueText in initUI, rather than from
// the line edit directly.
QString YVSRenameUserId::userId() const
{
    if (!m_pEdit)
        return QString();
    QVariant value;
    m_pEdit->commitValue(value);
    return value.toString();
}

void YVSRenameUserId::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSRenameUserId::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Rename Device User's ID"));
    // A language change can arrive before initUI has made the label.
    if (m_pLabel)
        m_pLabel->setText(tr("Device User's ID:"));
}
