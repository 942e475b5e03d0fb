// Auto white balance from the basic features page: the camera is set to neutral
// ratios and an identity colour matrix while the dialog works out new ratios.
#include "YVSCommonFeature.h"

#include "CTreeItemValue.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSAWBWidget.h"
#include "YVSFeatureTree.h"
#include "YVSPropertyTreeItem.h"

#include <QPointer>

namespace {

// Swaps the camera's colour settings for neutral ones, runs a modal dialog on top of them, then
// either writes the dialog's ratios or puts the old settings back. onAWB drives it: readSettings
// fills a ColourSettings snapshot before any ratio or matrix entry changes, the neutral values go
// in channel by channel, and restoreSettings undoes as much as its arguments say was changed.
// Ratios and matrix entries sit behind selector nodes, so the selector has to point at the right
// entry before a value is read or written.
const char kSelector[] = "BalanceRatioSelector";
const char kRatio[] = "BalanceRatio";
const char kMatrixSelector[] = "ColorTransformationValueSelector";
const char kMatrixValue[] = "ColorTransformationValue";
// The index doubles as the matrix selector's value; entries 0, 4 and 8 are the diagonal.
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// What the user had before the hand-off changed anything.
struct ColourSettings {
    unsigned int nSelector = 0;
    qint64 ratios[3] = {0, 0, 0};
    bool bMatrix = false;
    unsigned int nMatrixSelector = 0;
    float matrix[9] = {};
};

QCameraTask* taskOf(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Moves the ratio selector and leaves it to the caller to put back. saved.bMatrix must be set
// beforehand, as it decides whether the matrix is read at all.
bool readSettings(QCameraTask* pTask, ColourSettings& saved)
{
    for (int nChannel = 0; nChannel < 3; ++nChannel) {
        _YVCC_INTVALUE_EX_T stRatio{};
        if (!pTask->GetNodeAccess().setEnum(kSelector, unsigned(nChannel))
            || !pTask->GetNodeAccess().getInteger(kRatio, &stRatio))
            return false;
        saved.ratios[nChannel] = stRatio.nCurValue;
    }
    if (!saved.bMatrix)
        return true;
    _YVCC_ENUMVALUE_T stSelector{};
    if (!pTask->GetNodeAccess().getEnum(kMatrixSelector, &stSelector))
        return false;
    saved.nMatrixSelector = stSelector.nCurValue;
    for (int i = 0; i < 9; ++i) {
        _YVCC_FLOATVALUE_T stValue{};
        if (!pTask->GetNodeAccess().setEnum(kMatrixSelector, unsigned(i))
            || !pTask->GetNodeAccess().getFloat(kMatrixValue, &stValue))
            return false;
        saved.matrix[i] = stValue.fCurValue;
    }
    // The loop left the selector on entry 8, so the saved one goes back before success is
    // reported.
    return pTask->GetNodeAccess().setEnum(kMatrixSelector, saved.nMatrixSelector);
}

// The matrix goes through the tree, so its items show what the camera holds.
bool writeMatrix(YVSFeatureTree* pTree, const float* pValues)
{
    YVSPropertyTreeItem* pSelector = pTree->findItem(kMatrixSelector);
    YVSPropertyTreeItem* pValue = pTree->findItem(kMatrixValue);
    if (!pSelector || !pValue)
        return false;
    for (int i = 0; i < 9; ++i) {
        if (!pTree->setItemValue(pSelector, i, true) || !pTree->setItemValue(pValue, pValues[i], true))
            return false;
    }
    return true;
}

// Ratios of channels 0 to nChannels - 1, the matrix when it was touched, then the selector.
void restoreSettings(
    QCameraTask* pTask, YVSFeatureTree* pTree, const ColourSettings& saved, int nChannels, bool bMatrixTouched)
{
    for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
        // Without the right channel selected the next write would land on another channel, so the
        // loop stops here.
        if (!pTask->GetNodeAccess().setEnum(kSelector, unsigned(nChannel)))
            break;
        pTask->GetNodeAccess().setInteger(kRatio, saved.ratios[nChannel]);
    }
    if (bMatrixTouched && pTree && writeMatrix(pTree, saved.matrix)) {
        // writeMatrix leaves the selector on entry 8, hence the saved selector is written last.
        if (YVSPropertyTreeItem* pSelector = pTree->findItem(kMatrixSelector))
            pTree->setItemValue(pSelector, saved.nMatrixSelector, true);
    }
    pTask->GetNodeAccess().setEnum(kSelector, saved.nSelector);
}

} // namespace

void YVSCommonFeature::onAWB(long lCamID)
{
    QPointer<YVSFeatureTree> pTree = currentTree();
    if (!pTree || lCamID != m_lCameraID)
        return;
    QCameraTask* pTask = currentTask();
    if (!pTask)
        return;
    ColourSettings saved;
    _YVCC_ENUMVALUE_T stSelector{};
    if (!pTask->GetNodeAccess().getEnum(kSelector, &stSelector))
        return;
    saved.nSelector = stSelector.nCurValue;
    saved.bMatrix = pTree->findItem(kMatrixSelector) && pTree->findItem(kMatrixValue);
    if (!readSettings(pTask, saved)) {
        pTask->GetNodeAccess().setEnum(kSelector, saved.nSelector);
        return;
    }

    quint16 ratios[3] = {0, 0, 0};
    qint64 nMinimum = 0;
    qint64 nMaximum = 0;
    int nNeutral = 0;
    bool bMatrixTouched = false;
    bool bOk = true;
    for (int nChannel = 0; nChannel < 3 && bOk; ++nChannel) {
        _YVCC_INTVALUE_EX_T stRatio{};
        if (!pTask->GetNodeAccess().setEnum(kSelector, unsigned(nChannel))
            || !pTask->GetNodeAccess().getInteger(kRatio, &stRatio)) {
            bOk = false;
            break;
        }
        // The dialog is given 16-bit ratios, while saved.ratios keeps the 64-bit originals for
        // restoring.
        ratios[nChannel] = static_cast<quint16>(stRatio.nCurValue);
        nMinimum = stRatio.nMin;
        nMaximum = stRatio.nMax;
        if (!pTask->GetNodeAccess().setInteger(kRatio, 1024)) {
            // This channel is not counted in nNeutral yet, so it is put back here: a failure on
            // channel 1 leaves nNeutral at 1, and restoreSettings then covers channel 0 alone.
            pTask->GetNodeAccess().setInteger(kRatio, saved.ratios[nChannel]);
            bOk = false;
            break;
        }
        nNeutral = nChannel + 1;
        if (saved.bMatrix) {
            // Set before the write, because a matrix written only in part has to be restored as
            // well.
            bMatrixTouched = true;
            bOk = writeMatrix(pTree, kIdentity);
        }
    }
    if (!bOk) {
        // The user's colour settings come back; the hand-off never opened.
        restoreSettings(pTask, pTree, saved, nNeutral, bMatrixTouched);
        return;
    }
    pTask->GetNodeAccess().setEnum(kSelector, saved.nSelector);

    // exec() runs an event loop in which the dialog or the tree may be destroyed; a QPointer then
    // turns null, and deleting null does nothing.
    QPointer<YVSAWBWidget> pDialog = new YVSAWBWidget(pTree);
    pDialog->setBalanceRatios(ratios, int(m_lCameraID), int(nMinimum), int(nMaximum));
    const int nResult = pDialog->exec();
    delete pDialog.data();
    // The camera may have gone while the dialog was open.
    pTask = taskOf(lCamID);
    if (m_lCameraID < 0 || !pTree || !pTask)
        return;

    if (nResult != 1) {
        restoreSettings(pTask, pTree, saved, 3, bMatrixTouched);
        return;
    }
    YVSPropertyTreeItem* pRatioItem = pTree->findItem(kRatio);
    YVSPropertyTreeItem* pSelectorItem = pTree->findItem(kSelector);
    if (!pRatioItem || !pSelectorItem)
        return;
    const int nCurrent = pSelectorItem->value()->value().toInt();
    // A selector outside 0 to 2 falls back to ratio 1: with nCurrent at 3, ratios[1] is written
    // first and the loop below then writes all three.
    const auto ratioOf = [&ratios](int nChannel) { return ratios[nChannel >= 0 && nChannel <= 2 ? nChannel : 1]; };
    if (!pTree->setFeatureValue(pRatioItem->type(), kRatio, ratioOf(nCurrent)))
        return;
    // The current channel was written without moving the selector. With nCurrent at 0, selector
    // and ratio follow for channel 1 and then for channel 2.
    for (int nChannel = 0; nChannel < 3; ++nChannel) {
        if (nChannel == nCurrent)
            continue;
        if (!pTree->setFeatureValue(pSelectorItem->type(), kSelector, nChannel)
            || !pTree->setFeatureValue(pRatioItem->type(), kRatio, ratios[nChannel]))
            return;
    }
}
