/*
 * A table header that sorts by clicks on enabled columns only. It keeps a direction for each
 * column and shows one icon at a time; a click flips the direction, moves the icon and emits
 * SigSortByColumn, leaving the sorting to the receiver.
 */
#include "ZYQCustomSortHeaderView.h"

#include <QIcon>
#include <QPainter>

namespace {
const int kIconSize = 9;
const int kIconMargin = 6;
} // namespace

ZYQCustomSortHeaderView::ZYQCustomSortHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
    , ZYQCustomQssHelper(this)
{
    setSectionsClickable(true);
    // Our own icon: Qt's indicator would flip on every click, enabled column or not.
    setSortIndicatorShown(false);
    connect(this, &QHeaderView::sectionClicked, this, [this](int logicalIndex) { handleSectionClick(logicalIndex); });
}

void ZYQCustomSortHeaderView::enableSort(int column, bool enable)
{
    if (enable)
        m_sortable.insert(column);
    else
        m_sortable.remove(column);
}

void ZYQCustomSortHeaderView::enableSort(const QList<int>& columns, bool enable)
{
    for (int c : columns)
        enableSort(c, enable);
}

void ZYQCustomSortHeaderView::setSortRule(int column, bool ascending)
{
    // Stores the direction without emitting a signal or moving the icon.
    m_rules[column] = ascending;
    if (m_iconColumn == column)
        viewport()->update();
}

int ZYQCustomSortHeaderView::sortRule(int column) const
{
    // Gives 1 for ascending, 0 for descending and -1 for a column with no rule yet.
    return m_rules.contains(column) ? int(m_rules.value(column)) : -1;
}

void ZYQCustomSortHeaderView::showSortIcon(int column)
{
    m_iconColumn = column;
    viewport()->update();
}

void ZYQCustomSortHeaderView::handleSectionClick(int logicalIndex)
{
    if (!m_sortable.contains(logicalIndex))
        return;
    // The first click on a column sorts ascending, the second descending, and so on.
    const bool ascending = m_rules.contains(logicalIndex) ? !m_rules.value(logicalIndex) : true;
    // Stored before the signal, so a slot calling sortRule reads the new direction.
    m_rules[logicalIndex] = ascending;
    showSortIcon(logicalIndex);
    emit SigSortByColumn(logicalIndex, ascending);
}

void ZYQCustomSortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base class may change the painter's state, which the icon drawing below should not
    // inherit.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_iconColumn || !m_sortable.contains(logicalIndex))
        return;
    const bool ascending = m_rules.value(logicalIndex, true);
    const QIcon icon(
        ascending ? QStringLiteral(":/SkinCtrl/icons/sort_asc.svg") : QStringLiteral(":/SkinCtrl/icons/sort_desc.svg"));
    // For a section whose right edge is 99, the icon starts at 99 - 6 - 9 = 84.
    const QRect iconRect(
        rect.right() - kIconMargin - kIconSize, rect.center().y() - kIconSize / 2, kIconSize, kIconSize);
    icon.paint(painter, iconRect);
}
