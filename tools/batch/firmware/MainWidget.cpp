/*
 * Keeps a table of cameras in step with a device tree and upgrades the ticked ones at the same
 * time, with one worker thread per camera. Tree signals add, refill and remove rows, and ticks
 * decide whether the file and Update controls are usable. Update collects the ticked cameras,
 * locks the lists, switches to the progress page and starts the workers. Their begin, message,
 * progress and end signals come back with a camera id, from which the row is looked up again. The
 * run's counters and m_mapRunFailed are kept apart from the table, so a begin must be handled
 * before its end counts.
 */
#include "MainWidget.h"

#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "FirmwareUpdaterSelectedWidget.h"
#include "QUpgradeThread.h"
#include "ToolAppShell.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <new>

namespace {

// A bit mask in which bit i stands for kPopupColumns[i]. 235 is 128+64+32+8+2+1, so bits 2 and 4
// are clear and the user ID and MAC columns start hidden.
const int kDefaultShowFlags = 235;
const QString kShowFlagsKey = QStringLiteral("View/MultiFirmwareUpdaterShowFlage");
const QString kFolderKey = QStringLiteral("Recording/FirmwareUpdateFolder");
const QString kEncodingKey = QStringLiteral("General/EncodingType");
// Popup index -> table column; index 8 is the popup's "All".
const int kPopupColumns[] = {MainWidget::ColPortId, MainWidget::ColModel, MainWidget::ColUserId, MainWidget::ColSerial,
    MainWidget::ColMac, MainWidget::ColStatus, MainWidget::ColVersion, MainWidget::ColUpdateStatus};
// Also the end of the single-column indexes: loops over kPopupColumns stop below it, so it must
// stay equal to that array's length.
const int kPopupAll = 8;
// Indexed by table column, unlike kPopupColumns, which is indexed by popup entry.
const int kColumnWidths[MainWidget::ColumnCount] = {38, 100, 149, 110, 160, 100, 115, 54, 155, 163};
// The layer's camera item type of a Camera Link port, which no listing here reaches.
const int kPortItemType = YVSDeviceTree::ItemRoot;
const int kConfirmed = 1;
const int kConfirmButtons = 3;
// Milliseconds for which events are still handled between the end of a run and the refresh of the
// tree.
const int kSettleMs = 300;

// QSettings can't be copied or moved, so returning it by value relies on C++17 building it
// directly in the caller. A temporary writes its changes out when it is destroyed, at the end of
// the calling statement.
QSettings localConfig()
{
    return QSettings(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"), QSettings::IniFormat);
}

// A null item, such as the current item of a tree with none, gives type 0.
int itemType(const QTreeWidgetItem* item)
{
    return item ? item->data(0, YVSDeviceTree::RoleItemType).toInt() : 0;
}

void applyEncoding()
{
    YVSInterface::SetEncodingType(localConfig().value(kEncodingKey, 0).toInt());
}

} // namespace

// A failed Init() leaves by exception, so a constructed window has its widgets and connections.
// The destructor does not run in that case, which costs nothing here because workers are first
// created by StartUpgrade().
MainWidget::MainWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    BatchDeviceTable::initResources();
    cSetBackgroundColor("#F2F3F5", 0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    if (!Init())
        throw std::bad_alloc();
    // Nothing is ticked yet; onCellCheckStateChanged() turns the controls on with the first tick.
    SetControlsEnabled(false);
    // The result is ignored, as the file need not exist.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/FirmwareExeUpgrading"));
    applyEncoding();
}

// Workers are deleted here, while the members their signals lead to still exist; left to the base
// class's clean-up of children, they would outlive those members.
MainWidget::~MainWidget()
{
    ReleaseResources();
}

void MainWidget::ReleaseResources()
{
    // Each worker waits for its run when it is deleted.
    const QList<QUpgradeThread*> workers = m_mapWorkers.values();
    // Emptied before the deletes, so that a lookup made while a worker is being waited for can't
    // return a deleted pointer.
    m_mapWorkers.clear();
    qDeleteAll(workers);
}

// The order matters: CreateConnections(), CreateLayout() and Retranslate() use the widgets that
// CreateWidgets() makes without checking them for null.
bool MainWidget::Init()
{
    ZYQCustomTitleBar* bar = cTitleBar();
    if (!bar)
        return false;
    bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/FirmUpdator.png"));
    bar->setFixedHeight(38);
    resize(1058, 632);
    setMinimumWidth(1058);
    CreateWidgets();
    if (!CreateConnections())
        return false;
    CreateLayout();
    Retranslate();
    // Read once; both tick handlers use this value for as long as the window lives.
    m_nDeviceLimit = YVSInterface::toolsSupportNum();
    return true;
}

void MainWidget::CreateWidgets()
{
    m_pTable = new ZYQCustomTableWidget(0, ColumnCount, this);
    m_pTree = new YVSDeviceTree(this);
    m_pTree->setRightBtnVisible(false);

    m_pFileLabel = new ZYQCustomLabel(this);
    m_pFileLabel->setStyleSheet(QStringLiteral("color: #1F2329;"));
    m_pFileSelector = new ZYQCustomFolderSelectWidget(QString(), this);
    m_pFileSelector->setObjectName(QStringLiteral("ChooseFileBrowserBtn"));
    m_pUpdateBtn = BatchWindowParts::commandButton(this, "UpdateBtn", 86);
    m_pCheckListBtn = BatchWindowParts::columnListButton(this);
    m_pBackBtn = BatchWindowParts::commandButton(this, "BackBtn", 86);

    // Darker than the kit's yellow, green and red so that the counts stay readable.
    m_pUpdatingCount = BatchWindowParts::countLabel(this, BatchWindowParts::kRunningColour);
    m_pUpdatedCount = BatchWindowParts::countLabel(this, BatchWindowParts::kDoneColour);
    m_pFailedCount = BatchWindowParts::countLabel(this, BatchWindowParts::kFailedColour);
    m_pUpdatingCaption = BatchWindowParts::captionLabel(this);
    m_pUpdatedCaption = BatchWindowParts::captionLabel(this);
    m_pFailedCaption = BatchWindowParts::captionLabel(this);

    m_pHintIcon = new ZYQCustomLabel(this);
    m_pHintIcon->setFixedSize(24, 24);
    m_pHintIcon->setScaledContents(true);
    m_pHintIcon->setPixmap(QPixmap(QStringLiteral(":/YVS/Hint/information.png")));
    m_pHintText = new ZYQCustomLabel(this);
    m_pHintText->setStyleSheet(QStringLiteral("color: #5F6368;"));

    m_pStack = new QStackedWidget(this);
    // Needs the table and the tree, and sets the tree's current item, which PortIdAllowed() reads
    // a few lines further down.
    CreateTable();
    m_pPopup = new FirmwareUpdaterSelectedWidget(this);
    m_pPopup->hide();
    m_pPopup->setPortIdVisible(PortIdAllowed());
}

void MainWidget::CreateTable()
{
    m_pHeader = BatchWindowParts::styleTable(m_pTable, 34);
    m_pTable->setWordWrap(false);
    // The interface column is left out because it stays hidden whatever the user picks.
    for (int column = 0; column < ColumnCount; ++column)
        if (column != ColInterface)
            m_pTable->setColumnWidth(column, kColumnWidths[column]);
    // ApplyColumnFlags() leaves the port column alone, so this is its state until the tree
    // selection or the popup changes it.
    m_pTable->setColumnHidden(ColPortId, true);
    m_pTable->setColumnHidden(ColInterface, true);
    m_pHeader->setSectionResizeMode(ColCheck, QHeaderView::Fixed);
    m_pHeader->setSectionResizeMode(ColStatus, QHeaderView::Fixed);
    m_pHeader->setSectionResizeMode(ColUpdateStatus, QHeaderView::Stretch);
    // The tick column 0 and the update status column 9 are left out.
    m_pHeader->enableSort(QList<int>{1, 2, 3, 4, 5, 6, 7, 8});
    // Sorting goes through onSortTableWidget() instead. With Qt's own sorting on, writing a cell
    // of the sorted column could move the row while FillRow() is still filling it by number.
    m_pTable->setSortingEnabled(false);
    BatchDeviceTable::appendPlaceholderRows(m_pTable);

    m_pTree->setVisibleItemTypes({YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemNoCamera,
        YVSDeviceTree::ItemNetwork, YVSDeviceTree::ItemGenTLInterface, YVSDeviceTree::ItemUSBController,
        YVSDeviceTree::ItemGigECamera, YVSDeviceTree::ItemUSBCamera, YVSDeviceTree::ItemCameraLinkCamera});
    // Every row shows until the user picks an adapter.
    m_pTree->setCurrentItem(m_pTree->findItem(YVSDeviceTree::ItemAllDevices, -1), 0);
    // The same request is made again after a run, in onDeviceEndUpdate().
    m_pTree->updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
    m_pTree->cSetStyleSelector(QStringLiteral("ToolTree"));
    m_pTree->setFixedWidth(210);
    m_pTree->setItemsExpandable(false);
    // Hidden columns are settled before the resize modes are worked out, the same order as in
    // OnSelectedChecked().
    ApplyColumnFlags();
    UpdateStretchColumn();
}

// Uses &= rather than &&, so a failed connect does not skip the ones after it. One failure is
// enough to make the result false, which ends in the constructor's exception.
bool MainWidget::CreateConnections()
{
    bool ok = true;
    ok &= bool(connect(m_pFileSelector, &ZYQCustomFolderSelectWidget::cSigSearchClicked, this, &MainWidget::OnBtnOpen));
    ok &= bool(connect(m_pUpdateBtn, &QPushButton::clicked, this, &MainWidget::OnBtnUpgrade));
    ok &= bool(connect(m_pTable, &QTableWidget::itemSelectionChanged, this, &MainWidget::OnSelectItemChanged));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigNewDeviceItem, this, &MainWidget::onNewDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigUpdateDeviceItem, this, &MainWidget::onUpdateDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigDeleteDeviceItem, this, &MainWidget::onDeleteDevice));
    ok &= bool(connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &MainWidget::OnTreeSelectesChanged));
    ok &= bool(connect(m_pTable, &ZYQCustomTableWidget::SigCellCheckStateChanged, this,
        &MainWidget::onCellCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomCheckHeaderView::SigCheckStateChange, this,
        &MainWidget::onHeaderCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomSortHeaderView::SigSortByColumn, this, &MainWidget::onSortTableWidget));
    ok &= bool(connect(m_pBackBtn, &QPushButton::clicked, this, &MainWidget::onBackClicked));
    ok &= bool(connect(m_pCheckListBtn, &QPushButton::clicked, this, &MainWidget::OnCheckListBtn));
    ok &= bool(connect(m_pPopup, &ColumnSelectedWidget::SigItemToggled, this, &MainWidget::OnSelectedChecked));
    return ok;
}

void MainWidget::CreateLayout()
{
    QWidget* filePage = new QWidget(m_pStack);
    QHBoxLayout* fileLayout = new QHBoxLayout(filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    fileLayout->addWidget(m_pFileLabel);
    fileLayout->addWidget(m_pFileSelector, 1);
    fileLayout->addSpacing(10);
    fileLayout->addWidget(m_pUpdateBtn);
    fileLayout->addSpacing(10);
    fileLayout->addWidget(m_pCheckListBtn);

    // Paired by position: counts[i] belongs to captions[i], so both arrays must keep the same
    // order.
    ZYQCustomLabel* const counts[] = {m_pUpdatingCount, m_pUpdatedCount, m_pFailedCount};
    ZYQCustomLabel* const captions[] = {m_pUpdatingCaption, m_pUpdatedCaption, m_pFailedCaption};
    QWidget* progressPage = BatchWindowParts::progressPage(m_pStack, counts, captions, m_pBackBtn);

    // The order fixes the page numbers: 0 is the file page that onBackClicked() returns to, 1 the
    // progress page that StartUpgrade() shows. The tree and table lie outside the stack and stay
    // visible with both.
    m_pStack->addWidget(filePage);
    m_pStack->addWidget(progressPage);
    m_pStack->setCurrentIndex(0);
    m_pStack->setFixedHeight(57);

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 25, 0);
    layout->setSpacing(0);
    layout->addSpacing(10);
    layout->addWidget(m_pStack);
    QHBoxLayout* lists = new QHBoxLayout;
    lists->setSpacing(0);
    lists->addWidget(m_pTree);
    lists->addWidget(m_pTable);
    layout->addLayout(lists);
    layout->addSpacing(10);
    QHBoxLayout* hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(m_pHintIcon);
    hint->addWidget(m_pHintText, 1);
    layout->addLayout(hint);
    layout->addSpacing(10);
    cSetCentralWidget(central);
}

// Sets only the fixed texts, so it can run again on a language change. Results already written in
// the update status column keep the language they were written in.
void MainWidget::Retranslate()
{
    const QString title = tr("Firmware Updater");
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(title, YVSInterface::curExeVersion()));
    setWindowTitle(title);
    // Labels go by column number, so the list must follow the order of the Column enum, hidden
    // columns included.
    m_pTable->setHorizontalHeaderLabels({QString(), tr("PortID"), tr("Model Name"), tr("Device User ID"),
        tr("Serial Number"), tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("Firmware Version"),
        tr("Update Status")});
    m_pFileLabel->setText(tr("Update File:"));
    m_pUpdateBtn->setText(tr("Update"));
    m_pHintText->setText(tr("During firmware update, please do not disconnect camera(s) or switch power off."));
    m_pBackBtn->setText(tr("Back"));
    m_pUpdatingCaption->setText(tr(" Updating"));
    m_pUpdatedCaption->setText(tr(" Updated"));
    m_pFailedCaption->setText(tr(" Failed"));
}

// Shows or hides columns by the saved mask. With the default 235, i = 4 gives 235 & 16 = 0 and
// hides the MAC address, while i = 6 gives 64 and shows the firmware version. Bit 0 is skipped
// because the port column also depends on the tree selection, which OnTreeSelectesChanged()
// handles.
void MainWidget::ApplyColumnFlags()
{
    const int flags = localConfig().value(kShowFlagsKey, kDefaultShowFlags).toInt();
    for (int i = 1; i < kPopupAll; ++i)
        m_pTable->setColumnHidden(kPopupColumns[i], !(flags & (1 << i)));
    // This column has no entry in kPopupColumns, so no flag or popup item can bring it back.
    m_pTable->setColumnHidden(ColInterface, true);
}

void MainWidget::UpdateStretchColumn()
{
    BatchWindowParts::updateResizeModes(m_pTable, ColStatus);
}

// Puts the listed columns back to their default widths, except the stretching ones, whose width
// the header works out. It reads the current resize modes, so UpdateStretchColumn() must come
// first.
void MainWidget::ResetColumnWidths()
{
    for (int column : kPopupColumns)
        if (m_pHeader->sectionResizeMode(column) != QHeaderView::Stretch)
            m_pTable->setColumnWidth(column, kColumnWidths[column]);
}

bool MainWidget::PortIdAllowed() const
{
    return itemType(m_pTree->currentItem()) == kPortItemType;
}

// A negative result means that the camera has no row; callers check for it or pass it to
// FillRow(), which rejects it.
int MainWidget::FindRow(long lDeviceId) const
{
    return BatchDeviceTable::findDeviceRow(m_pTable, lDeviceId);
}

void MainWidget::onNewDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = BatchDeviceTable::addDeviceRow(m_pTable);
    // Filled before the filter at the end runs, so that the row already carries its camera id and
    // texts when its visibility is decided.
    FillRow(row, info, BatchDeviceTable::parentText(pItem));
    if (row == 0)
        m_pTable->selectRow(0);
    UpdateRowVisibility(row);
}

// Refills the camera's row in place. An unknown camera gives a negative row, which FillRow()
// ignores, so an update never adds a row.
void MainWidget::onUpdateDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = FindRow(info.nCameraID);
    // Reads the setting from the file again, so a changed encoding is in force before the names
    // are made.
    applyEncoding();
    FillRow(row, info, BatchDeviceTable::parentText(pItem));
}

void MainWidget::onDeleteDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = FindRow(info.nCameraID);
    if (row < 0)
        return;
    // The row goes before the worker: reports handled later find no row and skip the cell, while
    // the counts are still kept through m_mapRunFailed. A camera that was never upgraded has no
    // worker; take() then gives null and the delete does nothing.
    BatchDeviceTable::removeDeviceRow(m_pTable, row);
    // Waits for a run of the camera; its end report still reaches the window.
    delete m_mapWorkers.take(info.nCameraID);
    // The row may have held the last tick, so the controls are worked out again.
    onCellCheckStateChanged(0, 0);
}

// Writes a camera's record into an existing row, for both new and changed cameras. A row out of
// range or without a tick cell is left untouched.
void MainWidget::FillRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    if (nRow < 0 || nRow >= m_pTable->rowCount())
        return;
    QTableWidgetItem* check = m_pTable->item(nRow, ColCheck);
    if (!check)
        return;
    check->setData(BatchDeviceTable::kIdRole, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    auto setText = [this, nRow](int column, const QString& text) {
        if (QTableWidgetItem* item = m_pTable->item(nRow, column))
            item->setText(text);
    };
    // The port and MAC texts are written for their own kind of camera only; for others the cell
    // keeps what it has.
    if (info.transportLayer() == int(YV_CAMERALINK_DEVICE))
        setText(ColPortId, names.strPortId);
    setText(ColModel, names.strModel);
    setText(ColUserId, names.strUserId);
    setText(ColSerial, names.strSerial);
    setText(ColInterface, strParent);
    if (info.transportLayer() == int(YV_GIGE_DEVICE))
        setText(ColMac, names.strMac);

    const BatchDeviceTable::State state = BatchDeviceTable::applyDeviceState(
        m_pTable, m_pHeader, nRow, BatchDeviceTable::firmwareUpdaterStates(), info.nDeviceState);
    // Applying the state can affect the row's box, so the tick count and the controls are brought
    // up to date.
    onCellCheckStateChanged(nRow, ColCheck);
    if (QTableWidgetItem* item = m_pTable->item(nRow, ColStatus)) {
        item->setIcon(QIcon(BatchDeviceTable::stateIcon(state)));
        // More than a sort key: SetRowBoxesEnabled() reads this number back to decide whether the
        // camera is free.
        item->setData(BatchDeviceTable::kSortKeyRole, int(state));
    }
    const YV_CC_DEVICE_INFO& b = info.stDevInfo;
    QString version;
    // The version fields have a fixed width and may be filled to the last byte without a
    // terminator, so strnlen stops at the field's size instead of reading on.
    auto utf8 = [](const char* field, size_t width) { return QString::fromUtf8(field, int(strnlen(field, width))); };
    // SpecialInfo holds a different structure for each transport layer, so the type has to be
    // tested before a member is read. Another type leaves the version empty, which clears the
    // cell.
    if (b.nTLayerType == YV_GIGE_DEVICE)
        version = utf8(b.SpecialInfo.stGigEInfo.chDeviceVersion, sizeof b.SpecialInfo.stGigEInfo.chDeviceVersion);
    else if (b.nTLayerType == YV_USB_DEVICE)
        version = utf8(b.SpecialInfo.stUsb3VInfo.chDeviceVersion, sizeof b.SpecialInfo.stUsb3VInfo.chDeviceVersion);
    else if (b.nTLayerType == YV_CAMERALINK_DEVICE)
        version = utf8(b.SpecialInfo.stCamLInfo.chDeviceVersion, sizeof b.SpecialInfo.stCamLInfo.chDeviceVersion);
    setText(ColVersion, version);
}

void MainWidget::UpdateRowVisibility(int nRow)
{
    BatchDeviceTable::filterRow(m_pTable, m_pTree, nRow);
}

// Filters the rows by the newly chosen tree item and decides on the port column, which needs both
// a port item selected and bit 0 of the mask. The default 235 has that bit set, so there the
// selection alone decides.
void MainWidget::OnTreeSelectesChanged()
{
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        UpdateRowVisibility(row);
    const bool portAllowed = PortIdAllowed();
    m_pPopup->setPortIdVisible(portAllowed);
    const int flags = localConfig().value(kShowFlagsKey, kDefaultShowFlags).toInt();
    m_pTable->setColumnHidden(ColPortId, !(portAllowed && (flags & 1)));
    onCellCheckStateChanged(0, 0);
}

// Turns the controls on or off by whether anything is ticked, as long as the limit holds. nRow
// matters only past the limit, so callers that merely want a recount pass 0, 0. With a limit of 4,
// a fifth tick brings up the message and is taken back, while the controls keep the state that the
// first four gave them.
void MainWidget::onCellCheckStateChanged(int nRow, int nColumn)
{
    Q_UNUSED(nColumn)
    bool anyTicked = false;
    if (BatchDeviceTable::withinLimit(m_pTable, m_pHeader, m_nDeviceLimit, &anyTicked)) {
        SetControlsEnabled(anyTicked);
        return;
    }
    OnShowMsg(tr("Prompt"), tr("Operation failed. You can operate %1 devices at most.").arg(m_nDeviceLimit), QString());
    m_pTable->setCellCheckState(nRow, ColCheck, Qt::Unchecked, false);
}

void MainWidget::onHeaderCheckStateChanged(int nColumn)
{
    // A partial state means neither all nor none, so there is nothing to pass on to the rows.
    if (m_pHeader->checkState(0) == Qt::PartiallyChecked)
        return;
    SetControlsEnabled(BatchDeviceTable::applyHeaderState(m_pTable, m_pHeader, nColumn, m_nDeviceLimit));
}

void MainWidget::onSortTableWidget(int nColumn, bool bAscending)
{
    BatchDeviceTable::sortRows(m_pTable, nColumn, bAscending);
}

void MainWidget::OnSelectItemChanged() {}

void MainWidget::OnCheckListBtn()
{
    m_pPopup->toggleBelow(m_pCheckListBtn);
}

void MainWidget::OnSelectedChecked(int nIndex, bool bChecked)
{
    if (nIndex >= 0 && nIndex < kPopupAll) {
        // Entry 0 needs no check of the tree here, because setPortIdVisible() controls whether the
        // popup offers it.
        m_pTable->setColumnHidden(kPopupColumns[nIndex], !bChecked);
    } else if (nIndex == kPopupAll) {
        // "All" may show the port column for the All Devices item too, which PortIdAllowed() alone
        // would refuse.
        const int type = itemType(m_pTree->currentItem());
        m_pTable->setColumnHidden(
            ColPortId, !(bChecked && (type == kPortItemType || type == YVSDeviceTree::ItemAllDevices)));
        for (int i = 1; i < kPopupAll; ++i)
            m_pTable->setColumnHidden(kPopupColumns[i], !bChecked);
    }
    // Hiding a column can change which one stretches, so the modes are renewed first and the
    // widths then reset according to them.
    UpdateStretchColumn();
    ResetColumnWidths();
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Opens in the folder that OnBtnUpgrade() last saved; choosing a file here does not save it.
// Cancelling gives an empty name and keeps the earlier choice.
void MainWidget::OnBtnOpen()
{
    const QString folder = localConfig().value(kFolderKey, QString()).toString();
    const QString file = YVSInterface::getOpenFileName(this, tr("Select Update File"), folder,
        tr("Update File(*.dav *.bin)"), nullptr, QFileDialog::Options());
    if (!file.isEmpty())
        m_pFileSelector->setText(file);
}

void MainWidget::OnShowMsg(QString strTitle, QString strContent, QString strDetail)
{
    ZYQCustomMessageBox::simple(this, strContent, strDetail, strTitle.isEmpty() ? tr("Prompt") : strTitle, 0, false);
}

// The file selector is covered as well, so a camera has to be ticked before a file can be chosen.
void MainWidget::SetControlsEnabled(bool bEnabled)
{
    m_pFileSelector->setEnabled(bEnabled);
    m_pUpdateBtn->setEnabled(bEnabled);
}

// Locks the list for a run, so that ticks, the tree selection and the page can't be changed by the
// user meanwhile, and unlocks it afterwards. The header, tree and Back button simply follow
// bEnabled, but a box also needs its camera to be free.
void MainWidget::SetRowBoxesEnabled(bool bEnabled)
{
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (!m_pTable->IsHaveCheckBox(row, ColCheck))
            continue;
        // Only a free camera's box comes back: one in use or out of reach stays off.
        const QTableWidgetItem* status = m_pTable->item(row, ColStatus);
        const bool free = status && status->data(BatchDeviceTable::kSortKeyRole).toInt() == BatchDeviceTable::StateFree;
        m_pTable->setCheckBoxEnable(row, ColCheck, bEnabled && free);
    }
    m_pHeader->setEnabled(bEnabled);
    m_pTree->setEnabled(bEnabled);
    m_pBackBtn->setEnabled(bEnabled);
}

void MainWidget::OnBtnUpgrade()
{
    const QString path = m_pFileSelector->text();
    if (path.isEmpty()) {
        OnShowMsg(tr("Error"), tr("Please select the update file."), QString());
        return;
    }
    // "D:/fw/cam.dav" is saved as "D:/fw". This comes before the question, so the folder is
    // remembered even if the user declines.
    localConfig().setValue(kFolderKey, path.left(path.lastIndexOf(QLatin1Char('/'))));
    const int answer = ZYQCustomMessageBox::information(this,
        tr("Firmware update is irrevocable. Confirm to continue?"), tr("Prompt"), kConfirmButtons, QString(), false);
    if (answer == kConfirmed)
        StartUpgrade();
}

void MainWidget::StartUpgrade()
{
    // The ticked cameras are copied out first; from here on the run works from this list and not
    // from the boxes, which are about to be disabled.
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(m_pTable, m_pTree);
    if (devices.isEmpty())
        return;
    SetControlsEnabled(false);
    SetRowBoxesEnabled(false);
    const QString path = m_pFileSelector->text();
    // Cleared before a worker starts, since the begin and end handlers count up from these values.
    m_nUpdating = m_nUpdated = m_nFailed = 0;
    m_mapRunFailed.clear();
    m_pUpdatingCount->setText(QStringLiteral("0"));
    m_pUpdatedCount->setText(QStringLiteral("0"));
    m_pFailedCount->setText(QStringLiteral("0"));
    m_pStack->setCurrentIndex(1);
    for (const StructDeviceInfo& info : devices) {
        QUpgradeThread* worker = GetOrCreateWorker(info.nCameraID);
        // Must come before start(), because the thread works from this record and path once it
        // runs.
        worker->SetUpgradeInfo(info, path);
        worker->start(QThread::InheritPriority);
    }
    // Clearing after the starts loses no results: signals emitted on a worker thread are queued
    // for this one and handled only after this method has returned to the event loop.
    ClearResultColumn();
}

// Workers are kept by camera id and used again in later runs. The signals are connected only on
// creation; connecting them at each run would deliver the reports several times and spoil the
// counts.
QUpgradeThread* MainWidget::GetOrCreateWorker(long lDeviceId)
{
    if (QUpgradeThread* worker = m_mapWorkers.value(lDeviceId))
        return worker;
    QUpgradeThread* worker = new QUpgradeThread(this);
    m_mapWorkers.insert(lDeviceId, worker);
    connect(worker, &QUpgradeThread::SigDeviceBeginUpgarde, this, &MainWidget::onDeviceBeginUpdate);
    connect(worker, &QUpgradeThread::SigDeviceEndUpgrade, this, &MainWidget::onDeviceEndUpdate);
    connect(worker, &QUpgradeThread::SigDeviceUpgradeInfo, this, &MainWidget::onDeviceUpgradeInfo);
    connect(worker, &QUpgradeThread::SigDeviceUpgradeProgress, this, &MainWidget::onDeviceUpdateProgress);
    return worker;
}

void MainWidget::ClearResultColumn()
{
    BatchDeviceTable::clearColumn(m_pTable, ColUpdateStatus);
}

// Enters the camera in the run and counts it as updating. onDeviceEndUpdate() ignores cameras that
// have no entry in the map.
void MainWidget::onDeviceBeginUpdate(long lCamerID)
{
    // Kept apart from the rows: a camera whose row goes during its run still ends it.
    m_mapRunFailed.insert(lCamerID, false);
    m_pUpdatingCount->setText(QString::number(++m_nUpdating));
    const int row = FindRow(lCamerID);
    if (QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColUpdateStatus) : nullptr)
        item->setData(kSuccessRole, true);
}

void MainWidget::onDeviceUpdateProgress(long nDeviceID, int nPercent)
{
    const int row = FindRow(nDeviceID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColUpdateStatus) : nullptr;
    if (!item)
        return;
    // The text is emptied so that it does not show together with the progress bar.
    item->setText(QString());
    m_pTable->setProgressBarVisible(row, ColUpdateStatus, true, 0, 100);
    m_pTable->updateProgressBarValue(row, ColUpdateStatus, nPercent);
}

void MainWidget::onDeviceUpgradeInfo(long nDeviceID, QString strMsg, bool bFailed)
{
    // A failure sticks: a later message without one changes the cell but not this flag, so the
    // camera is still counted as failed. The contains() test matters because operator[] would
    // insert a missing camera and make its end count.
    if (bFailed && m_mapRunFailed.contains(nDeviceID))
        m_mapRunFailed[nDeviceID] = true;
    const int row = FindRow(nDeviceID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColUpdateStatus) : nullptr;
    if (!item)
        return;
    item->setData(kSuccessRole, !bFailed);
    if (bFailed) {
        // The cell has word wrap off, so line breaks are taken out, as in "A\r\nB" becoming "AB";
        // the tip below keeps the message as it came.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
        m_pTable->setDetailTip(row, ColUpdateStatus, tr("The Reasons of failure :") + QStringLiteral("\r\n") + strMsg);
    } else {
        item->setText(strMsg);
        item->setForeground(QBrush(Qt::black));
    }
    // Every message hides the bar so that its text can be read; the next progress report shows the
    // bar again.
    m_pTable->setProgressBarVisible(row, ColUpdateStatus, false, 0, 100);
}

void MainWidget::onDeviceEndUpdate(long lCameraID)
{
    if (!m_mapRunFailed.contains(lCameraID))
        return; // not a camera of this run
    // take() also removes the entry, so a second end report for the same camera stops at the check
    // above and is not counted twice. If three cameras begin and one reports a failure, their ends
    // bring Updating from 3 to 0, Updated to 2 and Failed to 1.
    const bool failed = m_mapRunFailed.take(lCameraID);
    --m_nUpdating;
    if (m_nUpdating == 0) {
        SetControlsEnabled(true);
        SetRowBoxesEnabled(true);
    }
    m_pUpdatingCount->setText(QString::number(m_nUpdating));
    const int row = FindRow(lCameraID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColUpdateStatus) : nullptr;
    // A failed camera's cell is not rewritten, so the reason from onDeviceUpgradeInfo() stays
    // readable.
    if (!failed) {
        if (item) {
            item->setText(tr("Upgraded."));
            item->setForeground(QBrush(Qt::black));
        }
        m_pUpdatedCount->setText(QString::number(++m_nUpdated));
    } else {
        m_pFailedCount->setText(QString::number(++m_nFailed));
    }
    if (item)
        m_pTable->setProgressBarVisible(row, ColUpdateStatus, false, 0, 100);
    if (m_nUpdating != 0)
        return;
    // processEvents() can return early when nothing is pending, so the loop repeats until 300 ms
    // have passed; after 120 ms it allows at most 180 more. Other handlers of this window can run
    // inside it and remove rows, so row and item must not be used after this point.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kSettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSettleMs - int(settle.elapsed()));
    m_pTree->updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
}

// Changes the page only; the counts and results stay until StartUpgrade() resets them.
void MainWidget::onBackClicked()
{
    m_pStack->setCurrentIndex(0);
}

// The map also holds finished workers kept for later runs, so the threads themselves have to be
// asked.
bool MainWidget::IsAnyWorkerRunning() const
{
    for (QUpgradeThread* worker : m_mapWorkers)
        if (worker->isRunning())
            return true;
    return false;
}

void MainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    // Both conditions are needed to refuse: once no thread is running, a count left above zero
    // does not keep the window open.
    if (m_nUpdating != 0 && IsAnyWorkerRunning()) {
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void MainWidget::changeEvent(QEvent* event)
{
    // A language change can arrive before CreateWidgets() has made the table, when there are no
    // labels to fill.
    if (event->type() == QEvent::LanguageChange && m_pTable)
        Retranslate();
    ZYQCustomMainWindow::changeEvent(event);
}
