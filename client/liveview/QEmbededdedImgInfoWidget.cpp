#include "QEmbededdedImgInfoWidget.h"

#include "CameraTableRows.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>

QEmbededdedImgInfoWidget::QEmbededdedImgInfoWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pTable(new ZYQCustomTableWidget(0, 1, this))
{
    cSetCentralWidget(m_pTable);
    resize(854, 360);
    retranslateUi();
}

void QEmbededdedImgInfoWidget::addCamera(long lCameraID)
{
    CameraTableRows::addCamera(m_pTable, lCameraID);
}

void QEmbededdedImgInfoWidget::removeCamera(long lCameraID)
{
    CameraTableRows::removeCamera(m_pTable, lCameraID);
}

int QEmbededdedImgInfoWidget::setCellText(long lCameraID, int nColumn, const QString& strText)
{
    return CameraTableRows::setCellText(m_pTable, lCameraID, nColumn, strText);
}

void QEmbededdedImgInfoWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QEmbededdedImgInfoWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Embedded Information"));
    m_pTable->setHorizontalHeaderLabels({tr("Camera")});
}
