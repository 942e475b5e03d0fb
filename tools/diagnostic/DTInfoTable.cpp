/*
 * Gives a table its columns and a shared read-only look, leaving header texts and rows to the
 * caller.
 */
#include "DTInfoTable.h"

#include <ZYQCustomTableWidget.h>

#include <QHeaderView>

void initInfoTable(ZYQCustomTableWidget* table, const QList<int>& columnWidths)
{
    // The columns must exist before widths can be set on them.
    table->setColumnCount(columnWidths.size());
    for (int i = 0; i < columnWidths.size(); ++i)
        table->setColumnWidth(i, columnWidths.at(i));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setFixedHeight(34);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
