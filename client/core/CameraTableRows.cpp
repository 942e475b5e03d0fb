/*
 * Maps camera IDs to rows of a table widget. The ID is stored as hidden data on the item in column
 * 0, and each operation searches for it again, so rows may shift when others are removed. Adding
 * needs a camera task registered under the ID, while removing and setting text need only the row.
 */
#include "CameraTableRows.h"

#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"

#include <QTableWidget>

namespace {

const int kIdRole = Qt::UserRole + 1;
const int kRowHeight = 38;

} // namespace

namespace CameraTableRows {

int findRow(const QTableWidget* pTable, long lCameraID)
{
    if (!pTable)
        return -1;
    for (int row = 0; row < pTable->rowCount(); ++row) {
        const QTableWidgetItem* pItem = pTable->item(row, 0);
        if (pItem && pItem->data(kIdRole).toLongLong() == lCameraID)
            return row;
    }
    return -1;
}

void addCamera(QTableWidget* pTable, long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    // The search makes a second add of the same camera a no-op, so an ID gets one row.
    if (!pTable || !pEntry || findRow(pTable, lCameraID) >= 0)
        return;
    const int row = pTable->rowCount();
    pTable->insertRow(row);
    pTable->setRowHeight(row, kRowHeight);
    for (int column = 0; column < pTable->columnCount(); ++column)
        pTable->setItem(row, column, new QTableWidgetItem);
    pTable->item(row, 0)->setText(pEntry->GetCameraName());
    pTable->item(row, 0)->setData(kIdRole, qlonglong(lCameraID));
}

void removeCamera(QTableWidget* pTable, long lCameraID)
{
    const int row = findRow(pTable, lCameraID);
    if (row >= 0)
        pTable->removeRow(row);
}

int setCellText(QTableWidget* pTable, long lCameraID, int nColumn, const QString& strText)
{
    const int row = findRow(pTable, lCameraID);
    // A null table also gives row -1, and the test stops there before pTable is used.
    if (row < 0 || nColumn < 0 || nColumn >= pTable->columnCount())
        return -1;
    // A cell can be without an item, for example in a column added after the row.
    if (!pTable->item(row, nColumn))
        pTable->setItem(row, nColumn, new QTableWidgetItem);
    pTable->item(row, nColumn)->setText(strText);
    return 0;
}

} // namespace CameraTableRows
