/*
 * Builds a window around a ten-column table with one row per camera and a popup that chooses the
 * visible columns. A subclass has to call build() before the other methods, because they use the
 * table and popup that it sets up. A toggle in the popup hides or shows columns and then decides
 * anew which column stretches, while row changes are handed to CameraTableRows. The window is
 * registered with the listen hub from build() until its destructor, and the removal of a render
 * view drops the row of that camera.
 */
#include "YVSCameraTableWindow.h"

#include "CameraTableRows.h"
#include "ColumnSelectedWidget.h"
#include "YVSListenManager.h"
#include "ZYQCustom.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSortHeaderView.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

YVSCameraTableWindow::YVSCameraTableWindow(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
}

YVSCameraTableWindow::~YVSCameraTableWindow()
{
    // Unregistering here keeps the hub from calling into a destroyed window.
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

// pSelector must not be null. startWidths may hold fewer than ten entries; the columns past its
// end keep the header's default width.
void YVSCameraTableWindow::build(ColumnSelectedWidget* pSelector, const QVector<int>& startWidths)
{
    cTitleBar()->cSetTitleControls(4);
    cTitleBar()->setFixedHeight(38);
    m_pColumnBtn = new ZYQCustomPushButton(this, 1);
    m_pColumnBtn->setObjectName(QStringLiteral("CheckListBtn"));
    m_pColumnBtn->setFixedSize(28, 26);
    m_pColumnBtn->cSetControlClickEvent(true);
    m_pColumnBtn->cSetBorderColor("#D0DF00", 3, 0);
    m_pColumnBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_normal.png"), ZYQCustom::StatusNormal);
    m_pColumnBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), ZYQCustom::StatusHover);
    m_pColumnBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), ZYQCustom::StatusPressed);
    m_pColumnBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_disable.png"), ZYQCustom::StatusDisabled);
    m_pTable = new ZYQCustomTableWidget(this);
    // Column widths, resize modes and hidden sections live in the header, so the custom one has to
    // be in place before any of them is set.
    m_pTable->setHorizontalHeader(new ZYQCustomSortHeaderView(Qt::Horizontal, m_pTable));
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setColumnCount(kColumns);
    m_pTable->horizontalHeader()->setFixedHeight(34);
    for (int i = 0; i < kColumns && i < startWidths.size(); ++i)
        m_pTable->setColumnWidth(i, startWidths[i]);
    // 129 is 0x81: Qt::AlignLeft (0x01) with Qt::AlignVCenter (0x80).
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::Alignment(129));
    m_pColumnSelector = pSelector;
    m_pColumnSelector->hide();

    m_pButtonLayout = new QHBoxLayout;
    m_pButtonLayout->setContentsMargins(0, 0, 0, 0);
    m_pButtonLayout->setSpacing(0);
    m_pButtonLayout->addStretch();
    m_pButtonLayout->addWidget(m_pColumnBtn);
    m_pGridLayout = new QGridLayout;
    m_pGridLayout->setSpacing(0);
    m_pGridLayout->setContentsMargins(0, 0, 0, 0);
    m_pGridLayout->addWidget(m_pTable, 0, 0);
    auto* pColumn = new QVBoxLayout;
    pColumn->setContentsMargins(20, 0, 20, 22);
    pColumn->setSpacing(0);
    pColumn->addSpacing(17);
    pColumn->addLayout(m_pButtonLayout);
    pColumn->addSpacing(17);
    pColumn->addLayout(m_pGridLayout);
    auto* pCentral = new QWidget(this);
    auto* pOuter = new QHBoxLayout(pCentral);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);
    pOuter->addLayout(pColumn);
    cSetCentralWidget(pCentral);
    connect(m_pColumnBtn, &QPushButton::clicked, this, &YVSCameraTableWindow::toggleColumnSelector);
    connect(m_pColumnSelector, &ColumnSelectedWidget::SigItemToggled, this, &YVSCameraTableWindow::onColumnToggled);
    cSetStrechEdges(203);
    cSetWindowLever(1);
    resize(948, 560);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
}

void YVSCameraTableWindow::toggleColumnSelector()
{
    if (m_pColumnSelector->isVisible()) {
        m_pColumnSelector->hide();
        return;
    }
    QPoint pt = m_pColumnBtn->mapToGlobal(QPoint(0, m_pColumnBtn->height() + 2));
    // A width of 0 or less leaves the popup's width alone. This comes before the screen check,
    // which reads the popup's width.
    const int nWidth = selectorWidth();
    if (nWidth > 0)
        m_pColumnSelector->setFixedWidth(nWidth);
    // A popup that would pass the right edge is aligned with the button's right side instead. On a
    // screen 1920 wide, a button at x 1800 that is 28 wide and a popup 200 wide give 1828 - 200 =
    // 1628.
    QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen && pScreen->geometry().width() < pt.x() + m_pColumnSelector->width())
        pt.setX(m_pColumnBtn->mapToGlobal(QPoint(m_pColumnBtn->width(), 0)).x() - m_pColumnSelector->width());
    m_pColumnSelector->move(pt);
    m_pColumnSelector->cPopup();
}

// Bit i - 1 decides column i: flags of 5 show columns 1 and 3 and hide the rest of 1 to 9. Column
// 0, the camera, is left alone.
void YVSCameraTableWindow::applyShowFlags(int nFlags)
{
    for (int i = 1; i < kColumns; ++i)
        m_pTable->setColumnHidden(i, !((nFlags >> (i - 1)) & 1));
}

// The last visible column fills the remaining width. The other visible ones go back to
// Interactive, so a column that was last before stops stretching. With columns 1 to 9 all hidden,
// nothing changes.
void YVSCameraTableWindow::applyStretchRule()
{
    int nLast = -1;
    for (int i = 1; i < kColumns; ++i)
        if (!m_pTable->isColumnHidden(i))
            nLast = i;
    if (nLast < 0)
        return;
    for (int i = 1; i < kColumns; ++i)
        if (!m_pTable->isColumnHidden(i))
            m_pTable->horizontalHeader()->setSectionResizeMode(
                i, i == nLast ? QHeaderView::Stretch : QHeaderView::Interactive);
}

// Widths only grow here. Stretched columns are skipped because the header sets their width itself.
// Only column 0 also measures its cells: a title hint of 80 and a longest name of 110 need 110 +
// 12 = 122, so a width of 70 becomes 122.
void YVSCameraTableWindow::fitColumnsToTexts()
{
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->ensurePolished();
    for (int i = 0; i < kColumns; ++i) {
        if (pHeader->sectionResizeMode(i) == QHeaderView::Stretch)
            continue;
        int nNeed = pHeader->sectionSizeHint(i);
        for (int nRow = 0; i == 0 && nRow < m_pTable->rowCount(); ++nRow)
            if (const QTableWidgetItem* pItem = m_pTable->item(nRow, 0))
                nNeed = qMax(nNeed, m_pTable->fontMetrics().horizontalAdvance(pItem->text()) + 12);
        if (m_pTable->columnWidth(i) < nNeed)
            m_pTable->setColumnWidth(i, nNeed);
    }
}

// Item 2 switches column 3, and item 9 sets columns 1 to 9 at once. Any other index only runs the
// stretch rule again.
void YVSCameraTableWindow::onColumnToggled(int nIndex, bool bChecked)
{
    if (nIndex >= 0 && nIndex < kColumns - 1) {
        m_pTable->setColumnHidden(nIndex + 1, !bChecked);
    } else if (nIndex == kColumns - 1) {
        for (int i = 1; i < kColumns; ++i)
            m_pTable->setColumnHidden(i, !bChecked);
    }
    applyStretchRule();
}

void YVSCameraTableWindow::addCamera(long lCameraID)
{
    CameraTableRows::addCamera(m_pTable, lCameraID);
    const int nRow = CameraTableRows::findRow(m_pTable, lCameraID);
    if (nRow < 0)
        return;
    for (int i = 0; i < kColumns; ++i) {
        // item() is null for a cell that was never filled, so each cell gets an item, owned by the
        // table, before its alignment is set.
        if (!m_pTable->item(nRow, i))
            m_pTable->setItem(nRow, i, new QTableWidgetItem);
        m_pTable->item(nRow, i)->setTextAlignment(129);
    }
    fitColumnsToTexts();
}

void YVSCameraTableWindow::removeCamera(long lCameraID)
{
    CameraTableRows::removeCamera(m_pTable, lCameraID);
}

int YVSCameraTableWindow::setCellText(long lCameraID, int nColumn, const QString& strText)
{
    return CameraTableRows::setCellText(m_pTable, lCameraID, nColumn, strText);
}

// The id of the view serves as the camera id of the row.
void YVSCameraTableWindow::onRenderViewRemoved(int nCameraId)
{
    removeCamera(nCameraId);
}
