#include "YVSRenameUserId.h"

#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QLineEdit>

#include <new>

YVSRenameUserId::YVSRenameUserId(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetStrechEdges(0);
}

bool YVSRenameUserId::initUI(const QString& strCurrent, int nMaxLength)
{
    m_pEdit = new (std::nothrow) QLineEdit(this);
    if (!m_pEdit)
        return false;
    m_pEdit->setObjectName(QStringLiteral("UserIdEdit"));
    if (nMaxLength > 0)
        m_pEdit->setMaxLength(nMaxLength);
    m_pEdit->setText(strCurrent);
    cSetCentralWidget(m_pEdit);
    resize(320, 120);
    retranslateUi();
    return true;
}

QString YVSRenameUserId::userId() const
{
    return m_pEdit ? m_pEdit->text() : QString();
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
}
