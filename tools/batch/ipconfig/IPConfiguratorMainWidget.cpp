/*
 * Lets the user change the IP settings and the user ID of GigE cameras, one at a time or as a
 * batch. The device tree supplies the camera records, fillDeviceRow turns them into table rows,
 * and ticked or double-clicked rows lead to one of two dialogs. When a dialog reports OK, its
 * parameters go to the worker thread and startRun shows a loading dialog whose event loop handles
 * the worker's signals. Results return by camera ID, so they find their row even if it has moved.
 * OnEndSaveThread ends the run, closes the loading dialog and carries out a close that was
 * postponed meanwhile.
 */
#include "IPConfiguratorMainWidget.h"

#include "BatchWindowParts.h"
#include "IPConfiguratorSelectedWidget.h"
#include "QBatchSettingDlg.h"
#include "QSaveThread.h"
#include "QSetIpAddrDlg.h"
#include "StructIpConfigParam.h"
#include "YVSDeviceTree.h"
#include "LocalConfig.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstring>

// Outside any namespace, as the resource initialiser's name requires.
static void registerIpConfigResources()
{
    Q_INIT_RESOURCE(ipconfig);
}

IPConfiguratorMainWidget::IPConfiguratorMainWidget(QWidget* parent)
    : BatchMainWidget(parent)
{
    // Comes before initUI, which asks for images by their resource paths.
    registerIpConfigResources();
    YVS_ASSERT(initUI(), return);
}

IPConfiguratorMainWidget::~IPConfiguratorMainWidget()
{
    // A run still going stops at its next step; its results for this window
    // are dropped meanwhile, so a worker waiting on one never waits on us.
    if (m_pSaveThread) {
        m_pSaveThread->requestStop();
        // Stops later signals from reaching this window; a blocking call that was already posted
        // is dealt with by the loop below.
        disconnect(m_pSaveThread, nullptr, this, nullptr);
        // wait(50) returns false while the thread still runs. Discarding a posted blocking call
        // releases the worker waiting on it, so the loop alternates the two until the thread has
        // ended.
        while (!m_pSaveThread->wait(50))
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
    // A QThread must have finished before it is destroyed, hence the wait above.
    delete m_pSaveThread;
    m_pSaveThread = nullptr;
}

// The static bit is tested first and so wins if both bits are set; a value with neither bit reads
// as LLA.
QString IPConfiguratorMainWidget::ipConfigText(unsigned nBits)
{
    if (nBits & YV_IP_CURRENT_STATIC)
        return tr("Static IP");
    if (nBits & YV_IP_CURRENT_DHCP)
        return tr("DHCP");
    return tr("LLA");
}

// Builds the window in an order that matters: the table and widgets must exist before they are
// connected, laid out and given texts. Returns false when the frame or a connection fails, leaving
// the later steps undone.
bool IPConfiguratorMainWidget::initUI()
{
    if (!setUpFrame(QStringLiteral(":/YVS/AppIcon/IPConfig.png"), 38, false))
        return false;

    // Columns are counted from 0 in the order of the header labels in retranslateTexts, so the
    // twelve widths must keep that order: index 0 is the checkbox, index 4 the interface type,
    // index 11 the configuration status.
    TableShape shape;
    // "IP Configuration" needs more than its 90 pixels to show whole.
    shape.widths = {38, 140, 70, 115, 0, 115, 55, 122, 105, 115, 100, 105};
    shape.popupColumns = {ColModel, ColUserId, ColSerial, ColMac, ColStatus, ColIpConfig, ColIpAddress, ColMask,
        ColGateway, ColConfigStatus};
    // These are plain column indexes, model name to IP address; they must be adjusted by hand if a
    // column is inserted or moved.
    shape.sortable = {1, 2, 3, 4, 5, 6, 7, 8};
    shape.treeItemTypes = {YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemNoCamera, YVSDeviceTree::ItemNetwork,
        YVSDeviceTree::ItemGigECamera};
    shape.nEnumLayers = YV_GIGE_DEVICE;
    shape.nStatusColumn = ColStatus;
    shape.nStretchColumn = ColConfigStatus;
    shape.nInterfaceColumn = ColInterface;
    shape.nResultColumn = ColConfigStatus;
    setUpDeviceTable(shape, new IPConfiguratorSelectedWidget(this));
    table()->setContextMenuPolicy(Qt::CustomContextMenu);

    m_pForceIpBtn = new ZYQCustomPushButton(this, 1);
    m_pForceIpBtn->setObjectName(QStringLiteral("ForceIpBtn"));
    m_pForceIpBtn->cSetBorderColor("#D0DF00", 3);
    m_pForceIpBtn->cSetFontSize(13);
    // Light text on the dark window, still readable when disabled.
    m_pForceIpBtn->cSetFontColor("#F2F3F5", ZYQCustom::StatusNormal);
    m_pForceIpBtn->cSetFontColor("#D0DF00", ZYQCustom::StatusHover);
    m_pForceIpBtn->cSetFontColor("#A3A8B0", ZYQCustom::StatusDisabled);
    m_pForceIpBtn->setFixedSize(84, 26);

    // Created without a parent, unlike the dialogs below, so the destructor has to delete it.
    m_pSaveThread = new QSaveThread;
    m_pSingleDlg = new QSetIpAddrDlg(this);
    m_pBatchDlg = new QBatchSettingDlg(this);
    m_pLoading = new ZYQCustomLoadingDialog(this);

    m_pHintIcon = new ZYQCustomLabel(this);
    m_pHintIcon->setFixedSize(24, 24);
    m_pHintIcon->cSetBorderImage(QStringLiteral(":/YVS/Hint/information.png"));
    m_pHintLabel = new ZYQCustomLabel(this);
    m_pHintLabel->cSetFontColor("#A6A6A6");
    m_pHintLabel->cSetFontSize(12);

    if (!initConnections())
        return false;
    initLayout();
    retranslateTexts();
    // The cameras are requested last, when the table, the connections and the texts are in place.
    deviceTree()->updateDeviceTypes(YV_GIGE_DEVICE, true);
    m_pForceIpBtn->setEnabled(false);
    return true;
}

// Uses &= rather than &&, so a failed connection does not keep the later ones from being tried;
// the result is true only if all succeeded.
bool IPConfiguratorMainWidget::initConnections()
{
    bool ok = true;
    ok &= bool(
        connect(table(), &QTableWidget::itemSelectionChanged, this, &IPConfiguratorMainWidget::OnSelectItemChanged));
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigEndThread, this, &IPConfiguratorMainWidget::OnEndSaveThread));
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigRefresh, this, &IPConfiguratorMainWidget::RefreshDevices));
    // The worker stands still until the slot has returned in the GUI thread. Such a signal must
    // not be emitted from the GUI thread itself, which would then wait for itself forever.
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigShowBatchInfo, this, &IPConfiguratorMainWidget::OnSettingResult,
        Qt::BlockingQueuedConnection));
    // Blocking here holds the run until the user has dismissed the message box.
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigShowMsg, this, &IPConfiguratorMainWidget::OnShowMsg,
        Qt::BlockingQueuedConnection));
    ok &= bool(connect(m_pForceIpBtn, &QPushButton::clicked, this, &IPConfiguratorMainWidget::OnForceIpBtn));
    ok &= bool(connect(m_pSingleDlg, &QSetIpAddrDlg::SigOk, this, &IPConfiguratorMainWidget::OnSingleSettingBtnOk));
    ok &= bool(connect(m_pBatchDlg, &QBatchSettingDlg::SigOk, this, &IPConfiguratorMainWidget::OnBatchSettingBtnOk));
    ok &= bool(
        connect(table(), &QTableWidget::itemDoubleClicked, this, &IPConfiguratorMainWidget::OnTreeDoubleClicked));
    return ok;
}

// Stacks the command row, the device lists and the hint line from top to bottom; the stretch in
// the command row pushes the column list button to the right edge.
void IPConfiguratorMainWidget::initLayout()
{
    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 8, 18, 0);
    layout->setSpacing(0);
    layout->addSpacing(7);
    QHBoxLayout* commands = new QHBoxLayout;
    commands->setContentsMargins(0, 0, 0, 0);
    commands->addWidget(m_pForceIpBtn);
    commands->addStretch();
    commands->addWidget(columnListButton());
    layout->addLayout(commands);
    layout->addSpacing(15);
    layout->addLayout(deviceListsLayout());
    layout->addSpacing(10);
    QHBoxLayout* hint = new QHBoxLayout;
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(0);
    hint->addWidget(m_pHintIcon);
    hint->addSpacing(10);
    hint->addWidget(m_pHintLabel);
    hint->addStretch();
    layout->addLayout(hint);
    layout->addSpacing(10);
    cSetCentralWidget(central);
}

// Runs once during setup and again on each language change, so a text set here must not depend on
// being set for the first time.
void IPConfiguratorMainWidget::retranslateTexts()
{
    setTitle(tr("IP Configurator"));
    m_pForceIpBtn->setText(tr("Modify IP"));
    table()->setHorizontalHeaderLabels({QString(), tr("Model Name"), tr("Device User ID"), tr("Serial Number"),
        tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("IP Configuration"), tr("IP Address"),
        tr("Subnet Mask"), tr("Gateway"), tr("Config Status")});
    m_pHintLabel->setText(tr("Double-click any place in a row which contains camera information to configure the "
                             "selected camera's IP address."));
    // The configuration texts of the rows follow the language too.
    for (int row = 0; row < BatchDeviceTable::rowsWithCheckbox(table()); ++row) {
        // The text is worked out again from the camera's record, because the cell holds only the
        // translated word. A row whose record has a negative ID keeps its old text.
        const StructDeviceInfo info = getDeviceInfo(BatchDeviceTable::deviceId(table(), row));
        if (QTableWidgetItem* item = table()->item(row, ColIpConfig))
            if (info.nCameraID >= 0)
                item->setText(ipConfigText(info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIpCfg));
    }
}

const BatchDeviceTable::StateClasses& IPConfiguratorMainWidget::stateClasses() const
{
    return BatchDeviceTable::ipConfiguratorStates();
}

// fillDeviceRow ticks new rows while the header is ticked. Clearing the header once the ticked
// rows are below the limit, say 3 with a limit of 4, keeps the next camera to appear from being
// ticked unasked.
void IPConfiguratorMainWidget::deviceRowRemoved(long lDeviceId)
{
    Q_UNUSED(lDeviceId)
    if (unsigned(checkedRowCount()) < deviceLimit())
        checkHeader()->setCheckState(0, Qt::Unchecked, false);
    // Ticked rows alone are not enough: during a run the button stays disabled, so no second run
    // can be started from it.
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(table()) && !m_pSaveThread->isRunning());
}

void IPConfiguratorMainWidget::deviceRowKept(long lDeviceId)
{
    Q_UNUSED(lDeviceId)
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(table()) && !m_pSaveThread->isRunning());
}

// Writes one camera's record into an existing row, for a new camera as well as for a changed one.
// The ID goes in first because the other methods find a camera's row and record through it.
void IPConfiguratorMainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    setDeviceId(nRow, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    const YV_GIGE_DEVICE_INFO& g = info.stDevInfo.SpecialInfo.stGigEInfo;
    // The window formats the MAC itself, whatever the record's transport says.
    const quint32 high = info.stDevInfo.nMacAddrHigh, low = info.stDevInfo.nMacAddrLow;
    // The high word carries the first two bytes in its lower half and the low word the other four:
    // high 0x0011 with low 0x22334455 gives 00:11:22:33:44:55.
    const QString mac = QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", (high >> 8) & 0xFF, high & 0xFF,
        (low >> 24) & 0xFF, (low >> 16) & 0xFF, (low >> 8) & 0xFF, low & 0xFF);
    const QString texts[] = {names.strModel, names.strUserId, names.strSerial, strParent, mac};
    // Relies on ColModel to ColMac being consecutive and in the order of texts; the column minus
    // ColModel is the index.
    for (int column = ColModel; column <= ColMac; ++column) {
        QTableWidgetItem* item = table()->item(nRow, column);
        if (!item)
            return;
        item->setText(texts[column - ColModel]);
    }
    const BatchDeviceTable::StateClasses& classes = stateClasses();
    const BatchDeviceTable::State state = BatchDeviceTable::classify(classes, info.nDeviceState);
    if (BatchDeviceTable::isCheckable(classes, state)) {
        // A ticked header passes its tick on to this row, but only while the number of ticked rows
        // is below the device limit.
        table()->setCheckBoxEnable(nRow, ColCheck, true);
        if (checkHeader()->checkState(0) == Qt::Checked && unsigned(checkedRowCount()) < deviceLimit())
            table()->setCellCheckState(nRow, ColCheck, Qt::Checked, false);
    } else {
        // The tick is taken away before the box is disabled; otherwise a camera that cannot be
        // configured would still count as checked.
        table()->setCellCheckState(nRow, ColCheck, Qt::Unchecked, false);
        table()->setCheckBoxEnable(nRow, ColCheck, false);
    }
    onCellCheckStateChanged(nRow, ColCheck);
    if (QTableWidgetItem* item = table()->item(nRow, ColStatus)) {
        item->setIcon(QIcon(BatchDeviceTable::stateIcon(state)));
        // The status cell shows an icon, so the state's number is stored as the key to sort by.
        item->setData(BatchDeviceTable::kSortKeyRole, int(state));
    }
    if (QTableWidgetItem* item = table()->item(nRow, ColIpConfig))
        item->setText(ipConfigText(g.nCurrentIpCfg));
    // Same scheme as above: the three values must follow the column order from ColIpAddress to
    // ColGateway.
    const quint32 addresses[] = {g.nCurrentIp, g.nCurrentSubNetMask, g.nDefultGateWay};
    for (int column = ColIpAddress; column <= ColGateway; ++column)
        if (QTableWidgetItem* item = table()->item(nRow, column))
            item->setText(YVSInterface::numIP2StrIP(int(addresses[column - ColIpAddress])));
    // Selects the first row filled while nothing has been selected yet, and selects the remembered
    // row again when it is refilled. selectRow emits no signal if the selection does not change,
    // hence the direct call to the slot.
    if (nRow == m_nSelectedRow || m_nSelectedRow < 0) {
        table()->selectRow(nRow);
        if (nRow == m_nSelectedRow)
            OnSelectItemChanged();
    }
}

// An invalid index leaves the remembered row as it was, so a cleared selection can be restored by
// fillDeviceRow.
void IPConfiguratorMainWidget::OnSelectItemChanged()
{
    const QModelIndex current = table()->currentIndex();
    if (current.isValid())
        m_nSelectedRow = current.row();
}

void IPConfiguratorMainWidget::updateCommands()
{
    // Ticked rows under other adapters count too.
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(table()));
}

void IPConfiguratorMainWidget::RefreshDevices()
{
    deviceTree()->updateDeviceTypes(YV_GIGE_DEVICE, true);
}

void IPConfiguratorMainWidget::OnShowMsg(QString strTitle, QString strContent)
{
    ZYQCustomMessageBox::simple(this, strContent, QString(), strTitle, 0, false);
}

// Hidden rows are passed over even when ticked; -1 means that no visible row is ticked.
int IPConfiguratorMainWidget::firstCheckedRow() const
{
    for (int row = 0; row < BatchDeviceTable::rowsWithCheckbox(table()); ++row)
        if (!table()->isRowHidden(row) && table()->cellCheckState(row, ColCheck) == Qt::Checked)
            return row;
    return -1;
}

// If the tree has no usable record for the ID, a default record is returned instead of a partly
// filled one. Callers test nCameraID for a negative value.
StructDeviceInfo IPConfiguratorMainWidget::getDeviceInfo(long lCamID) const
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(deviceTree()->findCameraItem(lCamID), &info))
        return StructDeviceInfo();
    return info;
}

void IPConfiguratorMainWidget::clearConfigStatus(bool bSuccessOnly)
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        QTableWidgetItem* item = table()->item(row, ColConfigStatus);
        if (!item)
            break;
        // The role holds true after a success, false after a failure and nothing before a result.
        // The last two both read as false, so failures survive a pass for successes only.
        if (bSuccessOnly && !item->data(kSuccessRole).toBool())
            continue;
        item->setText(QString());
        item->setData(kSuccessRole, QVariant());
        table()->setDetailTip(row, ColConfigStatus, QString());
    }
}

// The size is settled first because the position depends on it. With the window's centre at (500,
// 400) and a dialog of 300 by 200, rect().center() is (149, 99) and the dialog moves to (351,
// 301).
void IPConfiguratorMainWidget::centreDialog(QWidget* dialog)
{
    dialog->adjustSize();
    dialog->move(frameGeometry().center() - dialog->rect().center());
}

void IPConfiguratorMainWidget::openSingleDialog(long lCamID)
{
    // Must be set before exec(), since OnSingleSettingBtnOk reads it to learn which camera is
    // meant.
    m_lDialogCamera = lCamID;
    m_pSingleDlg->setDeviceInfo(getDeviceInfo(lCamID));
    centreDialog(m_pSingleDlg);
    m_pSingleDlg->exec();
}

// Old rows and results are cleared first, so the row number taken afterwards still fits the table.
// One ticked camera opens the single dialog; several open the batch dialog, filled in from the
// first visible ticked one.
void IPConfiguratorMainWidget::OnForceIpBtn()
{
    removeLostRows(false);
    clearConfigStatus();
    const int row = firstCheckedRow();
    if (row < 0)
        return;
    const long id = BatchDeviceTable::deviceId(table(), row);
    if (BatchDeviceTable::checkedCount(table()) == 1) {
        openSingleDialog(id);
        return;
    }
    m_pBatchDlg->setDeviceInfo(getDeviceInfo(id));
    centreDialog(m_pBatchDlg);
    m_pBatchDlg->exec();
}

// Works on the clicked row whether or not it is ticked. A row without an enabled checkbox is
// ignored, which excludes cameras that fillDeviceRow found not checkable.
void IPConfiguratorMainWidget::OnTreeDoubleClicked(QTableWidgetItem* item)
{
    const int row = item && item->tableWidget() == table() ? item->row() : -1;
    if (row < 0 || !table()->IsHaveCheckBox(row, ColCheck) || !table()->cellCheckEnable(row, ColCheck))
        return;
    openSingleDialog(BatchDeviceTable::deviceId(table(), row));
}

void IPConfiguratorMainWidget::OnSingleSettingBtnOk()
{
    StructIpConfigParam param;
    m_pSingleDlg->getIpConfigParam(param);
    // The camera the dialog was opened for, never another checked row.
    if (m_lDialogCamera < 0 || BatchDeviceTable::findDeviceRow(table(), m_lDialogCamera) < 0)
        return;
    const StructDeviceInfo current = getDeviceInfo(m_lDialogCamera);
    if (current.nCameraID < 0)
        return;
    // Starts as a copy, so whatever the dialog does not edit stays equal to the current record;
    // the worker receives both.
    StructDeviceInfo wanted = current;
    YV_GIGE_DEVICE_INFO& g = wanted.stDevInfo.SpecialInfo.stGigEInfo;
    if (param.nIpCfgType == StructIpConfigParam::TypeStatic) {
        g.nCurrentIpCfg = StructIpConfigParam::TypeStatic;
        g.nCurrentIp = param.nIpAddr;
        g.nCurrentSubNetMask = param.nSubnetMask;
        g.nDefultGateWay = param.nGateway;
    } else {
        // Any type other than static or DHCP becomes LLA. In both cases the address fields keep
        // the camera's present values.
        g.nCurrentIpCfg = param.nIpCfgType == StructIpConfigParam::TypeDHCP ? StructIpConfigParam::TypeDHCP
                                                                            : StructIpConfigParam::TypeLLA;
    }
    // Zeroed first, so that no bytes of a longer old name remain behind a shorter new one.
    std::memset(g.chUserDefinedName, 0, sizeof g.chUserDefinedName);
    auto* name = reinterpret_cast<unsigned char*>(g.chUserDefinedName);
    if (LocalConfig::encodingType() != 0)
        YVSInterface::string2UcharLocale(param.strUserID, name, 15);
    else
        YVSInterface::string2Uchar(param.strUserID, name, 15, "UTF-8");
    // Gathers every camera in the tree that has a record, ticked or not, in addition to the one
    // being changed.
    QList<StructDeviceInfo> all;
    for (QTreeWidgetItemIterator it(deviceTree()); *it; ++it) {
        StructDeviceInfo info;
        if (deviceTree()->isCameraItem(*it) && BatchDeviceTable::recordOf(*it, &info))
            all << info;
    }
    m_pSaveThread->SetSingleParam(all, current, wanted);
    // Has to precede startRun, which returns only after the loading dialog has closed;
    // OnEndSaveThread makes the matching endAwaitingResults call.
    awaitResults({current});
    startRun();
}

// Returns an empty string if the batch may go ahead, otherwise the finished message naming each
// camera that stands in the way. Only a static configuration is checked, and only its start
// address.
QString IPConfiguratorMainWidget::camerasOutOfSubnet(
    const QList<StructDeviceInfo>& devices, const StructIpConfigParam& param)
{
    if (param.nIpCfgType != StructIpConfigParam::TypeStatic || devices.isEmpty())
        return QString();
    // The batch dialog asked about the first camera's adapter only.
    auto subnet = [](const StructNicInfo& nic) { return quint32(nic.nIPAddress) & quint32(nic.nSubnetMask); };
    const StructNicInfo& asked = devices.first().stNicInfo;
    QStringList lines;
    for (const StructDeviceInfo& device : devices) {
        const StructNicInfo& nic = device.stNicInfo;
        // A camera passes if its adapter address is unknown (-1), if its adapter shares the first
        // camera's subnet, or if the start address lies in its own adapter's subnet. With the
        // first adapter in subnet A, another in B and a start address in A, the cameras on B are
        // listed.
        if (nic.nIPAddress == -1 || subnet(nic) == subnet(asked)
            || (param.nIpAddr & quint32(nic.nSubnetMask)) == subnet(nic))
            continue;
        const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(device);
        lines << tr("%1 (%2): network adapter %3")
                     .arg(names.strModel, names.strSerial, YVSInterface::numIP2StrIP(nic.nIPAddress));
    }
    if (lines.isEmpty())
        return QString();
    return tr("The start IP address %1 lies outside the subnet of the network adapter these cameras were found on:")
               .arg(YVSInterface::numIP2StrIP(int(param.nIpAddr)))
        + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')
        + tr("No camera was changed. Modify the cameras of each network adapter in a batch of their own.");
}

void IPConfiguratorMainWidget::OnBatchSettingBtnOk()
{
    // Disabled before anything else; a refusal enables it again below, a run does so in
    // OnEndSaveThread.
    m_pForceIpBtn->setEnabled(false);
    StructIpConfigParam param;
    m_pBatchDlg->getIpConfigParam(param);
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(table(), deviceTree());
    // A camera sent an address outside its adapter's subnet falls out of reach:
    // refused before anything is written.
    const QString refused = camerasOutOfSubnet(devices, param);
    if (!refused.isEmpty()) {
        OnShowMsg(tr("Prompt"), refused);
        m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(table()));
        return;
    }
    awaitResults(devices);
    m_pSaveThread->SetBatchParam(devices, param);
    startRun();
}

void IPConfiguratorMainWidget::startRun()
{
    // The worker may finish before exec() is reached. Its end signal is queued to this thread, so
    // accept() is still called inside the dialog's loop and not too early.
    m_pSaveThread->start(QThread::InheritPriority);
    m_pLoading->SetLabelText(tr("Configuring..."));
    // The worker's results are queued: they are handled inside this loop.
    m_pLoading->exec();
}

// Runs in the GUI thread while the worker waits. A result for a camera that no longer has a row is
// dropped.
void IPConfiguratorMainWidget::OnSettingResult(long lCamID, QString strMsg, bool bFailed)
{
    const int row = BatchDeviceTable::findDeviceRow(table(), lCamID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColConfigStatus) : nullptr;
    if (!item)
        return;
    if (bFailed) {
        // The cell shows the message on one line, so "A\r\nB" becomes "AB"; the detail tip keeps
        // the line breaks.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        table()->setDetailTip(row, ColConfigStatus, tr("The Reasons of Failure :") + QStringLiteral("\r\n") + strMsg);
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
        item->setData(kSuccessRole, false);
        return;
    }
    item->setText(strMsg);
    table()->setDetailTip(row, ColConfigStatus, strMsg);
    item->setForeground(QBrush(Qt::black));
    item->setData(kSuccessRole, true);
    // Successes go after a while; a failure stays until the next "Modify IP".
    QTimer::singleShot(5000, this, [this] {
        // Each success starts its own timer, but the first to fire clears all successes: with
        // results at 0 and 3 seconds, both vanish at 5. Having this window as context, the timer
        // does nothing once the window is gone.
        clearConfigStatus(true);
        removeLostRows(true);
    });
}

void IPConfiguratorMainWidget::OnEndSaveThread()
{
    endAwaitingResults();
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(table()));
    // Ends the exec() in startRun, which then returns to the slot that started the run.
    m_pLoading->accept();
    if (m_bCloseAfterRun) {
        // The body has ended; only the thread's own exit is left.
        m_pSaveThread->wait();
        // closeEvent tests isRunning() again, so without the wait above this close could be turned
        // down like the first one.
        close();
    }
}

void IPConfiguratorMainWidget::changeEvent(QEvent* event)
{
    // Change events can arrive before initUI has created the table, hence the test for null.
    if (event->type() == QEvent::LanguageChange && table())
        retranslateTexts();
    if (m_pLoading)
        m_pLoading->SetLabelText(tr("Configuring..."));
    ZYQCustomMainWindow::changeEvent(event);
}

void IPConfiguratorMainWidget::closeEvent(QCloseEvent* event)
{
    // The GUI thread never waits on a run: it asks it to stop and closes at its end.
    if (m_pSaveThread && m_pSaveThread->isRunning()) {
        m_pSaveThread->requestStop();
        // Tells OnEndSaveThread to repeat the close that is ignored here.
        m_bCloseAfterRun = true;
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

// The event is accepted and not handed to the base class, so neither its default handling nor a
// parent widget sees the key.
void IPConfiguratorMainWidget::keyPressEvent(QKeyEvent* event)
{
    // No key acts on this window; Escape does not close it.
    event->accept();
}
