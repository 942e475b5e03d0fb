// The preview's pointer, keyboard and listener handling and its drawing tools.
#include "QPreviewWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "StructDrawRectInfo.h"
#include "YVSListenManager.h"
#include "ZYQCustomDrawRectDialog.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Size in preview pixels that moveROIButtons uses to hang the button bar on the drawn rectangle's
// corner and keep it inside the preview.
const int kBarWidth = 104;
const int kBarHeight = 26;

// The index is the contract: 0 and 1 are the offsets, 2 and 3 the width and height. The code below
// addresses the items by these positions, so the three tables must keep the same order.
const char* const kROINames[] = {"Custom_OffsetX", "Custom_OffsetY", "Custom_Width", "Custom_Height"};
const char* const kAOINames[] = {"Custom_AOIOffsetX", "Custom_AOIOffsetY", "Custom_AOIWidth", "Custom_AOIHeight"};
const char* const kImageNames[] = {"OffsetX", "OffsetY", "Width", "Height"};

// One hook for the whole process, shared by the previews of different cameras; the camera id
// passed along selects the items.
QPreviewWidget::FeatureItemHook g_featureItemHook = nullptr;

// Until the feature panel installs its hook the items count as missing.
bool readItems(int nCameraID, const char* const* names, QPreviewWidget::ItemValue* values)
{
    // Stops at the first item that is missing, so after false the array may be partly filled and
    // callers drop it whole.
    if (!g_featureItemHook)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!g_featureItemHook(nCameraID, QString::fromLatin1(names[i]), &values[i], false))
            return false;
    return true;
}

// Counterpart of readItems: it hands over value, minimum and maximum together, so the array should
// come from a successful read with only the intended fields changed. Results of the single writes
// are not reported.
void writeItems(int nCameraID, const char* const* names, QPreviewWidget::ItemValue* values)
{
    if (!g_featureItemHook)
        return;
    for (int i = 0; i < 4; ++i)
        g_featureItemHook(nCameraID, QString::fromLatin1(names[i]), &values[i], true);
}

// Pans one (lo, hi) pair without leaving 0..1.
void heldPan(float& lo, float& hi, float d)
{
    // The span hi - lo survives hitting an edge. From (0.2, 0.7) a delta of -0.3 stops at (0,
    // 0.5), and a delta of 0.4 stops at (0.5, 1). The old values are kept because the first
    // assignment overwrites one of them.
    const float oldLo = lo;
    const float oldHi = hi;
    if (d < 0) {
        if (lo + d >= 0) {
            lo += d;
            hi += d;
        } else {
            lo = 0;
            hi = oldHi - oldLo;
        }
    } else {
        if (hi + d <= 1) {
            lo += d;
            hi += d;
        } else {
            hi = 1;
            lo = oldLo + (1 - oldHi);
        }
    }
}

// Slides a pair without limit; returns the signed part of the delta past an edge.
float slidePan(float& lo, float& hi, float d)
{
    const float oldLo = lo;
    const float oldHi = hi;
    lo += d;
    hi += d;
    // If the edge had already been passed, the whole delta counts as overshoot; otherwise only the
    // part beyond it does. From (0.5, 0.9) a delta of 0.3 gives (0.8, 1.2) and returns 0.2; a
    // further 0.1 then returns 0.1.
    if (d > 0 && hi > 1)
        return oldHi >= 1 ? d : hi - 1;
    if (d < 0 && lo < 0)
        return oldLo <= 0 ? d : lo;
    return 0;
}

// An item's value aligned down to its increment (≤ 0 counts as 1), at least its minimum.
qint64 alignToItem(qint64 v, const QPreviewWidget::ItemValue& item)
{
    const qint64 inc = item.nInc > 0 ? item.nInc : 1;
    // Multiples are counted from zero. With an increment of 4, 103 becomes 100; 5 becomes 4 and is
    // then lifted to 16 if the minimum is 16. The maximum is not applied here.
    qint64 aligned = qint64(std::floor(double(v) / double(inc))) * inc;
    return std::max(aligned, item.nMin);
}

} // namespace

void QPreviewWidget::SetFeatureItemHook(FeatureItemHook pfnHook)
{
    g_featureItemHook = pfnHook;
}

// The draw mode and the current camera are application-wide, so both must be checked: another
// preview's drawing must not make this one forward clicks or cancel on hide.
bool QPreviewWidget::IsDrawingForThisView() const
{
    return COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None
        && COMMONINTERFACE::GetCurrentCameraId() == m_nCameraID;
}

void QPreviewWidget::OnTimerUpdatePixelInfo()
{
    // The position comes from the cursor, not from a mouse event, so it can be reported for a
    // resting pointer too, while the picture beneath it changes.
    if (m_bMouseIn)
        emit SigMousePos(mapFromGlobal(QCursor::pos()));
}

void QPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    const bool bHistogram = m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible();
    if (bHistogram)
        m_pHistogramRectDlg->raise();
    // The drawing dialogs get the press first, in global coordinates, the ROI/AOI dialog before
    // the histogram one. A dialog that returns true keeps the press, and no pan starts.
    if (IsDrawingForThisView() && m_pDrawRectDlg && m_pDrawRectDlg->cDoMousePress(event->globalPos()))
        return;
    if (bHistogram && m_pHistogramRectDlg->cDoMousePress(event->globalPos()))
        return;
    m_bDragging = true;
    setCursor(Qt::OpenHandCursor);
    m_ptLast = event->pos();
}

void QPreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    setCursor(Qt::ArrowCursor);
    // Both dialogs hear of the release, whichever took the press, so neither is left in its
    // pressed state.
    if (IsDrawingForThisView() && m_pDrawRectDlg)
        m_pDrawRectDlg->cDoMouseRelease();
    if (m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible())
        m_pHistogramRectDlg->cDoMouseRelease();
    m_bDragging = false;
}

void QPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging || m_bCtrlDown)
        return;
    Pan(event->pos());
}

// Turns a pointer move into a shift of the source rectangle. The move is scaled to frame
// fractions, mapped to the image's own axes by the camera rotation, and then applied in one of two
// ways: held inside the frame, or sliding, where the display window itself moves once the frame
// edge is passed.
void QPreviewWidget::Pan(const QPoint& pos)
{
    const bool bDrawVisible = m_pDrawRectDlg && m_pDrawRectDlg->isVisible();
    const bool bHistVisible = m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible();
    // A pressed dialog is moving or resizing its rectangle with this same drag, so the image must
    // stay still.
    if ((bDrawVisible && m_pDrawRectDlg->cIsMousePressed()) || (bHistVisible && m_pHistogramRectDlg->cIsMousePressed()))
        return;
    // Id -1 is neither a camera view nor a local view, and a zero display size would divide by
    // zero below.
    if (m_nCameraID == -1 || m_nDisplayWidth == 0 || m_nDisplayHeight == 0)
        return;
    // Last minus current, because the image follows the pointer: dragging 50 pixels right on a 500
    // pixel wide display gives -0.1, which moves a left edge from 0.4 to 0.3.
    const float dx = float(m_ptLast.x() - pos.x()) / m_nDisplayWidth;
    const float dy = float(m_ptLast.y() - pos.y()) / m_nDisplayHeight;

    // Only a view's own preview, which has the view's crosshair, slides.
    QWidget* pCross = m_pCrossHelper;
    float dLR = dx;
    float dTB = dy;
    bool bSliding = false;
    bool bTurned = false; // 90 and 270: the left/right pair follows the vertical drag
    int sLR = 1; // the sign between each pair's delta and its screen delta
    int sTB = 1;
    if (IsCameraView()) {
        QCameraTask* pTask = CameraTask();
        if (!pTask)
            return;
        const bool bNoDialog = !bDrawVisible && !bHistVisible;
        // The source rectangle is kept in the unrotated image's axes, so the branches below
        // translate the screen drag into them. Unrotated needs no translation; here a visible
        // crosshair or dialog switches from sliding to held panning.
        if (pTask->IsNotRotated()) {
            if (!pCross)
                return;
            bSliding = bNoDialog && !(pCross && pCross->isVisible());
        } else if (pTask->IsRotated180()) {
            // Upside down, both axes run against the pointer, and the signs are remembered to turn
            // the overshoot back into a screen direction.
            dLR = -dx;
            dTB = -dy;
            sLR = sTB = -1;
            bSliding = bNoDialog;
        } else if (pTask->IsRotated270()) {
            dLR = dy;
            dTB = -dx;
            sTB = -1;
            bSliding = bNoDialog;
            bTurned = true;
        } else {
            dLR = -dy;
            dTB = dx;
            sLR = -1;
            bSliding = bNoDialog;
            bTurned = true;
        }
    } else {
        if (!pCross)
            return;
        bSliding = !bHistVisible && !(pCross && pCross->isVisible());
    }
    // Moved on only once the pan is certain to be applied, so the next event measures just the
    // distance since this one.
    m_ptLast = pos;

    if (!bSliding) {
        // Held panning leaves the display window where it is; only the visible part of the frame
        // changes.
        heldPan(m_rcSource.fLeft, m_rcSource.fRight, dLR);
        heldPan(m_rcSource.fTop, m_rcSource.fBottom, dTB);
    } else {
        const float overLR = slidePan(m_rcSource.fLeft, m_rcSource.fRight, dLR);
        const float overTB = slidePan(m_rcSource.fTop, m_rcSource.fBottom, dTB);
        if (m_pDisplayWnd) {
            if (IsCameraView()) {
                // The window moves with the pointer by the drag past the frame edge.
                const int pxLR = int(std::lround(overLR * m_nDisplayWidth)) * sLR;
                const int pxTB = int(std::lround(overTB * m_nDisplayHeight)) * sTB;
                // The minus turns a source shift back into a pointer direction. Unrotated, an
                // overshoot of 0.1 on a 500 pixel display moves the window 50 pixels left, as the
                // drag did. When turned, the top/bottom pair supplies the horizontal part.
                const QPoint shift = bTurned ? QPoint(-pxTB, -pxLR) : QPoint(-pxLR, -pxTB);
                m_pDisplayWnd->move(m_pDisplayWnd->pos() + shift);
            } else {
                // Unlike the camera branch, which adds to the window's position, a local view
                // computes it afresh from the source rectangle. With a display width of 500, a
                // right edge at 1.25 gives x = -125, a left edge at -0.25 gives 125, and a
                // rectangle inside the frame puts the window back at 0.
                int ox = 0;
                int oy = 0;
                if (m_rcSource.fRight > 1)
                    ox = int(-(m_rcSource.fRight - 1) * m_nDisplayWidth);
                else if (m_rcSource.fLeft < 0)
                    ox = int(-m_rcSource.fLeft * m_nDisplayWidth);
                if (m_rcSource.fBottom > 1)
                    oy = int(-(m_rcSource.fBottom - 1) * m_nDisplayHeight);
                else if (m_rcSource.fTop < 0)
                    oy = int(-m_rcSource.fTop * m_nDisplayHeight);
                m_pDisplayWnd->move(ox, oy);
            }
        }
    }
    // A span wider than the frame is cut to 1 around its centre: (-0.1, 1.3) loses 0.2 at each end
    // and becomes (0.1, 1.1). This limits the span, not the position, so a slid rectangle may
    // still reach past an edge.
    if (!bDrawVisible) {
        const float w = m_rcSource.fRight - m_rcSource.fLeft;
        if (w > 1) {
            m_rcSource.fLeft += (w - 1) / 2;
            m_rcSource.fRight -= (w - 1) / 2;
        }
        const float h = m_rcSource.fBottom - m_rcSource.fTop;
        if (h > 1) {
            m_rcSource.fTop += (h - 1) / 2;
            m_rcSource.fBottom -= (h - 1) / 2;
        }
    }
    // Done after the rectangle has its final value. Panning changes neither display nor window
    // size, so the dialogs need just the new viewport centre and the zoom flag is false.
    if (IsDrawingForThisView())
        OnCalcDrawRectViewInfo(false, false);
    if (bHistVisible)
        OnCalcDrawRectViewInfo(false, true);
    emit SigUpdateVideoDisplay();
}

void QPreviewWidget::wheelEvent(QWheelEvent* event)
{
    Zoom(event->position().toPoint(), event->angleDelta().y());
}

// Takes a wheel turn reported in global coordinates and zooms as wheelEvent does, around the same
// preview pixel. Positions outside the preview are ignored.
void QPreviewWidget::OnDrawRectWheel(QPoint oPoint, int nDelta)
{
    const QPoint pt = mapFromGlobal(oPoint);
    if (rect().contains(pt))
        Zoom(pt, nDelta);
}

void QPreviewWidget::keyPressEvent(QKeyEvent* event)
{
    // While this flag is set mouseMoveEvent does not pan. The key still goes to the base class so
    // that normal key handling continues.
    if (event->key() == Qt::Key_Control)
        m_bCtrlDown = true;
    QWidget::keyPressEvent(event);
}

void QPreviewWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_bCtrlDown = false;
    QWidget::keyReleaseEvent(event);
}

void QPreviewWidget::enterEvent(QEvent* event)
{
    m_bMouseIn = true;
    // The pixel timer runs only between enter and leave, so a preview without the pointer does no
    // periodic work.
    if (m_pPixelTimer && !m_pPixelTimer->isActive())
        m_pPixelTimer->start();
    QWidget::enterEvent(event);
}

void QPreviewWidget::leaveEvent(QEvent* event)
{
    m_bMouseIn = false;
    if (m_pPixelTimer)
        m_pPixelTimer->stop();
    QWidget::leaveEvent(event);
}

void QPreviewWidget::hideEvent(QHideEvent* event)
{
    // A drawing cannot go on in a hidden preview, so it ends as cancelled. This also resets the
    // application-wide draw mode.
    if (IsDrawingForThisView())
        NotifyDrawRectResult(false);
    QWidget::hideEvent(event);
}

// Tells a drawing dialog how the image currently lies on screen. After a zoom or a change of
// window both flags' worth of data is needed: area, ratio and centre. After a pan the centre alone
// is enough.
void QPreviewWidget::OnCalcDrawRectViewInfo(bool bIsZoom, bool bDrawHistogramROI)
{
    ZYQCustomDrawRectDialog* pDlg = bDrawHistogramROI ? m_pHistogramRectDlg : m_pDrawRectDlg;
    if (!pDlg || !m_pDisplayWnd)
        return;
    const int cw = m_pDisplayWnd->width();
    const int ch = m_pDisplayWnd->height();
    if (cw <= 0 || ch <= 0)
        return;
    // How far the full image exceeds the window, never below 1: a 2000 pixel wide image in an 800
    // pixel window gives 2.5, a 400 pixel one gives 1.
    const float rx = std::max(float(m_nDisplayWidth) / cw, 1.0f);
    const float ry = std::max(float(m_nDisplayHeight) / ch, 1.0f);
    if (bIsZoom) {
        pDlg->cSetShowArea(QRect(m_pDisplayWnd->mapToGlobal(QPoint(0, 0)), m_pDisplayWnd->size()));
        pDlg->cSetZoomInRatio(rx, ry);
    }
    // The dialogs work in screen directions, so the centre is taken from the source rectangle as
    // displayed, not as stored. A visible range of 0.2 to 0.6 has its centre at 0.4.
    const tagFRRectF v = GetDisplayOrientedSource();
    pDlg->cSetViewportPos((v.fLeft + v.fRight) * 0.5f, (v.fTop + v.fBottom) * 0.5f);
}

void QPreviewWidget::UpdateDrawRectArea()
{
    if (!m_pDisplayWnd)
        return;
    // The area is in global coordinates and goes stale when the window moves or resizes. Hidden
    // dialogs are skipped, since they receive it through OnCalcDrawRectViewInfo before being
    // shown.
    const QRect area(m_pDisplayWnd->mapToGlobal(QPoint(0, 0)), m_pDisplayWnd->size());
    if (IsDrawingForThisView() && m_pDrawRectDlg && m_pDrawRectDlg->isVisible())
        m_pDrawRectDlg->cSetShowArea(area);
    if (m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible())
        m_pHistogramRectDlg->cSetShowArea(area);
}

void QPreviewWidget::onLayoutChanged()
{
    LoadNoVideoPicture(true);
    update();
}

void QPreviewWidget::onRenderViewStateChanged(int)
{
    // The camera id is ignored: a state change of another view also reloads this preview's
    // picture.
    LoadNoVideoPicture(false);
    update();
}

void QPreviewWidget::onDrawRect(const StructDrawRectInfo& stInfo)
{
    if (stInfo.nCameraID != m_nCameraID)
        return;
    if (stInfo.bRestore) {
        RestoreDrawRect();
        return;
    }
    // Action 3 is what OnROIButtonClicked sends out for the centre button; it must not set up or
    // show the dialog again. Below, action 0 starts a new rectangle and other values show the
    // stored one.
    if (stInfo.nAction == 3 || !m_pDrawRectDlg)
        return;
    switch (COMMONINTERFACE::GetDrawRectMode()) {
    case DrawRectMode::Roi:
        // Fitting comes first because SetupROIDraw measures the window and display size for the
        // dialog. The AOI case keeps the current zoom.
        FitToWindow(true);
        SetupROIDraw(stInfo.nAction == 0);
        m_pDrawRectDlg->cSetDrawRectColor(QColor(QStringLiteral("#0F6AF3")));
        m_pDrawRectDlg->show();
        break;
    case DrawRectMode::Aoi:
        SetupAOIDraw(stInfo.nAction == 0);
        m_pDrawRectDlg->cSetDrawRectColor(QColor(QStringLiteral("#11B711")));
        m_pDrawRectDlg->show();
        break;
    // Reached after NotifyDrawRectResult has cleared the mode, which is how finishing or
    // cancelling takes the dialog and its buttons off the screen.
    case DrawRectMode::None:
        m_pDrawRectDlg->hide();
        if (m_pROIButtonBar)
            m_pROIButtonBar->hide();
        break;
    }
    moveROIButtons();
}

void QPreviewWidget::RestoreDrawRect()
{
    ItemValue items[4];
    // Modes other than Roi fall back to the AOI items.
    const char* const* names = COMMONINTERFACE::GetDrawRectMode() == DrawRectMode::Roi ? kROINames : kAOINames;
    if (!m_pDrawRectDlg || !readItems(m_nCameraID, names, items))
        return;
    m_pDrawRectDlg->cSetVirtualRect(
        int(items[0].nValue), int(items[1].nValue), int(items[2].nValue), int(items[3].nValue));
}

void QPreviewWidget::SetupROIDraw(bool bDrawing)
{
    if (!m_pDisplayWnd || !m_pDrawRectDlg)
        return;
    OnCalcDrawRectViewInfo(true, false);
    ItemValue items[4];
    if (!readItems(m_nCameraID, kROINames, items))
        return;
    // The region in force becomes the outer limit for the new one. With offset 100 and width 800,
    // the offset may not go below 100 nor the width above 800, so the rectangle stays within the
    // image now shown. The limits go to the items first, then to the dialog.
    items[0].nMin = items[0].nValue;
    items[1].nMin = items[1].nValue;
    items[2].nMax = items[2].nValue;
    items[3].nMax = items[3].nValue;
    writeItems(m_nCameraID, kROINames, items);
    m_pDrawRectDlg->cSetVirtualMaxRange(
        int(items[0].nValue), int(items[1].nValue), int(items[2].nValue), int(items[3].nValue));
    m_pDrawRectDlg->cSetVirtualMinRange(int(items[2].nMin), int(items[3].nMin));
    if (bDrawing) {
        // An empty rectangle in drawing mode lets the user draw from scratch; otherwise the stored
        // one is offered for editing.
        m_pDrawRectDlg->cSetDrawingMode(true);
        m_pDrawRectDlg->cSetVirtualRect(0, 0, 0, 0);
    } else {
        m_pDrawRectDlg->cSetVirtualRect(
            int(items[0].nValue), int(items[1].nValue), int(items[2].nValue), int(items[3].nValue));
    }
}

void QPreviewWidget::SetupAOIDraw(bool bDrawing)
{
    if (!m_pDisplayWnd || !m_pDrawRectDlg)
        return;
    OnCalcDrawRectViewInfo(true, false);
    ItemValue aoi[4];
    ItemValue image[4];
    // Both sets are read before the dialog is touched. The image's own offset and size bound the
    // AOI, and unlike the ROI case no item is rewritten.
    if (!readItems(m_nCameraID, kAOINames, aoi) || !readItems(m_nCameraID, kImageNames, image))
        return;
    m_pDrawRectDlg->cSetVirtualMaxRange(
        int(image[0].nValue), int(image[1].nValue), int(image[2].nValue), int(image[3].nValue));
    m_pDrawRectDlg->cSetVirtualMinRange(int(aoi[2].nMin), int(aoi[3].nMin));
    if (bDrawing) {
        m_pDrawRectDlg->cSetDrawingMode(true);
        m_pDrawRectDlg->cSetVirtualRect(0, 0, 0, 0);
    } else {
        m_pDrawRectDlg->cSetVirtualRect(int(aoi[0].nValue), int(aoi[1].nValue), int(aoi[2].nValue), int(aoi[3].nValue));
    }
}

void QPreviewWidget::OnDrawRectChanged()
{
    int x = 0, y = 0, w = 0, h = 0;
    // Both dialogs share this slot. The histogram rectangle has no feature items behind it, so it
    // is only passed on by signal.
    if (sender() == m_pHistogramRectDlg) {
        m_pHistogramRectDlg->cGetVirtualRect(x, y, w, h);
        emit SigHistogramROIChanged(QRect(x, y, w, h));
        return;
    }
    if (!m_pDrawRectDlg)
        return;
    ItemValue items[4];
    const char* const* names = COMMONINTERFACE::GetDrawRectMode() == DrawRectMode::Roi ? kROINames : kAOINames;
    if (!readItems(m_nCameraID, names, items))
        return;
    m_pDrawRectDlg->cGetVirtualRect(x, y, w, h);
    const qint64 ax = alignToItem(x, items[0]);
    const qint64 ay = alignToItem(y, items[1]);
    const qint64 aw = alignToItem(w, items[2]);
    const qint64 ah = alignToItem(h, items[3]);
    // Offset plus maximum size is the fixed far edge, and it must be taken before the values are
    // overwritten. With offset 100 and maximum width 800 the edge is 900. A new offset of 200 and
    // width of 300 then allow an offset up to 600 and a width up to 700, and 200 + 700 is 900
    // again for the next change.
    const qint64 sx = items[0].nValue + items[2].nMax;
    const qint64 sy = items[1].nValue + items[3].nMax;
    items[0].nValue = ax;
    items[0].nMax = sx - aw;
    items[1].nValue = ay;
    items[1].nMax = sy - ah;
    items[2].nValue = aw;
    items[2].nMax = sx - ax;
    items[3].nValue = ah;
    items[3].nMax = sy - ay;
    writeItems(m_nCameraID, names, items);
    moveROIButtons();
}

void QPreviewWidget::moveROIButtons()
{
    if (!m_pDrawRectDlg || !m_pROIButtonBar)
        return;
    // The buttons would trail behind a moving image or an unfinished rectangle, so they are shown
    // only once things are at rest.
    if (!m_pDrawRectDlg->isVisible() || m_bDragging || m_pDrawRectDlg->cDrawingMode()) {
        m_pROIButtonBar->hide();
        return;
    }
    int x = 0, y = 0, w = 0, h = 0, mx = 0, my = 0, mw = 0, mh = 0;
    m_pDrawRectDlg->cGetVirtualRect(x, y, w, h);
    m_pDrawRectDlg->cGetVirtualMaxRange(mx, my, mw, mh);
    // The rectangle's coordinates include the origin of its allowed range, while the displayed
    // frame starts at that origin. With x 200, width 300 and range origin 100, the corner is at
    // frame pixel 400.
    const QPointF corner(x + w - mx, y + h - my);
    // Frame pixels of the image area's corners, and the same corners in preview pixels.
    const QRectF previewArea(m_rcDest.fLeft * width(), m_rcDest.fTop * height(),
        (m_rcDest.fRight - m_rcDest.fLeft) * width(), (m_rcDest.fBottom - m_rcDest.fTop) * height());
    int fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
    QPointF pt;
    // Two mapped corners give the scale for a linear conversion back to preview pixels: if 800
    // preview pixels span frame pixels 0 to 1600, frame pixel 400 lands at 200. Equal corners
    // would divide by zero. On failure the point stays at (0, 0) and the bar appears near the top
    // left.
    if (MapWidgetToImagePixel(previewArea.topLeft().toPoint(), fx0, fy0)
        && MapWidgetToImagePixel(previewArea.bottomRight().toPoint(), fx1, fy1) && fx1 != fx0 && fy1 != fy0) {
        pt.setX(previewArea.left() + (corner.x() - fx0) * previewArea.width() / (fx1 - fx0));
        pt.setY(previewArea.top() + (corner.y() - fy0) * previewArea.height() / (fy1 - fy0));
    }
    // The bar's right end lines up with the corner and its top sits 7 pixels below: a corner at
    // (300, 200) puts it at (196, 207), before clamping.
    int bx = int(pt.x()) - kBarWidth;
    if (bx < 0)
        bx = 0;
    if (bx + kBarWidth > width() || width() - bx < kBarWidth)
        bx = width() - kBarWidth;
    int by = int(pt.y()) + 7;
    if (by + kBarHeight > height() || height() - by < kBarHeight)
        by = height() - kBarHeight;
    if (by < 0)
        by = 0;
    // Repeated because the right-edge clamp goes negative when the preview is narrower than the
    // bar; the left end then wins.
    if (bx < 0)
        bx = 0;
    m_pROIButtonBar->move(bx, by);
    m_pROIButtonBar->show();
    m_pROIButtonBar->raise();
}

void QPreviewWidget::OnROIButtonClicked()
{
    QObject* pButton = sender();
    if (pButton == m_pBtnCenter) {
        StructDrawRectInfo info;
        // The draw mode is left set, so drawing continues after this request, unlike with the OK
        // and cancel buttons.
        info.nMode = static_cast<int>(COMMONINTERFACE::GetDrawRectMode());
        info.nAction = 3;
        info.nCameraID = m_nCameraID;
        info.pSender = this;
        if (YVSListenManager* pHub = YVSListenManager::instance())
            pHub->notifyDrawRect(info);
    } else if (pButton == m_pBtnOK) {
        NotifyDrawRectResult(true);
    } else if (pButton == m_pBtnCancel) {
        NotifyDrawRectResult(false);
    }
}

void QPreviewWidget::OnDrawRectFinish()
{
    NotifyDrawRectResult(true);
}

void QPreviewWidget::OnDrawRectCancel()
{
    NotifyDrawRectResult(false);
}

void QPreviewWidget::NotifyDrawRectResult(bool bFinish)
{
    StructDrawRectInfo info;
    info.bFinish = bFinish;
    // The mode is copied before it is reset, so listeners learn which drawing ended. The reset
    // must precede the notification, because onDrawRect reads the global mode and hides the dialog
    // only when it is None.
    info.nMode = static_cast<int>(COMMONINTERFACE::GetDrawRectMode());
    info.nAction = -1;
    info.nCameraID = m_nCameraID;
    info.pSender = this;
    COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyDrawRect(info);
}

void QPreviewWidget::onHistogramROIVisibleChange(bool bVis)
{
    if (!m_pHistogramRectDlg)
        return;
    if (bVis) {
        setCursor(Qt::CrossCursor);
        // The view is fitted before the dialog is given its area and ratio, and both are set
        // before it shows.
        FitToWindow(true);
        m_pHistogramRectDlg->cSetVirtualMaxRange(0, 0, m_nFrameWidth, m_nFrameHeight);
        OnCalcDrawRectViewInfo(true, true);
        m_pHistogramRectDlg->show();
    } else {
        setCursor(Qt::ArrowCursor);
        m_pHistogramRectDlg->hide();
        m_pHistogramRectDlg->cSetVirtualRect(0, 0, 0, 0);
    }
    m_pHistogramRectDlg->cSetDrawingMode(bVis);
}

void QPreviewWidget::RotateHistogramROI(bool bForward)
{
    // Keeps the histogram rectangle on the same image content after a quarter turn. Call it once
    // the frame size has been swapped, as the mapping relies on the new width and height.
    if (!CameraTask() || !m_pHistogramRectDlg)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    m_pHistogramRectDlg->cGetVirtualRect(x, y, w, h);
    if (w <= 0 || h <= 0)
        return;
    // The frame size is already the turned one: last row/column is size - 1.
    auto turn = [&](QPoint p) {
        return bForward ? QPoint(p.y(), m_nFrameHeight - 1 - p.x()) : QPoint(m_nFrameWidth - 1 - p.y(), p.x());
    };
    // Opposite corners are turned as inclusive pixels, and normalized() puts them in order. Going
    // forward from 640x480 to 480x640, the rectangle at (10, 20) sized 100x50 has corners that
    // turn to (69, 629) and (20, 530), giving (20, 530) sized 50x100.
    const QPoint a = turn(QPoint(x, y + h - 1));
    const QPoint b = turn(QPoint(x + w - 1, y));
    const QRect turned = QRect(a, b).normalized();
    m_pHistogramRectDlg->cSetVirtualMaxRange(0, 0, m_nFrameWidth, m_nFrameHeight);
    m_pHistogramRectDlg->cSetVirtualRect(turned.x(), turned.y(), turned.width(), turned.height());
    OnCalcDrawRectViewInfo(true, true);
    // A hidden rectangle is still turned, but listeners are not told about it.
    if (m_pHistogramRectDlg->isVisible())
        emit SigHistogramROIChanged(turned);
}
