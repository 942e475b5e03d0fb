#include "RenderTarget.h"

#include "RenderWindowHook.h"

#include <QCoreApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

struct WindowRegistry {
    QMutex lock;
    QHash<WId, std::shared_ptr<RenderTarget>> targets;
    QSet<WId> pendingAttach;
};

WindowRegistry& registry()
{
    static WindowRegistry* s_pRegistry = new WindowRegistry; // outlives every static target
    return *s_pRegistry;
}

// Maps image pixels to the pixels of the frame turned counter-clockwise by angle.
QTransform rotationTransform(const QSize& size, float angle)
{
    QTransform turn;
    turn.rotate(-angle); // Qt's positive angle turns clockwise on screen
    const QRectF bounds = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    return turn * QTransform::fromTranslate(-bounds.left(), -bounds.top());
}

QRectF toPixels(const RenderTarget::RectF& r, const QRectF& whole)
{
    return QRectF(whole.x() + r.left * whole.width(), whole.y() + r.top * whole.height(),
        (r.right - r.left) * whole.width(), (r.bottom - r.top) * whole.height());
}

// The 32-bit image the painter draws into by a whole-pixel offset, as widgets draw
// into their window's backing store on the raster engine, and the part of it the
// paint may touch; null where pixels cannot be written past the painter.
QImage* paintedImage(QPainter& painter, QPoint* pOffset, QRegion* pClip)
{
    QPaintEngine* pEngine = painter.paintEngine();
    if (!pEngine || pEngine->type() != QPaintEngine::Raster || painter.hasClipping() || painter.opacity() < 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintDevice* pDevice = pEngine->paintDevice();
    if (!pDevice || pDevice->devType() != QInternal::Image)
        return nullptr;
    auto* pImage = static_cast<QImage*>(pDevice);
    if ((pImage->format() != QImage::Format_RGB32 && pImage->format() != QImage::Format_ARGB32_Premultiplied)
        || pImage->devicePixelRatioF() != 1.0)
        return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    *pOffset = QPoint(int(t.dx()), int(t.dy()));
    const QRegion system = pEngine->systemClip();
    *pClip = system.isEmpty() ? QRegion(pImage->rect()) : system;
    return pImage;
}

} // namespace

RenderTarget::~RenderTarget() = default;

std::shared_ptr<RenderTarget> RenderTarget::find(WId hWnd)
{
    WindowRegistry& reg = registry();
    QMutexLocker locker(&reg.lock);
    return reg.targets.value(hWnd);
}

std::shared_ptr<RenderTarget> RenderTarget::attach(QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    if (auto* pHook = pWidget->findChild<RenderWindowHook*>(QString(), Qt::FindDirectChildrenOnly))
        return pHook->target();
    std::shared_ptr<RenderTarget> pTarget(new RenderTarget);
    new RenderWindowHook(pWidget, pTarget); // owned by the widget
    return pTarget;
}

void RenderTarget::requestAttach(WId hWnd)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || !hWnd)
        return;
    {
        WindowRegistry& reg = registry();
        QMutexLocker locker(&reg.lock);
        if (reg.targets.contains(hWnd) || reg.pendingAttach.contains(hWnd))
            return;
        reg.pendingAttach.insert(hWnd);
    }
    QMetaObject::invokeMethod(
        pApp,
        [hWnd] {
            {
                WindowRegistry& reg = registry();
                QMutexLocker locker(&reg.lock);
                reg.pendingAttach.remove(hWnd);
            }
            attach(QWidget::find(hWnd));
        },
        Qt::QueuedConnection);
}

void RenderTarget::registerWindow(WId hWnd, const std::shared_ptr<RenderTarget>& pTarget)
{
    WindowRegistry& reg = registry();
    QMutexLocker locker(&reg.lock);
    reg.targets.insert(hWnd, pTarget);
}

void RenderTarget::unregisterWindow(WId hWnd, const RenderTarget* pTarget)
{
    WindowRegistry& reg = registry();
    QMutexLocker locker(&reg.lock);
    auto it = reg.targets.find(hWnd);
    if (it != reg.targets.end() && it.value().get() == pTarget)
        reg.targets.erase(it);
}

void RenderTarget::present(const QImage& frame, quint64 frameKey, const Scene& scene)
{
    if (frame.isNull())
        return;
    {
        QMutexLocker locker(&m_lock);
        const bool newFrame = frameKey != m_frameKey || m_frame.isNull();
        if (!newFrame && scene == m_scene)
            return; // a redraw of the same picture (the sub view redraws every 30 ms)
        if (newFrame) {
            m_frame = frame; // shares the renderer's buffer; the renderer never writes a shared one
            m_frameKey = frameKey;
        }
        m_scene = scene;
        ++m_presentCount;
    }
    requestUpdate();
}

void RenderTarget::requestUpdate()
{
    if (m_updatePending.exchange(true))
        return; // one queued update serves every frame until the widget repaints
    QMutexLocker locker(&m_lock);
    if (m_pHook)
        QMetaObject::invokeMethod(m_pHook, "onUpdateRequested", Qt::QueuedConnection);
    else
        m_updatePending = false;
}

void RenderTarget::detachHook()
{
    QMutexLocker locker(&m_lock);
    m_pHook = nullptr;
}

bool RenderTarget::hasFrame() const
{
    QMutexLocker locker(&m_lock);
    return !m_frame.isNull();
}

QSize RenderTarget::frameSize() const
{
    QMutexLocker locker(&m_lock);
    return m_frame.size();
}

double RenderTarget::displayScale(const QSize& frame) const
{
    QMutexLocker locker(&m_lock);
    if (m_paintedBounds.isEmpty() || frame.isEmpty())
        return 0.0;
    const QSizeF rotated = rotationTransform(frame, m_scene.angle).mapRect(QRectF(QPointF(0, 0), QSizeF(frame))).size();
    const QRectF source = toPixels(m_scene.source, QRectF(QPointF(0, 0), rotated));
    const QRectF destination = toPixels(m_scene.destination, QRectF(m_paintedBounds));
    if (source.width() <= 0 || source.height() <= 0)
        return 0.0;
    return std::max(destination.width() / source.width(), destination.height() / source.height());
}

void RenderTarget::paint(QPainter& painter, const QRect& bounds)
{
    QMutexLocker locker(&m_lock);
    ++m_paintCount;
    m_paintedBounds = bounds;
    if (m_frame.isNull() || bounds.isEmpty())
        return;

    painter.save();

    const QTransform toRotated = rotationTransform(m_frame.size(), m_scene.angle);
    const QRectF rotated = toRotated.mapRect(QRectF(QPointF(0, 0), QSizeF(m_frame.size())));
    const QRectF source = toPixels(m_scene.source, QRectF(QPointF(0, 0), rotated.size()));
    const QRectF destination = toPixels(m_scene.destination, QRectF(bounds));
    // Black around the picture only; the picture itself covers the rest.
    const QRect inner(QPoint(int(std::ceil(destination.left())), int(std::ceil(destination.top()))),
        QPoint(int(std::floor(destination.right())) - 1, int(std::floor(destination.bottom())) - 1));
    const QRegion outside = QRegion(bounds) - QRegion(inner.intersected(bounds));
    for (const QRect& r : outside)
        painter.fillRect(r, Qt::black);
    if (source.width() > 0 && source.height() > 0 && destination.width() > 0 && destination.height() > 0) {
        const qreal sx = destination.width() / source.width();
        const qreal sy = destination.height() / source.height();
        const QTransform view = QTransform::fromTranslate(-source.x(), -source.y()) * QTransform::fromScale(sx, sy)
            * QTransform::fromTranslate(destination.x(), destination.y());
        const QTransform imageToWindow = toRotated * view;

        bool smooth = m_scene.filter == Filter::Smooth;
        if (m_scene.filter == Filter::Auto)
            smooth = sx >= kSmoothFrom || sy >= kSmoothFrom;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        // Off a raster window, the painter's plain scale of the window's own format is the fastest.
        const bool painterScales = !smooth && m_frame.format() == QImage::Format_RGB32;
        QPoint offset;
        QRegion clip;
        QImage* pInto = nullptr;
        if (!smooth && toRotated.isIdentity() && m_frame.format() != QImage::Format_Grayscale8
            && FrameScaler::handles(m_frame.format()))
            pInto = paintedImage(painter, &offset, &clip);
        if (pInto) {
            // The plain scale of 24- and 32-bit frames, one pass straight into the window.
            m_scaler.scaleInto(m_frame, source, destination, bounds, *pInto, offset, clip);
        } else if (toRotated.isIdentity() && !painterScales && FrameScaler::handles(m_frame.format())) {
            // Scaled and converted once per frame, then copied: a window-aligned clip
            // keeps the copy on Qt's plain blit.
            const QRect covered = FrameScaler::covered(destination, bounds);
            painter.setClipRect(covered, Qt::IntersectClip);
            if (m_scaledKey != m_frameKey || m_scaledSource != source || m_scaledDestination != destination
                || m_scaledBounds != bounds || m_scaledSmooth != smooth) {
                m_scaler.scale(m_frame, source, destination, bounds, smooth);
                m_scaledKey = m_frameKey;
                m_scaledSource = source;
                m_scaledDestination = destination;
                m_scaledBounds = bounds;
                m_scaledSmooth = smooth;
            }
            painter.drawImage(covered.topLeft(), m_scaler.image());
        } else if (toRotated.isIdentity()) {
            painter.setClipRect(destination, Qt::IntersectClip);
            // Qt's scaled-blit path; a full transform goes through the slower texture fill.
            painter.drawImage(destination, m_frame, source);
        } else {
            painter.setClipRect(destination, Qt::IntersectClip);
            painter.setWorldTransform(imageToWindow);
            painter.drawImage(QPointF(0, 0), m_frame);
        }

        painter.setWorldTransform(QTransform());
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRectF imageRect(QPointF(0, 0), QSizeF(m_frame.size()));
        for (const Overlay& overlay : m_scene.overlays) {
            QRectF r = imageToWindow.mapRect(toPixels(overlay.rect, imageRect));
            // Keep the whole line inside the rectangle, so a marker on the border stays visible.
            const qreal half = overlay.width / 2.0;
            r.adjust(half, half, -half, -half);
            QPen pen(overlay.colour);
            pen.setWidthF(overlay.width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
    }
    painter.restore();
}
