#ifndef QSUBPREVWIDGET_H
#define QSUBPREVWIDGET_H

#include "FastRender.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QCameraTask;
class QLocalTask;
class QPreviewWidget;

// The overview in a render view's corner: the whole image through the
// renderer's second port; a drag moves the part the preview shows, the wheel
// zooms the preview.
class QSubPrevWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QSubPrevWidget(QWidget* parent = nullptr);

    void AddSubPort(int nCameraID);
    void DelSubPort();
    void UpdateSubViewSize();
    void SetLocalTask(QLocalTask* pTask) { m_pLocalTask = pTask; }
    // The view's preview, whose part the overview shows and moves.
    void SetPreviewWidget(QPreviewWidget* pPreview);
    // "Updates off" leaves the renderer's picture alone; the inner window keeps repainting.
    void SetDisplayUpdatesEnabled(bool bEnabled) { m_bDisplayUpdates = bEnabled; }
    bool IsDisplayUpdatesEnabled() const { return m_bDisplayUpdates; }
    QWidget* GetDisplayWidget() const { return m_pDisplayWnd; }
    int GetCameraID() const { return m_nCameraID; }
    // The region's area in the overview, in fractions: x from, x to, y from, y to.
    QRectF RegionArea(const tagFRRectF& region) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCameraTask* CameraTask() const;
    QPreviewWidget* Preview() const;
    bool ReadRegion();

    int m_nCameraID = -1;
    QWidget* m_pDisplayWnd = nullptr;
    WId m_hWnd = 0;
    QLocalTask* m_pLocalTask = nullptr;
    QPointer<QPreviewWidget> m_pPreview;
    bool m_bPressed = false;
    bool m_bGrabbed = false;
    QPoint m_ptLast;
    tagFRRectF m_region = {0.0f, 1.0f, 0.0f, 1.0f};
    bool m_bDisplayUpdates = true;
};

#endif // QSUBPREVWIDGET_H
