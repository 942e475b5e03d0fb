/*
 * Divides its area into a grid of cells, each one or more squares large, and places a caller's
 * widget in each occupied cell. A division comes from row and column counts or from a layout text,
 * and m_cells maps each cell to its content. Most calls turn an index into an existing cell
 * through resolve(), then change the map and lay out or repaint. Mouse presses on cell widgets
 * arrive through an application-wide event filter, which feeds the overridable hooks and starts
 * the Ctrl+drag that swaps two cells.
 */
#include "ZYQCustomMultiSquare.h"

#include "ZYQCustom.h"
#include "ZYQCustomTest_p.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVector>

namespace {

// Upper limit for rows and for columns, applied both to counts passed in and to layout texts, so a
// division has at most 16 x 16 = 256 cells.
const int kMaxSide = 16;
const int kCellMargin = 1;
const QColor kBackground(0x1e, 0x1e, 0x1e);
const QColor kGridLine(0x3c, 0x3c, 0x3e);
const QColor kCurrentFrame(0x0f, 0x6a, 0xf3);
// "#666666" reads 2.9:1 on the empty cell; moved until it reads.
const QColor kEmptyText = ZYQCustom::readableOn(QColor(0x66, 0x66, 0x66), {kBackground});

using CeilIndex = ZYQCustomMultiSquare::CeilIndex;

// Mouse events a cell widget's descendants receive that the container acts on.
bool isCellMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove
        || type == QEvent::MouseButtonRelease;
}

// Strict test: an object is not its own ancestor, and a null object has none.
bool objectIsAncestorOf(const QObject* ancestor, const QObject* object)
{
    for (const QObject* o = object ? object->parent() : nullptr; o; o = o->parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

// The text carried by the cell drag: the source container and the cell it started on.
QByteArray dragPayload(const ZYQCustomMultiSquare* source, const CeilIndex& from)
{
    // The container's address serves only as an identity to compare with; the receiving side does
    // not turn it back into a pointer.
    return QByteArray::number(quintptr(source)) + ' ' + QByteArray::number(from.firstRow) + ' '
        + QByteArray::number(from.firstColumn);
}

bool parseDragPayload(const QByteArray& data, quintptr* source, int* row, int* column)
{
    // Needs exactly three numeric parts. The outputs may be partly written when it returns false,
    // so use them only after true.
    const QList<QByteArray> parts = data.split(' ');
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    *source = quintptr(parts[0].toULongLong(&ok1));
    *row = parts[1].toInt(&ok2);
    *column = parts[2].toInt(&ok3);
    return ok1 && ok2 && ok3;
}

} // namespace

// A probe names a single square, so its first row and column also serve as its last ones. Cell
// 0-0-1-1 contains the probe (1,1), but not (2,0), because 2 exceeds its last row 1. An invalid
// index contains nothing and lies in nothing.
bool ZYQCustomMultiSquare::CeilIndex::contains(const CeilIndex& other) const
{
    if (!isValid() || !other.isValid())
        return false;
    const int r2 = other.isProbe() ? other.firstRow : other.lastRow;
    const int c2 = other.isProbe() ? other.firstColumn : other.lastColumn;
    return firstRow <= other.firstRow && firstColumn <= other.firstColumn && r2 <= lastRow && c2 <= lastColumn;
}

ZYQCustomMultiSquare::ZYQCustomMultiSquare(QWidget* parent)
    : QWidget(parent)
    , ZYQCustomObject(this)
{
    setAcceptDrops(true);
    // There is at least one cell from the start, and it is the selected one.
    m_cells.insert(CeilIndex(0, 0, 0, 0), Cell());
    m_current = CeilIndex(0, 0, 0, 0);
    // Presses on any descendant of a cell widget (also ones added later) reach the hooks.
    qApp->installEventFilter(this);
}

ZYQCustomMultiSquare::~ZYQCustomMultiSquare()
{
    // The filter comes off first, so that no further mouse event is routed through a container
    // being torn down.
    qApp->removeEventFilter(this);
    // The cell widgets belong to the caller: take them out before QWidget deletes children.
    for (const QPointer<QWidget>& w : qAsConst(m_handed)) {
        // Skips widgets that were deleted in the meantime and those the caller has moved to
        // another parent.
        if (w && w->parentWidget() == this)
            releaseWidget(w);
    }
}

void ZYQCustomMultiSquare::releaseWidget(QWidget* widget)
{
    widget->hide();
    // Without a parent the widget is no longer deleted with the container; its owner has to
    // dispose of it.
    widget->setParent(nullptr);
}

QString ZYQCustomMultiSquare::cellDragFormat()
{
    return QStringLiteral("application/x-zyqcustom-multisquare-cell");
}

// --- divisions and layout text -------------------------------------------------------------

QList<CeilIndex> ZYQCustomMultiSquare::toCeilIndexs(int rows, int columns)
{
    QList<CeilIndex> ceils;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            ceils.append(CeilIndex(r, c, r, c));
    }
    return ceils;
}

// Writes the layout text that the parser below reads. The grid size is derived from the highest
// last row and column: 0-0-1-1, 0-2-0-2 and 1-2-1-2 give the head "2x3:". A single cell 1-1-1-1
// gives "2x2:1-1-1-1", which is fine as a label but does not tile its grid, so the parser would
// refuse it.
QString ZYQCustomMultiSquare::toCeilInfos(const QList<CeilIndex>& ceils)
{
    if (ceils.isEmpty())
        return QString();
    QList<CeilIndex> sorted = ceils;
    // Sorting makes the text independent of the order in which the cells were passed.
    std::sort(sorted.begin(), sorted.end());
    int rows = 0, columns = 0;
    QStringList parts;
    for (const CeilIndex& c : qAsConst(sorted)) {
        rows = qMax(rows, c.lastRow + 1);
        columns = qMax(columns, c.lastColumn + 1);
        parts.append(QStringLiteral("%1-%2-%3-%4").arg(c.firstRow).arg(c.firstColumn).arg(c.lastRow).arg(c.lastColumn));
    }
    return QStringLiteral("%1x%2:").arg(rows).arg(columns) + parts.join(QLatin1Char(' '));
}

// Returns the cells only if they cover each square of the grid exactly once, otherwise an empty
// list with both counts at 0. "2x2:0-0-0-1 1-0-1-0 1-1-1-1" passes; without its last part, square
// (1,1) stays uncovered and the whole text is refused.
QList<CeilIndex> ZYQCustomMultiSquare::toCeilIndexs(const QString& info, int* rows, int* columns)
{
    if (rows)
        *rows = 0;
    if (columns)
        *columns = 0;
    // The text comes from a file users can edit: refuse anything that does not tile the grid.
    static const QRegularExpression head(QStringLiteral("^(\\d{1,2})x(\\d{1,2}):(.+)$"));
    static const QRegularExpression cell(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = head.match(info.trimmed());
    if (!m.hasMatch())
        return {};
    const int nRows = m.captured(1).toInt();
    const int nColumns = m.captured(2).toInt();
    // The pattern admits 0 to 99, so the real limits are checked here, before the counts are used
    // as a size.
    if (nRows < 1 || nRows > kMaxSide || nColumns < 1 || nColumns > kMaxSide)
        return {};
    QVector<bool> covered(nRows * nColumns, false);
    QList<CeilIndex> ceils;
    // Cells are separated by exactly one space; a double space yields an empty part, which fails
    // the match below.
    const QStringList parts = m.captured(3).split(QLatin1Char(' '));
    for (const QString& part : parts) {
        const QRegularExpressionMatch cm = cell.match(part);
        if (!cm.hasMatch())
            return {};
        const CeilIndex c(
            cm.captured(1).toInt(), cm.captured(2).toInt(), cm.captured(3).toInt(), cm.captured(4).toInt());
        // Must precede the loops: it keeps every index into the coverage table within bounds.
        if (c.lastRow < c.firstRow || c.lastColumn < c.firstColumn || c.lastRow >= nRows || c.lastColumn >= nColumns)
            return {};
        for (int r = c.firstRow; r <= c.lastRow; ++r) {
            for (int col = c.firstColumn; col <= c.lastColumn; ++col) {
                // The table is stored row by row: in a grid of 3 columns, square (1,2) is entry 1
                // * 3 + 2 = 5. QVector<bool> holds real bools, so a reference to one is possible.
                bool& square = covered[r * nColumns + col];
                if (square)
                    return {};
                square = true;
            }
        }
        ceils.append(c);
    }
    // Overlaps were refused above; this refuses gaps.
    if (covered.contains(false))
        return {};
    std::sort(ceils.begin(), ceils.end());
    // The counts are written only now, so that a refused text leaves them at 0.
    if (rows)
        *rows = nRows;
    if (columns)
        *columns = nColumns;
    return ceils;
}

// Out-of-range counts are clamped, not refused: 20 x 0 becomes 16 x 1. No text is stored, so
// currentCeilInfo() composes one from the cells.
void ZYQCustomMultiSquare::setRowAndColumn(int rows, int columns)
{
    rows = qBound(1, rows, kMaxSide);
    columns = qBound(1, columns, kMaxSide);
    applyDivision(rows, columns, toCeilIndexs(rows, columns), QString());
}

// A text that does not parse returns false and leaves the current division and its widgets as they
// were.
bool ZYQCustomMultiSquare::setCeilsInfo(const QString& info)
{
    int rows = 0, columns = 0;
    const QList<CeilIndex> ceils = toCeilIndexs(info, &rows, &columns);
    if (ceils.isEmpty())
        return false;
    applyDivision(rows, columns, ceils, info);
    return true;
}

// Replaces the whole division and empties all cells. The list must not be empty, since the
// fallback selection takes the first key; both callers here ensure that.
void ZYQCustomMultiSquare::applyDivision(int rows, int columns, const QList<CeilIndex>& ceils, const QString& info)
{
    // Must come before the map is cleared, because it finds the widgets to hide through the cells.
    dropAllWidgets();
    const CeilIndex old = m_current;
    m_rows = rows;
    m_columns = columns;
    m_cells.clear();
    for (const CeilIndex& c : ceils)
        m_cells.insert(c, Cell());
    m_appliedInfo = info;
    // The selection moves to the cell now covering the old cell's top-left square. If (2,2) was
    // selected and the new grid is 2 x 2, nothing covers it and the first cell is taken.
    m_current = resolve(CeilIndex(old.firstRow, old.firstColumn));
    if (!m_current.isValid())
        m_current = m_cells.firstKey();
    // Inside a beginResetFrame() bracket the layout waits for the outermost endResetFrame().
    if (m_resetDepth == 0) {
        relayout();
        update();
    }
}

QString ZYQCustomMultiSquare::currentCeilInfo() const
{
    // An applied text is returned exactly as it was given, not recomposed.
    return m_appliedInfo.isEmpty() ? toCeilInfos(m_cells.keys()) : m_appliedInfo;
}

QList<CeilIndex> ZYQCustomMultiSquare::ceilIndexs() const
{
    return m_cells.keys();
}

void ZYQCustomMultiSquare::beginResetFrame()
{
    // Only a new division empties the cells: full screen brackets its change too and
    // keeps its views.
    ++m_resetDepth;
}

// Brackets may nest; only the outermost end lays the cells out. A surplus call does not take the
// depth below 0 and simply lays out again.
void ZYQCustomMultiSquare::endResetFrame(bool repaint)
{
    if (m_resetDepth > 0)
        --m_resetDepth;
    if (m_resetDepth > 0)
        return;
    relayout();
    if (repaint)
        update();
}

// Empties the cells without deleting or reparenting anything: the widgets stay hidden children and
// can be placed again with setCentralWidget().
void ZYQCustomMultiSquare::dropAllWidgets()
{
    for (Cell& cell : m_cells) {
        if (cell.widget)
            cell.widget->hide();
        cell.widget = nullptr;
    }
    m_fullWidget = nullptr;
    m_dragArmed = false;
}

// --- cells ------------------------------------------------------------------------------------

CeilIndex ZYQCustomMultiSquare::resolve(const CeilIndex& ceil) const
{
    // Maps a probe or a full index to the key of the cell that contains it. The cells do not
    // overlap, so at most one can match; outside the grid the result is invalid.
    if (!ceil.isValid())
        return CeilIndex();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.key().contains(ceil))
            return it.key();
    }
    return CeilIndex();
}

CeilIndex ZYQCustomMultiSquare::cellOfWidget(const QWidget* widget) const
{
    if (!widget)
        return CeilIndex();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value().widget == widget)
            return it.key();
    }
    return CeilIndex();
}

QWidget* ZYQCustomMultiSquare::centralWidget(const CeilIndex& ceil) const
{
    const auto it = m_cells.constFind(resolve(ceil));
    // Null stands both for an empty cell and for an index outside the division.
    return it == m_cells.cend() ? nullptr : it.value().widget.data();
}

// Puts a widget into the cell containing the index, or empties that cell when the widget is null.
// The widget previously there is hidden, not deleted, and an index outside the division changes
// nothing.
void ZYQCustomMultiSquare::setCentralWidget(const CeilIndex& ceil, QWidget* widget, int labelState)
{
    const CeilIndex target = resolve(ceil);
    if (!target.isValid())
        return;
    Cell& cell = m_cells[target];
    // The same widget in the same cell only gets its new label state, without being hidden and
    // shown again.
    if (cell.widget == widget && widget) {
        cell.labelState = labelState;
        return;
    }
    // A widget sits in one cell at a time, so it leaves its old cell first; if it was the
    // full-screen widget, that state ends too.
    if (widget)
        removeCentralWidget(widget);
    if (cell.widget)
        cell.widget->hide();
    cell.widget = widget;
    cell.labelState = labelState;
    if (widget) {
        // m_handed remembers each widget once, even after it leaves its cell, so that the
        // destructor can release those still parented here.
        bool known = false;
        for (const QPointer<QWidget>& w : qAsConst(m_handed))
            known = known || w == widget;
        if (!known)
            m_handed.append(widget);
        if (widget->parentWidget() != this)
            widget->setParent(this);
        widget->setGeometry(cellRect(target));
        // Needed after setParent(), which hides the widget.
        widget->setVisible(m_allVisible);
    }
    update();
}

// Hides the widget and empties its cell but leaves it a child of the container. Widgets that are
// in no cell are ignored.
void ZYQCustomMultiSquare::removeCentralWidget(QWidget* widget)
{
    const CeilIndex ceil = cellOfWidget(widget);
    if (!ceil.isValid())
        return;
    m_cells[ceil].widget = nullptr;
    widget->hide();
    if (m_fullWidget == widget)
        m_fullWidget = nullptr;
    update();
}

// Multiplies before dividing, so neighbours share the same edge and rounding leaves no gaps. With
// a width of 100 and 3 columns the edges are 0, 33, 66 and 100; the middle cell spans 33 to 66,
// and the margin leaves its widget x = 34 with a width of 31.
QRect ZYQCustomMultiSquare::cellRect(const CeilIndex& ceil) const
{
    if (!ceil.isValid() || m_rows <= 0 || m_columns <= 0)
        return QRect();
    const int x1 = ceil.firstColumn * width() / m_columns;
    const int x2 = (ceil.lastColumn + 1) * width() / m_columns;
    const int y1 = ceil.firstRow * height() / m_rows;
    const int y2 = (ceil.lastRow + 1) * height() / m_rows;
    // The margin leaves room for the grid lines and the current cell's frame.
    return QRect(x1, y1, x2 - x1, y2 - y1).adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
}

QRect ZYQCustomMultiSquare::cellGeometry(const CeilIndex& ceil) const
{
    // Resolving first lets a probe return the rectangle of the whole cell around it.
    return cellRect(resolve(ceil));
}

void ZYQCustomMultiSquare::setCurrentIndex(const CeilIndex& ceil)
{
    // An index outside the division resolves to an invalid one, which clears the selection.
    const CeilIndex next = resolve(ceil);
    if (next == m_current)
        return;
    m_current = next;
    update();
}

CeilIndex ZYQCustomMultiSquare::indexOf(const QPoint& globalPos) const
{
    const QPoint p = mapFromGlobal(globalPos);
    // Also keeps the divisions below from dividing by zero.
    if (!rect().contains(p) || width() <= 0 || height() <= 0)
        return CeilIndex();
    // With a width of 300 and 3 columns, x = 250 gives 750 / 300 = column 2. The square is then
    // resolved to the cell covering it, which may span several.
    const int column = qBound(0, p.x() * m_columns / width(), m_columns - 1);
    const int row = qBound(0, p.y() * m_rows / height(), m_rows - 1);
    return resolve(CeilIndex(row, column));
}

// Returns the neighbour without selecting it. The probe lies one square beyond the cell's edge, in
// line with its first row or column: going right from 0-0-1-1 it is (0,2). At the border of the
// grid nothing resolves and the current cell is returned.
CeilIndex ZYQCustomMultiSquare::moveIndex(int direction) const
{
    const CeilIndex cur = m_current;
    if (!cur.isValid())
        return cur;
    CeilIndex probe;
    switch (direction) {
    case Left:
        probe = CeilIndex(cur.firstRow, cur.firstColumn - 1);
        break;
    case Right:
        probe = CeilIndex(cur.firstRow, cur.lastColumn + 1);
        break;
    case Up:
        probe = CeilIndex(cur.firstRow - 1, cur.firstColumn);
        break;
    case Down:
        probe = CeilIndex(cur.lastRow + 1, cur.firstColumn);
        break;
    default:
        return cur;
    }
    const CeilIndex next = resolve(probe);
    return next.isValid() ? next : cur;
}

void ZYQCustomMultiSquare::setBackgroundInfo(const QString& image, const QString& text)
{
    m_backgroundImage = image;
    m_backgroundText = text;
    update();
}

void ZYQCustomMultiSquare::setShowBackgroundRect(bool show)
{
    if (m_showBackgroundRect == show)
        return;
    m_showBackgroundRect = show;
    if (show)
        doBackgroundShow();
    else
        doBackgroundHide();
    update();
}

// Makes a widget fill the container, or ends that when the widget is null. The entering hook runs
// before the layout and the leaving hook after it, when the widget is back in its cell. Passing
// from one full widget directly to another calls neither.
void ZYQCustomMultiSquare::doFullGeometry(QWidget* widget, bool repaint)
{
    const bool entering = widget && !m_fullWidget;
    const bool leaving = !widget && m_fullWidget;
    m_fullWidget = widget;
    if (entering)
        EnterExhibitionMode();
    relayout();
    if (leaving)
        ExitExhibitionMode();
    if (repaint)
        update();
}

void ZYQCustomMultiSquare::setAllCellWidgetVisible(bool visible)
{
    m_allVisible = visible;
    for (const Cell& cell : qAsConst(m_cells)) {
        if (cell.widget)
            cell.widget->setVisible(visible);
    }
}

// Gives each cell widget its rectangle, then puts the full-screen widget on top. The full widget
// is shown even while cell widgets are switched off, and it gets a geometry only if it is a child
// of the container.
void ZYQCustomMultiSquare::relayout()
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        QWidget* w = it.value().widget;
        if (!w || w == m_fullWidget)
            continue;
        w->setGeometry(cellRect(it.key()));
        w->setVisible(m_allVisible);
    }
    if (m_fullWidget) {
        if (m_fullWidget->parentWidget() == this)
            m_fullWidget->setGeometry(rect());
        m_fullWidget->raise();
        m_fullWidget->show();
    }
}

void ZYQCustomMultiSquare::resizeEvent(QResizeEvent* event)
{
    // A null event is allowed: it skips the base class and just lays out again.
    if (event)
        QWidget::resizeEvent(event);
    relayout();
}

// --- hooks ------------------------------------------------------------------------------------

bool ZYQCustomMultiSquare::doCheckCellMousePress(QWidget* cellWidget)
{
    // The result decides whether a press on a cell widget selects its cell; by default it does
    // not.
    Q_UNUSED(cellWidget)
    return false;
}

void ZYQCustomMultiSquare::doMouseDoubleClicked(QWidget* cellWidget)
{
    Q_UNUSED(cellWidget)
}

void ZYQCustomMultiSquare::doCellExchanged(const CeilIndex& from, const CeilIndex& to)
{
    Q_UNUSED(from)
    Q_UNUSED(to)
}

bool ZYQCustomMultiSquare::doDrawCellContent(const CeilIndex& ceil, QPaintDevice* device, bool* handled)
{
    // A true result asks for a drag picture. With handled set, the device already holds it;
    // otherwise startCellDrag() grabs the cell's widget. By default the drag has no picture.
    Q_UNUSED(ceil)
    Q_UNUSED(device)
    Q_UNUSED(handled)
    return false;
}

// --- mouse ------------------------------------------------------------------------------------

QWidget* ZYQCustomMultiSquare::cellWidgetAncestor(QObject* object) const
{
    // Climbs from the event's receiver to the direct child that occupies a cell. It stops at a
    // window, so a dialog or popup opened by a cell widget does not count as part of the cell.
    for (QObject* o = object; o && o != this; o = o->parent()) {
        if (!o->isWidgetType())
            return nullptr;
        QWidget* w = static_cast<QWidget*>(o);
        if (w->parentWidget() == this && cellOfWidget(w).isValid())
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool ZYQCustomMultiSquare::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees events for all its objects, so the cheap type
    // test comes before the walk up the parents.
    if (!isCellMouseEvent(event->type()) || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    QWidget* cellWidget = cellWidgetAncestor(watched);
    if (!cellWidget)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    // An unaccepted press travels up to the parents as a copy: act on its first delivery only.
    const bool repeat = m_lastType == int(event->type()) && m_lastTimestamp == me->timestamp()
        && m_lastGlobal == me->globalPos() && objectIsAncestorOf(watched, m_lastReceiver.data());
    // Stored for each delivery, so the comparison follows the event upwards: a press on a label
    // inside a cell widget runs the hooks once, and the copy reaching the label's parent has the
    // same type, time and position and counts as a repeat.
    m_lastReceiver = watched;
    m_lastType = int(event->type());
    m_lastTimestamp = me->timestamp();
    m_lastGlobal = me->globalPos();
    if (repeat)
        return QWidget::eventFilter(watched, event);

    // The hook called below may delete the cell widget; the guard shows whether it still exists.
    const QPointer<QWidget> guard(cellWidget);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (doCheckCellMousePress(cellWidget) && guard) {
            setCurrentIndex(cellOfWidget(cellWidget));
            doAfterCheckCellMousePress();
        }
        // This only arms the drag, on Ctrl with the left button and with more than one cell to
        // swap between; the move below starts it.
        m_dragArmed
            = guard && me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier) && m_cells.size() > 1;
        if (m_dragArmed) {
            m_dragFrom = cellOfWidget(cellWidget);
            m_dragStart = me->globalPos();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        doMouseDoubleClicked(cellWidget);
        break;
    case QEvent::MouseMove:
        if (m_dragArmed && (me->buttons() & Qt::LeftButton)
            && (me->globalPos() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed first, because the drag can run its own event loop, in which further moves
            // would otherwise start another one.
            m_dragArmed = false;
            startCellDrag(m_dragFrom);
            // The move is consumed, so the widget does not also act on it.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragArmed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZYQCustomMultiSquare::mousePressEvent(QMouseEvent* event)
{
    // A press on an empty cell selects it; presses on cell widgets go through the hooks.
    const CeilIndex ceil = indexOf(event->globalPos());
    // Unaccepted presses on a cell widget can travel up to here; the empty-cell test leaves their
    // selection to the press hook.
    if (ceil.isValid() && !centralWidget(ceil))
        setCurrentIndex(ceil);
    doMouseSingleClicked();
    QWidget::mousePressEvent(event);
}

// --- cell drag --------------------------------------------------------------------------------

void ZYQCustomMultiSquare::startCellDrag(const CeilIndex& from)
{
    // Carries out one drag from picture to end hook. The payload names the source cell, and the
    // move itself happens in dropEvent(), which swaps the contents.
    QWidget* source = centralWidget(from);
    const QSize size = source ? source->size() : cellRect(from).size();
    // At least 1 x 1, because nothing can be painted on a null pixmap.
    QPixmap picture(size.isEmpty() ? QSize(1, 1) : size);
    picture.fill(Qt::transparent);
    bool handled = false;
    bool hasPicture = doDrawCellContent(from, &picture, &handled);
    if (hasPicture && !handled) {
        // Looked up again, since the hook may have changed what the cell holds.
        source = centralWidget(from);
        if (source)
            picture = source->grab();
        else
            hasPicture = false;
    }

    auto* mime = new QMimeData;
    mime->setData(cellDragFormat(), dragPayload(this, from));

    ZYQCustom::Test::Request request;
    request.kind = ZYQCustom::Test::Drag;
    request.call = QStringLiteral("drag");
    request.widget = this;
    request.text = toCeilInfos({from});
    if (ZYQCustom::Test::Internal::active()) {
        // No drag loop headless: the answer names the drop point, delivered like a real drop.
        const ZYQCustom::Test::Internal::Outcome outcome = ZYQCustom::Test::Internal::resolve(request, QVariant());
        const QPoint global = outcome.answer.toPoint();
        QWidget* target = outcome.answer.isValid() ? QApplication::widgetAt(global) : nullptr;
        // Climbs to the nearest widget that takes drops, as the widget under the point may not
        // accept them itself.
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (target) {
            const QPoint local = target->mapFromGlobal(global);
            QDragEnterEvent enter(local, Qt::MoveAction, mime, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(target, &enter);
            // The drop is delivered only if the enter event was accepted.
            if (enter.isAccepted()) {
                QDropEvent drop(local, Qt::MoveAction, mime, Qt::LeftButton, Qt::ControlModifier);
                QApplication::sendEvent(target, &drop);
            }
        }
        // No QDrag has taken over the data in this branch, whereas in the other one setMimeData()
        // passes on its ownership.
        delete mime;
    } else {
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        if (hasPicture) {
            drag->setPixmap(picture);
            drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
        }
        // Returns only when the drag is over, so the end hook below runs after the drop, and also
        // after a cancelled drag.
        drag->exec(Qt::MoveAction);
    }
    doEndDrag();
}

bool ZYQCustomMultiSquare::acceptsCellDrag(const QMimeData* mime) const
{
    if (!mime || !mime->hasFormat(cellDragFormat()))
        return false;
    quintptr source = 0;
    int row = -1, column = -1;
    // Accepts only a drag begun in this same container, whose start square still lies in a cell.
    return parseDragPayload(mime->data(cellDragFormat()), &source, &row, &column) && source == quintptr(this)
        && resolve(CeilIndex(row, column)).isValid();
}

void ZYQCustomMultiSquare::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsCellDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZYQCustomMultiSquare::dragMoveEvent(QDragMoveEvent* event)
{
    // Unlike the enter check, this one also needs a cell under the pointer.
    if (acceptsCellDrag(event->mimeData()) && indexOf(mapToGlobal(event->pos())).isValid())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZYQCustomMultiSquare::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void ZYQCustomMultiSquare::dropEvent(QDropEvent* event)
{
    if (!acceptsCellDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    quintptr source = 0;
    int row = -1, column = -1;
    // The result needs no check, because acceptsCellDrag() has just parsed the same data and
    // resolved its cell.
    parseDragPayload(event->mimeData()->data(cellDragFormat()), &source, &row, &column);
    const CeilIndex from = resolve(CeilIndex(row, column));
    const CeilIndex to = indexOf(mapToGlobal(event->pos()));
    // Dropping outside the cells, or back on the starting cell, changes nothing and calls no hook.
    if (!to.isValid() || to == from) {
        event->ignore();
        return;
    }
    // Swaps the complete contents, label state included; if the target is empty, the widget simply
    // moves there. The selection stays at its position in the grid.
    std::swap(m_cells[from], m_cells[to]);
    relayout();
    update();
    event->acceptProposedAction();
    // Called last, so the hook finds the contents already exchanged and laid out.
    doCellExchanged(from, to);
}

// --- painting ---------------------------------------------------------------------------------

void ZYQCustomMultiSquare::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QPixmap image = m_backgroundImage.isEmpty() ? QPixmap() : QPixmap(m_backgroundImage);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const QRect r = cellRect(it.key());
        painter.setPen(kGridLine);
        // The line lies in the margin, which the widget leaves free: for a cell spanning 33 to 66
        // the widget covers pixels 34 to 64, and the lines fall on 33 and 65.
        painter.drawRect(r.adjusted(-kCellMargin, -kCellMargin, 0, 0));
        // Cells with a hidden widget are painted like empty ones.
        if (it.value().widget && it.value().widget->isVisible())
            continue;
        QRect textRect = r;
        if (!image.isNull()) {
            // The image may take the upper half of the cell and is only ever shrunk: 100 x 100 in
            // a cell of 200 x 100 exceeds the 50 allowed and is drawn 50 x 50. It ends near the
            // middle, with the text starting just below.
            QSize s = image.size();
            if (s.width() > r.width() || s.height() > r.height() / 2)
                s.scale(r.width(), r.height() / 2, Qt::KeepAspectRatio);
            const QRect imageRect(r.center().x() - s.width() / 2, r.center().y() - s.height(), s.width(), s.height());
            painter.drawPixmap(imageRect, image);
            textRect.setTop(imageRect.bottom() + 8);
        }
        if (!m_backgroundText.isEmpty()) {
            painter.setPen(kEmptyText);
            painter.drawText(
                textRect, (image.isNull() ? Qt::AlignVCenter : Qt::AlignTop) | Qt::AlignHCenter, m_backgroundText);
        }
    }
    // With a single cell there is nothing to tell apart, so no frame is drawn.
    if (m_showBackgroundRect && m_current.isValid() && m_cells.size() > 1) {
        // In the margin around the cell, which its widget leaves free.
        painter.setPen(kCurrentFrame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellRect(m_current).adjusted(-kCellMargin, -kCellMargin, 0, 0));
    }
}
