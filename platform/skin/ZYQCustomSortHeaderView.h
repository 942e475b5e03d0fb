#pragma once

#include "ZYQCustomQssHelper.h"

#include <QHeaderView>
#include <QMap>
#include <QSet>

// A header that asks for sorting but never sorts: a click on an enabled section toggles its
// direction (the first click ascending, or the opposite of the stored rule) and emits
// SigSortByColumn. The sort icon is drawn on the section named by showSortIcon.
class ZYQCustomSortHeaderView : public QHeaderView, public ZYQCustomQssHelper
{
    Q_OBJECT
public:
    explicit ZYQCustomSortHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void enableSort(int column, bool enable = true);
    void enableSort(const QList<int>& columns, bool enable = true);
    bool isSortEnabled(int column) const { return m_sortable.contains(column); }
    void setSortRule(int column, bool ascending);
    // -1 when no rule is stored.
    int sortRule(int column) const;
    void showSortIcon(int column);
    int sortIconColumn() const { return m_iconColumn; }

signals:
    void SigSortByColumn(int nColumn, bool bAscending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // Sort clicks; the check header handles its check boxes first.
    virtual void handleSectionClick(int logicalIndex);

private:
    QSet<int> m_sortable;
    QMap<int, bool> m_rules;
    int m_iconColumn = -1;
};
