// Saving and loading the camera's features as feature stream files, asked from
// the tool bar or silently for project files, on the tree's import/export thread.
#include "YVSFeatureTree.h"

#include "CommonInterface.h"
#include "FeatureTables.h"
#include "QCameraTask.h"
#include "QCameraBasicTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "YVSFeatureDiff.h"
#include "YVSFeatureImExThread.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomSaveDoneHintDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

// The thread types of the import/export thread.
const int kAskedSave = 4;
const int kAskedImport = 5;
const int kSilentSave = 6;
const int kSilentImport = 7;
// A load takes two runs of the thread: a check of one of these two types first, then, if its
// result is accepted, an import of the matching silent or asked type.
const int kSilentCheck = 8;
const int kAskedCheck = 9;

// Null stands for a manager that does not exist as well as for a camera it does not know, so
// callers need a single test.
QCameraBasicTask* registryEntry(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    return pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
}

QString cameraName(long lCameraID)
{
    const QCameraBasicTask* pEntry = registryEntry(lCameraID);
    return pEntry ? pEntry->GetCameraName() : QString();
}

// The name is looked up at the time of the message: a camera that has left the registry is logged
// with an empty name, and without a hub the message is dropped.
void messageLog(int nLevel, long lCameraID, const QString& strText)
{
    if (QFunction* pHub = QFunction::GetInstance())
        QFunction::ShowMessage(pHub, nLevel, cameraName(lCameraID), strText);
}

// A free function has no tr() of its own, so the class is named as the translation context.
QString streamFilter()
{
    return QCoreApplication::translate("YVSFeatureTree", "Feature Stream") + QStringLiteral("(*.yfs)");
}

} // namespace

// One thread object serves all saves, checks and imports. It has to exist before
// streamWorkerFree() or startStreamWorker() runs, since neither tests the pointer.
void YVSFeatureTree::createStreamWorker()
{
    m_pImExThread = new YVSFeatureImExThread(int(m_lCameraID), this);
    connect(
        m_pImExThread, &YVSFeatureImExThread::SigEndFeatureImExThread, this, &YVSFeatureTree::OnEndFeatureImExThread);
}

// Gatekeeper for the shared thread: an asked request is turned away with a box while a job runs, a
// silent one gets its turn after waiting.
bool YVSFeatureTree::streamWorkerFree(bool bSilent)
{
    if (!m_pImExThread->isRunning())
        return true;
    if (!bSilent) {
        showPromptBox(tr("Thread is running."), QString(), 3);
        return false;
    }
    // A silent request waits for the running job instead.
    m_pImExThread->quit();
    // quit() by itself only ends an event loop. This wait has no time limit and blocks the calling
    // thread until run() has returned.
    m_pImExThread->wait();
    return true;
}

// A silent save writes to strPath and answers through SigEndExportFeature; an asked one ignores
// strPath and lets the user choose.
void YVSFeatureTree::saveFeatures(bool bSilent, const QString& strPath)
{
    QString strTarget = strPath;
    if (!streamWorkerFree(bSilent))
        return;
    if (!bSilent) {
        const QCameraBasicTask* pEntry = registryEntry(m_lCameraID);
        if (!pEntry)
            return;
        // Device strings become one file name: no separator may reach the path.
        QString strModel = pEntry->GetModelName();
        QString strSerial = pEntry->GetSerialNumber();
        YVSInterface::RemoveIllegalChar(strModel);
        YVSInterface::RemoveIllegalChar(strSerial);
        // Only a proposal for the dialog: model "M1" and serial "007" give "M1_007.yfs".
        const QString strName = QStringLiteral("%1_%2.yfs").arg(strModel, strSerial);
        // The dialog runs its own event loop, in which the tree can be deleted. Without this guard
        // the member writes below could hit a dead object.
        QPointer<YVSFeatureTree> pSelf(this);
        const QString strChosen = ZYQCustom::getSaveFileName(COMMONINTERFACE::GetMainWindow(), tr("Save Features"),
            QString(), strName, streamFilter(), QStringLiteral("yfs"), QStringList(), nullptr, {});
        if (!pSelf || strChosen.isEmpty())
            return;
        // Kept for the success hint in OnEndFeatureImExThread, which runs after this call has
        // returned.
        m_strStreamFile = strChosen;
        strTarget = strChosen;
    }
    const FeatureTables tables = streamTables();
    // With nothing to write the thread is not started, so no end signal would come from it; a
    // silent caller gets its failed end here.
    if (tables.elements.isEmpty()) {
        if (bSilent)
            emit SigEndExportFeature(false, m_lCameraID);
        return;
    }
    startStreamWorker(bSilent ? kSilentSave : kAskedSave, strTarget, tables);
    // OnEndFeatureImExThread takes this display down again before it looks at the result.
    if (!bSilent)
        setLoadingVisible(true, tr("Saving Features..."));
}

// Starts the check of the source, not the import: onStreamCheckEnded decides whether the import
// follows. For a silent load strText is handed on unchanged, for an asked one the chosen path
// replaces it.
void YVSFeatureTree::loadFeatures(bool bSilent, const QString& strText)
{
    if (!registryEntry(m_lCameraID)) {
        // The project reader counts the ends of its silent loads: this one ends here.
        if (bSilent)
            emit SigEndImportFeature(false, m_lCameraID);
        return;
    }
    QString strSource = strText;
    if (!streamWorkerFree(bSilent))
        return;
    if (!bSilent) {
        QPointer<YVSFeatureTree> pSelf(this);
        const QString strChosen = YVSInterface::getOpenFileName(
            COMMONINTERFACE::GetMainWindow(), tr("Load Features"), QString(), streamFilter());
        if (!pSelf || strChosen.isEmpty())
            return;
        m_strStreamFile = strChosen;
        strSource = strChosen;
    }
    // Unlike a save, a load goes ahead even when the tables are empty.
    startStreamWorker(bSilent ? kSilentCheck : kAskedCheck, strSource, streamTables());
    if (!bSilent)
        setLoadingVisible(true, tr("Parsing file..."));
}

// A built tree supplies its own tables; otherwise they are derived from the XML document the
// camera task delivers. Without a task the result is empty, which saveFeatures treats as nothing
// to save.
FeatureTables YVSFeatureTree::streamTables() const
{
    FeatureTables tables;
    if (!m_mapElements.isEmpty()) {
        tables.elements = m_mapElements;
        tables.selectors = m_listSelectorEntries;
        tables.featureNames = m_listFeatureNames;
        tables.categories = m_mapCategories;
        return tables;
    }
    // Project files save cameras whose tree has not been built yet.
    if (QCameraTask* pTask = cameraTask()) {
        QDomDocument document;
        pTask->GetXmlDocument(document);
        tables = FeatureTables::fromDocument(document);
    }
    return tables;
}

// The thread must be idle here, which streamWorkerFree() ensures for both callers: the inputs are
// plain setter calls and have to be complete before start().
void YVSFeatureTree::startStreamWorker(int nType, const QString& strPath, const FeatureTables& tables)
{
    m_pImExThread->setFeatureElements(tables.elements);
    m_pImExThread->setSelectorList(tables.selectors);
    m_pImExThread->setFeatureNames(tables.featureNames);
    m_pImExThread->setFeatureCategories(tables.categories);
    m_pImExThread->setTask(nType, strPath);
    m_pImExThread->start();
}

// Ends a running job as failed through the normal end handler, so the loading display goes and a
// silent caller gets its answer. A stopped silent save, type 6, thus emits SigEndExportFeature
// with false.
void YVSFeatureTree::stopStreamWorker()
{
    if (!m_pImExThread || !m_pImExThread->isRunning())
        return;
    // Read before the stop, so the handler gets the type of the job that was interrupted.
    const int nType = m_pImExThread->threadType();
    m_pImExThread->stopThread();
    OnEndFeatureImExThread(nType, false);
}

// The text serves twice: as the tail of a failure message, "Failed to load features,xml error.",
// and as the question after a check that passed with a code. Zero and unlisted codes give an empty
// text.
QString YVSFeatureTree::checkCodeText(unsigned int nCode) const
{
    switch (nCode) {
    case YVSFeatureImExThread::kNoDevice:
        return tr("no device.");
    case YVSFeatureImExThread::kFileError:
        return tr("file error.");
    case YVSFeatureImExThread::kXmlError:
        return tr("xml error.");
    case YVSFeatureImExThread::kVersionDiffers:
        return tr("The file version is different width application.");
    case YVSFeatureImExThread::kIncompatible:
        return tr("incompatible.");
    case YVSFeatureImExThread::kParamError:
        return tr("param error.");
    default:
        return QString();
    }
}

// Reached from the thread's end signal and directly from stopStreamWorker(). Types 0 to 3 are
// handled like 4 to 7 in the same order: asked save, asked import, silent save, silent import.
void YVSFeatureTree::OnEndFeatureImExThread(int nThreadType, bool bResult)
{
    setLoadingVisible(false, QString());
    // Taken over before the switch, because onStreamCheckEnded may start the thread again for the
    // import.
    m_nLastCheckCode = m_pImExThread->checkCode();
    m_lastFailed = m_pImExThread->failedFeatures();
    switch (nThreadType) {
    case 0:
    case kAskedSave:
        if (bResult) {
            ZYQCustomSaveDoneHintDlg hint(parentWidget(), QString(), QString());
            hint.SetMsgText(tr("Save features succeed."), QDir::toNativeSeparators(m_strStreamFile));
            hint.exec();
        } else {
            YVS_LOG_CRITICAL(QStringLiteral("OnFeaturesSaveRst failed."));
            messageLog(QFunction::MsgCritical, m_lCameraID, tr("Failed to save features."));
            showPromptBox(tr("Failed to save features."), QString(), 3);
        }
        break;
    case 1:
    case kAskedImport:
        if (bResult) {
            messageLog(QFunction::MsgInfo, m_lCameraID, tr("Loading features completed."));
            showPromptBox(tr("Loading features completed."), QString(), 5);
        } else if (m_nLastCheckCode == YVSFeatureImExThread::kParamError && !m_lastFailed.isEmpty()) {
            // The rest went in; the user learns which values the camera kept.
            const QString strRefused
                = tr("The camera refused these features: %1").arg(m_lastFailed.join(QStringLiteral(", ")));
            YVS_LOG_WARN(strRefused);
            messageLog(QFunction::MsgCritical, m_lCameraID, tr("Failed to load features.") + QLatin1Char(' ') + strRefused);
            showPromptBox(tr("Failed to load features."), strRefused, 3);
        } else {
            YVS_LOG_CRITICAL(QStringLiteral("OnFeaturesLoadRst failed."));
            messageLog(QFunction::MsgCritical, m_lCameraID, tr("Failed to load features."));
            showPromptBox(tr("Failed to load features."), QString(), 3);
        }
        // Reloaded after a failure too: a partly refused import has still changed values in the
        // camera. A released tree is left alone.
        if (!m_bReleased)
            reloadFeatures();
        break;
    case 2:
    case kSilentSave:
        emit SigEndExportFeature(bResult, m_lCameraID);
        break;
    case 3:
    case kSilentImport:
        endSilentImport(bResult);
        break;
    case kSilentCheck:
    case kAskedCheck:
        onStreamCheckEnded(nThreadType == kAskedCheck, bResult);
        break;
    default:
        break;
    }
}

// A failed check, a user's refusal and a finished import all end a silent load here, so its caller
// is answered in one place.
void YVSFeatureTree::endSilentImport(bool bResult)
{
    emit SigEndImportFeature(bResult, m_lCameraID);
    if (!m_bReleased)
        reloadFeatures();
}

// Second half of a load. A failed check is reported and ends it; a passed one may raise a question
// about its code and then a dialog with the differences, and if both are accepted the import
// starts. Silent loads can show these two dialogs as well.
void YVSFeatureTree::onStreamCheckEnded(bool bAsked, bool bResult)
{
    const unsigned int nCode = m_pImExThread->checkCode();
    if (!bResult) {
        YVS_LOG_CRITICAL(QStringLiteral("OnFeaturesLoadRst failed.error code:%1")
                             .arg(YVSInterface::Int2HexNumberQString(int(nCode))));
        if (!bAsked) {
            endSilentImport(false);
            return;
        }
        messageLog(QFunction::MsgCritical, m_lCameraID, tr("Failed to load features."));
        showPromptBox(tr("Failed to load features,") + checkCodeText(nCode), QString(), 3);
        if (!m_bReleased)
            reloadFeatures();
        return;
    }
    // The user answers on this thread: the tree may go while a dialog is open.
    QPointer<YVSFeatureTree> pSelf(this);
    bool bAccepted = true;
    // A check can pass and still carry a code; its text is then put as a question, and only the
    // answer 1 continues.
    if (nCode != 0)
        bAccepted = ZYQCustomMessageBox::ask(this, checkCodeText(nCode), QString(), 3, QString()) == 1;
    if (!pSelf)
        return;
    // A refused first question skips the differences, and an empty map means there is nothing to
    // confirm.
    if (bAccepted && !m_pImExThread->diffMap()->isEmpty()) {
        // Created on first need as a child of the tree and refilled for later loads.
        if (!m_pFeatureDiff)
            m_pFeatureDiff = new YVSFeatureDiff(this);
        m_pFeatureDiff->setDiffs(*m_pImExThread->diffMap());
        bAccepted = m_pFeatureDiff->exec() == 1;
        if (!pSelf)
            return;
    }
    // A refusal is reported to a silent caller as true, so it does not count as a failed load. An
    // asked load just ends, without a message or reload.
    if (!bAccepted) {
        // Nothing was imported; the silent caller still counts one end.
        if (!bAsked)
            endSilentImport(true);
        return;
    }
    // The end signal can be handled before run() has returned. start() does nothing on a thread
    // that is still running, so without this wait the import could be lost.
    if (m_pImExThread->isRunning())
        m_pImExThread->wait();
    // Only the type changes: source and tables are still those startStreamWorker() set for the
    // check.
    m_pImExThread->setThreadType(bAsked ? kAskedImport : kSilentImport);
    m_pImExThread->start();
    if (bAsked)
        setLoadingVisible(true, tr("Loading Features..."));
}
