/*
 * Updates the firmware of the ticked cameras, with one worker thread for each, and shows progress
 * and result in the device table. After a confirmation, StartUpgrade() enters the chosen cameras
 * in m_mapRunFailed and starts their workers. The workers report back by signals: an info report
 * can mark a camera as failed, and its end report takes it out of the map. The run lasts until the
 * map is empty; then the controls are unlocked and the device tree is refreshed. Reports carry a
 * camera id, and the row is looked up afresh each time.
 */
#include "FirmwareUpdaterMainWidget.h"

#include "BatchWindowParts.h"
#include "FirmwareUpdaterSelectedWidget.h"
#include "QUpgradeThread.h"
#include "YVSDeviceTree.h"
#include "LocalConfig.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The folder is stored when an update is asked for, not when a file is picked; OnBtnOpen() starts
// its dialog there.
const QString kFolderKey = QStringLiteral("Recording/FirmwareUpdateFolder");
// The layer's camera item type of a Camera Link port, which no listing here reaches.
const int kPortItemType = YVSDeviceTree::ItemRoot;
// The answer that lets an update start; any other leaves the cameras alone.
const int kConfirmed = 1;
const int kConfirmButtons = 3;
// Milliseconds for which events are handled after a run's last end, before the device tree is
// refreshed.
const int kSettleMs = 300;

} // namespace

FirmwareUpdaterMainWidget::FirmwareUpdaterMainWidget(QWidget* parent)
    : BatchMainWidget(parent)
{
    // Init() can fail before CreateWidgets() has run, and SetControlsEnabled() needs the file
    // selector and the button, hence the return.
    YVS_ASSERT(Init(), return);
    SetControlsEnabled(false);
    // Removes a file of this name beside the program at each start. When there is none, remove()
    // returns false and nothing else happens.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/FirmwareExeUpgrading"));
}

FirmwareUpdaterMainWidget::~FirmwareUpdaterMainWidget() = default;

// The cast is not checked: it relies on GetOrCreateWorker() creating the workers of m_pRun as
// QUpgradeThread.
QUpgradeThread* FirmwareUpdaterMainWidget::worker(long lDeviceId) const
{
    return static_cast<QUpgradeThread*>(m_pRun->worker(lDeviceId));
}

// The order matters: connections, layout and texts all use widgets that CreateWidgets() makes.
// When a step fails, the ones after it do not run and the window stays partly built.
bool FirmwareUpdaterMainWidget::Init()
{
    if (!setUpFrame(QStringLiteral(":/YVS/AppIcon/FirmUpdator.png"), 38))
        return false;
    CreateWidgets();
    if (!CreateConnections())
        return false;
    CreateLayout();
    Retranslate();
    return true;
}

void FirmwareUpdaterMainWidget::CreateWidgets()
{
    TableShape shape;
    // The ten widths follow the header labels in Retranslate(). The 0 is the sixth column, the
    // interface type, which is also absent from the popup's columns.
    shape.widths = {38, 100, 149, 110, 160, 0, 115, 54, 155, 163};
    shape.popupColumns = {ColPortId, ColModel, ColUserId, ColSerial, ColMac, ColStatus, ColVersion, ColUpdateStatus};
    // Leaves out column 0 with the check boxes and column 9 with the update status.
    shape.sortable = {1, 2, 3, 4, 5, 6, 7, 8};
    shape.treeItemTypes = {YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemNoCamera, YVSDeviceTree::ItemNetwork,
        YVSDeviceTree::ItemGenTLInterface, YVSDeviceTree::ItemUSBController, YVSDeviceTree::ItemGigECamera,
        YVSDeviceTree::ItemUSBCamera, YVSDeviceTree::ItemCameraLinkCamera};
    // The same layers are asked for again when onDeviceEndUpdate() refreshes the tree, so the two
    // masks have to stay alike.
    shape.nEnumLayers = YV_ENUM_MASK_GIGE_USB;
    shape.nStatusColumn = ColStatus;
    shape.nStretchColumn = ColUpdateStatus;
    shape.nInterfaceColumn = ColInterface;
    shape.nPortColumn = ColPortId;
    shape.nResultColumn = ColUpdateStatus;
    shape.nHeaderHeight = 34;
    shape.nTreeWidth = 210;
    shape.bWordWrap = false;
    setUpDeviceTable(shape, new FirmwareUpdaterSelectedWidget(this));

    m_pFileLabel = new ZYQCustomLabel(this);
    m_pFileLabel->setStyleSheet(QStringLiteral("color: #1F2329;"));
    m_pFileSelector = new ZYQCustomFolderSelectWidget(QString(), this);
    m_pFileSelector->setObjectName(QStringLiteral("ChooseFileBrowserBtn"));
    m_pUpdateBtn = BatchWindowParts::commandButton(this, "UpdateBtn", 86);
    // Made here and not in CreateLayout(), because CreateConnections() runs in between and already
    // needs the back button.
    m_pRun.reset(new BatchRun(this));

    m_pHintIcon = new ZYQCustomLabel(this);
    m_pHintIcon->setFixedSize(24, 24);
    m_pHintIcon->setScaledContents(true);
    m_pHintIcon->setPixmap(QPixmap(QStringLiteral(":/YVS/Hint/information.png")));
    m_pHintText = new ZYQCustomLabel(this);
    m_pHintText->setStyleSheet(QStringLiteral("color: #5F6368;"));
}

// Tries every connection even after one has failed; a single failure makes the result false, and
// with it Init().
bool FirmwareUpdaterMainWidget::CreateConnections()
{
    bool ok = true;
    ok &= bool(connect(
        m_pFileSelector, &ZYQCustomFolderSelectWidget::cSigSearchClicked, this, &FirmwareUpdaterMainWidget::OnBtnOpen));
    ok &= bool(connect(m_pUpdateBtn, &QPushButton::clicked, this, &FirmwareUpdaterMainWidget::OnBtnUpgrade));
    ok &= bool(
        connect(table(), &QTableWidget::itemSelectionChanged, this, &FirmwareUpdaterMainWidget::OnSelectItemChanged));
    ok &= bool(connect(m_pRun->backButton(), &QPushButton::clicked, this, &FirmwareUpdaterMainWidget::onBackClicked));
    return ok;
}

void FirmwareUpdaterMainWidget::CreateLayout()
{
    QWidget* filePage = new QWidget;
    QHBoxLayout* fileLayout = new QHBoxLayout(filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    fileLayout->addWidget(m_pFileLabel);
    fileLayout->addWidget(m_pFileSelector, 1);
    fileLayout->addSpacing(10);
    fileLayout->addWidget(m_pUpdateBtn);
    fileLayout->addSpacing(10);
    fileLayout->addWidget(columnListButton());

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 25, 0);
    layout->setSpacing(0);
    layout->addSpacing(10);
    // The file row becomes a page of the run's stack, so it shares its place in the window with
    // the run's progress.
    layout->addWidget(m_pRun->createStack(filePage));
    layout->addLayout(deviceListsLayout());
    layout->addSpacing(10);
    QHBoxLayout* hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(m_pHintIcon);
    hint->addWidget(m_pHintText, 1);
    layout->addLayout(hint);
    layout->addSpacing(10);
    cSetCentralWidget(central);
}

// Runs from Init() and again at each language change. It sets headers, captions and buttons but
// not the rows, so a result already written to a cell is not translated by it.
void FirmwareUpdaterMainWidget::Retranslate()
{
    setTitle(tr("Firmware Updater"));
    table()->setHorizontalHeaderLabels(
        {QString(), tr("PortID"), tr("Model Name"), tr("Device User ID"), tr("Serial Number"), tr("Interface Type"),
            tr("MAC Address"), tr("Status"), tr("Firmware Version"), tr("Update Status")});
    m_pFileLabel->setText(tr("Update File:"));
    m_pUpdateBtn->setText(tr("Update"));
    m_pHintText->setText(tr("During firmware update, please do not disconnect camera(s) or switch power off."));
    m_pRun->backButton()->setText(tr("Back"));
    m_pRun->caption(BatchRun::Running)->setText(tr(" Updating"));
    m_pRun->caption(BatchRun::Done)->setText(tr(" Updated"));
    m_pRun->caption(BatchRun::Failed)->setText(tr(" Failed"));
}

bool FirmwareUpdaterMainWidget::portColumnAllowed() const
{
    return currentItemType() == kPortItemType;
}

// Wider than portColumnAllowed(): the column is also allowed while all devices are listed.
bool FirmwareUpdaterMainWidget::portColumnAllowedForAll() const
{
    return portColumnAllowed() || currentItemType() == YVSDeviceTree::ItemAllDevices;
}

void FirmwareUpdaterMainWidget::deviceRowRemoved(long lDeviceId)
{
    // Waits for a run of the camera; its end report still reaches the window.
    m_pRun->releaseWorker(lDeviceId, true);
    // The camera stays in m_mapRunFailed here. Its end report takes it out, so a run can finish
    // although the row has gone.
    BatchMainWidget::deviceRowRemoved(lDeviceId);
}

void FirmwareUpdaterMainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    setDeviceId(nRow, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    // Writes only to cells that have an item; a missing one is skipped, not created.
    auto setText = [this, nRow](int column, const QString& text) {
        if (QTableWidgetItem* item = table()->item(nRow, column))
            item->setText(text);
    };
    // The port id is written for Camera Link only and the MAC address for GigE only. For other
    // cameras these cells are left as they are.
    if (info.transportLayer() == int(YV_CAMERALINK_DEVICE))
        setText(ColPortId, names.strPortId);
    setText(ColModel, names.strModel);
    setText(ColUserId, names.strUserId);
    setText(ColSerial, names.strSerial);
    setText(ColInterface, strParent);
    if (info.transportLayer() == int(YV_GIGE_DEVICE))
        setText(ColMac, names.strMac);

    applyDeviceState(nRow, info.nDeviceState);
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    // Stays empty for a layer that none of the branches below covers.
    QString version;
    // These fields have a fixed width and can be full with no ending zero, so the length is
    // bounded by the field's size.
    auto utf8 = [](const char* field, size_t width) { return QString::fromUtf8(field, int(strnlen(field, width))); };
    if (b.nTLayerType == YV_GIGE_DEVICE)
        version = utf8(b.SpecialInfo.stGigEInfo.chDeviceVersion, sizeof b.SpecialInfo.stGigEInfo.chDeviceVersion);
    else if (b.nTLayerType == YV_USB_DEVICE)
        version = utf8(b.SpecialInfo.stUsb3VInfo.chDeviceVersion, sizeof b.SpecialInfo.stUsb3VInfo.chDeviceVersion);
    else if (b.nTLayerType == YV_CAMERALINK_DEVICE)
        version = utf8(b.SpecialInfo.stCamLInfo.chDeviceVersion, sizeof b.SpecialInfo.stCamLInfo.chDeviceVersion);
    setText(ColVersion, version);
}

void FirmwareUpdaterMainWidget::OnSelectItemChanged()
{
}

void FirmwareUpdaterMainWidget::OnBtnOpen()
{
    const QString folder = LocalConfig::value(kFolderKey, QString()).toString();
    const QString file = YVSInterface::getOpenFileName(
        this, tr("Select Update File"), folder, tr("Update File(*.dav *.bin)"), nullptr, QFileDialog::Options());
    // Cancelling the dialog gives an empty name, which keeps the file chosen before.
    if (!file.isEmpty())
        m_pFileSelector->setText(file);
}

void FirmwareUpdaterMainWidget::OnShowMsg(QString strTitle, QString strContent, QString strDetail)
{
    ZYQCustomMessageBox::simple(this, strContent, strDetail, strTitle.isEmpty() ? tr("Prompt") : strTitle, 0, false);
}

void FirmwareUpdaterMainWidget::updateCommands()
{
    // A run keeps them locked until its last end, whatever the ticks do meanwhile.
    SetControlsEnabled(m_mapRunFailed.isEmpty() && visibleCheckedCount() > 0);
}

void FirmwareUpdaterMainWidget::SetControlsEnabled(bool bEnabled)
{
    m_pFileSelector->setEnabled(bEnabled);
    m_pUpdateBtn->setEnabled(bEnabled);
}

// Locks or frees what could change the choice of cameras during a run: the row boxes, the header's
// box and the tree, and with them the back button.
void FirmwareUpdaterMainWidget::SetRowBoxesEnabled(bool bEnabled)
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (!table()->IsHaveCheckBox(row, ColCheck))
            continue;
        // Only a free camera's box comes back: one in use or out of reach stays off.
        const QTableWidgetItem* status = table()->item(row, ColStatus);
        // The state is read from the sort key, which does not change with the language as the
        // shown text may. A row without a status item counts as not free.
        const bool free = status && status->data(BatchDeviceTable::kSortKeyRole).toInt() == BatchDeviceTable::StateFree;
        table()->setCheckBoxEnable(row, ColCheck, bEnabled && free);
    }
    checkHeader()->setEnabled(bEnabled);
    deviceTree()->setEnabled(bEnabled);
    m_pRun->backButton()->setEnabled(bEnabled);
}

void FirmwareUpdaterMainWidget::OnBtnUpgrade()
{
    const QString path = m_pFileSelector->text();
    if (path.isEmpty()) {
        OnShowMsg(tr("Error"), tr("Please select the update file."), QString());
        return;
    }
    // Keeps the part before the last slash: "/home/fw/cam.dav" stores "/home/fw". This happens
    // before the question, so the folder is remembered even if the user declines.
    LocalConfig::setValue(kFolderKey, path.left(path.lastIndexOf(QLatin1Char('/'))));
    const int answer = ZYQCustomMessageBox::information(this,
        tr("Firmware update is irrevocable. Confirm to continue?"), tr("Prompt"), kConfirmButtons, QString(), false);
    if (answer == kConfirmed)
        StartUpgrade();
}

void FirmwareUpdaterMainWidget::StartUpgrade()
{
    // Goes before the collecting, so that the devices are taken from the rows that remain.
    removeLostRows(false);
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(table(), deviceTree());
    // The ticked rows may have been among those just removed. Nothing is locked yet, so leaving
    // here needs no undoing.
    if (devices.isEmpty())
        return;
    awaitResults(devices);
    SetControlsEnabled(false);
    SetRowBoxesEnabled(false);
    const QString path = m_pFileSelector->text();
    m_mapRunFailed.clear();
    // Every camera belongs to the run from here: one whose worker is slow to
    // begin keeps it going while the others have already ended.
    for (const StructDeviceInfo& info : devices)
        m_mapRunFailed.insert(info.nCameraID, false);
    // Comes before the first worker starts, because begin and end reports are counted in m_pRun.
    m_pRun->start();
    for (const StructDeviceInfo& info : devices) {
        QUpgradeThread* worker = GetOrCreateWorker(info.nCameraID);
        // The camera and the file are handed over before the thread starts, so it has both from
        // its first step.
        worker->SetUpgradeInfo(info, path);
        worker->start(QThread::InheritPriority);
    }
    // Clears the results of the last run. Signals emitted in a worker's thread are queued for this
    // one, so new reports are handled after this function has returned and are not wiped here.
    ClearResultColumn();
}

// The lambda ties a worker's four reports to this window. It must run once per worker: connected
// twice, each begin report would be counted twice by begun().
QUpgradeThread* FirmwareUpdaterMainWidget::GetOrCreateWorker(long lDeviceId)
{
    return m_pRun->workerFor<QUpgradeThread>(lDeviceId, [this](QUpgradeThread* worker) {
        connect(worker, &QUpgradeThread::SigDeviceBeginUpgarde, this, &FirmwareUpdaterMainWidget::onDeviceBeginUpdate);
        connect(worker, &QUpgradeThread::SigDeviceEndUpgrade, this, &FirmwareUpdaterMainWidget::onDeviceEndUpdate);
        connect(worker, &QUpgradeThread::SigDeviceUpgradeInfo, this, &FirmwareUpdaterMainWidget::onDeviceUpgradeInfo);
        connect(worker, &QUpgradeThread::SigDeviceUpgradeProgress, this,
            &FirmwareUpdaterMainWidget::onDeviceUpdateProgress);
    });
}

void FirmwareUpdaterMainWidget::ClearResultColumn()
{
    BatchDeviceTable::clearColumn(table(), ColUpdateStatus);
}

void FirmwareUpdaterMainWidget::onDeviceBeginUpdate(long lCamerID)
{
    // Kept apart from the rows: a camera whose row goes during its run still ends it.
    if (!m_mapRunFailed.contains(lCamerID))
        return; // not a camera of this run
    m_pRun->begun();
    const int row = findDeviceRow(lCamerID);
    // Starts as a success; onDeviceUpgradeInfo() turns it to false when a failure is reported. A
    // camera without a row has no cell to mark.
    if (QTableWidgetItem* item = row >= 0 ? table()->item(row, ColUpdateStatus) : nullptr)
        item->setData(kSuccessRole, true);
}

// Shows the percentage as a bar in the update status cell. The bar stays until an info or end
// report hides it.
void FirmwareUpdaterMainWidget::onDeviceUpdateProgress(long nDeviceID, int nPercent)
{
    const int row = findDeviceRow(nDeviceID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColUpdateStatus) : nullptr;
    if (!item)
        return;
    // The bar takes the same cell, so the text makes way for it.
    item->setText(QString());
    table()->setProgressBarVisible(row, ColUpdateStatus, true, 0, 100);
    table()->updateProgressBarValue(row, ColUpdateStatus, nPercent);
}

// Shows a worker's message in the row and notes a failure for the end report. The map is updated
// before the row is looked up, so a failure counts even when the row has gone. A later message
// without a failure does not set the mark back.
void FirmwareUpdaterMainWidget::onDeviceUpgradeInfo(long nDeviceID, QString strMsg, bool bFailed)
{
    if (bFailed && m_mapRunFailed.contains(nDeviceID))
        m_mapRunFailed[nDeviceID] = true;
    const int row = findDeviceRow(nDeviceID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColUpdateStatus) : nullptr;
    if (!item)
        return;
    item->setData(kSuccessRole, !bFailed);
    if (bFailed) {
        // The cell shows one line, so the line breaks are dropped there: "A\r\nB" reads "AB". The
        // tip keeps the message whole.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
        table()->setDetailTip(row, ColUpdateStatus, tr("The Reasons of failure :") + QStringLiteral("\r\n") + strMsg);
    } else {
        item->setText(strMsg);
        item->setForeground(QBrush(Qt::black));
    }
    table()->setProgressBarVisible(row, ColUpdateStatus, false, 0, 100);
}

// Closes one camera's part of the run. The last camera to end also unlocks the window and has the
// tree refreshed.
void FirmwareUpdaterMainWidget::onDeviceEndUpdate(long lCameraID)
{
    if (!m_mapRunFailed.contains(lCameraID))
        return; // not a camera of this run
    // Reads the mark and removes the camera in one step, so a second end report for it stops at
    // the check above and is not counted again.
    const bool failed = m_mapRunFailed.take(lCameraID);
    m_pRun->ended(failed);
    const bool last = m_mapRunFailed.isEmpty();
    if (last) {
        SetControlsEnabled(true);
        SetRowBoxesEnabled(true);
    }
    const int row = findDeviceRow(lCameraID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColUpdateStatus) : nullptr;
    // A failed camera keeps the reason that onDeviceUpgradeInfo() wrote in its cell.
    if (!failed && item) {
        item->setText(tr("Upgraded."));
        item->setForeground(QBrush(Qt::black));
    }
    if (item)
        table()->setProgressBarVisible(row, ColUpdateStatus, false, 0, 100);
    // What follows happens once a run, not once a camera.
    if (!last)
        return;
    endAwaitingResults();
    QElapsedTimer settle;
    settle.start();
    // processEvents() returns as soon as nothing is pending, so it is called again until the time
    // is up. After 120 ms it gets at most 180 more. Other slots of this window can run from in
    // here, before the refresh below.
    while (settle.elapsed() < kSettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSettleMs - int(settle.elapsed()));
    deviceTree()->updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
}

void FirmwareUpdaterMainWidget::onBackClicked()
{
    m_pRun->showCommandPage();
}

void FirmwareUpdaterMainWidget::closeEvent(QCloseEvent* event)
{
    // Between one camera's end and another's begin the updating count is 0 mid-run.
    if (!m_mapRunFailed.isEmpty() && m_pRun->anyWorkerRunning()) {
        // Both conditions have to hold to keep the window open. Cameras left in the map do not
        // block closing once no worker is running.
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void FirmwareUpdaterMainWidget::changeEvent(QEvent* event)
{
    // A language change can arrive before the table has been set up; Init() sets the texts itself
    // at its end.
    if (event->type() == QEvent::LanguageChange && table())
        Retranslate();
    ZYQCustomMainWindow::changeEvent(event);
}
