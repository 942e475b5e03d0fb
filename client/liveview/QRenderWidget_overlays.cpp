// The crosshair and grid overlays of a view: toggling, placing, their editors and the
// preview's mouse events handed to the crosshair.
#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "YVSCrossHelperWidget.h"
#include "YVSGridWidget.h"
#include "YVSHistogramWidget.h"
#include "YVSMultiRenderWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace {

constexpr int kCrossButton = 73;
constexpr int kCrossEditorButton = 74;
constexpr int kGridEditorButton = 76;

// Without a configuration object the answer is false, so the crosshair is then placed and dragged
// in view coordinates.
bool isImageCoordinates()
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return pCfg && pCfg->GetCrossIsImageCoor();
}

// Gives a widget's rectangle in screen coordinates, the form in which both overlays get their
// geometry here.
QRect globalRect(const QWidget* pWidget)
{
    return QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
}

} // namespace

// Gives null both when the helper is gone and when the held object is of another type, so callers
// test this one result.
YVSCrossHelperWidget* QRenderWidget::CrossHelper() const
{
    return qobject_cast<YVSCrossHelperWidget*>(m_pCrossHelper.data());
}

// Returns true when the button belonged to an overlay and was dealt with; false leaves any other
// index to the caller.
bool QRenderWidget::HandleOverlayButton(int nIndex)
{
    switch (nIndex) {
    case kCrossButton:
        ToggleCrossHelper();
        return true;
    case kCrossEditorButton:
        ShowCrossHelperEditor();
        return true;
    case kGridEditorButton:
        ShowGridEditor();
        return true;
    default:
        return false;
    }
}

void QRenderWidget::ToggleCrossHelper()
{
    YVSCrossHelperWidget* pCross = CrossHelper();
    if (!pCross)
        return;
    if (pCross->isHidden()) {
        // Ids below -1 stand for local files and ids from 0 up for cameras. For -1 this stays
        // false, so a view without a source can't show the crosshair.
        bool bShow = m_lCameraID < -1;
        if (m_lCameraID >= 0) {
            QCameraTask* pTask = CameraTask();
            if (!pTask)
                return;
            // A turned image has no upright image-coordinate crosshair.
            bShow = pTask->HasImage() && (pTask->IsNotRotated() || !isImageCoordinates());
        }
        if (bShow) {
            // The fit comes before the placing, since the placing may measure the display widget,
            // whose size can depend on the fit.
            m_pPreview->FitToWindow(true);
            if (m_pDockToolBar)
                m_pDockToolBar->SetFitToWindowState(false);
            UpdateCrossHelperPosition();
            pCross->show();
        }
    } else {
        pCross->hide();
    }
    // Reads the outcome instead of the request: when showing was refused, the buttons are set back
    // to off.
    const bool bShown = !pCross->isHidden();
    if (m_pFloatToolBar) {
        OnCrossHelperChanged(bShown);
        if (bShown && m_pHistogram && m_pHistogram->isVisible())
            m_pHistogram->raise();
    }
}

void QRenderWidget::OnCrossHelperChanged(bool bShow)
{
    if (!m_pFloatToolBar)
        return;
    m_pFloatToolBar->SetCrossHelperState(bShow);
    if (m_pDockToolBar)
        m_pDockToolBar->SetCrossHelperState(bShow);
}

QPoint QRenderWidget::EditorAnchor(bool bCross) const
{
    // The docked bar counts only while pinned; otherwise the editor opens at the floating bar, or
    // at the screen origin if there is none.
    const QRenderToolBar* pBar = m_pDockToolBar && m_bToolBarPinned ? m_pDockToolBar : m_pFloatToolBar.data();
    if (!pBar)
        return QPoint(0, 0);
    return bCross ? pBar->GetCrossHelperEditorPos() : pBar->GetGridEditorPos();
}

void QRenderWidget::ShowCrossHelperEditor()
{
    if (YVSCrossHelperWidget* pCross = CrossHelper())
        pCross->showEditor(EditorAnchor(true));
}

void QRenderWidget::ShowGridEditor()
{
    if (auto* pGrid = qobject_cast<YVSGridWidget*>(m_pGrid.data()))
        pGrid->showEditor(EditorAnchor(false));
}

void QRenderWidget::UpdateGridPosition()
{
    if (m_pGrid)
        m_pGrid->setGeometry(globalRect(m_pPreview));
}

void QRenderWidget::UpdateCrossHelperPosition()
{
    YVSCrossHelperWidget* pCross = CrossHelper();
    if (!pCross)
        return;
    QWidget* pDisplay = m_pPreview->GetDisplayWidget();
    // In image coordinates the crosshair covers the display widget alone. In view coordinates, or
    // while no display widget exists, it covers the whole preview.
    pCross->setGeometry(globalRect(isImageCoordinates() && pDisplay ? pDisplay : m_pPreview));
    pCross->updateCross();
}

void QRenderWidget::PlaceOverlays()
{
    // Hidden overlays are skipped; the crosshair is placed again by its toggle just before it is
    // shown.
    if (m_pGrid && !m_pGrid->isHidden())
        UpdateGridPosition();
    if (m_pCrossHelper && !m_pCrossHelper->isHidden())
        UpdateCrossHelperPosition();
}

void QRenderWidget::HoverCrossHelper(const QPoint& ptGlobal)
{
    if (YVSCrossHelperWidget* pCross = CrossHelper())
        pCross->hoverAt(ptGlobal);
}

void QRenderWidget::CloseOverlaysOutsideArea()
{
    auto* pArea = qobject_cast<YVSMultiRenderWidget*>(COMMONINTERFACE::GetMultiRenderWidget());
    if (!pArea || pArea->IsRenderWidgetInCeil(this))
        return;
    // Both overlays are known to be shown here, so toggling can only close them, and for the
    // crosshair it also resets the tool bar buttons.
    if (m_pCrossHelper && !m_pCrossHelper->isHidden())
        ToggleCrossHelper();
    if (m_pGrid && !m_pGrid->isHidden())
        ToggleGrid();
}

bool QRenderWidget::OverlayEventFilter(QObject* pWatched, QEvent* event)
{
    YVSCrossHelperWidget* pCross = CrossHelper();
    QWidget* pDisplay = m_pPreview ? m_pPreview->GetDisplayWidget() : nullptr;
    if (!pCross || !m_pPreview)
        return false;
    if (pWatched == pDisplay) {
        // In image coordinates the crosshair must follow the display widget itself. The event
        // isn't consumed and goes on through the tests below.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !pCross->isHidden()
            && isImageCoordinates())
            UpdateCrossHelperPosition();
    }
    if (pWatched != m_pPreview && pWatched != pDisplay)
        return false;
    // The crosshair's own menu over its lines, in place of the view's.
    if (event->type() == QEvent::ContextMenu && pCross->isOverCross()) {
        pCross->popupMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (pWatched != m_pPreview)
        return false;
    // Dragging works only in view coordinates; in image coordinates the presses, moves and
    // releases pass by the crosshair.
    const bool bCrossActive = !pCross->isHidden() && !isImageCoordinates();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* pMouse = static_cast<QMouseEvent*>(event);
        // The press is consumed only if the crosshair takes up the drag; otherwise the preview
        // handles it as usual.
        return pMouse->button() == Qt::LeftButton && bCrossActive && pCross->startDrag(pMouse->globalPos());
    }
    case QEvent::MouseButtonRelease:
        if (bCrossActive)
            pCross->endDrag();
        break;
    case QEvent::MouseMove:
        // Moves and releases are handed on but not consumed, so the preview still receives them
        // during a drag.
        if (bCrossActive)
            pCross->dragMove(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::Resize:
        if (m_pGrid && !m_pGrid->isHidden())
            UpdateGridPosition();
        // Covers view coordinates only; in image coordinates the display widget's own resize does
        // this above.
        if (bCrossActive)
            UpdateCrossHelperPosition();
        break;
    default:
        break;
    }
    return false;
}
