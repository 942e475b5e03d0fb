#ifndef YVSHISTOGRAMWIDGET_H
#define YVSHISTOGRAMWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <qcustomplot.h>

#include <QPointer>
#include <QRect>
#include <QVector>

#include <atomic>
#include <mutex>

class CrossLinePlot;
class QDataProcessManager;
#include "QLocalTask.h"
class QThread;
class TipQCustomPlot;
class YVSHistogramWorker;
class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;
class ZYQCustomTableWidget;
struct HISTOGRAM_RESULT;

// The histogram window of one camera or local-file view: per-channel
// histogram or row/column profile of the displayed frames, statistics, and
// CSV export. Displayed frames arrive through a frame callback on the render
// thread; the worker computes on its own thread.
//
// Lock order: the render manager's, the histogram lock, the worker lock. The
// window never calls the render manager or the task while holding its own.
class YVSHistogramWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSHistogramWidget(long lCameraID, QWidget* parent = nullptr);
    ~YVSHistogramWidget() override;

    static void HistogramFrameCallback(const unsigned char* pData, unsigned int nSize, unsigned int nWidth,
        unsigned int nHeight, int nRotation, int nPixelType, void* pUser);

    long cameraId() const { return m_lCameraID; }
    void bindLocalTask(QLocalTask* pTask);
    void setGrabbing(bool bGrabbing) { m_bGrabbing = bGrabbing; }
    bool isGrabbing() const { return m_bGrabbing; }
    // The intake: render thread, copies only.
    void pushData(const unsigned char* pData, unsigned int nSize, unsigned int nWidth, unsigned int nHeight,
        unsigned int nRotation, int nPixelType);
    void exportCsv();

    QRect roi() const;
    bool isClosed() const { return m_bClosed; }
    bool isCameraGone() const { return m_bCameraGone; }
    YVSHistogramWorker* worker() const { return m_pWorker; }
    // Results shown so far (successful cycles of the current mode).
    int resultCount() const { return m_nResults; }
    // The shown result: null before the first.
    const HISTOGRAM_RESULT* result() const { return m_pHistogramResultOut; }

    TipQCustomPlot* plot() const { return m_pPlot; }
    ZYQCustomTableWidget* table() const { return m_pTable; }
    CrossLinePlot* crossLine() const { return m_pCrossLine; }
    ZYQCustomComboBox* modeBox() const { return m_pModeBox; }
    ZYQCustomSpinBox* startBox() const { return m_pStartBox; }
    ZYQCustomSpinBox* endBox() const { return m_pEndBox; }
    ZYQCustomSpinBox* xBox() const { return m_pXBox; }
    ZYQCustomSpinBox* yBox() const { return m_pYBox; }
    ZYQCustomPushButton* areaButton() const { return m_pAreaButton; }
    ZYQCustomPushButton* fullImageButton() const { return m_pFullButton; }
    ZYQCustomPushButton* exportButton() const { return m_pExportButton; }
    ZYQCustomPushButton* restoreButton() const { return m_pRestoreButton; }
    ZYQCustomCheckBox* logBox() const { return m_pLogBox; }
    ZYQCustomLabel* rangeLabel() const { return m_pRangeLabel; }
    QWidget* locationRow() const { return m_pLocationRow; }

signals:
    void onShow();
    void sigROIVisible(bool bVis);
    void sigShow(bool bShow);
    void sigPlotDataOut(QVector<double> vecX, QVector<double> vecY, QCPRange stRange, int nType, bool bvisible,
        bool bIsHistogram);
    void SigCloseHistogram();
    void sigUpDateSpin();

public slots:
    void onSubHistogramShow(bool bShow);
    void onROIChanged(QRect stRect);
    void onGenrated(bool pSuc);
    void onafterReplot();
    void onMousePos(QPoint stPoint);
    void onNoFrameCallback(long lCamID);
    void onTaskDestroyed(long lCamID);

private slots:
    void onButtonClicked();
    void onPlotIn(bool bIn);
    void onCrossLineTickChanged(double fTick);
    void onCheckStateChanged(int state);
    void onComboboxChanged(int nIndex);
    void onUpDateSpin();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* pWatched, QEvent* event) override;

private:
    friend class YVSHistogramWorker;

    // The GUI state the intake reads, copied under the histogram lock.
    struct Controls {
        int nViewMode = 0;
        unsigned int nStart = 0;
        unsigned int nEnd = 0;
        int nX = 0;
        int nY = 0;
        bool bStartFocus = false;
        bool bEndFocus = false;
        int nStartBack = -1; // the intake asks to set the start box back
        int nEndBack = -1;
    };
    // What the export writes: a copy of the last result shown.
    struct Snapshot {
        bool bValid = false;
        int nMode = 0;
        unsigned int nStart = 0;
        unsigned int nEnd = 0;
        QVector<int> channels[3];
    };

    bool initUI();
    void retranslateUi();
    void registerCameraCallback();
    void unregisterCallback();
    void refreshView();
    void refreshGraph(int nRow, int nChannel, bool bHistogram);
    void scaleValueAxis();
    void resetRangeControls();
    void takeSnapshot();
    void copyControls();
    // pnOpenError: the errno of a failed open, else untouched.
    bool writeCsv(const QString& strPath, int* pnOpenError);
    void setRangeTip(ZYQCustomSpinBox* pBox, int nMin, int nMax);
    static double graphValueAt(const QCPGraph* pGraph, double key, bool bInterpolate, bool* pFound);

    long m_lCameraID;
    std::atomic_bool m_bClosed{true};
    std::atomic_bool m_bGrabbing{true};
    std::atomic_bool m_bCameraGone{false};
    mutable std::mutex m_histogramLock;
    HISTOGRAM_RESULT* m_pHistogramResultIn = nullptr;
    HISTOGRAM_RESULT* m_pHistogramResultOut = nullptr;
    int m_nLastPixelType = -1;
    bool m_bResetRange = false;
    bool m_bFullImage = true;
    QRect m_rcROI;
    Controls m_controls;
    QDataProcessManager* m_pDataProcess = nullptr;
    YVSHistogramWorker* m_pWorker = nullptr;
    QThread* m_pThread = nullptr;
    QPointer<QLocalTask> m_pLocalTask;
    Snapshot m_snapshot;
    int m_nResults = 0;

    TipQCustomPlot* m_pPlot = nullptr;
    ZYQCustomTableWidget* m_pTable = nullptr;
    CrossLinePlot* m_pCrossLine = nullptr;
    int m_nLastPeak = 0;
    QCPRange m_stKeyRange{0, 0};
    bool m_bReplotPending = false;
    bool m_bMouseInPlot = false;

    ZYQCustomComboBox* m_pModeBox = nullptr;
    ZYQCustomLabel* m_pModeLabel = nullptr;
    ZYQCustomLabel* m_pLocationLabel = nullptr;
    ZYQCustomLabel* m_pRangeLabel = nullptr;
    ZYQCustomLabel* m_pROILabel = nullptr;
    QWidget* m_pLocationRow = nullptr;
    ZYQCustomSpinBox* m_pXBox = nullptr;
    ZYQCustomSpinBox* m_pYBox = nullptr;
    ZYQCustomSpinBox* m_pStartBox = nullptr;
    ZYQCustomSpinBox* m_pEndBox = nullptr;
    ZYQCustomPushButton* m_pAreaButton = nullptr;
    ZYQCustomPushButton* m_pFullButton = nullptr;
    ZYQCustomPushButton* m_pRestoreButton = nullptr;
    ZYQCustomPushButton* m_pExportButton = nullptr;
    ZYQCustomCheckBox* m_pLogBox = nullptr;
};

#endif // YVSHISTOGRAMWIDGET_H
