// The write path of the feature tree: the typed writers, their special nodes,
// the log lines, the failure box and the refresh a write arms.
#include "YVSFeatureTree.h"

#include "CTreeItemValue.h"
#include "QCameraTask.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSFeatureTreeView.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSOperateCameraThread.h"
#include "YVSPropertyTreeItem.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"

#include <QThread>
#include <QTimer>

// Picks the typed writer by the node's type name and converts the value for it; an unlisted type
// writes nothing and returns false. Writes are refused at once while the tree closes or the camera
// operation thread runs.
bool YVSFeatureTree::setFeatureValue(const QString& strType, const QString& strName, const QVariant& value)
{
    if (m_bClosing || YVSOperateCameraThread::isThreadRunning())
        return false;
    // Stays up when the write succeeds; this function takes it down on failure only.
    showLoading(true, true);
    bool bOk = false;
    if (strType == QLatin1String("Boolean"))
        bOk = OnBooleanNodeValueChanged(strName, value.toInt());
    else if (strType == QLatin1String("Command"))
        bOk = OnCommandNodeBtnClicked(strName);
    else if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg"))
        bOk = OnIntegerNodeValueChanged(strName, value.toLongLong());
    else if (strType == QLatin1String("Enumeration"))
        bOk = OnEnumerationNodeValueChanged(strName, value.toInt());
    else if (strType == QLatin1String("Float"))
        bOk = OnFloatNodeValueChanged(strName, float(value.toDouble()));
    else if (strType == QLatin1String("StringReg"))
        bOk = OnStringRegNodeValueChanged(strName, value.toString());
    if (bOk)
        return true;
    if (m_lCameraID != -1)
        ZYQCustomLoadingDialog::hideLoading(loadingKey());
    return false;
}

// The return value is that of the write; bStore decides only whether the item takes the value
// over. With bStore false the item keeps its old value even after a successful write.
bool YVSFeatureTree::setItemValue(YVSPropertyTreeItem* pItem, const QVariant& value, bool bStore)
{
    if (!pItem || !pItem->value())
        return false;
    const bool bOk = setFeatureValue(pItem->type(), pItem->value()->m_strName, value);
    // A refused value stays out of the item: whoever saves the item next saves the camera's.
    if (bStore && bOk) {
        pItem->value()->setValue(value);
        pItem->updateEditorData(m_lCameraID, -1, false);
    }
    return bOk;
}

// A missing dock counts as not holding the camera. The writers use the answer to decide whether to
// go on after a hint or a refusal.
bool YVSFeatureTree::dockHoldsCamera() const
{
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    return pDock && pDock->hasFeatureTree(m_lCameraID);
}

// Common end of the value writers: success is logged and arms the refresh, failure opens the box.
// It returns bOk unchanged, so a writer can return its result directly.
bool YVSFeatureTree::writeResult(bool bOk, const QString& strName, const QString& strValue, int nErrCode)
{
    QCameraTask* pTask = cameraTask();
    if (bOk) {
        m_listPendingFeatures.append(strName);
        // Starting a running timer restarts it, so writes in quick succession share one refresh:
        // writes at 0, 60 and 120 ms let it fire at 220 ms, with all three names in the list.
        m_pTimerInvalidate->start(100);
        YVS_LOG_INFO(
            QStringLiteral("NodeName:%1, NodeValue:%2, [CameraID:%3]").arg(strName, strValue).arg(m_lCameraID));
        return true;
    }
    // All three texts go in with a single arg() call, so a value such as "50%3" is not mistaken
    // for a placeholder.
    const QString strDetail = tr("Node '%1':failed to save value '%2'. %3")
                                  .arg(strName, strValue, pTask ? pTask->GetLastErrorInfo() : QString())
        + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(YVSInterface::SDKCode2YVSCode(nErrCode));
    showPromptBox(tr("Failed to set the feature value."), strDetail, 3);
    return false;
}

// Any nonzero value is written as true and logged as 1: an nValue of 5 appears as "1".
bool YVSFeatureTree::OnBooleanNodeValueChanged(const QString& strName, int nValue)
{
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    // The start value is what the failure text reports if the node access leaves the code unset.
    int nErr = -1;
    const bool bOk = pTask->GetNodeAccess().setBool(strName, nValue != 0, &nErr);
    return writeResult(bOk, strName, QString::number(nValue != 0 ? 1 : 0), nErr);
}

bool YVSFeatureTree::OnCommandNodeBtnClicked(const QString& strName)
{
    // After a stop has set the flag, one AcquisitionStart is swallowed: it clears the flag and
    // returns false without a box or a camera call. The next one is executed.
    if (strName == QLatin1String("AcquisitionStart") && m_bGrabbingStopped) {
        m_bGrabbingStopped = false;
        return false;
    }
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    int nErr = -1;
    // A command has no value to show, so it reports failure with its own text instead of going
    // through writeResult().
    if (!pTask->GetNodeAccess().setCommand(strName, &nErr)) {
        showPromptBox(tr("Failed to set the feature value."),
            tr("Node '%1': Failed to execute Node. %2").arg(strName, pTask->GetLastErrorInfo()), 3);
        return false;
    }
    YVS_LOG_INFO(QStringLiteral("NodeName:%1, [CameraID:%2]").arg(strName).arg(m_lCameraID));
    // A rebooting camera cannot answer a refresh, so the timers are stopped, nothing is added to
    // the pending list and the tree is locked against further edits.
    if (strName == QLatin1String("DeviceReset")) {
        m_pTimerInvalidate->stop();
        m_pTimerNoCache->stop();
        m_pTimerRefreshFinished->stop();
        m_pTreeView->clearCurrentEditor();
        m_pTreeView->setEditable(false);
        // The delegate's flag acts on the next load: disable the open editors now.
        m_pTreeView->refreshEditors();
        showPromptBox(tr("The camera is about to reboot. Reconnect the\ncamera later."), QString(), 5);
        return dockHoldsCamera();
    }
    // Arms the same delayed refresh as writeResult() does for values.
    m_listPendingFeatures.append(strName);
    m_pTimerInvalidate->start(100);
    return true;
}

// TriggerMode also has to reach the camera control, and the order depends on the direction: 0 is
// passed on before the node is written, 1 after a successful write.
bool YVSFeatureTree::OnEnumerationNodeValueChanged(const QString& strName, int nValue)
{
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    const bool bTriggerMode = strName == QLatin1String("TriggerMode");
    if (bTriggerMode && nValue == 0)
        syncTriggerMode(0);
    int nErr = -1;
    const bool bOk = pTask->GetNodeAccess().setEnum(strName, static_cast<unsigned int>(nValue), &nErr);
    // The pause blocks the calling thread for half a second. If the camera refused the mode, the
    // control is not told of it.
    if (bOk && bTriggerMode && nValue == 1) {
        // The camera control applies trigger mode 1 only once the camera has taken it.
        QThread::msleep(500);
        syncTriggerMode(1);
    }
    // The text shows the unsigned value that was written: an nValue of -1 appears as 4294967295.
    const bool bWritten = writeResult(bOk, strName, QString::number(static_cast<unsigned int>(nValue)), nErr);
    // While stopped no frame tells the view of the new format.
    if (bWritten && (strName == QLatin1String("PixelFormat") || strName == QLatin1String("ImageCompressionMode")))
        if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(m_lCameraID)))
            pView->OnPixelFormatWritten();
    return bWritten;
}

void YVSFeatureTree::syncTriggerMode(int nMode)
{
    if (QCameraTask* pTask = cameraTask())
        pTask->SetTriggerMode(nMode);
}

bool YVSFeatureTree::OnFloatNodeValueChanged(const QString& strName, float fValue)
{
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    int nErr = -1;
    const bool bOk = pTask->GetNodeAccess().setFloat(strName, fValue, &nErr);
    // Only this text is rounded, to six significant digits: 1234567 is logged as "1.23457e+06"
    // while the camera got fValue itself.
    return writeResult(bOk, strName, QString::number(double(fValue), 'g'), nErr);
}

bool YVSFeatureTree::OnIntegerNodeValueChanged(const QString& strName, qint64 nValue)
{
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    if (strName == QLatin1String("GevSCPSPacketSize") || strName == QLatin1String("DeviceStreamChannelPacketSize")) {
        // The result is unsigned but is read as a signed int below, so an error code with the top
        // bit set, such as 0x80000001, turns negative and gives no recommendation.
        const unsigned int nOptimal = pTask->GetOptimalPacketSize();
        YVS_LOG_INFO(QStringLiteral("GetOptimalPacketSize : %1").arg(nOptimal));
        // A failed lookup reports an error code or 0: there is nothing to recommend then.
        const qint64 nSize = qint64(int(nOptimal));
        // With an optimal size of 1500, values from 1000 to 2000 pass without a hint. Outside that
        // range the hint appears unless the camera is grabbing; the write then goes on only if the
        // dock holds the camera.
        if (nSize > 0 && (nValue > nSize + 500 || nValue < nSize - 500) && !pTask->IsGrabbing()) {
            showPromptBox(tr("Recommended value: %1").arg(nSize), QString(), 1);
            if (!dockHoldsCamera())
                return false;
        }
    }
    int nErr = -1;
    const bool bOk = pTask->GetNodeAccess().setInteger(strName, nValue, &nErr);
    // While grabbing, a refused integer ends without a box or log line; a successful write takes
    // the usual way.
    if (!bOk && pTask->IsGrabbing())
        return false;
    return writeResult(bOk, strName, QString::number(nValue), nErr);
}

bool YVSFeatureTree::OnStringRegNodeValueChanged(const QString& strName, const QString& strValue)
{
    m_strPendingFeature = strName;
    QCameraTask* pTask = cameraTask();
    if (!pTask || strName.isEmpty())
        return false;
    int nErr = -1;
    if (pTask->GetNodeAccess().setString(strName, strValue, &nErr))
        return writeResult(true, strName, strValue, nErr);
    // Called for its failure box; the result is known. If the dock holds the camera, the function
    // still returns true, which keeps setFeatureValue() from hiding the loading display while the
    // refresh is due.
    writeResult(false, strName, strValue, nErr);
    if (!dockHoldsCamera())
        return false;
    // The refresh shows the camera's own text again; no success line for a refused write.
    m_listPendingFeatures.append(strName);
    m_pTimerInvalidate->start(100);
    return true;
}

// Shows the box without blocking the caller. While one is visible further messages are dropped, so
// of several failures in a row the user sees the first.
void YVSFeatureTree::showPromptBox(const QString& strSummary, const QString& strDetail, int nHintStyle)
{
    if (m_pPromptBox && m_pPromptBox->isVisible())
        return;
    // A box that was closed is only hidden, so it is deleted before its successor is created;
    // deleting null is harmless.
    delete m_pPromptBox.data();
    auto* pBox = new ZYQCustomMessageBox(this);
    pBox->cSetButtons(1);
    // A lone summary becomes the content and leaves the title empty; with a detail text, the
    // summary moves up into the title.
    pBox->cSetContent(strDetail.isEmpty() ? strSummary : strDetail);
    pBox->cSetTextTitle(strDetail.isEmpty() ? QString() : strSummary);
    pBox->cSetHintStyle(nHintStyle);
    pBox->cEndSetParameter();
    pBox->show();
    m_pPromptBox = pBox;
}
