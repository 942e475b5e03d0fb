/*
 * Saves and loads a camera's features for a project, with one new import/export thread per call;
 * only silent calls start one. The tables built from the camera's XML document are handed over
 * before the thread starts. When it ends, its check code and failed features are stored here
 * first, and then the export or import end signal is emitted.
 */
#include "YVSFeatureTree.h"

#include "FeatureTables.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSFeatureImExThread.h"

#include <QDomDocument>

namespace {

// The feature import/export thread's project modes.
const int kProjectAppend = 6;
const int kProjectImport = 7;

} // namespace

void YVSFeatureTree::saveFeatures(bool bSilent, const QString& strPath)
{
    if (bSilent)
        runProjectJob(kProjectAppend, strPath);
}

void YVSFeatureTree::loadFeatures(bool bSilent, const QString& strText)
{
    if (bSilent)
        runProjectJob(kProjectImport, strText);
}

void YVSFeatureTree::runProjectJob(int nType, const QString& strText)
{
    auto* pThread = new YVSFeatureImExThread(int(m_lCameraID), this);
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(m_lCameraID)) : nullptr;
    // A camera without a task still gets its thread, only without the tables.
    if (QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr) {
        QDomDocument document;
        pTask->GetXmlDocument(document);
        const FeatureTables tables = FeatureTables::fromDocument(document);
        pThread->setFeatureCategories(tables.categories);
        pThread->setFeatureElements(tables.elements);
        pThread->setSelectorList(tables.selectors);
        pThread->setFeatureNames(tables.featureNames);
    }
    pThread->setTask(nType, strText);
    // The queued connection runs this in the panel's thread, where waiting for the worker is
    // possible. Results are read before deleteLater gives the thread up.
    connect(
        pThread, &YVSFeatureImExThread::SigEndFeatureImExThread, this,
        [this, pThread](int nThreadType, bool bResult) {
            m_nLastCheckCode = pThread->checkCode();
            m_lastFailed = pThread->failedFeatures();
            pThread->wait();
            pThread->deleteLater();
            if (nThreadType == kProjectAppend)
                emit SigEndExportFeature(bResult, m_lCameraID);
            else
                emit SigEndImportFeature(bResult, m_lCameraID);
        },
        Qt::QueuedConnection);
    pThread->start();
}
