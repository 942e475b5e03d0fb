/*
 * Takes frames on the render thread, has a worker compute a histogram or a row or column profile
 * from them, and shows the result in a plot and a table on the GUI thread. Each frame enters
 * through pushData, which under the histogram lock settles mode, area, range and line in the input
 * result and hands the pixels to the worker. The worker's genrated signal leads to onGenrated,
 * which reads the output result, keeps a snapshot for export, redraws and then calls clearBusy.
 * Widgets are touched on the GUI thread only: copyControls copies their values for the intake, and
 * the intake asks for corrections through sigUpDateSpin. Closing stops the worker, while mere
 * hiding lets frames and results go on.
 */
#include "YVSHistogramWidget.h"
#include "YVSHistogramWidget_p.h"

#include "CrossLinePlot.h"
#include "ImageToolsResources_p.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDataProcessManager.h"
#include "QFunction.h"
#include "QLocalTask.h"
#include "TipQCustomPlot.h"
#include "YVSHistogramWorker.h"
#include "YVSLog.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QShowEvent>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

using HistogramWidgetPrivate::kRowNames;
using HistogramWidgetPrivate::kRows;

const unsigned int kMono8 = 0x01080001u, kMono10 = 0x01100003u, kMono12 = 0x01100005u;
const unsigned int kRGB8 = 0x02180014u, kBGR8 = 0x02180015u, kBGRA8 = 0x02200017u;

bool isMono(int t)
{
    return unsigned(t) == kMono8 || unsigned(t) == kMono10 || unsigned(t) == kMono12;
}

bool isColour(int t)
{
    return unsigned(t) == kRGB8 || unsigned(t) == kBGR8 || unsigned(t) == kBGRA8;
}

// First row of the group of a result type, and its size.
int groupFirstRow(int t)
{
    // Mono uses table row 0, colour types rows 1 to 3, and any other type falls through to rows 4
    // to 6. The same numbers index the plot's graphs.
    return isMono(t) ? 0 : (isColour(t) ? 1 : 4);
}

// Also the number of result channels read: channel k of a result belongs to row groupFirstRow + k.
int groupSize(int t)
{
    return isMono(t) ? 1 : 3;
}

} // namespace

// The order matters: worker and thread exist before the signals are connected, and the camera
// callback is registered last, so the first frame finds the controls already copied. A negative
// camera ID registers nothing here; such a window gets its frames through bindLocalTask.
YVSHistogramWidget::YVSHistogramWidget(long lCameraID, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_lCameraID(lCameraID)
{
    initImageToolsResources();
    m_pWorker = new YVSHistogramWorker(int(lCameraID), this);
    m_pThread = new QThread;
    // Slots of the worker reached through signals now run on this thread, so emitting onShow
    // starts doWork there and not on the GUI thread.
    m_pWorker->moveToThread(m_pThread);
    m_pThread->start(QThread::InheritPriority);
    m_pDataProcess = new QDataProcessManager(int(lCameraID));
    m_pDataProcess->CreateHandle();
    if (!initUI())
        return;
    retranslateUi();
    auto must = [](bool bOk, const char* pSignal, const char* pSlot) {
        if (!bOk)
            YVS_LOG_CRITICAL(QString("connect %1 to %2 failed.").arg(pSignal, pSlot));
    };
    // Queued because pushData emits this on the render thread, while the slot changes spin boxes.
    must(connect(this, &YVSHistogramWidget::sigUpDateSpin, this, &YVSHistogramWidget::onUpDateSpin,
             Qt::QueuedConnection),
        "sigUpDateSpin", "onUpDateSpin");
    must(connect(m_pWorker, &YVSHistogramWorker::genrated, this, &YVSHistogramWidget::onGenrated), "genrated",
        "onGenrated");
    must(connect(this, &YVSHistogramWidget::onShow, m_pWorker, &YVSHistogramWorker::doWork), "onShow", "doWork");
    must(connect(m_pLogBox, &QCheckBox::stateChanged, this, &YVSHistogramWidget::onCheckStateChanged),
        "stateChanged", "onCheckStateChanged");
    must(connect(m_pPlot, &QCustomPlot::afterReplot, this, &YVSHistogramWidget::onafterReplot), "afterReplot",
        "onafterReplot");
    for (ZYQCustomPushButton* p : {m_pRestoreButton, m_pExportButton, m_pFullButton, m_pAreaButton})
        must(connect(p, &QPushButton::clicked, this, &YVSHistogramWidget::onButtonClicked), "clicked",
            "onButtonClicked");
    must(connect(m_pModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
             &YVSHistogramWidget::onComboboxChanged),
        "currentIndexChanged", "onComboboxChanged");
    must(connect(m_pCrossLine, &CrossLinePlot::sigTickChanged, this, &YVSHistogramWidget::onCrossLineTickChanged),
        "sigTickChanged", "onCrossLineTickChanged");
    must(connect(m_pPlot, &TipQCustomPlot::sigMouseIn, this, &YVSHistogramWidget::onPlotIn), "sigMouseIn",
        "onPlotIn");
    if (QFunction* pHub = QFunction::GetInstance())
    {
        must(connect(pHub, &QFunction::SigNoFrameCallback, this, &YVSHistogramWidget::onNoFrameCallback),
            "SigNoFrameCallback", "onNoFrameCallback");
        must(connect(pHub, &QFunction::SigTaskDestroyed, this, &YVSHistogramWidget::onTaskDestroyed),
            "SigTaskDestroyed", "onTaskDestroyed");
    }
    // The intake reads copies of the controls, never the widgets.
    for (ZYQCustomSpinBox* p : {m_pStartBox, m_pEndBox, m_pXBox, m_pYBox}) {
        connect(p, QOverload<int>::of(&QSpinBox::valueChanged), this, &YVSHistogramWidget::copyControls);
        // Focus changes emit no valueChanged, yet the intake needs to know whether a range box is
        // being edited; eventFilter catches them.
        p->installEventFilter(this);
    }
    connect(m_pModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &YVSHistogramWidget::copyControls);
    // Gives the intake the initial values, since nothing has changed yet to trigger a copy.
    copyControls();
    if (m_lCameraID >= 0)
        registerCameraCallback();
}

YVSHistogramWidget::~YVSHistogramWidget()
{
    // No render thread may call in once destruction starts.
    unregisterCallback();
    m_bCameraGone = true;
    if (m_pWorker)
        m_pWorker->stop();
    // quit takes effect only once the thread is back in its event loop, hence the stop before it.
    // The wait must finish before the thread object, the worker and the two results are deleted.
    if (m_pThread) {
        m_pThread->quit();
        m_pThread->wait();
    }
    delete m_pThread;
    delete m_pWorker;
    HistogramFreeResult(m_pHistogramResultIn);
    HistogramFreeResult(m_pHistogramResultOut);
    m_pDataProcess->DestroyHandle();
    delete m_pDataProcess;
    delete m_pCrossLine;
}

// Plain function for the callback interface; pUser is the window that was passed at registration.
void YVSHistogramWidget::HistogramFrameCallback(const unsigned char* pData, unsigned int nSize, unsigned int nWidth,
    unsigned int nHeight, int nRotation, int nPixelType, void* pUser)
{
    if (pUser)
        static_cast<YVSHistogramWidget*>(pUser)->pushData(pData, nSize, nWidth, nHeight, unsigned(nRotation),
            nPixelType);
}

// If the manager, its entry or the camera task is not there yet, nothing is registered;
// onNoFrameCallback tries again later.
void YVSHistogramWidget::registerCameraCallback()
{
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(m_lCameraID)) : nullptr;
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    if (pTask)
        pTask->SetHistogramCallback(&YVSHistogramWidget::HistogramFrameCallback, this);
}

// Looks the camera task up again instead of keeping a pointer, so a task that has gone meanwhile
// is simply not found. The local task is held in a QPointer, which turns null when the task is
// destroyed.
void YVSHistogramWidget::unregisterCallback()
{
    if (m_lCameraID >= 0) {
        QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
        QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(m_lCameraID)) : nullptr;
        QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
        if (pTask)
            pTask->SetHistogramCallback(nullptr, nullptr);
    } else if (m_pLocalTask) {
        m_pLocalTask->SetDisplayFrameCallback(nullptr, nullptr);
    }
}

// For windows with a negative camera ID: unregisterCallback clears the local callback only for
// those.
void YVSHistogramWidget::bindLocalTask(QLocalTask* pTask)
{
    m_pLocalTask = pTask;
    if (pTask)
        pTask->SetDisplayFrameCallback(&YVSHistogramWidget::HistogramFrameCallback, this);
}

void YVSHistogramWidget::onNoFrameCallback(long lCamID)
{
    if (lCamID == m_lCameraID)
        registerCameraCallback();
}

void YVSHistogramWidget::onTaskDestroyed(long lCamID)
{
    if (lCamID == m_lCameraID)
        m_bCameraGone = true;
}

QRect YVSHistogramWidget::roi() const
{
    std::lock_guard<std::mutex> locker(m_histogramLock);
    return m_rcROI;
}

// The rectangle is in view coordinates, as the user sees the rotated image; pushData converts it
// to raw ones for each frame. The lock is needed because the render thread reads it.
void YVSHistogramWidget::onROIChanged(QRect stRect)
{
    std::lock_guard<std::mutex> locker(m_histogramLock);
    m_rcROI = stRect;
}

// Runs on the GUI thread. The widgets are read before the lock is taken, so the render thread
// waits only for the short copy at the end.
void YVSHistogramWidget::copyControls()
{
    if (!m_pModeBox)
        return;
    Controls c;
    c.nViewMode = m_pModeBox->currentData().toInt();
    c.nStart = unsigned(m_pStartBox->value());
    c.nEnd = unsigned(m_pEndBox->value());
    c.nX = m_pXBox->value();
    c.nY = m_pYBox->value();
    c.bStartFocus = m_pStartBox->hasFocus();
    c.bEndFocus = m_pEndBox->hasFocus();
    std::lock_guard<std::mutex> locker(m_histogramLock);
    // These two are requests written by the intake, not control values. Without carrying them
    // over, a copy made before onUpDateSpin runs would lose them.
    c.nStartBack = m_controls.nStartBack;
    c.nEndBack = m_controls.nEndBack;
    m_controls = c;
}

bool YVSHistogramWidget::eventFilter(QObject* pWatched, QEvent* event)
{
    // Queued so that the copy is made after the box has handled the focus event. The event itself
    // is passed on unchanged.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &YVSHistogramWidget::copyControls, Qt::QueuedConnection);
    return ZYQCustomMainWindow::eventFilter(pWatched, event);
}

void YVSHistogramWidget::pushData(const unsigned char* pData, unsigned int nSize, unsigned int nWidth,
    unsigned int nHeight, unsigned int nRotation, int nPixelType)
{
    // Frames are dropped while the window is closed. A window only hidden for drawing an area is
    // not closed and keeps taking them.
    if (!m_pWorker || m_bClosed || !pData || !nSize || !nWidth || !nHeight)
        return;
    bool bSpin = false;
    {
        std::lock_guard<std::mutex> locker(m_histogramLock);
        int mode = m_controls.nViewMode;
        const bool bTurned = nRotation == 90 || nRotation == 270;
        // With a quarter turn, a row of the view is a column of the raw image, so modes 1 and 2
        // swap: 3 - 1 = 2 and 3 - 2 = 1. Mode 0 has no direction. onGenrated swaps back the same
        // way.
        if (bTurned && mode != 0)
            mode = 3 - mode;
        // Allocated with the first frame; if that fails, this frame is dropped and the next one
        // tries again.
        if (!m_pHistogramResultIn) {
            m_pHistogramResultIn = HistogramAllocResult();
            if (!m_pHistogramResultIn)
                return;
        }
        HISTOGRAM_RESULT& r = *m_pHistogramResultIn;
        // Must be compared before the next line overwrites the stored mode.
        const bool bModeChanged = r.nMode != mode;
        r.nMode = mode;
        r.bFullImage = m_bFullImage;
        const int W = int(nWidth), H = int(nHeight);
        // View to raw: 90 (y, H-1-x), 180 (W-1-x, H-1-y), 270 (W-1-y, x).
        auto toRaw = [&](QPoint p) {
            // W and H are the raw size. For a raw image of 640 x 480 turned by 90, the view is 480
            // wide, and its top right corner (479, 0) maps to raw (0, 0).
            switch (nRotation) {
            case 90:
                return QPoint(p.y(), H - 1 - p.x());
            case 180:
                return QPoint(W - 1 - p.x(), H - 1 - p.y());
            case 270:
                return QPoint(W - 1 - p.y(), p.x());
            default:
                return p;
            }
        };
        if (m_bFullImage || !m_rcROI.isValid()) {
            r.stROI = {0, 0, W - 1, H - 1};
        } else {
            // For each rotation, P is the view corner that becomes the raw top left and Q the one
            // that becomes the raw bottom right, so x1 <= x2 and y1 <= y2 before clamping. With
            // rotation 90 and H = 480, a view area of x 10 to 109 and y 20 to 69 gives P = (20,
            // 370) and Q = (69, 469).
            const QRect& rc = m_rcROI;
            QPoint P, Q;
            switch (nRotation) {
            case 90:
                P = toRaw(QPoint(rc.right(), rc.top()));
                Q = toRaw(QPoint(rc.left(), rc.bottom()));
                break;
            case 180:
                P = toRaw(rc.bottomRight());
                Q = toRaw(rc.topLeft());
                break;
            case 270:
                P = toRaw(QPoint(rc.left(), rc.bottom()));
                Q = toRaw(QPoint(rc.right(), rc.top()));
                break;
            default:
                P = rc.topLeft();
                Q = rc.bottomRight();
            }
            r.stROI.x1 = std::max(P.x(), 0);
            r.stROI.y1 = std::max(P.y(), 0);
            // As unsigned, a negative coordinate becomes very large, so this one comparison sends
            // both negative and too large values to the last column; the next line does the same
            // for rows.
            r.stROI.x2 = unsigned(Q.x()) >= nWidth ? W - 1 : Q.x();
            r.stROI.y2 = unsigned(Q.y()) >= nHeight ? H - 1 : Q.y();
        }
        r.nRotation = int(nRotation);
        // Compared with the size of the previous frame, which is overwritten only near the end of
        // this block.
        const bool bSizeChanged = r.nWidth != W || r.nHeight != H;
        const int nConverted = HistogramConvertedType(nPixelType);
        const int maxValue = HistogramMaxValue(nConverted);
        // In a profile the horizontal axis is a position and the vertical one a pixel value, so
        // the range ends at the last column or row and the peak is the type's maximum. In a
        // histogram the horizontal axis is the pixel value.
        if (mode == 1 || mode == 2) {
            r.nPeak = maxValue;
            if (bSizeChanged || bModeChanged) {
                r.nRangeStart = 0;
                r.nRangeEnd = (mode == 1 ? W : H) - 1;
                m_bResetRange = true;
            }
        } else if (nConverted != m_nLastPixelType || bModeChanged) {
            // m_nLastPixelType changes only when refreshView shows a result of the new type, so
            // this reset repeats with each frame until then.
            r.nRangeStart = 0;
            r.nRangeEnd = maxValue;
            m_bResetRange = true;
        }
        // While a reset is pending, the boxes still hold the old range; their values count again
        // once onGenrated has set them and cleared the flag.
        if (!m_bResetRange) {
            const unsigned int S = m_controls.nStart, E = m_controls.nEnd;
            bool bChanged = false;
            // A new start is taken only if it is below the current end. Otherwise the box is asked
            // to go back to the old value, unless it has the focus, so as not to disturb typing.
            if (S != unsigned(r.nRangeStart)) {
                if (S < unsigned(r.nRangeEnd))
                    r.nRangeStart = int(S);
                else if (!m_controls.bStartFocus)
                    m_controls.nStartBack = r.nRangeStart;
                bChanged = true;
            }
            // Checked against the start as just updated. With a range of 0 to 255 and boxes at 100
            // and 50, the start becomes 100, the end of 50 is refused, and 255 is asked back into
            // the end box.
            if (E != unsigned(r.nRangeEnd)) {
                if (E > unsigned(r.nRangeStart))
                    r.nRangeEnd = int(E);
                else if (!m_controls.bEndFocus)
                    m_controls.nEndBack = r.nRangeEnd;
                bSpin = true;
            } else if (bChanged) {
                bSpin = true;
            }
        }
        // The boxes hold a view position. Only one raw coordinate matters: y for a raw row
        // profile, x otherwise. Values outside the image end up on the last line.
        const QPoint c = toRaw(QPoint(m_controls.nX, m_controls.nY));
        if (mode == 1)
            r.nLine = unsigned(c.y()) >= nHeight ? H - 1 : c.y();
        else
            r.nLine = unsigned(c.x()) >= nWidth ? W - 1 : c.x();
        r.nWidth = W;
        r.nHeight = H;
        // Still under the histogram lock, so the parameters above and the pixels they belong to
        // are handed over as one step. This keeps the lock order of histogram lock before worker
        // lock.
        m_pWorker->push(pData, nSize, nWidth, nHeight, nPixelType);
    }
    // Emitted after the lock is released, as onUpDateSpin takes the same lock.
    if (bSpin)
        emit sigUpDateSpin();
}

// ---------------------------------------------------------------- showing

void YVSHistogramWidget::showEvent(QShowEvent* event)
{
    ZYQCustomMainWindow::showEvent(event);
    bool bFull;
    {
        std::lock_guard<std::mutex> locker(m_histogramLock);
        bFull = m_bFullImage;
    }
    // The area frame belongs on the image only while an area is in use, not in full image mode.
    if (!bFull)
        emit sigROIVisible(true);
    // The flag starts as true, so the first show starts the worker too. After a plain hide the
    // worker is still running and must not be started again.
    if (m_bClosed)
        emit onShow();
    emit sigShow(true);
    m_bClosed = false;
}

void YVSHistogramWidget::closeEvent(QCloseEvent* event)
{
    emit SigCloseHistogram();
    ZYQCustomMainWindow::closeEvent(event);
    // From here on pushData drops frames. The next showEvent sees the flag and starts the worker
    // again.
    m_bClosed = true;
    emit sigROIVisible(false);
    if (m_pWorker)
        m_pWorker->stop();
}

void YVSHistogramWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// The window and the small plot take turns. hide() is used rather than close(), so computing
// continues and refreshGraph feeds the small plot.
void YVSHistogramWidget::onSubHistogramShow(bool bShow)
{
    if (bShow)
        hide();
    else
        show();
}

void YVSHistogramWidget::onafterReplot()
{
    // Set by refreshView; until the plot has been drawn, further results skip the redraw.
    m_bReplotPending = false;
}

void YVSHistogramWidget::onPlotIn(bool bIn)
{
    m_bMouseInPlot = bIn;
}

void YVSHistogramWidget::onComboboxChanged(int) {}

// Ignored before the first frame has been taken. Setting the boxes triggers copyControls, so the
// next frame is profiled through this point.
void YVSHistogramWidget::onMousePos(QPoint stPoint)
{
    if (!m_pXBox || !m_pYBox || !m_pHistogramResultIn)
        return;
    m_pXBox->setValue(stPoint.x());
    m_pYBox->setValue(stPoint.y());
}

// ---------------------------------------------------------------- results

void YVSHistogramWidget::onGenrated(bool pSuc)
{
    HISTOGRAM_RESULT* r = m_pHistogramResultOut;
    if (pSuc && r && m_pModeBox) {
        int mode = r->nMode;
        const bool bTurned = r->nRotation == 90 || r->nRotation == 270;
        // The result carries the raw mode, so a quarter turn is undone before comparing it with
        // the box.
        if (bTurned && mode != 0)
            mode = 3 - mode;
        // Drops results computed before the user switched the mode. It compares with the index
        // while copyControls reads the item data, so the box must list its items in the order of
        // modes 0, 1, 2.
        if (mode == m_pModeBox->currentIndex()) {
            bool bReset;
            {
                std::lock_guard<std::mutex> locker(m_histogramLock);
                bReset = m_bResetRange;
            }
            // The lock is released in between because resetRangeControls ends in copyControls,
            // which takes this non-recursive mutex itself. Clearing the flag afterwards makes the
            // intake wait until the boxes match the new range.
            if (bReset) {
                resetRangeControls();
                std::lock_guard<std::mutex> locker(m_histogramLock);
                m_bResetRange = false;
            }
            // Taken before refreshView and kept even if that returns without drawing, so an export
            // has the latest accepted result.
            takeSnapshot();
            refreshView();
            ++m_nResults;
        }
    }
    // Called on every path, also after a failed or outdated result, and only when the output
    // result has been read.
    if (m_pWorker)
        m_pWorker->clearBusy();
    // The values under the cross line may have changed although the mouse did not move, so the tip
    // is renewed.
    onCrossLineTickChanged(m_pCrossLine ? m_pCrossLine->tick() : 0);
}

// Fits boxes, labels and graph style to a new mode, pixel type or image size. Needs an output
// result; onGenrated calls it while a reset is pending.
void YVSHistogramWidget::resetRangeControls()
{
    const HISTOGRAM_RESULT& r = *m_pHistogramResultOut;
    const int nIndex = m_pModeBox->currentIndex();
    if (nIndex != 0) {
        m_nLastPeak = r.nPeak;
        scaleValueAxis();
    }
    m_pLocationRow->setVisible(nIndex != 0);
    m_pRangeLabel->setText(nIndex == 1 ? tr("Line Axis") : (nIndex == 2 ? tr("Column Axis") : tr("Axis X")));
    // A histogram is drawn as a line, a profile as separate dots.
    for (int g = 0; g < m_pPlot->graphCount(); ++g) {
        QCPGraph* p = m_pPlot->graph(g);
        if (nIndex == 0) {
            p->setLineStyle(QCPGraph::lsLine);
            p->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, 6));
        } else {
            p->setLineStyle(QCPGraph::lsNone);
            p->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 1.5));
        }
    }
    // The position boxes use view coordinates: a raw image of 640 x 480 turned by 90 gives 0 to
    // 479 for X and 0 to 639 for Y.
    const bool bTurned = r.nRotation == 90 || r.nRotation == 270;
    const int Wv = bTurned ? r.nHeight : r.nWidth;
    const int Hv = bTurned ? r.nWidth : r.nHeight;
    // Without the blockers each change below would run copyControls and give the intake
    // half-updated values; the single call at the end replaces them.
    const QSignalBlocker bx(m_pXBox), by(m_pYBox), bs(m_pStartBox), be(m_pEndBox);
    m_pXBox->setRange(0, Wv - 1);
    m_pYBox->setRange(0, Hv - 1);
    setRangeTip(m_pXBox, m_pXBox->minimum(), m_pXBox->maximum());
    setRangeTip(m_pYBox, m_pYBox->minimum(), m_pYBox->maximum());
    // Both boxes are first opened to the full range, so that the old limits cannot clamp the new
    // values.
    m_pStartBox->setRange(0, r.nRangeEnd);
    m_pEndBox->setRange(0, r.nRangeEnd);
    if (m_pStartBox->value() != r.nRangeStart)
        m_pStartBox->setValue(r.nRangeStart);
    if (m_pEndBox->value() != r.nRangeEnd)
        m_pEndBox->setValue(r.nRangeEnd);
    // Then each box limits the other so that start stays below end: for 0 to 255 the end box
    // allows 1 to 255 and the start box 0 to 254.
    m_pEndBox->setRange(m_pStartBox->value() + 1, r.nRangeEnd);
    m_pStartBox->setRange(0, m_pEndBox->value() - 1);
    setRangeTip(m_pEndBox, m_pEndBox->minimum(), m_pEndBox->maximum());
    setRangeTip(m_pStartBox, m_pStartBox->minimum(), m_pStartBox->maximum());
    copyControls();
}

// Copies the counts out of the result, so the export does not depend on a buffer that later cycles
// change. A channel without data stays an empty vector.
void YVSHistogramWidget::takeSnapshot()
{
    const HISTOGRAM_RESULT& r = *m_pHistogramResultOut;
    Snapshot s;
    s.bValid = true;
    s.nMode = r.nMode;
    s.nStart = r.stChannel[0].nStart;
    s.nEnd = r.stChannel[0].nEnd;
    const int n = groupSize(r.nPixelType);
    for (int k = 0; k < n; ++k) {
        const _HISTOGRAM_CHANNEL& c = r.stChannel[k];
        if (!c.pData)
            continue;
        // nStart and nEnd are both included: 0 to 255 makes 256 values.
        s.channels[k] = QVector<int>(int(c.nEnd - c.nStart + 1));
        std::copy(c.pData, c.pData + s.channels[k].size(), s.channels[k].begin());
    }
    m_snapshot = s;
}

// Linear scaling rounds the peak up to the next ten: 1234 gives 0 to 1240. Logarithmic scaling
// gives 1 to 1851 for the same peak, and the top is never below 10.
void YVSHistogramWidget::scaleValueAxis()
{
    if (!m_pPlot || !m_pLogBox)
        return;
    // A logarithmic axis from 1 count up to above the peak: rescaling to the data put its
    // bottom above most counts (and made no range of a single count).
    if (m_pLogBox->isChecked())
        m_pPlot->yAxis->setRange(1, std::max(10.0, m_nLastPeak * 1.5));
    else
        m_pPlot->yAxis->setRange(0, std::ceil(float(m_nLastPeak) / 10.0f) * 10);
}

void YVSHistogramWidget::refreshView()
{
    const HISTOGRAM_RESULT* r = m_pHistogramResultOut;
    // Nothing is redrawn while grabbing is off or an earlier replot is outstanding; a later result
    // brings the plot up to date.
    if (!m_bGrabbing || !m_pPlot || m_bReplotPending || !r)
        return;
    m_bReplotPending = true;
    const QCPRange keys(r->nRangeStart, r->nRangeEnd);
    bool bKeys = false;
    if (r->nPixelType != m_nLastPixelType) {
        for (int i = 0; i < kRows; ++i)
            m_pTable->setRowHidden(i, true);
        {
            // The intake compares this value on the render thread, so the write needs the lock;
            // reads on this thread do not.
            std::lock_guard<std::mutex> locker(m_histogramLock);
            m_nLastPixelType = r->nPixelType;
        }
        const int first = groupFirstRow(r->nPixelType);
        for (int i = first; i < first + groupSize(r->nPixelType); ++i)
            m_pTable->setRowHidden(i, false);
        bKeys = true;
    } else if (m_stKeyRange.lower != keys.lower || m_stKeyRange.upper != keys.upper) {
        bKeys = true;
    }
    // The axis is set only when the computed range or the pixel type changes, so any other range
    // given to it survives new results.
    if (bKeys) {
        m_stKeyRange = keys;
        m_pPlot->xAxis->setRange(keys);
    }
    // Rows hidden with the previous pixel type would otherwise leave their old curves in the plot.
    for (int i = 0; i < kRows; ++i)
        if (m_pTable->isRowHidden(i))
            m_pPlot->graph(i)->data()->clear();
    const bool bHistogram = r->nMode == 0;
    const int first = groupFirstRow(r->nPixelType);
    for (int k = 0; k < groupSize(r->nPixelType); ++k) {
        const _HISTOGRAM_CHANNEL& c = r->stChannel[k];
        const int row = first + k;
        // A minimum of -1 is not a pixel value and is shown as 0.
        m_pTable->item(row, 2)->setText(QString::number(c.nMin == -1 ? 0 : c.nMin));
        m_pTable->item(row, 3)->setText(QString::number(c.nMax));
        m_pTable->item(row, 4)->setText(QString::number(c.fMean, 'g', 6));
        m_pTable->item(row, 5)->setText(QString::number(c.fStdDev, 'g', 6));
    }
    for (int k = 0; k < groupSize(r->nPixelType); ++k)
        refreshGraph(first + k, k, bHistogram);
    m_pPlot->replot(QCustomPlot::rpRefreshHint);
}

// nRow selects both the table row and the graph, nChannel the data in the result. A channel
// without data leaves its graph as it was.
void YVSHistogramWidget::refreshGraph(int nRow, int nChannel, bool bHistogram)
{
    const HISTOGRAM_RESULT& r = *m_pHistogramResultOut;
    const _HISTOGRAM_CHANNEL& c = r.stChannel[nChannel];
    if (!c.pData)
        return;
    QCPGraph* pGraph = m_pPlot->graph(nRow);
    pGraph->data()->clear();
    // Hidden but not closed means that the small plot stands in for this window, so the same
    // points are sent out as well.
    const bool bOut = !m_bClosed && !isVisible();
    if (m_pTable->cellCheckState(nRow, 0) == Qt::Checked) {
        QVector<double> vx, vy;
        const unsigned int n = c.nEnd - c.nStart + 1;
        vx.reserve(int(n));
        vy.reserve(int(n));
        // A histogram keeps its empty bins: an occupied bin between empty ones is a spike,
        // not a lone point that a line never draws, and no line bridges a gap.
        for (unsigned int k = 0; k < n; ++k) {
            if (c.pData[k] != 0 || bHistogram) {
                vx.append(double(c.nStart + k));
                vy.append(double(c.pData[k]));
            }
        }
        // The keys rise with k, so the plot is told that they are already sorted and skips
        // sorting.
        pGraph->setData(vx, vy, true);
        if (bOut)
            emit sigPlotDataOut(vx, vy, m_stKeyRange, nRow, true, bHistogram);
    } else if (bOut) {
        // An unchecked channel is still announced, empty and invisible, so the receiver can drop
        // its curve.
        emit sigPlotDataOut({}, {}, m_stKeyRange, nRow, false, bHistogram);
    }
    if (r.nPeak != m_nLastPeak) {
        m_nLastPeak = r.nPeak;
        scaleValueAxis();
    }
}

// Returns the value at key and sets pFound; with no match it returns 0. With interpolation,
// occupied points (10, 4) and (14, 12) give 6 at key 11, and an empty bin at 12 reads 8. Without
// it, only an exact key matches.
double YVSHistogramWidget::graphValueAt(const QCPGraph* pGraph, double key, bool bInterpolate, bool* pFound)
{
    *pFound = false;
    const QSharedPointer<QCPGraphDataContainer> data = pGraph->data();
    // Empty bins are drawn, but values between occupied ones are read as before.
    QVector<QCPGraphData> occupied;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        if (it->value != 0)
            occupied.append(*it);
    for (auto it = occupied.constBegin(); it != occupied.constEnd(); ++it) {
        if (it->key == key) {
            *pFound = true;
            return it->value;
        }
        auto next = it + 1;
        if (bInterpolate && next != occupied.constEnd() && key > it->key && key < next->key) {
            *pFound = true;
            const float slope = float((next->value - it->value) / (next->key - it->key));
            return it->value + slope * (key - it->key);
        }
    }
    return 0;
}

// The argument is ignored and the tick read from the cross line, so onGenrated can call this as
// well to renew the tip.
void YVSHistogramWidget::onCrossLineTickChanged(double)
{
    if (!m_pPlot || !m_pTable || !m_pCrossLine || !m_pRangeLabel || !m_pModeBox)
        return;
    const double tick = m_pCrossLine->tick();
    const QCPRange range = m_pPlot->xAxis->range();
    QString lines;
    int n = 0;
    if (m_bMouseInPlot && range.contains(tick)) {
        const bool bHistogram = m_pModeBox->currentData().toInt() == 0;
        for (int i = 0; i < kRows; ++i) {
            if (m_pTable->isRowHidden(i) || m_pTable->cellCheckState(i, 0) != Qt::Checked)
                continue;
            bool bFound;
            // The fraction is cut off, so an interpolated value below 1 counts as 0 and gets no
            // line in the tip.
            const int v = int(graphValueAt(m_pPlot->graph(i), tick, bHistogram, &bFound));
            if (!bFound || v == 0)
                continue;
            lines += QStringLiteral("%1:%2\n").arg(QString::fromLatin1(kRowNames[i])).arg(v);
            ++n;
        }
    }
    if (n > 0) {
        lines.chop(1);
        const QString text =
            QStringLiteral("%1:%2\n%3").arg(m_pRangeLabel->text(), QString::number(tick, 'g', -1), lines);
        const QPoint cursor = m_pPlot->mapFromGlobal(QCursor::pos());
        // Centres the tip roughly in the axis height, allowing 20 pixels per value line: a height
        // of 300 with three lines gives (300 - 60 - 24) / 2 = 108.
        const int y = (m_pPlot->xAxis->axisRect()->height() - 20 * n - 24) / 2;
        m_pPlot->showValueTip(QPoint(cursor.x() + 8, y), text);
    } else {
        m_pPlot->hideValueTip();
    }
}

void YVSHistogramWidget::onCheckStateChanged(int state)
{
    const QCPAxis::ScaleType type = state != 0 ? QCPAxis::stLogarithmic : QCPAxis::stLinear;
    if (m_pPlot->yAxis->scaleType() == type)
        return;
    // The scale type comes first, then a range that suits it: a logarithmic axis cannot start at 0
    // as the linear one does.
    m_pPlot->yAxis->setScaleType(type);
    scaleValueAxis();
    m_pPlot->replot();
}

void YVSHistogramWidget::onUpDateSpin()
{
    int nStartBack, nEndBack;
    {
        // Fetches and clears the requests in one step, so each is served once. The boxes are set
        // after unlocking, because setValue runs copyControls, which takes the same lock.
        std::lock_guard<std::mutex> locker(m_histogramLock);
        nStartBack = m_controls.nStartBack;
        nEndBack = m_controls.nEndBack;
        m_controls.nStartBack = m_controls.nEndBack = -1;
    }
    // The focus is checked again, as the user may have entered the box since the request was
    // queued.
    if (nStartBack >= 0 && !m_pStartBox->hasFocus())
        m_pStartBox->setValue(nStartBack);
    if (nEndBack >= 0 && !m_pEndBox->hasFocus())
        m_pEndBox->setValue(nEndBack);
    setRangeTip(m_pEndBox, m_pStartBox->value() + 1, m_pEndBox->maximum());
    setRangeTip(m_pStartBox, m_pStartBox->minimum(), m_pEndBox->value() - 1);
}

void YVSHistogramWidget::onButtonClicked()
{
    if (!m_pModeBox || !m_pHistogramResultOut || !m_pTable)
        return;
    auto* pSender = dynamic_cast<ZYQCustomPushButton*>(sender());
    if (!pSender)
        return;
    // The number stored in each button selects the action: 0 full image, 1 area of interest, 2
    // export, 3 restore the axes.
    switch (pSender->cUserData().toInt()) {
    case 0:
        m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_normal.png"), 0);
        m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_click.png"), 1);
        m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_click.png"), 2);
        {
            std::lock_guard<std::mutex> locker(m_histogramLock);
            // The last area is kept, so switching back to area mode uses it until a new one is
            // drawn.
            m_bFullImage = true;
        }
        emit sigROIVisible(false);
        break;
    case 1:
        m_pAreaButton->cSetBorderImage(QStringLiteral(":/YVS/btn/ROI_retangle_click.png"), 0);
        {
            std::lock_guard<std::mutex> locker(m_histogramLock);
            m_bFullImage = false;
        }
        // Hides without closing: frames keep coming, and the small plot shows the results while
        // the area is drawn.
        hide();
        emit sigROIVisible(true);
        emit sigShow(false);
        break;
    case 2:
        exportCsv();
        break;
    case 3:
        scaleValueAxis();
        // Returns to the range of the last result drawn, after the value axis has been fitted to
        // its peak.
        m_pPlot->xAxis->setRange(m_stKeyRange);
        // Shown at once, also while acquisition is stopped.
        m_pPlot->replot();
        break;
    default:
        break;
    }
}
