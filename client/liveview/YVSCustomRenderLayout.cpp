/*
 * Runs the dialog in which named grid pages are created, reshaped and stored. Stored layouts are
 * read once during construction into a name list and two maps keyed by page name, and nothing is
 * written back until Save. Picking a row loads that page's grid size and cells into the combo box
 * and the cell widget. Presses on the cell widget build a selection, and Merge or Split rewrites
 * the shown page's cell list from it. The rows of the list widget and the entries of the name list
 * must stay in the same order, because a row number is the way to a page's name.
 */
#include "YVSCustomRenderLayout.h"

#include "CAddDialog.h"
#include "CCeilWidget.h"
#include "QLocalCfg.h"
#include "ZYQCustom.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kPageIcon[] = ":/YVSToolBarBtn/DefineFrame.png";
const char kPageIconSelected[] = ":/YVSToolBarBtn/DefineFrame_sel.png";
// The combo box index is the grid size minus this value: index 0 is 2 x 2, index 2 is 4 x 4. The
// per-page size map stores that index, so changing the minimum shifts each conversion between the
// two.
constexpr int kMinGrid = 2;
constexpr int kMaxGrid = 4;

// The row has no parent yet. It gets an owner when the caller adds it to another layout or sets it
// on a widget.
QHBoxLayout* plainRow()
{
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    return pRow;
}

void styleEditButton(ZYQCustomPushButton* pButton, const char* pszName)
{
    pButton->setObjectName(QString::fromLatin1(pszName));
    pButton->setFixedSize(82, 30);
    pButton->cSetBorderColor("#D0DF00", 3, 0);
    // Font size and weight are kept per status, so each of the statuses 0 to 3 is set; one left
    // out would not get this font.
    for (int nStatus = 0; nStatus <= 3; ++nStatus) {
        pButton->cSetFontSize(13, nStatus);
        pButton->cSetFontBold(true, nStatus);
    }
}

} // namespace

YVSCustomRenderLayout::YVSCustomRenderLayout(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    initUI();
    initConnect();
    // Must follow initConnect: selecting the first row reaches onChangeListIndex through the
    // list's signal, and that slot is what fills the combo box and the grid.
    loadLayouts();
    cSetButtons(ButtonsCustom);
    cEnableDefualtShadow();
    cSetEnableButtonBar(true);
    cAddCustomButtons({tr("Save")});
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);
    retranslateUi();
    // With no stored page nothing has run clearSelection yet, so this call is what turns Merge and
    // Split off at the start.
    updateButtons();
    setFixedSize(820, 589);
}

void YVSCustomRenderLayout::initUI()
{
    // The controls are made without a parent. They get one when setLayout installs the layout tree
    // on pCore and pCentral below.
    m_pSplitBtn = new ZYQCustomPushButton(nullptr, 1);
    styleEditButton(m_pSplitBtn, "SplitBtn");
    m_pMergeBtn = new ZYQCustomPushButton(nullptr, 1);
    styleEditButton(m_pMergeBtn, "MergeBtn");
    m_pAddPageBtn = new ZYQCustomPushButton(nullptr, 1);
    m_pAddPageBtn->setObjectName(QStringLiteral("AddPageBtn"));
    m_pAddPageBtn->setFixedSize(66, 26);
    m_pDeletePageBtn = new ZYQCustomPushButton(nullptr, 1);
    m_pDeletePageBtn->setObjectName(QStringLiteral("DeletePageBtn"));
    m_pDeletePageBtn->setFixedSize(66, 26);
    m_pLayoutComboBox = new ZYQCustomComboBox(nullptr, 2);
    m_pLayoutComboBox->setObjectName(QStringLiteral("LayoutComboBox"));
    m_pLayoutComboBox->setFixedSize(112, 32);
    // Adds 2X2, 3X3 and 4X4, one argument filling both places. The first item moves the index from
    // -1 to 0, which is harmless here only because initConnect has not run; later it would call
    // onChangeComboIndex.
    for (int n = kMinGrid; n <= kMaxGrid; ++n)
        m_pLayoutComboBox->addItem(QIcon(), QStringLiteral("%1X%1").arg(n));
    m_pPageList = new ZYQCustomListWidget;
    m_pPageList->setObjectName(QStringLiteral("CustomDivision"));
    m_pPageList->setFixedWidth(191);
    m_pDivisionLabel = new ZYQCustomLabel;
    m_pDivisionLabel->cSetFontColor(ZYQCustom::fontColor(2));
    m_pDivisionLabel->cSetFontSize(14);
    m_pCeilWidget = new CCeilWidget;

    QHBoxLayout* pTop = plainRow();
    pTop->addSpacing(6);
    pTop->addWidget(m_pAddPageBtn);
    pTop->addSpacing(8);
    pTop->addWidget(m_pDeletePageBtn);
    pTop->addStretch();

    QHBoxLayout* pTools = plainRow();
    pTools->addSpacing(10);
    pTools->addWidget(m_pDivisionLabel);
    pTools->addSpacing(15);
    pTools->addWidget(m_pLayoutComboBox);
    pTools->addStretch();
    pTools->addWidget(m_pMergeBtn);
    pTools->addSpacing(10);
    pTools->addWidget(m_pSplitBtn);
    pTools->addSpacing(11);

    auto* pRight = new QVBoxLayout;
    pRight->setContentsMargins(0, 0, 0, 0);
    pRight->setSpacing(0);
    pRight->addSpacing(12);
    pRight->addLayout(pTools);
    pRight->addSpacing(12);
    pRight->addWidget(m_pCeilWidget);
    pRight->addSpacing(11);

    QHBoxLayout* pBody = plainRow();
    pBody->addWidget(m_pPageList);
    pBody->addSpacing(10);
    pBody->addLayout(pRight);
    pBody->addSpacing(11);
    auto* pCore = new QWidget;
    pCore->setObjectName(QStringLiteral("YVSCustomRenderCore"));
    // The rule names the object, so the border is drawn on this widget and not inherited by its
    // children.
    pCore->setStyleSheet(QStringLiteral("#YVSCustomRenderCore{border:1px solid %1}").arg(QStringLiteral("#C8C4C1")));
    pCore->setLayout(pBody);

    auto* pCentralLayout = new QVBoxLayout;
    pCentralLayout->setContentsMargins(12, 10, 12, 10);
    pCentralLayout->setSpacing(0);
    pCentralLayout->addLayout(pTop);
    pCentralLayout->addSpacing(10);
    pCentralLayout->addWidget(pCore);
    auto* pCentral = new QWidget;
    pCentral->setLayout(pCentralLayout);
    cSetCentralWidget(pCentral);
}

void YVSCustomRenderLayout::initConnect()
{
    connect(m_pAddPageBtn, &QPushButton::clicked, this, &YVSCustomRenderLayout::onAddClicked);
    connect(m_pDeletePageBtn, &QPushButton::clicked, this, &YVSCustomRenderLayout::onDeleteClicked);
    connect(m_pMergeBtn, &QPushButton::clicked, this, &YVSCustomRenderLayout::onMergeClicked);
    connect(m_pSplitBtn, &QPushButton::clicked, this, &YVSCustomRenderLayout::onSplitCliked);
    // onSaveClicked takes no argument telling which button was pressed, so a second custom button
    // would have to be told apart here.
    connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &YVSCustomRenderLayout::onSaveClicked);
    connect(m_pPageList, &QListWidget::itemSelectionChanged, this, &YVSCustomRenderLayout::onChangeListIndex);
    // onChangeListIndex breaks and restores exactly this connection, so both must name the same
    // signal and slot.
    connect(m_pLayoutComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &YVSCustomRenderLayout::onChangeComboIndex);
}

void YVSCustomRenderLayout::retranslateUi()
{
    m_pSplitBtn->setText(tr("Split"));
    m_pMergeBtn->setText(tr("Merge"));
    m_pAddPageBtn->setText(tr("Add"));
    m_pDeletePageBtn->setText(tr("Delete"));
    m_pDivisionLabel->setText(tr("Window Division: "));
    // The same one-entry list as the constructor passes to cAddCustomButtons; keep the two in
    // step. Page names are the user's own text and are not translated.
    cResetCustomButtonNames({tr("Save")});
    cTitleBar()->cSetTitleText(tr("Custom Division"));
}

void YVSCustomRenderLayout::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    // m_pSplitBtn is null until initUI runs, so testing it keeps retranslateUi away from controls
    // that do not exist yet.
    if (event->type() == QEvent::LanguageChange && m_pSplitBtn)
        retranslateUi();
}

// Turns each stored record into a page. Records that fail the checks are skipped, and since saving
// replaces the stored list with the pages held here, a skipped record is gone after the next Save.
void YVSCustomRenderLayout::loadLayouts()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    for (const CustomLayout& layout : pCfg->GetCustomLayouts()) {
        int nRows = 0;
        int nColumns = 0;
        const QList<CeilIndex> ceils = ZYQCustomMultiSquare::toCeilIndexs(layout.LayoutInfo, &nRows, &nColumns);
        // Both counts start at 0, so a record that yields no grid fails this test as well as one
        // that is too large.
        if (nRows < kMinGrid || nRows > kMaxGrid || nColumns < kMinGrid || nColumns > kMaxGrid)
            continue;
        // A page is one name; a second record of the same name would share its cells.
        if (m_mapPageCeils.contains(layout.LayoutName))
            continue;
        m_lstPageNames.append(layout.LayoutName);
        m_mapPageCeils.insert(layout.LayoutName, ceils);
        // Stored as a combo box index: a 3 x 3 page is kept as 1.
        m_mapPageSize.insert(layout.LayoutName, nRows - kMinGrid);
        addPageButton(layout.LayoutName);
    }
    if (m_pPageList->count() > 0)
        m_pPageList->setCurrentRow(0);
    // Loading does not cut the list at the limit, hence >= and not ==. With five stored pages all
    // five appear, and Add comes back once deletions leave three.
    if (m_lstPageNames.size() >= kMaxPages)
        m_pAddPageBtn->setEnabled(false);
}

// Appends a list row whose face is a button. It adds nothing to the name list or the maps, so
// callers fill those first; otherwise selecting the new row would find no page behind it.
void YVSCustomRenderLayout::addPageButton(const QString& strName)
{
    auto* pItem = new QListWidgetItem(m_pPageList);
    auto* pButton = new ZYQCustomPushButton(this, 0);
    pButton->setText(strName);
    QFont font(ZYQCustom::globalFontFamily());
    // 75 is the bold weight on Qt 5's font scale.
    font.setWeight(75);
    font.setPixelSize(14);
    pButton->setFont(font);
    pButton->setIconSize(QSize(34, 34));
    pButton->setFixedSize(190, 75);
    // "#666666" and "#4D4D4D" were chosen for a light list; on the dark list and its
    // selected row they are moved until they read.
    const QList<QColor> surfaces{QColor(QStringLiteral("#1e1f22")), QColor(QStringLiteral("#3a3a3e"))};
    pButton->cSetFontColor(ZYQCustom::readableOn(QColor(QStringLiteral("#666666")), surfaces), 0);
    pButton->cSetFontColor(ZYQCustom::readableOn(QColor(QStringLiteral("#4D4D4D")), surfaces), 1);
    pButton->cSetFontColor(ZYQCustom::readableOn(QColor(QStringLiteral("#4D4D4D")), surfaces), 2);
    pButton->cSetIcon(QString::fromLatin1(kPageIcon), 0);
    pButton->cSetIcon(QString::fromLatin1(kPageIconSelected), 1);
    pButton->cSetIcon(QString::fromLatin1(kPageIconSelected), 2);
    pButton->cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("5"), 0);
    pButton->cSetIconAlign(Qt::AlignTop, 34);
    pButton->cSetUserData(QString::number(m_pPageList->row(pItem)));
    // The row takes its height from the item and not from the widget placed on it, so without this
    // hint the 190 x 75 button would not fit its row.
    pItem->setSizeHint(pButton->size());
    m_pPageList->setItemWidget(pItem, pButton);
    connect(pButton, &QPushButton::clicked, this, &YVSCustomRenderLayout::onItemClicked);
}

// Gives a null string when no row is current or the row has no name. Callers test for that, or
// look the name up in the cell map.
QString YVSCustomRenderLayout::currentPageName() const
{
    const int nRow = m_pPageList ? m_pPageList->currentRow() : -1;
    return nRow >= 0 && nRow < m_lstPageNames.size() ? m_lstPageNames.at(nRow) : QString();
}

// nSize is the number of squares per side, not the combo box index. The selection is dropped
// because its cells belong to the grid shown before.
void YVSCustomRenderLayout::showPage(const QString& strName, int nSize)
{
    m_pCeilWidget->setCeils(nSize, nSize, m_mapPageCeils.value(strName), {});
    clearSelection();
}

// The button covers its row and takes the click, so the list would not select the row by itself.
// The row is searched by widget each time, since deleting a page shifts the rows after it.
void YVSCustomRenderLayout::onItemClicked()
{
    for (int nRow = 0; nRow < m_pPageList->count(); ++nRow) {
        if (m_pPageList->itemWidget(m_pPageList->item(nRow)) == sender()) {
            m_pPageList->setCurrentRow(nRow);
            return;
        }
    }
}

// Brings the icons, combo box and cell widget in line with the current row. It runs from the
// list's signal, and onDeleteClicked also calls it directly.
void YVSCustomRenderLayout::onChangeListIndex()
{
    if (!m_pPageList || !m_pCeilWidget || !m_pLayoutComboBox || !m_pPageList->currentItem())
        return;
    const int nCurrent = m_pPageList->currentRow();
    for (int nRow = 0; nRow < m_pPageList->count(); ++nRow) {
        // Only status 0 is changed, the one that gets the plain icon at creation; statuses 1 and 2
        // have the selected icon from the start.
        if (auto* pButton = qobject_cast<ZYQCustomPushButton*>(m_pPageList->itemWidget(m_pPageList->item(nRow))))
            pButton->cSetIcon(QString::fromLatin1(nRow == nCurrent ? kPageIconSelected : kPageIcon), 0);
    }
    const QString strName = currentPageName();
    if (auto* pButton = qobject_cast<ZYQCustomPushButton*>(m_pPageList->itemWidget(m_pPageList->currentItem())))
        pButton->setText(strName);
    if (!m_mapPageCeils.contains(strName))
        return;
    // Setting the index below would otherwise run onChangeComboIndex, which replaces the page's
    // cells with a fresh grid: merely looking at a page would lose its merged cells.
    disconnect(m_pLayoutComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &YVSCustomRenderLayout::onChangeComboIndex);
    const int nIndex = m_mapPageSize.value(strName);
    m_pLayoutComboBox->setCurrentIndex(nIndex);
    showPage(strName, nIndex + kMinGrid);
    connect(m_pLayoutComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &YVSCustomRenderLayout::onChangeComboIndex);
}

// Gives the current page a new, unmerged grid, so earlier merges on it are lost. Index 1, for
// example, makes a 3 x 3 grid. Without a current page nothing changes.
void YVSCustomRenderLayout::onChangeComboIndex(int nIndex)
{
    if (!m_pPageList || !m_pCeilWidget || !m_pLayoutComboBox || !m_pPageList->currentItem())
        return;
    const QString strName = currentPageName();
    if (strName.isNull())
        return;
    const int nSize = nIndex + kMinGrid;
    m_mapPageCeils.insert(strName, ZYQCustomMultiSquare::toCeilIndexs(nSize, nSize));
    m_mapPageSize.insert(strName, nIndex);
    showPage(strName, nSize);
}

void YVSCustomRenderLayout::mousePressEvent(QMouseEvent* event)
{
    ZYQCustomMainWindow::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_pCeilWidget)
        return;
    // The event's local position is relative to this window, so the point goes through global
    // coordinates to reach the cell widget's own.
    const QPoint pt = m_pCeilWidget->mapFromGlobal(event->globalPos());
    if (!m_pCeilWidget->rect().contains(pt))
        return;
    // The returned list replaces the old selection and is not added to it.
    m_lstSelected = m_pCeilWidget->toggleSelection(pt);
    updateButtons();
}

YVSCustomRenderLayout::CeilIndex YVSCustomRenderLayout::selectionBounds() const
{
    // Starts inverted so that the first cell sets all four edges: 4 is above the highest index, 3,
    // and -1 is below the lowest. An empty selection returns these values unchanged, which
    // onMergeClicked recognises by the negative last row.
    CeilIndex bounds(kMaxGrid, kMaxGrid, -1, -1);
    for (const CeilIndex& ceil : m_lstSelected) {
        bounds.firstRow = qMin(bounds.firstRow, ceil.firstRow);
        bounds.firstColumn = qMin(bounds.firstColumn, ceil.firstColumn);
        bounds.lastRow = qMax(bounds.lastRow, ceil.lastRow);
        bounds.lastColumn = qMax(bounds.lastColumn, ceil.lastColumn);
    }
    return bounds;
}

// Decides from the selection alone which edit is possible. Both buttons start off, so each early
// return leaves Merge disabled.
void YVSCustomRenderLayout::updateButtons()
{
    m_pMergeBtn->setEnabled(false);
    m_pSplitBtn->setEnabled(false);
    if (m_lstSelected.size() == 1) {
        const CeilIndex& ceil = m_lstSelected.first();
        // A cell covering a single square has nothing to split; spanning two rows or two columns
        // is enough.
        m_pSplitBtn->setEnabled(ceil.firstColumn < ceil.lastColumn || ceil.firstRow < ceil.lastRow);
    }
    if (m_lstSelected.size() < 2)
        return;
    // The selected cells must fill their bounding rectangle exactly.
    const CeilIndex bounds = selectionBounds();
    // Selecting (0,0) and (1,1) gives bounds of rows 0 to 1 and columns 0 to 1. Square (0,1) is in
    // no selected cell, so Merge stays off. Adding (0,1) and (1,0) fills the rectangle and enables
    // it.
    for (int r = bounds.firstRow; r <= bounds.lastRow; ++r) {
        for (int c = bounds.firstColumn; c <= bounds.lastColumn; ++c) {
            const CeilIndex square(r, c, r, c);
            const bool bCovered = std::any_of(m_lstSelected.cbegin(), m_lstSelected.cend(),
                [&square](const CeilIndex& ceil) { return ceil.contains(square); });
            if (!bCovered)
                return;
        }
    }
    m_pMergeBtn->setEnabled(true);
}

void YVSCustomRenderLayout::clearSelection()
{
    m_lstSelected.clear();
    m_pMergeBtn->setEnabled(false);
    m_pSplitBtn->setEnabled(false);
}

// Replaces the selected cells by one cell with their bounds. It does not test again that they fill
// the rectangle but relies on updateButtons having enabled Merge only then; calling it for other
// selections would make cells overlap.
void YVSCustomRenderLayout::onMergeClicked()
{
    if (!m_pPageList || !m_pCeilWidget || m_lstSelected.isEmpty())
        return;
    const CeilIndex bounds = selectionBounds();
    if (bounds.lastRow < 0 || bounds.lastColumn < 0)
        return;
    const QString strName = currentPageName();
    if (!m_mapPageCeils.contains(strName))
        return;
    QList<CeilIndex> ceils = m_mapPageCeils.value(strName);
    // Removal is by equality, so it works because the cell widget was given this same list of
    // cells. Merging (0,0) and (0,1) on a plain 3 x 3 page takes out two cells and adds one,
    // leaving eight.
    for (const CeilIndex& ceil : qAsConst(m_lstSelected))
        ceils.removeOne(ceil);
    m_lstSelected.clear();
    ceils.append(bounds);
    m_mapPageCeils.insert(strName, ceils);
    // The combo box holds the shown page's size index, so it can stand in for the size map.
    const int nSize = m_pLayoutComboBox->currentIndex() + kMinGrid;
    m_pCeilWidget->setCeils(nSize, nSize, ceils, {});
    m_pMergeBtn->setEnabled(false);
}

// Breaks one merged cell back into single squares. The cell (0,0) to (1,1) gives four, appended
// row by row at the end of the page's list.
void YVSCustomRenderLayout::onSplitCliked()
{
    if (!m_pPageList || !m_pCeilWidget || m_lstSelected.size() != 1)
        return;
    const QString strName = currentPageName();
    if (!m_mapPageCeils.contains(strName))
        return;
    // Copied and not referenced, because the selection it comes from is cleared before the loops
    // read it.
    const CeilIndex cell = m_lstSelected.first();
    QList<CeilIndex> ceils = m_mapPageCeils.value(strName);
    ceils.removeOne(cell);
    m_lstSelected.clear();
    for (int r = cell.firstRow; r <= cell.lastRow; ++r)
        for (int c = cell.firstColumn; c <= cell.lastColumn; ++c)
            ceils.append(CeilIndex(r, c, r, c));
    m_mapPageCeils.insert(strName, ceils);
    const int nSize = m_pLayoutComboBox->currentIndex() + kMinGrid;
    m_pCeilWidget->setCeils(nSize, nSize, ceils, {});
}

// Asks for a name and adds a page with the grid size now shown in the combo box. The name must be
// new: a repeated one would overwrite the existing page's map entries while adding a second row.
void YVSCustomRenderLayout::onAddClicked()
{
    if (!m_pPageList)
        return;
    // Fixed names in English and Chinese are listed whatever the current language, together with
    // the pages already present.
    QStringList taken{QStringLiteral("1-Window"), QStringLiteral("4-Window"), QStringLiteral("9-Window"),
        QString::fromUtf8("单画面"), QString::fromUtf8("四画面"), QString::fromUtf8("九画面")};
    taken += m_lstPageNames;
    CAddDialog dialog(this);
    dialog.m_lstExistNames = taken;
    if (dialog.exec() != 1)
        return;
    const QString strName = dialog.getName();
    const int nIndex = m_pLayoutComboBox->currentIndex();
    const int nSize = nIndex + kMinGrid;
    m_mapPageCeils.insert(strName, ZYQCustomMultiSquare::toCeilIndexs(nSize, nSize));
    m_lstPageNames.append(strName);
    m_mapPageSize.insert(strName, nIndex);
    addPageButton(strName);
    // Done last, since selecting the row runs onChangeListIndex at once, and that needs the name
    // and both map entries.
    m_pPageList->setCurrentRow(m_pPageList->count() - 1);
    if (m_lstPageNames.size() >= kMaxPages)
        m_pAddPageBtn->setEnabled(false);
}

// Removes the current page and shows another. The order matters: names are read first, then the
// data goes, then the row, then the new selection is made.
void YVSCustomRenderLayout::onDeleteClicked()
{
    QListWidgetItem* pItem = m_pPageList ? m_pPageList->currentItem() : nullptr;
    if (!pItem)
        return;
    const int nRow = m_pPageList->row(pItem);
    const int nCount = m_pPageList->count();
    const QString strName = currentPageName();
    // The page shown next: the second-to-last row, or the last one when that is the deleted row.
    int nNext = nCount - 2;
    if (nNext == nRow)
        nNext = nCount - 1;
    // The next page is remembered by name because rows shift after the removal. Of four pages,
    // deleting row 1 picks row 2, which then becomes row 1; deleting row 2 picks row 3.
    const QString strNext = nCount > 1 ? m_lstPageNames.value(nNext) : QString();
    m_mapPageCeils.remove(strName);
    m_lstPageNames.removeAt(nRow);
    m_mapPageSize.remove(strName);
    m_lstSelected.clear();
    QWidget* pButton = m_pPageList->itemWidget(pItem);
    m_pPageList->removeItemWidget(pItem);
    if (pButton)
        pButton->deleteLater();
    {
        // The name list is already one shorter here. Deleting the item moves the current row, and
        // an unblocked signal would run onChangeListIndex in the middle of the removal.
        const QSignalBlocker blocker(m_pPageList);
        delete pItem;
    }
    if (m_lstPageNames.isEmpty()) {
        m_pPageList->setCurrentRow(-1);
        m_pCeilWidget->setCeils(-1, -1, {}, {});
        clearSelection();
    } else {
        // The list may already have moved to this row while its signals were blocked, in which
        // case setCurrentRow emits nothing; the direct call refreshes the view either way.
        m_pPageList->setCurrentRow(m_lstPageNames.indexOf(strNext));
        onChangeListIndex();
    }
    if (m_lstPageNames.size() < kMaxPages)
        m_pAddPageBtn->setEnabled(true);
}

// Replaces the whole stored list with the pages held here. If there is no settings store it
// returns early and the dialog stays open.
void YVSCustomRenderLayout::onSaveClicked()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg)
        return;
    CustomLayoutList layouts;
    // Goes through the name list because the map is sorted by key and would lose the page order.
    for (const QString& strName : qAsConst(m_lstPageNames)) {
        if (m_mapPageCeils.contains(strName))
            layouts.append({strName, ZYQCustomMultiSquare::toCeilInfos(m_mapPageCeils.value(strName))});
    }
    pCfg->SetCustomLayouts(layouts);
    accept();
}
