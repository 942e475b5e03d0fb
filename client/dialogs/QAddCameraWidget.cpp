#include "QAddCameraWidget.h"

#include "QLocalCfg.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QLineEdit>

#include <new>

QAddCameraWidget::QAddCameraWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cSetStrechEdges(0);
}

QAddCameraWidget::~QAddCameraWidget()
{
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetAddCameraIP(ipAddress());
}

bool QAddCameraWidget::initUI()
{
    m_pEdit = new (std::nothrow) QLineEdit(this);
    if (!m_pEdit)
        return false;
    m_pEdit->setObjectName(QStringLiteral("IpAddressEdit"));
    if (const QLocalCfg* pCfg = QLocalCfg::GetInstance())
        m_pEdit->setText(pCfg->GetAddCameraIP());
    cSetCentralWidget(m_pEdit);
    resize(320, 120);
    retranslateUi();
    return true;
}

void QAddCameraWidget::releaseUI()
{
    delete m_pEdit;
    m_pEdit = nullptr;
}

QString QAddCameraWidget::ipAddress() const
{
    return m_pEdit ? m_pEdit->text() : QString();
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
}
