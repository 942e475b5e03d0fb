// The central window's command dispatch: every tool-bar, menu and context-menu
// command that acts on a camera, a render view or one of the window's own windows.

#include "QYvsCentralWindow.h"

#include "CommonInterface.h"
#include "IYVSDeviceList.h"
#include "QDevListWidget.h"
#include "QFunction.h"
#include "QEmbededdedImgInfoWidget.h"
#include "QMessageLogMngWidget.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "ToolPrograms.h"
#include "StructDeviceInfo.h"
#include "YVSActionCommandWidget.h"
#include "YVSBauderatesDlg.h"
#include "YVSCollectionWidget.h"
#include "YVSEventLogWidget.h"
#include "YVSFeatureTree.h"
#include "YVSMainFeatureWidget.h"
#include "YVSDeviceTree.h"
#include "YVSErrorCode.h"
#include "YVSExportDeviceInfoThread.h"
#include "YVSInterface.h"
#include "YVSMultiRenderWidget.h"
#include "YVSServiceControlWidget.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomSaveDoneHintDlg.h"
#include "tqos/diskspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTreeWidgetItemIterator>

#include <new>

namespace {

// The bundle export's loading dialog.
const int kExportLoadingId = 0;

} // namespace

void QYvsCentralWindow::OnToolBarBtnClicked(int nIndex, long lCameraID)
{
    YVSMainFeatureWidget* pFeatures = YVSMainFeatureWidget::instance();
    YVSFeatureTree* pTree = pFeatures ? pFeatures->featureTree(int(lCameraID)) : nullptr;
    QRenderWidget* pView = pTree ? COMMONINTERFACE::GetRenderWidget(int(lCameraID)) : nullptr;
    if (!pView)
        return;
    pTree->resetEditorState();
    // The feature file commands act on the window's current camera, whatever id they carried.
    YVSFeatureTree* pCurrentTree
        = (nIndex == 82 || nIndex == 83) ? pFeatures->featureTree(m_nCurrentCameraId) : nullptr;
    QWidget* pWindow = nullptr;
    switch (nIndex) {
    case 30:
        if (m_pActionCommand) {
            m_pActionCommand->show();
            m_pActionCommand->raise();
            m_pActionCommand->setDevListWidget(m_pDevList);
        }
        break;
    case 37:
        if (m_pDevList)
            m_pDevList->refreshDevices();
        break;
    case 38:
        toggleCamera(lCameraID);
        break;
    case 39:
        toggleGrabbing(lCameraID);
        break;
    case 40:
        pView->SwitchLiveView();
        break;
    case 41:
        startAllGrabbing();
        break;
    case 42:
        stopAllGrabbing();
        break;
    case 43:
        if (m_pDevList)
            m_pDevList->modifyCurrentCameraIp();
        break;
    case 44:
        if (m_pDevList)
            m_pDevList->multicastSetting();
        break;
    case 45:
        if (m_pDevList)
            m_pDevList->renameUserId();
        break;
    case 46:
        YVSEventLogWidget::showWindow(int(lCameraID));
        break;
    case 47:
        OnActionSaveGenIcamFile(lCameraID);
        break;
    case 48:
        ToolPrograms::LaunchTool(48);
        break;
    case 49:
        if (m_pDevList)
            m_pDevList->addRemoteCamera();
        break;
    case 57:
        OnActionMultiFrameEditor();
        break;
    case 50:
        showBaudRateDialog();
        break;
    case 58:
        if (m_pRenderArea)
            m_pRenderArea->ChangeFullScreen();
        break;
    case 59:
        pWindow = m_pImgInfo;
        break;
    case 60:
        pWindow = m_pCollection;
        break;
    case 61:
        pWindow = m_pMessageLog;
        break;
    case 62:
        pView->ZoomIn();
        break;
    case 63:
        pView->ZoomOut();
        break;
    case 64:
        pView->FitToWindow();
        break;
    case 65:
        pView->ActualSize();
        break;
    case 66:
        pView->Rotate90();
        break;
    case 67:
        pView->RotateBack90();
        break;
    case 70:
        OnActionSaveImg(lCameraID);
        break;
    case 71:
        OnActionRecord(lCameraID, true, true, false, 0);
        break;
    case 79:
        OnActionRGBExport(lCameraID);
        break;
    case 81:
        pFeatures->toggleExpandAll();
        break;
    case 82:
        if (pCurrentTree)
            pCurrentTree->loadFeatures(false, QString());
        break;
    case 83:
        if (pCurrentTree)
            pCurrentTree->saveFeatures(false, QString());
        break;
    case 84:
        pFeatures->showFileAccessDialog();
        break;
    case 85:
        pFeatures->showFeatureSaveDialog();
        break;
    case 86:
        pFeatures->reloadFeatures();
        break;
    default:
        break;
    }
    if (pWindow) {
        pWindow->setWindowModality(Qt::NonModal);
        pWindow->show();
        pWindow->raise();
    }
}

void QYvsCentralWindow::showBaudRateDialog()
{
    // The window's current camera, not the command's.
    StructDeviceInfo stRecord;
    IYVSDeviceList* pRecords = COMMONINTERFACE::GetDevListWidget();
    if (!pRecords || !pRecords->getDeviceInfo(m_nCurrentCameraId, &stRecord))
        return;
    YVSBauderatesDlg dialog(m_nCurrentCameraId, stRecord.stDevInfo, this);
    dialog.exec();
}

void QYvsCentralWindow::OnBtnClicked(int nIndex)
{
    OnToolBarBtnClicked(nIndex, m_nCurrentCameraId);
}

void QYvsCentralWindow::exportAllDevicesInfo()
{
    if (!m_pExportThread) {
        m_pExportThread
            = new (std::nothrow) YVSExportDeviceInfoThread(m_pDevList ? m_pDevList->deviceTree() : nullptr, this);
        if (!m_pExportThread)
            return;
        connect(
            m_pExportThread, &YVSExportDeviceInfoThread::SigEndExport, this, &QYvsCentralWindow::OnEndExportDeviceInfo);
        // The camera files come from the device list's camera items, copied on the GUI
        // thread when an export starts, so the worker never reads the live tree.
        QPointer<YVSDeviceTree> pTree = m_pDevList ? m_pDevList->deviceTree() : nullptr;
        m_pExportThread->setItemReader([pTree]() {
            QList<StructBundleCamera> cameras;
            if (!pTree)
                return cameras;
            for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
                const int nType = (*it)->data(0, YVSDeviceTree::RoleItemType).toInt();
                if (nType != YVSDeviceTree::ItemGigECamera && nType != YVSDeviceTree::ItemUSBCamera)
                    continue;
                const QVariant record = (*it)->data(0, YVSDeviceTree::RoleItemRecord);
                if (!record.canConvert<StructDeviceInfo>())
                    continue;
                const StructDeviceInfo stInfo = record.value<StructDeviceInfo>();
                StructBundleCamera camera;
                camera.itemType = nType;
                camera.displayText = (*it)->text(0);
                camera.devInfo = stInfo.stDevInfo;
                camera.deviceState = static_cast<int>(stInfo.nDeviceState);
                camera.nicIp = stInfo.stNicInfo.nIPAddress;
                cameras.append(camera);
            }
            return cameras;
        });
        // A folder the export may not write to ends it before it starts; the user hears of it.
        connect(m_pExportThread, &YVSExportDeviceInfoThread::SigExportRefused, this,
            [this](const QString& strMsg) { QFunction::ShowMessageBox(this, strMsg, QString(), QString(), 3); });
        // The export works behind the kit's loading dialog until its end reaches the window.
        connect(m_pExportThread, &YVSExportDeviceInfoThread::SigExportStarted, this,
            [] { ZYQCustomLoadingDialog::showLoading(tr("Exporting..."), kExportLoadingId); });
    }
    if (m_pExportThread->isRunning())
        return; // the running export owns its folder: nothing is asked
    // Many Linux accounts have no desktop folder; a dialog started in a missing folder
    // cannot choose anything.
    QString startDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(startDir).isDir())
        startDir = QDir::homePath();
    // The bundle's own catalogue holds the caption.
    m_pExportThread->startExport(YVSInterface::getExistingDirectory(
        this, QCoreApplication::translate("QObject", "Select Save Path"), startDir));
}

void QYvsCentralWindow::OnEndExportDeviceInfo(QString& strMsg, QString& strPath)
{
    ZYQCustomLoadingDialog::hideLoading(kExportLoadingId);
    // The space left where the bundle went, not on some drive root.
    const qint64 nFree = tqos::availableDiskBytes(QDir::toNativeSeparators(strPath.trimmed()));
    if (nFree >= 0 && nFree <= 1024) {
        QFunction::ShowMessageBox(
            this, YVSInterface::GenerateYVSErrorDesc(YVSErrorCode::DiskFull), QString(), QString(), 3);
        return;
    }
    ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
    hint.SetMsgText(strMsg, strPath, false);
    hint.exec();
}

void QYvsCentralWindow::showServicePanel()
{
    if (m_pServicePanel && m_pServicePanel->isVisible())
        return;
    if (!m_pServicePanel) {
        m_pServicePanel = new (std::nothrow) YVSServiceControlWidget(this);
        if (!m_pServicePanel)
            return;
    }
    // A new lock, and so a new code, for every opening.
    auto* pLock = new (std::nothrow) YVSServiceAuthWidget(this);
    if (!pLock)
        return;
    if (pLock->exec() == 1 && m_pServicePanel->exec() == 1 && m_pDevList && m_pDevList->deviceTree())
        m_pDevList->deviceTree()->updateDeviceTypes(5, false);
    delete pLock;
}
