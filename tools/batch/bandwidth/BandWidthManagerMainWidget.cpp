/*
 * Shows the cameras in a table and lets the user connect them, set the bandwidth of each and run
 * an analysis on the ticked ones. Work on the cameras goes through one worker thread: sendCommand
 * queues it, startNextCommand hands over one command at a time, and the thread's finished signal
 * fetches the next. A successful connect comes back through OnSigUpdateBandwidth, which puts a
 * spin box into the row; its value is then written straight to the camera from the GUI thread. The
 * spin boxes share one slider, and the table's current row tells which box it serves. Closing
 * stops the timers and the grab before the cameras are closed.
 */
#include "BandWidthManagerMainWidget.h"
#include "BandWidthManagerMainWidget_p.h"

#include "BandWidthManagerSelectedWidget.h"
#include "BatchWindowParts.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSlider.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <new>

using BandwidthWindowPrivate::taskOf;
using BandwidthWindowPrivate::Thread;
using BandwidthWindowPrivate::tr2;
using bwm::BandwidthCameraTask;

namespace {

// Indexed by column, so the order must follow the column enumeration and kHeaders; a new column
// needs an entry in both.
const int kColumnWidths[BandWidthManagerMainWidget::ColumnCount]
    = {38, 70, 160, 150, 120, 120, 135, 170, 170, 140, 140, 93, 93, 93};
// Only marked for translation here: Retranslate looks the texts up, so a change of language takes
// effect without rebuilding the table. The tick column's text is empty and is not looked up.
const char* const kHeaders[BandWidthManagerMainWidget::ColumnCount] = {"",
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Connect"), QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Model Name"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Device User ID"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Serial Number"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Interface Type"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Bandwidth(Mbps)"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Payload Sent(Mbps)"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Payload Received(Mbps)"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Frames Sent(fps)"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Frames Received(fps)"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Images"), QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Lost Packets"),
    QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Lost Frames")};
// The position is also the combo box's index and item data. Retranslate counts on hours and days
// coming last, at 2 and 3.
const char* const kUnits[]
    = {QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Second(s)"), QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Minute(m)"),
        QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Hour(h)"), QT_TRANSLATE_NOOP("YVSBandwidthMngWidget", "Day(d)")};

// Only a free camera may be switched on; in any other state the row's connect switch is greyed
// out.
bool connectable(DeviceState nDeviceState)
{
    return nDeviceState == DeviceState::GigeFree || nDeviceState == DeviceState::UsbFree;
}

} // namespace

BandWidthManagerMainWidget::BandWidthManagerMainWidget(QWidget* parent)
    : BatchMainWidget(parent)
{
    // The steps below use the widgets without checking them, so nothing may go on when the frame
    // or the widgets could not be set up.
    YVS_ASSERT(setUpFrame(QStringLiteral(":/YVS/AppIcon/BandwidthMng.png"), 37) && createWidgets(), return);
    initLayout();
    YVS_CHECK(initConnections());
    Retranslate();
    // Started last, so that the first periodic scan finds the table, the connections and the texts
    // in place.
    m_detectTimer.start(kDetectMs);
}

BandWidthManagerMainWidget::~BandWidthManagerMainWidget()
{
    // While an analysis runs, the button's slot is the one that ends it, so it is called here only
    // with m_bAnalysing set. After a normal close the flag is already false.
    if (m_bAnalysing)
        OnAnalysisBtn();
    m_durationTimer.stop();
    m_refreshTimer.stop();
    m_detectTimer.stop();
    // The waiting commands are dropped first, so the wait below is only for the one already
    // running. The thread object is a child of this window, and a QThread must not be destroyed
    // while it runs.
    m_commands.clear();
    m_pThread->wait();
}

// Creates the widgets without most of their texts, which Retranslate fills in. The order matters
// to the constructor: initLayout and initConnections use the pointers set here.
bool BandWidthManagerMainWidget::createWidgets()
{
    // The kit darkens a hovered button: the batch tools' buttons keep their text readable on it.
    const auto button
        = [this](const char* name, int width) { return BatchWindowParts::commandButton(this, name, width); };
    TableShape shape;
    shape.widths = QVector<int>(std::begin(kColumnWidths), std::end(kColumnWidths));
    // The tick and connect columns stay out of this list. They are the fixed ones below, and
    // resizing starts at the same ColModel.
    for (int column = ColModel; column < ColumnCount; ++column)
        shape.popupColumns << column;
    shape.sortable = {ColModel, ColUserId, ColSerial, ColInterface};
    shape.treeItemTypes = {YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemNoCamera, YVSDeviceTree::ItemNetwork,
        YVSDeviceTree::ItemGenTLInterface, YVSDeviceTree::ItemUSBController, YVSDeviceTree::ItemGigECamera,
        YVSDeviceTree::ItemUSBCamera};
    // WaitForFirstEnumeration and OnTimerDetect use the same mask; keep the three alike, as the
    // wait asks whether just these layers have been scanned.
    shape.nEnumLayers = YV_ENUM_MASK_GIGE_USB;
    shape.fixedColumns = {ColCheck, ColConnect};
    shape.nFirstResizable = ColModel;
    shape.bWordWrap = false;
    shape.headerAlignment = Qt::AlignVCenter;
    setUpDeviceTable(shape, new BandWidthManagerSelectedWidget(this));

    m_pDurationBox = new ZYQCustomCheckBox(this, 1);
    m_pDurationBox->cSetFontColor("#1F2329", ZYQCustom::StatusNormal);
    m_pDurationBox->cSetFontColor("#6B7079", ZYQCustom::StatusDisabled);
    m_pDurationValue = new ZYQCustomSpinBox(this, 1);
    m_pDurationValue->setFixedSize(98, 32);
    // Matches the tooltip Retranslate gives for seconds and minutes; for hours and days it shows
    // 1~24.
    m_pDurationValue->setRange(1, 60);
    m_pDurationValue->cSetFontColor("#C9CDD4", ZYQCustom::StatusDisabled);
    m_pDurationUnit = new ZYQCustomComboBox(this, 2);
    m_pDurationUnit->setFixedSize(105, 32);
    m_pDurationUnit->cSetFontColor("#C9CDD4", ZYQCustom::StatusDisabled);
    // The items are added before initConnections runs, so the index change caused by the first one
    // does not reach OnTimeUnitChanged. The count must match kUnits.
    for (int i = 0; i < 4; ++i)
        m_pDurationUnit->addItem(QString(), i);
    m_pStartBtn = button("StartBtn", 84);
    m_pOptimizeBtn = button("OptimizeBtn", 90);
    // Stays off until updateSelectionButtons finds a network adapter selected in the tree, a
    // ticked row and no analysis running.
    m_pOptimizeBtn->setEnabled(false);
    m_pResetBtn = button("ResetBtn", 84);

    // One slider for all rows. It is in no layout: OnSpinboxForceIn places it under the box being
    // edited.
    m_pSlider = new ZYQCustomSlider(Qt::Horizontal, this);
    m_pSlider->hide();
    m_pHintIcon = new ZYQCustomLabel(this);
    m_pHintIcon->setFixedSize(24, 24);
    m_pHintIcon->cSetBorderImage(QStringLiteral(":/YVS/Hint/information.png"));
    m_pHintText = new ZYQCustomLabel(this);
    // #6B6B6B on the window's #F2F3F5 keeps the hint readable; the lighter grey would not be.
    m_pHintText->cSetFontColor("#6B6B6B");
    m_pHintText->cSetFontSize(12);
    m_pHintText->setWordWrap(true);

    m_pLoading = new ZYQCustomLoadingDialog(this);
    m_pLoading->setModal(true);
    m_pThread = new YVSBandWidthAnalysisThread(this);
    // The timers are members of this object, so they are destroyed, and leave the parent's list of
    // children, before QObject deletes what is left in it.
    m_durationTimer.setParent(this);
    m_refreshTimer.setParent(this);
    m_detectTimer.setParent(this);
    return true;
}

void BandWidthManagerMainWidget::initLayout()
{
    // The stretch parts the row: the start button and the duration on the left; optimize, reset
    // and the column list on the right.
    QHBoxLayout* controls = new QHBoxLayout;
    controls->setSpacing(10);
    controls->addWidget(m_pStartBtn);
    controls->addWidget(m_pDurationBox);
    controls->addWidget(m_pDurationValue);
    controls->addWidget(m_pDurationUnit);
    controls->addStretch();
    controls->addWidget(m_pOptimizeBtn);
    controls->addWidget(m_pResetBtn);
    controls->addWidget(columnListButton());
    QHBoxLayout* hint = new QHBoxLayout;
    hint->setSpacing(0);
    hint->addWidget(m_pHintIcon, 0, Qt::AlignTop);
    hint->addSpacing(10);
    hint->addWidget(m_pHintText, 1);

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 14, 18, 10);
    layout->setSpacing(0);
    layout->addLayout(controls);
    layout->addSpacing(16);
    // The only item here with a stretch factor, so the device lists take the height gained when
    // the window grows.
    layout->addLayout(deviceListsLayout(), 1);
    layout->addSpacing(10);
    layout->addLayout(hint);
    layout->addSpacing(10);
    cSetCentralWidget(central);
}

bool BandWidthManagerMainWidget::initConnections()
{
    // The results are gathered with &= and not &&, so one failed connection does not keep the
    // later ones from being made.
    bool ok = true;
    ok &= bool(connect(m_pDurationBox, &QCheckBox::stateChanged, this, &BandWidthManagerMainWidget::OnTimeChecked));
    ok &= bool(connect(m_pResetBtn, &QPushButton::clicked, this, &BandWidthManagerMainWidget::OnResetStatisticBtn));
    ok &= bool(connect(m_pOptimizeBtn, &QPushButton::clicked, this, &BandWidthManagerMainWidget::OnOptimizeBtn));
    ok &= bool(connect(m_pStartBtn, &QPushButton::clicked, this, &BandWidthManagerMainWidget::OnAnalysisBtn));
    ok &= bool(connect(&m_durationTimer, &QTimer::timeout, this, &BandWidthManagerMainWidget::OnAnalysisTimer));
    ok &= bool(connect(&m_refreshTimer, &QTimer::timeout, this, &BandWidthManagerMainWidget::OnDataUpdateTimer));
    ok &= bool(connect(m_pThread, &Thread::SigEndThread, this, &BandWidthManagerMainWidget::OnThreadEnd));
    // Queued, so startNextCommand runs from this window's event loop and not on the thread that is
    // just ending.
    ok &= bool(connect(
        m_pThread, &QThread::finished, this, &BandWidthManagerMainWidget::startNextCommand, Qt::QueuedConnection));
    ok &= bool(
        connect(m_pThread, &Thread::SigUpdateBandwidth, this, &BandWidthManagerMainWidget::OnSigUpdateBandwidth));
    ok &= bool(connect(
        m_pSlider, &ZYQCustomSlider::SigForceOut, this, &BandWidthManagerMainWidget::OnBandWidthSliderForceOut));
    ok &= bool(connect(
        m_pSlider, &ZYQCustomSlider::SigSaveParam, this, &BandWidthManagerMainWidget::OnBandWidthSliderChanged));
    ok &= bool(connect(m_pDurationUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &BandWidthManagerMainWidget::OnTimeUnitChanged));
    // The signal is emitted on the SDK's thread. The default connection type queues it because
    // this window lives in another thread, which keeps the table work on the GUI thread.
    ok &= bool(
        connect(this, &BandWidthManagerMainWidget::SigRemoveRow, this, &BandWidthManagerMainWidget::OnSigRemoveRow));
    ok &= bool(connect(&m_detectTimer, &QTimer::timeout, this, &BandWidthManagerMainWidget::OnTimerDetect));
    return ok;
}

// Runs once from the constructor and again at each language change, so every text here has to be
// worked out from the present state, such as m_bAnalysing for the start button.
void BandWidthManagerMainWidget::Retranslate()
{
    setTitle(tr2("Bandwidth Manager"));
    m_pDurationBox->setText(tr2("Analysis Duration"));
    for (int i = 0; i < 4; ++i)
        m_pDurationUnit->setItemText(i, tr2(kUnits[i]));
    // Indexes 2 and 3 are hours and days: index 1 gives 1~60, index 2 gives 1~24.
    m_pDurationValue->setToolTip(
        m_pDurationUnit->currentIndex() >= 2 ? QStringLiteral("1~24") : QStringLiteral("1~60"));
    m_pStartBtn->setText(m_bAnalysing ? tr2("Stop Analysis") : tr2("Start Analysis"));
    m_pResetBtn->setText(tr2("Reset Data"));
    m_pOptimizeBtn->setText(tr2("Optimize Now"));
    m_pHintText->setText(tr2("To ensure the adjusted bandwidth remain effective after the camera being repowered, you "
                             "should click the Save button on the Feature panel after adjusting bandwidth.")
        + QLatin1Char('\n')
        + tr2("Connect the available camera and their trigger modes will be turned off automatically."));
    QStringList labels;
    for (const char* header : kHeaders)
        labels << (header[0] ? tr2(header) : QString());
    table()->setHorizontalHeaderLabels(labels);
    fitColumnsToHeaders();
    m_pLoading->SetLabelText(tr("Please wait a moment..."));
    // The buttons keep their widths unless a translation needs more.
    auto fit = [](ZYQCustomPushButton* button, int width, const QStringList& texts) {
        // The widest text decides: one 90 pixels wide asks for 110 and widens an 84 pixel button,
        // while one of 50 leaves it at 84.
        for (const QString& text : texts)
            width = qMax(width, button->fontMetrics().horizontalAdvance(text) + 20);
        button->setFixedWidth(width);
    };
    // Both texts are measured, so the button keeps its width when it changes between start and
    // stop.
    fit(m_pStartBtn, 84, {tr2("Start Analysis"), tr2("Stop Analysis")});
    fit(m_pOptimizeBtn, 90, {m_pOptimizeBtn->text()});
    fit(m_pResetBtn, 84, {m_pResetBtn->text()});
}

// Returns only when the GigE and USB layers have been scanned once. Events are processed
// meanwhile, so slots of this window can run before it returns.
void BandWidthManagerMainWidget::WaitForFirstEnumeration()
{
    deviceTree()->setEnabled(true);
    m_pDurationBox->setEnabled(true);
    const bool timed = m_pDurationBox->isChecked();
    // The value and its unit can be edited only while the duration box is ticked.
    m_pDurationValue->setEnabled(timed);
    m_pDurationUnit->setEnabled(timed);
    m_pStartBtn->setEnabled(false);
    m_pOptimizeBtn->setEnabled(false);
    m_pResetBtn->setEnabled(true);
    showLoading();
    while (!deviceTree()->hasEnumOnce(YV_ENUM_MASK_GIGE_USB))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Without a camera no command follows to end the wait.
    if (!isBusy())
        m_pLoading->hide();
}

void BandWidthManagerMainWidget::showLoading()
{
    m_pLoading->SetLabelText(tr("Please wait a moment..."));
    m_pLoading->show();
}

// ---- rows --------------------------------------------------------------

bool BandWidthManagerMainWidget::recordOfRow(int nRow, StructDeviceInfo* pInfo) const
{
    // fillDeviceRow stores the whole camera record in the tick cell. When the cell or the record
    // is missing the result is false and *pInfo is left untouched.
    const QTableWidgetItem* item = table()->item(nRow, ColCheck);
    if (!item)
        return false;
    const QVariant v = item->data(kRecordRole);
    if (!v.canConvert<StructDeviceInfo>())
        return false;
    *pInfo = v.value<StructDeviceInfo>();
    return true;
}

// Hidden rows are included, unlike in CollectCheckedRows: the worker is given the cameras of the
// whole table, whatever the tree's filter shows. Reading ends at the first row without a tick
// cell.
QVector<StructDeviceInfo> BandWidthManagerMainWidget::CollectDeviceRows() const
{
    QVector<StructDeviceInfo> devices;
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (!table()->item(row, ColCheck))
            break;
        StructDeviceInfo info;
        if (table()->IsHaveCheckBox(row, ColCheck) && recordOfRow(row, &info))
            devices.append(info);
    }
    return devices;
}

// A row hidden by the filter is left out even when its box is ticked.
QVector<StructDeviceInfo> BandWidthManagerMainWidget::CollectCheckedRows() const
{
    QVector<StructDeviceInfo> devices;
    for (int row = 0; row < table()->rowCount(); ++row) {
        StructDeviceInfo info;
        if (table()->IsHaveCheckBox(row, ColCheck) && !table()->isRowHidden(row)
            && table()->cellCheckState(row, ColCheck) == Qt::Checked && recordOfRow(row, &info))
            devices.append(info);
    }
    return devices;
}

bool BandWidthManagerMainWidget::anyVisibleChecked() const
{
    return BatchDeviceTable::checkedCount(table()) > 0;
}

// Rows that cannot be ticked do not count: with two connected cameras ticked and a third not
// connected, the answer is true. With no countable row it is false, so an empty table does not
// show as all ticked.
bool BandWidthManagerMainWidget::IsAllChecked() const
{
    int enabled = 0;
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->isRowHidden(row) || !table()->IsHaveCheckBox(row, ColCheck))
            continue;
        // A connected camera's box is greyed out only while the analysis runs: it still counts.
        const ZYQCustomSpinBox* box = bandwidthBox(row);
        // A camera that is not connected has no spin box, so its greyed-out row is skipped during
        // an analysis too.
        if (!table()->cellCheckEnable(row, ColCheck) && !(m_bAnalysing && box && box->isEnabled()))
            continue;
        ++enabled;
        if (table()->cellCheckState(row, ColCheck) != Qt::Checked)
            return false;
    }
    return enabled > 0;
}

// The header also shows as ticked once the limit is reached: with a limit of 4 and 6 cameras, four
// ticks are enough, as no more can be added.
bool BandWidthManagerMainWidget::headerShowsAll() const
{
    return IsAllChecked() || unsigned(checkedRowCount()) == deviceLimit();
}

bool BandWidthManagerMainWidget::IsAdapterSelected() const
{
    return currentItemType() == YVSDeviceTree::ItemNetwork;
}

// With bOptimize false the optimize button is left as it is. The start button does not depend on
// m_bAnalysing, because it must stay usable to stop a running analysis.
void BandWidthManagerMainWidget::updateSelectionButtons(bool bOptimize)
{
    const bool any = anyVisibleChecked();
    m_pStartBtn->setEnabled(any);
    if (bOptimize)
        m_pOptimizeBtn->setEnabled(!m_bAnalysing && IsAdapterSelected() && any);
}

// Null when the row has no box, which is the case before a connect succeeds and after a
// disconnect. Callers must check.
ZYQCustomSpinBox* BandWidthManagerMainWidget::bandwidthBox(int nRow) const
{
    return qobject_cast<ZYQCustomSpinBox*>(table()->cellWidget(nRow, ColBandwidth));
}

void BandWidthManagerMainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strInterface)
{
    // Only a connected camera can be ticked; the switch connects it.
    table()->setCheckBoxEnable(nRow, ColCheck, false);
    table()->setBlockCheckBoxVisible(nRow, ColConnect, true);
    table()->setCheckBoxEnable(nRow, ColConnect, connectable(info.nDeviceState));
    setDeviceId(nRow, info.nCameraID);
    // recordOfRow reads this back, and commands and lookups take the camera's id from it.
    // updateDeviceRow changes only the cells, not this record.
    table()->item(nRow, ColCheck)->setData(kRecordRole, QVariant::fromValue(info));
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    const bool known = info.transportLayer() == YV_GIGE_DEVICE || info.transportLayer() == YV_USB_DEVICE;
    const QString texts[] = {known ? names.strModel : QString(), known ? names.strUserId : QString(),
        known ? names.strSerial : QString(), strInterface, QString()};
    // texts holds one entry for each column from ColModel to ColBandwidth, so a column added
    // between them needs an entry too. The bandwidth stays empty until the camera is connected.
    for (int column = ColModel; column <= ColBandwidth; ++column)
        if (QTableWidgetItem* item = table()->item(nRow, column))
            item->setText(texts[column - ColModel]);
    ClearStatisticsCells(nRow);
    for (int column = ColBandwidth; column < ColumnCount; ++column)
        if (QTableWidgetItem* item = table()->item(nRow, column))
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

// Sends the whole table and not just the new camera. When a scan adds several rows in a burst,
// sendCommand folds the waiting loads into one.
void BandWidthManagerMainWidget::deviceRowAdded(int nRow, const StructDeviceInfo& info)
{
    Q_UNUSED(nRow)
    Q_UNUSED(info)
    sendCommand(Thread::CmdLoad, CollectDeviceRows());
}

void BandWidthManagerMainWidget::updateDeviceRow(int row, const StructDeviceInfo& info, const QString& strInterface)
{
    Q_UNUSED(strInterface)
    // Only the name the user may change and whether the camera can be connected.
    if (row < 0)
        return;
    const int transport = info.transportLayer();
    const QString user = transport == YV_GIGE_DEVICE || transport == YV_USB_DEVICE
        ? BatchDeviceTable::deviceNames(info).strUserId
        : QString();
    if (QTableWidgetItem* item = table()->item(row, ColUserId))
        item->setText(user);
    // A switch that is on is left alone: a camera in use need not report a free state, and greying
    // the switch out would leave no way to disconnect it.
    if (table()->cellCheckState(row, ColConnect) != Qt::Checked)
        table()->setCheckBoxEnable(row, ColConnect, connectable(info.nDeviceState));
}

void BandWidthManagerMainWidget::removeDevice(long lCameraId)
{
    removeRow(lCameraId, false);
}

void BandWidthManagerMainWidget::OnSigRemoveRow(long lCameraID)
{
    removeRow(lCameraID, true);
}

// Serves both ways a camera can go: removeDevice passes false, and the SDK's disconnect callback,
// by way of SigRemoveRow, passes true. If both report the same camera, the second finds no row and
// does nothing.
void BandWidthManagerMainWidget::removeRow(long lCameraId, bool bLost)
{
    const int row = findDeviceRow(lCameraId);
    if (row < 0)
        return;
    // The tick, the switch and the record are read now, because they go with the row.
    const bool checked = table()->cellCheckState(row, ColCheck) == Qt::Checked;
    // Connected or connecting: the camera went while in use.
    const bool inUse = table()->cellCheckState(row, ColConnect) == Qt::Checked;
    StructDeviceInfo info;
    recordOfRow(row, &info);
    if (bLost)
        table()->setCellCheckState(row, ColCheck, Qt::Unchecked, true);
    // From here on CollectDeviceRows and anyVisibleChecked see only the remaining cameras, which
    // the test for ending the analysis relies on.
    BatchDeviceTable::removeDeviceRow(table(), row);
    // The other cameras' analysis goes on; it ends with the last of them.
    if (m_bAnalysing && checked && !anyVisibleChecked())
        OnAnalysisBtn();
    if (bLost && m_pSlider->isVisible())
        m_pSlider->hide();
    // The camera is no longer in the collected list, so its id is passed separately for the close.
    if (inUse) {
        sendCommand(Thread::CmdClose, CollectDeviceRows(), lCameraId);
        reportLost(info);
    }
    if (!bLost)
        sendCommand(Thread::CmdLoad, CollectDeviceRows());
    updateHeaderBox();
    updateSelectionButtons(!bLost);
}

void BandWidthManagerMainWidget::reportLost(const StructDeviceInfo& info)
{
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    YVS_LOG_CRITICAL(QStringLiteral("Camera %1 %2 was lost while connected.").arg(names.strModel, names.strSerial));
    // A connect still under way reports no second failure for it.
    m_lostReported.insert(info.nCameraID);
    // Not from inside the tree's signal: the box runs an event loop of its own.
    const QString detail = tr2("The camera %1 (%2) was lost.").arg(names.strModel, names.strSerial);
    // The text is copied into the lambda, since the locals are gone when it runs. With this window
    // as the context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this, detail] {
        ZYQCustomMessageBox::information(this, tr2("Operation Failed."), tr2("Prompt"), 1, detail, false);
    }, Qt::QueuedConnection);
}

void BandWidthManagerMainWidget::filterRow(int nRow)
{
    if (!deviceTree()->currentItem()) {
        // The all-devices item comes with the first scan; until then it counts as current.
        if (QTreeWidgetItem* all = deviceTree()->findItem(YVSDeviceTree::ItemAllDevices, -1)) {
            // Without the blocker, the tree would announce the new selection from inside the
            // filtering of a row.
            const QSignalBlocker block(deviceTree());
            deviceTree()->setCurrentItem(all, 0);
        }
    }
    if (deviceTree()->currentItem()) {
        BatchMainWidget::filterRow(nRow);
        return;
    }
    // With no current item at all, a row is only ever shown here, and only if the tree knows its
    // camera; no row is hidden.
    StructDeviceInfo info;
    if (recordOfRow(nRow, &info) && deviceTree()->findCameraItem(info.nCameraID))
        table()->setRowHidden(nRow, false);
}

// True means the change was dealt with here. The tick column gives false and is left to the
// caller.
bool BandWidthManagerMainWidget::ownCheckBoxChanged(int nRow, int nColumn)
{
    if (nColumn != ColConnect)
        return false;
    const int state = table()->cellCheckState(nRow, ColConnect);
    if (state == Qt::Checked)
        ConnectDevice(nRow);
    else if (state == Qt::Unchecked)
        DisconnectDevice(nRow);
    return true;
}

void BandWidthManagerMainWidget::updateCommands()
{
    updateSelectionButtons(true);
}

void BandWidthManagerMainWidget::OnTimerDetect()
{
    deviceTree()->updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
}

// ---- commands ------------------------------------------------------------

bool BandWidthManagerMainWidget::isBusy() const
{
    // Both parts are needed: between the end of one command and the start of the next the thread
    // is idle while the queue still holds work, and a wait on the thread alone would end too
    // early.
    return m_pThread->isRunning() || !m_commands.isEmpty();
}

// Commands run in the order sent. Only the last one waiting is looked at: connect, load A, load B
// becomes connect, load B, but load A, close, load B keeps all three, so no load moves across a
// close.
void BandWidthManagerMainWidget::sendCommand(int nCommand, const QVector<StructDeviceInfo>& devices, long lCameraId)
{
    // A newer list replaces a load still waiting: only the latest one counts.
    if (nCommand == Thread::CmdLoad && !m_commands.isEmpty() && m_commands.last().nCommand == Thread::CmdLoad)
        m_commands.last().devices = devices;
    else
        m_commands.enqueue(Command{nCommand, devices, lCameraId});
    // If the thread is running, its finished signal takes the next command from the queue instead.
    if (!m_pThread->isRunning())
        startNextCommand();
}

void BandWidthManagerMainWidget::startNextCommand()
{
    // Called on the thread's end as well: let it finish before the next start.
    m_pThread->wait();
    if (m_commands.isEmpty())
        return;
    const Command next = m_commands.dequeue();
    // The list and the id are set while the thread is stopped, as the wait above ensures, so run()
    // does not read them while they change.
    m_pThread->SetDeviceList(next.devices, next.nCommand);
    m_pThread->SetCameraID(next.lCameraId);
    m_pThread->start(QThread::InheritPriority);
}

void BandWidthManagerMainWidget::waitForCommands()
{
    // Must not simply block on the thread: startNextCommand is called through a queued signal, so
    // without event processing a second command would not start. Other slots can run meanwhile.
    while (isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BandWidthManagerMainWidget::OnThreadEnd()
{
    // The dialog stays up between commands and goes only after the last one in the queue.
    if (m_commands.isEmpty() && m_pLoading->isVisible())
        m_pLoading->hide();
}

void BandWidthManagerMainWidget::ConnectDevice(int nRow)
{
    StructDeviceInfo info;
    if (!recordOfRow(nRow, &info))
        return;
    // A loss reported earlier must not silence a failure of this new attempt. The result arrives
    // in OnSigUpdateBandwidth.
    m_lostReported.remove(info.nCameraID);
    showLoading();
    sendCommand(Thread::CmdConnect, CollectDeviceRows(), info.nCameraID);
}

void BandWidthManagerMainWidget::DisconnectDevice(int nRow)
{
    StructDeviceInfo info;
    if (!recordOfRow(nRow, &info))
        return;
    showLoading();
    // The analysis is stopped and the queue drained before the close is sent, so the camera is not
    // closed in the middle of a grab command.
    if (m_bAnalysing) {
        OnAnalysisBtn();
        waitForCommands();
    }
    ClearStatisticsCells(nRow);
    if (QWidget* box = table()->cellWidget(nRow, ColBandwidth)) {
        table()->removeCellWidget(nRow, ColBandwidth);
        box->deleteLater();
    }
    // Unticked before it is greyed out: a camera that is not connected must not count among the
    // chosen ones.
    table()->setCellCheckState(nRow, ColCheck, Qt::Unchecked, false);
    table()->setCheckBoxEnable(nRow, ColCheck, false);
    onCellCheckStateChanged(nRow, ColCheck);
    sendCommand(Thread::CmdClose, CollectDeviceRows(), info.nCameraID);
}

// Takes the outcome of a connect. Success gives the row a spin box with the camera's range and
// lets it be ticked; failure turns the switch off again and shows dashes.
void BandWidthManagerMainWidget::OnSigUpdateBandwidth(
    bool bNormal, int nBandwidth, int nBandwidthMin, int nBandwidthMax, long lDevID)
{
    // A camera whose row has gone meanwhile still has its failure shown, once.
    if (findDeviceRow(lDevID) < 0) {
        // The removal comes first in the condition so that it happens on success too. A loss
        // already reported gives true, and no second message follows.
        if (!m_lostReported.remove(lDevID) && !bNormal)
            ZYQCustomMessageBox::information(this, tr2("Operation Failed."), tr2("Prompt"), 1, QString(), false);
        return;
    }
    for (int row = 0; row < table()->rowCount(); ++row) {
        StructDeviceInfo info;
        if (!table()->IsHaveCheckBox(row, ColCheck) || table()->isRowHidden(row) || !recordOfRow(row, &info)
            || info.nCameraID != lDevID)
            continue;
        if (bNormal) {
            ZYQCustomSpinBox* box = new (std::nothrow) ZYQCustomSpinBox(this, 0);
            if (!box)
                return;
            box->setFixedHeight(36);
            box->setAlignment(Qt::AlignCenter);
            box->setRange(nBandwidthMin, nBandwidthMax);
            box->setValue(nBandwidth);
            // A repeated report for the same camera replaces the box. It is deleted later, once
            // control is back in the event loop, in case one of its own events is still being
            // handled.
            if (QWidget* old = table()->cellWidget(row, ColBandwidth)) {
                table()->removeCellWidget(row, ColBandwidth);
                old->deleteLater();
            }
            table()->setCellWidget(row, ColBandwidth, box);
            if (QTableWidgetItem* item = table()->item(row, ColBandwidth))
                item->setText(QString());
            // Connected only now: placing the value writes nothing to the camera.
            if (!connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                    &BandWidthManagerMainWidget::OnBandwidthValueChanged)
                || !connect(box, &ZYQCustomSpinBox::SigForceIn, this, &BandWidthManagerMainWidget::OnSpinboxForceIn)
                || !connect(box, &ZYQCustomSpinBox::SigForceOut, this, &BandWidthManagerMainWidget::OnSpinboxForceOut))
                return;
            table()->setCheckBoxEnable(row, ColCheck, true);
        } else {
            table()->setCheckBoxEnable(row, ColCheck, false);
            {
                // Otherwise the table would announce the change, and ownCheckBoxChanged would
                // start a disconnect for a camera that never got connected.
                const QSignalBlocker block(table());
                table()->setCellCheckState(row, ColConnect, Qt::Unchecked, false);
            }
            ZYQCustomMessageBox::information(this, tr2("Operation Failed."), tr2("Prompt"), 1, QString(), false);
            if (QTableWidgetItem* item = table()->item(row, ColBandwidth))
                item->setText(QStringLiteral("--"));
        }
    }
    // The callback is given a bare pointer to this window, so the window has to outlive the
    // registration.
    if (BandwidthCameraTask* task = taskOf(lDevID))
        task->SetDisconnectCallback(&BandWidthManagerMainWidget::DeviceLostCallback, this);
}

void BandWidthManagerMainWidget::DeviceLostCallback(void* pReceiver, int nCameraId)
{
    // On the SDK's thread: the queued signal takes the row away on the GUI thread.
    if (auto* window = static_cast<BandWidthManagerMainWidget*>(pReceiver))
        emit window->SigRemoveRow(nCameraId);
}

// Searched anew each time, because a box's row number shifts when a row above it is removed. A
// null or unknown box gives -1.
int BandWidthManagerMainWidget::rowOfBox(QObject* pBox) const
{
    for (int row = 0; row < table()->rowCount(); ++row)
        if (pBox && table()->cellWidget(row, ColBandwidth) == pBox)
            return row;
    return -1;
}

void BandWidthManagerMainWidget::OnBandwidthValueChanged(int nValue)
{
    // The box that changed names its camera; the current row otherwise.
    int row = rowOfBox(sender());
    if (row < 0)
        row = table()->currentRow();
    StructDeviceInfo info;
    if (row < 0 || !recordOfRow(row, &info))
        return;
    BandwidthCameraTask* task = taskOf(info.nCameraID);
    if (!task)
        return;
    bool written = false;
    if (info.transportLayer() == YV_GIGE_DEVICE) {
        _YVCC_INTVALUE_EX_T packet{}, delay{};
        // The delay is worked out from the packet size, so without it nothing is written. The
        // delay node is read only for its limits; if that fails, the value goes out unclamped.
        if (!task->GetIntegerNodeValue(QStringLiteral("GevSCPSPacketSize"), &packet))
            return;
        const bool limits = task->GetIntegerNodeValue(QStringLiteral("GevSCPD"), &delay);
        qint64 d = 0;
        if (nValue <= 0) {
            // Nothing through the link: the longest delay there is.
            d = limits ? delay.nMax : 0;
        } else {
            const float p = float(double(packet.nCurValue));
            // A lower bandwidth gives a longer delay. With a packet size of 1500, a value of 500
            // gives 1464 / 0.5 - 1500 - 18 = 1410, and 250 gives 4338. A value of 1000 gives -54,
            // which the limits below raise to the node's minimum.
            d = qint64(float(double(packet.nCurValue - 36)) / (float(nValue) / 1000.0f) - p - 18.0f);
            if (limits) {
                if (d > delay.nMax)
                    d = delay.nMax;
                else if (d < delay.nMin)
                    d = delay.nMin;
            }
        }
        written = task->SetIntegerNodeValue(QStringLiteral("GevSCPD"), d);
    } else if (info.transportLayer() == YV_USB_DEVICE) {
        // The node takes bytes per second: 400 Mbps becomes 50000000. The value is widened before
        // multiplying, as an int would overflow above 2147.
        written = task->SetIntegerNodeValue(QStringLiteral("DeviceLinkThroughputLimit"), qint64(nValue) * 1000000 / 8);
    }
    if (written) {
        // The slider follows only a value the camera accepted. Its signals are blocked so that it
        // does not set the box again.
        const QSignalBlocker block(m_pSlider);
        m_pSlider->setValue(nValue);
    }
}

void BandWidthManagerMainWidget::OnSpinboxForceIn()
{
    ZYQCustomSpinBox* box = qobject_cast<ZYQCustomSpinBox*>(sender());
    const int row = rowOfBox(box);
    if (row < 0)
        return;
    // The slider's slots find their box through the current row, so that row has to be this one
    // before the slider is used.
    table()->setCurrentCell(row, ColModel);
    m_pSlider->resize(box->size());
    {
        // Setting a new range can move the slider's old value. Unblocked, that could reach the box
        // and be written to the camera as if the user had chosen it.
        const QSignalBlocker block(m_pSlider);
        m_pSlider->setRange(box->minimum(), box->maximum());
        m_pSlider->setValue(box->value());
    }
    // The slider is a child of the window and not of the table, so the box's lower left corner is
    // converted to window coordinates.
    m_pSlider->move(box->mapTo(this, QPoint(0, box->height())));
    m_pSlider->show();
    m_pSlider->raise();
}

void BandWidthManagerMainWidget::OnSpinboxForceOut()
{
    // When the focus moves from the box to the slider, the slider must stay.
    // OnBandWidthSliderForceOut makes the same check the other way round.
    if (!m_pSlider->hasFocus())
        m_pSlider->hide();
}

void BandWidthManagerMainWidget::OnBandWidthSliderChanged()
{
    // The camera is not written to from here: setting the box emits valueChanged, and
    // OnBandwidthValueChanged does the writing. A row without a box is ignored.
    if (ZYQCustomSpinBox* box = bandwidthBox(table()->currentRow()))
        box->setValue(m_pSlider->value());
}

void BandWidthManagerMainWidget::OnBandWidthSliderForceOut()
{
    const int row = table()->currentRow();
    table()->setCurrentCell(row, ColModel);
    ZYQCustomSpinBox* box = bandwidthBox(row);
    if (box && !box->hasFocus())
        m_pSlider->hide();
}

// ---- window --------------------------------------------------------------

void BandWidthManagerMainWidget::changeEvent(QEvent* event)
{
    if (event && event->type() == QEvent::LanguageChange)
        Retranslate();
    ZYQCustomMainWindow::changeEvent(event);
}

void BandWidthManagerMainWidget::closeEvent(QCloseEvent* event)
{
    showLoading();
    // The waits below process events, so the timers are stopped first; otherwise a scan or a
    // refresh could start while the cameras are being closed.
    m_durationTimer.stop();
    m_refreshTimer.stop();
    m_detectTimer.stop();
    // The order is stop the grab, wait, close all cameras, wait. The second wait leaves the queue
    // empty and the thread idle before the window goes.
    if (m_bAnalysing)
        SendGrabCommand(false);
    waitForCommands();
    sendCommand(Thread::CmdCloseAll, CollectDeviceRows());
    waitForCommands();
    // Cleared only after the cameras are closed; the destructor then does not try to stop the
    // analysis again.
    m_bAnalysing = false;
    SetControlsState(false);
    m_pLoading->hide();
    ZYQCustomMainWindow::closeEvent(event);
}
