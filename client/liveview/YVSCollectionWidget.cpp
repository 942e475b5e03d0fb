/*
 * Sets up the shared camera table as a status window with its own titles, start widths and stored
 * column flags. The constructor calls build() first, because the later steps need the table.
 * Column toggles and language changes set widths again and then let fitColumnsToTexts() widen what
 * is too narrow.
 */
#include "YVSCollectionWidget.h"

#include "QLocalCfg.h"
#include "YVSCollectionSelectedWidget.h"
#include "YVSInterface.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHeaderView>

namespace {

const int kResendColumn = 7;

// The title "Packets Requested to Resend" gets 130 pixels in the "CH" language and 250 in any
// other.
int resendWidth()
{
    return YVSInterface::language() == QLatin1String("CH") ? 130 : 250;
}

} // namespace

YVSCollectionWidget::YVSCollectionWidget(QWidget* parent)
    : YVSCameraTableWindow(parent)
{
    build(new YVSCollectionSelectedWidget(this), {70, 100, 100, 100, 90, 70, 100, resendWidth(), 130, 70});
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setShowGrid(true);
    m_pTable->horizontalHeader()->setSectionResizeMode(8, QHeaderView::Stretch);
    m_pTable->horizontalHeader()->setSectionResizeMode(9, QHeaderView::Stretch);
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        applyShowFlags(pCfg->GetMultiStatusShowFlag());
    // The rule looks for the last visible column, so the flags have to be applied before it.
    applyStretchRule();
    retranslateUi();
    cEnableDefualtShadow();
    cSetBackgroundColor("#F2F3F5", 0);
}

void YVSCollectionWidget::onColumnToggled(int nIndex, bool bChecked)
{
    // The base class settles visibility and stretching first. The fixed widths then replace those
    // the user dragged, and fitting widens any that are too narrow.
    YVSCameraTableWindow::onColumnToggled(nIndex, bChecked);
    const int widths[kColumns] = {70, 100, 100, 100, 90, 70, 100, resendWidth(), 100, 70};
    for (int i = 0; i < kColumns; ++i)
        m_pTable->setColumnWidth(i, widths[i]);
    fitColumnsToTexts();
}

void YVSCollectionWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    YVSCameraTableWindow::changeEvent(event);
}

void YVSCollectionWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Status"));
    m_pTable->setHorizontalHeaderLabels(
        {tr("Camera"), tr("Acquisition Rate"), tr("Image Number"), tr("Bandwidth"), tr("Resolution"), tr("Errors"),
            tr("Packets Lost"), tr("Packets Requested to Resend"), tr("Packets Resent"), tr("Display Rate")});
    // The labels are already set at this point, because the fitting measures the header titles.
    m_pTable->setColumnWidth(kResendColumn, resendWidth());
    fitColumnsToTexts();
}
