#include "YVSBandwidthAdjustWidget.h"

#include "CameraTableRows.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>

namespace {

const int kBandwidthColumn = 2;

} // namespace

YVSBandwidthAdjustWidget::YVSBandwidthAdjustWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pTable(new ZYQCustomTableWidget(0, 3, this))
{
    cSetCentralWidget(m_pTable);
    resize(640, 360);
    retranslateUi();
}

void YVSBandwidthAdjustWidget::addCamera(long lCameraID)
{
    const bool bListed = CameraTableRows::findRow(m_pTable, lCameraID) >= 0;
    CameraTableRows::addCamera(m_pTable, lCameraID);
    const int row = CameraTableRows::findRow(m_pTable, lCameraID);
    if (!bListed && row >= 0)
        m_pTable->setCellWidget(row, kBandwidthColumn, new ZYQCustomSpinBox(m_pTable));
}

void YVSBandwidthAdjustWidget::removeCamera(long lCameraID)
{
    CameraTableRows::removeCamera(m_pTable, lCameraID);
}

int YVSBandwidthAdjustWidget::setCellText(long lCameraID, int nColumn, const QString& strText)
{
    return CameraTableRows::setCellText(m_pTable, lCameraID, nColumn, strText);
}

void YVSBandwidthAdjustWidget::setBandwidth(long lCameraID, int nValue, int nMinimum, int nMaximum)
{
    const int row = CameraTableRows::findRow(m_pTable, lCameraID);
    auto* pSpin = row >= 0 ? qobject_cast<QSpinBox*>(m_pTable->cellWidget(row, kBandwidthColumn)) : nullptr;
    if (!pSpin)
        return;
    pSpin->setRange(nMinimum, nMaximum);
    pSpin->setValue(nValue);
}

void YVSBandwidthAdjustWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void YVSBandwidthAdjustWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Bandwidth Adjustment"));
    m_pTable->setHorizontalHeaderLabels({tr("Camera"), tr("State"), tr("Bandwidth")});
}
