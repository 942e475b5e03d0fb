// The central window's commands that write images, recordings, RGB exports and
// the GenICam XML of a camera to disk.

#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QLocalTask.h"
#include "QRenderWidget.h"
#include "RecordInterface.h"
#include "RenderViewRegistry.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMultiRenderWidget.h"
#include "ZYQCustom.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomSaveDoneHintDlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// One file format: the extension without its dot, and the filter text for the save dialog. The
// position of a row in its table is the format number used in the settings.
struct FormatRow {
    const char* pszExtension;
    const char* pszFilter;
};

// The order is fixed: the index is compared with GetImgFormat and handed to the save calls, and
// OnActionSaveImg tests for 2 as raw.
const FormatRow kImageFormats[] = {
    {"bmp", "Images (*.bmp)"},
    {"jpg", "Images (*.jpg)"},
    {"raw", "RawData (*.raw)"},
    {"png", "Images (*.png)"},
    {"tif", "Images (*.tif)"},
};
// The same rule holds here: OnActionRecord passes 0 for avi, 1 for mp4 and 2 for raw to
// StartRecord.
const FormatRow kVideoFormats[] = {
    {"avi", "AVI (*.avi);"},
    {"mp4", "MP4 (*.mp4);"},
    {"raw", "RawData(*.raw);"},
};

template <int N> const FormatRow& formatAt(const FormatRow (&rows)[N], int nIndex)
{
    // An index outside the table falls back to the first row, so a stored image format of 7 is
    // treated as bmp.
    return rows[(nIndex >= 0 && nIndex < N) ? nIndex : 0];
}

// The suite's text of a code, then its code text.
QString errorText(int nCode)
{
    return YVSInterface::GenerateYVSErrorDesc(nCode) + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nCode);
}

QString outputFolder(const QLocalCfg* pCfg)
{
    // Trailing slashes are cut because the callers join with "%1/%2". A folder of "/" becomes
    // empty, and the join still gives "/name".
    QString strFolder = QDir::fromNativeSeparators(pCfg->GetOutputFolder());
    while (strFolder.endsWith(QLatin1Char('/')))
        strFolder.chop(1);
    return strFolder;
}

QString timeStamp()
{
    // Gives 17 digits, down to the millisecond, so names sort by time; two saves within one
    // millisecond get the same name.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

void failureBox(QWidget* pParent, const QString& strText, const QString& strDetail)
{
    // The detail goes in ahead of the text, the reverse of this function's own parameter order.
    QFunction::ShowMessageBox(pParent, strDetail, strText, QString(), 3);
}

void logLine(const QString& strSource, const QString& strText)
{
    if (QFunction* pHub = QFunction::GetInstance())
        QFunction::ShowMessage(pHub, QFunction::MsgCritical, strSource, strText);
}

void notifyRecordingState(long lCameraID)
{
    int nId = int(lCameraID);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->notifyRecordingStateChanged(nId);
}

// The view's tip panel and record buttons follow a recording (bRecording) or a continuous capture.
void setRecordingTip(long lCameraID, bool bRecording, bool bRunning)
{
    // An id without a view yields a null pointer from value(), and the call is then dropped.
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->SetRecordingState(bRecording, bRunning);
}

QString folderOf(const QString& strPath)
{
    // Expects forward slashes. Without any, lastIndexOf gives -1 and left(-1) returns the whole
    // string.
    return strPath.left(strPath.lastIndexOf(QLatin1Char('/')));
}

} // namespace

// Maps an id to its source: below -1 a local file, found through its view; from 0 up a camera,
// found in the registry; -1 gives null. The callers choose their static_cast to QCameraTask or
// QLocalTask by the sign of the id, so this split and those casts must change together.
RecordInterface* QYvsCentralWindow::recordSource(long lCameraID, QString* pSourceName)
{
    if (lCameraID < -1) {
        QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID));
        if (pSourceName)
            *pSourceName = QStringLiteral("Local File");
        return pView ? pView->GetLocalTask() : nullptr;
    }
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && lCameraID >= 0 ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    if (pTask && pSourceName)
        *pSourceName = pEntry->GetCameraName();
    return pTask;
}

void QYvsCentralWindow::showSaveNotice(long lCameraID, const QString& strMessage, const QString& strPath)
{
    if (QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lCameraID)))
        pView->ShowSaveMsg(strMessage, QDir::toNativeSeparators(strPath));
}

// Builds a name from the settings, lets the user change it unless auto save is on, derives the
// format from the final path and saves the current frame. The image counter moves only after a
// successful save, so a failed one does not use up a number.
void QYvsCentralWindow::OnActionSaveImg(long lCameraID)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    QString strSource;
    RecordInterface* pSource = recordSource(lCameraID, &strSource);
    auto* pTask = lCameraID >= 0 ? static_cast<QCameraTask*>(pSource) : nullptr;
    if (!pCfg || !pSource)
        return;
    const QString strFolder = outputFolder(pCfg);
    QString strBase = pCfg->GetImgSavePreFileName();
    // The index picks what follows the prefix: 0 the time, 1 the counter, 2 a time stamp. With
    // another value the name is the bare prefix.
    switch (pCfg->GetImgSaveFileNameIndex()) {
    case 0:
        strBase += timeStamp();
        break;
    case 1:
        strBase += QString::number(m_nImageCounter);
        break;
    case 2:
        // A local file has no camera task to ask, so the seconds since the epoch are padded with
        // zeros to 16 digits; a ten-digit value gets six of them.
        strBase += pTask ? pTask->GetHostTimeStampText()
                         : QStringLiteral("%1").arg(QDateTime::currentSecsSinceEpoch(), 16, 10, QLatin1Char('0'));
        break;
    default:
        break;
    }
    int nFormat = pCfg->GetImgFormat();
    if (nFormat == 2)
        strBase += pSource->GetRawFileSuffix(false);
    const FormatRow& format = formatAt(kImageFormats, nFormat);
    QString strPath;
    if (pCfg->GetAutoSave()) {
        QDir().mkpath(strFolder);
        strPath = QStringLiteral("%1/%2.%3").arg(strFolder, strBase, QLatin1String(format.pszExtension));
    } else {
        strPath = ZYQCustom::getSaveFileName(m_pRenderArea, tr("Save Image"), strFolder, strBase,
            QLatin1String(format.pszFilter), QLatin1String(format.pszExtension),
            {QStringLiteral("bmp"), QStringLiteral("raw"), QStringLiteral("jpg"), QStringLiteral("png"),
                QStringLiteral("tif")});
        if (strPath.isEmpty())
            return;
        // The chosen folder becomes the output folder, so the next save starts there.
        if (QLocalCfg* pStore = QLocalCfg::GetInstance())
            pStore->SetOutputFolder(folderOf(strPath));
    }
    // The extension in the path overrules the configured format: with jpg configured, "a.png" is
    // saved as format 3. The match is case sensitive, so "a.PNG" is not recognised and becomes
    // "a.PNG.jpg" with the configured format.
    bool bKnown = false;
    for (int i = 0; i < int(sizeof(kImageFormats) / sizeof(kImageFormats[0])); ++i) {
        if (strPath.endsWith(QLatin1Char('.') + QLatin1String(kImageFormats[i].pszExtension))) {
            nFormat = i;
            bKnown = true;
            break;
        }
    }
    if (!bKnown)
        strPath += QLatin1Char('.') + QLatin1String(format.pszExtension);

    // The dialog turns events and the camera can be removed meanwhile, so the pointer from before
    // it must not be used again.
    pSource = recordSource(lCameraID, nullptr);
    if (!pSource)
        return;
    const int nRet = lCameraID >= 0 ? static_cast<QCameraTask*>(pSource)->SaveCurrentFrame(strPath, nFormat, true)
                                    : static_cast<QLocalTask*>(pSource)->OnLocalFrameSaveAs(strPath, nFormat);
    // This case gets a box with the description only, without the code text or a log entry.
    if (nRet == YVSErrorCode::PathTooLong) {
        QFunction::ShowMessageBox(this, YVSInterface::GenerateYVSErrorDesc(nRet), QString(), QString(), 3);
    } else if (nRet != 0) {
        const QString strError = errorText(nRet);
        failureBox(this, tr("Failed to save the captured image."), strError);
        logLine(strSource, tr("Failed to save the captured image. (%1)").arg(strError));
        YVS_LOG_CRITICAL(QStringLiteral("Save CurrentFrame failed. 0x%1").arg(uint(nRet), 0, 16));
    } else {
        showSaveNotice(lCameraID, tr("Picture saved."), strPath);
        ++m_nImageCounter;
    }
}

void QYvsCentralWindow::OnSigStopRecording(long lCameraID, bool bShowImg, bool bFromReading, int nErrorCode)
{
    // The forced stop of the reading side. bFromReading tells OnActionRecord which stop is meant,
    // recording (true) or continuous capture (false), even if the source no longer reports itself
    // as running.
    OnActionRecord(lCameraID, bShowImg, bFromReading, true, nErrorCode);
}

// One command that starts and stops. A running recording is stopped first, then a running capture,
// and only when neither runs does the record mode decide what to start. With bForceStop set, one
// of the two stop branches is taken whatever bFromRecording holds, so a forced stop cannot start
// anything.
void QYvsCentralWindow::OnActionRecord(
    long lCameraID, bool bShowMsg, bool bFromRecording, bool bForceStop, int nErrorCode)
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    QString strSource;
    RecordInterface* pSource = recordSource(lCameraID, &strSource);
    if (!pCfg || !pSource)
        return;
    const QString strFolder = outputFolder(pCfg);

    // A stop from the loop (bForceStop) ends a wait for queued frames; another click does not.
    if (pSource->IsRecording() || (bFromRecording && bForceStop)) {
        // True from deferStop means that the stop is waiting for queued frames; finishPendingStops
        // then completes it.
        if (!deferStop(lCameraID, pSource, true, bShowMsg, bForceStop, nErrorCode))
            finishStop(lCameraID, pSource, true, bShowMsg, nErrorCode);
        return;
    }

    if (pSource->IsAutoSave() || (!bFromRecording && bForceStop)) {
        if (!deferStop(lCameraID, pSource, false, bShowMsg, bForceStop, nErrorCode))
            finishStop(lCameraID, pSource, false, bShowMsg, nErrorCode);
        return;
    }

    // A mode other than 0 captures single images continuously into a folder; mode 0 falls through
    // to the video recording below.
    if (pSource->GetRecordMode() != 0) {
        if (pCfg->GetAutoSave()) {
            QDir().mkpath(strFolder);
        } else {
            const QString strChosen = ZYQCustom::getExistingDirectory(
                m_pRenderArea, tr("Save Capture Images"), strFolder, QFileDialog::ShowDirsOnly);
            if (strChosen.isEmpty())
                return;
            if (QLocalCfg* pStore = QLocalCfg::GetInstance())
                pStore->SetOutputFolder(strChosen);
            // The camera may have gone while the dialog was open.
            QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
            pSource = recordSource(lCameraID, nullptr);
            // A camera being deleted can still be found in the registry, so finding the source
            // again is not enough.
            if (!pSource || (lCameraID >= 0 && pRegistry && pRegistry->IsCameraDeleting(int(lCameraID))))
                return;
        }
        const int nRet = pSource->SetAutoSave(true);
        // Only NotWritable counts as a failed start; with any other result the capture is shown as
        // running.
        const bool bStarted = nRet != YVSErrorCode::NotWritable;
        setRecordingTip(lCameraID, false, bStarted);
        if (!bStarted)
            failureBox(this, tr("No picture saved."), errorText(nRet));
        else
            notifyRecordingState(lCameraID);
        return;
    }

    const int nVideoFormat = pCfg->GetRecordVideoFormat();
    const FormatRow& format = formatAt(kVideoFormats, nVideoFormat);
    const QString strExtension = QLatin1String(format.pszExtension);
    // With the prefix "Rec_", counter 12 and mp4 the name is "Rec_12.mp4"; with index 0 the time
    // stamp stands in place of the counter.
    QString strName = pCfg->GetRecSavePreFileName()
        + (pCfg->GetRecSaveFileNameIndex() != 0 ? QString::number(m_nRecordCounter) : timeStamp()) + QLatin1Char('.')
        + strExtension;
    // The raw suffix goes in front of the last dot: "Rec_12.raw" with a suffix "_s" becomes
    // "Rec_12_s.raw".
    if (nVideoFormat == 2)
        strName.insert(strName.lastIndexOf(QLatin1Char('.')), pSource->GetRawFileSuffix(true));
    // The subfolder named after the source is used only with auto save; the dialog opens in the
    // output folder itself.
    const QString strSourceFolder = QStringLiteral("%1/%2").arg(strFolder, pSource->GetSourceName());
    QString strPath = QStringLiteral("%1/%2").arg(strSourceFolder, strName);
    if (pCfg->GetAutoSave()) {
        QDir().mkpath(strSourceFolder);
    } else {
        strPath = ZYQCustom::getSaveFileName(m_pRenderArea, tr("Save Recorded Video"), strFolder, strName,
            QLatin1String(format.pszFilter), strExtension,
            {QStringLiteral("raw"), QStringLiteral("mp4"), QStringLiteral("avi")});
        if (strPath.isEmpty())
            return;
        if (QLocalCfg* pStore = QLocalCfg::GetInstance())
            pStore->SetOutputFolder(folderOf(strPath));
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        pSource = recordSource(lCameraID, nullptr);
        if (!pSource || (lCameraID >= 0 && pRegistry && pRegistry->IsCameraDeleting(int(lCameraID))))
            return;
    }
    // The types are the row numbers of kVideoFormats. A name without a known extension keeps the
    // configured type, so "clip" with mp4 configured becomes "clip.mp4" with type 1.
    int nType = nVideoFormat;
    if (strPath.contains(QStringLiteral(".raw")))
        nType = 2;
    else if (strPath.contains(QStringLiteral(".avi")))
        nType = 0;
    else if (strPath.contains(QStringLiteral(".mp4")))
        nType = 1;
    else
        strPath += QLatin1Char('.') + strExtension;
    const int nRet = pSource->StartRecord(strPath, nType);
    if (nRet == 0) {
        // Counted only after a successful start, so the next attempt after a failure proposes the
        // same number.
        ++m_nRecordCounter;
        setRecordingTip(lCameraID, true, true);
        notifyRecordingState(lCameraID);
        return;
    }
    const QString strMessage
        = nRet == YVSErrorCode::BadVideoSize ? tr("Invalid resolution.") : YVSInterface::GenerateYVSErrorDesc(nRet);
    const QString strDetail = strMessage + QStringLiteral("\r\n") + YVSInterface::GenerateSDKCode(nRet);
    failureBox(this, tr("Recording failed."), strDetail);
    logLine(strSource, tr("Recording failed. (%1)").arg(strDetail));
    // Clears away the folder made for this recording. rmdir removes only an empty folder, so one
    // with earlier recordings stays.
    QDir().rmdir(strSourceFolder);
}

// Decides whether a stop has to wait for frames already queued. True: it is waiting and the caller
// does nothing more. False: the caller calls finishStop at once.
bool QYvsCentralWindow::deferStop(
    long lCameraID, RecordInterface* pSource, bool bRecording, bool bShowMsg, bool bFromLoop, int nErrorCode)
{
    // The kind is part of the key, so a recording and a capture of the same camera can wait side
    // by side.
    const QPair<long, bool> key(lCameraID, bRecording);
    if (m_pendingStops.contains(key)) {
        // A further click during the wait is swallowed. A stop from the loop, or one made while
        // m_bStopInPlace is set, drops the entry instead, so that the timer cannot finish the same
        // stop a second time.
        if (!bFromLoop && !m_bStopInPlace)
            return true;
        m_pendingStops.remove(key);
        return false;
    }
    if (m_bStopInPlace)
        return false;
    // The frames taken in before the stop still go to the file; the view's tip panel keeps
    // counting them until they are written, then the stop ends as usual.
    pSource->FinishQueuedFrames(bRecording);
    // With nothing queued there is nothing to wait for, and the stop goes through directly.
    if (!pSource->IsFinishingQueuedFrames(bRecording))
        return false;
    // The message flag and the error code are kept because finishStop needs them after this call
    // has returned.
    m_pendingStops.insert(key, PendingStop{bShowMsg, nErrorCode});
    // One timer serves all the waiting stops, so it is started only if it is not running yet.
    if (!m_pendingStopTimer.isActive())
        m_pendingStopTimer.start(kPendingStopPollMs, this);
    return true;
}

void QYvsCentralWindow::finishPendingStops()
{
    // Works on a copy of the keys: finishStop can show a box, and stops handled meanwhile may
    // change the map. That is also why each key is looked up again before it is used.
    const QList<QPair<long, bool>> keys = m_pendingStops.keys();
    for (const QPair<long, bool>& key : keys) {
        RecordInterface* pSource = recordSource(key.first, nullptr);
        if (!m_pendingStops.contains(key) || (pSource && pSource->IsFinishingQueuedFrames(key.second)))
            continue;
        // Taken out before finishStop runs, so a nested call cannot finish the same stop again.
        const PendingStop stop = m_pendingStops.take(key);
        // If the source is gone there is nothing left to stop, and only the view's tip is reset.
        if (pSource)
            finishStop(key.first, pSource, key.second, stop.bShowMsg, stop.nErrorCode);
        else
            setRecordingTip(key.first, key.second, false);
    }
    // The timer rests when the map is empty; the next deferred stop starts it again.
    if (m_pendingStops.isEmpty())
        m_pendingStopTimer.stop();
}

// Ends a recording or a capture and tells the user how it went. An error code brought along by the
// stop is looked at before the result of the stop call, because it names the cause.
void QYvsCentralWindow::finishStop(
    long lCameraID, RecordInterface* pSource, bool bRecording, bool bShowMsg, int nErrorCode)
{
    const QString strBufferDetail
        = tr("The number of the buffers for capture and recording is too large or the system memory is insufficient. "
             "It is recommended to decrease the number of buffers.");
    if (bRecording) {
        // Read while the recording is still open; the path is needed after StopRecord to check for
        // the file and to show it.
        const QString strPath = pSource->GetRecordPath();
        setRecordingTip(lCameraID, true, false);
        const int nRet = pSource->StopRecord();
        if (nErrorCode == YVSErrorCode::NoPoolMemory) {
            failureBox(this, tr("Recording failed."), strBufferDetail);
            return;
        }
        if (nErrorCode == YVSErrorCode::DiskFull) {
            failureBox(this, tr("Recording failed."), errorText(nErrorCode));
            return;
        }
        if (nErrorCode == YVSErrorCode::PathTooLong) {
            QFunction::ShowMessageBox(this, YVSInterface::GenerateYVSErrorDesc(nErrorCode), QString(), QString(), 3);
            return;
        }
        // No file on disk means that no frame was written, so NoFrame is reported whatever
        // StopRecord returned.
        if (!QFileInfo::exists(strPath))
            failureBox(this, tr("Recording failed."), errorText(YVSErrorCode::NoFrame));
        else if (nRet == 0 && bShowMsg)
            showSaveNotice(lCameraID, tr("Video files saved."), strPath);
        else
            failureBox(this, tr("Recording failed."), errorText(nRet));
        notifyRecordingState(lCameraID);
        return;
    }

    setRecordingTip(lCameraID, false, false);
    // When switching off, the result is not read as an error code as it is at the start: 0 leads
    // to the message that no picture was saved, any other value to the saved notice.
    const int nSaved = pSource->SetAutoSave(false);
    if (nErrorCode == YVSErrorCode::NoPoolMemory) {
        failureBox(this, tr("Capture failed."), strBufferDetail);
        return;
    }
    if (nSaved != 0 || !bShowMsg) {
        const QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // Built from the settings as they are now, with the same source subfolder pattern that
        // recordings use.
        const QString strImages
            = QStringLiteral("%1/%2").arg(pCfg ? outputFolder(pCfg) : QString(), pSource->GetSourceName());
        if (bShowMsg)
            showSaveNotice(lCameraID, tr("Picture saved."), strImages);
        else
            QFunction::ShowMessageBox(this, YVSInterface::GenerateYVSErrorDesc(nErrorCode), QString(), QString(), 3);
        notifyRecordingState(lCameraID);
    } else {
        failureBox(this, tr("No picture saved."), errorText(YVSErrorCode::NoFrame));
    }
}

// Exports to a CSV file that the user picks. The export runs inside this call, so the loading box
// is shown before it and hidden before any result is reported.
void QYvsCentralWindow::OnActionRGBExport(long lCameraID)
{
    const QString strPath = ZYQCustom::getSaveFileName(COMMONINTERFACE::GetMainWindow(), tr("RGB Export"), QString(),
        QString(), tr("CSV") + QStringLiteral("(*.csv)"), QStringLiteral("csv"));
    if (strPath.isEmpty())
        return;
    QString strSource;
    ZYQCustomLoadingDialog::showLoading(tr("RGB Exporting..."), 0);
    // Lets the loading box paint itself before the export occupies the GUI thread.
    QCoreApplication::processEvents();
    // Looked up only here, after the dialog and the event processing, since a camera can disappear
    // during either.
    RecordInterface* pSource = recordSource(lCameraID, &strSource);
    int nRet = YVSErrorCode::NullObject;
    if (pSource)
        nRet = lCameraID >= 0 ? static_cast<QCameraTask*>(pSource)->RGBExport(strPath)
                              : static_cast<QLocalTask*>(pSource)->RGBExport(strPath);
    ZYQCustomLoadingDialog::hideLoading(0);
    QCoreApplication::processEvents();
    // A source that has gone ends the command without a message, but only after the loading box is
    // hidden.
    if (!pSource)
        return;
    if (nRet != 0) {
        const QString strError = errorText(nRet);
        failureBox(this, tr("Failed to export RGB."), strError);
        YVS_LOG_CRITICAL(QStringLiteral("Save CurrentFrame failed. 0x%1").arg(uint(nRet), 0, 16));
        logLine(strSource, tr("Failed to export RGB. (%1)").arg(strError));
    } else {
        showSaveNotice(lCameraID, tr("RGB Export."), strPath);
    }
}

void QYvsCentralWindow::OnActionSaveGenIcamFile(long lCameraID)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry && lCameraID >= 0 ? pRegistry->FindCameraTask(int(lCameraID)) : nullptr;
    if (!pEntry || !pEntry->GetCameraTask())
        return;
    // The folder of the last successful XML save comes first; the configured output folder serves
    // until there is one.
    QString strFolder = m_strLastGenICamFolder;
    if (strFolder.isEmpty()) {
        const QLocalCfg* pCfg = QLocalCfg::GetInstance();
        strFolder = pCfg ? outputFolder(pCfg) : QString();
    }
    // The model name comes from the device: one path segment, as folder names are.
    QString strModel = pEntry->GetModelName();
    YVSInterface::RemoveIllegalChar(strModel);
    const QString strProposed = QStringLiteral("%1/%2.xml").arg(strFolder, strModel);
    const QString strPath = ZYQCustom::getSaveFileName(this, tr("Save GenICam XML"), strProposed, QString(),
        tr("File") + QStringLiteral("(*.xml)"), QStringLiteral("xml"));
    // The limit counts UTF-8 bytes, not characters: 100 characters of three bytes each make 300
    // and are refused. A cancelled dialog gives 0 bytes, passes this test and is caught by the
    // next one.
    if (strPath.toUtf8().size() > 256) {
        YVS_LOG_CRITICAL(QStringLiteral("The file path is too long."));
        QFunction::ShowMessageBox(this, tr("The file path is too long."), QString(), QString(), 3);
        return;
    }
    if (strPath.isEmpty())
        return;
    QCameraTask* pTask = pEntry->GetCameraTask();
    if (!pTask)
        return;
    if (pTask->SaveGenICamXml(strPath)) {
        // Remembered only after the file was written, so a folder where saving failed is not
        // proposed again.
        m_strLastGenICamFolder = folderOf(strPath);
        ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
        hint.SetMsgText(tr("File saved."), QDir::toNativeSeparators(strPath), false);
        hint.exec();
    } else {
        QFunction::ShowMessageBox(this, tr("Failed to save the file."), QString(), QString(), 3);
    }
}
