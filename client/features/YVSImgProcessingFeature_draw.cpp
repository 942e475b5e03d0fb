// Drawing the ROI or AOI on the live view, and restoring the full image or AOI.
#include "CTreeCustomDrawItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "ClientSignals.h"
#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "StructDrawRectInfo.h"
#include "YVSFeatureTree.h"
#include "YVSImgProcessingFeature.h"
#include "YVSListenManager.h"
#include "YVSOperateCameraThread.h"
#include "YVSPropertyTreeItem.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// The first index is 0 for the region and 1 for the AOI. Within a row the offsets come first, so
// the offset at i belongs to the size at i + 2; writeRegion and rectOperation depend on that.
const char* const kNodes[2][4] = {{"OffsetX", "OffsetY", "Width", "Height"},
    {"AutoFunctionAOIOffsetX", "AutoFunctionAOIOffsetY", "AutoFunctionAOIWidth", "AutoFunctionAOIHeight"}};
// Same layout as kNodes, so kDraws[k][i] is the draw copy of kNodes[k][i].
const char* const kDraws[2][4] = {{"Custom_OffsetX", "Custom_OffsetY", "Custom_Width", "Custom_Height"},
    {"Custom_AOIOffsetX", "Custom_AOIOffsetY", "Custom_AOIWidth", "Custom_AOIHeight"}};

// Gives null both for a missing item and for one whose value is not an integer, so callers need
// just one test.
CTreeIntergerItemValue* intValue(YVSPropertyTreeItem* pItem)
{
    return pItem ? dynamic_cast<CTreeIntergerItemValue*>(pItem->value()) : nullptr;
}

// The sums of the region arithmetic are taken on 32 bits.
qint64 low32(qint64 v)
{
    // Keeps the low 32 bits and extends their sign: 1920 stays 1920, while 2147483648 becomes
    // -2147483648.
    return qint64(qint32(quint32(quint64(v))));
}

// The size's maximum follows the offset: each offset goes first and again after its
// size. The first offset write may be refused (the offset grows past the old size's
// room); the second one and the size decide.
bool writeRegion(QCameraTask* pTask, const char* const* names, const qint64* values)
{
    bool bWritten = true;
    // Say the width is 1920 at offset 0 of a 1920 wide sensor, and offset 900 with width 1000 is
    // wanted. The first offset write is refused, the width then shrinks to 1000, and the second
    // offset write fits. In the other direction, the first offset write makes room for the larger
    // width.
    for (int i : {0, 1}) {
        const QString strOffset = QString::fromLatin1(names[i]);
        pTask->GetNodeAccess().setInteger(strOffset, values[i]);
        // The write stands left of the &&, so it is still carried out after an earlier one has
        // failed; only the result remembers the failure.
        bWritten = pTask->GetNodeAccess().setInteger(QString::fromLatin1(names[i + 2]), values[i + 2]) && bWritten;
        bWritten = pTask->GetNodeAccess().setInteger(strOffset, values[i]) && bWritten;
    }
    return bWritten;
}

// Looks up the task of a given camera instead of the page's current one, which can change while
// rectOperation waits.
QCameraTask* taskOf(int nCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && nCameraID != -1 ? pRegistry->FindCameraTask(nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

} // namespace

// The kind is taken from m_nPendingDrawKind, so callers set that first. pSender lets onDrawRect
// recognise the page's own record, and bAccepted stays false because a record from here never asks
// for the rectangle to be written.
void YVSImgProcessingFeature::notifyDrawRect(int nValue, bool bUpdateRect)
{
    StructDrawRectInfo info;
    info.bAccepted() = false;
    info.bUpdateRect() = bUpdateRect;
    info.nKind() = m_nPendingDrawKind;
    info.nValue() = nValue;
    info.lCameraID() = m_lCameraID;
    info.pSender = this;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyDrawRect(info);
}

// Runs after an edit was stored. For the eight draw values it asks the listeners to take over the
// new rectangle; other names need nothing more.
bool YVSImgProcessingFeature::afterSetFeatureValue(const QString& strNodeName)
{
    for (const auto& names : kDraws)
        for (const char* name : names)
            if (strNodeName == QLatin1String(name)) {
                notifyDrawRect(-1, true);
                return true;
            }
    return true;
}

bool YVSImgProcessingFeature::toggleDrawing(DrawRectMode kind, int nValue)
{
    // Only one rectangle can be drawn at a time: while the AOI is being drawn the region toggle is
    // refused, and the reverse.
    if (COMMONINTERFACE::GetDrawRectMode() == (kind == DrawRectMode::Roi ? DrawRectMode::Aoi : DrawRectMode::Roi))
        return false;
    QCameraTask* pTask = cameraTask();
    QRenderWidget* pView = pTask ? COMMONINTERFACE::GetRenderWidget(m_lCameraID) : nullptr;
    // A view is only looked up when there is a task, so the task can be used here once the view is
    // known to exist.
    if (!pView || !pView->isVisible() || !pTask->HasImage() || !pTask->IsNotRotated())
        return false;
    const DrawRectMode mode = COMMONINTERFACE::GetDrawRectMode();
    const bool bWasOn = mode == kind;
    // Must be set before rectOperation, which reads the mode to decide whether the draw copies or
    // the camera's nodes are shown.
    COMMONINTERFACE::SetDrawRectMode(bWasOn ? DrawRectMode::None : kind);
    if (!rectOperation(kind, RectLoad | RectShow)) {
        // A mode left set would keep the region nodes hidden on every tab.
        COMMONINTERFACE::SetDrawRectMode(mode);
        return false;
    }
    // Set before the broadcast below, which carries it. After switching off it is -1, and
    // onDrawRect ignores such a record.
    m_nPendingDrawKind = bWasOn ? -1 : static_cast<int>(kind);
    YVSPropertyTreeItem* pDraw
        = findItem(QString::fromLatin1(kind == DrawRectMode::Roi ? "Custom_ROIDraw" : "Custom_AOIDraw"));
    if (auto* pValue = pDraw ? dynamic_cast<CTreeCustomDrawItemValue*>(pDraw->value()) : nullptr) {
        pValue->m_bDrawing = !bWasOn;
        pDraw->updateEditorData(m_lCameraID, -1, false);
    }
    notifyDrawRect(nValue, false);
    return true;
}

bool YVSImgProcessingFeature::editDrawValue(const QString& strNodeName, int nValue)
{
    for (const auto& names : kDraws) {
        for (int i = 0; i < 4; ++i) {
            if (strNodeName != QLatin1String(names[i]))
                continue;
            // Offsets 0 and 1 pair with sizes 2 and 3.
            YVSPropertyTreeItem* pEdited = findItem(strNodeName);
            // The index wraps round to the partner: 0 and 2 belong together, as do 1 and 3.
            YVSPropertyTreeItem* pPartner = findItem(QString::fromLatin1(names[(i + 2) % 4]));
            CTreeIntergerItemValue* pEditedValue = intValue(pEdited);
            CTreeIntergerItemValue* pPartnerValue = intValue(pPartner);
            if (!pEditedValue || !pPartnerValue)
                return false;
            // The edited item still holds its old value here, so far edge and limits stay
            // consistent. Moving an offset from 100 to 300 with a width maximum of 1820 gives 100
            // + 1820 - 300 = 1620. Setting the width to 1000 at offset 100 with that maximum of
            // 1820 allows offsets up to 100 + 1820 - 1000 = 920.
            if (i < 2)
                pPartnerValue->m_nMaxValue = low32(pEditedValue->m_nValue + pPartnerValue->m_nMaxValue - nValue);
            else
                pPartnerValue->m_nMaxValue = low32(pPartnerValue->m_nValue + pEditedValue->m_nMaxValue - nValue);
            pPartner->updateEditorData(m_lCameraID, -1, false);
            return true;
        }
    }
    return false;
}

// Does what the flags ask in a fixed order: load the draw copies, swap visibility, then write to
// the camera. All eight items must exist, so it fails before changing anything on a camera without
// draw copies.
bool YVSImgProcessingFeature::rectOperation(DrawRectMode kind, int nFlags)
{
    const int k = kind == DrawRectMode::Roi ? 0 : 1;
    YVSPropertyTreeItem* pGroup
        = findItem(QString::fromLatin1(kind == DrawRectMode::Roi ? "Custom_ROI" : "Custom_AOI"));
    if (!pGroup)
        return false;
    YVSPropertyTreeItem* nodes[4] = {};
    YVSPropertyTreeItem* draws[4] = {};
    CTreeIntergerItemValue* nodeValues[4] = {};
    CTreeIntergerItemValue* drawValues[4] = {};
    for (int i = 0; i < 4; ++i) {
        nodes[i] = findItem(QString::fromLatin1(kNodes[k][i]), pGroup);
        draws[i] = findItem(QString::fromLatin1(kDraws[k][i]), pGroup);
        nodeValues[i] = intValue(nodes[i]);
        drawValues[i] = intValue(draws[i]);
        if (!nodeValues[i] || !drawValues[i])
            return false;
    }
    // Reads the shared mode and not a parameter, so callers must have set or cleared it
    // beforehand.
    const bool bDrawing = COMMONINTERFACE::GetDrawRectMode() == kind;

    if (nFlags & RectLoad) {
        for (int i = 0; i < 4; ++i) {
            // The AOI copy takes the node's whole range. A region can only be drawn inside the
            // current image: at offset 100 and width 800 the offset is fixed to 100..100 and the
            // width limited to 800. Narrowing the width to 600 then lets editDrawValue raise the
            // offset's maximum to 300.
            if (kind == DrawRectMode::Aoi) {
                drawValues[i]->copyFrom(nodeValues[i], false);
            } else if (i < 2) {
                drawValues[i]->m_nValue = nodeValues[i]->m_nValue;
                drawValues[i]->m_nMinValue = nodeValues[i]->m_nValue;
                drawValues[i]->m_nMaxValue = nodeValues[i]->m_nValue;
                drawValues[i]->m_nIncValue = nodeValues[i]->m_nIncValue;
            } else {
                drawValues[i]->m_nValue = nodeValues[i]->m_nValue;
                drawValues[i]->m_nMinValue = nodeValues[i]->m_nMinValue;
                drawValues[i]->m_nMaxValue = nodeValues[i]->m_nValue;
                drawValues[i]->m_nIncValue = nodeValues[i]->m_nIncValue;
            }
            draws[i]->updateEditorData(m_lCameraID, -1, false);
        }
    }
    if (nFlags & RectShow) {
        // The node items are the camera tree's: they leave its tab too while drawing.
        for (int i = 0; i < 4; ++i) {
            draws[i]->setVisible(bDrawing, m_lCameraID);
            nodes[i]->setVisible(!bDrawing, m_lCameraID);
        }
    }
    // Loading and showing touch only the items, so without a write flag the camera is not
    // accessed.
    if (!(nFlags & (RectWriteMax | RectWriteDrawn)))
        return true;

    // Kept in a local, because the events that run during the wait can change m_lCameraID.
    const int nCameraID = m_lCameraID;
    QCameraTask* pTask = cameraTask();
    if (!pTask)
        return false;
    bool bStopped = false;
    // Only the region needs grabbing stopped for the write; the AOI is written while the camera
    // keeps running.
    if (kind == DrawRectMode::Roi && pTask->IsGrabbing()) {
        // The central window stops the recording, as its record button does.
        if ((pTask->IsRecording() || pTask->IsRecordEnabled()) && COMMONINTERFACE::GetCentralWindow())
            emit ClientSignals::instance()->recordStopRequested(nCameraID, true, true, false);
        YVSOperateCameraThread::ShowFlags flags;
        flags.bShowLoading = 1;
        flags.bSecond = 0;
        YVSOperateCameraThread::setShowFlags(flags);
        YVSOperateCameraThread::addOperate(4, nCameraID);
        YVSOperateCameraThread::waitForThreadEnd(true);
        bStopped = true;
    }
    // Events ran during the wait: the camera may be gone.
    pTask = taskOf(nCameraID);
    if (!pTask)
        return false;
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        // The drawn rectangle wins if both write flags are set. Otherwise the offsets become 0 and
        // the size is its maximum plus the current offset, since that maximum shrinks as the
        // offset grows: 1820 at offset 100 gives 1920.
        if (nFlags & RectWriteDrawn)
            values[i] = drawValues[i]->m_nValue;
        else
            values[i] = i < 2 ? 0 : low32(nodeValues[i]->m_nMaxValue + nodeValues[i - 2]->m_nValue);
    }
    const bool bWritten = writeRegion(pTask, kNodes[k], values);
    // Runs whether or not the write succeeded, so a refused value does not leave a camera stopped
    // that was grabbing before.
    if (bStopped) {
        YVSOperateCameraThread::addOperate(3, nCameraID);
        YVSOperateCameraThread::waitForThreadEnd(true);
    }
    if (YVSFeatureTree* pTree = cameraTree()) {
        pTree->refreshFeatures(1, QString::fromLatin1(kNodes[k][0]), 9, false);
        pTree->refreshFeatures(1, QString::fromLatin1(kNodes[k][1]), 9, false);
    }
    // After a restore during a drawing, the draw copies have to match the new full image: for a
    // width of 1920, offset 0 in the range 0..0 and width 1920 with that maximum. The broadcast
    // then tells the preview.
    if (!(nFlags & RectWriteDrawn) && COMMONINTERFACE::GetDrawRectMode() == kind) {
        for (int i = 0; i < 4; ++i) {
            drawValues[i]->m_nValue = i < 2 ? 0 : values[i];
            drawValues[i]->m_nMaxValue = i < 2 ? 0 : values[i];
            if (i < 2)
                drawValues[i]->m_nMinValue = 0;
            draws[i]->updateEditorData(m_lCameraID, -1, false);
        }
        notifyDrawRect(-1, false);
    }
    return bWritten;
}

// Chooses the path by whether createItems gave the camera draw copies, which rectOperation cannot
// do without.
bool YVSImgProcessingFeature::restoreMax(DrawRectMode kind)
{
    if (!cameraTask())
        return false;
    if (isDrawableCamera())
        return rectOperation(kind, RectWriteMax);
    return restoreDirect(kind);
}

// Restores the full rectangle from the node items alone. It stops and restarts grabbing through
// the task itself, with no operation queue and no event wait.
bool YVSImgProcessingFeature::restoreDirect(DrawRectMode kind)
{
    const int k = kind == DrawRectMode::Roi ? 0 : 1;
    CTreeIntergerItemValue* values[4] = {};
    for (int i = 0; i < 4; ++i) {
        values[i] = intValue(findItem(QString::fromLatin1(kNodes[k][i])));
        if (!values[i])
            return false;
    }
    QCameraTask* pTask = cameraTask();
    if (!pTask)
        return false;
    const bool bStop = kind == DrawRectMode::Roi && pTask->IsGrabbing();
    // A result other than 0 is a failure; nothing has been written by then.
    if (bStop && pTask->StopGrabbing() != 0)
        return false;
    // The room left plus the space taken by the offset gives the full size, for example 1820 + 100
    // = 1920. A negative offset counts as 0 so that it cannot reduce the sum.
    const qint64 nWidth = low32(values[2]->m_nMaxValue + std::max<qint64>(values[0]->m_nValue, 0));
    const qint64 nHeight = low32(values[3]->m_nMaxValue + std::max<qint64>(values[1]->m_nValue, 0));
    const qint64 written[4] = {0, 0, nWidth, nHeight};
    const bool bWritten = writeRegion(pTask, kNodes[k], written);
    if (bStop && pTask->StartGrabbing() != 0)
        return false;
    if (YVSFeatureTree* pTree = cameraTree()) {
        pTree->refreshFeatures(1, QString::fromLatin1(kNodes[k][0]), 9, false);
        pTree->refreshFeatures(1, QString::fromLatin1(kNodes[k][1]), 9, false);
    }
    return bWritten;
}

// Moves the drawn rectangle to the middle of the current image. Nothing is changed if one of the
// items is missing.
void YVSImgProcessingFeature::centreDrawRect(DrawRectMode kind)
{
    const int k = kind == DrawRectMode::Roi ? 0 : 1;
    YVSPropertyTreeItem* pROI = findItem(QStringLiteral("Custom_ROI"));
    if (!pROI)
        return;
    YVSPropertyTreeItem* draws[4] = {};
    CTreeIntergerItemValue* drawValues[4] = {};
    CTreeIntergerItemValue* image[4] = {};
    for (int i = 0; i < 4; ++i) {
        draws[i] = findItem(QString::fromLatin1(kDraws[k][i]));
        drawValues[i] = intValue(draws[i]);
        // The image always comes from the region nodes, row 0, even when the AOI is the rectangle
        // being centred.
        image[i] = intValue(findItem(QString::fromLatin1(kNodes[0][i]), pROI));
        if (!drawValues[i] || !image[i])
            return;
    }
    // A rectangle larger than the image is first cut to its size, which also keeps the difference
    // halved below from going negative.
    const qint64 w = std::min(drawValues[2]->m_nValue, image[2]->m_nValue);
    const qint64 h = std::min(drawValues[3]->m_nValue, image[3]->m_nValue);
    const auto centred = [](qint64 nFull, qint64 nSize, qint64 nOffset, const CTreeIntergerItemValue* pDraw) {
        // An increment of 0 or less would divide by zero: it counts as 1.
        const qint64 inc = pDraw->m_nIncValue > 0 ? pDraw->m_nIncValue : 1;
        // For an image of 1920 at offset 100, a width of 800 and an increment of 16, this is 560 +
        // 100 = 660, rounded down to 656. Negative values round down too: -5 with increment 4
        // becomes -8. The result is then raised to the item's minimum if it lies below.
        const qint64 v = (nFull - nSize) / 2 + nOffset;
        qint64 x = inc * (v >= 0 ? v / inc : -((-v + inc - 1) / inc));
        return std::max(x, pDraw->m_nMinValue);
    };
    drawValues[0]->m_nValue = centred(image[2]->m_nValue, w, image[0]->m_nValue, drawValues[0]);
    drawValues[1]->m_nValue = centred(image[3]->m_nValue, h, image[1]->m_nValue, drawValues[1]);
    drawValues[2]->m_nValue = w;
    drawValues[3]->m_nValue = h;
    for (YVSPropertyTreeItem* pItem : draws)
        pItem->updateEditorData(m_lCameraID, -1, false);
}

// The restore command is locked while recording or armed, because restoring the region stops a
// running recording.
void YVSImgProcessingFeature::onRecordingStateChanged(int nCameraId)
{
    if (nCameraId != m_lCameraID || m_lCameraID == -1)
        return;
    if (YVSPropertyTreeItem* pRecover = findItem(QStringLiteral("Custom_RecoverROI"))) {
        pRecover->setReadOnly(isRecordingOrArmed());
        pRecover->updateEditorData(m_lCameraID, -1, false);
    }
}

void YVSImgProcessingFeature::onDrawRect(const StructDrawRectInfo& stInfo)
{
    // Records for other cameras, and those without a rectangle kind, do not concern this page.
    if (stInfo.lCameraID() != m_lCameraID || m_lCameraID == -1 || stInfo.nKind() == -1)
        return;
    const DrawRectMode mode = COMMONINTERFACE::GetDrawRectMode();
    if (mode != DrawRectMode::None) {
        // During a drawing only value 3, the request to centre, is acted on. The answer is sent
        // with -1, so it cannot trigger another round when it comes back here.
        if (stInfo.nValue() == 3) {
            centreDrawRect(mode);
            notifyDrawRect(-1, true);
        }
        return;
    }
    // The mode is already cleared, so the drawing has ended, and only the record still tells which
    // rectangle it was.
    const auto kind = static_cast<DrawRectMode>(stInfo.nKind());
    YVSPropertyTreeItem* pDraw
        = findItem(QString::fromLatin1(kind == DrawRectMode::Roi ? "Custom_ROIDraw" : "Custom_AOIDraw"));
    auto* pValue = pDraw ? dynamic_cast<CTreeCustomDrawItemValue*>(pDraw->value()) : nullptr;
    if (!pValue)
        return;
    pValue->m_bDrawing = false;
    pDraw->updateEditorData(m_lCameraID, -1, false);
    m_nPendingDrawKind = -1;
    // The page's own record needs no more, as its sender swaps the items itself. For another
    // sender the camera's nodes are shown again, and the drawn rectangle is written only if it was
    // accepted.
    if (stInfo.pSender != this)
        rectOperation(kind, stInfo.bAccepted() ? RectShow | RectWriteDrawn : RectShow);
}

// Ends a drawing without writing the rectangle. The mode is saved first, since rectOperation still
// needs the kind, and cleared before the broadcast, so that onDrawRect treats the record as an end
// and resets the toggle.
void YVSImgProcessingFeature::endDrawingSilently()
{
    const DrawRectMode mode = COMMONINTERFACE::GetDrawRectMode();
    COMMONINTERFACE::SetDrawRectMode(DrawRectMode::None);
    notifyDrawRect(-1, false);
    // With the mode cleared, this hides the draw copies and brings the camera's nodes back on its
    // own tab too.
    rectOperation(mode, RectShow);
}
