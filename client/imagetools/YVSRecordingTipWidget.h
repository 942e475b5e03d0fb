/*
 * Declares the panel window together with the state its timers and switches share: the kind of
 * run, the clock reading, the blink phase and which parts are open. An owner starts and stops a
 * run through setRunning and toggles the gauge separately; the private slots then refresh the
 * labels from the timers. The accessors hand out the inner widgets and timers, which stay owned by
 * the window's object tree.
 */
#ifndef YVSRECORDINGTIPWIDGET_H
#define YVSRECORDINGTIPWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QPointer>

class InterSharpnessWidget;
#include "QLocalTask.h"
class QTimer;
class ZYQCustomLabel;
class ZYQCustomLineWidget;
class ZYQCustomPushButton;
class ZYQCustomWidget;

// The floating panel over a render view: elapsed time of a recording or the
// pictures of a continuous capture, the frame-buffer statistics on request,
// and the focus gauge below.
class YVSRecordingTipWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // With the default id of -1 the statistics have no source and stay at their reset values.
    explicit YVSRecordingTipWidget(QWidget* parent = nullptr, int nCameraID = -1);

    int cameraId() const { return m_nCameraID; }
    // True while the statistics timer runs or the gauge is shown.
    bool isActive() const;
    // Unlike isActive, ignores the gauge: true only between the start and the stop of a run.
    bool isRunning() const;
    // Does not take ownership. The task is consulted only when the camera id is below -1, and has
    // to be set for the statistics to move then.
    void setLocalTask(QLocalTask* pTask) { m_pLocalTask = pTask; }
    QLocalTask* localTask() const { return m_pLocalTask; }
    // bRecording picks recording (true) or continuous capture (false); bStart starts or stops it.
    void setRunning(bool bRecording, bool bStart);
    // Flips the gauge on each call, and hides the whole window if no run is showing either.
    void toggleSharpness();
    bool isSharpnessShown() const { return m_bSharpness; }
    bool isExpanded() const { return m_bExpanded; }

    InterSharpnessWidget* gauge() const { return m_pGauge; }
    ZYQCustomWidget* infoPanel() const { return m_pInfoPanel; }
    ZYQCustomPushButton* expandButton() const { return m_pExpandBtn; }
    ZYQCustomLabel* timeLabel() const { return m_pTimeLabel; }
    ZYQCustomLabel* dotLabel() const { return m_pDotLabel; }
    ZYQCustomLabel* countLabel() const { return m_pCountLabel; }
    ZYQCustomLabel* bufferValue() const { return m_pBufferValue; }
    ZYQCustomLabel* processedValue() const { return m_pProcessedValue; }
    ZYQCustomLabel* droppedValue() const { return m_pDroppedValue; }
    QTimer* clockTimer() const { return m_pClockTimer; }
    QTimer* blinkTimer() const { return m_pBlinkTimer; }
    QTimer* bufferTimer() const { return m_pBufferTimer; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnExpandBtn();
    void OnTimerOut();
    void OnImgTimerOut();
    void OnBufInfoTimerOut();

private:
    void retranslateUi();
    void showDetails();
    void resetStatistics();
    void fixHeight();

    int m_nCameraID;
    bool m_bExpanded = false;
    // Blink phase of the dot: true while the red picture is set.
    bool m_bDotShown = false;
    bool m_bSharpness = false;
    // Kind of the latest setRunning call; it outlasts the stop and still selects the window title.
    bool m_bRecording = true;
    // Clock reading of the current recording, advanced by ticks: hours 0 to 23, minutes and
    // seconds 0 to 59.
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nSeconds = 0;
    // Guarded because the task lives outside this window and may be destroyed first.
    QPointer<QLocalTask> m_pLocalTask;

    ZYQCustomLabel* m_pDotLabel = nullptr;
    ZYQCustomLabel* m_pTimeLabel = nullptr;
    ZYQCustomLabel* m_pSpareLabel = nullptr;
    ZYQCustomLabel* m_pCountLabel = nullptr;
    ZYQCustomLabel* m_pPicturesLabel = nullptr;
    ZYQCustomPushButton* m_pExpandBtn = nullptr;
    ZYQCustomLineWidget* m_pSeparator = nullptr;
    ZYQCustomLabel* m_pBufferName = nullptr;
    ZYQCustomLabel* m_pBufferValue = nullptr;
    ZYQCustomLabel* m_pProcessedName = nullptr;
    ZYQCustomLabel* m_pProcessedValue = nullptr;
    ZYQCustomLabel* m_pDroppedName = nullptr;
    ZYQCustomLabel* m_pDroppedValue = nullptr;
    ZYQCustomWidget* m_pInfoPanel = nullptr;
    InterSharpnessWidget* m_pGauge = nullptr;
    // The clock (1000 ms) and blink (500 ms) timers run for recordings only; the buffer timer (300
    // ms) runs for both kinds.
    QTimer* m_pClockTimer = nullptr;
    QTimer* m_pBlinkTimer = nullptr;
    QTimer* m_pBufferTimer = nullptr;
};

#endif // YVSRECORDINGTIPWIDGET_H
