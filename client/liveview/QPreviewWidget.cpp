/*
 * Shows one camera's or local file's image inside a widget and handles fitting, zooming and
 * mapping points to image pixels. Two rectangles in fractions of 0 to 1 carry the state:
 * m_rcSource is the visible part of the image in the image's own orientation, m_rcDest the part of
 * the widget it fills. Fit and zoom methods change these together with the display size and the
 * zoom step; OnSetDisplayRect then places the inner native window and passes the source part to
 * the renderer. A new frame size arrives by signal and normally leads to a fresh fit, while a
 * resize either fits again or keeps the zoom.
 */
#include "QPreviewWidget.h"

#include "CommonInterface.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "QLocalCfg.h"
#include "QRenderManager.h"
#include "YVSErrorCode.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomDrawRectDialog.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"

#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Slightly less than the first gap in the zoom table, 0.02 to 0.021, so a factor equal to one of
// these steps does not match the other.
const float kZoomTolerance = 0.0009f;
const int kPixelTimerMs = 200;
const char* const kFillColour = "#262626";
const char* const kNoVideoBig = ":/YVS/multi-frame/no-video-Big.png";
const char* const kNoVideoSmall = ":/YVS/multi-frame/no-video.png";

// Rounding can push a computed edge just past 0 or 1; edges are limited before they go into the
// rectangles.
float clamp01(float f)
{
    return f > 1.0f ? 1.0f : (f < 0.0f ? 0.0f : f);
}

tagFRRectF wholeRect()
{
    tagFRRectF rc;
    rc.fLeft = 0.0f;
    rc.fRight = 1.0f;
    rc.fTop = 0.0f;
    rc.fBottom = 1.0f;
    return rc;
}

tagFRRectF zeroRect()
{
    tagFRRectF rc;
    rc.fLeft = rc.fRight = rc.fTop = rc.fBottom = 0.0f;
    return rc;
}

// The rotation as the renderer shows it. The R90 and R270 cases swap the axes.
enum class Rotation { None, R90, R180, R270 };

Rotation rotationOf(const QCameraTask* pTask)
{
    if (!pTask || pTask->IsNotRotated())
        return Rotation::None;
    if (pTask->IsRotated180())
        return Rotation::R180;
    if (pTask->IsRotated270())
        return Rotation::R270;
    // Whatever is neither unrotated, 180 nor 270 is taken as 90.
    return Rotation::R90;
}

// Turns a part of the image into the same part as seen on screen. For R90, left 0.1, right 0.4,
// top 0.2, bottom 0.7 becomes left 0.2, right 0.7, top 0.6, bottom 0.9.
tagFRRectF toDisplay(const tagFRRectF& s, Rotation rot)
{
    tagFRRectF d = s;
    switch (rot) {
    case Rotation::None:
        break;
    case Rotation::R180:
        d.fTop = 1 - s.fBottom;
        d.fBottom = 1 - s.fTop;
        d.fLeft = 1 - s.fRight;
        d.fRight = 1 - s.fLeft;
        break;
    case Rotation::R270:
        d.fTop = s.fLeft;
        d.fBottom = s.fRight;
        d.fLeft = 1 - s.fBottom;
        d.fRight = 1 - s.fTop;
        break;
    case Rotation::R90:
        d.fTop = 1 - s.fRight;
        d.fBottom = 1 - s.fLeft;
        d.fLeft = s.fTop;
        d.fRight = s.fBottom;
        break;
    }
    return d;
}

// The inverse of toDisplay: the R90 result left 0.2, right 0.7, top 0.6, bottom 0.9 gives back
// left 0.1, right 0.4, top 0.2, bottom 0.7. A half turn is its own inverse, so R180 reuses
// toDisplay. A change to one function needs the matching change in the other.
tagFRRectF toImage(const tagFRRectF& d, Rotation rot)
{
    tagFRRectF s = d;
    switch (rot) {
    case Rotation::None:
        break;
    case Rotation::R180:
        s = toDisplay(d, Rotation::R180);
        break;
    case Rotation::R270:
        s.fTop = 1 - d.fRight;
        s.fBottom = 1 - d.fLeft;
        s.fLeft = d.fTop;
        s.fRight = d.fBottom;
        break;
    case Rotation::R90:
        s.fTop = d.fLeft;
        s.fBottom = d.fRight;
        s.fLeft = 1 - d.fBottom;
        s.fRight = 1 - d.fTop;
        break;
    }
    return s;
}

// The inner window: the render layer paints the frame in its paint events, so
// it is opaque and paints nothing itself (a frame repaints it alone).
class DisplayWindow : public QWidget
{
public:
    explicit DisplayWindow(QWidget* parent)
        : QWidget(parent)
    {
        // The renderer needs a window handle of its own, which GetPreviewWinId hands out.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Mouse events pass through to the preview, which handles them in its own coordinates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { }
};

ZYQCustomPushButton* makeButton(QWidget* parent, const char* face, const char* pressed)
{
    auto* pButton = new ZYQCustomPushButton(parent);
    pButton->setFixedSize(24, 24);
    pButton->cSetBorderImage(QString::fromLatin1(face), 0);
    pButton->cSetBorderImage(QString::fromLatin1(pressed), 2);
    pButton->cSetBorderImage(QString::fromLatin1(pressed), 1);
    return pButton;
}

} // namespace

// Q_INIT_RESOURCE declares a global function and does not work inside a namespace, so this wrapper
// stands outside the anonymous one.
static void initLiveViewResources()
{
    Q_INIT_RESOURCE(LiveView);
}

QPreviewWidget::QPreviewWidget(int nCameraID, QWidget* parent)
    : QWidget(parent)
    , m_nCameraID(nCameraID)
{
    // Each step is 5 percent above the one before: 0.02, 0.021, 0.02205 and so on. FindZoomStep
    // needs the table in ascending order.
    double f = 0.02;
    for (int i = 0; i < kZoomSteps; ++i) {
        m_fZoomTable[i] = float(f);
        f = double(float(f * 1.05));
    }
    // Repeated multiplication does not hit 1 and 16 exactly, so these two steps are overwritten.
    // ActualSize depends on the exact 1.0.
    m_fZoomTable[kActualSizeStep] = 1.0f;
    m_fZoomTable[kMaxZoomStep] = 16.0f;

    initLiveViewResources();
    // Without tracking, move events would come only while a button is held down.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    LoadNoVideoPicture(false);
    // Creates the timer and the dialogs, so it must run before the connections and the interval
    // below.
    InitWidgets();

    // A resize goes through a signal of the widget itself, so outside listeners hear of it as
    // well.
    connect(this, &QPreviewWidget::SigResizeEvent, this, &QPreviewWidget::OnTimerUpdateShowVideo);
    connect(this, &QPreviewWidget::SigFrameSizeChanged, this, &QPreviewWidget::OnFrameSizeChanged);
    connect(m_pPixelTimer, &QTimer::timeout, this, &QPreviewWidget::OnTimerUpdatePixelInfo);
    connect(this, &QPreviewWidget::SigSetDisplayRect, this, &QPreviewWidget::OnSetDisplayRect);
    connect(this, &QPreviewWidget::SigCalcDrawRectViewInfo, this, &QPreviewWidget::OnCalcDrawRectViewInfo);
    // Runs only while the pointer is over the preview (enterEvent): idle, nothing ticks.
    m_pPixelTimer->setInterval(kPixelTimerMs);
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->addListen(this, 1);
}

QPreviewWidget::~QPreviewWidget()
{
    m_pPixelTimer->stop();
    // The timer was created without a parent, so nothing else deletes it.
    delete m_pPixelTimer;
    m_pPixelTimer = nullptr;
    // Its parent can be the shared render widget instead of this preview, so it would otherwise
    // outlive the preview.
    delete m_pHistogramRectDlg;
    if (YVSListenManager* pHub = YVSListenManager::instance())
        pHub->removeListen(this);
}

void QPreviewWidget::InitWidgets()
{
    m_pPixelTimer = new QTimer;
    m_pDisplayWnd = new DisplayWindow(this);
    m_pDisplayWnd->setGeometry(rect());
    // A camera's image area shows once the camera has a frame (PlaceDisplayWindow).
    if (IsCameraView())
        m_pDisplayWnd->hide();
    // The drawing dialog belongs to this preview; the histogram dialog may have another parent,
    // and so the destructor treats them differently.
    m_pDrawRectDlg = new ZYQCustomDrawRectDialog(this);
    // A tool's own view (-999) sits in a modal window, which blocks the render area's windows.
    m_pHistogramRectDlg
        = new ZYQCustomDrawRectDialog(m_nCameraID == -999 ? this : COMMONINTERFACE::GetMultiRenderWidget());
    m_pHistogramRectDlg->cSetDrawRectColor(QColor(QStringLiteral("#11B711")));
    m_pDrawRectDlg->hide();
    m_pHistogramRectDlg->hide();

    auto* pBar = new QFrame(this);
    m_pROIButtonBar = pBar;
    // The width is the exact sum of the contents: 12 for margins, 72 for three buttons, 2 for the
    // line and 18 for three gaps make 104.
    pBar->setFixedSize(104, 26);
    pBar->setStyleSheet(QStringLiteral("background-color: %1;border:1px solid %2")
                            .arg(QStringLiteral("#E619191C"), QStringLiteral("#686970")));
    auto* pLayout = new QHBoxLayout(pBar);
    pLayout->setContentsMargins(6, 0, 6, 0);
    pLayout->setSpacing(0);
    auto* pCenter = makeButton(pBar, ":/YVS/btn/ROIAOICenter.png", ":/YVS/btn/ROIAOICenter_sel.png");
    auto* pLine = new ZYQCustomLineWidget(0, pBar);
    pLine->cSetBackgroundColor("#686970");
    pLine->setFixedSize(2, 18);
    auto* pCancel = makeButton(pBar, ":/YVS/btn/ic_error_dis.png", ":/YVS/btn/ic_error_click.png");
    auto* pOK = makeButton(pBar, ":/YVS/btn/ic_yes_dis.png", ":/YVS/btn/ic_yes_click.png");
    pLayout->addWidget(pCenter, 0, Qt::AlignVCenter);
    pLayout->addSpacing(6);
    pLayout->addWidget(pLine, 0, Qt::AlignVCenter);
    pLayout->addSpacing(6);
    pLayout->addWidget(pCancel, 0, Qt::AlignVCenter);
    pLayout->addSpacing(6);
    pLayout->addWidget(pOK, 0, Qt::AlignVCenter);
    m_pBtnCenter = pCenter;
    m_pROISeparator = pLine;
    m_pBtnCancel = pCancel;
    m_pBtnOK = pOK;
    pBar->hide();

    // Both dialogs report wheel turns and changes to the same slots. Finish and cancel are
    // connected for the drawing dialog alone.
    for (ZYQCustomDrawRectDialog* pDlg : {m_pDrawRectDlg, m_pHistogramRectDlg}) {
        connect(pDlg, &ZYQCustomDrawRectDialog::cSigWheelEvent, this, &QPreviewWidget::OnDrawRectWheel);
        connect(pDlg, &ZYQCustomDrawRectDialog::cSigDrawRectChange, this, &QPreviewWidget::OnDrawRectChanged);
    }
    connect(m_pDrawRectDlg, &ZYQCustomDrawRectDialog::cSigFinish, this, &QPreviewWidget::OnDrawRectFinish);
    connect(m_pDrawRectDlg, &ZYQCustomDrawRectDialog::cSigCancel, this, &QPreviewWidget::OnDrawRectCancel);
    for (ZYQCustomPushButton* pButton : {pCenter, pCancel, pOK})
        connect(pButton, &QPushButton::clicked, this, &QPreviewWidget::OnROIButtonClicked);
}

// Looks the task up on every call and keeps no pointer, because a camera can go away. Null means a
// view without a camera, no task manager, no entry or an entry without a task, so callers must
// test the result.
QCameraTask* QPreviewWidget::CameraTask() const
{
    if (!IsCameraView())
        return nullptr;
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraID) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// Reading the ID makes Qt create the native window if it does not exist yet. The handle is that of
// the inner window, not of the preview.
WId QPreviewWidget::GetPreviewWinId() const
{
    return m_pDisplayWnd ? m_pDisplayWnd->winId() : 0;
}

void QPreviewWidget::GetDisplayRect(tagFRRectF& rcSource, tagFRRectF& rcDest) const
{
    rcSource = m_rcSource;
    rcDest = m_rcDest;
}

// Takes over the part in image orientation and only announces it. The inner window and the
// renderer are not updated here. Null is ignored.
void QPreviewWidget::SetSourceRect(const tagFRRectF* pSource)
{
    if (!pSource)
        return;
    m_rcSource = *pSource;
    emit SigUpdateVideoDisplay();
}

// The visible part in frame pixels, with both corners inside it. A source from 0.25 to 0.75 of a
// frame 1000 wide gives left 250 and right 500 + 250 - 1 = 749, so a width of 500.
QRect QPreviewWidget::GetVisibleImageRect() const
{
    const int left = int(m_rcSource.fLeft * m_nFrameWidth);
    const int top = int(m_rcSource.fTop * m_nFrameHeight);
    const int right = int((m_rcSource.fRight - m_rcSource.fLeft) * m_nFrameWidth) + left - 1;
    const int bottom = int((m_rcSource.fBottom - m_rcSource.fTop) * m_nFrameHeight) + top - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

tagFRRectF QPreviewWidget::GetDisplayOrientedSource() const
{
    // Returns a turned copy; m_rcSource itself stays in image orientation.
    return toDisplay(m_rcSource, rotationOf(CameraTask()));
}

// Changes m_rcSource in place, so each call must be followed by ToImageOrientation, or by a new
// m_rcSource, before others read it. Without a camera task both leave it alone.
void QPreviewWidget::ToDisplayOrientation()
{
    if (QCameraTask* pTask = CameraTask())
        m_rcSource = toDisplay(m_rcSource, rotationOf(pTask));
}

void QPreviewWidget::ToImageOrientation()
{
    if (QCameraTask* pTask = CameraTask())
        m_rcSource = toImage(m_rcSource, rotationOf(pTask));
}

// Maps through the scaled image as shown: first the point's position in the whole scaled image,
// then in the frame. In a view 800 wide with the left edge filled, a display width of 1600, a
// source starting at 0.25 and a frame 3200 wide, x = 200 gives 200 + 400 = 600 and then pixel
// 1200. The result is not limited, so a point in the margin can give a pixel outside the frame.
bool QPreviewWidget::MapWidgetToImagePixel(const QPoint& pt, int& x, int& y) const
{
    // The Part divides by these: nothing maps while a size is 0.
    if (width() <= 0 || height() <= 0 || m_nDisplayWidth <= 0 || m_nDisplayHeight <= 0)
        return false;
    const float nx = float(pt.x()) / width();
    const float ny = float(pt.y()) / height();
    const tagFRRectF v = GetDisplayOrientedSource();
    const int xd = int(width() * (nx - m_rcDest.fLeft) + m_nDisplayWidth * v.fLeft);
    const int yd = int(height() * (ny - m_rcDest.fTop) + m_nDisplayHeight * v.fTop);
    x = int(float(xd) / m_nDisplayWidth * m_nFrameWidth);
    y = int(float(yd) / m_nDisplayHeight * m_nFrameHeight);
    return true;
}

// The strict variant: false for a point in the margins beside the image. While the size is 0, x
// and y stay untouched.
bool QPreviewWidget::MapToImagePixel(const QPoint& pt, int& x, int& y) const
{
    if (width() <= 0 || height() <= 0)
        return false;
    const float nx = float(pt.x()) / width();
    const float ny = float(pt.y()) / height();
    if (nx < m_rcDest.fLeft || nx > m_rcDest.fRight || ny < m_rcDest.fTop || ny > m_rcDest.fBottom)
        return false;
    return MapWidgetToImagePixel(pt, x, y);
}

int QPreviewWidget::FindZoomStep(float fFactor)
{
    if (fFactor <= 0.02f) {
        // A very large frame can fit only below the smallest step. Step 0 then takes that factor
        // itself, for example 0.01, so zooming out ends at the fitted size. The next larger factor
        // puts 0.02 back.
        m_fZoomTable[0] = fFactor;
        return 0;
    }
    m_fZoomTable[0] = 0.02f;
    if (fFactor >= m_fZoomTable[kMaxZoomStep] - kZoomTolerance)
        return kMaxZoomStep;
    for (int i = 0; i < kMaxZoomStep; ++i) {
        if (std::fabs(fFactor - m_fZoomTable[i]) <= kZoomTolerance)
            return i;
        if (m_fZoomTable[i] + kZoomTolerance < fFactor && fFactor < m_fZoomTable[i + 1] - kZoomTolerance)
            return i;
    }
    // Within the tolerance below the next step: that step.
    for (int i = 1; i < kZoomSteps; ++i)
        if (std::fabs(fFactor - m_fZoomTable[i]) <= kZoomTolerance)
            return i;
    return kMaxZoomStep;
}

// Shows the whole image as large as the preview allows, centred. With bEmit false the caller has
// to apply the rectangles itself through OnSetDisplayRect. Nothing changes while the frame or the
// preview has no size.
void QPreviewWidget::FitToWindow(bool bEmit)
{
    const int W = width();
    const int H = height();
    if (m_nFrameWidth == 0 || m_nFrameHeight == 0 || W <= 0 || H <= 0)
        return;
    m_rcSource = wholeRect();
    // The height the image would have at full width, and the width at full height. The products
    // are formed in 64 bits because they can exceed an int. A frame of 2000 x 1000 in 800 x 600
    // gives 400 and 1200.
    const int hW = int(qint64(m_nFrameHeight) * W / m_nFrameWidth);
    const int wH = int(qint64(m_nFrameWidth) * H / m_nFrameHeight);
    int fitW, fitH, offX, offY;
    // If the height at full width is too tall, the height limits the fit and the margins are left
    // and right. In the example 400 fits into 600, so the image takes the full width with 100
    // pixels above and below, which makes m_rcDest run from about 0.167 to 0.833.
    if (H < hW) {
        fitW = wH;
        fitH = H;
        offX = std::abs(W - wH) / 2;
        offY = 0;
    } else {
        fitW = W;
        fitH = hW;
        offY = std::abs(H - hW) / 2;
        offX = 0;
    }
    m_rcDest.fLeft = clamp01(float(offX) / W);
    m_rcDest.fRight = clamp01(float(fitW) / W + float(offX) / W);
    m_rcDest.fTop = clamp01(float(offY) / H);
    m_rcDest.fBottom = clamp01(float(fitH) / H + float(offY) / H);
    if (bEmit)
        emit SigSetDisplayRect();
    m_nDisplayWidth = int(std::ceil((m_rcDest.fRight - m_rcDest.fLeft) * W));
    m_nDisplayHeight = int(std::ceil((m_rcDest.fBottom - m_rcDest.fTop) * H));
    // The step nearest the fitted size becomes the starting point for the next zoom.
    m_nZoomStep = FindZoomStep(float(m_nDisplayWidth) / m_nFrameWidth);
    UpdateZoomInfo();
    // Tells the resize handling to fit again instead of keeping a zoom.
    m_bFitted = true;
}

void QPreviewWidget::ActualSize()
{
    const int W = width();
    const int H = height();
    if (m_nFrameWidth == 0 || m_nFrameHeight == 0 || W <= 0 || H <= 0)
        return;
    m_nZoomStep = kActualSizeStep;
    m_nDisplayWidth = int(m_nFrameWidth * m_fZoomTable[kActualSizeStep]);
    m_nDisplayHeight = int(m_nFrameHeight * m_fZoomTable[kActualSizeStep]);
    // An image that fits completely at its real size is fitted to the window instead, which can
    // enlarge it and replaces the step just set.
    if (m_nDisplayWidth <= W && m_nDisplayHeight <= H) {
        FitToWindow(false);
        return;
    }
    m_rcSource = zeroRect();
    m_rcDest = zeroRect();
    if (m_nDisplayWidth > W) {
        m_rcDest.fLeft = 0.0f;
        m_rcDest.fRight = 1.0f;
        // Shows the middle of the image: at a width of 1600 in a preview of 800 the source runs
        // from 0.25 to 0.75.
        m_rcSource.fLeft = clamp01((1.0f - float(W) / m_nDisplayWidth) * 0.5f);
        m_rcSource.fRight = clamp01(float(W) / m_nDisplayWidth + m_rcSource.fLeft);
    } else {
        m_rcSource.fLeft = 0.0f;
        m_rcSource.fRight = 1.0f;
        // A narrower image keeps its size and gets equal margins: 400 in 800 fills 0.25 to 0.75 of
        // the preview.
        m_rcDest.fLeft = clamp01((1.0f - float(m_nDisplayWidth) / W) * 0.5f);
        m_rcDest.fRight = clamp01(1.0f - m_rcDest.fLeft);
    }
    if (m_nDisplayHeight > H) {
        m_rcDest.fTop = 0.0f;
        m_rcDest.fBottom = 1.0f;
        m_rcSource.fTop = clamp01((1.0f - float(H) / m_nDisplayHeight) * 0.5f);
        m_rcSource.fBottom = clamp01(float(H) / m_nDisplayHeight + m_rcSource.fTop);
    } else {
        m_rcSource.fTop = 0.0f;
        m_rcSource.fBottom = 1.0f;
        m_rcDest.fTop = clamp01((1.0f - float(m_nDisplayHeight) / H) * 0.5f);
        m_rcDest.fBottom = clamp01(1.0f - m_rcDest.fTop);
    }
    m_bFitted = false;
    if (IsCameraView()) {
        QCameraTask* pTask = CameraTask();
        if (!pTask)
            return;
        // The part was worked out as seen on screen and has to go back to image orientation. It is
        // centred, so mirroring would not change it and swapping the axes is enough.
        if (pTask->IsWidthHeightSwapped()) {
            std::swap(m_rcSource.fTop, m_rcSource.fLeft);
            std::swap(m_rcSource.fBottom, m_rcSource.fRight);
        }
    }
    OnSetDisplayRect();
    UpdateZoomInfo();
}

// Compares with the size at the current step, not with the size on display. One axis beyond the
// preview is enough.
bool QPreviewWidget::IsLargerThanPreview() const
{
    return width() < int(m_nFrameWidth * m_fZoomTable[m_nZoomStep])
        || height() < int(m_nFrameHeight * m_fZoomTable[m_nZoomStep]);
}

// Rebuilds both rectangles for the current zoom step so that the image point at p stays under
// m_ptZoomAnchor. The caller sets m_nZoomStep and m_ptZoomAnchor first and calls OnSetDisplayRect
// afterwards. p is the anchor as a fraction of the preview.
void QPreviewWidget::ZoomAt(const QPointF& p)
{
    const int W = width();
    const int H = height();
    // The Part divides by these sizes: nothing moves while one is 0.
    if (W <= 0 || H <= 0 || m_nFrameWidth == 0 || m_nFrameHeight == 0 || m_nDisplayWidth == 0 || m_nDisplayHeight == 0)
        return;
    // The pointer moves over the image as shown, so the calculation needs the source part in that
    // orientation.
    ToDisplayOrientation();
    const double px = qBound(0.0, (p.x() - m_rcDest.fLeft) * W, double(W));
    const double py = qBound(0.0, (p.y() - m_rcDest.fTop) * H, double(H));
    // The image point under the pointer, as a fraction. It must use the old display size and the
    // old source, so both are replaced only further down.
    const double ix = px / m_nDisplayWidth + m_rcSource.fLeft;
    const double iy = py / m_nDisplayHeight + m_rcSource.fTop;
    const int DW = int(std::ceil(m_nFrameWidth * m_fZoomTable[m_nZoomStep]));
    const int DH = int(std::ceil(m_nFrameHeight * m_fZoomTable[m_nZoomStep]));
    // Once the new size fits completely there is nothing to scroll, and the view goes back to
    // fitted. This is where zooming out ends.
    if (DH <= H && DW <= W) {
        ToImageOrientation();
        FitToWindow(false);
        return;
    }
    m_nDisplayWidth = DW;
    m_nDisplayHeight = DH;
    m_rcSource = zeroRect();
    m_rcDest = zeroRect();
    // Places the visible range of one axis around the image point. With i = 0.5, an anchor at 200
    // of 800 and a new size of 1600 it runs from 0.375 to 0.875, so the point stays put.
    auto axis = [](double i, int a, int size, int d, float& lo, float& hi) {
        if (size < d) {
            double l = i - double(a) / d;
            double r = i + double(size - a) / d;
            // Past an edge the range is moved, not cut, so its length and with it the scale stay
            // the same: -0.075 to 0.425 becomes 0 to 0.5.
            if (l < 0) {
                r += -l;
                l = 0;
            }
            if (r > 1) {
                l -= r - 1;
                r = 1;
            }
            lo = clamp01(float(l));
            hi = clamp01(float(r));
        } else {
            lo = 0.0f;
            hi = 1.0f;
        }
    };
    axis(ix, m_ptZoomAnchor.x(), W, DW, m_rcSource.fLeft, m_rcSource.fRight);
    axis(iy, m_ptZoomAnchor.y(), H, DH, m_rcSource.fTop, m_rcSource.fBottom);
    // From here on m_rcSource is in image orientation again. m_rcDest needs no turning since it
    // always refers to the preview.
    ToImageOrientation();
    // If just one axis exceeds the preview, the other gets equal margins. If both do, the image
    // fills the whole preview.
    if (W < DW && DH <= H) {
        m_rcDest.fLeft = 0.0f;
        m_rcDest.fRight = 1.0f;
        m_rcDest.fTop = clamp01((1.0f - float(DH) / H) * 0.5f);
        m_rcDest.fBottom = clamp01(1.0f - m_rcDest.fTop);
    } else if (DW <= W && H < DH) {
        m_rcDest.fTop = 0.0f;
        m_rcDest.fBottom = 1.0f;
        m_rcDest.fLeft = clamp01((1.0f - float(DW) / W) * 0.5f);
        m_rcDest.fRight = clamp01(1.0f - m_rcDest.fLeft);
    } else {
        m_rcDest = wholeRect();
    }
    m_bFitted = false;
}

void QPreviewWidget::ZoomIn()
{
    if (m_nFrameWidth == 0 || m_nFrameHeight == 0)
        return;
    // Zooms around the middle: the anchor in pixels and the fraction 0.5 passed to ZoomAt must
    // describe the same point.
    m_ptZoomAnchor = QPoint(width() / 2, height() / 2);
    // At the top step the step no longer changes, but the rectangles are still recalculated and
    // applied.
    m_nZoomStep = std::min(m_nZoomStep + 1, kMaxZoomStep);
    ZoomAt(QPointF(0.5, 0.5));
    OnSetDisplayRect();
    UpdateZoomInfo();
}

void QPreviewWidget::ZoomOut()
{
    if (m_nFrameWidth == 0 || m_nFrameHeight == 0)
        return;
    m_ptZoomAnchor = QPoint(width() / 2, height() / 2);
    // A view that already shows the whole image is not made smaller.
    if (IsLargerThanPreview()) {
        m_nZoomStep = std::max(m_nZoomStep - 1, 0);
        ZoomAt(QPointF(0.5, 0.5));
    }
    OnSetDisplayRect();
    UpdateZoomInfo();
}

void QPreviewWidget::Zoom(const QPoint& pos, int nDelta)
{
    if (!m_bLiveView || width() <= 0 || height() <= 0)
        return;
    QPoint anchor = pos;
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    QWidget* pCross = m_pCrossHelper;
    // A visible cross helper can replace the pointer as the zoom centre, if the settings allow it.
    if (pCfg && pCfg->GetCrossEnableZoom() && pCross && !pCross->isHidden()) {
        // A cross in preview coordinates is limited to the last pixel, since the preview may have
        // shrunk since it was set. One in image coordinates is mapped from the inner window to the
        // preview.
        if (!pCfg->GetCrossIsImageCoor())
            anchor = QPoint(std::min(pCfg->GetCrossX(), width() - 1), std::min(pCfg->GetCrossY(), height() - 1));
        else if (m_pDisplayWnd)
            anchor = m_pDisplayWnd->mapTo(this, pCfg->GetCrossImagePoint());
    }
    StepAt(anchor, nDelta);
}

void QPreviewWidget::StepAt(const QPoint& anchor, int nDelta)
{
    // Nothing to zoom while a frame or the preview has no size.
    if (m_nFrameWidth == 0 || m_nFrameHeight == 0 || width() <= 0 || height() <= 0)
        return;
    m_ptZoomAnchor = anchor;
    const QPointF p(double(anchor.x()) / width(), double(anchor.y()) / height());
    // Any delta of 1 or more is one step in; zero and negative values are one step out, whatever
    // their size.
    if (nDelta >= 1) {
        m_nZoomStep = std::min(m_nZoomStep + 1, kMaxZoomStep);
        ZoomAt(p);
    } else if (IsLargerThanPreview()) {
        m_nZoomStep = std::max(m_nZoomStep - 1, 0);
        ZoomAt(p);
    }
    OnSetDisplayRect();
    UpdateZoomInfo();
}

void QPreviewWidget::ZoomAtPosition(int nDirection, const QPointF& pt)
{
    if (width() <= 0 || height() <= 0)
        return;
    // The position comes as fractions, so a point picked in another widget can be used: 0.5, 0.5
    // is the middle.
    StepAt(QPoint(int(width() * pt.x()), int(height() * pt.y())), nDirection);
}

void QPreviewWidget::SwapFrameSize()
{
    // Swaps the sizes alone. The rectangles and the display size still belong to the old
    // orientation until the caller fits or zooms again.
    std::swap(m_nFrameWidth, m_nFrameHeight);
}

void QPreviewWidget::SetLiveViewState(bool bLiveView)
{
    m_bLiveView = bLiveView;
    OnSetDisplayRect();
    update();
}

// A local view takes the value as given. A camera view with an unsupported pixel type keeps its
// updates on whatever is asked, and without a task nothing changes.
void QPreviewWidget::SetDisplayUpdatesEnabled(bool bEnabled)
{
    if (IsLocalView()) {
        m_bDisplayUpdates = bEnabled;
    } else if (IsCameraView()) {
        QCameraTask* pTask = CameraTask();
        if (!pTask)
            return;
        m_bDisplayUpdates = pTask->IsSupportedPixelType() ? bEnabled : true;
    }
}

// Starts the camera's reports of its frame size, the first of which brings the view to its fit.
// ClearDisplay ends them.
void QPreviewWidget::BindCamera()
{
    m_nZoomStep = kActualSizeStep;
    if (QCameraTask* pTask = CameraTask())
        pTask->SetFrameSizeCallback(&QPreviewWidget::FrameSizeCallback, this);
}

void QPreviewWidget::ClearDisplay()
{
    if (IsCameraView()) {
        if (QCameraTask* pTask = CameraTask()) {
            // The callback is withdrawn before the sizes are zeroed; a size reported afterwards
            // would fit the view again.
            pTask->SetFrameSizeCallback(nullptr, nullptr);
            pTask->StopRender();
        }
    } else if (IsLocalView() && m_pRenderManager) {
        m_pRenderManager->StopRender();
    }
    m_nDisplayWidth = m_nDisplayHeight = 0;
    // A frame size of 0 is the mark for no image: fit, zoom and pixel mapping return early on it.
    m_nFrameWidth = m_nFrameHeight = 0;
    m_rcSource = zeroRect();
    m_rcDest = zeroRect();
    m_bKeepUpdatesState = false;
    // The inner window would otherwise cover the no-video picture.
    if (IsCameraView() && m_pDisplayWnd)
        m_pDisplayWnd->hide();
    update();
}

void QPreviewWidget::SetRenderManager(QRenderManager* pRenderManager)
{
    m_pRenderManager = pRenderManager;
}

void QPreviewWidget::SetFrameSize(int nWidth, int nHeight)
{
    emit SigFrameSizeChanged(nWidth, nHeight);
}

// A plain static function, so that the task can store it as a callback. It only emits: if it runs
// in another thread, Qt queues the slot to the widget's own thread. The cast gives null for a
// missing receiver or one of another class.
void QPreviewWidget::FrameSizeCallback(int nWidth, int nHeight, QObject* pReceiver)
{
    if (auto* pPreview = qobject_cast<QPreviewWidget*>(pReceiver))
        emit pPreview->SigFrameSizeChanged(nWidth, nHeight);
}

// Gives the inner window the size of m_rcDest in pixels and centres it, which is enough because
// the margins on opposite sides are equal. It uses m_szLast, which resizeEvent keeps.
void QPreviewWidget::PlaceDisplayWindow()
{
    update();
    if (!m_pDisplayWnd || m_nCameraID == -1)
        return;
    const int w = int(std::ceil((m_rcDest.fRight - m_rcDest.fLeft) * m_szLast.width()));
    const int h = int(std::ceil((m_rcDest.fBottom - m_rcDest.fTop) * m_szLast.height()));
    const int x = (m_szLast.width() - w) / 2;
    const int y = (m_szLast.height() - h) / 2;
    if (IsLocalView()) {
        m_pDisplayWnd->setGeometry(x, y, w, h);
        return;
    }
    QCameraTask* pTask = CameraTask();
    if (!pTask)
        return;
    // Placed before the renderer is ready too: the first frames land in the right place.
    // Shown with the first frame; until then it would cover the no-video picture.
    m_pDisplayWnd->setGeometry(x, y, w, h);
    if (pTask->HasImage())
        m_pDisplayWnd->show();
    // Draws the last frame again, so a new zoom shows even when no further frame arrives.
    if (pTask->IsRenderReady())
        pTask->RedisplayFrame();
}

void QPreviewWidget::OnSetDisplayRect()
{
    PlaceDisplayWindow();
    // The inner window already covers just the destination part, so the renderer is told to fill
    // all of it. Passing m_rcDest here would apply the margins twice.
    const tagFRRectF whole = wholeRect();
    int nRet = 0;
    QString strSource;
    if (IsCameraView()) {
        QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraID) : nullptr;
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        // Without a task there is nothing to set, and the drawing overlays are not recalculated
        // either.
        if (!pTask || !QFunction::GetInstance())
            return;
        nRet = pTask->SetMainDisplayRect(&m_rcSource, &whole);
        strSource = pEntry->GetCameraName();
    } else if (IsLocalView() && m_pRenderManager) {
        nRet = m_pRenderManager->SetMainDisplayRect(&m_rcSource, &whole);
        strSource = tr("local file");
    }
    // The code is logged in hexadecimal. A null object gets a message of its own, since it means
    // the renderer was not set up before the call.
    if (nRet != 0) {
        YVS_LOG_CRITICAL(QStringLiteral("SetDisplayRect failed.0x%1").arg(unsigned(nRet), 0, 16));
        if (QFunction* pHub = QFunction::GetInstance()) {
            if (nRet == YVSErrorCode::NullObject)
                QFunction::ShowMessage(pHub, 1, strSource,
                    tr("Please initialize the rendering library before setting the display region."));
            else
                QFunction::ShowMessage(
                    pHub, 2, strSource, tr("Setting display region failed.(FR_LastError: %1)").arg(nRet));
        }
    }
    // The overlays are placed relative to the visible part, so they have to follow each change of
    // the rectangles.
    if (IsDrawingForThisView())
        emit SigCalcDrawRectViewInfo(true, false);
    if (m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible())
        emit SigCalcDrawRectViewInfo(true, true);
}

void QPreviewWidget::OnFrameSizeChanged(int nWidth, int nHeight)
{
    // A new frame size ends the current rotation, before any rectangle is converted with it.
    if (QCameraTask* pTask = CameraTask())
        pTask->ResetRotate();
    if (isVisible() && nWidth == m_nFrameWidth && nHeight == m_nFrameHeight) {
        // The same size again keeps the zoom: going from step 40 to 39 and zooming in leads back
        // to 40, now centred and sent to the renderer once more. A hidden view is fitted instead.
        if (m_nZoomStep != 0) {
            --m_nZoomStep;
            ZoomIn();
        }
        return;
    }
    m_nFrameWidth = nWidth;
    m_nFrameHeight = nHeight;
    FitToWindow(true);
}

void QPreviewWidget::OnTimerUpdateShowVideo()
{
    // The flag is set in resizeEvent, so one resize is handled once even if this slot is called
    // again.
    if (m_nCameraID == -1 || !m_bResizePending)
        return;
    if (m_bFitted) {
        FitToWindow(true);
    } else {
        // Keeps the zoom step and holds the top-left corner of the visible part in place, so a
        // larger preview reveals more to the right and below.
        m_ptZoomAnchor = QPoint(0, 0);
        ZoomAt(QPointF(0, 0));
        OnSetDisplayRect();
    }
    m_bResizePending = false;
}

void QPreviewWidget::UpdateZoomInfo()
{
    if (m_nDisplayWidth != 0 && m_nDisplayHeight != 0 && m_nFrameWidth != 0) {
        // The added 0.05 makes the single decimal lean upwards: 400 of 1200 pixels is 33.383 and
        // goes out as 33.4.
        const double f = double(m_nDisplayWidth) / m_nFrameWidth * 100.0 + 0.05;
        emit SigZoomInfo(QString::number(f, 'f', 1));
    }
    // Runs even without a display size, because the buttons have to follow each change of the
    // view.
    moveROIButtons();
}

// Chooses the picture by the room a view has: large for one window or a 2 x 2 grid, and for a
// maximised view unless the layout alone is to count.
void QPreviewWidget::LoadNoVideoPicture(bool bByLayoutOnly)
{
    const RenderLayout layout = COMMONINTERFACE::GetRenderLayoutType();
    const bool bBig = layout == RenderLayout::OneWindow || layout == RenderLayout::Grid2x2
        || (!bByLayoutOnly && isMaximisedState(COMMONINTERFACE::GetRenderViewState()));
    m_pixNoVideo.load(QString::fromLatin1(bBig ? kNoVideoBig : kNoVideoSmall));
}

void QPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A drag that was under way refers to the old size and is given up.
    m_bDragging = false;
    m_bResizePending = true;
    // Must be stored before the signal: the slot it starts ends in PlaceDisplayWindow, which reads
    // this size.
    m_szLast = event->size();
    emit SigResizeEvent();
    if (IsDrawingForThisView())
        OnCalcDrawRectViewInfo(true, false);
    if (m_pHistogramRectDlg && m_pHistogramRectDlg->isVisible())
        OnCalcDrawRectViewInfo(true, true);
}

void QPreviewWidget::paintEvent(QPaintEvent* event)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    if (!pRegistry)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QCameraBasicTask* pEntry = IsCameraView() ? pRegistry->FindCameraTask(m_nCameraID) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    // No camera to draw. A local view still gets the background colour beside its image.
    if (!pTask) {
        if (IsLocalView())
            painter.fillRect(rect(), QColor(kFillColour));
        QWidget::paintEvent(event);
        return;
    }
    if (!pTask->HasImage()) {
        painter.fillRect(rect(), QColor(kFillColour));
        // The picture sits 12 pixels above the middle to leave room for the text. In a preview 600
        // high a picture of 100 starts at 299 - 50 - 12 = 237, and the text starts at 345.
        const int y = (rect().top() + rect().bottom()) / 2 - m_pixNoVideo.height() / 2 - 12;
        const int x = (width() - m_pixNoVideo.width()) / 2;
        painter.drawPixmap(x, y, m_pixNoVideo);
        QFont font(ZYQCustom::globalFontFamily());
        font.setPixelSize(14);
        painter.setFont(font);
        // "#33ADAFB6" over the fill is 1.5:1: moved until it reads.
        static const QColor kNoVideoText
            = ZYQCustom::readableOn(QColor(QStringLiteral("#414142")), {QColor(QLatin1String(kFillColour))});
        painter.setPen(kNoVideoText);
        const int top = y + m_pixNoVideo.height() + 8;
        painter.drawText(QRect(QPoint(0, top), QPoint(width() - 1, top + 14)), Qt::AlignCenter, tr("NO VIDEO"));
        QWidget::paintEvent(event);
        return;
    }
    // The snapshot mode draws a stored still of this camera instead of the live frame.
    if (m_bSnapshot && pTask->IsLiveViewOn()) {
        painter.fillRect(rect(), QColor(kFillColour));
        QImage still;
        const QString strPath
            = QStringLiteral("%1/TempImage/MultiFrameTemp_%2.bmp").arg(YVSInterface::userDataPath()).arg(m_nCameraID);
        // The file is tried as each of these formats in turn, whatever its extension says. If none
        // loads, only the background is drawn.
        for (const char* pszFormat : {"BMP", "JPEG", "JPG"})
            if (still.load(strPath, pszFormat))
                break;
        if (!still.isNull() && m_pDisplayWnd) {
            // m_rcSource is in image orientation, so the part is cut out of the still first and
            // turned afterwards. The other way round it would cut the wrong area.
            const QRect part(int(std::ceil(m_rcSource.fLeft * still.width())),
                int(std::ceil(m_rcSource.fTop * still.height())),
                int(std::ceil((m_rcSource.fRight - m_rcSource.fLeft) * still.width())),
                int(std::ceil((m_rcSource.fBottom - m_rcSource.fTop) * still.height())));
            QTransform turn;
            turn.rotate(-pTask->GetRotateAngle());
            painter.drawImage(m_pDisplayWnd->geometry(), still.copy(part).transformed(turn));
        }
        QWidget::paintEvent(event);
        return;
    }
    // Whatever the display updates: the inner window is opaque, so Qt keeps the picture out
    // of this fill and only the margins beside it get it.
    painter.fillRect(rect(), QColor(kFillColour));
    // The flag is dropped only when the frame really could be drawn again; otherwise it stays for
    // a later paint.
    if (pTask->RedisplayFrame())
        m_bKeepUpdatesState = false;
    QWidget::paintEvent(event);
}
