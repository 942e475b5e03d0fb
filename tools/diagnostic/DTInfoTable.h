#pragma once
// The look the item dialogs' information tables share.

#include <QList>

class ZYQCustomTableWidget;

// Columns of the given widths under left-aligned headers 34 px high; no row numbers,
// no word wrap, and nothing to type into: the tables only inform.
void initInfoTable(ZYQCustomTableWidget* table, const QList<int>& columnWidths);
