/*
 * Orders two cells for sorting, with this cell's key alone choosing between number and text.
 */
#include "BatchTableItem.h"

#include "BatchDeviceTable.h"

bool BatchTableItem::operator<(const QTableWidgetItem& other) const
{
    const int key = data(BatchDeviceTable::kSortKeyRole).toInt();
    if (key > 0)
        return key < other.data(BatchDeviceTable::kSortKeyRole).toInt();
    return text() < other.text();
}
