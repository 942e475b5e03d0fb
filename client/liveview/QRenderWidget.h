#ifndef QRENDERWIDGET_H
#define QRENDERWIDGET_H

#include "IYVSListen.h"
#include "YVSCaptureInfoThread.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QCameraBasicTask;
class QCameraTask;
class QContextMenuEvent;
class QLocalTask;
class QPaintDevice;
class QPrevStatusBar;
class QPrevTitleBar;
class QPreviewWidget;
class QRenderToolBar;
class QStatusItemSelectWidget;
class QSubPrevWidget;
class QTimer;
class YVSCrossHelperWidget;
class YVSHistogramSubWidget;
class YVSHistogramWidget;
class YVSRecordingTipWidget;
class ZYQCustomMenu;

// The render view of one image source: a camera (id 0 or more), the placeholder
// without camera (-1) or a local file (below -1). The id is fixed for its life.
// It frames the preview with a title bar, a status bar, two tool bars and an
// overview, owns its camera's statistics thread and feeds the read-outs.
class QRenderWidget : public QWidget, public IYVSListen
{
    Q_OBJECT
public:
    static constexpr int kFrameInfoMs = 250;
    static constexpr int kEmbeddedInfoMs = 500;

    explicit QRenderWidget(int lCameraID, QWidget* parent = nullptr);
    ~QRenderWidget() override;

    int GetCameraID() const { return m_lCameraID; }
    int GetCameraId() const { return GetCameraID(); }
    QLocalTask* GetLocalTask() const { return m_pLocalTask; }
    QWidget* GetCrossHelperWidget() const { return m_pCrossHelper; }
    bool HasImage() const;

    void AttachCamera();
    void AttachDisplayWindow();
    void OnStartGrabbing();
    void OnStopGrabbing();
    void SetCaptureInfoEnabled(bool bEnabled);
    void ResetDisplay();
    bool OpenLocalFile(const QString& strPath);
    void ToggleLocalPlay();
    void HideSubView();
    void UpdateTitle();
    void UpdateToolBarState(int lCameraID);
    void UpdateFloatWidgetsPosition();
    // The floating bar follows the cursor: shown in the hot zone of the current camera's view.
    void UpdateToolBarVisibility(const QPoint& ptGlobal);
    bool IsPointOnToolBar(const QPoint& ptGlobal) const;
    bool IsFloatToolBarShown() const;
    void UpdateToolBarPosition();
    void ToggleGrid();
    QWidget* GetGridWidget() const { return m_pGrid; }
    // The crosshair and grid overlays and their editors.
    void ToggleCrossHelper();
    void ShowCrossHelperEditor();
    void ShowGridEditor();
    void UpdateCrossHelperPosition();
    void UpdateGridPosition();
    void SetToolBarKeepVisible(bool bKeepVisible) { m_bToolBarMayAutoShow = bKeepVisible; }
    void UpdateRecordingTipPosition();
    void RenderToDevice(QPaintDevice* pDevice, bool bParent);
    void ShowSaveMsg(const QString& strMsg, const QString& strSavePath);
    void SetLocalFileName(const QString& strPath);
    void SetDisplayState(bool bLiveViewOn);
    bool IsLiveViewOn() const { return m_bLiveViewOn; }
    // Commands the central window and the tool bars send to the view.
    void SwitchLiveView();
    void ZoomIn();
    void ZoomOut();
    void FitToWindow();
    void ActualSize();
    void Rotate90();
    void RotateBack90();
    void ToggleHistogram();
    void ToggleSharpness();
    // The camera's pixel format was written while no frame tells of it: without Mono8
    // the focus value goes at once, not at the next frame.
    void OnPixelFormatWritten();
    void SetRecordingState(bool bRecording, bool bRunning);

    // Read-outs.
    void ResetStatusBar(bool bReset);
    bool IsStatusItemChecked(int nItem) const;
    void UpdateScanTypeItems();

    // Children, for the render area and for what the user sees.
    QPreviewWidget* GetPreviewWidget() const { return m_pPreview; }
    QWidget* GetDisplayWidget() const;
    QPrevStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QPrevTitleBar* GetTitleBar() const { return m_pTitleBar; }
    QSubPrevWidget* GetSubView() const { return m_pSubView; }
    QStatusItemSelectWidget* GetStatusItemSelector() const;
    QRenderToolBar* GetFloatToolBar() const;
    QRenderToolBar* GetDockToolBar() const { return m_pDockToolBar; }
    YVSHistogramWidget* GetHistogram() const;
    YVSHistogramSubWidget* GetHistogramSub() const { return m_pHistogramSub; }
    YVSRecordingTipWidget* GetRecordingTip() const;
    ZYQCustomMenu* GetContextMenu() const { return m_pMenu; }
    YVSCaptureInfoThread* GetCaptureThread() const { return m_pCaptureThread; }
    const YVSCaptureInfoThread::CCaptureInfo& GetCaptureInfo() const { return m_captureInfo; }
    QString GetLocalFileName() const { return m_strLocalFileName; }
    int GetDisplayRate() const { return m_nDisplayRate; }

    // Status bar, pinned and floating bars after a render-area state change; the id names the
    // view the new state concerns, or is -1.
    void onRenderViewStateChanged(int nCameraId) override;
    void onDrawRect(const StructDrawRectInfo& stInfo) override;

    // The colour read-out's YUV of a screen pixel (each truncated, then clamped to 0..255).
    static void RgbToYuv(int r, int g, int b, unsigned int& y, unsigned int& u, unsigned int& v);
    // The screen pixel under a global point; false where the platform gives none.
    static bool GrabScreenPixel(const QPoint& ptGlobal, int& r, int& g, int& b);

signals:
    void SigShowSaveMsg(QString strMsg, QString strSavePath);
    void SigLostPacketSerious();
    void SigStatusChanged();
    void SigToolBarBtnClicked(int nIndex, long lCameraID);
    void SigClose();
    void SigMousePos(QPoint stPos);
    void SigResize();
    void sigROIVisible(bool bVis);
    void SigLocalFileNumberDecrease();

public slots:
    void OnDispalyRateChanged(int nDisplayRate);
    void OnPreviewWidgetMouseMove(QPoint qPoint);
    void OnPreviewWidgetZoomInfo(const QString& strZoomRate);
    void OnTimerUpdateFrameInfo();
    void OnTimerUpdateEmbeddedInfo();
    void OnFrameSizeChanged(int nWidth, int nHeight);
    void OnUpdateDisplayRect();
    void OnSubViewBtnPressed();
    void OnItemSelectBtnPressed();
    void RefreshWidgetInfo();
    void OnUpdateCaptureInfo(QVariant oCaputureInfo);
    void OnStatusChanged(int nFlage);
    void OnSigShowSaveMsg(QString strMsg, QString strSavePath);
    void onToolBarBtnClicked(int nIndex);
    void OnRBtnClicked(QAction* pAction);
    void OnUpdateShortCutTips();
    void OnCrossHelperChanged(bool bShow);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* pWatched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetSharpnessAvailable(bool bMono8);
    void BuildChildren();
    void BuildLayout();
    void Connect();
    void ReleaseChildren();
    void DeleteToolBars();
    QCameraBasicTask* CameraEntry() const;
    QCameraTask* CameraTask() const;
    void SetViewUpdatesEnabled(bool bEnabled);
    void PlaceSubView();
    void PlaceFloatToolBar();
    void StopCaptureThread();
    void RotateDisplay(bool bForward);
    // Ids 77 and 78; true when the id was one of them.
    bool HandlePanelButton(int nIndex);
    void PlaceRecordingTip();
    // A wheel over the grid or crosshair overlay zooms the preview; true when it was one.
    bool ZoomFromOverlayWheel(QObject* pWatched, QEvent* event);
    YVSCrossHelperWidget* CrossHelper() const;
    // Ids 73, 74 and 76; true when the id was one of them.
    bool HandleOverlayButton(int nIndex);
    // The editors' anchor on the tool bar in use, (0, 0) without one.
    QPoint EditorAnchor(bool bCross) const;
    void PlaceOverlays();
    void HoverCrossHelper(const QPoint& ptGlobal);
    // A view no cell holds any more closes its overlays.
    void CloseOverlaysOutsideArea();
    // The preview's events that belong to the crosshair; true when one was consumed.
    bool OverlayEventFilter(QObject* pWatched, QEvent* event);

    const int m_lCameraID;
    QString m_strLocalFileName;
    int m_nDisplayRate = 30;
    bool m_bSaveMsgShown = false;
    bool m_bToolBarPinned = false;
    bool m_bToolBarPlacementDue = true;
    bool m_bRemoteDesktop = false;
    bool m_bLiveViewOn = true;
    bool m_bMouseInside = false;
    bool m_bFirstLocalNotify = true;
    bool m_bToolBarMayAutoShow = true;
    // Records of the statistics thread that were queued before a stop are dropped,
    // so the final record stays shown.
    bool m_bCaptureStopped = true;
    bool m_bInFinalRefresh = false;
    YVSCaptureInfoThread::CCaptureInfo m_captureInfo;

    QTimer* m_pFrameInfoTimer = nullptr;
    QTimer* m_pEmbeddedInfoTimer = nullptr;
    YVSCaptureInfoThread* m_pCaptureThread = nullptr;
    QPreviewWidget* m_pPreview = nullptr;
    QPrevStatusBar* m_pStatusBar = nullptr;
    QPrevTitleBar* m_pTitleBar = nullptr;
    QPointer<QWidget> m_pGrid; // the grid overlay
    QPointer<QWidget> m_pCrossHelper; // the crosshair overlay
    QSubPrevWidget* m_pSubView = nullptr;
    QPointer<QStatusItemSelectWidget> m_pItemSelector;
    QPointer<YVSRecordingTipWidget> m_pRecordingTip;
    ZYQCustomMenu* m_pMenu = nullptr;
    QPointer<QRenderToolBar> m_pFloatToolBar;
    QRenderToolBar* m_pDockToolBar = nullptr;
    QPointer<YVSHistogramWidget> m_pHistogram;
    QLocalTask* m_pLocalTask = nullptr;
    YVSHistogramSubWidget* m_pHistogramSub = nullptr;
};

#endif // QRENDERWIDGET_H
