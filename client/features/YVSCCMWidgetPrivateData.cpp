/*
 * Keeps one camera's 3 x 3 colour matrix in step between its stored settings, the table's nine
 * cells and the image conversion. attach() must come first because it creates the load job;
 * startUpdate() then runs the job, and its finish brings onUpdateFinished() to fill the cells and
 * apply the result. The job's matrix and enabled flag are the working copy: edits and toggles
 * change them, and applyMatrix() reads the matrix from there. A change made while a load runs
 * first waits for that load, so the load cannot overwrite it.
 */
#include "YVSCCMWidgetPrivateData.h"

#include "CTreeBooleanItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDataProcessManager.h"
#include "QPropertyLineEdit.h"
#include "YVSCCMUpdateThread.h"
#include "YVSCCMValueWidget.h"
#include "YVSLog.h"
#include "YVSPropertyTreeItem.h"

#include <QSettings>
#include <QTableWidget>

#include <cmath>

namespace {

// The image-processing page's tree.
const int kPageTree = 3;

QCameraTask* taskOf(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Four decimals keep neighbouring stored values apart, since one stored step is 1/1024, about
// 0.00098.
QString cellText(float fValue)
{
    return QString::number(fValue, 'f', 4);
}

} // namespace

// The holder is allocated here with a null pointer inside, so a settings object placed in it later
// is seen through the same holder by this class and the job.
YVSCCMWidgetPrivateData::YVSCCMWidgetPrivateData(QTableWidget* pTable, IYVSFeatureNotify* pNotify)
    : m_pTable(pTable)
    , m_ppSettings(new QSettings*(nullptr))
    , m_pNotify(pNotify)
{
}

YVSCCMWidgetPrivateData::~YVSCCMWidgetPrivateData()
{
    // The job shares the settings holder.
    if (m_pJob)
        m_pJob->wait();
    delete *m_ppSettings;
    delete m_ppSettings;
    if (m_pEnableItem)
        m_pEnableItem->removeNotify(m_pNotify);
}

void YVSCCMWidgetPrivateData::attach(YVSPropertyTreeItem* pEnableItem, int nCameraID, bool bCameraMode)
{
    m_pEnableItem = pEnableItem;
    m_nCameraID = nCameraID;
    m_bCameraMode = bCameraMode;
    if (m_pEnableItem)
        m_pEnableItem->addNotify(m_pNotify);
    m_pJob = new YVSCCMUpdateThread(nCameraID, bCameraMode, m_ppSettings, m_pTable);
    // Queued with the table as context, so the step runs from the event loop of the table's
    // thread. After finishRunningLoad() it therefore runs a second time, and it then shows
    // whatever the job's fields hold by that point.
    QObject::connect(m_pJob, &QThread::finished, m_pTable, [this] { onUpdateFinished(); }, Qt::QueuedConnection);
}

void YVSCCMWidgetPrivateData::startUpdate()
{
    if (!m_pEnableItem || !m_pJob)
        return;
    QCameraTask* pTask = taskOf(m_nCameraID);
    if (!pTask)
        return;
    const bool bColour = pTask->IsColorPixelFormat();
    if (YVSPropertyTreeItem* pGroup = m_pEnableItem->parentItem(kPageTree)) {
        for (int i = 0; i < pGroup->childCount(); ++i)
            pGroup->child(i)->setVisible(bColour, -1);
    }
    if (!bColour)
        return;
    // QThread::start() does nothing while the thread is already running, so repeated calls do not
    // stack loads.
    m_pJob->start(QThread::InheritPriority);
}

void YVSCCMWidgetPrivateData::onUpdateFinished()
{
    // A queued finish may arrive after the job was started again; the newer run's own finish then
    // fills the cells.
    if (!m_pEnableItem || !m_pJob || m_pJob->isRunning())
        return;
    for (int i = 0; i < 9; ++i) {
        auto* pCell = dynamic_cast<YVSCCMValueWidget*>(m_pTable->cellWidget(i / 3, i % 3));
        if (!pCell)
            return;
        pCell->lineEdit()->setEnabled(m_pJob->m_bEnabled);
        // Stored integers are in units of 1/1024: 1536 / 1024 gives 1.5, shown as "1.5000".
        pCell->lineEdit()->setValueText(cellText(float(m_pJob->m_nMatrix[i]) / 1024.0f), QPropertyLineEdit::TypeFloat);
    }
    if (auto* pValue = dynamic_cast<CTreeBooleanItemValue*>(m_pEnableItem->value()))
        pValue->m_bValue = m_pJob->m_bEnabled;
    m_pEnableItem->updateEditorData(m_nCameraID, -1, false);
    // What the box shows is what the image gets.
    applyMatrix(m_pJob->m_bEnabled);
}

void YVSCCMWidgetPrivateData::finishRunningLoad()
{
    if (!m_pJob || !m_pJob->isRunning())
        return;
    // wait() blocks this thread, so the queued finish cannot be delivered meanwhile and the step
    // is called directly.
    m_pJob->wait();
    onUpdateFinished();
}

void YVSCCMWidgetPrivateData::applyMatrix(bool bOn)
{
    QDataProcessManager::SetBayerCCMParam(m_nCameraID, bOn, m_pJob->m_nMatrix);
}

void YVSCCMWidgetPrivateData::onValueEdited(QPropertyLineEdit* pEdit)
{
    if (!pEdit || !m_pJob)
        return;
    // The finish step rewrites the text of the nine cells, so the typed text is saved before it
    // and put back afterwards.
    if (m_pJob->isRunning()) {
        const QString strTyped = pEdit->text();
        finishRunningLoad();
        pEdit->setText(strTyped);
    }
    QVariant value;
    if (!pEdit->commitValue(&value)) {
        pEdit->restoreText();
        return;
    }
    bool bOk = false;
    const int nIndex = pEdit->cUserData().toInt(&bOk);
    if (!bOk || nIndex < 0 || nIndex > 8 || !taskOf(m_nCameraID))
        return;
    // The limits keep stored values within -4096 to 4096. Typing 1.2345 stores 1264 (1264.128
    // rounded); the cell shows 1.2345 now but 1.2344 after the next load.
    const float fValue = qBound(-4.0f, value.toFloat(), 4.0f);
    const int nStored = qRound(fValue * 1024.0f);
    m_pJob->m_nMatrix[nIndex] = nStored;
    // The whole matrix: a file of a few cells would read back the identity for the rest.
    if (QSettings* pSettings = *m_ppSettings) {
        for (int i = 0; i < 9; ++i)
            pSettings->setValue(QStringLiteral("Common/CCMValue%1").arg(i), m_pJob->m_nMatrix[i]);
    } else {
        YVS_LOG_CRITICAL(QStringLiteral("The colour correction of camera %1 is not stored: its list file is not open.")
                             .arg(m_nCameraID));
    }
    pEdit->setValueText(cellText(fValue), QPropertyLineEdit::TypeFloat);
    applyMatrix(true);
}

void YVSCCMWidgetPrivateData::applyEnable(bool bOn)
{
    if (!taskOf(m_nCameraID) || !m_pJob)
        return;
    if (m_pJob->isRunning()) {
        finishRunningLoad();
        // The load showed the stored state; the user's choice comes after it.
        if (auto* pValue = dynamic_cast<CTreeBooleanItemValue*>(m_pEnableItem->value()))
            pValue->m_bValue = bOn;
        m_pEnableItem->updateEditorData(m_nCameraID, -1, false);
    }
    for (int i = 0; i < 9; ++i) {
        auto* pCell = dynamic_cast<YVSCCMValueWidget*>(m_pTable->cellWidget(i / 3, i % 3));
        if (!pCell)
            return;
        pCell->lineEdit()->setEnabled(bOn);
    }
    // Kept in the job as well, so a finish step still waiting in the event queue shows and applies
    // the user's choice.
    m_pJob->m_bEnabled = bOn;
    if (QSettings* pSettings = *m_ppSettings)
        pSettings->setValue(QStringLiteral("Common/CCMEnable"), bOn);
    else
        YVS_LOG_CRITICAL(QStringLiteral("The colour correction of camera %1 is not stored: its list file is not open.")
                             .arg(m_nCameraID));
    applyMatrix(bOn);
}

// With the item null, startUpdate() and onUpdateFinished() return early, and the destructor does
// not remove the observer again.
void YVSCCMWidgetPrivateData::detachItem()
{
    if (m_pEnableItem)
        m_pEnableItem->removeNotify(m_pNotify);
    m_pEnableItem = nullptr;
}
