#ifndef QYVSCENTRALWINDOW_H
#define QYVSCENTRALWINDOW_H

#include "IYVSListen.h"
#include "IYVSPacketLossPrompt.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QMainWindow>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <memory>

class QDevListWidget;
class QMessageLogMngWidget;
class QRenderWidget;
class RecordInterface;
class QSettings;
class QTimer;
class QEmbededdedImgInfoWidget;
class YVSActionCommandWidget;
class YVSBandwidthAdjustWidget;
class YVSCollectionWidget;
class YVSExportDeviceInfoThread;
class YVSFeatureTree;
class YVSMultiRenderWidget;
class YVSServiceControlWidget;
class ZYQCustomDockTitleBar;
class ZYQCustomCheckBox;
class ZYQCustomDockWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The client's work area inside the main window: the render area in the middle,
// the device list docked left and the feature panel docked right, the message
// log and the statistics windows. It listens to the client-wide hub and is the
// one receiver of the camera commands.
class QYvsCentralWindow : public QMainWindow, public IYVSListen, public IYVSPacketLossPrompt
{
    Q_OBJECT
    Q_PROPERTY(bool ignoreLossPacket READ IsIgnoreLossPacket WRITE SetIgnoreLossPacket)
public:
    explicit QYvsCentralWindow(QWidget* parent = nullptr);
    ~QYvsCentralWindow() override;

    // Creates the children and the wiring; false (after the tear-down) on failure.
    bool init();

    void onCurrentItemChanged(int nItemType) override;
    // On the save/record thread: only re-emitted, queued.
    void onRecordingStopped(const YVSStopRecordInfo& stInfo) override;
    void onOperateEnd(const OperateResultInfo& stInfo) override;
    void onLocalFileOpened(QLocalTask* pTask) override;
    void onLocalFileClosed(QLocalTask* pTask) override;
    void onLocalFileShown(QRenderWidget* pView) override;

    // The dock and window geometry store: native settings of "Software Inc."/"Icon Editor",
    // below TQLV_ROOT/ProgramData when TQLV_ROOT is set.
    static std::unique_ptr<QSettings> geometryStore();

    int currentCameraId() const { return m_nCurrentCameraId; }
    QDevListWidget* devListWidget() const { return m_pDevList; }
    QMessageLogMngWidget* messageLog() const { return m_pMessageLog; }
    YVSMultiRenderWidget* renderArea() const { return m_pRenderArea; }
    YVSCollectionWidget* collectionWidget() const { return m_pCollection; }
    QEmbededdedImgInfoWidget* imgInfoWidget() const { return m_pImgInfo; }
    YVSBandwidthAdjustWidget* bandwidthWidget() const { return m_pBandwidth; }
    YVSActionCommandWidget* actionCommandWidget() const { return m_pActionCommand; }
    // Null until the service panel is first opened.
    YVSServiceControlWidget* servicePanel() const { return m_pServicePanel; }
    ZYQCustomDockWidget* deviceDock() const { return m_pDeviceDock; }
    ZYQCustomDockTitleBar* deviceDockTitleBar() const { return m_pDeviceTitleBar; }
    ZYQCustomDockWidget* featureDock() const { return m_pFeatureDock; }

    void setDisplayModeForAll(int nMode);
    void changeFeatureWidget(long lCameraID);
    bool hasEnumeratedOnce() const;
    bool isRenderAreaFullScreen() const { return m_bRenderAreaFullScreen; }
    bool hasRenderViews() const;
    void setAutoScan(bool bAuto);
    void setCtiPath(bool bUseDefault, const QString& strPath);
    void updateShortCutTips();
    void refreshEncodeType(int nType);
    void mainWindowPressed() { }
    void mainWindowMoved() { }
    // Commands that come with the camera command handling.
    // The diagnostic bundle of the host and the listed devices.
    void exportAllDevicesInfo();
    void showServicePanel();

    // Opens the camera the device list finds by key (0 IP address, 1 MAC address, 2 serial number).
    void openCameraByKey(int nKeyKind, const QString& strValue);
    // Closes every connected camera whose id is not kept, last entry first.
    void closeAllCamerasExcept(const QList<int>& keepIds);

    // Project files: true when every open, not grabbing camera's record was written;
    // 0 unreadable or malformed, 1 no camera took its features, 2 success.
    bool WriteProjectFile(const QString& strPath);
    int ReadProjectFile(const QString& strPath, QStringList& notFound);

    // Link checks of an opened GigE Vision camera.
    void CheckDriverWorking(long lCameraID);
    void checkLinkSpeed(long lCameraID);
    void checkJumboFrame(long lCameraID);
    bool estimateBandwidth(long lCameraID, int& nValue, int& nMinimum, int& nMaximum);
    // Mbit/s for a packet size and delay, truncated as the adjuster shows it.
    static int bandwidthFor(qint64 nPacketSize, qint64 nDelay);
    // The packet-loss notice's never-show flag; not stored.
    bool IsIgnoreLossPacket() const override { return m_bNeverShowNotice; }
    void SetIgnoreLossPacket(bool bIgnore) override { m_bNeverShowNotice = bIgnore; }
    QFrame* lossPacketNotice() const { return m_pNotice; }

public slots:
    void OnToolBarBtnClicked(int nIndex, long lCameraID);
    void OnBtnClicked(int nIndex);
    void UpdateToolBarState(int nItemType, int lCameraID);
    void renderWidgetAdded() { }
    // Told when the render area enters or leaves full screen; nothing here depends on it.
    void setFullScreenState(bool bFullScreen) { m_bRenderAreaFullScreen = bFullScreen; }
    bool OnOpenCamera(long lCamID, bool bShowTip = true);
    void OnCloseCamera(long lCameraID);
    void OnStartGrabbing(long lCameraID, bool bIsUpdateTool = true);
    void OnStopGrabbing(long lCameraID, bool bIsUpdateTool = true, bool bNeedUpdateFeature = true);
    void OnCameraDisconnect(long lCameraID);
    void OnSingleStopRander();
    void OnActionSaveImg(long lCameraID);
    void OnActionRecord(
        long lCameraID, bool bShowMsg = true, bool bFromRecording = true, bool bForceStop = false, int nErrorCode = 0);
    void OnActionRGBExport(long lCameraID);
    void OnActionSaveGenIcamFile(long lCameraID);
    void OnUpdatePreTitle(long lCameraID);
    void OnTabCurrentChange(int nIndex) { }
    void OnSigStatusChanged();
    void OnSigStopRecording(long lCameraID, bool bShowImg, bool bFromReading, int nErrorCode);
    void OnLossPacketSerious();
    void onButtonClicked();
    void OnEndExportDeviceInfo(QString& strMsg, QString& strPath);
    void OnEndFeatureExport(bool bSuccess, long lCameraID);
    void OnEndFeatureImport(bool bSuccess, long lCameraID);
    // Command 57: the division pop-up, and from it the custom-division editor.
    void OnActionMultiFrameEditor();
    void OnAcquisitionModeChanged() { }
    void OnEndUpdateFeature() { }

signals:
    void SigCameraDisconnect(long lCameraID);
    void SigDisplayModeChanged(int nMode);
    void SigStopRecording(long lCameraID, bool bShowImg, bool bFromReading, int nErrorCode);
    void SigUpdateShortCutTips();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void showOffline(const QString& strName);
    void dropOffline(const QString& strName);
    void placeOfflineNote();
    bool createChildren();
    bool connectSignals();
    void restoreWindowGeometry();
    void keepDeviceDockReachable();
    void takeWindowGeometry();
    void saveWindowGeometry();
    void tearDown();
    void retranslateUi();

    // Camera operations (open, close, grab).
    void onCameraOpened(long lCameraID);
    void onCameraClosed(long lCameraID);
    void onGrabbingStarted(long lCameraID);
    void onGrabbingStopped(long lCameraID);
    void toggleCamera(long lCameraID);
    void toggleGrabbing(long lCameraID);
    void startAllGrabbing();
    void stopAllGrabbing();
    void stopSaving(long lCameraID);
    // Command 50: the Camera Link baud-rate dialog of the current camera.
    void showBaudRateDialog();
    // Puts the camera's view into cell (0, 0) and makes that cell current.
    void showInFirstCell(long lCameraID);
    // One window without a camera in it: the current camera, else the first open one,
    // goes there and becomes current; with no camera open, the placeholder.
    void fillFirstCell();
    long cameraForEmptyCell() const;
    void runCustomDivisionEditor();
    // In one-window layout: cell (0, 0) keeps its view and becomes current again.
    void refreshCurrentCeil();

    // Saving: the source of a command and its render view.
    RecordInterface* recordSource(long lCameraID, QString* pSourceName);
    void showSaveNotice(long lCameraID, const QString& strMessage, const QString& strPath);
    // A stop of a recording (bRecording) or continuous capture waits for the frames taken in
    // before it: true when it was left to the poll (or is already waiting there).
    bool deferStop(
        long lCameraID, RecordInterface* pSource, bool bRecording, bool bShowMsg, bool bFromLoop, int nErrorCode);
    void finishPendingStops();
    void finishStop(long lCameraID, RecordInterface* pSource, bool bRecording, bool bShowMsg, int nErrorCode);

    // The feature tree's project jobs report to the end slots.
    void connectFeatureJobs(YVSFeatureTree* pTree);
    // A camera's or local file's view and feature tree to and from this window while it is open.
    void connectSource(long lCameraID);
    void disconnectSource(long lCameraID);

    // The packet-loss notice.
    void buildLossPacketNotice();
    void retranslateNotice();

    int m_nCurrentCameraId = -1;
    QDevListWidget* m_pDevList = nullptr;
    QMessageLogMngWidget* m_pMessageLog = nullptr;
    YVSMultiRenderWidget* m_pRenderArea = nullptr;
    YVSCollectionWidget* m_pCollection = nullptr;
    QEmbededdedImgInfoWidget* m_pImgInfo = nullptr;
    YVSBandwidthAdjustWidget* m_pBandwidth = nullptr;
    YVSActionCommandWidget* m_pActionCommand = nullptr;
    YVSServiceControlWidget* m_pServicePanel = nullptr;
    ZYQCustomDockWidget* m_pDeviceDock = nullptr;
    ZYQCustomDockTitleBar* m_pDeviceTitleBar = nullptr;
    ZYQCustomDockWidget* m_pFeatureDock = nullptr;
    QString m_strLastGenICamFolder;
    QTimer* m_pSingleStopTimer = nullptr;
    YVSExportDeviceInfoThread* m_pExportThread = nullptr;
    bool m_bNeverShowNotice = false;
    // Owned by the main window, which may go first.
    QPointer<QFrame> m_pNotice;
    // Over the render area: which cameras were lost, until a click or their next open.
    QPointer<QLabel> m_pOfflineNote;
    QStringList m_offlineNames;
    ZYQCustomLabel* m_pNoticeLabel = nullptr;
    ZYQCustomCheckBox* m_pNoticeCheck = nullptr;
    ZYQCustomPushButton* m_pIgnoreBtn = nullptr;
    ZYQCustomPushButton* m_pAdjustBtn = nullptr;
    struct PendingStop {
        bool bShowMsg;
        int nErrorCode;
    };
    static constexpr int kPendingStopPollMs = 50;
    // Stops waiting for their queued frames, by camera and job (true: recording).
    QMap<QPair<long, bool>, PendingStop> m_pendingStops;
    QBasicTimer m_pendingStopTimer;
    // Closing or stopping the camera: its stops wait in place, before grabbing ends.
    bool m_bStopInPlace = false;
    int m_nImageCounter = 1;
    int m_nRecordCounter = 1;
    bool m_bTornDown = false;
    bool m_bRenderAreaFullScreen = false;
    // Geometry and dock state as the window closes, before its native windows go.
    QByteArray m_closedGeometry;
    QByteArray m_closedState;
};

#endif // QYVSCENTRALWINDOW_H
