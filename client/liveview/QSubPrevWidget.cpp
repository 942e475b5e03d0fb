/*
 * Shows a small view of the whole image and lets the user move or zoom the part seen in the main
 * preview. The source draws into a child window whose handle is registered by AddSubPort, and this
 * widget handles the mouse above it. A press reads the visible region from the preview, moves
 * shift that copy and send it back, and the wheel passes on a zoom point. Regions are fractions
 * from 0 to 1 in image orientation, so camera rotation is converted both ways.
 */
#include "QSubPrevWidget.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalTask.h"
#include "QPreviewWidget.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Keeps a (lo, hi) pair of width w inside 0..1 after a move.
void keepInside(float& lo, float& hi, float w)
{
    // Each end is clamped to limits that differ by w, so the width survives. With w = 0.4, a pair
    // of -0.1 and 0.3 becomes 0 and 0.4.
    if (lo < 0)
        lo = 0;
    if (lo > 1 - w)
        lo = 1 - w;
    if (hi > 1)
        hi = 1;
    if (hi < w)
        hi = w;
}

} // namespace

QSubPrevWidget::QSubPrevWidget(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(backgroundRole(), QColor(QStringLiteral("#000000")));
    setPalette(pal);
    m_pDisplayWnd = new QWidget(this);
    // The child needs a native window for its handle; this attribute keeps its parents from being
    // made native too.
    m_pDisplayWnd->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_pDisplayWnd->setAttribute(Qt::WA_NativeWindow);
    // Mouse events must reach this widget, whose handlers do the dragging, and not stop at the
    // child that covers it.
    m_pDisplayWnd->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDisplayWnd->setFixedSize(0, 0);
    setStyleSheet(QStringLiteral("border:0px solid %1;").arg(QStringLiteral("#FF3030")));
    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addWidget(m_pDisplayWnd, 0, 0);
    setMouseTracking(true);
    hide();
}

// Looked up on each call instead of being kept; local files and an empty view have negative ids
// and get null.
QCameraTask* QSubPrevWidget::CameraTask() const
{
    if (m_nCameraID < 0)
        return nullptr;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

void QSubPrevWidget::SetPreviewWidget(QPreviewWidget* pPreview)
{
    m_pPreview = pPreview;
}

QPreviewWidget* QSubPrevWidget::Preview() const
{
    return m_pPreview;
}

void QSubPrevWidget::AddSubPort(int nCameraID)
{
    // Id and handle are stored even for -1, where nothing is registered. Ids below -1 go to the
    // local task, ids from 0 up to the camera.
    m_nCameraID = nCameraID;
    m_hWnd = m_pDisplayWnd->winId();
    if (nCameraID < -1) {
        if (m_pLocalTask)
            m_pLocalTask->AddSubPort(m_hWnd, true);
        return;
    }
    if (nCameraID == -1)
        return;
    if (QCameraTask* pTask = CameraTask()) {
        pTask->AddSubPort(m_hWnd, true);
        pTask->ReapplyRotate();
    }
}

// Keeps the stored id, so a later UpdateSubViewSize registers the port again.
void QSubPrevWidget::DelSubPort()
{
    if (m_nCameraID >= 0) {
        if (QCameraTask* pTask = CameraTask())
            pTask->DelSubPort();
    } else if (m_nCameraID < -1 && m_pLocalTask) {
        m_pLocalTask->DelSubPort();
    }
}

void QSubPrevWidget::UpdateSubViewSize()
{
    // The 4 pixels are the layout's margins of 2 on both sides; max keeps a tiny widget from
    // giving a negative size.
    m_pDisplayWnd->setFixedSize(std::max(width() - 4, 0), std::max(height() - 4, 0));
    AddSubPort(m_nCameraID);
}

// Turns an image region into the area it covers in the rotated view. At 270 degrees, left 0.1,
// right 0.3, top 0.2, bottom 0.6 become x 0.4 to 0.8 and y 0.1 to 0.3. Without a camera task the
// region is used as it is.
QRectF QSubPrevWidget::RegionArea(const tagFRRectF& r) const
{
    if (m_nCameraID == -1)
        return QRectF();
    float x0 = r.fLeft, x1 = r.fRight, y0 = r.fTop, y1 = r.fBottom;
    if (QCameraTask* pTask = CameraTask()) {
        if (pTask->IsRotated180()) {
            x0 = 1 - r.fRight;
            x1 = 1 - r.fLeft;
            y0 = 1 - r.fBottom;
            y1 = 1 - r.fTop;
        } else if (pTask->IsRotated270()) {
            x0 = 1 - r.fBottom;
            x1 = 1 - r.fTop;
            y0 = r.fLeft;
            y1 = r.fRight;
        } else if (!pTask->IsNotRotated()) {
            x0 = r.fTop;
            x1 = r.fBottom;
            y0 = 1 - r.fRight;
            y1 = 1 - r.fLeft;
        }
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

bool QSubPrevWidget::ReadRegion()
{
    QPreviewWidget* pPreview = Preview();
    if (!pPreview)
        return false;
    tagFRRectF dest;
    // Only the source region is kept; the destination rectangle is just required by the call.
    pPreview->GetDisplayRect(m_region, dest);
    return true;
}

void QSubPrevWidget::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    // Cleared first, so a press outside the region can't carry on an earlier drag.
    m_bGrabbed = false;
    if (!ReadRegion() || width() <= 0 || height() <= 0)
        return;
    const QRectF area = RegionArea(m_region);
    const double px = double(event->pos().x()) / width();
    const double py = double(event->pos().y()) / height();
    if (px > area.left() && px < area.right() && py > area.top() && py < area.bottom()) {
        m_bGrabbed = true;
        m_ptLast = event->pos();
    }
}

void QSubPrevWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPressed || !m_bGrabbed || width() <= 0 || height() <= 0)
        return;
    const float du = float(event->pos().x() - m_ptLast.x()) / width();
    const float dv = float(event->pos().y() - m_ptLast.y()) / height();
    // Each event adds only the step since the last one, so the position is renewed even if the
    // region can't follow.
    m_ptLast = event->pos();
    float dLR = du;
    float dTB = dv;
    if (m_nCameraID >= 0) {
        QCameraTask* pTask = CameraTask();
        if (!pTask)
            return;
        // Undoes the mapping of RegionArea for a movement. At 270 degrees the view's x runs
        // against the image's top-to-bottom axis, so dragging right by 0.1 moves the region up by
        // 0.1.
        if (pTask->IsRotated180()) {
            dLR = -du;
            dTB = -dv;
        } else if (pTask->IsRotated270()) {
            dLR = dv;
            dTB = -du;
        } else if (!pTask->IsNotRotated()) {
            dLR = -dv;
            dTB = du;
        }
    }
    // Measured before the shift, so that keepInside can restore the same size at the border.
    const float w = m_region.fRight - m_region.fLeft;
    const float h = m_region.fBottom - m_region.fTop;
    m_region.fLeft += dLR;
    m_region.fRight += dLR;
    m_region.fTop += dTB;
    m_region.fBottom += dTB;
    keepInside(m_region.fLeft, m_region.fRight, w);
    keepInside(m_region.fTop, m_region.fBottom, h);
    if (QPreviewWidget* pPreview = Preview())
        pPreview->SetSourceRect(&m_region);
}

void QSubPrevWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    m_bPressed = false;
}

void QSubPrevWidget::wheelEvent(QWheelEvent* event)
{
    if (!CameraTask() || !ReadRegion() || width() <= 0 || height() <= 0)
        return;
    const QRectF area = RegionArea(m_region);
    const QPointF pos = event->position();
    const float px = float(pos.x() / width());
    const float py = float(pos.y() / height());
    // Being strictly inside also means the area has a width and height above 0, so the divisions
    // below can't divide by zero.
    if (!(px > area.left() && px < area.right() && py > area.top() && py < area.bottom()))
        return;
    // The point is passed on relative to the visible area: px = 0.5 in an area from 0.4 to 0.8
    // gives 0.25.
    const float rx = (px - float(area.left())) / float(area.width());
    const float ry = (py - float(area.top())) / float(area.height());
    if (QPreviewWidget* pPreview = Preview())
        pPreview->ZoomAtPosition(event->angleDelta().y(), QPointF(double(rx), double(ry)));
}

void QSubPrevWidget::paintEvent(QPaintEvent* event)
{
    QCameraTask* pTask = CameraTask();
    // Until the camera has an image, the widget is filled with dark grey in place of its black
    // background.
    if (pTask && !pTask->HasImage()) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(QStringLiteral("#262626")));
    }
    QWidget::paintEvent(event);
}
