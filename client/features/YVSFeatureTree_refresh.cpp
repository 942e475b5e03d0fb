// Refresh scheduling of the feature tree: which reader runs which pass, the
// timers, acquisition start and stop, stopping, and the loading dialog.
#include "YVSFeatureTree.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QGetFeaturesThread.h"
#include "QLocalCfg.h"
#include "YVSFeatureTreeView.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomLoadingDialog.h"

#include <QCoreApplication>
#include <QTimer>

// Type 8 gets one dialog per camera, so camera 5 uses key 8; all other types share key 1.
int YVSFeatureTree::loadingKey() const
{
    return m_nDeviceType == 8 ? m_lCameraID + 3 : 1;
}

// Starts a reader unless it refuses the task, is still running or the tree has been released. The
// read flags are tested as bits: 14 is 8 + 4 + 2 and brings the visible names along, while 13 is 8
// + 4 + 1 and does not.
void YVSFeatureTree::startReader(QGetFeaturesThread* pReader, int nMode, const QStringList& features, int nReadFlags)
{
    if (!pReader || m_bReleased)
        return;
    if (!pReader->setTask(nMode, features, nReadFlags))
        return;
    // The wait inside setTask processes events: the tree may be gone from under it.
    if (m_bReleased || pReader->isRunning())
        return;
    // Only now: a running reader reads the names it has.
    if (nReadFlags & 2)
        pReader->setVisibleNames(nMode == 3 ? noCacheOnScreen() : visibleNames());
    pReader->start();
}

void YVSFeatureTree::refreshFeatures(int nMode, const QString& strFeature, int nReadFlags, bool bInvalidate)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && m_lCameraID != -1 ? pRegistry->FindCameraTask(m_lCameraID) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    if (!pTask)
        return;
    const bool bSharedCameraLink
        = m_nDeviceType == 8 && pRegistry->GetCameraCountBySerialNumber(pEntry->GetSerialNumber()) >= 2;
    // Buffered values are dropped when the caller asks for it, and before a mode 0 pass if the
    // camera is not writable here or, for type 8, its serial number is registered at least twice.
    if ((nMode == 0 && (!m_bWritable || bSharedCameraLink)) || bInvalidate)
        pTask->ClearGenIcamBuffers();
    if (!m_pReaderFull || !m_pReaderPartial)
        return;
    QStringList features = invalidatedFeatures(strFeature);
    // Writes since the timer started: each one's features go into this one pass.
    if (nMode == 1 && strFeature == m_strPendingFeature) {
        // With B pending and A, B in the list, the pass gets B's features followed by A's.
        // Features that both affect are then reduced to one entry each.
        for (const QString& strWritten : m_listPendingFeatures)
            if (strWritten != strFeature)
                features += invalidatedFeatures(strWritten);
        m_listPendingFeatures.clear();
        features.removeDuplicates();
    }
    // Modes 0 and 3 use the full reader, the others the partial one, so a pass after a write need
    // not wait for a full one.
    startReader((nMode == 0 || nMode == 3) ? m_pReaderFull : m_pReaderPartial, nMode, features, nReadFlags);
}

void YVSFeatureTree::RefreshFeatures()
{
    if (m_pTreeView)
        refreshFeatures(0, QString(), 14, false);
}

void YVSFeatureTree::reloadFeatures()
{
    QCameraTask* pTask = cameraTask();
    if (!pTask)
        return;
    showLoading(true, false);
    pTask->ClearGenIcamBuffers();
    RefreshFeatures();
    m_pTimerRefreshFinished->start();
}

void YVSFeatureTree::onGrabbingStarted()
{
    onGrabbingChanged(false);
}

void YVSFeatureTree::onGrabbingStopped()
{
    onGrabbingChanged(true);
}

// Mode 0 covers everything and may drop the buffers as well; mode 2 is enough for a camera that is
// not shared and goes to the partial reader.
void YVSFeatureTree::onGrabbingChanged(bool bStopped)
{
    if (m_pTreeView)
        m_pTreeView->clearCurrentEditor();
    m_bGrabbingStopped = bStopped;
    // Acquisition locks and unlocks features; a shared camera may have changed anything.
    if (QCameraTask* pTask = cameraTask())
        refreshFeatures(pTask->IsOtherCamera() ? 0 : 2, QString(), 14, false);
}

void YVSFeatureTree::stopThreads(bool bStop)
{
    if (!m_pReaderFull || !m_pReaderPartial)
        return;
    // The wait of the first may process events that release the tree.
    QPointer<QGetFeaturesThread> pPartial = m_pReaderPartial;
    // A QPointer turns null when its reader is deleted, and the check after the first wait relies
    // on that.
    QPointer<QGetFeaturesThread> pFull = m_pReaderFull;
    if (bStop) {
        pPartial->setStopped(true, true);
        if (pFull)
            pFull->setStopped(true, true);
        stopStreamWorker();
    } else {
        pPartial->setStopped(false, true);
        pFull->setStopped(false, true);
    }
}

// Hides the dialog directly, because showLoading refuses to hide it while the partial reader is
// running, which may well be the case here.
void YVSFeatureTree::abortAll()
{
    m_bClosing = true;
    if (m_lCameraID != -1)
        ZYQCustomLoadingDialog::hideLoading(loadingKey());
    stopThreads(true);
}

void YVSFeatureTree::setAutoTrigger(bool bOn, int nIntervalMs)
{
    if (bOn)
        m_pTimerAutoTrigger->start(nIntervalMs);
    else
        m_pTimerAutoTrigger->stop();
}

void YVSFeatureTree::OnTimerAutoTrigger()
{
    if (QCameraTask* pTask = cameraTask())
        pTask->GetNodeAccess().setCommand(QStringLiteral("TriggerSoftware"));
}

void YVSFeatureTree::OnTimerFeatureNoCache()
{
    // A value can only be seen to change on screen: with none of them there, no reader runs.
    if (!noCacheOnScreen().isEmpty())
        refreshFeatures(3, QString(), 2, false);
}

// Gathers the rows on screen from every view in the process, then keeps the names whose item in
// this tree is among them. Items are compared by pointer, so rows of other cameras do not match.
QSet<QString> YVSFeatureTree::noCacheOnScreen() const
{
    QSet<const YVSPropertyTreeItem*> shown;
    for (const YVSFeatureTreeView* pView : YVSFeatureTreeView::views())
        shown += pView->itemsOnScreen();
    QSet<QString> names;
    if (shown.isEmpty())
        return names;
    for (const QString& strName : m_listNoCache) {
        const YVSPropertyTreeItem* pItem = m_mapItems.value(strName);
        if (pItem && shown.contains(pItem) && pItem->hasVisibleContent())
            names.insert(strName);
    }
    return names;
}

void YVSFeatureTree::OnTimeInvalidaterFeaturesUpdate()
{
    // Stopped first, so one burst of writes leads to one pass; the next write has to start the
    // timer again.
    m_pTimerInvalidate->stop();
    refreshFeatures(1, m_strPendingFeature, 13, false);
}

void YVSFeatureTree::OnTimerRefreshFinished()
{
    m_pTimerRefreshFinished->stop();
}

// Acts for device type 8 only. A request to hide is ignored while the partial reader runs, since
// OnGetThreadEnd hides the dialog when that reader ends. Processing events lets the dialog appear
// before the caller goes on, but other handlers can run in the meantime.
void YVSFeatureTree::showLoading(bool bShow, bool bSetting)
{
    if (m_nDeviceType != 8)
        return;
    if (!bShow && m_pReaderPartial && m_pReaderPartial->isRunning())
        return;
    setLoadingVisible(bShow, bSetting ? tr("Setting features...") : tr("Updating features..."));
    QCoreApplication::processEvents();
}

void YVSFeatureTree::setLoadingVisible(bool bShow, const QString& strText)
{
    if (m_lCameraID == -1)
        return;
    if (bShow)
        ZYQCustomLoadingDialog::showLoading(strText, loadingKey());
    else
        ZYQCustomLoadingDialog::hideLoading(loadingKey());
}

void YVSFeatureTree::OnGetThreadEnd()
{
    if (!m_pTreeView || m_bReleased)
        return;
    m_pTreeView->viewport()->update();
    QObject* pSender = sender();
    // Only the full reader's end counts as the first update, and clearing the flag makes the
    // signal go out once until it is set again.
    if (pSender && pSender == m_pReaderFull && m_bFirstUpdatePending) {
        m_bFirstUpdatePending = false;
        emit SigFirstEndUpdateFeature(m_lCameraID);
    }
    if (m_nDeviceType == 8 && m_lCameraID != -1) {
        // The partial reader's end hides the dialog in any case, the full reader's end only if the
        // partial one is idle. Otherwise the dialog would vanish in the middle of a pass.
        if (pSender == m_pReaderPartial || (pSender == m_pReaderFull && !m_pReaderPartial->isRunning()))
            ZYQCustomLoadingDialog::hideLoading(loadingKey());
    }
}

// Stores the level before any tree reloads its own, then passes the change to every docked tree.
void YVSFeatureTree::applyUserLevel(int nLevel)
{
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetUserLevel(nLevel);
    bool bThisReached = false;
    if (YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance()) {
        for (long lId : pDock->cameraIds()) {
            YVSFeatureTree* pTree = pDock->featureTree(lId, true);
            if (!pTree)
                continue;
            bThisReached = bThisReached || pTree == this;
            pTree->onUserLevelChanged();
        }
    }
    // A tree missing from the dock's list is updated here; the flag keeps a listed one from being
    // updated twice.
    if (!bThisReached)
        onUserLevelChanged();
}

void YVSFeatureTree::onUserLevelChanged()
{
    loadUserLevel();
    if (!m_pReaderFull || !m_pReaderPartial || !hasCameraItems(m_lCameraID))
        return;
    // A level only changes what is shown: a visibility pass on whichever reader is free.
    QGetFeaturesThread* pReader
        = (m_pReaderFull->isRunning() && m_pReaderFull->mode() != 3) ? m_pReaderPartial : m_pReaderFull;
    startReader(pReader, 0, QStringList(), 4);
}
