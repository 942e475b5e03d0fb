#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// A rectangle drawn or edited over an image area. A frameless, translucent tool window that
// lies over the area in global coordinates; the rectangle is in frame pixels (virtual
// coordinates) inside a max range, mapped through the view's zoom and viewport centre.
// Without a compositing manager the window is masked to its outline and handles, so the
// picture stays visible and other presses fall through to the view, which offers them here.
class ZYQCustomDrawRectDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ZYQCustomDrawRectDialog(QWidget* parent = nullptr);

    void cSetShowArea(const QRect& globalArea);
    // At least 1: how much larger the whole max range is shown than the window.
    void cSetZoomInRatio(float rx, float ry);
    // Normalised centre of the visible part of the max range.
    void cSetViewportPos(float cx, float cy);
    void cSetVirtualMaxRange(int x, int y, int width, int height);
    void cSetVirtualMinRange(int width, int height);
    // (0, 0, 0, 0) is no rectangle.
    void cSetVirtualRect(int x, int y, int width, int height);
    void cGetVirtualRect(int& x, int& y, int& width, int& height) const;
    void cGetVirtualMaxRange(int& x, int& y, int& width, int& height) const;
    void cSetDrawingMode(bool drawing);
    bool cDrawingMode() const { return m_drawing; }
    void cSetDrawRectColor(const QColor& colour);

    // True when the press (global) was taken: anywhere in the area while drawing, else on the
    // rectangle or a handle. The moves are then tracked here until the release.
    bool cDoMousePress(const QPoint& globalPos);
    void cDoMouseRelease();
    bool cIsMousePressed() const { return m_op != NoOp; }

    // Global position of a frame pixel, and back.
    QPointF virtualToGlobal(const QPointF& v) const;
    QPointF globalToVirtual(const QPointF& g) const;

signals:
    void cSigWheelEvent(QPoint globalPos, int delta);
    void cSigDrawRectChange();
    void cSigFinish();
    void cSigCancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Op { NoOp, Draw, Move, Resize };
    // Edges a resize moves.
    enum Edge { LeftEdge = 1, RightEdge = 2, TopEdge = 4, BottomEdge = 8 };

    bool hasRange() const { return m_max.width() > 0 && m_max.height() > 0; }
    QPointF viewOrigin() const;
    QRect rectOnWindow() const;
    QVector<QRect> handleRects() const;
    int hitEdges(const QPoint& local) const;
    void trackMove(const QPoint& globalPos);
    QRect clampedDrawn(const QPointF& a, const QPointF& b, bool raiseToMinimum) const;
    QRect clampedMove(int dx, int dy) const;
    QRect clampedResize(int dx, int dy) const;
    int minWidth() const { return qMax(1, m_minWidth); }
    int minHeight() const { return qMax(1, m_minHeight); }
    void changed();
    void updateMask();

    QRect m_show;
    float m_rx = 1.f;
    float m_ry = 1.f;
    float m_cx = 0.5f;
    float m_cy = 0.5f;
    QRect m_max;
    int m_minWidth = 0;
    int m_minHeight = 0;
    QRect m_rect;
    bool m_drawing = false;
    QColor m_colour = QColor(0x0f, 0x6a, 0xf3);

    Op m_op = NoOp;
    int m_edges = 0;
    QPoint m_pressGlobal;
    QPoint m_lastGlobal;
    QPointF m_pressVirtual;
    QRect m_pressRect;
};
