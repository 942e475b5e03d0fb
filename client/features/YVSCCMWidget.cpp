/*
 * Lays out the 3 x 3 matrix editor and passes its work on to the private data object, which holds
 * the load job. Edits travel from a cell's line edit to that object; notifications from outside go
 * through a signal to a slot that filters them by camera.
 */
#include "YVSCCMWidget.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomCCMItemValue.h"
#include "QPropertyLineEdit.h"
#include "YVSCCMUpdateThread.h"
#include "YVSCCMValueWidget.h"
#include "YVSCCMWidgetPrivateData.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustom.h"

#include <QHeaderView>

// An item without a colour-correction value leaves an empty table: no cells, nothing attached and
// no slot connected, so later notifications have no effect.
YVSCCMWidget::YVSCCMWidget(YVSPropertyTreeItem* pItem, QWidget* parent)
    : QTableWidget(parent)
    , m_pData(new YVSCCMWidgetPrivateData(this, this))
{
    // Three rows of 40 pixels plus 2 to spare.
    setFixedHeight(122);
    auto* pValue = pItem ? dynamic_cast<CTreeCustomCCMItemValue*>(pItem->value()) : nullptr;
    if (!pValue)
        return;
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->hide();
    setStyleSheet(ZYQCustom::styleSheet(9));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(0);
    verticalHeader()->hide();
    setAlternatingRowColors(true);
    setShowGrid(true);
    setWordWrap(false);
    setColumnCount(3);
    for (int nRow = 0; nRow < 3; ++nRow) {
        insertRow(nRow);
        setRowHeight(nRow, 40);
        for (int nColumn = 0; nColumn < 3; ++nColumn) {
            setItem(nRow, nColumn, new QTableWidgetItem(0));
            // Cells are numbered row by row: row 1, column 2 gets 1 * 3 + 2 = 5.
            auto* pCell = new YVSCCMValueWidget(nRow * 3 + nColumn, this);
            setCellWidget(nRow, nColumn, pCell);
            QPropertyLineEdit* pEdit = pCell->lineEdit();
            connect(pEdit, &QLineEdit::editingFinished, this, [this, pEdit] { m_pData->onValueEdited(pEdit); });
        }
    }
    m_pData->attach(pValue->m_pEnableItem, pValue->m_lCameraID, pValue->m_bMode);
    connect(this, &YVSCCMWidget::sigUpdateEditorData, this, &YVSCCMWidget::onUpdateEditorData);
}

// Runs before the base class destroys the cells, so they still exist while the private data is
// torn down.
YVSCCMWidget::~YVSCCMWidget()
{
    delete m_pData;
}

void YVSCCMWidget::startUpdate()
{
    if (m_pData)
        m_pData->startUpdate();
}

// Empty until a job exists and while it runs, because the worker thread may be writing the path at
// that time.
QString YVSCCMWidget::listFile() const
{
    return m_pData && m_pData->m_pJob && !m_pData->m_pJob->isRunning() ? m_pData->m_pJob->m_strPath : QString();
}

bool YVSCCMWidget::isLoading() const
{
    return m_pData && m_pData->m_pJob && m_pData->m_pJob->isRunning();
}

void YVSCCMWidget::notifyUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType, bool)
{
    emit sigUpdateEditorData(lCameraID, pItem, nType);
}

// Type 2 carries a new on/off state and is ignored unless the item holds a boolean; type 3 drops
// the item. Other types do nothing.
void YVSCCMWidget::onUpdateEditorData(long lCameraID, YVSPropertyTreeItem* pItem, int nType)
{
    if (!m_pData || !pItem || lCameraID != m_pData->m_nCameraID)
        return;
    if (nType == 2) {
        if (auto* pValue = dynamic_cast<CTreeBooleanItemValue*>(pItem->value()))
            m_pData->applyEnable(pValue->m_bValue);
    } else if (nType == 3) {
        m_pData->detachItem();
    }
}
