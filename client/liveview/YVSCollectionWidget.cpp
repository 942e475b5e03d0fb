#include "YVSCollectionWidget.h"

#include "CameraTableRows.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>

YVSCollectionWidget::YVSCollectionWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pTable(new ZYQCustomTableWidget(0, 1, this))
{
    cSetCentralWidget(m_pTable);
    resize(854, 360);
    retranslateUi();
}

void YVSCollectionWidget::addCamera(long lCameraID)
{
    CameraTableRows::addCamera(m_pTable, lCameraID);
}

void YVSCollectionWidget::removeCamera(long lCameraID)
{
    CameraTableRows::removeCamera(m_pTable, lCameraID);
}

int YVSCollectionWidget::setCellText(long lCameraID, int nColumn, const QString& strText)
{
    return CameraTableRows::setCellText(m_pTable, lCameraID, nColumn, strText);
}

void YVSCollectionWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSCollectionWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Status"));
    m_pTable->setHorizontalHeaderLabels({tr("Camera")});
}
