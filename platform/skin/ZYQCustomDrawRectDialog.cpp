/*
 * Shows an editable rectangle with eight handles in a frameless overlay window. The rectangle is
 * held in the coordinates of m_max, and viewOrigin with the two mapping methods converts between
 * those and screen positions, using the shown area, zoom and view centre. A press fixes the
 * operation and the starting rectangle, trackMove derives every later rectangle from that start,
 * and the release ends it. Whatever alters the rectangle or the mapping must also refresh the
 * window mask, which follows the outline. User edits emit cSigDrawRectChange, while the setters
 * stay silent.
 */
#include "ZYQCustomDrawRectDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QVector>
#include <QWheelEvent>

#include <cmath>

namespace {
const int kHandle = 8; // handle squares, pixels
const int kOutline = 3; // how near the outline a press counts as on it, and the mask band
} // namespace

ZYQCustomDrawRectDialog::ZYQCustomDrawRectDialog(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the overlay must not take activation away from the window being worked in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
    updateMask();
}

void ZYQCustomDrawRectDialog::cSetShowArea(const QRect& globalArea)
{
    m_show = globalArea;
    setGeometry(globalArea);
    // Must follow setGeometry, because updateMask clips the region to the window's current rect().
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cSetZoomInRatio(float rx, float ry)
{
    // A ratio below 1 would show more than the whole range, so 1 is the floor; NaN and infinity
    // also become 1, which keeps the later divisions valid.
    m_rx = std::isfinite(rx) ? qMax(1.f, rx) : 1.f;
    m_ry = std::isfinite(ry) ? qMax(1.f, ry) : 1.f;
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cSetViewportPos(float cx, float cy)
{
    // The centre is a fraction of the range, so 0.5 is its middle, which also replaces a
    // non-finite value.
    m_cx = std::isfinite(cx) ? cx : 0.5f;
    m_cy = std::isfinite(cy) ? cy : 0.5f;
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cSetVirtualMaxRange(int x, int y, int width, int height)
{
    m_max = QRect(x, y, width, height);
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cSetVirtualMinRange(int width, int height)
{
    // Leaves the current rectangle as it is, so neither mask nor picture needs refreshing.
    m_minWidth = width;
    m_minHeight = height;
}

void ZYQCustomDrawRectDialog::cSetVirtualRect(int x, int y, int width, int height)
{
    // A negative size becomes 0, and rectOnWindow treats such an empty rectangle as nothing to
    // show or hit.
    m_rect = QRect(x, y, qMax(0, width), qMax(0, height));
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cGetVirtualRect(int& x, int& y, int& width, int& height) const
{
    x = m_rect.x();
    y = m_rect.y();
    width = m_rect.width();
    height = m_rect.height();
}

void ZYQCustomDrawRectDialog::cGetVirtualMaxRange(int& x, int& y, int& width, int& height) const
{
    x = m_max.x();
    y = m_max.y();
    width = m_max.width();
    height = m_max.height();
}

void ZYQCustomDrawRectDialog::cSetDrawingMode(bool drawing)
{
    // handleRects returns nothing in drawing mode, so the mask changes with this flag.
    m_drawing = drawing;
    updateMask();
    update();
}

void ZYQCustomDrawRectDialog::cSetDrawRectColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

// --- mapping ----------------------------------------------------------------------------------

// The frame pixel at the window's top-left corner.
QPointF ZYQCustomDrawRectDialog::viewOrigin() const
{
    // The view spans 1/ratio of the range around the centre: for a range 0..1920, centre 0.5 and
    // ratio 2 the left edge is 960 - 1920 / 4 = 480, so 480..1440 is visible.
    const double mw = m_max.width(), mh = m_max.height();
    return QPointF(m_max.x() + m_cx * mw - mw / (2.0 * m_rx), m_max.y() + m_cy * mh - mh / (2.0 * m_ry));
}

QPointF ZYQCustomDrawRectDialog::virtualToGlobal(const QPointF& v) const
{
    if (!hasRange())
        return QPointF(m_show.topLeft());
    const double mw = m_max.width(), mh = m_max.height();
    const QPointF o = viewOrigin();
    // Continuing that example with a shown area 960 wide at screen x 100, frame x 960 maps to 100
    // + (960 - 480) * 960 * 2 / 1920 = 580, the middle of the area.
    return QPointF(m_show.left() + (v.x() - o.x()) * m_show.width() * m_rx / mw,
        m_show.top() + (v.y() - o.y()) * m_show.height() * m_ry / mh);
}

QPointF ZYQCustomDrawRectDialog::globalToVirtual(const QPointF& g) const
{
    // The exact inverse of virtualToGlobal divides by the shown size, so an empty area yields the
    // range's corner instead.
    if (!hasRange() || m_show.width() <= 0 || m_show.height() <= 0)
        return QPointF(m_max.topLeft());
    const double mw = m_max.width(), mh = m_max.height();
    const QPointF o = viewOrigin();
    return QPointF(o.x() + (g.x() - m_show.left()) * mw / (m_show.width() * m_rx),
        o.y() + (g.y() - m_show.top()) * mh / (m_show.height() * m_ry));
}

QRect ZYQCustomDrawRectDialog::rectOnWindow() const
{
    if (!hasRange() || m_rect.isEmpty())
        return QRect();
    const QPointF a = virtualToGlobal(m_rect.topLeft()) - m_show.topLeft();
    // The far corner is x + width because QRect::bottomRight() lies one pixel short: x 100 with
    // width 50 ends at 150, while right() gives 149.
    const QPointF b
        = virtualToGlobal(QPointF(m_rect.x() + m_rect.width(), m_rect.y() + m_rect.height())) - m_show.topLeft();
    // Rounds outwards to whole pixels, so edges at 10.3 and 20.6 become 10 and 21.
    return QRectF(a, b).toAlignedRect();
}

QVector<QRect> ZYQCustomDrawRectDialog::handleRects() const
{
    const QRect r = rectOnWindow();
    if (r.isNull() || m_drawing)
        return {};
    const int h = kHandle / 2;
    const int xs[] = {r.left(), r.center().x(), r.right()};
    const int ys[] = {r.top(), r.center().y(), r.bottom()};
    QVector<QRect> rects;
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            // Skips the centre, leaving eight handles in the row order that hitEdges relies on.
            if (ix != 1 || iy != 1)
                rects.append(QRect(xs[ix] - h, ys[iy] - h, kHandle, kHandle));
        }
    }
    return rects;
}

int ZYQCustomDrawRectDialog::hitEdges(const QPoint& local) const
{
    const QVector<QRect> handles = handleRects();
    // Order of handleRects: top row, middle row without the centre, bottom row.
    static const int edges[] = {LeftEdge | TopEdge, TopEdge, RightEdge | TopEdge, LeftEdge, RightEdge,
        LeftEdge | BottomEdge, BottomEdge, RightEdge | BottomEdge};
    // The index links a handle to its edges, so both orders must change together. Where handles of
    // a small rectangle overlap, the earlier one wins, starting at the top left.
    for (int i = 0; i < handles.size(); ++i) {
        if (handles[i].contains(local))
            return edges[i];
    }
    return 0;
}

// --- mouse ------------------------------------------------------------------------------------

bool ZYQCustomDrawRectDialog::cDoMousePress(const QPoint& globalPos)
{
    if (!hasRange() || !m_show.contains(globalPos))
        return false;
    const QPoint local = globalPos - m_show.topLeft();
    if (m_drawing) {
        m_op = Draw;
        m_edges = 0;
    } else {
        const QRect r = rectOnWindow();
        if (r.isNull())
            return false;
        m_edges = hitEdges(local);
        // Handles are tested before the body because they overlap it. The grown rectangle includes
        // its interior, so a press given there also starts a move.
        if (m_edges)
            m_op = Resize;
        else if (r.adjusted(-kOutline, -kOutline, kOutline, kOutline).contains(local))
            m_op = Move;
        else
            return false;
    }
    m_pressGlobal = globalPos;
    m_lastGlobal = globalPos;
    // Moves and resizes are measured from this point and m_pressRect rather than from the previous
    // step, so rounding and clamping do not add up during a drag.
    m_pressVirtual = globalToVirtual(globalPos);
    m_pressRect = m_rect;
    // The grab keeps move events coming once the pointer leaves the thin masked outline.
    if (isVisible())
        grabMouse();
    return true;
}

void ZYQCustomDrawRectDialog::cDoMouseRelease()
{
    if (m_op == NoOp)
        return;
    // The operation is cleared before the signal goes out, so a slot that calls back in finds no
    // drag in progress.
    const Op op = m_op;
    m_op = NoOp;
    if (mouseGrabber() == this)
        releaseMouse();
    if (op == Draw) {
        // A click without movement still gives a rectangle, raised to the minimum size. Move and
        // resize need nothing here, since trackMove has already reported them.
        m_rect = clampedDrawn(m_pressVirtual, globalToVirtual(m_lastGlobal), true);
        // Cleared before changed(), so the new mask already includes the handles.
        m_drawing = false;
        changed();
    }
}

void ZYQCustomDrawRectDialog::trackMove(const QPoint& globalPos)
{
    // cDoMouseRelease takes no position and ends a drawing at this one.
    m_lastGlobal = globalPos;
    QRect next;
    switch (m_op) {
    case Draw:
        // Shown while drawing; clamped and raised to the minimum on release.
        m_rect = clampedDrawn(m_pressVirtual, globalToVirtual(globalPos), false);
        // No change signal during drawing; it comes once, at release.
        updateMask();
        update();
        return;
    case Move:
    case Resize: {
        const QPointF d = globalToVirtual(globalPos) - m_pressVirtual;
        // Screen distance is scaled to frame pixels: with a range 1920 wide shown on 960 pixels at
        // ratio 1, a 5 pixel drag is 10 frame pixels.
        const int dx = int(std::lround(d.x()));
        const int dy = int(std::lround(d.y()));
        next = m_op == Move ? clampedMove(dx, dy) : clampedResize(dx, dy);
        break;
    }
    case NoOp:
        return;
    }
    // A drag pushed against a limit keeps giving the same rectangle and so emits nothing.
    if (next != m_rect) {
        m_rect = next;
        changed();
    }
}

QRect ZYQCustomDrawRectDialog::clampedDrawn(const QPointF& a, const QPointF& b, bool raiseToMinimum) const
{
    // Right and bottom limits are exclusive, one past the last pixel, so widths are plain
    // differences.
    const int maxRight = m_max.x() + m_max.width();
    const int maxBottom = m_max.y() + m_max.height();
    // Sorting the two corners allows drawing in any direction: from x 500 to -20 in a range
    // starting at 0 gives 0..500.
    int x0 = qBound(m_max.x(), int(std::lround(qMin(a.x(), b.x()))), maxRight);
    int x1 = qBound(m_max.x(), int(std::lround(qMax(a.x(), b.x()))), maxRight);
    int y0 = qBound(m_max.y(), int(std::lround(qMin(a.y(), b.y()))), maxBottom);
    int y1 = qBound(m_max.y(), int(std::lround(qMax(a.y(), b.y()))), maxBottom);
    if (raiseToMinimum) {
        // Grow to the right and down, back inside the range where that passes its edge.
        const int w = qMin(qMax(x1 - x0, minWidth()), m_max.width());
        const int h = qMin(qMax(y1 - y0, minHeight()), m_max.height());
        // With a range 0..1920, x0 1900 and a width raised to 64, x0 moves back to 1856. Since w
        // never exceeds the range's width, x0 cannot pass the left limit.
        x0 = qMin(x0, maxRight - w);
        y0 = qMin(y0, maxBottom - h);
        x1 = x0 + w;
        y1 = y0 + h;
    }
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect ZYQCustomDrawRectDialog::clampedMove(int dx, int dy) const
{
    // Cutting the size to the range keeps the upper bound below from falling under the lower one.
    // In a range 0..1920, a 200 wide rectangle at 1700 dragged by 100 stops at 1720.
    const int w = qMin(m_pressRect.width(), m_max.width());
    const int h = qMin(m_pressRect.height(), m_max.height());
    const int x = qBound(m_max.x(), m_pressRect.x() + dx, m_max.x() + m_max.width() - w);
    const int y = qBound(m_max.y(), m_pressRect.y() + dy, m_max.y() + m_max.height() - h);
    return QRect(x, y, w, h);
}

QRect ZYQCustomDrawRectDialog::clampedResize(int dx, int dy) const
{
    const int maxRight = m_max.x() + m_max.width();
    const int maxBottom = m_max.y() + m_max.height();
    const int minW = qMin(minWidth(), m_max.width());
    const int minH = qMin(minHeight(), m_max.height());
    int left = m_pressRect.x();
    int top = m_pressRect.y();
    int right = left + m_pressRect.width();
    int bottom = top + m_pressRect.height();
    // Only the grabbed edges move and the opposite ones stay put. For 100..300 with a minimum of
    // 64, dragging the left edge by 250 stops at 236. The qMax keeps the bounds in order when the
    // right edge is close to the start of the range.
    if (m_edges & LeftEdge)
        left = qBound(m_max.x(), left + dx, qMax(m_max.x(), right - minW));
    // Mirrors the left edge: the minimum width sets the lower bound, itself capped at the range's
    // end.
    if (m_edges & RightEdge)
        right = qBound(qMin(maxRight, left + minW), right + dx, maxRight);
    if (m_edges & TopEdge)
        top = qBound(m_max.y(), top + dy, qMax(m_max.y(), bottom - minH));
    if (m_edges & BottomEdge)
        bottom = qBound(qMin(maxBottom, top + minH), bottom + dy, maxBottom);
    return QRect(left, top, right - left, bottom - top);
}

void ZYQCustomDrawRectDialog::changed()
{
    // Mask and repaint come before the signal, so the overlay's own state is up to date when slots
    // run.
    updateMask();
    update();
    emit cSigDrawRectChange();
}

void ZYQCustomDrawRectDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && cDoMousePress(event->globalPos()))
        event->accept();
    else
        event->ignore();
}

void ZYQCustomDrawRectDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_op != NoOp)
        trackMove(event->globalPos());
}

void ZYQCustomDrawRectDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Takes in the release position first, in case no move event reported it.
    if (m_op != NoOp)
        trackMove(event->globalPos());
    cDoMouseRelease();
}

void ZYQCustomDrawRectDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QRect r = rectOnWindow();
    if (!r.isNull() && r.contains(event->globalPos() - m_show.topLeft()))
        emit cSigFinish();
}

void ZYQCustomDrawRectDialog::wheelEvent(QWheelEvent* event)
{
    // Passes on the screen position and the vertical angle delta, which Qt counts in eighths of a
    // degree; the overlay does not change its own zoom.
    emit cSigWheelEvent(event->globalPosition().toPoint(), event->angleDelta().y());
    event->accept();
}

void ZYQCustomDrawRectDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Finish and cancel are only announced; the rectangle and the window stay as they are.
        emit cSigFinish();
        break;
    case Qt::Key_Escape:
        emit cSigCancel();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- look -------------------------------------------------------------------------------------

void ZYQCustomDrawRectDialog::updateMask()
{
    // Only the outline and handles are part of the window: without a compositor the rest would
    // cover the picture in black. An empty region would unset the mask, so keep one pixel.
    QRegion region;
    const QRect r = rectOnWindow();
    if (!r.isNull()) {
        const QRect outer = r.adjusted(-kOutline, -kOutline, kOutline, kOutline);
        // Cutting this out leaves a band around the outline. A rectangle 6 pixels or less in
        // either direction has no valid inner part and stays solid.
        const QRect inner = r.adjusted(kOutline, kOutline, -kOutline, -kOutline);
        region = QRegion(outer);
        if (inner.isValid())
            region -= QRegion(inner);
        for (const QRect& h : handleRects())
            region += h;
    }
    // Drops whatever zooming or panning has pushed outside the window.
    region &= QRegion(rect());
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1);
    // Drags call this at each step, so an unchanged mask is not sent to the window system again.
    if (region != mask())
        setMask(region);
}

void ZYQCustomDrawRectDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const QRect r = rectOnWindow();
    if (r.isNull())
        return;
    QPainter painter(this);
    // The 2 pixel pen fits inside the band of kOutline on each side, so the mask does not cut the
    // line.
    painter.setPen(QPen(m_colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    for (const QRect& h : handleRects())
        painter.drawRect(h);
}
