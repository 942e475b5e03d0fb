// The view's commands: live view, zoom, rotation, histogram, focus-value bar,
// recording state and the context menu.
#include "QRenderWidget.h"

#include "CommonInterface.h"
#include "QCameraTask.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderToolBar.h"
#include "QSubPrevWidget.h"
#include "YVSHistogramWidget.h"
#include "YVSRecordingTipWidget.h"
#include "ZYQCustomMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QList>
#include <QWheelEvent>

namespace {

// The values are positions in m_pMenu->actions(), so they must follow the order in which the menu
// holds its actions. contextMenuEvent also relies on the grouping: the zoom entries come first and
// end at ActualEntry, and EntryCount (9) is the least number of actions it accepts.
enum MenuEntry {
    ZoomInEntry,
    ZoomOutEntry,
    FitEntry,
    ActualEntry,
    RotateLeftEntry,
    RotateRightEntry,
    FullScreenEntry,
    FinishEntry,
    CancelEntry,
    EntryCount
};

// Tool bar button ids that HandlePanelButton takes for itself; every other id is left to its
// caller.
constexpr int kHistogramButton = 77;
constexpr int kSharpnessButton = 78;

// Shortcut actions of the settings store.
constexpr int kFullScreenAction = 6;
constexpr int kZoomInAction = 7;
constexpr int kZoomOutAction = 8;
constexpr int kFitAction = 9;
constexpr int kActualAction = 10;

// Looks the text up in the context "YVSRenderWidget", the one the QT_TRANSLATE_NOOP marks below
// use. tr() would search under this class's own name and miss those entries.
QString menuText(const char* pszText)
{
    return QCoreApplication::translate("YVSRenderWidget", pszText);
}

// The tab splits the label from the key text, which a Qt menu draws in its shortcut column.
// Without a settings store the label stays and the column is empty.
QString withShortcut(const char* pszText, int nAction)
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    return menuText(pszText) + QLatin1Char('\t') + (pCfg ? pCfg->GetShortcutKeyText(nAction) : QString());
}

} // namespace

void QRenderWidget::SwitchLiveView()
{
    QCameraTask* pTask = CameraTask();
    if (!pTask)
        return;
    pTask->ChangeLiveView();
    // Read back after the change, so the bars and the view show the state the task reports, not an
    // assumed flip.
    const bool bOn = pTask->IsLiveViewOn();
    // Both elements must have the same type for the braced list, hence data() on the guarded
    // pointer. Either bar may be null.
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar)
            pBar->SetLiveViewState(bOn);
    SetDisplayState(bOn);
}

void QRenderWidget::ZoomIn()
{
    m_pPreview->ZoomIn();
}

void QRenderWidget::ZoomOut()
{
    m_pPreview->ZoomOut();
}

void QRenderWidget::FitToWindow()
{
    m_pPreview->FitToWindow(true);
    // The flag is false once the view is fitted and true after ActualSize, so it must not be read
    // as "is fitted". Only the docked bar is told.
    if (m_pDockToolBar)
        m_pDockToolBar->SetFitToWindowState(false);
}

void QRenderWidget::ActualSize()
{
    m_pPreview->ActualSize();
    if (m_pDockToolBar)
        m_pDockToolBar->SetFitToWindowState(true);
}

void QRenderWidget::Rotate90()
{
    RotateDisplay(true);
}

void QRenderWidget::RotateBack90()
{
    RotateDisplay(false);
}

// Turns the camera's image by a quarter and brings the preview, the histogram region, the
// crosshair and the bars in line. A view without a camera task does nothing.
void QRenderWidget::RotateDisplay(bool bForward)
{
    QCameraTask* pTask = CameraTask();
    if (!pTask)
        return;
    HideSubView();
    FitToWindow();
    if (bForward)
        pTask->RotatePlus90();
    else
        pTask->RotateMinus90();
    // A quarter turn exchanges width and height: a 1920 x 1080 frame becomes 1080 x 1920. The fit
    // made before the turn no longer suits it, so the view is fitted again after the swap.
    m_pPreview->SwapFrameSize();
    FitToWindow();
    m_pPreview->RotateHistogramROI(bForward);
    // An image-coordinate crosshair cannot follow a turned image: it closes with its buttons.
    const bool bRotated = !pTask->IsNotRotated();
    // Taken before ToggleCrossHelper can change it, because the decision below needs the state
    // from before the turn.
    const bool bCrossShown = m_pCrossHelper && !m_pCrossHelper->isHidden();
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (bRotated && bCrossShown && pCfg && pCfg->GetCrossIsImageCoor())
        ToggleCrossHelper();
    // A crosshair that was shown stays only if this turn brings the image back to its unrotated
    // position; one that was closed is not opened.
    if (m_pCrossHelper)
        m_pCrossHelper->setVisible(bCrossShown && !bRotated);
    // This return covers the floating bar too: without a docked bar neither is told of the
    // rotation.
    if (!m_pDockToolBar)
        return;
    if (m_pDockToolBar->isVisible())
        m_pDockToolBar->OnRotationChanged();
    // The floating bar is told only in the two states for which onRenderViewStateChanged switches
    // it to its full-screen form.
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    if (m_pFloatToolBar
        && (state == RenderViewState::OneWindowFullScreen || state == RenderViewState::MaximisedFullScreen))
        m_pFloatToolBar->OnRotationChanged();
}

// Returns true when the id was consumed, so the caller can go on to other handlers on false.
bool QRenderWidget::HandlePanelButton(int nIndex)
{
    if (nIndex == kHistogramButton)
        ToggleHistogram();
    else if (nIndex == kSharpnessButton)
        ToggleSharpness();
    else
        return false;
    return true;
}

void QRenderWidget::ToggleHistogram()
{
    if (!m_pHistogram)
        return;
    if (m_pHistogram->isHidden()) {
        m_pHistogram->show();
    } else {
        // Closing also withdraws the region from the image and restores the arrow cursor; opening
        // does neither.
        m_pHistogram->hide();
        emit sigROIVisible(false);
        setCursor(Qt::ArrowCursor);
    }
    if (m_pFloatToolBar) {
        // Both buttons take the panel's real state after the switch. The docked bar is updated
        // only when the floating one exists.
        const bool bShown = !m_pHistogram->isHidden();
        m_pFloatToolBar->SetHistogramState(bShown);
        if (m_pDockToolBar)
            m_pDockToolBar->SetHistogramState(bShown);
    }
}

void QRenderWidget::ToggleSharpness()
{
    if (!m_pRecordingTip)
        return;
    m_pRecordingTip->toggleSharpness();
    // The focus value shares its panel with the recording state, so the panel's visibility is
    // worked out anew from isActive() and not simply flipped.
    PlaceRecordingTip();
    const bool bShown = m_pRecordingTip->isSharpnessShown();
    for (QRenderToolBar* pBar : {static_cast<QRenderToolBar*>(m_pDockToolBar), m_pFloatToolBar.data()})
        if (pBar)
            pBar->SetSharpnessState(bShown);
}

// bRecording goes to the panel alone; the bars' buttons follow bRunning. The panel is placed and
// shown only on a start, so a stop leaves its visibility untouched here.
void QRenderWidget::SetRecordingState(bool bRecording, bool bRunning)
{
    if (m_pRecordingTip) {
        m_pRecordingTip->setRunning(bRecording, bRunning);
        if (bRunning)
            PlaceRecordingTip();
    }
    if (!m_pFloatToolBar)
        return;
    m_pFloatToolBar->SetRecordingState(bRunning);
    if (m_pDockToolBar)
        m_pDockToolBar->SetRecordingState(bRunning);
}

void QRenderWidget::PlaceRecordingTip()
{
    // Placed and, on a shown view, shown while it has something to show, as on the view's show.
    // A hidden view floats no panel.
    UpdateRecordingTipPosition();
    // The pointer is used unchecked, so callers must make sure the panel exists, as
    // ToggleSharpness and SetRecordingState do.
    m_pRecordingTip->setVisible(isVisible() && m_pRecordingTip->isActive());
}

void QRenderWidget::OnUpdateShortCutTips()
{
    for (QRenderToolBar* pBar : {m_pFloatToolBar.data(), m_pDockToolBar})
        if (pBar)
            pBar->UpdateShortCutTips();
}

bool QRenderWidget::ZoomFromOverlayWheel(QObject* pWatched, QEvent* event)
{
    // The test for a null pWatched matters: a null object would otherwise equal an overlay pointer
    // that has been cleared.
    if (event->type() != QEvent::Wheel || !pWatched || (pWatched != m_pGrid && pWatched != m_pCrossHelper))
        return false;
    auto* pWheel = static_cast<QWheelEvent*>(event);
    // The wheel position is relative to the overlay, so it goes through global coordinates to give
    // the point in the preview to zoom at.
    const QPoint pt = m_pPreview->mapFromGlobal(pWheel->globalPosition().toPoint());
    const int nDelta = pWheel->angleDelta().y();
    // One notch over an overlay zooms two steps.
    m_pPreview->Zoom(pt, nDelta);
    m_pPreview->Zoom(pt, nDelta);
    return true;
}

void QRenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignored up front so that each early return lets the event pass on to the parent; it is
    // accepted only after the menu has run.
    event->ignore();
    QCameraTask* pTask = CameraTask();
    if (!pTask || !pTask->HasImage())
        return;
    const QList<QAction*> entries = m_pMenu->actions();
    // Guards the indexing below. With fewer than nine actions no menu opens.
    if (entries.size() < EntryCount)
        return;
    const bool bDrawing = COMMONINTERFACE::GetDrawRectMode() != DrawRectMode::None;
    // Rotation needs the live view and, with the GDI engine, running grabbing as well; other
    // engines can also turn a still image.
    const bool bRotateEnabled = m_bLiveViewOn && (!pTask->IsGDIRenderEngine() || pTask->IsGrabbing());
    const bool bFullScreen = isFullScreenState(COMMONINTERFACE::GetRenderViewState());

    // The texts are set at each opening, so a changed language, shortcut or full-screen state
    // shows without rebuilding the menu.
    entries[ZoomInEntry]->setText(withShortcut(QT_TRANSLATE_NOOP("YVSRenderWidget", "Zoom In"), kZoomInAction));
    entries[ZoomOutEntry]->setText(withShortcut(QT_TRANSLATE_NOOP("YVSRenderWidget", "Zoom Out"), kZoomOutAction));
    entries[FitEntry]->setText(withShortcut(QT_TRANSLATE_NOOP("YVSRenderWidget", "Fit to Window"), kFitAction));
    entries[ActualEntry]->setText(withShortcut(QT_TRANSLATE_NOOP("YVSRenderWidget", "Actual Size"), kActualAction));
    entries[RotateLeftEntry]->setText(menuText(QT_TRANSLATE_NOOP("YVSRenderWidget", "Rotate Left")));
    entries[RotateRightEntry]->setText(menuText(QT_TRANSLATE_NOOP("YVSRenderWidget", "Rotate Right")));
    entries[FullScreenEntry]->setText(bFullScreen
            ? menuText(QT_TRANSLATE_NOOP("YVSRenderWidget", "Exit Full Screen")) + QStringLiteral("\tEsc")
            : withShortcut(QT_TRANSLATE_NOOP("YVSRenderWidget", "Full Screen"), kFullScreenAction));
    entries[FinishEntry]->setText(menuText(QT_TRANSLATE_NOOP("YVSRenderWidget", "Finish")));
    entries[CancelEntry]->setText(menuText(QT_TRANSLATE_NOOP("YVSRenderWidget", "Cancel")));

    for (int i = 0; i < EntryCount; ++i) {
        const bool bDrawEntry = i == FinishEntry || i == CancelEntry;
        // While a rectangle is drawn only Finish and Cancel show, otherwise only the other seven.
        // Drawing, FinishEntry gives true == true and is shown, ZoomInEntry gives false == true
        // and is hidden.
        entries[i]->setVisible(bDrawEntry == bDrawing);
        // Full Screen, Finish and Cancel keep this value, so they work with the live view off.
        bool bEnabled = true;
        if (i <= ActualEntry)
            bEnabled = m_bLiveViewOn;
        else if (i == RotateLeftEntry || i == RotateRightEntry)
            bEnabled = bRotateEnabled;
        entries[i]->setEnabled(bEnabled);
    }
    // Blocks until the menu closes. Events still run meanwhile, and UpdateToolBarVisibility keeps
    // an unpinned floating bar hidden while the menu is visible.
    m_pMenu->exec(event->globalPos());
    event->accept();
}
