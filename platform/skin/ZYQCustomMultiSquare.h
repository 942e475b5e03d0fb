#pragma once

#include "ZYQCustomObject.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QPaintDevice;

// A grid of cells, uniform or merged, each holding at most one widget that the caller owns.
// The kit never deletes a widget handed to it: replaced, removed and dropped widgets are
// hidden, and the destructor gives them back (parent null) before Qt would delete them.
class ZYQCustomMultiSquare : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    // A cell: first and last row and column, inclusive. (r, c, -1, -1) is a probe for the
    // square (r, c). Ordered by the first square only, so a map lookup with a probe finds the
    // cell that starts there.
    struct CeilIndex {
        int firstRow = -1;
        int firstColumn = -1;
        int lastRow = -1;
        int lastColumn = -1;

        CeilIndex(int r1 = -1, int c1 = -1, int r2 = -1, int c2 = -1)
            : firstRow(r1)
            , firstColumn(c1)
            , lastRow(r2)
            , lastColumn(c2)
        {
        }

        bool isValid() const { return firstRow >= 0 && firstColumn >= 0; }
        bool isProbe() const { return lastRow < 0 || lastColumn < 0; }
        // This cell covers the other's square (a probe) or rectangle.
        bool contains(const CeilIndex& other) const;
        bool operator==(const CeilIndex& o) const
        {
            return firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow
                && lastColumn == o.lastColumn;
        }
        bool operator!=(const CeilIndex& o) const { return !(*this == o); }
        bool operator<(const CeilIndex& o) const
        {
            return firstRow != o.firstRow ? firstRow < o.firstRow : firstColumn < o.firstColumn;
        }
    };

    enum Direction { Current = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

    explicit ZYQCustomMultiSquare(QWidget* parent = nullptr);
    ~ZYQCustomMultiSquare() override;

    // Uniform division; drops every cell widget (hidden, alive).
    void setRowAndColumn(int rows, int columns);
    // Custom division from a layout text; false and nothing changed when the text is refused.
    bool setCeilsInfo(const QString& info);
    // The applied text while unchanged, else the canonical text of the current division.
    QString currentCeilInfo() const;
    // In ascending order.
    QList<CeilIndex> ceilIndexs() const;
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    static QList<CeilIndex> toCeilIndexs(int rows, int columns);
    // "<rows>x<cols>:<r1>-<c1>-<r2>-<c2> ..." in ascending order; the grid is the cells' extent.
    static QString toCeilInfos(const QList<CeilIndex>& ceils);
    // Empty list and 0/0 for a text that does not parse or whose cells do not tile the grid.
    static QList<CeilIndex> toCeilIndexs(const QString& info, int* rows, int* columns);

    // Bracket a change of division: the relayout and repaint wait for endResetFrame.
    void beginResetFrame();
    void endResetFrame(bool repaint = true);

    // labelState: 2 a camera view, 0 a local view; a probe resolves to the cell covering it.
    void setCentralWidget(const CeilIndex& ceil, QWidget* widget, int labelState = 0);
    void removeCentralWidget(QWidget* widget);
    QWidget* centralWidget(const CeilIndex& ceil) const;
    // Where a cell's widget sits, in this widget's coordinates; empty for no such cell.
    QRect cellGeometry(const CeilIndex& ceil) const;

    void setCurrentIndex(const CeilIndex& ceil);
    CeilIndex currentIndex() const { return m_current; }
    // The cell under a global point, invalid outside.
    CeilIndex indexOf(const QPoint& globalPos) const;
    // The neighbour of the current cell (Direction); the current one at an edge.
    CeilIndex moveIndex(int direction) const;

    void setBackgroundInfo(const QString& image, const QString& text);
    void setShowBackgroundRect(bool show);
    // A widget laid over the whole area and raised; null restores the cells.
    void doFullGeometry(QWidget* widget, bool repaint = true);
    void setAllCellWidgetVisible(bool visible);

    // Also called with null to re-lay the cells.
    void resizeEvent(QResizeEvent* event) override;

    // The mime format of the kit's own cell drag.
    static QString cellDragFormat();

protected:
    virtual void EnterExhibitionMode() { }
    virtual void ExitExhibitionMode() { }
    virtual void doMouseSingleClicked() { }
    virtual bool doCheckCellMousePress(QWidget* cellWidget);
    virtual void doAfterCheckCellMousePress() { }
    virtual void doBackgroundShow() { }
    virtual void doBackgroundHide() { }
    virtual void doMouseDoubleClicked(QWidget* cellWidget);
    virtual void doCellExchanged(const CeilIndex& from, const CeilIndex& to);
    // A cell drag has ended, dropped or not.
    virtual void doEndDrag() { }
    virtual bool doDrawCellContent(const CeilIndex& ceil, QPaintDevice* device, bool* handled);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Cell {
        QPointer<QWidget> widget;
        int labelState = 0;
    };

    void applyDivision(int rows, int columns, const QList<CeilIndex>& ceils, const QString& info);
    void dropAllWidgets();
    void relayout();
    CeilIndex resolve(const CeilIndex& ceil) const;
    CeilIndex cellOfWidget(const QWidget* widget) const;
    QWidget* cellWidgetAncestor(QObject* object) const;
    QRect cellRect(const CeilIndex& ceil) const;
    void releaseWidget(QWidget* widget);
    void startCellDrag(const CeilIndex& from);
    bool acceptsCellDrag(const QMimeData* mime) const;

    int m_rows = 1;
    int m_columns = 1;
    QMap<CeilIndex, Cell> m_cells;
    QString m_appliedInfo;
    CeilIndex m_current;
    QList<QPointer<QWidget>> m_handed;
    QPointer<QWidget> m_fullWidget;
    QString m_backgroundImage;
    QString m_backgroundText;
    bool m_showBackgroundRect = true;
    bool m_allVisible = true;
    int m_resetDepth = 0;

    // Mouse presses reach the filter once per widget on their way up; one handling per press.
    QPointer<QObject> m_lastReceiver;
    int m_lastType = 0;
    ulong m_lastTimestamp = 0;
    QPoint m_lastGlobal;

    bool m_dragArmed = false;
    CeilIndex m_dragFrom;
    QPoint m_dragStart;
};

Q_DECLARE_METATYPE(ZYQCustomMultiSquare::CeilIndex)
