/*
 * Keeps a table of cameras in step with a device tree and imports or exports features for the
 * checked ones, one worker thread per camera. Tree signals add, update and remove rows; check
 * changes pass through the device limit and decide whether the command buttons are enabled. A
 * command collects the checked cameras, starts their workers from m_mapThreads and waits in the
 * loading dialog's loop. Worker signals fill the operation column and the three counters, with
 * kSuccessRole in the cell carrying the verdict from one slot to the next. When m_nOutstanding
 * reaches zero the window is enabled, the dialog closes and the result is shown.
 */
#include "MainWidget.h"

#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "ImportExportFeaturesSelectedWidget.h"
#include "QOperateThread.h"
#include "ToolAppShell.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSaveDoneHintDlg.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <new>

namespace {

// A bit mask over the popup indexes. 107 is 64+32+8+2+1, so bits 0, 1, 3, 5 and 6 are set: port,
// model, serial, status and operation show by default, while user id (bit 2) and MAC (bit 4) are
// hidden.
const int kDefaultShowFlags = 107;
// Settings are looked up under exactly this text; with another spelling a saved choice would not
// be found and the default would apply.
const QString kShowFlagsKey = QStringLiteral("View/MultiImportExportFeaturesShowFlage");
// Popup index -> table column.
const int kPopupColumns[] = {MainWidget::ColPortId, MainWidget::ColModel, MainWidget::ColUserId, MainWidget::ColSerial,
    MainWidget::ColMac, MainWidget::ColStatus, MainWidget::ColOperation};
// Indexed by table column rather than by popup index, unlike the array above.
const int kColumnWidths[MainWidget::ColumnCount] = {38, 130, 170, 130, 162, 100, 137, 54, 131};

const QBrush& greyBrush()
{
    // Built on first use and then shared, which avoids constructing a Qt object during static
    // initialisation.
    static const QBrush brush{QColor(QStringLiteral("#555555"))};
    return brush;
}

QSettings localConfig()
{
    // QSettings cannot be copied; returning the temporary directly relies on the guaranteed copy
    // elision of C++17.
    return QSettings(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"), QSettings::IniFormat);
}

int itemType(const QTreeWidgetItem* item)
{
    // A null item, such as the tree's current item when there is none, gives type 0 and is not
    // dereferenced.
    return item ? item->data(0, YVSDeviceTree::RoleItemType).toInt() : 0;
}

bool isImport(int operation)
{
    // Accepts both the window's own code 0 and the worker's kImport, since callers pass either
    // m_nOperation or a signal's nThreadType.
    return operation == 0 || operation == int(QOperateThread::kImport);
}

bool isExport(int operation)
{
    // Likewise 1 or the worker's kExport; an m_nOperation still at -1 equals neither plain code.
    return operation == 1 || operation == int(QOperateThread::kExport);
}

} // namespace

MainWidget::MainWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    BatchDeviceTable::initResources();
    cSetBackgroundColor("#F2F3F5", 0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    // A window with missing widgets or connections is never handed out: construction fails
    // instead, so the other methods can use the member widgets without testing them.
    if (!initUI())
        throw std::bad_alloc();
    setCommandButtonsEnabled(false);
    // Read from the local configuration, with 0 when no value is stored; onUpdateDevice() reads it
    // again.
    YVSInterface::SetEncodingType(localConfig().value(QStringLiteral("General/EncodingType"), 0).toInt());
}

// Deletes the workers still in the map while the window's own members exist, instead of leaving
// them to the base class. A running worker given up by releaseWorker() is no longer in the map but
// is still a child of the window.
MainWidget::~MainWidget()
{
    // Workers are children: each waits for its run when it is destroyed.
    const QList<QOperateThread*> workers = m_mapThreads.values();
    // Emptied before the deletion, so that the map never holds a pointer to a deleted worker.
    m_mapThreads.clear();
    qDeleteAll(workers);
}

bool MainWidget::initUI()
{
    ZYQCustomTitleBar* bar = cTitleBar();
    if (!bar)
        return false;
    bar->cSetTitleIcon(QStringLiteral(":/YVS/AppIcon/FeatureBag.png"));
    bar->setFixedHeight(37);
    resize(1058, 632);
    setMinimumWidth(1058);
    // Connections need the widgets, and the layout and texts need both steps to have succeeded, so
    // the first failure ends the set-up.
    if (!createWidgets() || !initConnections())
        return false;
    initLayout();
    retranslateTexts();
    // The most devices that may be checked at once; the check handlers pass it to the table
    // helpers.
    m_nDeviceLimit = YVSInterface::toolsSupportNum();
    return true;
}

bool MainWidget::createWidgets()
{
    m_pTable = new ZYQCustomTableWidget(0, ColumnCount, this);
    m_pTree = new YVSDeviceTree(this);
    m_pTree->setRightBtnVisible(false);
    // Needs the table and the tree, and runs before the popup exists, so nothing called from it
    // may touch m_pPopup.
    initTable();

    m_pImportBtn = BatchWindowParts::commandButton(this, "ImportBtn", 70);
    m_pExportBtn = BatchWindowParts::commandButton(this, "ExportBtn", 70);
    m_pBackBtn = BatchWindowParts::commandButton(this, "BackBtn", 86);
    m_pCheckListBtn = BatchWindowParts::columnListButton(this);

    m_pLoading = new ZYQCustomLoadingDialog(this);

    m_pRunningCount = BatchWindowParts::countLabel(this, BatchWindowParts::kRunningColour);
    m_pSucceededCount = BatchWindowParts::countLabel(this, BatchWindowParts::kDoneColour);
    m_pFailedCount = BatchWindowParts::countLabel(this, BatchWindowParts::kFailedColour);
    m_pRunningCaption = BatchWindowParts::captionLabel(this);
    m_pSucceededCaption = BatchWindowParts::captionLabel(this);
    m_pFailedCaption = BatchWindowParts::captionLabel(this);

    m_pPopup = new ImportExportFeaturesSelectedWidget(this);
    m_pPopup->hide();
    m_pStack = new QStackedWidget(this);
    return true;
}

void MainWidget::initTable()
{
    // styleTable() returns the header that the following calls, and later the check and sort
    // handling, work on.
    m_pHeader = BatchWindowParts::styleTable(m_pTable, 32);
    for (int column = 0; column < ColumnCount; ++column)
        m_pTable->setColumnWidth(column, kColumnWidths[column]);
    m_pHeader->setSectionResizeMode(ColCheck, QHeaderView::Fixed);
    m_pHeader->setSectionResizeMode(ColStatus, QHeaderView::Fixed);
    // The operation column takes the width the others leave, which gives the result messages the
    // most room.
    m_pHeader->setSectionResizeMode(ColOperation, QHeaderView::Stretch);
    m_pTable->setColumnHidden(ColInterface, true);
    m_pHeader->enableSort(QList<int>{1, 2, 3, 4, 5, 6, 7, 8});
    BatchDeviceTable::appendPlaceholderRows(m_pTable);

    m_pTree->setVisibleItemTypes({YVSDeviceTree::ItemNoCamera, YVSDeviceTree::ItemNetwork,
        YVSDeviceTree::ItemAllDevices, YVSDeviceTree::ItemUSBController, YVSDeviceTree::ItemGenTLInterface,
        YVSDeviceTree::ItemGigECamera, YVSDeviceTree::ItemUSBCamera, YVSDeviceTree::ItemCameraLinkCamera});
    m_pTree->cSetStyleSelector(QStringLiteral("ToolTree"));
    m_pTree->setFixedWidth(186);
    m_pTree->setItemsExpandable(false);
    // Selected before applyShowFlags(), which asks portColumnAllowed() about the current item when
    // it decides on the port column.
    m_pTree->setCurrentItem(m_pTree->findItem(YVSDeviceTree::ItemAllDevices, -1), 0);
    m_pTree->updateDeviceTypes(YV_ENUM_MASK_GIGE_USB, true);
    applyShowFlags();
    updateResizeModes();
}

// Runs after initTable(), so selecting the tree's first entry there does not reach
// OnTreeSelectesChanged(), which uses the popup that is created later.
bool MainWidget::initConnections()
{
    // Each connection is attempted even after a failure, because &= does not short-circuit; one
    // failure is enough to make initUI() fail.
    bool ok = true;
    ok &= bool(connect(m_pImportBtn, &QPushButton::clicked, this, &MainWidget::OnBtnImport));
    ok &= bool(connect(m_pExportBtn, &QPushButton::clicked, this, &MainWidget::OnBtnExport));
    ok &= bool(connect(m_pTable, &ZYQCustomTableWidget::SigCellCheckStateChanged, this,
        &MainWidget::onCellCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomCheckHeaderView::SigCheckStateChange, this,
        &MainWidget::onHeaderCheckStateChanged));
    ok &= bool(connect(m_pHeader, &ZYQCustomSortHeaderView::SigSortByColumn, this, &MainWidget::onSortTableWidget));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigNewDeviceItem, this, &MainWidget::onNewDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigUpdateDeviceItem, this, &MainWidget::onUpdateDevice));
    ok &= bool(connect(m_pTree, &YVSDeviceTree::sigDeleteDeviceItem, this, &MainWidget::onDeleteDevice));
    ok &= bool(connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &MainWidget::OnTreeSelectesChanged));
    ok &= bool(connect(m_pBackBtn, &QPushButton::clicked, this, &MainWidget::onBackClicked));
    ok &= bool(connect(m_pCheckListBtn, &QPushButton::clicked, this, &MainWidget::OnCheckListBtn));
    ok &= bool(connect(m_pPopup, &ColumnSelectedWidget::SigItemToggled, this, &MainWidget::OnSelectedChecked));
    return ok;
}

void MainWidget::initLayout()
{
    QWidget* commands = new QWidget(m_pStack);
    QHBoxLayout* commandLayout = new QHBoxLayout(commands);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    commandLayout->setSpacing(0);
    commandLayout->addWidget(m_pImportBtn);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(m_pExportBtn);
    commandLayout->addStretch();
    commandLayout->addWidget(m_pCheckListBtn);

    // The two arrays are matched by position, so both must keep the order running, succeeded,
    // failed.
    ZYQCustomLabel* const counts[] = {m_pRunningCount, m_pSucceededCount, m_pFailedCount};
    ZYQCustomLabel* const captions[] = {m_pRunningCaption, m_pSucceededCaption, m_pFailedCaption};
    QWidget* progress = BatchWindowParts::progressPage(m_pStack, counts, captions, m_pBackBtn);

    // The order of adding sets the page numbers: 0 is the command page that onBackClicked()
    // returns to, 1 the progress page that startOperate() shows.
    m_pStack->addWidget(commands);
    m_pStack->addWidget(progress);
    m_pStack->setCurrentIndex(0);
    m_pStack->setFixedHeight(57);

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(25, 0, 25, 20);
    layout->setSpacing(0);
    layout->addWidget(m_pStack);
    QHBoxLayout* lists = new QHBoxLayout;
    lists->setSpacing(0);
    lists->addWidget(m_pTree);
    lists->addWidget(m_pTable);
    layout->addLayout(lists);
    cSetCentralWidget(central);
}

int MainWidget::showFlags() const
{
    return localConfig().value(kShowFlagsKey, kDefaultShowFlags).toInt();
}

void MainWidget::applyShowFlags()
{
    const int flags = showFlags();
    // Bit i decides on kPopupColumns[i]. With 107, i = 3 gives 107 & 8 = 8 and the serial number
    // shows; i = 2 gives 107 & 4 = 0 and the user id is hidden.
    for (int i = 0; i < 7; ++i)
        m_pTable->setColumnHidden(kPopupColumns[i], !(flags & (1 << i)));
    // Comes after the loop because the tree's selection overrides the saved flag for the port
    // column.
    if (!portColumnAllowed())
        m_pTable->setColumnHidden(ColPortId, true);
    m_pTable->setColumnHidden(ColInterface, true);
}

void MainWidget::updateResizeModes()
{
    BatchWindowParts::updateResizeModes(m_pTable, ColStatus);
}

void MainWidget::retranslateTexts()
{
    const QString title = tr("Import/Export Features");
    // The title bar shows the title followed by the program version, while the window title set
    // below is the bare text.
    if (ZYQCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleText(QStringLiteral("%1 %2").arg(title, YVSInterface::curExeVersion()));
    setWindowTitle(title);
    m_pTable->setHorizontalHeaderLabels({QString(), tr("PortID"), tr("Model Name"), tr("Device User ID"),
        tr("Serial Number"), tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("Operation Status")});
    m_pImportBtn->setText(tr("Import"));
    m_pExportBtn->setText(tr("Export"));
    m_pBackBtn->setText(tr("Back"));
    m_pFailedCaption->setText(tr("Failed"));
    // Restores the captions of the last command started; while m_nOperation is -1 neither pair is
    // chosen and the labels keep their text.
    setCaptions(m_nOperation);
}

void MainWidget::setCaptions(int nOperation)
{
    if (isExport(nOperation)) {
        m_pRunningCaption->setText(tr(" Exporting"));
        m_pSucceededCaption->setText(tr(" Exported."));
    } else if (isImport(nOperation)) {
        m_pRunningCaption->setText(tr(" Importing"));
        m_pSucceededCaption->setText(tr(" Imported."));
    }
}

bool MainWidget::portColumnAllowed() const
{
    // Port ids are shown only for the "all devices" entry; any other current item rules the column
    // out, whatever the saved flags say.
    const int type = itemType(m_pTree->currentItem());
    return type == YVSDeviceTree::ItemAllDevices;
}

void MainWidget::onNewDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    const int row = BatchDeviceTable::addDeviceRow(m_pTable);
    fillDeviceRow(row, info, BatchDeviceTable::parentText(pItem));
    // The first camera in the table becomes the selected row; later ones leave the selection
    // alone.
    if (row == 0)
        m_pTable->selectRow(0);
    // A new row must follow the tree's current selection at once, as rows are otherwise filtered
    // again only when that selection changes.
    filterRow(row);
}

void MainWidget::onUpdateDevice(QTreeWidgetItem* pItem)
{
    StructDeviceInfo info;
    if (!BatchDeviceTable::recordOf(pItem, &info))
        return;
    // May be negative when the camera has no row; fillDeviceRow() rejects such an index, so no
    // test is needed here.
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, info.nCameraID);
    // Set again before the names are taken from the record, so a changed setting takes effect with
    // the next update.
    YVSInterface::SetEncodingType(localConfig().value(QStringLiteral("General/EncodingType"), 0).toInt());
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
    // The row goes before the worker. If the worker is still running, its later signals find no
    // row and its end is counted as failed.
    BatchDeviceTable::removeDeviceRow(m_pTable, row);
    releaseWorker(info.nCameraID);
    // The row may have been the last one checked, so the command buttons are worked out again.
    onCellCheckStateChanged(0, 0);
}

void MainWidget::releaseWorker(long lDeviceId)
{
    // take() also removes the map entry, so a camera that returns under the same id gets a new
    // worker, and closeEvent() no longer waits for this one.
    QOperateThread* worker = m_mapThreads.take(lDeviceId);
    if (!worker)
        return;
    // A running worker goes once its run is over; its end still reaches the window.
    if (worker->isRunning())
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    else
        delete worker;
}

void MainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    // Also catches the -1 that onUpdateDevice() passes on for a camera without a row.
    if (nRow < 0 || nRow >= m_pTable->rowCount())
        return;
    QTableWidgetItem* check = m_pTable->item(nRow, ColCheck);
    if (!check)
        return;
    // The camera id is kept on the check cell, which ties the row to its device whatever position
    // it has in the table.
    check->setData(BatchDeviceTable::kIdRole, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    // Must stay in column order: the loop reads texts[column - ColPortId], so ColPortId takes the
    // first entry and ColInterface the fifth.
    const QString texts[] = {names.strPortId, names.strModel, names.strUserId, names.strSerial, strParent};
    for (int column = ColPortId; column <= ColInterface; ++column) {
        QTableWidgetItem* item = m_pTable->item(nRow, column);
        if (!item)
            return;
        item->setText(texts[column - ColPortId]);
    }
    // The MAC cell is written for GigE cameras only and is left as it is for other transports.
    if (info.transportLayer() == YV_GIGE_DEVICE) {
        if (QTableWidgetItem* item = m_pTable->item(nRow, ColMac))
            item->setText(names.strMac);
    }
    const BatchDeviceTable::State state = BatchDeviceTable::applyDeviceState(
        m_pTable, m_pHeader, nRow, BatchDeviceTable::importExportStates(), info.nDeviceState);
    // Runs after the device state has been applied to the row. Passing nRow makes this row the one
    // unchecked if the limit turns out to be exceeded.
    onCellCheckStateChanged(nRow, ColCheck);
    if (QTableWidgetItem* item = m_pTable->item(nRow, ColStatus)) {
        item->setIcon(QIcon(BatchDeviceTable::stateIcon(state)));
        // Stores the state as a number beside its icon, giving the status column a value to sort
        // by.
        item->setData(BatchDeviceTable::kSortKeyRole, int(state));
    }
}

void MainWidget::filterRow(int nRow)
{
    BatchDeviceTable::filterRow(m_pTable, m_pTree, nRow);
}

void MainWidget::OnTreeSelectesChanged()
{
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        filterRow(row);
    // The port column depends on two conditions: the tree entry must allow it and bit 0 of the
    // saved flags must be set. With the default 107, 107 & 1 is 1, so the entry alone decides.
    const bool allowed = portColumnAllowed();
    m_pPopup->setPortIdBoxVisible(allowed);
    m_pTable->setColumnHidden(ColPortId, !(allowed && (showFlags() & 1)));
    // Filtering changed which rows are shown, so the limit and the buttons are checked again. No
    // cell was clicked; row 0 is only a placeholder argument.
    onCellCheckStateChanged(0, 0);
}

// Applies the device limit after a check change. Within it, the buttons follow whether anything is
// checked; beyond it, the user is told the limit, row nRow is unchecked and the buttons are not
// set here.
void MainWidget::onCellCheckStateChanged(int nRow, int nColumn)
{
    Q_UNUSED(nColumn)
    bool anyChecked = false;
    if (BatchDeviceTable::withinLimit(m_pTable, m_pHeader, m_nDeviceLimit, &anyChecked)) {
        setCommandButtonsEnabled(anyChecked);
        return;
    }
    OnShowMsg(tr("Prompt"), tr("Operation failed. You can operate %1 devices at most.").arg(m_nDeviceLimit), QString());
    m_pTable->setCellCheckState(nRow, 0, Qt::Unchecked, false);
}

void MainWidget::onHeaderCheckStateChanged(int nSection)
{
    // A partial state stands for a mixture of rows and gives no single value to apply to all of
    // them, so it is ignored.
    if (m_pHeader->checkState(0) == Qt::PartiallyChecked)
        return;
    setCommandButtonsEnabled(BatchDeviceTable::applyHeaderState(m_pTable, m_pHeader, nSection, m_nDeviceLimit));
}

void MainWidget::onSortTableWidget(int nColumn, bool bAscending)
{
    BatchDeviceTable::sortRows(m_pTable, nColumn, bAscending);
}

void MainWidget::OnCheckListBtn()
{
    m_pPopup->toggleBelow(m_pCheckListBtn);
}

void MainWidget::OnSelectedChecked(int nIndex, bool bChecked)
{
    // Indexes 0 to 6 each name one column. Index 7 switches all of them together, with the port
    // column still held back unless the tree entry allows it.
    if (nIndex >= 0 && nIndex < 7) {
        m_pTable->setColumnHidden(kPopupColumns[nIndex], !bChecked);
    } else if (nIndex == 7) {
        m_pTable->setColumnHidden(ColPortId, !(bChecked && portColumnAllowed()));
        for (int i = 1; i < 7; ++i)
            m_pTable->setColumnHidden(kPopupColumns[i], !bChecked);
    }
    updateResizeModes();
    // The widths are set again after the resize modes have been updated, so shown columns return
    // to their standard size.
    for (int column : kPopupColumns)
        m_pTable->setColumnWidth(column, kColumnWidths[column]);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MainWidget::OnShowMsg(QString strTitle, QString strContent, QString strDetail)
{
    ZYQCustomMessageBox::simple(this, strContent, strDetail, strTitle.isEmpty() ? tr("Prompt") : strTitle, 0, false);
}

void MainWidget::OnEndRefresh()
{
    // Recomputes the button state from the whole table; the arguments do not refer to a changed
    // cell.
    onCellCheckStateChanged(0, 0);
}

void MainWidget::OnBtnRefresh() {}

void MainWidget::setCommandButtonsEnabled(bool bEnabled)
{
    m_pImportBtn->setEnabled(bEnabled);
    m_pExportBtn->setEnabled(bEnabled);
}

void MainWidget::OnBtnExport()
{
    // The last chosen path is shared with OnBtnImport(), so this may be a file rather than a
    // folder; before any choice the user data path is used.
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString folder = ZYQCustom::getExistingDirectory(this, tr("Export Features"), start);
    m_pRunningCaption->setText(tr(" Exporting"));
    m_pSucceededCaption->setText(tr(" Exported."));
    // No folder chosen: the window stays on its current page and the remembered path is not
    // changed.
    if (folder.isEmpty())
        return;
    m_strLastPath = folder;
    startOperate(1, folder);
}

void MainWidget::OnBtnImport()
{
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString file = YVSInterface::getOpenFileName(this, tr("Select Import File"), start, tr("Import File(*.yfs)"));
    m_pRunningCaption->setText(tr(" Importing"));
    m_pSucceededCaption->setText(tr(" Imported."));
    if (file.isEmpty())
        return;
    m_strLastPath = file;
    // Every checked camera receives this same file.
    startOperate(0, file);
}

void MainWidget::clearOperationStatus()
{
    BatchDeviceTable::clearColumn(m_pTable, ColOperation);
}

void MainWidget::showCount(ZYQCustomLabel* label, int value)
{
    label->setText(QString::number(value));
}

void MainWidget::startOperate(int nOperation, const QString& strPath)
{
    // Old results are cleared first, even when it then turns out that no camera is checked.
    clearOperationStatus();
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(m_pTable, m_pTree);
    if (devices.isEmpty())
        return;
    // With the window disabled no other command can start and reset the counters while workers are
    // running. onEndThread() enables it after the last end.
    setEnabled(false);
    // All results are reset together, because onEndThread() adds to the counts and reads the
    // success flag and file name for the whole command.
    m_nRunning = m_nSucceeded = m_nFailed = 0;
    m_bAnySuccess = false;
    m_strLastWritten.clear();
    showCount(m_pRunningCount, 0);
    showCount(m_pSucceededCount, 0);
    showCount(m_pFailedCount, 0);
    m_pStack->setCurrentIndex(1);
    // Outlives the command, so that changeEvent() can choose the right texts after a language
    // change.
    m_nOperation = nOperation;
    for (const StructDeviceInfo& info : devices) {
        QOperateThread* worker = getOperateThread(info.nCameraID);
        // The worker may be reused from an earlier command, so its parameters are set anew each
        // time, and before start() lets its thread run.
        if (isImport(nOperation))
            worker->SetImportParam(info, strPath);
        else
            worker->SetExportParam(info, strPath);
        worker->start(QThread::InheritPriority);
    }
    // One end is expected for each started worker: five cameras give 5, and the fifth end brings
    // it to 0.
    m_nOutstanding = devices.size();
    m_pLoading->SetLabelText(isImport(nOperation) ? tr("Importing features...") : tr("Exporting features..."));
    // The workers' signals are queued: none has ended before the dialog's loop runs.
    m_pLoading->exec();
}

QOperateThread* MainWidget::getOperateThread(long lDeviceId)
{
    // Workers are kept per camera id and reused, so the connections below are made once.
    // Connecting again on reuse would deliver each signal twice and upset the counts.
    if (QOperateThread* worker = m_mapThreads.value(lDeviceId))
        return worker;
    // Parented to the window, so a worker taken out of the map is still destroyed with it at the
    // latest.
    QOperateThread* worker = new QOperateThread(this);
    m_mapThreads.insert(lDeviceId, worker);
    connect(worker, &QOperateThread::SigBeginThread, this, &MainWidget::onBeginThread);
    connect(worker, &QOperateThread::SigEndThread, this, &MainWidget::onEndThread);
    connect(worker, &QOperateThread::SigThreadInfo, this, &MainWidget::onThreadInfo);
    return worker;
}

void MainWidget::onBeginThread(long lCamerID, unsigned int nThreadType)
{
    // Counted whether or not the row is still there, so that every end has its begin.
    ++m_nRunning;
    showCount(m_pRunningCount, m_nRunning);
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, lCamerID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    // Assumed true until onThreadInfo() reports a failure; a worker that sends no message
    // therefore ends as succeeded.
    item->setData(kSuccessRole, true);
    item->setText(isExport(int(nThreadType)) ? tr("Start exporting...")
                                             : isImport(int(nThreadType)) ? tr("Start importing...") : QString());
    item->setForeground(greyBrush());
}

void MainWidget::onThreadInfo(long nDeviceID, QString strMsg, bool bFailed)
{
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, nDeviceID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    // Each message overwrites the verdict, so the last one before the end is the one that counts.
    item->setData(kSuccessRole, !bFailed);
    if (bFailed) {
        // Line breaks are taken out of a copy for the single-line cell; the tooltip shows the
        // message with its breaks.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        item->setToolTip(tr("The Reasons of Failure :") + QStringLiteral("\r\n") + strMsg);
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
    } else {
        item->setText(strMsg);
        item->setForeground(greyBrush());
    }
}

void MainWidget::onEndThread(long lCameraID, unsigned int nThreadType, QString strFilePath)
{
    // Both counts are guarded against going below zero. They differ in meaning: m_nRunning rises
    // as workers begin, whereas m_nOutstanding starts at the full number and only falls.
    if (m_nRunning > 0)
        --m_nRunning;
    if (m_nOutstanding > 0)
        --m_nOutstanding;
    if (m_nOutstanding == 0)
        setEnabled(true);
    showCount(m_pRunningCount, m_nRunning);
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, lCameraID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    // The verdict is read from the cell, not from the signal, which carries no success flag.
    if (item && item->data(kSuccessRole).toBool()) {
        m_bAnySuccess = true;
        item->setText(isExport(int(nThreadType)) ? tr("Exported.")
                                                 : isImport(int(nThreadType)) ? tr("Imported.") : QString());
        item->setForeground(greyBrush());
        showCount(m_pSucceededCount, ++m_nSucceeded);
        // Failed exports do not touch the name, so it stays with the last file reported as
        // exported.
        if (isExport(int(nThreadType)))
            m_strLastWritten = strFilePath;
    } else {
        // A device whose row has gone counts as failed.
        showCount(m_pFailedCount, ++m_nFailed);
    }
    // Only the end that brings the count to zero closes the dialog and reports; the others have
    // updated their row and counters and are done.
    if (m_nOutstanding > 0)
        return;
    // Lets the exec() in startOperate() return once this slot has finished.
    m_pLoading->accept();
    // If no camera succeeded there is no closing message, and the failures are read from the rows.
    if (!m_bAnySuccess)
        return;
    if (isImport(int(nThreadType))) {
        ZYQCustomMessageBox::simple(this, tr("Importing process is over."), QString(), QString(), 0, false);
    } else if (isExport(int(nThreadType))) {
        // The worker that ended last may have failed: name a file that was written, else the folder.
        const QString shown = QFileInfo::exists(m_strLastWritten) ? m_strLastWritten : QFileInfo(strFilePath).path();
        ZYQCustomSaveDoneHintDlg dialog(this, QString(), QString());
        dialog.SetMsgText(tr("Exporting process is over."), QDir::toNativeSeparators(shown), false);
        dialog.exec();
    }
}

void MainWidget::onBackClicked()
{
    // Only the page changes; the results in the operation column stay until the next command or a
    // language change clears them.
    m_pStack->setCurrentIndex(0);
}

bool MainWidget::hasRunningWorker() const
{
    // Looks only at workers in the map. One given up with its camera's row is not seen here even
    // if its run goes on.
    for (QOperateThread* worker : m_mapThreads)
        if (worker->isRunning())
            return true;
    return false;
}

void MainWidget::changeEvent(QEvent* event)
{
    // The table is tested because the event could arrive before the widgets that
    // retranslateTexts() writes to exist.
    if (event->type() == QEvent::LanguageChange && m_pTable) {
        retranslateTexts();
        // Result texts are stored as already translated strings, so they are cleared instead of
        // being left in the previous language.
        clearOperationStatus();
        if (isImport(m_nOperation))
            m_pLoading->SetLabelText(tr("Importing features..."));
        else if (isExport(m_nOperation))
            m_pLoading->SetLabelText(tr("Exporting features..."));
    }
    ZYQCustomMainWindow::changeEvent(event);
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    // Closing is refused only while ends are still expected and a mapped worker is really running;
    // a leftover count alone cannot keep the window open.
    if (m_nOutstanding > 0 && hasRunningWorker()) {
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void MainWidget::customEvent(QEvent* event)
{
    // Custom events are handed to the handler in ToolAppShell, and the base class does not see
    // them from here.
    ToolAppShell::handleCustomEvent(event);
}
