#ifndef BATCHTABLEITEM_H
#define BATCHTABLEITEM_H

#include <QTableWidgetItem>

// Every cell of a batch tool's device table: a cell with a sort key
// (BatchDeviceTable::kSortKeyRole, above 0) sorts by it, any other by its
// text, compared case-sensitively.
class BatchTableItem : public QTableWidgetItem
{
public:
    BatchTableItem() : QTableWidgetItem(QTableWidgetItem::UserType) {}
    bool operator<(const QTableWidgetItem& other) const override;
    QTableWidgetItem* clone() const override { return new BatchTableItem(*this); }
};

#endif // BATCHTABLEITEM_H
