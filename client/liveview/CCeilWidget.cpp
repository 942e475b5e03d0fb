/*
 * Draws a grid of cells, which may span several rows and columns, and frames the selected ones.
 * The owner hands over grid size, cells and selection together, then passes clicked points in and
 * gets the new selection back. Both changes only schedule a repaint; the drawing reads the stored
 * lists.
 */
#include "CCeilWidget.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QPen cellPen(const QColor& color, int nWidth)
{
    QPen pen(color, nWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

CCeilWidget::CCeilWidget(QWidget* parent)
    : QWidget(parent)
{
}

void CCeilWidget::setCeils(int nRows, int nColumns, const QList<CeilIndex>& ceils, const QList<CeilIndex>& selected)
{
    m_nRows = nRows;
    m_nColumns = nColumns;
    m_lstCeils = ceils;
    m_lstSelected = selected;
    update();
}

QList<CCeilWidget::CeilIndex> CCeilWidget::toggleSelection(const QPoint& pt)
{
    if (m_nRows <= 0 || m_nColumns <= 0 || width() <= 0 || height() <= 0)
        return m_lstSelected;
    // Multiplying before dividing keeps the integer result exact: with 4 rows, a height of 200 and
    // y = 120 it is 480 / 200 = row 2.
    const int nRow = m_nRows * pt.y() / height();
    const int nColumn = m_nColumns * pt.x() / width();
    const CeilIndex probe(nRow, nColumn, -1, -1);
    // The search goes by containment, so a click anywhere in a merged cell finds that cell.
    const auto hit = std::find_if(
        m_lstCeils.cbegin(), m_lstCeils.cend(), [&probe](const CeilIndex& ceil) { return ceil.contains(probe); });
    if (hit == m_lstCeils.cend())
        return m_lstSelected;
    if (m_lstSelected.contains(*hit))
        m_lstSelected.removeAll(*hit);
    else
        m_lstSelected.append(*hit);
    update();
    // Sorting makes the result independent of the order of the clicks.
    std::sort(m_lstSelected.begin(), m_lstSelected.end());
    return m_lstSelected;
}

void CCeilWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(QStringLiteral("#3E3F3F")));
    painter.setPen(cellPen(QColor(208, 223, 0), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_nRows <= 0 || m_nColumns <= 0)
        return;
    // Integer division drops the remainder: a width of 100 with 3 columns gives cells of 33.
    const int cw = width() / m_nColumns;
    const int ch = height() / m_nRows;
    painter.setPen(cellPen(QColor(QStringLiteral("#2C2C2C")), 1));
    for (const CeilIndex& ceil : qAsConst(m_lstCeils)) {
        // Cells touching the last row or column get no line there, because the outer frame already
        // closes them.
        if (ceil.lastRow != m_nRows - 1)
            painter.drawLine(
                ceil.firstColumn * cw, (ceil.lastRow + 1) * ch, (ceil.lastColumn + 1) * cw, (ceil.lastRow + 1) * ch);
        if (ceil.lastColumn != m_nColumns - 1)
            painter.drawLine(
                (ceil.lastColumn + 1) * cw, ceil.firstRow * ch, (ceil.lastColumn + 1) * cw, (ceil.lastRow + 1) * ch);
    }
    painter.setPen(cellPen(QColor(QStringLiteral("#D0DF00")), 2));
    // The frame is inset so that the two-pixel pen stays inside the cell: column 1 at a cell width
    // of 50 runs from x = 51 to 98.
    for (const CeilIndex& ceil : qAsConst(m_lstSelected))
        painter.drawRect(QRect(QPoint(ceil.firstColumn * cw + 1, ceil.firstRow * ch + 1),
            QPoint((ceil.lastColumn + 1) * cw - 2, (ceil.lastRow + 1) * ch - 2)));
}
