#ifndef CCEILWIDGET_H
#define CCEILWIDGET_H

#include "ZYQCustomMultiSquare.h"

#include <QList>
#include <QPoint>
#include <QWidget>

// The grid preview of the custom-division editor: the cells of one page, the
// selected ones framed.
class CCeilWidget : public QWidget
{
    Q_OBJECT
public:
    using CeilIndex = ZYQCustomMultiSquare::CeilIndex;

    explicit CCeilWidget(QWidget* parent = nullptr);

    void setCeils(int nRows, int nColumns, const QList<CeilIndex>& ceils, const QList<CeilIndex>& selected);
    // The cell under a point of this widget joins or leaves the selection; the sorted selection.
    QList<CeilIndex> toggleSelection(const QPoint& pt);

    int rows() const { return m_nRows; }
    int columns() const { return m_nColumns; }
    QList<CeilIndex> ceils() const { return m_lstCeils; }
    QList<CeilIndex> selected() const { return m_lstSelected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nRows = -1;
    int m_nColumns = -1;
    QList<CeilIndex> m_lstCeils;
    QList<CeilIndex> m_lstSelected;
};

#endif // CCEILWIDGET_H
