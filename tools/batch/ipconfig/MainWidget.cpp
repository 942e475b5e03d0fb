/*
 * Shows GigE cameras in a checkable table and changes their IP settings through a worker thread.
 * The device tree is the source of the records: its new, update and delete signals fill, refresh
 * and remove table rows, and slots look a camera up again by its id because rows move. An accepted
 * dialog hands its parameters to the worker, then startRun starts it and holds a loading dialog
 * open until the worker's end signal. Results come back through blocking queued signals, so the
 * worker stands still while the window handles one. The destructor and closeEvent both have to
 * respect that.
 */
#include "MainWidget.h"

#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "IPConfiguratorSelectedWidget.h"
#include "QBatchSettingDlg.h"
#include "QSaveThread.h"
#include "QSetIpAddrDlg.h"
#include "StructIpConfigParam.h"
#include "ToolAppShell.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSettings>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstring>
#include <new>

// Outside any namespace, as the resource initialiser's name requires.
static void registerIpConfigResources()
{
    Q_INIT_RESOURCE(ipconfig);
}

namespace {

// Bit i shows the column at popup index i. 757 is 512+128+64+32+16+4+1, so bits 0, 2, 4, 5, 6, 7
// and 9 are set, and the user ID, MAC and gateway columns (bits 1, 3 and 8) start hidden.
const int kDefaultShowFlags = 757;
const QString kShowFlagsKey = QStringLiteral("View/MultiIPConfiguratorShowFlage");
// Popup index -> table column.
const int kPopupColumns[] = {MainWidget::ColModel, MainWidget::ColUserId, MainWidget::ColSerial, MainWidget::ColMac,
    MainWidget::ColStatus, MainWidget::ColIpConfig, MainWidget::ColIpAddress, MainWidget::ColMask,
    MainWidget::ColGateway, MainWidget::ColConfigStatus};
// "IP Configuration" needs more than its 90 pixels to show whole.
const int kColumnWidths[MainWidget::ColumnCount] = {38, 140, 70, 115, 100, 115, 55, 122, 105, 115, 100, 105};

// QSettings cannot be copied, so returning it by value relies on the guaranteed copy elision of
// C++17; a named local variable would not compile here.
QSettings localConfig()
{
    return QSettings(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"), QSettings::IniFormat);
}

// Zero, also the default when the key is absent, makes user IDs be written as UTF-8, and another
// value selects the locale's encoding. The setting is read anew on each call, so a changed file
// takes effect without a restart.
int encodingType()
{
    return localConfig().value(QStringLiteral("General/EncodingType"), 0).toInt();
}

} // namespace

MainWidget::MainWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    // The resources have to be registered before initUI, which already loads icons from them.
    BatchDeviceTable::initResources();
    registerIpConfigResources();
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    // initUI fails without a title bar or when a connection is refused. The exception then keeps a
    // half-built window from being used.
    if (!initUI())
        throw std::bad_alloc();
    YVSInterface::SetEncodingType(encodingType());
}

MainWidget::~MainWidget()
{
    // A run still going stops at its next step; its results for this window
    // are dropped meanwhile, so a worker waiting on one never waits on us.
    if (m_pSaveThread) {
        m_pSaveThread->requestStop();
        // This stops later emissions only. A result that was posted before still holds the worker
        // inside its blocking emit, which the loop below resolves.
        disconnect(m_pSaveThread, nullptr, this, nullptr);
        // Removing a posted blocking call destroys it, and that releases the worker waiting for
        // it. A plain wait() would deadlock, since this thread would no longer run the slot. The
        // loop repeats because a call can still be posted just after one removal.
        while (!m_pSaveThread->wait(50))
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
    // The thread object has no parent, so it is deleted here, and only after wait() has confirmed
    // its end: destroying a running QThread aborts the program.
    delete m_pSaveThread;
    m_pSaveThread = nullptr;
}

// The bits are tested in order, so static wins over DHCP when both are set, and a value with
// neither bit, zero included, reads as LLA.
QString MainWidget::ipConfigText(unsigned nBits)
{
    if (nBits & YV_IP_CURRENT_STATIC)
        return tr("Static IP");
    if (nBits & YV_IP_CURRENT_DHCP)
        return tr("DHCP");
    return tr("LLA");
}

// Builds the window in an order the steps depend on: table and tree before initTable, the
// remaining widgets before initConnections, and the connections before the last device update, so
// that its signals reach the slots. Returns false when the title bar is missing or a connection
// fails.
bool MainWidget::initUI()
{
    ZYQCustomTitleBar* bar = cTitleBar();
    if (!bar)
        return false;
    bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/IPConfig.png"));
    bar->setFixedHeight(38);
    resize(1058, 632);
    setMinimumWidth(1058);

    m_pTable = new ZYQCustomTableWidget(0, ColumnCount, this);
    m_pTree = new YVSDeviceTree(this);
    m_pTree->setRightBtnVisible(false);
    m_pTree->setFixedWidth(186);
    initTable();

    m_pForceIpBtn = new ZYQCustomPushButton(this, 1);
    m_pForceIpBtn->setObjectName(QStringLiteral("ForceIpBtn"));
    m_pForceIpBtn->cSetBorderColor("#D0DF00", 3);
    m_pForceIpBtn->cSetFontSize(13);
    // Light text on the dark window, still readable when disabled.
    m_pForceIpBtn->cSetFontColor("#F2F3F5", ZYQCustom::StatusNormal);
    m_pForceIpBtn->cSetFontColor("#D0DF00", ZYQCustom::StatusHover);
    m_pForceIpBtn->cSetFontColor("#A3A8B0", ZYQCustom::StatusDisabled);
    m_pForceIpBtn->setFixedSize(84, 26);

    // Created without a parent, unlike the dialogs beside it, so the destructor has to delete it.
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

    m_pCheckListBtn = new ZYQCustomPushButton(this, 1);
    m_pCheckListBtn->setObjectName(QStringLiteral("CheckListBtn"));
    m_pCheckListBtn->cSetBorderColor("#D0DF00", 3);
    m_pCheckListBtn->setFixedSize(28, 26);
    m_pCheckListBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_normal.png"), 0);
    m_pCheckListBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 1);
    m_pCheckListBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 2);
    m_pCheckListBtn->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_disable.png"), 3);
    m_pPopup = new IPConfiguratorSelectedWidget(this);
    m_pPopup->hide();

    // Every sender must exist by now: connecting a null sender fails, and one failed connection
    // makes the whole window fail.
    if (!initConnections())
        return false;
    initLayout();
    retranslateTexts();
    m_pTree->updateDeviceTypes(YV_GIGE_DEVICE, true);
    // Nothing is checked yet; the checkbox and header slots enable the button once a camera is.
    m_pForceIpBtn->setEnabled(false);
    m_nDeviceLimit = YVSInterface::toolsSupportNum();
    return true;
}

// Prepares header, columns and tree. It needs m_pTable and m_pTree to exist, and it creates
// m_pHeader, which initConnections uses later.
void MainWidget::initTable()
{
    m_pHeader = new ZYQCustomCheckHeaderView(Qt::Horizontal, m_pTable);
    BatchDeviceTable::setUpTable(m_pTable, m_pHeader);
    m_pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int column = 0; column < ColumnCount; ++column)
        if (column != ColInterface)
            m_pTable->setColumnWidth(column, kColumnWidths[column]);
    m_pHeader->setSectionResizeMode(ColCheck, QHeaderView::Fixed);
    m_pHeader->setSectionResizeMode(ColStatus, QHeaderView::Fixed);
    m_pHeader->setSectionResizeMode(ColConfigStatus, QHeaderView::Stretch);
    // Sorting is offered from the model name to the IP address; mask, gateway and configuration
    // status have no sorting.
    m_pHeader->enableSort(QList<int>{1, 2, 3, 4, 5, 6, 7, 8});
    // From here on the table can hold rows without a camera, which is why loops over cameras end
    // at rowsWithCheckbox and not at rowCount.
    BatchDeviceTable::appendPlaceholderRows(m_pTable);

    // The all-devices item is current from the start: a new user sees every camera at once.
    m_pTree->setVisibleItemTypes({YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemNoCamera,
        YVSDeviceTree::ItemNetwork, YVSDeviceTree::ItemGigECamera});
    m_pTree->cSetStyleSelector(QStringLiteral("ToolTree"));
    m_pTree->setItemsExpandable(false);
    m_pTree->setCurrentItem(m_pTree->findItem(YVSDeviceTree::ItemAllDevices, -1), 0);
    m_pTree->updateDeviceTypes(YV_GIGE_DEVICE, true);
    applyShowFlags();
    updateResizeModes();
}

// Tries each connection even after one has failed and returns true only if all succeeded.
bool MainWidget::initConnections()
{
    bool ok = true;
    ok &= bool(connect(m_pTable, &QTableWidget::itemSelectionChanged, this, &MainWidget::OnSelectItemChanged));
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigEndThread, this, &MainWidget::OnEndSaveThread));
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigRefresh, this, &MainWidget::RefreshDevices));
    // Blocking: the worker continues only after the slot has returned. The signal must therefore
    // be emitted from the worker's own thread; emitted from the GUI thread, it would deadlock.
    ok &= bool(connect(m_pSaveThread, &QSaveThread::SigShowBatchInfo, this, &MainWidget::OnSettingResult,
        Qt::BlockingQueuedConnection));
    ok &= bool(
        connect(m_pSaveThread, &QSaveThread::SigShowMsg, this, &MainWidget::OnShowMsg, Qt::BlockingQueuedConnection));
    ok &= bool(connect(m_pForceIpBtn, &QPushButton::clicked, this, &MainWidget::OnForceIpBtn));
    ok &= bool(connect(m_pSingleDlg, &QSetIpAddrDlg::SigOk, this, &MainWidget::OnSingleSettingBtnOk));
    ok &= bool(connect(m_pBatchDlg, &QBatchSettingDlg::SigOk, this, &MainWidget::OnBatchSettingBtnOk));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigNewDeviceItem, this, &MainWidget::onNewDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigDeleteDeviceItem, this, &MainWidget::onDeleteDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigUpdateDeviceItem, this, &MainWidget::onUpdateDevice));
    ok &= bool(connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &MainWidget::OnTreeSelectesChanged));
    ok &= bool(connect(m_pTable, &QTableWidget::itemDoubleClicked, this, &MainWidget::OnTreeDoubleClicked));
    ok &= bool(connect(m_pTable, &ZYQCustomTableWidget::SigCellCheckStateChanged, this,
        &MainWidget::onCellCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomCheckHeaderView::SigCheckStateChange, this,
        &MainWidget::onHeaderCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomSortHeaderView::SigSortByColumn, this, &MainWidget::onSortTableWidget));
    ok &= bool(connect(m_pCheckListBtn, &QPushButton::clicked, this, &MainWidget::OnCheckListBtn));
    ok &= bool(connect(m_pPopup, &ColumnSelectedWidget::SigItemToggled, this, &MainWidget::OnSelectedChecked));
    return ok;
}

void MainWidget::initLayout()
{
    // Adding the widgets to these layouts makes them children of central instead of the window,
    // which keeps their ownership inside the window's object tree.
    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 8, 18, 0);
    layout->setSpacing(0);
    layout->addSpacing(7);
    QHBoxLayout* commands = new QHBoxLayout;
    commands->setContentsMargins(0, 0, 0, 0);
    commands->addWidget(m_pForceIpBtn);
    commands->addStretch();
    commands->addWidget(m_pCheckListBtn);
    layout->addLayout(commands);
    layout->addSpacing(15);
    QHBoxLayout* lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(0);
    lists->addWidget(m_pTree);
    lists->addWidget(m_pTable);
    layout->addLayout(lists);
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

// Sets the texts that depend on the language. It runs once at the end of the build and again on
// each language change, so a new translatable text of the window belongs here.
void MainWidget::retranslateTexts()
{
    const QString title = tr("IP Configurator");
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(title, YVSInterface::curExeVersion()));
    setWindowTitle(title);
    m_pForceIpBtn->setText(tr("Modify IP"));
    // The labels are matched to columns by position and must follow the Column enum; the first,
    // empty one is the checkbox column.
    m_pTable->setHorizontalHeaderLabels({QString(), tr("Model Name"), tr("Device User ID"), tr("Serial Number"),
        tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("IP Configuration"), tr("IP Address"),
        tr("Subnet Mask"), tr("Gateway"), tr("Config Status")});
    m_pHintLabel->setText(tr("Double-click any place in a row which contains camera information to configure the "
                             "selected camera's IP address."));
    // The configuration texts of the rows follow the language too.
    for (int row = 0; row < BatchDeviceTable::rowsWithCheckbox(m_pTable); ++row) {
        // A row kept for a lost camera has no record in the tree. The default record's negative id
        // then leaves its old text in place.
        const StructDeviceInfo info = getDeviceInfo(BatchDeviceTable::deviceId(m_pTable, row));
        if (QTableWidgetItem* item = m_pTable->item(row, ColIpConfig))
            if (info.nCameraID >= 0)
                item->setText(ipConfigText(info.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIpCfg));
    }
}

void MainWidget::applyShowFlags()
{
    // With the default 757, i = 2 tests 4, which is set, so the serial column shows; i = 3 tests
    // 8, which is not, so the MAC column is hidden.
    const int flags = localConfig().value(kShowFlagsKey, kDefaultShowFlags).toInt();
    for (int i = 0; i < 10; ++i)
        m_pTable->setColumnHidden(kPopupColumns[i], !(flags & (1 << i)));
    m_pTable->setColumnHidden(ColInterface, true);
}

void MainWidget::updateResizeModes()
{
    BatchDeviceTable::updateResizeModes(m_pTable, m_pHeader, ColModel, ColStatus);
}

// Puts a camera that appeared in the tree into the table: reuse or add its row, fill it, then
// apply the tree's filter to it. An item without a device record is ignored.
void MainWidget::onNewDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    // A camera whose failed row stayed comes back into that row.
    int row = BatchDeviceTable::findDeviceRow(m_pTable, info.nCameraID);
    if (row < 0)
        row = BatchDeviceTable::addDeviceRow(m_pTable);
    fillDeviceRow(row, info, BatchDeviceTable::parentText(pItem));
    if (row == 0)
        m_pTable->selectRow(0);
    filterRow(row);
}

// Rewrites the row of a camera whose record changed. If the camera has no row, the search gives a
// negative index, which fillDeviceRow rejects.
void MainWidget::onUpdateDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, info.nCameraID);
    // Set before the names are read from the record, so that a changed encoding setting applies to
    // them.
    YVSInterface::SetEncodingType(encodingType());
    fillDeviceRow(row, info, BatchDeviceTable::parentText(pItem));
}

void MainWidget::onDeleteDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, info.nCameraID);
    if (row < 0)
        return;
    // A camera can vanish because its change failed; its row then stays so that the reason remains
    // readable.
    if (keepFailedRow(row))
        return;
    BatchDeviceTable::removeDeviceRow(m_pTable, row);
    // While the header box is checked, fillDeviceRow also checks cameras that arrive. Clearing it
    // here keeps the next arrival from being checked unasked.
    if (unsigned(BatchDeviceTable::checkedCount(m_pTable)) < m_nDeviceLimit)
        m_pHeader->setCheckState(0, Qt::Unchecked, false);
    // Cameras may disappear in the middle of a run, so the button must not come back before the
    // worker has ended.
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(m_pTable) && !m_pSaveThread->isRunning());
}

bool MainWidget::keepFailedRow(int nRow)
{
    // A camera lost after its change failed keeps its row and the failure, unreachable and
    // no longer checkable, until it answers again or the next "Modify IP".
    const QTableWidgetItem* result = m_pTable->item(nRow, ColConfigStatus);
    // The role alone cannot tell a failure from a missing result, because a cleared status also
    // reads as false; the empty text makes the difference.
    if (!result || result->text().isEmpty() || result->data(kSuccessRole).toBool())
        return false;
    // The box is cleared before it is disabled, as a lost camera must not count among the checked
    // ones of the next run.
    m_pTable->setCellCheckState(nRow, ColCheck, Qt::Unchecked, true);
    m_pTable->setCheckBoxEnable(nRow, ColCheck, false);
    if (QTableWidgetItem* status = m_pTable->item(nRow, ColStatus)) {
        status->setIcon(QIcon(BatchDeviceTable::stateIcon(BatchDeviceTable::StateUnreachable)));
        // The sort key changes together with the icon, so that sorting by status places the row
        // among the unreachable cameras.
        status->setData(BatchDeviceTable::kSortKeyRole, int(BatchDeviceTable::StateUnreachable));
    }
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(m_pTable) && !m_pSaveThread->isRunning());
    return true;
}

void MainWidget::removeLostRows()
{
    // Goes from the bottom up because removing a row shifts those below. Going down with rows 3
    // and 4 both lost, removing 3 would move 4 into its place and the next step would skip it.
    for (int row = BatchDeviceTable::rowsWithCheckbox(m_pTable) - 1; row >= 0; --row)
        if (!m_pTree->findCameraItem(BatchDeviceTable::deviceId(m_pTable, row)))
            BatchDeviceTable::removeDeviceRow(m_pTable, row);
}

// Writes a device record into an existing row: id, names, MAC, state, checkbox and addresses. New
// and updated cameras both pass through here, so it must also undo what an earlier state left
// behind, such as a disabled checkbox.
void MainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    if (nRow < 0 || nRow >= m_pTable->rowCount())
        return;
    QTableWidgetItem* check = m_pTable->item(nRow, ColCheck);
    if (!check)
        return;
    // The id ties the row to its camera; a row index would not last, since sorting and removal
    // move rows.
    check->setData(BatchDeviceTable::kIdRole, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    const YV_GIGE_DEVICE_INFO& g = info.stDevInfo.SpecialInfo.stGigEInfo;
    // The window formats the MAC itself, whatever the record's transport says.
    const quint32 high = info.stDevInfo.nMacAddrHigh, low = info.stDevInfo.nMacAddrLow;
    // The upper two bytes are the low half of high, the other four are low. With high 0x001A and
    // low 0x2B3C4D5E the text is 00:1A:2B:3C:4D:5E.
    const QString mac = QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", (high >> 8) & 0xFF, high & 0xFF,
        (low >> 24) & 0xFF, (low >> 16) & 0xFF, (low >> 8) & 0xFF, low & 0xFF);
    const QString texts[] = {names.strModel, names.strUserId, names.strSerial, strParent, mac};
    // Indexing by column - ColModel needs ColModel to ColMac to stay consecutive and in the order
    // of texts.
    for (int column = ColModel; column <= ColMac; ++column) {
        QTableWidgetItem* item = m_pTable->item(nRow, column);
        if (!item)
            return;
        item->setText(texts[column - ColModel]);
    }
    const BatchDeviceTable::StateClasses& classes = BatchDeviceTable::ipConfiguratorStates();
    const BatchDeviceTable::State state = BatchDeviceTable::classify(classes, info.nDeviceState);
    if (BatchDeviceTable::isCheckable(classes, state)) {
        m_pTable->setCheckBoxEnable(nRow, ColCheck, true);
        // A checked header box means all cameras, so a newly checkable one joins in, but only
        // while the device limit leaves room.
        if (m_pHeader->checkState(0) == Qt::Checked && unsigned(BatchDeviceTable::checkedCount(m_pTable)) < m_nDeviceLimit)
            m_pTable->setCellCheckState(nRow, ColCheck, Qt::Checked, false);
    } else {
        // A camera in a state that cannot be configured loses its check too, or it would still be
        // collected for a batch.
        m_pTable->setCellCheckState(nRow, ColCheck, Qt::Unchecked, false);
        m_pTable->setCheckBoxEnable(nRow, ColCheck, false);
    }
    // Brings the header box and the "Modify IP" button in line with the row's new state.
    onCellCheckStateChanged(nRow, ColCheck);
    if (QTableWidgetItem* item = m_pTable->item(nRow, ColStatus)) {
        item->setIcon(QIcon(BatchDeviceTable::stateIcon(state)));
        item->setData(BatchDeviceTable::kSortKeyRole, int(state));
    }
    if (QTableWidgetItem* item = m_pTable->item(nRow, ColIpConfig))
        item->setText(ipConfigText(g.nCurrentIpCfg));
    const quint32 addresses[] = {g.nCurrentIp, g.nCurrentSubNetMask, g.nDefultGateWay};
    // ColIpAddress, ColMask and ColGateway must stay consecutive and in the order of the addresses
    // array.
    for (int column = ColIpAddress; column <= ColGateway; ++column)
        if (QTableWidgetItem* item = m_pTable->item(nRow, column))
            item->setText(YVSInterface::numIP2StrIP(int(addresses[column - ColIpAddress])));
    // Refreshes the selection when this is the selected row, or takes this row when none has been
    // selected so far.
    if (nRow == m_nSelectedRow || m_nSelectedRow < 0) {
        m_pTable->selectRow(nRow);
        // Selecting a row that is already selected emits no signal, so the slot is called
        // directly.
        if (nRow == m_nSelectedRow)
            OnSelectItemChanged();
    }
}

void MainWidget::filterRow(int nRow)
{
    BatchDeviceTable::filterRow(m_pTable, m_pTree, nRow);
}

void MainWidget::OnTreeSelectesChanged()
{
    // A new tree selection can change the visibility of any row, so the filter runs over the whole
    // table.
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        filterRow(row);
    onCellCheckStateChanged(0, 0);
}

void MainWidget::OnSelectItemChanged()
{
    const QModelIndex current = m_pTable->currentIndex();
    // With no current cell the last row is remembered, so m_nSelectedRow does not fall back to -1.
    if (current.isValid())
        m_nSelectedRow = current.row();
}

// Recomputes the header box after a checkbox change. If the device limit is exceeded, the user is
// told and the box that was just checked is cleared again: with a limit of 4, the fifth camera is
// refused and the first four stay checked.
void MainWidget::onCellCheckStateChanged(int nRow, int nColumn)
{
    Q_UNUSED(nColumn)
    if (BatchDeviceTable::updateHeaderBox(m_pTable, m_pHeader, m_nDeviceLimit)) {
        m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(m_pTable));
        return;
    }
    OnShowMsg(tr("Prompt"), tr("Operation failed. You can operate %1 devices at most.").arg(m_nDeviceLimit));
    m_pTable->setCellCheckState(nRow, ColCheck, Qt::Unchecked, false);
}

void MainWidget::onHeaderCheckStateChanged(int nColumn)
{
    // A partly checked box asks neither for all rows nor for none, so the rows keep their checks.
    if (m_pHeader->checkState(0) == Qt::PartiallyChecked)
        return;
    BatchDeviceTable::applyHeaderBox(m_pTable, m_pHeader, nColumn, m_nDeviceLimit);
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(m_pTable));
}

void MainWidget::onSortTableWidget(int nColumn, bool bAscending)
{
    BatchDeviceTable::sortRows(m_pTable, nColumn, bAscending);
}

void MainWidget::RefreshDevices()
{
    m_pTree->updateDeviceTypes(YV_GIGE_DEVICE, true);
}

void MainWidget::OnCheckListBtn()
{
    m_pPopup->toggleBelow(m_pCheckListBtn);
}

// Indexes 0 to 9 switch one column and 10 switches the ten columns together. The interface column
// is not in the list and stays hidden either way.
void MainWidget::OnSelectedChecked(int nIndex, bool bChecked)
{
    if (nIndex >= 0 && nIndex < 10) {
        m_pTable->setColumnHidden(kPopupColumns[nIndex], !bChecked);
    } else if (nIndex == 10) {
        for (int column : kPopupColumns)
            m_pTable->setColumnHidden(column, !bChecked);
    }
    updateResizeModes();
    // Changing resize modes can alter widths, so the standard ones are set again. For a hidden
    // column the header keeps the width and uses it when the column is shown.
    for (int column : kPopupColumns)
        m_pTable->setColumnWidth(column, kColumnWidths[column]);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MainWidget::OnShowMsg(QString strTitle, QString strContent)
{
    ZYQCustomMessageBox::simple(this, strContent, QString(), strTitle, 0, false);
}

// Rows hidden by the tree's filter are skipped, so the dialogs start from a camera the user can
// see. Returns -1 when no visible row is checked.
int MainWidget::firstCheckedRow() const
{
    for (int row = 0; row < BatchDeviceTable::rowsWithCheckbox(m_pTable); ++row)
        if (!m_pTable->isRowHidden(row) && m_pTable->cellCheckState(row, ColCheck) == Qt::Checked)
            return row;
    return -1;
}

// Reads the record from the tree, not from the table's texts. For a camera that is no longer there
// it returns a default record, which callers recognise by its negative nCameraID.
StructDeviceInfo MainWidget::getDeviceInfo(long lCamID) const
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(m_pTree->findCameraItem(lCamID), &info))
        return StructDeviceInfo();
    return info;
}

void MainWidget::clearConfigStatus(bool bSuccessOnly)
{
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* item = m_pTable->item(row, ColConfigStatus);
        if (!item)
            break;
        // A failure holds false in the role and is skipped here, so the timed clearing leaves it
        // standing.
        if (bSuccessOnly && !item->data(kSuccessRole).toBool())
            continue;
        item->setText(QString());
        // An invalid value, unlike false, marks the row as having no result at all.
        item->setData(kSuccessRole, QVariant());
        m_pTable->setDetailTip(row, ColConfigStatus, QString());
    }
}

void MainWidget::centreDialog(QWidget* dialog)
{
    // The size has to be final before the centre is taken. For a window centred at (600, 400) and
    // a 300 by 200 dialog, the dialog's own centre is (149, 99), so it moves to (451, 301).
    dialog->adjustSize();
    dialog->move(frameGeometry().center() - dialog->rect().center());
}

void MainWidget::openSingleDialog(long lCamID)
{
    // Remembered as an id and before exec(), because the table may be sorted, refilled or
    // shortened while the dialog's event loop runs.
    m_lDialogCamera = lCamID;
    m_pSingleDlg->setDeviceInfo(getDeviceInfo(lCamID));
    centreDialog(m_pSingleDlg);
    m_pSingleDlg->exec();
}

// Starts a change for the checked cameras. Rows of lost cameras and old results go first, so what
// shows afterwards belongs to the new run. One checked camera opens the single dialog; several
// open the batch dialog, filled from the first visible one.
void MainWidget::OnForceIpBtn()
{
    removeLostRows();
    clearConfigStatus();
    const int row = firstCheckedRow();
    if (row < 0)
        return;
    const long id = BatchDeviceTable::deviceId(m_pTable, row);
    if (BatchDeviceTable::checkedCount(m_pTable) == 1) {
        openSingleDialog(id);
        return;
    }
    m_pBatchDlg->setDeviceInfo(getDeviceInfo(id));
    centreDialog(m_pBatchDlg);
    m_pBatchDlg->exec();
}

// Connected to the table, not the tree. It acts on the clicked row whether or not its box is
// checked, but ignores rows without a checkbox and cameras whose checkbox is disabled.
void MainWidget::OnTreeDoubleClicked(QTableWidgetItem* item)
{
    const int row = item && item->tableWidget() == m_pTable ? item->row() : -1;
    if (row < 0 || !m_pTable->IsHaveCheckBox(row, ColCheck) || !m_pTable->cellCheckEnable(row, ColCheck))
        return;
    openSingleDialog(BatchDeviceTable::deviceId(m_pTable, row));
}

void MainWidget::OnSingleSettingBtnOk()
{
    StructIpConfigParam param;
    m_pSingleDlg->getIpConfigParam(param);
    // The camera the dialog was opened for, never another checked row.
    if (m_lDialogCamera < 0 || BatchDeviceTable::findDeviceRow(m_pTable, m_lDialogCamera) < 0)
        return;
    // Read again from the tree instead of using the state from when the dialog opened, as updates
    // may have arrived since. A negative id means the camera has gone in the meantime.
    const StructDeviceInfo current = getDeviceInfo(m_lDialogCamera);
    if (current.nCameraID < 0)
        return;
    // Starting from a copy leaves the fields not edited here as they are; with DHCP or LLA the
    // address fields also keep their current values.
    StructDeviceInfo wanted = current;
    YV_GIGE_DEVICE_INFO& g = wanted.stDevInfo.SpecialInfo.stGigEInfo;
    if (param.nIpCfgType == StructIpConfigParam::TypeStatic) {
        g.nCurrentIpCfg = StructIpConfigParam::TypeStatic;
        g.nCurrentIp = param.nIpAddr;
        g.nCurrentSubNetMask = param.nSubnetMask;
        g.nDefultGateWay = param.nGateway;
    } else {
        g.nCurrentIpCfg = param.nIpCfgType == StructIpConfigParam::TypeDHCP ? StructIpConfigParam::TypeDHCP
                                                                           : StructIpConfigParam::TypeLLA;
    }
    // Zeroed first, so that nothing of a longer old name can remain behind a shorter new one.
    std::memset(g.chUserDefinedName, 0, sizeof g.chUserDefinedName);
    auto* name = reinterpret_cast<unsigned char*>(g.chUserDefinedName);
    if (encodingType() != 0)
        YVSInterface::string2UcharLocale(param.strUserID, name, 15);
    else
        YVSInterface::string2Uchar(param.strUserID, name, 15, "UTF-8");
    QList<StructDeviceInfo> all;
    // Walks the whole tree, so cameras the table filters out or has unchecked are in the list as
    // well.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        StructDeviceInfo info;
        if (m_pTree->isCameraItem(*it) && BatchDeviceTable::recordOf(*it, &info))
            all << info;
    }
    m_pSaveThread->SetSingleParam(all, current, wanted);
    startRun();
}

void MainWidget::OnBatchSettingBtnOk()
{
    m_pForceIpBtn->setEnabled(false);
    StructIpConfigParam param;
    m_pBatchDlg->getIpConfigParam(param);
    // The checked cameras are collected when the dialog is confirmed, not when it opened.
    m_pSaveThread->SetBatchParam(BatchDeviceTable::collectCheckedDevices(m_pTable, m_pTree), param);
    startRun();
}

// Needs the worker's parameters to be set beforehand. The worker's end signal is queued to this
// thread, so even a run that finishes at once is handled only inside the dialog's loop, where
// OnEndSaveThread can close it.
void MainWidget::startRun()
{
    m_pSaveThread->start(QThread::InheritPriority);
    m_pLoading->SetLabelText(tr("Configuring..."));
    // The worker's results are queued: they are handled inside this loop.
    m_pLoading->exec();
}

// Shows one camera's result. The row is looked up by id since it may have moved, and the result is
// dropped if the camera has no row any more.
void MainWidget::OnSettingResult(long lCamID, QString strMsg, bool bFailed)
{
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, lCamID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColConfigStatus) : nullptr;
    if (!item)
        return;
    if (bFailed) {
        // The cell shows one line, so line breaks are removed here, while the tip below keeps
        // them.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        m_pTable->setDetailTip(row, ColConfigStatus, tr("The Reasons of Failure :") + QStringLiteral("\r\n") + strMsg);
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
        // An explicit false protects the text from the timed clearing and lets keepFailedRow
        // recognise the failure.
        item->setData(kSuccessRole, false);
        return;
    }
    item->setText(strMsg);
    m_pTable->setDetailTip(row, ColConfigStatus, strMsg);
    item->setForeground(QBrush(Qt::black));
    // The timer started below clears whatever successes are showing when it fires, not just this
    // camera's. Having this window as its context, it does not fire once the window is gone.
    item->setData(kSuccessRole, true);
    // Successes go after a while; a failure stays until the next "Modify IP".
    QTimer::singleShot(5000, this, [this] { clearConfigStatus(true); });
}

void MainWidget::OnEndSaveThread()
{
    m_pForceIpBtn->setEnabled(BatchDeviceTable::anyChecked(m_pTable));
    // Ends the loading dialog's loop and lets startRun return.
    m_pLoading->accept();
    if (m_bCloseAfterRun) {
        // The body has ended; only the thread's own exit is left.
        m_pSaveThread->wait();
        // The thread has ended by now, so closeEvent no longer refuses.
        close();
    }
}

void MainWidget::changeEvent(QEvent* event)
{
    // Change events can arrive while the window is still being built, hence the null tests here
    // and below.
    if (event->type() == QEvent::LanguageChange && m_pTable)
        retranslateTexts();
    if (m_pLoading)
        m_pLoading->SetLabelText(tr("Configuring..."));
    ZYQCustomMainWindow::changeEvent(event);
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    // The GUI thread never waits on a run: it asks it to stop and closes at its end.
    if (m_pSaveThread && m_pSaveThread->isRunning()) {
        m_pSaveThread->requestStop();
        // OnEndSaveThread reads this flag and repeats the close that is refused here.
        m_bCloseAfterRun = true;
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void MainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void MainWidget::keyPressEvent(QKeyEvent* event)
{
    // No key acts on this window; Escape does not close it.
    event->accept();
}
