#ifndef QPREVIEWWIDGET_H
#define QPREVIEWWIDGET_H

#include "FastRender.h"
#include "IYVSListen.h"
#include "IYVSPreviewTarget.h"

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QCameraTask;
class QRenderManager;
class QTimer;
class ZYQCustomDrawRectDialog;

// The image area of one render view. The renderer draws the frames into the
// inner native window; the preview decides which part of the frame shows and
// where (zoom step, normalised source and destination rectangles).
class QPreviewWidget : public QWidget, public IYVSListen, public IYVSPreviewTarget
{
    Q_OBJECT
public:
    static constexpr int kZoomSteps = 138;
    static constexpr int kActualSizeStep = 80;
    static constexpr int kMaxZoomStep = kZoomSteps - 1;

    // Access to the feature panel's "Custom_*" items; installed by the feature panel.
    struct ItemValue {
        bool bFound = false;
        qint64 nValue = 0;
        qint64 nMin = 0;
        qint64 nMax = 0;
        qint64 nInc = 1;
    };
    // Reads (bWrite false) an integer item of the camera's image-processing page,
    // or writes its value, minimum and maximum and refreshes its editors (bWrite
    // true). False when the item is missing or holds no integer.
    typedef bool (*FeatureItemHook)(int nCameraID, const QString& strName, ItemValue* pValue, bool bWrite);
    static void SetFeatureItemHook(FeatureItemHook pfnHook);

    explicit QPreviewWidget(int nCameraID, QWidget* parent = nullptr);
    ~QPreviewWidget() override;

    int GetCameraID() const { return m_nCameraID; }
    // The view's crosshair overlay: while it shows, zooming centres on it and drags do not slide.
    void SetCrossHelperWidget(QWidget* pCross) { m_pCrossHelper = pCross; }
    WId GetPreviewWinId() const;
    QWidget* GetDisplayWidget() const { return m_pDisplayWnd; }
    void GetDisplayRect(tagFRRectF& rcSource, tagFRRectF& rcDest) const;
    void SetSourceRect(const tagFRRectF* pSource);
    QRect GetVisibleImageRect() const;
    bool MapToImagePixel(const QPoint& pt, int& x, int& y) const;
    bool MapWidgetToImagePixel(const QPoint& pt, int& x, int& y) const;
    tagFRRectF GetDisplayOrientedSource() const;

    void BindCamera();
    void ClearDisplay();
    void SetRenderManager(QRenderManager* pRenderManager) override;
    void SetFrameSize(int nWidth, int nHeight) override;
    void FitToWindow(bool bEmit);
    void ActualSize();
    void ZoomIn();
    void ZoomOut();
    void Zoom(const QPoint& pos, int nDelta);
    void ZoomAtPosition(int nDirection, const QPointF& ptNormalized);
    void SwapFrameSize();
    void SetLiveViewState(bool bLiveView);
    void OnGrabStarted() { m_bKeepUpdatesState = true; }
    void SetSnapshotMode(bool bSnapshot) { m_bSnapshot = bSnapshot; }
    bool IsSnapshotMode() const { return m_bSnapshot; }
    void SetDisplayUpdatesEnabled(bool bEnabled);
    void UpdateZoomInfo();
    bool IsDisplayUpdatesEnabled() const { return m_bDisplayUpdates; }
    int FindZoomStep(float fFactor);

    int GetZoomStep() const { return m_nZoomStep; }
    float GetZoomFactor(int nStep) const { return m_fZoomTable[nStep]; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameHeight() const { return m_nFrameHeight; }
    int GetDisplayWidth() const { return m_nDisplayWidth; }
    int GetDisplayHeight() const { return m_nDisplayHeight; }
    bool IsFitted() const { return m_bFitted; }

    // Drawing tools.
    void NotifyDrawRectResult(bool bFinish);
    void UpdateDrawRectArea();
    void RotateHistogramROI(bool bForward);
    ZYQCustomDrawRectDialog* GetDrawRectDialog() const { return m_pDrawRectDlg; }
    ZYQCustomDrawRectDialog* GetHistogramRectDialog() const { return m_pHistogramRectDlg; }
    QWidget* GetROIButtonBar() const { return m_pROIButtonBar; }

    void onLayoutChanged() override;
    void onRenderViewStateChanged(int nCameraId) override;
    void onDrawRect(const StructDrawRectInfo& stInfo) override;

    static void FrameSizeCallback(int nWidth, int nHeight, QObject* pReceiver);

signals:
    void SigFrameSizeChanged(int nWidth, int nHeight);
    void SigZoomInfo(const QString& strInfo);
    void SigUpdateVideoDisplay();
    void SigResizeEvent();
    void SigSetDisplayRect();
    void SigCalcDrawRectViewInfo(bool bIsZoom, bool bIsHistogramROI);
    void SigMousePos(QPoint qPoint);
    void SigHistogramROIChanged(QRect qRect);

public slots:
    void OnSetDisplayRect();
    void OnFrameSizeChanged(int nWidth, int nHeight);
    void OnTimerUpdateShowVideo();
    void OnTimerUpdatePixelInfo();
    void OnDrawRectWheel(QPoint oPoint, int nDelta);
    void OnDrawRectChanged();
    void OnDrawRectFinish();
    void OnDrawRectCancel();
    void OnCalcDrawRectViewInfo(bool bIsZoom, bool bDrawHistogramROI);
    void moveROIButtons();
    void onHistogramROIVisibleChange(bool bVis);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitWidgets();
    QCameraTask* CameraTask() const;
    bool IsCameraView() const { return m_nCameraID >= 0; }
    bool IsLocalView() const { return m_nCameraID < -1; }
    bool IsDrawingForThisView() const;
    void ToDisplayOrientation();
    void ToImageOrientation();
    void ZoomAt(const QPointF& ptNormalized);
    // One step in or out around a preview pixel, then push and show the result.
    void StepAt(const QPoint& anchor, int nDelta);
    bool IsLargerThanPreview() const;
    void PlaceDisplayWindow();
    void LoadNoVideoPicture(bool bByLayoutOnly);
    void Pan(const QPoint& pos);
    void SetupROIDraw(bool bDrawing);
    void SetupAOIDraw(bool bDrawing);
    void RestoreDrawRect();
    void OnROIButtonClicked();

    bool m_bLiveView = true;
    bool m_bSnapshot = false;
    bool m_bKeepUpdatesState = false;
    bool m_bDragging = false;
    bool m_bCtrlDown = false;
    bool m_bResizePending = false;
    bool m_bFitted = false;
    bool m_bMouseIn = false;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    int m_nZoomStep = kActualSizeStep;
    const int m_nCameraID;
    QPoint m_ptLast;
    QPoint m_ptZoomAnchor;
    QTimer* m_pPixelTimer = nullptr;
    QWidget* m_pDisplayWnd = nullptr;
    QSize m_szLast{-1, -1};
    QPixmap m_pixNoVideo;
    float m_fZoomTable[kZoomSteps];
    tagFRRectF m_rcSource = {0.0f, 1.0f, 0.0f, 1.0f};
    tagFRRectF m_rcDest = {0.0f, 1.0f, 0.0f, 1.0f};
    QPointer<QWidget> m_pCrossHelper;
    ZYQCustomDrawRectDialog* m_pDrawRectDlg = nullptr;
    ZYQCustomDrawRectDialog* m_pHistogramRectDlg = nullptr;
    QRenderManager* m_pRenderManager = nullptr;
    QWidget* m_pROIButtonBar = nullptr;
    QWidget* m_pBtnCenter = nullptr;
    QWidget* m_pROISeparator = nullptr;
    QWidget* m_pBtnCancel = nullptr;
    QWidget* m_pBtnOK = nullptr;
    // "Display updates off" while the renderer draws live. The render layer paints the inner
    // window in its own paint events, so that window keeps repainting, and the preview keeps
    // filling its margins: left unfilled they show whatever lies behind the preview.
    bool m_bDisplayUpdates = true;
};

#endif // QPREVIEWWIDGET_H
