// The bandwidth manager's analysis: the timed run over the checked cameras,
// their transfer statistics in the table, and the even share of the link.
#include "BandWidthManagerMainWidget.h"
#include "BandWidthManagerMainWidget_p.h"

#include "StructStatisticsInfo.h"
#include "YVSDeviceTree.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"

using BandwidthWindowPrivate::taskOf;
using BandwidthWindowPrivate::Thread;
using BandwidthWindowPrivate::tr2;
using bwm::BandwidthCameraTask;

namespace {

// Indexed by the unit box's item data, 0 to 3; OnAnalysisBtn clamps to that range, so a new unit
// needs the upper bound raised too.
const int kUnitSeconds[] = {1, 60, 3600, 86400};

} // namespace

void BandWidthManagerMainWidget::OnTimeChecked(int nState)
{
    m_pDurationValue->setEnabled(nState != 0);
    m_pDurationUnit->setEnabled(nState != 0);
}

// The limit of 24 keeps the duration within the timer's int of milliseconds: 24 * 86400 * 1000 =
// 2,073,600,000 still fits below 2,147,483,647, while 25 days would give 2,160,000,000 and
// overflow.
void BandWidthManagerMainWidget::OnTimeUnitChanged(int nIndex)
{
    const bool long_ = nIndex >= 2;
    m_pDurationValue->setRange(1, long_ ? 24 : 60);
    m_pDurationValue->setToolTip(long_ ? QStringLiteral("1~24") : QStringLiteral("1~60"));
}

// One button both starts and stops: the flag is flipped first and the rest follows its new value.
void BandWidthManagerMainWidget::OnAnalysisBtn()
{
    m_bAnalysing = !m_bAnalysing;
    SetControlsState(m_bAnalysing);
    if (m_bAnalysing) {
        // Old figures go before the grab command is queued, so the counts of the new run start
        // from zero and no early frame is wiped.
        ResetAllStatistics(false);
        if (m_pDurationBox->isChecked()) {
            // Item data that is missing or not a number reads as 0, which means seconds. With 5 in
            // the value box and unit 1 the timer gets 5 * 60 * 1000 = 300,000 ms.
            const int unit = qBound(0, m_pDurationUnit->currentData().toInt(), 3);
            m_durationTimer.start(m_pDurationValue->value() * kUnitSeconds[unit] * 1000);
        }
        SendGrabCommand(true);
        m_refreshTimer.start(500);
    } else {
        // The duration box is disabled during a run, so its tick still tells whether the timer was
        // started.
        if (m_pDurationBox->isChecked())
            m_durationTimer.stop();
        SendGrabCommand(false);
        m_refreshTimer.stop();
    }
}

// Ends a timed run with the same steps as a press of the stop button, but sets the flag to false
// instead of flipping it.
void BandWidthManagerMainWidget::OnAnalysisTimer()
{
    m_bAnalysing = false;
    SendGrabCommand(false);
    m_durationTimer.stop();
    m_refreshTimer.stop();
    SetControlsState(false);
}

void BandWidthManagerMainWidget::SendGrabCommand(bool bStart)
{
    // The cameras are collected at the moment of the call, for the stop as well as the start. This
    // is why SetControlsState locks the ticks during a run: the stop should reach the cameras that
    // were started.
    sendCommand(bStart ? Thread::CmdStartGrab : Thread::CmdStopGrab, CollectCheckedRows());
}

void BandWidthManagerMainWidget::SetControlsState(bool bAnalysing)
{
    m_pStartBtn->setText(bAnalysing ? tr2("Stop Analysis") : tr2("Start Analysis"));
    deviceTree()->setEnabled(!bAnalysing);
    for (int row = 0; row < table()->rowCount(); ++row) {
        ZYQCustomSpinBox* box = bandwidthBox(row);
        // Rows whose bandwidth box is missing or disabled are passed over, so ending a run does
        // not make their ticks available.
        if (!table()->isRowHidden(row) && table()->IsHaveCheckBox(row, ColCheck) && box && box->isEnabled())
            table()->setCheckBoxEnable(row, ColCheck, !bAnalysing);
    }
    checkHeader()->setEnabled(!bAnalysing);
    m_pDurationBox->setEnabled(!bAnalysing);
    // The value and unit need both an idle window and a ticked duration, the same rule
    // OnTimeChecked applies when the tick changes.
    const bool timed = !bAnalysing && m_pDurationBox->isChecked();
    m_pDurationValue->setEnabled(timed);
    m_pDurationUnit->setEnabled(timed);
    m_pResetBtn->setEnabled(true);
    // Stopping also needs a visible checked row, since the stop command takes its cameras from
    // those rows.
    const bool any = anyVisibleChecked();
    m_pStartBtn->setEnabled(any);
    m_pOptimizeBtn->setEnabled(!bAnalysing && IsAdapterSelected() && any);
}

bool BandWidthManagerMainWidget::isCheckedCameraRow(int nRow, StructDeviceInfo* pInfo) const
{
    // The order matters: recordOfRow fills *pInfo, and only then can the camera id be compared
    // with -1, the mark of a row without a camera.
    return !table()->isRowHidden(nRow) && table()->IsHaveCheckBox(nRow, ColCheck)
        && table()->cellCheckState(nRow, ColCheck) == Qt::Checked && recordOfRow(nRow, pInfo) && pInfo->nCameraID != -1;
}

void BandWidthManagerMainWidget::OnDataUpdateTimer()
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        StructDeviceInfo info;
        if (!isCheckedCameraRow(row, &info))
            continue;
        BandwidthCameraTask* task = taskOf(info.nCameraID);
        if (!task)
            return;
        bwm::StructStatisticsInfo stats;
        // The cells keep their last figures when the task has none to give.
        if (task->GetStatistics(&stats))
            FillRowStatistics(row, stats, info.transportLayer() == YV_GIGE_DEVICE);
    }
}

void BandWidthManagerMainWidget::FillRowStatistics(int nRow, const bwm::StructStatisticsInfo& info, bool bGigE)
{
    auto setFloat = [this, nRow](int column, float value) {
        // Zero is not written, so a cell keeps its last positive figure when a rate falls to 0;
        // only ClearStatisticsCells brings back "0".
        if (value > 0)
            if (QTableWidgetItem* item = table()->item(nRow, column))
                item->setText(QStringLiteral("%1").arg(double(value)));
    };
    auto setCount = [this, nRow](int column, quint32 value) {
        if (value != 0)
            if (QTableWidgetItem* item = table()->item(nRow, column))
                item->setText(QString::number(value));
    };
    setFloat(ColPayloadSent, info.fPayloadSent);
    setFloat(ColPayloadReceived, info.fPayloadReceived);
    setFloat(ColFramesSent, info.fFramesSent);
    setFloat(ColFramesReceived, info.fFramesReceived);
    setCount(ColImages, info.nImages);
    // Other transports keep the "--" that ClearStatisticsCells put there.
    if (bGigE)
        setCount(ColLostPackets, info.nLostPackets);
    setCount(ColLostFrames, info.nLostFrames);
}

void BandWidthManagerMainWidget::ClearStatisticsCells(int nRow)
{
    StructDeviceInfo info;
    // A row without a record counts as not GigE and so shows "--" for lost packets.
    const bool gige = recordOfRow(nRow, &info) && info.transportLayer() == YV_GIGE_DEVICE;
    for (int column = ColPayloadSent; column <= ColLostFrames; ++column)
        if (QTableWidgetItem* item = table()->item(nRow, column))
            item->setText(column == ColLostPackets && !gige ? QStringLiteral("--") : QStringLiteral("0"));
}

void BandWidthManagerMainWidget::ClearAllStatisticsCells()
{
    // Stops at the first row without a check item; hidden and unchecked rows before it are cleared
    // as well.
    for (int row = 0; row < table()->rowCount() && table()->item(row, ColCheck); ++row)
        ClearStatisticsCells(row);
}

// Cells are cleared in checked and unchecked rows alike, but only the tasks of visible, checked
// cameras have their counters reset.
void BandWidthManagerMainWidget::ResetAllStatistics(bool bAnalysing)
{
    ClearAllStatisticsCells();
    for (int row = 0; row < table()->rowCount(); ++row) {
        StructDeviceInfo info;
        if (!isCheckedCameraRow(row, &info))
            continue;
        BandwidthCameraTask* task = taskOf(info.nCameraID);
        if (!task)
            return;
        task->ResetStatistics(bAnalysing);
    }
}

void BandWidthManagerMainWidget::OnResetStatisticBtn()
{
    ResetAllStatistics(m_bAnalysing);
}

void BandWidthManagerMainWidget::OnOptimizeBtn()
{
    sendCommand(Thread::CmdOptimize, CollectCheckedRows());
}
