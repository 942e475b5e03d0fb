// The floating tool bar's placement and visibility.
#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "YVSHistogramWidget.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomMenu.h"

#include <QGuiApplication>
#include <QRect>

namespace {

constexpr int kBarHeight = 40;
constexpr int kLargeBarWidth = 500;
constexpr int kLargeBarHeight = 60;
constexpr int kCompactBarMaxWidth = 230;

} // namespace

// Does its work once per request: whoever changes the geometry or the state sets
// m_bToolBarPlacementDue first, otherwise the call returns at once. The bar is moved in global
// coordinates, so it does not follow the view by itself.
void QRenderWidget::UpdateToolBarPosition()
{
    if (!m_pFloatToolBar || !m_bToolBarPlacementDue)
        return;
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    const QPoint ptView = mapToGlobal(QPoint(0, 0));
    QSize size;
    QPoint pt;
    if (state == RenderViewState::OneWindow || state == RenderViewState::Maximised) {
        size = QSize(width(), kBarHeight);
        // A hidden title bar takes no room, so the bar then starts at the view's top edge.
        const int nTitle = m_pTitleBar && !m_pTitleBar->isHidden() ? m_pTitleBar->height() : 0;
        pt = QPoint(ptView.x(), ptView.y() + nTitle);
    } else {
        const bool bLarge
            = state == RenderViewState::OneWindowFullScreen || state == RenderViewState::MaximisedFullScreen;
        size = bLarge ? QSize(kLargeBarWidth, kLargeBarHeight) : QSize(qMin(width(), kCompactBarMaxWidth), kBarHeight);
        // Centred, with its top at two thirds of the height. For an 800 x 600 view at (100, 50)
        // the compact bar is 230 x 40 and goes to x = 100 + 570 / 2 = 385, y = 50 + 400 = 450.
        pt = QPoint(ptView.x() + (width() - size.width()) / 2, ptView.y() + (2 * height()) / 3);
    }
    if (m_pFloatToolBar->size() != size)
        m_pFloatToolBar->resize(size);
    if (m_pFloatToolBar->pos() != pt)
        m_pFloatToolBar->move(pt);
    m_pFloatToolBar->MoveRecordModeWidget();
    m_bToolBarPlacementDue = false;
}

// Chooses between three cases: pinned with a docked bar hides the floating one, pinned without it
// lets the floating bar stand in, and unpinned makes it depend on the cursor. The crosshair gets
// the position first, whichever case follows.
void QRenderWidget::UpdateToolBarVisibility(const QPoint& ptGlobal)
{
    QWidget* pMain = COMMONINTERFACE::GetMainWindow();
    if (!m_pFloatToolBar || !pMain)
        return;
    HoverCrossHelper(ptGlobal);
    if (m_pDockToolBar && m_bToolBarPinned) {
        m_pFloatToolBar->hide();
        return;
    }
    const bool bVisible = isVisible() && pMain->isVisible() && !pMain->isMinimized();
    if (m_bToolBarPinned) {
        m_pFloatToolBar->setVisible(bVisible);
        if (isVisible()) {
            // A bar standing in for the docked one is placed anew on each call. If it is not
            // visible, the request stays pending.
            m_bToolBarPlacementDue = true;
            if (m_pFloatToolBar->isVisible())
                UpdateToolBarPosition();
        }
        return;
    }
    const bool bMenuShown = m_pMenu && m_pMenu->isVisible();
    if (!bVisible || COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None
        || m_lCameraID != COMMONINTERFACE::GetCurrentCameraId()
        || QGuiApplication::applicationState() != Qt::ApplicationActive || bMenuShown) {
        m_pFloatToolBar->hide();
        return;
    }
    // Must come before the zone is computed, since the zone is built from the bar's height, which
    // placement may change between 40 and 60.
    UpdateToolBarPosition();
    const QPoint ptView = mapToGlobal(QPoint(0, 0));
    const int nBar = m_pFloatToolBar->height();
    // The zone reaches one bar height above and below the bar. With a height of 600 and a bar of
    // 40 it covers offsets 360 to 479, the bar 400 to 439. qMax keeps the zone from starting above
    // a very low view.
    const QRect rcZone(ptView.x(), ptView.y() + qMax(0, (2 * height()) / 3 - nBar), width(), 3 * nBar);
    if (!rcZone.contains(ptGlobal)) {
        m_pFloatToolBar->hide();
        return;
    }
    const bool bFullScreen = isFullScreenState(COMMONINTERFACE::GetRenderViewState());
    // Inside the zone the bar is only ever shown, not hidden: if neither condition holds, it stays
    // as it was.
    if (m_bMouseInside || (bFullScreen && m_bToolBarMayAutoShow))
        m_pFloatToolBar->show();
}

bool QRenderWidget::IsPointOnToolBar(const QPoint& ptGlobal) const
{
    // Both bars must exist; with one missing the answer is false even over the other.
    if (!m_pFloatToolBar || !m_pDockToolBar)
        return false;
    const auto onBar = [&ptGlobal](const QWidget* pBar) {
        return pBar->isVisible() && QRect(pBar->mapToGlobal(QPoint(0, 0)), pBar->size()).contains(ptGlobal);
    };
    return onBar(m_pFloatToolBar) || onBar(m_pDockToolBar);
}

bool QRenderWidget::IsFloatToolBarShown() const
{
    return m_pFloatToolBar && m_pFloatToolBar->isVisible();
}

// Derives the status bar, the pinned state, the bar's size and the overlays from the render-area
// state. The placeholder only hides its title and status bars, and a view without a floating bar
// changes nothing.
void QRenderWidget::onRenderViewStateChanged(int nCameraId)
{
    if (m_lCameraID == -1) {
        m_pTitleBar->hide();
        m_pStatusBar->hide();
        return;
    }
    if (!m_pFloatToolBar)
        return;
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    const bool bNamedHere = nCameraId == m_lCameraID;
    bool bStatusBar = false;
    bool bPinned = false;
    bool bLarge = false;
    bool bOverlaysAllowed = true;
    switch (state) {
    case RenderViewState::OneWindow:
        bStatusBar = bPinned = true;
        break;
    case RenderViewState::OneWindowFullScreen:
        bStatusBar = bLarge = true;
        break;
    case RenderViewState::MultiWindow:
    case RenderViewState::MultiWindowFullScreen:
        bOverlaysAllowed = false;
        break;
    case RenderViewState::Maximised:
        // Only the view named by the id gets the status bar and the pinned bar. With -1 no view
        // matches, so all that reach this point lose both.
        bStatusBar = bPinned = bNamedHere;
        break;
    case RenderViewState::MaximisedFullScreen:
        bStatusBar = bNamedHere;
        bLarge = true;
        break;
    }
    m_pStatusBar->setVisible(bStatusBar);
    if (!bStatusBar)
        HideSubView();
    // Must run before m_bToolBarPinned is overwritten: the old value tells which bar was in use
    // and holds the button states to hand over.
    if (bPinned != m_bToolBarPinned && m_pDockToolBar) {
        if (m_bToolBarPinned)
            m_pDockToolBar->CopyStateTo(m_pFloatToolBar);
        else
            m_pFloatToolBar->CopyStateTo(m_pDockToolBar);
    }
    m_bToolBarPinned = bPinned;
    m_pFloatToolBar->SetFullScreen(bLarge);
    m_pFloatToolBar->setAttribute(Qt::WA_WState_ExplicitShowHide, bPinned);
    m_pFloatToolBar->SetCrossHelperBtnVisible(bOverlaysAllowed);
    m_pFloatToolBar->SetGridBtnVisible(bOverlaysAllowed);
    // The overlays are only hidden here; a later change to a single view does not bring them back
    // in this method.
    if (!bOverlaysAllowed) {
        for (QWidget* pOverlay : {m_pCrossHelper.data(), m_pGrid.data()})
            if (pOverlay)
                pOverlay->hide();
    }
    // Floating windows go below a new full-screen window; showing them again lifts them.
    if (bLarge || state == RenderViewState::MultiWindowFullScreen) {
        for (QWidget* pFloat : {m_pCrossHelper.data(), m_pGrid.data(), static_cast<QWidget*>(m_pRecordingTip.data()),
                 static_cast<QWidget*>(m_pHistogram.data())}) {
            // Panels the user has closed are skipped, so the lift does not open them.
            if (pFloat && !pFloat->isHidden()) {
                pFloat->hide();
                pFloat->show();
            }
        }
    }
    m_pPreview->update();
    // The first notification of a local file leaves the docked bar's visibility alone; from the
    // second on it follows the pinned state.
    const bool bFirstLocal = m_lCameraID < -1 && m_bFirstLocalNotify;
    m_bFirstLocalNotify = false;
    if (m_pDockToolBar && !bFirstLocal)
        m_pDockToolBar->setVisible(bPinned);
    if (isVisible()) {
        if (m_pRecordingTip && m_pRecordingTip->isVisible())
            UpdateRecordingTipPosition();
        // Set even when the bar is hidden, so that UpdateToolBarVisibility places it before
        // showing it again.
        m_bToolBarPlacementDue = true;
        if (m_pFloatToolBar->isVisible())
            UpdateToolBarPosition();
    }
}

void QRenderWidget::ToggleGrid()
{
    if (!m_pGrid)
        return;
    // Placed before the switch, so the grid does not appear at an outdated position.
    UpdateGridPosition();
    m_pGrid->setVisible(m_pGrid->isHidden());
    const bool bShown = !m_pGrid->isHidden();
    if (m_pFloatToolBar) {
        m_pFloatToolBar->SetGridState(bShown);
        if (m_pDockToolBar)
            m_pDockToolBar->SetGridState(bShown);
    }
    // The grid has just been shown and could cover the histogram, so the histogram is lifted above
    // it.
    if (bShown && m_pHistogram && m_pHistogram->isVisible())
        m_pHistogram->raise();
}
