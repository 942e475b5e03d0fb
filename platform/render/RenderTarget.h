// The surface a renderer draws into: attached to one QWidget, it keeps the
// latest converted frame and how to show it under its own lock. Renderer
// threads hand frames over with present(); the widget paints the target in its
// paint event (through RenderWindowHook), so no widget is touched off the GUI thread.
#pragma once

#include "FrameScaler.h"

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QRect>
#include <QVector>
#include <QtGui/qwindowdefs.h>

#include <atomic>
#include <memory>

class QPainter;
class QWidget;
class RenderWindowHook;

class RenderTarget
{
public:
    // Normalised region: (left, right) horizontal, (top, bottom) vertical.
    struct RectF {
        float left = 0.0f;
        float right = 1.0f;
        float top = 0.0f;
        float bottom = 1.0f;
        bool operator==(const RectF& o) const
        {
            return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
        }
    };

    enum class Filter {
        Auto, // nearest while shrinking or magnified less than kSmoothFrom, smooth above
        Nearest,
        Smooth,
    };

    // A rectangle drawn over the frame, in normalised unrotated image coordinates.
    struct Overlay {
        RectF rect;
        QColor colour;
        float width = 1.0f;
        bool operator==(const Overlay& o) const { return rect == o.rect && colour == o.colour && width == o.width; }
    };

    // Everything that decides the picture besides the pixels.
    struct Scene {
        RectF source; // in coordinates of the rotated frame
        RectF destination; // in window coordinates
        float angle = 0.0f; // counter-clockwise degrees
        Filter filter = Filter::Auto;
        QVector<Overlay> overlays;
        bool operator==(const Scene& o) const
        {
            return source == o.source && destination == o.destination && angle == o.angle && filter == o.filter
                && overlays == o.overlays;
        }
    };

    // Auto smooths from this magnification on: below it a plain scale shows every
    // frame pixel on one or two window pixels, as sharp as the frame, at a fraction of the cost.
    static constexpr double kSmoothFrom = 1.5;

    ~RenderTarget();

    // The target of a window id, null when none is attached yet. Any thread.
    static std::shared_ptr<RenderTarget> find(WId hWnd);
    // Attaches a target to the widget (once; later calls return the same). GUI thread.
    static std::shared_ptr<RenderTarget> attach(QWidget* pWidget);
    // Asks the GUI thread to attach a target to the widget of that id. Any thread.
    static void requestAttach(WId hWnd);

    // Takes the frame (a shallow copy: the renderer writes only buffers no
    // target holds) and asks the widget to repaint. frameKey names the frame: the same key and
    // scene again change nothing. Any thread.
    void present(const QImage& frame, quint64 frameKey, const Scene& scene);

    // Paints the frame into bounds of the widget. GUI thread, from its paint event.
    void paint(QPainter& painter, const QRect& bounds);

    bool hasFrame() const;
    QSize frameSize() const;
    // Window pixels per pixel of a frame of this size under the current scene, in
    // the larger direction, as of the last paint; 0 before the first paint. Any thread.
    double displayScale(const QSize& frame) const;
    // Frames handed over and paint events served since attachment.
    quint64 presentCount() const { return m_presentCount.load(); }
    quint64 paintCount() const { return m_paintCount.load(); }

private:
    friend class RenderWindowHook;
    RenderTarget() = default;
    void requestUpdate();
    void detachHook();
    // The window-id registry, kept by the hook.
    static void registerWindow(WId hWnd, const std::shared_ptr<RenderTarget>& pTarget);
    static void unregisterWindow(WId hWnd, const RenderTarget* pTarget);

    mutable QMutex m_lock;
    QImage m_frame;
    quint64 m_frameKey = 0;
    Scene m_scene;
    QRect m_paintedBounds;
    RenderWindowHook* m_pHook = nullptr; // guarded by m_lock; cleared when the widget goes
    std::atomic<bool> m_updatePending{false};
    // The frame drawn at window size, kept while frame, regions and bounds stay.
    FrameScaler m_scaler;
    quint64 m_scaledKey = 0;
    QRectF m_scaledSource;
    QRectF m_scaledDestination;
    QRect m_scaledBounds;
    bool m_scaledSmooth = false;
    std::atomic<quint64> m_presentCount{0};
    std::atomic<quint64> m_paintCount{0};
};
