/*
 * Draws a vertical line in a plot's axis rects at the whole-number key nearest the mouse and
 * carries the position over to linked plots. MouseMoveHandle() writes mode and position into the
 * CrossLineState, and the layer's replot leads to draw(), which snaps to a key, reports a change
 * and stores the resulting pixel. The list of linked plots is one static list shared by all
 * instances, so a link made through one object is seen by the others.
 */
#include "CrossLinePlot.h"

#include <cmath>

namespace {

const char* const kLayer = "crossline";

QList<CrossLinePlot*>& linkedPlots()
{
    static QList<CrossLinePlot*> s_linkedPlots;
    return s_linkedPlots;
}

} // namespace

CrossLinePlot::CrossLinePlot(QCustomPlot* plot)
    : QCPLayerable(plot, QString(), nullptr)
    , m_pState(new CrossLineState)
{
    m_pState->pPlot = plot;
    m_pState->pen = QPen(QBrush(Qt::black), 1, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin);
    m_pState->pen.setDashPattern({3, 4, 9, 4});
    if (plot) {
        // The layer is looked up by name first, so a second cross line on the same plot joins the
        // existing layer.
        if (!plot->layer(QString::fromLatin1(kLayer)))
            plot->addLayer(QString::fromLatin1(kLayer), nullptr, QCustomPlot::limAbove);
        QCPLayer* pLayer = plot->layer(QString::fromLatin1(kLayer));
        // Buffered, so a replot of the layer repaints only the line.
        pLayer->setMode(QCPLayer::lmBuffered);
        setLayer(pLayer);
        connect(plot, &QCustomPlot::mouseMove, this, &CrossLinePlot::MouseMoveHandle);
    }
}

CrossLinePlot::~CrossLinePlot()
{
    // followOthers() dereferences every entry of the shared list, so a destroyed object must not
    // stay in it.
    linkedPlots().removeAll(this);
    delete m_pState;
}

void CrossLinePlot::applyDefaultAntialiasingHint(QCPPainter*) const {}

void CrossLinePlot::replotLayer()
{
    if (layer())
        layer()->replot();
}

void CrossLinePlot::setLineMode(int nMode)
{
    if (nMode != 1 && nMode != 2 && nMode != 4 && nMode != 6)
        return;
    m_pState->nLineMode = nMode;
    replotLayer();
    // Of the modes set here only hiding is passed on; the linked plots otherwise follow the mouse
    // handler.
    if (nMode == 1)
        followOthers(1, QPoint());
}

void CrossLinePlot::followOthers(int nMode, QPoint pos)
{
    for (CrossLinePlot* p : linkedPlots()) {
        if (p == this)
            continue;
        // The state is written directly instead of through setLineMode(), which would call
        // followOthers() again for mode 1.
        p->m_pState->nLineMode = nMode;
        p->m_pState->ptMouse = pos;
        p->m_pState->fPixelX = m_pState->fPixelX;
        p->replotLayer();
    }
}

void CrossLinePlot::setLinePen(const QPen& pen)
{
    m_pState->pen = pen;
}

void CrossLinePlot::setCrossPos(QPoint pos, double fPixelX)
{
    // A null point, that is (0, 0), stands for no position and hides the line.
    m_pState->nLineMode = pos.isNull() ? 1 : 2;
    m_pState->ptMouse = pos;
    m_pState->fPixelX = fPixelX;
    replotLayer();
}

void CrossLinePlot::setLayerVisible(bool bVisible)
{
    if (layer())
        layer()->setVisible(bVisible);
}

bool CrossLinePlot::isLineShown(int nType) const
{
    if (nType == 1)
        return m_pState->nLineMode & 4;
    if (nType == 2)
        return m_pState->nLineMode & 2;
    return false;
}

int CrossLinePlot::nearestIndex(const QVector<double>& values, double x)
{
    if (values.isEmpty())
        return -1;
    // Bisects until two neighbours remain, then compares distances. For {1, 2, 3, 4} and x = 2.5
    // the bounds go from 0..3 to 1..3 to 1..2, and the tie at 0.5 picks index 2.
    int lo = 0, hi = values.size() - 1;
    while (lo != hi) {
        if (hi == lo + 1)
            return std::fabs(values[hi] - x) <= std::fabs(x - values[lo]) ? hi : lo;
        const int mid = (lo + hi) / 2;
        if (x > values[mid])
            lo = mid;
        else if (x < values[mid])
            hi = mid;
        else
            return mid;
    }
    return lo;
}

bool CrossLinePlot::linkPlot(CrossLinePlot* other)
{
    if (!other)
        return false;
    QList<CrossLinePlot*>& list = linkedPlots();
    if (!list.contains(this))
        list.append(this);
    // This plot has already joined the list here, so linking a plot to itself also ends in false.
    if (list.contains(other))
        return false;
    QCustomPlot* pPlot = other->m_pState->pPlot;
    // A linked plot gives up its x tick labels; unlinkPlot() turns them on again.
    if (pPlot && pPlot->xAxis && pPlot->xAxis->tickLabels())
        pPlot->xAxis->setTickLabels(false);
    list.append(other);
    return true;
}

bool CrossLinePlot::unlinkPlot(CrossLinePlot* item)
{
    QList<CrossLinePlot*>& list = linkedPlots();
    if (!item || !list.contains(item))
        return false;
    QCustomPlot* pPlot = item->m_pState->pPlot;
    if (pPlot && pPlot->xAxis && !pPlot->xAxis->tickLabels())
        pPlot->xAxis->setTickLabels(true);
    list.removeAll(item);
    return true;
}

void CrossLinePlot::MouseMoveHandle(QMouseEvent* event)
{
    m_pState->ptMouse = event->pos();
    QCustomPlot* pPlot = m_pState->pPlot;
    bool bInside = false;
    if (pPlot) {
        for (QCPAxisRect* pRect : pPlot->axisRects()) {
            const QRect rc = pRect->rect();
            const QPoint p = m_pState->ptMouse;
            // QRect::right() and bottom() name the last pixel inside, so the + 1 accepts one pixel
            // more on those two sides.
            if (p.x() >= rc.left() && p.x() <= rc.right() + 1 && p.y() >= rc.top() && p.y() <= rc.bottom() + 1) {
                bInside = true;
                break;
            }
        }
    }
    if (!bInside) {
        m_pState->nLineMode = 1;
        replotLayer();
        followOthers(1, QPoint());
        return;
    }
    m_pState->nLineMode = 6;
    replotLayer();
    // The replot before this call lets draw() update fPixelX, which followOthers() copies. The
    // others get mode 2, the vertical bit alone, while the plot under the mouse holds 6.
    followOthers(m_pState->ptMouse.isNull() ? 1 : 2, m_pState->ptMouse);
    replotLayer();
}

void CrossLinePlot::draw(QCPPainter* painter)
{
    m_pState->pPainter = painter;
    painter->setPen(m_pState->pen);
    QCustomPlot* pPlot = m_pState->pPlot;
    if (!pPlot || !(m_pState->nLineMode & 2))
        return;
    for (QCPAxisRect* pRect : pPlot->axisRects()) {
        if (m_pState->ptMouse.isNull())
            continue;
        QCPAxis* pAxis = pRect->axis(QCPAxis::atBottom);
        if (!pAxis)
            continue;
        const QCPRange range = pAxis->range();
        QVector<double> keys;
        // Both ends are rounded up: a range of 0.4 to 5.2 gives the keys 1 to 6.
        for (double k = std::ceil(range.lower); k <= std::ceil(range.upper); k += 1)
            keys.append(k);
        if (keys.size() <= 2)
            continue;
        const double x = pAxis->pixelToCoord(m_pState->ptMouse.x());
        const double tick = keys[nearestIndex(keys, x)];
        // Mouse moves within the same key stay silent. The signal goes out in the middle of
        // painting, so directly connected slots run before the line is drawn.
        if (tick != m_fTick) {
            m_fTick = tick;
            emit sigTickChanged(tick);
        }
        m_pState->fPixelX = pAxis->coordToPixel(tick);
        painter->drawLine(QLineF(m_pState->fPixelX, pRect->bottom(), m_pState->fPixelX, pRect->top()));
    }
}
