/*
 * Places render views in the cells of a window division and keeps the cell map in step with the
 * shared layout, view state and current camera held by COMMONINTERFACE. A layout change rebuilds
 * the cells, puts the old views back in order and then announces the new state. Presses in a cell
 * go out through the listen hub, and the hub's callbacks come back to update the selection, the
 * geometry and the removed views. A timer drives the floating tool bars, and camera frames are
 * written to a per-process folder when cells are painted. The constructor registers the widget and
 * the destructor takes it back out.
 */
#include "YVSMultiRenderWidget.h"

#include "ClientSignals.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QPreviewWidget.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace {

constexpr int kCameraLinkDeviceType = 8;
constexpr int kCameraLabelState = 2;
constexpr int kLocalLabelState = 0;

// Removes the still-image folders of clients that ended without clearing theirs. A folder
// is named after its process id; one whose process still runs (or that is named otherwise)
// stays.
void removeEndedProcessFolders(const QString& strBase)
{
    const QStringList names = QDir(strBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& strName : names) {
        bool bNumber = false;
        const qint64 pid = strName.toLongLong(&bNumber);
        // Ids of 0 and below are left out because kill() takes those as process groups. Our own
        // folder stays, even if an ended process with the same id left it behind.
        if (!bNumber || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH means there
        // is none; a failure such as EPERM means it exists under another user, so its folder
        // stays.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(strBase + QLatin1Char('/') + strName).removeRecursively();
    }
}

void notifyViewChanged(int nId)
{
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyRenderViewStateChanged(nId);
}

void notifyItemChanged(int nType)
{
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyCurrentItemChanged(nType);
}

QCameraTask* cameraTaskOf(long lCameraID)
{
    // A missing manager, entry or task all end in null, so callers need a single check.
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(lCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

YVSMultiRenderWidget::YVSMultiRenderWidget(QWidget* parent)
    : ZYQCustomMultiSquare(parent)
    , m_strBackgroundText(tr("NO CAMERA"))
    , m_pToolBarTimer(new QTimer(this))
{
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    // Compares the exact class name of the parent, so a class derived from it does not match. With
    // another parent the pointer stays null and addRenderWidget() emits neither signal.
    if (parent && parent->metaObject()->className() == QByteArrayLiteral("QYvsCentralWindow"))
        m_pCentralWindow = parent;
    connect(m_pToolBarTimer, &QTimer::timeout, this, &YVSMultiRenderWidget::on_ToolBarTimer);
    COMMONINTERFACE::SetMultiRenderWidget(this);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 2);
    // Each process keeps its own still images, so a second client never loses its pictures.
    const QString strUserData = YVSInterface::userDataPath();
    // Without a user-data path the folder name stays empty, and SaveMultiFrameTempImage() then
    // writes nothing.
    if (!strUserData.isEmpty()) {
        removeEndedProcessFolders(strUserData + QStringLiteral("/TempImage"));
        m_strTempFolder
            = strUserData + QStringLiteral("/TempImage/") + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(m_strTempFolder);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#161719")));
    setPalette(pal);
    setAutoFillBackground(true);
}

YVSMultiRenderWidget::~YVSMultiRenderWidget()
{
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
    // Only files recorded by SaveMultiFrameTempImage() are deleted. rmdir() then fails on a folder
    // that still holds something else, which leaves foreign files alone.
    for (const QString& strFile : qAsConst(m_setWrittenImages))
        QFile::remove(strFile);
    if (!m_strTempFolder.isEmpty()) {
        QDir dir;
        dir.rmdir(m_strTempFolder);
        dir.rmdir(QFileInfo(m_strTempFolder).path()); // only when empty
    }
    // Another area may have registered itself since; its registration must not be cleared.
    if (COMMONINTERFACE::GetMultiRenderWidget() == this)
        COMMONINTERFACE::SetMultiRenderWidget(nullptr);
}

void YVSMultiRenderWidget::addRenderWidget(const CeilIndex& ceil, QRenderWidget* pView)
{
    // Id -1 marks a view with no image source and is never given a cell. Ids from 0 up are
    // cameras, ids below -1 are local images.
    if (!pView || pView->GetCameraID() == -1 || !ceilIndexs().contains(ceil))
        return;
    const int nId = pView->GetCameraID();
    if (nId >= 0) {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nId) : nullptr;
        // A camera view needs a live task; a local image skips this block.
        if (!pEntry || !pEntry->GetCameraTask())
            return;
        if (pEntry->GetDeviceType() == kCameraLinkDeviceType) {
            QFunction::ShowMessageBox(this,
                tr("For CameraLink cameras, acquisition and live view are not supported. And you cannot "
                   "associate the CameraLink cameras with the display window. To acquire streams and view "
                   "live view, you should have installed third-party image capture card."),
                QString(), QString(), 5);
            return;
        }
    }
    // From here on the map, the current view and the current cell change together; the refusals
    // above leave all three as they were.
    m_mapCeilWidgets[ceil] = pView;
    m_pCurrentRenderWidget = pView;
    setCentralWidget(ceil, pView, nId >= 0 ? kCameraLabelState : kLocalLabelState);
    pView->UpdateToolBarVisibility(QCursor::pos());
    m_stCurrentCeil = ceil;
    UpdateOpenImageEnabled();
    YVS_LOG_INFO(QStringLiteral("Add The Render Widget Into Ceil [Camera ID : %1]").arg(nId));
    // Relayout adds the same view again, so the old connection goes first; otherwise one close
    // would run the slot once for each time the view was placed.
    disconnect(pView, &QRenderWidget::SigClose, this, &YVSMultiRenderWidget::on_CloseRenderWidget);
    connect(pView, &QRenderWidget::SigClose, this, &YVSMultiRenderWidget::on_CloseRenderWidget);
    // A lambda cannot be named in disconnect(), so everything from this signal to this object is
    // dropped. Without that, one closed file would lower the count several times.
    disconnect(pView, &QRenderWidget::SigLocalFileNumberDecrease, this, nullptr);
    connect(pView, &QRenderWidget::SigLocalFileNumberDecrease, this, [this] { --m_nLocalFileCount; });
    if (m_pCentralWindow) {
        emit SigRenderViewAdded();
        // Only the view of the current camera is attached to its display and moves the tool bars;
        // other views are just placed.
        if (nId == COMMONINTERFACE::GetCurrentCameraId()) {
            pView->AttachDisplayWindow();
            emit SigToolBarStateRequested(COMMONINTERFACE::GetCameraItemType(nId), nId);
        }
    }
}

void YVSMultiRenderWidget::addRenderWidget(int row, int column, QRenderWidget* pView)
{
    // Matches the top-left corner of a cell, so a cell that spans several rows or columns is found
    // by its first one. With no match nothing is placed.
    for (const CeilIndex& ceil : ceilIndexs()) {
        if (ceil.firstRow == row && ceil.firstColumn == column)
            addRenderWidget(ceil, pView);
    }
}

void YVSMultiRenderWidget::removeRenderWidget(long lCameraID)
{
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(int(lCameraID));
    const CeilIndex key = keyOf(pView);
    // A local id passes even without a cell, because RelayoutRenderWidgets() empties the map
    // before it removes surplus local views. A camera view outside the cells skips this block.
    if (pView && (key.isValid() || lCameraID < -1)) {
        const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
        // A maximised view that leaves would keep the area in a state with nothing to show, so the
        // state falls back first: Maximised to MultiWindow, the other maximised state to
        // MultiWindowFullScreen.
        if (pView == m_pCurrentRenderWidget && isMaximisedState(state)) {
            COMMONINTERFACE::SetRenderViewState(state == RenderViewState::Maximised
                    ? RenderViewState::MultiWindow
                    : RenderViewState::MultiWindowFullScreen);
            notifyViewChanged(-1);
        }
        m_mapCeilWidgets.remove(key);
        removeCentralWidget(pView);
        pView->UpdateToolBarVisibility(QCursor::pos());
        YVS_LOG_INFO(QStringLiteral("Remove The Render Widget In Ceil [Camera ID : %1]").arg(lCameraID));
        // The file-count connection stays, so a view that reports a closed file after leaving its
        // cell still lowers the count.
        disconnect(pView, &QRenderWidget::SigClose, this, &YVSMultiRenderWidget::on_CloseRenderWidget);
    }
    // Also runs for a view without a cell, so the current pointer does not outlive the removal.
    if (pView && pView == m_pCurrentRenderWidget)
        m_pCurrentRenderWidget = nullptr;
}

QRenderWidget* YVSMultiRenderWidget::GetRenderWidget(int row, int column) const
{
    return m_mapCeilWidgets.value(CeilIndex(row, column, -1, -1), nullptr);
}

void YVSMultiRenderWidget::SetCurrentCeil(int row, int column)
{
    setCurrentIndex(CeilIndex(row, column, -1, -1));
}

bool YVSMultiRenderWidget::IsFullScreen() const
{
    return isFullScreenState(COMMONINTERFACE::GetRenderViewState());
}

bool YVSMultiRenderWidget::IsRenderWidgetInCeil(QRenderWidget* pView) const
{
    return pView && keyOf(pView).isValid();
}

int YVSMultiRenderWidget::viewCount() const
{
    int nCount = 0;
    // Null entries are skipped here, whereas GetRenderWidgetCount() returns the plain map size.
    for (QRenderWidget* pView : m_mapCeilWidgets)
        nCount += pView ? 1 : 0;
    return nCount;
}

ZYQCustomMultiSquare::CeilIndex YVSMultiRenderWidget::keyOf(const QRenderWidget* pView) const
{
    if (!pView)
        return CeilIndex();
    // Searches by value, as the map is keyed by cell. An invalid index means the view is in no
    // cell, and callers test for that with isValid().
    for (auto it = m_mapCeilWidgets.cbegin(); it != m_mapCeilWidgets.cend(); ++it) {
        if (it.value() == pView)
            return it.key();
    }
    return CeilIndex();
}

QRenderWidget* YVSMultiRenderWidget::viewAt(const CeilIndex& ceil) const
{
    return m_mapCeilWidgets.value(ceil, nullptr);
}

void YVSMultiRenderWidget::ChangeRenderLayout(RenderLayout layout, const QString& strName)
{
    // Each path out of this method has to reach endResetFrame(), including the early return below.
    beginResetFrame();
    switch (layout) {
    case RenderLayout::OneWindow:
        m_strBackgroundImage.clear();
        setRowAndColumn(1, 1);
        break;
    case RenderLayout::Grid2x2:
        m_strBackgroundImage = QStringLiteral(":/YVS/multi-frame/no-camera-Big.png");
        setRowAndColumn(2, 2);
        break;
    case RenderLayout::Grid3x3:
        m_strBackgroundImage = QStringLiteral(":/YVS/multi-frame/no-camera.png");
        setRowAndColumn(3, 3);
        break;
    case RenderLayout::Custom: {
        const QLocalCfg* pCfg = QLocalCfg::GetInstance();
        const QString strInfo = pCfg ? pCfg->GetCustomLayoutInfo(strName) : QString();
        // An unknown name or a missing store ends the reset and leaves the views, the background
        // and the view state as they were.
        if (strInfo.isEmpty()) {
            endResetFrame(true);
            return;
        }
        m_strBackgroundImage = QStringLiteral(":/YVS/multi-frame/no-camera.png");
        setCeilsInfo(strInfo);
        break;
    }
    default: // a stored value of no layout
        break;
    }
    endResetFrame(true);
    setBackgroundInfo(m_strBackgroundImage, m_strBackgroundText);
    // Needs the new cells, so it follows the reset. The state is set after it and is always a
    // plain one, so a change of layout also ends a maximised or full-screen state.
    RelayoutRenderWidgets();
    setAllCellWidgetVisible(true);
    COMMONINTERFACE::SetRenderViewState(
        layout == RenderLayout::OneWindow ? RenderViewState::OneWindow : RenderViewState::MultiWindow);
    notifyViewChanged(-1);
}

void YVSMultiRenderWidget::RelayoutRenderWidgets()
{
    // Iterates over a copy because addRenderWidget() fills the member map meanwhile. QMap runs in
    // key order, so the views keep their cell order.
    const QMap<CeilIndex, QRenderWidget*> mapOld = m_mapCeilWidgets;
    m_mapCeilWidgets.clear();
    const QList<CeilIndex> listCells = ceilIndexs();
    int k = 0;
    for (QRenderWidget* pView : mapOld) {
        if (!pView || pView->GetCameraID() == -1)
            continue;
        // Going from nine cells with six views to 2x2, views 0 to 3 get cells 0 to 3. Of the last
        // two, a local image is removed from the registry, while a camera view is only left out of
        // the map.
        if (k < listCells.size()) {
            addRenderWidget(listCells.at(k), pView);
            pView->HideSubView();
        } else if (pView->GetCameraID() < -1) {
            // The id is read first because the registry call at the end may delete the view.
            const int nId = pView->GetCameraID();
            removeRenderWidget(nId);
            pView->ResetDisplay();
            COMMONINTERFACE::RemoveRenderWidget(nId);
        }
        // Counts only usable views, so null entries and views with id -1 leave no gap in the new
        // cells.
        ++k;
    }
    QRenderWidget* pFirst = GetRenderWidget(0, 0);
    // The view in the top-left cell becomes the current one; if that cell is empty, the current
    // camera is -1 and no view is current.
    const int nCurrent = m_mapCeilWidgets.isEmpty() || !pFirst ? -1 : pFirst->GetCameraID();
    COMMONINTERFACE::SetCurrentCameraId(nCurrent);
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nCurrent);
    const CeilIndex key = keyOf(pView);
    setCurrentIndex(key);
    m_pCurrentRenderWidget = key.isValid() ? pView : nullptr;
    m_stCurrentCeil = key;
    UpdateOpenImageEnabled();
    // Has to follow UpdateOpenImageEnabled(), which may just have sent true: with several cells
    // the outside control stays off until a cell is pressed.
    if (COMMONINTERFACE::GetRenderLayoutType() != RenderLayout::OneWindow)
        emit ClientSignals::instance()->openLocalEnabled(false);
}

void YVSMultiRenderWidget::SaveMultiFrameTempImage(long lCameraID)
{
    QCameraTask* pTask = cameraTaskOf(lCameraID);
    if (!pTask || m_strTempFolder.isEmpty())
        return;
    // Created again each time in case the folder was deleted while the client runs.
    QDir().mkpath(m_strTempFolder);
    const QString strPath = m_strTempFolder + QStringLiteral("/MultiFrameTemp_%1.bmp").arg(lCameraID);
    pTask->SaveCurrentFrame(strPath, 0, false);
    // Only a file that really exists is recorded for the destructor. Camera 3 always writes
    // MultiFrameTemp_3.bmp, so each save replaces the last and the set keeps one entry per camera.
    if (QFile::exists(strPath))
        m_setWrittenImages.insert(strPath);
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID), nullptr)) {
        if (QPreviewWidget* pPreview = pView->GetPreviewWidget())
            pPreview->update();
    }
}

void YVSMultiRenderWidget::UpdateOpenImageEnabled()
{
    // Our own menu entry follows the cell even without a main window.
    QRenderWidget* pView = viewAt(m_stCurrentCeil);
    // An empty cell or one with a local image may open a file; a cell that holds a camera may not.
    const bool bEnabled = !(pView && pView->GetCameraID() >= 0);
    if (m_pOpenImageAction)
        m_pOpenImageAction->setEnabled(bEnabled);
    emit ClientSignals::instance()->openLocalEnabled(bEnabled);
}

bool YVSMultiRenderWidget::doCheckCellMousePress(QWidget* cellWidget)
{
    if (COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow)
        return false;
    // Up only during the notification, so onCurrentItemChanged() ignores the echo of our own
    // change. It must be lowered again or later changes from outside would be missed.
    m_bSelfNotify = true;
    auto* pView = qobject_cast<QRenderWidget*>(cellWidget);
    // An empty cell gives -1, so pressing it deselects the camera.
    const int nId = pView ? pView->GetCameraID() : -1;
    COMMONINTERFACE::SetCurrentCameraId(nId);
    int nType = COMMONINTERFACE::GetCameraItemType(nId);
    notifyItemChanged(nType);
    m_bSelfNotify = false;
    return true;
}

void YVSMultiRenderWidget::mousePressEvent(QMouseEvent* event)
{
    m_stCurrentCeil = indexOf(event->globalPos());
    // A right press only records the cell. Other buttons go straight to QWidget's handler, past
    // ZYQCustomMultiSquare.
    if (event->button() != Qt::RightButton) {
        UpdateOpenImageEnabled();
        QWidget::mousePressEvent(event);
    }
}

bool YVSMultiRenderWidget::doDrawCellContent(const CeilIndex& ceil, QPaintDevice* device, bool* handled)
{
    // The results differ: true for a cell without an entry, false for a null view or outside the
    // multi-window states. The handled flag is set only when the view was really painted.
    if (!m_mapCeilWidgets.contains(ceil))
        return true;
    QRenderWidget* pView = m_mapCeilWidgets.value(ceil);
    if (!pView)
        return false;
    if (!isMultiWindowState(COMMONINTERFACE::GetRenderViewState()))
        return false;
    SaveMultiFrameTempImage(pView->GetCameraID());
    pView->RenderToDevice(device, true);
    if (handled)
        *handled = true;
    return true;
}

void YVSMultiRenderWidget::on_ToolBarTimer()
{
    // The copy keeps the loop steady if a view changes the map while its bar is updated, and the
    // single cursor reading judges all bars by the same point.
    const QMap<CeilIndex, QRenderWidget*> mapViews = m_mapCeilWidgets;
    const QPoint ptCursor = QCursor::pos();
    bool bBarShown = false;
    for (QRenderWidget* pView : mapViews) {
        if (pView) {
            pView->UpdateToolBarVisibility(ptCursor);
            bBarShown = bBarShown || pView->IsFloatToolBarShown();
        }
    }
    // Away from the area with every bar hidden, nothing changes until the pointer
    // comes back (enterEvent) or the render-view state changes.
    if (!bBarShown && !rect().contains(mapFromGlobal(ptCursor)))
        m_pToolBarTimer->stop();
}

void YVSMultiRenderWidget::enterEvent(QEvent* event)
{
    // A running timer is left alone, so repeated entries do not push back its next tick.
    if (!m_pToolBarTimer->isActive())
        m_pToolBarTimer->start(kToolBarTimerMs);
    ZYQCustomMultiSquare::enterEvent(event);
}

void YVSMultiRenderWidget::onLayoutChanged()
{
    QString strName;
    const RenderLayout layout = COMMONINTERFACE::GetRenderLayout(strName);
    ChangeRenderLayout(layout, strName);
}

void YVSMultiRenderWidget::onCurrentItemChanged(int nItemType)
{
    if (m_bSelfNotify || COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow)
        return;
    if (!isMultiWindowState(COMMONINTERFACE::GetRenderViewState()))
        return;
    // Types 8 to 11 select the current camera's view; another type, such as 7, gives -1 and clears
    // the selection.
    const int nId = nItemType >= 8 && nItemType <= 11 ? COMMONINTERFACE::GetCurrentCameraId() : -1;
    QRenderWidget* pView = COMMONINTERFACE::GetRenderWidget(nId);
    const CeilIndex key = keyOf(pView);
    setCurrentIndex(key);
    m_pCurrentRenderWidget = key.isValid() ? pView : nullptr;
}

void YVSMultiRenderWidget::onRenderViewRemoved(int nCameraId)
{
    // Worked out before the removal, which clears the current pointer. In the one-window layout
    // the view registered under -1 then takes its place.
    const bool bOneWindowCurrent = COMMONINTERFACE::GetRenderLayoutType() == RenderLayout::OneWindow
        && m_pCurrentRenderWidget && m_pCurrentRenderWidget->GetCameraID() == nCameraId;
    removeRenderWidget(nCameraId);
    if (bOneWindowCurrent)
        m_pCurrentRenderWidget = COMMONINTERFACE::GetRenderWidget(-1);
}

void YVSMultiRenderWidget::onRenderViewStateChanged(int nCameraId)
{
    // Restarts the polling even with the pointer elsewhere, as the new state can change which bars
    // show; the timer stops itself again when none does.
    m_pToolBarTimer->start(kToolBarTimerMs);
    QRenderWidget* pView = nCameraId != -1 ? COMMONINTERFACE::GetRenderWidget(nCameraId) : nullptr;
    const RenderViewState state = COMMONINTERFACE::GetRenderViewState();
    if (state == RenderViewState::OneWindow) {
        setShowBackgroundRect(false);
        m_pCurrentRenderWidget = pView;
    } else if (isMultiWindowState(state)) {
        setShowBackgroundRect(true);
        setCurrentIndex(keyOf(COMMONINTERFACE::GetRenderWidget(COMMONINTERFACE::GetCurrentCameraId())));
        // A null view ends the full geometry and brings the cells back.
        doFullGeometry(nullptr, false);
    } else {
        setShowBackgroundRect(false);
        m_pCurrentRenderWidget = pView;
        if (pView) {
            // Only a maximised state gives the view the whole area; the remaining states leave the
            // geometry alone.
            if (isMaximisedState(state))
                doFullGeometry(pView, false);
            setCurrentIndex(keyOf(pView));
            // Set before the notification so that listeners read the new camera. No self-notify
            // flag is needed: onCurrentItemChanged() returns at once outside the multi-window
            // states.
            COMMONINTERFACE::SetCurrentCameraId(pView->GetCameraID());
            int nType = COMMONINTERFACE::GetCameraItemType(pView->GetCameraID());
            notifyItemChanged(nType);
        }
    }
}

bool YVSMultiRenderWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The central window (our parent) hands us its resizes and key presses.
    if (watched == parent() && event->type() == QEvent::Resize)
        resizeEvent(nullptr);
    else if (watched == parent() && event->type() == QEvent::KeyPress)
        keyPressEvent(static_cast<QKeyEvent*>(event));
    return ZYQCustomMultiSquare::eventFilter(watched, event);
}

void YVSMultiRenderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The text was translated when it was stored, so it is fetched again in the new language;
        // the picture is passed along unchanged because both are set together.
        m_strBackgroundText = tr("NO CAMERA");
        setBackgroundInfo(m_strBackgroundImage, m_strBackgroundText);
    }
    ZYQCustomMultiSquare::changeEvent(event);
}
