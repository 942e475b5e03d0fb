#include "BatchTableItem.h"

bool BatchTableItem::operator<(const QTableWidgetItem& other) const
{
    const int key = data(kSortKeyRole).toInt();
    if (key > 0)
        return key < other.data(kSortKeyRole).toInt();
    return text() < other.text();
}
