// The render area's user interaction: full screen, maximising, keys, drops, the context
// menu and local image files.
#include "YVSMultiRenderWidget.h"

#include "ClientSignals.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QLocalCfg.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "ZYQCustomMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDataStream>
#include <QDesktopWidget>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>

namespace {

// Drags that carry this format are handled by the drag and drop handlers below; every other drag
// goes to the base class. The payload is a single qint32, the camera id, as dropEvent reads it.
const QString kDragFormat = QStringLiteral("YVSDragTreeWidgetFormat");

YVSListenManager* hub()
{
    return YVSListenManager::instance();
}

void updateMainActions()
{
    emit ClientSignals::instance()->actionsChanged();
}

void setMainFullScreen(bool bFullScreen)
{
    emit ClientSignals::instance()->fullScreenRequested(bFullScreen);
}

// Each link of the chain may be missing, and then the answer is false. stepImageRenderWidget
// therefore skips a view without a registered task just as it skips one without an image.
bool hasCameraImage(const QRenderWidget* pView)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(pView->GetCameraID()) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    return pTask && pTask->HasImage();
}

// Pairs each windowed state with its own full-screen form, so applying it twice gives back the
// start: MultiWindow becomes MultiWindowFullScreen and then MultiWindow again. A maximised view
// stays maximised through both steps.
RenderViewState fullScreenToggled(RenderViewState state)
{
    switch (state) {
    case RenderViewState::OneWindow:
        return RenderViewState::OneWindowFullScreen;
    case RenderViewState::OneWindowFullScreen:
        return RenderViewState::OneWindow;
    case RenderViewState::MultiWindow:
        return RenderViewState::MultiWindowFullScreen;
    case RenderViewState::Maximised:
        return RenderViewState::MaximisedFullScreen;
    case RenderViewState::MultiWindowFullScreen:
        return RenderViewState::MultiWindow;
    case RenderViewState::MaximisedFullScreen:
        return RenderViewState::Maximised;
    }
    // Reached only by a value outside the six cases. Without a default label the compiler can
    // still warn when a new state is not handled.
    return RenderViewState::OneWindow;
}

} // namespace

// The state is read once at the start and its toggled value is stored only after the window has
// changed. Slots that run during the switch, such as those of fullScreenRequested, still see the
// old state; the listeners are told last and see the new one.
void YVSMultiRenderWidget::ChangeFullScreen()
{
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    beginResetFrame();
    if (isFullScreenState(state)) {
        // Empty flags turn the top-level window back into a plain child of its parent.
        // setWindowFlags hides the widget, so the show call has to follow it, here and in the
        // other branch.
        setWindowFlags(Qt::WindowFlags());
        showNormal();
        setMainFullScreen(false);
        if (QWidget* pMain = COMMONINTERFACE::GetMainWindow())
            pMain->activateWindow();
    } else {
        // The screen is looked up and its geometry taken while the widget is still embedded, so
        // the full-screen window starts from the screen the user was looking at.
        setGeometry(QApplication::desktop()->availableGeometry(QApplication::desktop()->screenNumber(this)));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        showFullScreen();
        setMainFullScreen(true);
    }
    endResetFrame(false);
    COMMONINTERFACE::SetRenderViewState(fullScreenToggled(state));
    // Listeners get -1 when there is no current view.
    int nId = m_pCurrentRenderWidget ? m_pCurrentRenderWidget->GetCameraID() : -1;
    if (YVSListenManager* pHub = hub())
        pHub->notifyRenderViewStateChanged(nId);
}

// A double click that lands on a view's tool bar is ignored, so two quick presses of a button do
// not switch the layout. The one-window states have nothing to maximise and toggle full screen
// instead. In the other states only the stored state changes here, and the listeners are told of
// it.
void YVSMultiRenderWidget::doMouseDoubleClicked(QWidget* cellWidget)
{
    auto* pView = qobject_cast<QRenderWidget*>(cellWidget);
    if (!pView || pView->IsPointOnToolBar(QCursor::pos()))
        return;
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    if (isOneWindowState(state)) {
        ChangeFullScreen();
        return;
    }
    COMMONINTERFACE::SetRenderViewState(maximiseToggled(state));
    int nId = pView->GetCameraID();
    if (YVSListenManager* pHub = hub())
        pHub->notifyRenderViewStateChanged(nId);
}

// Arrow keys normally move the selected cell. In MaximisedFullScreen, Left and Right step to the
// previous or next view with an image instead, while Up and Down still move the selection.
void YVSMultiRenderWidget::keyPressEvent(QKeyEvent* event)
{
    // QWidget's handler marks the event as ignored, so accept() has to come after it. The default
    // branch ignores the event again, which lets unhandled keys travel on to the parent.
    QWidget::keyPressEvent(event);
    event->accept();
    const bool bState5 = COMMONINTERFACE::GetRenderViewState() == RenderViewState::MaximisedFullScreen;
    QRenderWidget* pSwitchTo = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (IsFullScreen()) {
            ChangeFullScreen();
            return;
        }
        moveCurrent(Current);
        return;
    case Qt::Key_Left:
        if (!bState5) {
            moveCurrent(Left);
            return;
        }
        pSwitchTo = GetPrevImageRenderWidget();
        break;
    case Qt::Key_Right:
        if (!bState5) {
            moveCurrent(Right);
            return;
        }
        pSwitchTo = GetNextImageRenderWidget();
        break;
    case Qt::Key_Up:
        moveCurrent(Up);
        return;
    case Qt::Key_Down:
        moveCurrent(Down);
        return;
    default:
        event->ignore();
        return;
    }
    // The step gives null when no other view has an image; the picture on screen then stays as it
    // is.
    if (pSwitchTo && pSwitchTo != m_pCurrentRenderWidget) {
        int nId = pSwitchTo->GetCameraID();
        if (YVSListenManager* pHub = hub())
            pHub->notifyRenderViewStateChanged(nId);
        doFullGeometry(pSwitchTo, true);
    }
}

// Listeners are told before the selection moves, so currentIndex() still names the old cell while
// they run. A cell without a view sends 3 and leaves the current camera id as it was.
void YVSMultiRenderWidget::moveCurrent(int nDirection)
{
    const CeilIndex index = moveIndex(nDirection);
    int nPayload = 3;
    if (QRenderWidget* pView = viewAt(index)) {
        nPayload = COMMONINTERFACE::GetCameraItemType(pView->GetCameraID());
        COMMONINTERFACE::SetCurrentCameraId(pView->GetCameraID());
    }
    if (YVSListenManager* pHub = hub())
        pHub->notifyCurrentItemChanged(nPayload);
    setCurrentIndex(index);
}

QRenderWidget* YVSMultiRenderWidget::GetNextImageRenderWidget() const
{
    return stepImageRenderWidget(true);
}

QRenderWidget* YVSMultiRenderWidget::GetPrevImageRenderWidget() const
{
    return stepImageRenderWidget(false);
}

// Walks the occupied cells in the order of keys(), starting beside the current view and wrapping
// round at the ends. It returns null when the current view has no valid cell or no other view has
// an image.
QRenderWidget* YVSMultiRenderWidget::stepImageRenderWidget(bool bForward) const
{
    const CeilIndex start = keyOf(m_pCurrentRenderWidget);
    if (!QCameraTaskManager::GetInstance() || !start.isValid())
        return nullptr;
    const QList<CeilIndex> keys = m_mapCeilWidgets.keys();
    const int nStart = keys.indexOf(start);
    const int nCount = keys.size();
    // Starting at 1 and stopping before nCount visits each other cell once and never the current
    // one; with a single cell the loop does not run.
    for (int i = 1; i < nCount; ++i) {
        // In C++ the remainder of a negative number is negative, hence the added nCount and the
        // second remainder. Going back from index 0 of 4: -1 % 4 is -1, plus 4 is 3, and 3 % 4 is
        // 3, the last cell.
        const int nIndex = ((bForward ? nStart + i : nStart - i) % nCount + nCount) % nCount;
        QRenderWidget* pView = m_mapCeilWidgets.value(keys.at(nIndex));
        if (pView && hasCameraImage(pView))
            return pView;
    }
    return nullptr;
}

void YVSMultiRenderWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragFormat)) {
        ZYQCustomMultiSquare::dragEnterEvent(event);
        return;
    }
    // Qt sends the move and drop events only if the enter event was accepted.
    event->accept();
}

void YVSMultiRenderWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragFormat)) {
        ZYQCustomMultiSquare::dragMoveEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // indexOf takes global positions, while the event's position is relative to this widget. The
    // selection follows the cursor during the drag and is set only when the cell changes.
    const CeilIndex cell = indexOf(mapToGlobal(event->pos()));
    if (cell != currentIndex())
        setCurrentIndex(cell);
}

void YVSMultiRenderWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (COMMONINTERFACE::GetRenderLayoutType() != RenderLayout::OneWindow)
        ZYQCustomMultiSquare::dragLeaveEvent(event);
}

void YVSMultiRenderWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kDragFormat)) {
        ZYQCustomMultiSquare::dropEvent(event);
        return;
    }
    const CeilIndex cell = indexOf(mapToGlobal(event->pos()));
    // Stored before anything else because CloseCurrentLocalFile, called below, works on
    // m_stCurrentCeil.
    m_stCurrentCeil = cell;
    if (!cell.isValid())
        return;
    qint32 nId = -1;
    QByteArray data = event->mimeData()->data(kDragFormat);
    QDataStream stream(&data, QIODevice::ReadOnly);
    stream >> nId;
    if (QRenderWidget* pHeld = viewAt(cell)) {
        // A view dropped on the cell it already occupies changes nothing.
        if (pHeld->GetCameraID() == nId)
            return;
        CloseCurrentLocalFile();
    }
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nId);
    COMMONINTERFACE::SetCurrentCameraId(nId);
    // A view occupies one cell at a time, so one that is already on the grid leaves its old cell
    // before it is added to the new one.
    if (IsRenderWidgetInCeil(pView))
        removeRenderWidget(nId);
    addRenderWidget(cell.firstRow, cell.firstColumn, pView);
    if (COMMONINTERFACE::GetRenderViewState() == RenderViewState::Maximised) {
        int nNotifyId = nId;
        if (YVSListenManager* pHub = hub())
            pHub->notifyRenderViewStateChanged(nNotifyId);
    }
    setCurrentIndex(cell);
    m_pCurrentRenderWidget = pView;
    m_stCurrentCeil = cell;
    UpdateOpenImageEnabled();
    event->accept();
}

// Keeps the rule that an empty cell has no entry in the map. Both views are read before either is
// written. If only the first cell is filled, its view moves to the second, the first briefly holds
// null, and that entry is then removed.
void YVSMultiRenderWidget::doCellExchanged(const CeilIndex& from, const CeilIndex& to)
{
    if (!from.isValid() || !to.isValid() || from == to)
        return;
    QRenderWidget* pFrom = m_mapCeilWidgets.value(from, nullptr);
    QRenderWidget* pTo = m_mapCeilWidgets.value(to, nullptr);
    m_mapCeilWidgets[from] = pTo;
    m_mapCeilWidgets[to] = pFrom;
    if (!pTo)
        m_mapCeilWidgets.remove(from);
    if (!pFrom)
        m_mapCeilWidgets.remove(to);
}

// dragMoveEvent moves the selection along with the cursor; this puts it back on the cell of the
// current view. A current view with id -1 gets an invalid index instead, which leaves no cell
// selected.
void YVSMultiRenderWidget::on_endDrag()
{
    if (!m_pCurrentRenderWidget)
        return;
    if (m_pCurrentRenderWidget->GetCameraID() == -1) {
        setCurrentIndex(CeilIndex());
        return;
    }
    const CeilIndex key = keyOf(m_pCurrentRenderWidget);
    if (key != currentIndex())
        setCurrentIndex(key);
}

// The menu is built on first use and kept. Its texts are set again on each opening, so they follow
// a change of language.
void YVSMultiRenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const CeilIndex cell = indexOf(event->globalPos());
    setCurrentIndex(cell);
    // The Clear Image and Open Image slots take no argument and find their cell through this
    // member.
    m_stCurrentCeil = cell;
    if (!m_pContextMenu) {
        m_pContextMenu = new ZYQCustomMenu(this);
        m_pClearImageAction = m_pContextMenu->addAction(tr("Clear Image"));
        m_pOpenImageAction = m_pContextMenu->addAction(tr("Open Image"));
        m_pFullScreenAction = m_pContextMenu->addAction(tr("Full Screen"));
        connect(m_pClearImageAction, &QAction::triggered, this, &YVSMultiRenderWidget::CloseCurrentLocalFile);
        connect(m_pOpenImageAction, &QAction::triggered, this, &YVSMultiRenderWidget::OnFileOpenLocal);
        connect(m_pFullScreenAction, &QAction::triggered, this, &YVSMultiRenderWidget::ChangeFullScreen);
    }
    m_pClearImageAction->setText(tr("Clear Image"));
    m_pClearImageAction->setVisible(false);
    if (QRenderWidget* pView = viewAt(cell)) {
        // A live camera view keeps its own menu.
        if (pView->HasImage())
            return;
        // Ids below -1 belong to local files; -1 itself marks a view with neither camera nor file,
        // so there is nothing to clear.
        if (pView->GetCameraID() < -1)
            m_pClearImageAction->setVisible(true);
    }
    m_pOpenImageAction->setText(tr("Open Image"));
    UpdateOpenImageEnabled();
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (IsFullScreen()) {
        // A menu shows the text after a tab in its shortcut column.
        m_pFullScreenAction->setText(tr("Exit Full Screen") + QStringLiteral("\tEsc"));
    } else {
        if (!pCfg)
            return;
        m_pFullScreenAction->setText(tr("Full Screen") + QStringLiteral("\t") + pCfg->GetShortcutKeyText(6));
    }
    m_pContextMenu->exec(event->globalPos());
}

// Opens the chosen file in the current cell. A view there with an id other than -1 is reused;
// otherwise a new one is created under a fresh local id.
void YVSMultiRenderWidget::OnFileOpenLocal()
{
    // Both texts go into one arg() call, which fills every %2 at once and does not look for place
    // markers inside the translated texts.
    const QString strFilter = QStringLiteral(
        "%1(*.raw;*.jpg;*.bmp;*.png;*.tif);;RAW %2(*.raw);;JPEG %2(*.jpg);; BMP %2(*.bmp);;PNG %2(*.png);; "
        "TIFF %2(*.tif)")
                                  .arg(tr("Local File"), tr("Files"));
    const QString strFile = YVSInterface::getOpenFileName(this, tr("Select Local File"), QString(), strFilter);
    if (strFile.isEmpty()) {
        YVS_LOG_CRITICAL(QStringLiteral("No file selected.\n"));
        return;
    }
    // Before the first press there is no current cell: take the kit's, else the first one.
    if (!ceilIndexs().contains(m_stCurrentCeil))
        m_stCurrentCeil = ceilIndexs().contains(currentIndex()) ? currentIndex() : ceilIndexs().value(0);
    QRenderWidget* pView = viewAt(m_stCurrentCeil);
    if (!pView || pView->GetCameraID() == -1) {
        // Local ids count downwards, which keeps them apart from camera ids: with the seed at -4
        // the new view gets -5.
        const int nId = --m_nLocalIdSeed;
        pView = COMMONINTERFACE::GetRenderWidget(nId);
        if (!pView)
            return;
        addRenderWidget(m_stCurrentCeil, pView);
        ++m_nLocalFileCount;
    }
    // The view becomes current before the file is loaded, so code that runs during the loading
    // already finds it as the current one.
    m_pCurrentRenderWidget = pView;
    COMMONINTERFACE::SetCurrentCameraId(pView->GetCameraID());
    updateMainActions();
    pView->OpenLocalFile(QDir::toNativeSeparators(strFile));
}

// Callers pass a non-null view whose id is below -1. The listeners are told first, while the view
// is still on the grid and has its local task. The id is saved at the start, and the view is not
// touched after RemoveRenderWidget.
void YVSMultiRenderWidget::closeLocalView(QRenderWidget* pView)
{
    const int nId = pView->GetCameraID();
    if (YVSListenManager* pHub = hub())
        pHub->notifyLocalFileClosed(pView->GetLocalTask());
    removeRenderWidget(nId);
    pView->ResetDisplay();
    COMMONINTERFACE::RemoveRenderWidget(nId);
}

// Works on the cell in m_stCurrentCeil, not on m_pCurrentRenderWidget. A camera view or a view
// with id -1 is left alone, so dropEvent can call this whatever the cell holds.
void YVSMultiRenderWidget::CloseCurrentLocalFile()
{
    QRenderWidget* pView = viewAt(m_stCurrentCeil);
    if (!pView || pView->GetCameraID() >= -1)
        return;
    closeLocalView(pView);
    updateMainActions();
}

// Finds the view through sender(), so it works only as a slot of a QRenderWidget signal. A local
// file is closed for good, while a camera view only leaves the grid and stays registered in
// COMMONINTERFACE.
void YVSMultiRenderWidget::on_CloseRenderWidget()
{
    auto* pView = qobject_cast<QRenderWidget*>(sender());
    if (!pView)
        return;
    if (pView->GetCameraID() < -1)
        closeLocalView(pView);
    else
        removeRenderWidget(pView->GetCameraID());
    updateMainActions();
}
