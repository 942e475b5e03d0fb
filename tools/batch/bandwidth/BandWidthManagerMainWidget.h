/*
 * Measures how much data the checked cameras move and shares an adapter's link among them, on top
 * of the batch table taken from BatchMainWidget. Camera work becomes Command entries that wait in
 * a queue for the analysis thread, while the table, the timers and the buttons stay with the
 * window. m_bAnalysing decides what the start button does next and what a statistics reset tells
 * the tasks, so it has to change together with the grab command and the two run timers.
 */
#ifndef BANDWIDTHMANAGERMAINWIDGET_H
#define BANDWIDTHMANAGERMAINWIDGET_H

#include "BatchMainWidget.h"

#include <QQueue>
#include <QSet>
#include <QTimer>
#include <QVector>

class YVSBandWidthAnalysisThread;
class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomLoadingDialog;
class ZYQCustomPushButton;
class ZYQCustomSlider;
class ZYQCustomSpinBox;

namespace bwm {
struct StructStatisticsInfo;
}

// The bandwidth manager's window: the batch table with, per camera, its Connect switch and bandwidth box, the analysis of the checked cameras'
// transfer statistics, and the even share of an adapter's link.
class BandWidthManagerMainWidget : public BatchMainWidget
{
    Q_OBJECT
public:
    // ColPayloadSent to ColLostFrames must stay one unbroken run, because ClearStatisticsCells
    // loops from the first to the last and overwrites the cells between them. ColumnCount stays
    // one past the highest index: 13 + 1 = 14.
    enum Column {
        ColConnect = 1,
        ColModel = 2,
        ColUserId = 3,
        ColSerial = 4,
        ColInterface = 5,
        ColBandwidth = 6,
        ColPayloadSent = 7,
        ColPayloadReceived = 8,
        ColFramesSent = 9,
        ColFramesReceived = 10,
        ColImages = 11,
        ColLostPackets = 12,
        ColLostFrames = 13,
        ColumnCount = 14
    };
    // Column 0's item: the camera id under 257 (the batch table's), the record under 258.
    static const int kRecordRole = Qt::UserRole + 2;
    static const int kDetectMs = 30000;

    explicit BandWidthManagerMainWidget(QWidget* parent = nullptr);
    ~BandWidthManagerMainWidget() override;

    void WaitForFirstEnumeration();

    ZYQCustomPushButton* startButton() const { return m_pStartBtn; }
    ZYQCustomPushButton* optimizeButton() const { return m_pOptimizeBtn; }
    ZYQCustomPushButton* resetButton() const { return m_pResetBtn; }
    ZYQCustomCheckBox* durationBox() const { return m_pDurationBox; }
    ZYQCustomSpinBox* durationValue() const { return m_pDurationValue; }
    ZYQCustomComboBox* durationUnit() const { return m_pDurationUnit; }
    ZYQCustomLoadingDialog* loadingDialog() const { return m_pLoading; }
    ZYQCustomSlider* slider() const { return m_pSlider; }
    // Callers must expect null: SetControlsState tests the pointer before it asks whether the box
    // is enabled.
    ZYQCustomSpinBox* bandwidthBox(int nRow) const;
    // Turns true when a run is requested, before the start command is even queued, so it tells the
    // window's state and not that frames already arrive.
    bool isAnalysing() const { return m_bAnalysing; }
    // Whether a command runs or waits.
    bool isBusy() const;

signals:
    void SigRemoveRow(long lCameraID);

public slots:
    void OnTimeChecked(int nState);
    void OnResetStatisticBtn();
    void OnOptimizeBtn();
    void OnAnalysisBtn();
    void OnAnalysisTimer();
    void OnDataUpdateTimer();
    void OnThreadEnd();
    void OnSigUpdateBandwidth(bool bNormal, int nBandwidth, int nBandwidthMin, int nBandwidthMax, long lDevID);
    void OnBandwidthValueChanged(int nValue);
    void OnSpinboxForceIn();
    void OnSpinboxForceOut();
    void OnBandWidthSliderForceOut();
    void OnBandWidthSliderChanged();
    void OnTimeUnitChanged(int nIndex);
    void OnSigRemoveRow(long lCameraID);
    void OnTimerDetect();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    void fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strInterface) override;
    void updateDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strInterface) override;
    void deviceRowAdded(int nRow, const StructDeviceInfo& info) override;
    void removeDevice(long lCameraId) override;
    void filterRow(int nRow) override;
    void updateCommands() override;
    bool ownCheckBoxChanged(int nRow, int nColumn) override;
    // Too many ticks are undone without a word.
    void showLimitMessage() override { }
    bool headerShowsAll() const override;

private:
    // Holds its own list of device records, so ticks changed while the command waits do not alter
    // which cameras it is meant for.
    struct Command {
        int nCommand;
        QVector<StructDeviceInfo> devices;
        long lCameraId;
    };

    bool createWidgets();
    bool initConnections();
    void initLayout();
    void Retranslate();
    // Read *pInfo only after a true result; isCheckedCameraRow relies on that order before it
    // looks at nCameraID.
    bool recordOfRow(int nRow, StructDeviceInfo* pInfo) const;
    // A visible, checked device row with a camera id.
    bool isCheckedCameraRow(int nRow, StructDeviceInfo* pInfo) const;
    QVector<StructDeviceInfo> CollectDeviceRows() const;
    QVector<StructDeviceInfo> CollectCheckedRows() const;
    bool IsAllChecked() const;
    bool IsAdapterSelected() const;
    bool anyVisibleChecked() const;
    void updateSelectionButtons(bool bOptimize);
    void removeRow(long lCameraId, bool bLost);
    // Logs and shows the failure of a camera that went while connected or connecting.
    void reportLost(const StructDeviceInfo& info);
    void ConnectDevice(int nRow);
    void DisconnectDevice(int nRow);
    void ClearStatisticsCells(int nRow);
    void ClearAllStatisticsCells();
    void FillRowStatistics(int nRow, const bwm::StructStatisticsInfo& info, bool bGigE);
    // The flag is handed on to the task of each checked camera: false when a new run begins, the
    // current m_bAnalysing when the user resets, which may be in mid-run.
    void ResetAllStatistics(bool bAnalysing);
    void SendGrabCommand(bool bStart);
    void SetControlsState(bool bAnalysing);
    void endAnalysis();
    int rowOfBox(QObject* pBox) const;
    // Commands run one after another; consecutive loads collapse into the newest.
    void sendCommand(int nCommand, const QVector<StructDeviceInfo>& devices, long lCameraId = -1);
    void startNextCommand();
    void waitForCommands();
    void showLoading();
    static void DeviceLostCallback(void* pReceiver, int nCameraId);

    ZYQCustomCheckBox* m_pDurationBox = nullptr;
    ZYQCustomSpinBox* m_pDurationValue = nullptr;
    ZYQCustomComboBox* m_pDurationUnit = nullptr;
    ZYQCustomPushButton* m_pStartBtn = nullptr;
    ZYQCustomPushButton* m_pOptimizeBtn = nullptr;
    ZYQCustomPushButton* m_pResetBtn = nullptr;
    ZYQCustomSlider* m_pSlider = nullptr;
    ZYQCustomLabel* m_pHintIcon = nullptr;
    ZYQCustomLabel* m_pHintText = nullptr;
    ZYQCustomLoadingDialog* m_pLoading = nullptr;
    // Started only if a duration is ticked; otherwise the run has no time limit.
    QTimer m_durationTimer;
    // Started at 500 ms, two ticks a second, and stopped both by the button and by the end of a
    // timed run.
    QTimer m_refreshTimer;
    QTimer m_detectTimer;
    YVSBandWidthAnalysisThread* m_pThread = nullptr;
    // Flipped by the button and cleared first thing in OnAnalysisTimer, so the press after a timed
    // run starts a new one instead of stopping a finished one.
    bool m_bAnalysing = false;
    QQueue<Command> m_commands;
    QSet<long> m_lostReported; // lost cameras whose failure is shown
};

#endif // BANDWIDTHMANAGERMAINWIDGET_H
