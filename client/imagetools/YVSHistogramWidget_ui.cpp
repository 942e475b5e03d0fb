// The histogram window's building: the plot with its channel graphs and
// cross line, the statistics table, the side panel and the bottom bar, and
// their texts.
#include "YVSHistogramWidget.h"
#include "YVSHistogramWidget_p.h"

#include "CrossLinePlot.h"
#include "HistogramPlotStyle_p.h"
#include "TipQCustomPlot.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using HistogramWidgetPrivate::kRowNames;
using HistogramWidgetPrivate::kRows;

// Indexed by table row like kRowNames, so the two arrays must keep the same order and length. Qt
// reads eight digits as alpha, red, green, blue: 4D is 77 of 255, about 30 percent opaque, which
// lets overlapping graphs show through each other. Entry 4 stays empty because rowColour does not
// look it up.
const char* const kRowColours[kRows] = {"#4DC8C8C8", "#4DFF0000", "#4D0AEC0A", "#4D0052FF", "", "#4DC8C8C8",
    "#4DFF0000"};
// Text on the window's light panels; the kit's own text colours are for its dark style.
const char* const kPanelText = "#3A3A3A";

// Row 4 takes its black from numbers, with the same alpha of 77 that 4D gives the other rows. A
// row added to the table needs a colour string here that QColor can parse.
QColor rowColour(int nRow)
{
    return nRow == 4 ? QColor(0, 0, 0, 77) : QColor(QString::fromLatin1(kRowColours[nRow]));
}

// Comes back without text: retranslateUi fills the labels kept as members, while initUI itself
// sets the comma between the two location boxes.
ZYQCustomLabel* panelLabel(QWidget* parent)
{
    auto* p = new ZYQCustomLabel(parent);
    p->cSetFontSize(14);
    p->cSetFontColor(QString::fromLatin1(kPanelText));
    p->setFixedHeight(32);
    return p;
}

// The location boxes and the range boxes all start with the limits 0 to 10240. The width of 60
// counts in the side panel: two boxes and the dash between them have to fit beside the label.
ZYQCustomSpinBox* panelSpin(QWidget* parent)
{
    auto* p = new ZYQCustomSpinBox(parent, 1);
    p->setFixedSize(60, 32);
    p->setRange(0, 10240);
    return p;
}

// A row of the side panel: label and control(s) in the width ratio 82 to 146.
QHBoxLayout* panelRow(QWidget* pLabel, QLayout* pControls)
{
    // The row and its holder have no parent yet. Qt gives the widgets one, and with it an owner,
    // when the caller adds the row to a layout or sets it on a widget, so a returned row must not
    // be left unused.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pLabel, 82);
    auto* holder = new QWidget;
    // Setting the layout also moves the controls under the holder, whatever parent they were
    // created with.
    holder->setLayout(pControls);
    row->addWidget(holder, 146);
    return row;
}

} // namespace

// Builds the widgets without their translatable texts, which retranslateUi supplies and which
// therefore has to run afterwards. Creation order matters: the table needs its columns before
// their resize modes, and the plot has to exist before the channel graphs and the cross line are
// attached to it.
bool YVSHistogramWidget::initUI()
{
    setMinimumSize(790, 486);
    cEnableDefualtShadow();
    cSetBackgroundColor(QStringLiteral("#F2F3F5"), 0);

    m_pPlot = new TipQCustomPlot(this);
    m_pTable = new ZYQCustomTableWidget(this);
    auto* pHeader = new ZYQCustomCheckHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(pHeader);
    m_pTable->connetSectionResized(true);
    pHeader->setFixedHeight(32);
    m_pTable->setContextMenuPolicy(Qt::NoContextMenu);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->setShowGrid(true);
    m_pTable->setColumnCount(6);
    m_pTable->setRowCount(kRows);
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-column modes can be set only once setColumnCount has created the sections. Column 0
    // keeps 38 pixels for the check box, and the other five share the rest of the 580, roughly 108
    // each.
    pHeader->setSectionResizeMode(0, QHeaderView::Fixed);
    m_pTable->setColumnWidth(0, 38);
    for (int c = 1; c < 6; ++c)
        pHeader->setSectionResizeMode(c, QHeaderView::Stretch);
    m_pTable->setFixedWidth(580);

    m_pRestoreButton = new ZYQCustomPushButton(this, 1);
    // The four buttons carry different user data: 3 for restore, 2 for export, 1 for the area and
    // 0 for the full image. Keep the strings distinct when adding a button.
    m_pRestoreButton->cSetUserData(QStringLiteral("3"));
    m_pExportButton = new ZYQCustomPushButton(this, 1);
    m_pExportButton->cSetUserData(QStringLiteral("2"));
    m_pExportButton->cSetBackgroundColor(QStringLiteral("#F2F3F5"), 0);
    m_pExportButton->cSetBackgroundColor(QStringLiteral("#D0DF00"), 1);
    m_pExportButton->cSetBackgroundColor(QStringLiteral("#D0DF00"), 2);
    m_pExportButton->cSetBackgroundColor(QStringLiteral("#66F3F3F3"), 3);
    for (ZYQCustomPushButton* p : {m_pRestoreButton, m_pExportButton}) {
        p->cSetFontColor(QString::fromLatin1(kPanelText));
        p->cSetBorderColor(QStringLiteral("#C8C4C1"));
        p->cSetBorderWidth(1);
    }
    m_pRestoreButton->cSetBackgroundColor(QStringLiteral("#F2F3F5"), 0);
    m_pRestoreButton->cSetBackgroundColor(QStringLiteral("#E0E1E3"), 1);
    m_pRestoreButton->cSetBackgroundColor(QStringLiteral("#D0D1D3"), 2);

    auto* pCentral = new QWidget(this);
    auto* pCentralLayout = new QVBoxLayout(pCentral);
    pCentralLayout->setContentsMargins(0, 0, 0, 0);
    pCentralLayout->setSpacing(0);
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    auto* pLeft = new QVBoxLayout;
    // Plot and table share the height 5 to 3 after the gap of 10: with 810 pixels that is 500 and
    // 300, as far as their size limits allow.
    pLeft->addWidget(m_pPlot, 5);
    pLeft->addSpacing(10);
    pLeft->addWidget(m_pTable, 3);
    // Only the left side has a stretch factor, so a wider window enlarges the plot while the side
    // panel keeps its 256 pixels.
    pRow->addLayout(pLeft, 1);

    auto* pPanel = new QFrame(pCentral);
    pPanel->setFixedWidth(256);
    // The leading dot limits the rule to plain QFrame objects. Without it, child widgets derived
    // from QFrame, as Qt's labels are, would get the left border as well.
    pPanel->setStyleSheet(
        QStringLiteral(".QFrame{background-color: %1;border-left:1px solid %2}").arg("#F2F3F5", "#C8C4C1"));
    auto* pPanelLayout = new QVBoxLayout(pPanel);
    // Side margins of 13 leave 230 of the 256 pixels, so the 82 to 146 split in panelRow gives a
    // label about 83 and its controls about 147.
    pPanelLayout->setContentsMargins(13, 12, 13, 0);
    pPanelLayout->setSpacing(12);

    m_pModeLabel = panelLabel(pPanel);
    m_pModeBox = new ZYQCustomComboBox(pPanel, 2);
    m_pModeBox->setFixedHeight(32);
    // Index and item data are both the mode number: 0, 1 and 2, as HistogramComputeFrame tells the
    // modes apart. retranslateUi goes by the index, so items must not be reordered. The text also
    // begins the file name that exportCsv suggests, as in "Line Profile_" and the time.
    m_pModeBox->addItem(QStringLiteral("Histogram"), 0);
    m_pModeBox->addItem(QStringLiteral("Line Profile"), 1);
    m_pModeBox->addItem(QStringLiteral("Column Profile"), 2);
    auto* pModeControls = new QHBoxLayout;
    pModeControls->setContentsMargins(0, 0, 0, 0);
    pModeControls->addWidget(m_pModeBox);
    pPanelLayout->addLayout(panelRow(m_pModeLabel, pModeControls));

    // A widget of its own, not just a layout, so that the label, both boxes and the comma can be
    // hidden or shown in one call. It starts hidden, matching the first mode in the box, which has
    // no line or column to choose.
    m_pLocationRow = new QWidget(pPanel);
    m_pLocationRow->setFixedHeight(44);
    m_pLocationLabel = panelLabel(m_pLocationRow);
    m_pXBox = panelSpin(m_pLocationRow);
    m_pYBox = panelSpin(m_pLocationRow);
    auto* pComma = panelLabel(m_pLocationRow);
    pComma->setText(QStringLiteral(","));
    auto* pLocControls = new QHBoxLayout;
    pLocControls->setContentsMargins(0, 0, 0, 0);
    pLocControls->setSpacing(0);
    pLocControls->addWidget(m_pXBox);
    pLocControls->addSpacing(4);
    pLocControls->addWidget(pComma);
    pLocControls->addSpacing(4);
    pLocControls->addWidget(m_pYBox);
    pLocControls->addStretch();
    auto* pLocRow = panelRow(m_pLocationLabel, pLocControls);
    m_pLocationRow->setLayout(pLocRow);
    m_pLocationRow->hide();
    pPanelLayout->addWidget(m_pLocationRow);

    auto* pLine = new ZYQCustomLineWidget(1, pPanel);
    pLine->cSetBackgroundColor(QStringLiteral("#E0DFDE"));
    pLine->setFixedHeight(1);
    pPanelLayout->addWidget(pLine);

    m_pRangeLabel = panelLabel(pPanel);
    m_pStartBox = panelSpin(pPanel);
    m_pEndBox = panelSpin(pPanel);
    auto* pDash = new ZYQCustomLineWidget(1, pPanel);
    pDash->cSetBackgroundColor(QStringLiteral("#E0DFDE"));
    pDash->setFixedSize(10, 1);
    // The fixed parts add up to 60 + 8 + 10 + 8 + 60 = 146, the controls' share in panelRow, so a
    // wider box or gap here would squeeze the label.
    auto* pRangeControls = new QHBoxLayout;
    pRangeControls->setContentsMargins(0, 0, 0, 0);
    pRangeControls->setSpacing(0);
    pRangeControls->addWidget(m_pStartBox);
    pRangeControls->addSpacing(8);
    pRangeControls->addWidget(pDash);
    pRangeControls->addSpacing(8);
    pRangeControls->addWidget(m_pEndBox);
    pRangeControls->addStretch();
    pPanelLayout->addLayout(panelRow(m_pRangeLabel, pRangeControls));

    m_pROILabel = panelLabel(pPanel);
    m_pAreaButton = new ZYQCustomPushButton(pPanel);
    m_pAreaButton->setFixedSize(32, 32);
    m_pAreaButton->cSetUserData(QStringLiteral("1"));
    m_pFullButton = new ZYQCustomPushButton(pPanel);
    m_pFullButton->setFixedSize(32, 32);
    m_pFullButton->cSetUserData(QStringLiteral("0"));
    m_pFullButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_full-screen_normal.png"), 0);
    m_pFullButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_full-screen_click.png"), 1);
    m_pFullButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_full-screen_click.png"), 2);
    auto* pRoiControls = new QHBoxLayout;
    pRoiControls->setContentsMargins(0, 0, 0, 0);
    pRoiControls->setSpacing(8);
    pRoiControls->addWidget(m_pAreaButton);
    pRoiControls->addWidget(m_pFullButton);
    pRoiControls->addStretch();
    pPanelLayout->addLayout(panelRow(m_pROILabel, pRoiControls));

    m_pLogBox = new ZYQCustomCheckBox(pPanel, 1);
    m_pLogBox->setFixedHeight(32);
    m_pLogBox->cSetFontColor(QString::fromLatin1(kPanelText));
    pPanelLayout->addWidget(m_pLogBox);
    // Takes up the spare height, so the rows stay together at the top of a tall panel.
    pPanelLayout->addStretch();
    pRow->addWidget(pPanel);
    // Attaching the row to the central layout reparents the plot and the table, which were created
    // as children of the window, to pCentral.
    pCentralLayout->addLayout(pRow, 1);

    auto* pBottom = new QWidget(pCentral);
    pBottom->setObjectName(QStringLiteral("HistogramBottomBar"));
    pBottom->setFixedHeight(34);
    pBottom->setAttribute(Qt::WA_StyledBackground);
    pBottom->setStyleSheet(QStringLiteral("background-color: %1;border-top:1px solid %2").arg("#E4E5E7", "#C8C4C1"));
    auto* pBottomLayout = new QHBoxLayout(pBottom);
    pBottomLayout->setContentsMargins(0, 0, 0, 0);
    pBottomLayout->setSpacing(0);
    pBottomLayout->addStretch();
    pBottomLayout->addWidget(m_pRestoreButton);
    pBottomLayout->addSpacing(14);
    pBottomLayout->addWidget(m_pExportButton);
    pBottomLayout->addSpacing(18);
    pCentralLayout->addWidget(pBottom);
    cSetCentralWidget(pCentral);

    // One table row and one addChannelGraph call per channel, in the same order, so that graphs
    // and rows correspond.
    for (int r = 0; r < kRows; ++r) {
        m_pTable->setRowHeight(r, 38);
        // Every cell needs an item: the text set just below and writeCsv both use item() without
        // testing for null.
        for (int c = 0; c < 6; ++c)
            m_pTable->setItem(r, c, new QTableWidgetItem);
        m_pTable->setCheckBoxVisible(r, 0, true);
        m_pTable->setCellCheckState(r, 0, Qt::Checked, false);
        m_pTable->item(r, 1)->setText(QString::fromLatin1(kRowNames[r]));
        // All rows start hidden. Which ones are visible later carries meaning, since writeCsv
        // reads the kind of image from it.
        m_pTable->setRowHidden(r, true);
        addChannelGraph(m_pPlot, rowColour(r));
    }
    styleHistogramAxes(m_pPlot);
    // The user can move and zoom the axes with the mouse, which is what gives the restore button
    // something to undo.
    m_pPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    m_pCrossLine = new CrossLinePlot(m_pPlot);
    m_pPlot->setValueTipStyleSheet(
        QStringLiteral("border: 1px solid %1;background:%2;font-size:13px;color:%3;padding-left:8px;"
                       "padding-top:5px;padding-right:8px;padding-bottom:5px;")
            .arg("#E5A050", "#FFF3D4", "#4C4C4C"));
    m_pCrossLine->setLinePen(QPen(QColor(QStringLiteral("#BEBEBE"))));
    m_pCrossLine->setLineMode(2);

    cTitleBar()->cSetTitleControls(4);
    cSetStrechEdges(0);
    // The area button's normal look (its selected look is set when an area is being drawn).
    m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_normal.png"), 0);
    m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_click.png"), 1);
    m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_click.png"), 2);
    return true;
}

void YVSHistogramWidget::retranslateUi()
{
    // The table stands for the whole interface here: before initUI has run there is nothing to
    // label.
    if (!m_pTable)
        return;
    const QString strTitle = tr("Histogram");
    cTitleBar()->cSetTitleText(strTitle);
    setWindowTitle(strTitle);
    m_pTable->setHorizontalHeaderLabels(
        {QString(), tr("Channel"), tr("Min"), tr("Max"), tr("Mean"), tr("Std.Deviation")});
    m_pModeLabel->setText(tr("View Mode"));
    // The range label follows the current mode, so a change of mode calls for this text to be set
    // again.
    const int nIndex = m_pModeBox->currentIndex();
    m_pRangeLabel->setText(nIndex == 1 ? tr("Line Axis") : (nIndex == 2 ? tr("Column Axis") : tr("Axis X")));
    m_pROILabel->setText(tr("ROI"));
    m_pLogBox->setText(tr("Logarithmic Scale"));
    m_pRestoreButton->setText(tr("Restore X"));
    m_pExportButton->setText(tr("Export"));
    for (ZYQCustomPushButton* p : {m_pRestoreButton, m_pExportButton}) {
        // The hint depends on the text just set, so the size comes after it. Widths below 74 and
        // heights below 24 are raised: a hint of 90 by 20 gives 90 by 24.
        const QSize hint = p->sizeHint();
        p->setFixedSize(std::max(hint.width(), 74), std::max(hint.height(), 24));
    }
    m_pLocationLabel->setText(tr("Location"));
    // Tips contain translated words around the numbers, so they are rebuilt from each box's
    // present limits, but not before a result record exists.
    if (m_pHistogramResultOut)
        for (ZYQCustomSpinBox* p : {m_pXBox, m_pYBox, m_pEndBox, m_pStartBox})
            setRangeTip(p, p->minimum(), p->maximum());
}

void YVSHistogramWidget::setRangeTip(ZYQCustomSpinBox* pBox, int nMin, int nMax)
{
    // Limits of 0 and 255 read "Range:0 to 255" in the untranslated text.
    pBox->setToolTip(tr("Range:%1 to %2").arg(nMin).arg(nMax));
}
