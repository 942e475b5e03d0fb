#include "QForceIPWidget.h"

#include "ZYQCustomTitleBar.h"

#include <QEvent>

QForceIPWidget::QForceIPWidget(long lCameraID, bool bFlag, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_lCameraID(lCameraID)
    , m_bFlag(bFlag)
{
    cSetStrechEdges(0);
}

bool QForceIPWidget::initUI()
{
    resize(400, 300);
    retranslateUi();
    return true;
}

void QForceIPWidget::releaseUI()
{
}

void QForceIPWidget::setDeviceInfo(
    int nIpConfig, int nIp, int nSubnetMask, int nGateway, int nHostIp, int nHostValue, short nReserved)
{
    Q_UNUSED(nIpConfig)
    Q_UNUSED(nSubnetMask)
    Q_UNUSED(nGateway)
    Q_UNUSED(nHostValue)
    Q_UNUSED(nReserved)
    m_nIp = nIp;
    m_nHostIp = nHostIp;
}

void QForceIPWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QForceIPWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Modify IP Address"));
}
