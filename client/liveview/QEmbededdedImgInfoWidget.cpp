/*
 * Sets up the table of information embedded in camera images, on top of a shared camera table
 * window. Construction builds the table, applies the stored column choice and then sets the texts.
 * Toggling a column or changing the language ends with fitting the columns to their texts again.
 */
#include "QEmbededdedImgInfoWidget.h"

#include "QLocalCfg.h"
#include "YVSEmbeddedSelectedWidget.h"
#include "YVSInterface.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHeaderView>

QEmbededdedImgInfoWidget::QEmbededdedImgInfoWidget(QWidget* parent)
    : YVSCameraTableWindow(parent)
{
    cEnableDefualtShadow();
    build(new YVSEmbeddedSelectedWidget(this), {165, 150, 110, 110, 110, 140, 117, 135, 140, 110});
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    // The last column takes up the width the others leave.
    m_pTable->horizontalHeader()->setSectionResizeMode(9, QHeaderView::Stretch);
    // Without a configuration object the stored column choice is simply not applied.
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        applyShowFlags(pCfg->GetMultiEmbeddedShowFlag());
    applyStretchRule();
    retranslateUi();
}

int QEmbededdedImgInfoWidget::selectorWidth() const
{
    const QString strLanguage = YVSInterface::language();
    if (strLanguage == QLatin1String("ENG"))
        return 197;
    if (strLanguage == QLatin1String("CH"))
        return 153;
    // Any other language yields -1 instead of a width in pixels.
    return -1;
}

void QEmbededdedImgInfoWidget::onColumnToggled(int nIndex, bool bChecked)
{
    YVSCameraTableWindow::onColumnToggled(nIndex, bChecked);
    // These differ from the widths at construction in two places, 182 for 165 and 100 for 117,
    // with the same total.
    const int widths[kColumns] = {182, 150, 110, 110, 110, 140, 100, 135, 140, 110};
    for (int i = 0; i < kColumns; ++i)
        m_pTable->setColumnWidth(i, widths[i]);
    // 132 is Qt::AlignCenter, 128 for vertical plus 4 for horizontal.
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::Alignment(132));
    // This has to come last, as the fixed widths set above would overwrite the fitted ones.
    fitColumnsToTexts();
}

void QEmbededdedImgInfoWidget::changeEvent(QEvent* event)
{
    YVSCameraTableWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QEmbededdedImgInfoWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Embedded Information"));
    // The order of the labels is the column order, 0 to 9.
    m_pTable->setHorizontalHeaderLabels({tr("Camera"), tr("Timestamp"), tr("Gain"), tr("Exposure"), tr("Brightness"),
        tr("WhiteBalance"), tr("FrameCounter"), tr("ExtTriggerCount"), tr("LineInputOutput"), tr("ROIPosition")});
    fitColumnsToTexts();
}
