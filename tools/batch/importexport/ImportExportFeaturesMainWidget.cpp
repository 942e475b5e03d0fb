/*
 * Drives a batch feature import or export over the checked cameras of the window's table. A
 * command button asks for a path, and startOperate() then gives each checked camera its own worker
 * and blocks in the loading dialog's loop. The workers' begin, info and end signals write the
 * camera's operation cell and move the counters held by m_pRun. The flag stored in that cell under
 * kSuccessRole links them: begin sets it, info may change it and end reads it as the verdict.
 * m_nOutstanding finds the last end, which enables the window again, closes the dialog and reports
 * the outcome.
 */
#include "ImportExportFeaturesMainWidget.h"

#include "BatchWindowParts.h"
#include "ImportExportFeaturesSelectedWidget.h"
#include "QOperateThread.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSaveDoneHintDlg.h"
#include "ZYQCustomTableWidget.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The brush is built on the first call and shared by later ones, so no Qt object is constructed
// during static initialisation.
const QBrush& greyBrush()
{
    static const QBrush brush{QColor(QStringLiteral("#555555"))};
    return brush;
}

// Two codings of the operation meet here: the 0 that OnBtnImport() passes on, and the worker's own
// kImport, which is compared with the nThreadType of its signals. Callers can hand over either
// one.
bool isImport(int operation)
{
    return operation == 0 || operation == int(QOperateThread::kImport);
}

// The export counterpart takes the 1 from OnBtnExport() or the worker's kExport. The initial
// m_nOperation of -1 matches neither plain code.
bool isExport(int operation)
{
    return operation == 1 || operation == int(QOperateThread::kExport);
}

} // namespace

ImportExportFeaturesMainWidget::ImportExportFeaturesMainWidget(QWidget* parent)
    : BatchMainWidget(parent)
{
    YVS_ASSERT(initUI(), return);
    // Both commands start disabled; updateCommands() enables them once a visible row is checked.
    setCommandButtonsEnabled(false);
}

ImportExportFeaturesMainWidget::~ImportExportFeaturesMainWidget() = default;

// The cast is unchecked. It holds because this class obtains its workers through
// getOperateThread(), which asks m_pRun for QOperateThread objects.
QOperateThread* ImportExportFeaturesMainWidget::worker(long lDeviceId) const
{
    return static_cast<QOperateThread*>(m_pRun->worker(lDeviceId));
}

bool ImportExportFeaturesMainWidget::initUI()
{
    // The order matters: initConnections() dereferences the buttons and m_pRun that
    // createWidgets() makes, and || stops at the first step that fails.
    if (!setUpFrame(QStringLiteral(":/YVS/AppIcon/FeatureBag.png"), 37) || !createWidgets() || !initConnections())
        return false;
    initLayout();
    retranslateTexts();
    return true;
}

bool ImportExportFeaturesMainWidget::createWidgets()
{
    TableShape shape;
    // One width per column in table order, from 38 for the check column with its empty heading to
    // 131 for the operation status.
    shape.widths = {38, 130, 170, 130, 162, 100, 137, 54, 131};
    // The interface column is left out of the popup's list and is named to the base separately
    // through nInterfaceColumn.
    shape.popupColumns = {ColPortId, ColModel, ColUserId, ColSerial, ColMac, ColStatus, ColOperation};
    shape.sortable = {1, 2, 3, 4, 5, 6, 7, 8};
    shape.treeItemTypes = {YVSDeviceTree::ItemNoCamera, YVSDeviceTree::ItemNetwork, YVSDeviceTree::ItemAllDevices,
        YVSDeviceTree::ItemUSBController, YVSDeviceTree::ItemGenTLInterface, YVSDeviceTree::ItemGigECamera,
        YVSDeviceTree::ItemUSBCamera, YVSDeviceTree::ItemCameraLinkCamera};
    shape.nEnumLayers = YV_ENUM_MASK_GIGE_USB;
    shape.nStatusColumn = ColStatus;
    shape.nStretchColumn = ColOperation;
    shape.nInterfaceColumn = ColInterface;
    shape.nPortColumn = ColPortId;
    shape.nResultColumn = ColOperation;
    setUpDeviceTable(shape, new ImportExportFeaturesSelectedWidget(this));

    m_pImportBtn = BatchWindowParts::commandButton(this, "ImportBtn", 70);
    m_pExportBtn = BatchWindowParts::commandButton(this, "ExportBtn", 70);
    // Must exist before initConnections() asks it for the back button and initLayout() for the
    // page stack.
    m_pRun.reset(new BatchRun(this));
    m_pLoading = new ZYQCustomLoadingDialog(this);
    return true;
}

bool ImportExportFeaturesMainWidget::initConnections()
{
    // &= does not short-circuit, so the later connections are still attempted after one has
    // failed, and a single failure makes the result false.
    bool ok = true;
    ok &= bool(connect(m_pImportBtn, &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::OnBtnImport));
    ok &= bool(connect(m_pExportBtn, &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::OnBtnExport));
    ok &= bool(
        connect(m_pRun->backButton(), &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::onBackClicked));
    return ok;
}

void ImportExportFeaturesMainWidget::initLayout()
{
    QWidget* commands = new QWidget;
    QHBoxLayout* commandLayout = new QHBoxLayout(commands);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    commandLayout->setSpacing(0);
    // The buttons were created as children of the window; adding them to this installed layout
    // makes them children of the command page.
    commandLayout->addWidget(m_pImportBtn);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(m_pExportBtn);
    commandLayout->addStretch();
    commandLayout->addWidget(columnListButton());

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(25, 0, 25, 20);
    layout->setSpacing(0);
    layout->addWidget(m_pRun->createStack(commands));
    layout->addLayout(deviceListsLayout());
    cSetCentralWidget(central);
}

void ImportExportFeaturesMainWidget::retranslateTexts()
{
    setTitle(tr("Import/Export Features"));
    table()->setHorizontalHeaderLabels({QString(), tr("PortID"), tr("Model Name"), tr("Device User ID"),
        tr("Serial Number"), tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("Operation Status")});
    m_pImportBtn->setText(tr("Import"));
    m_pExportBtn->setText(tr("Export"));
    m_pRun->backButton()->setText(tr("Back"));
    m_pRun->caption(BatchRun::Failed)->setText(tr("Failed"));
    // Picks the captions of the last command started. Before the first one m_nOperation is -1 and
    // the running and done captions are left as they are.
    setCaptions(m_nOperation);
}

void ImportExportFeaturesMainWidget::setCaptions(int nOperation)
{
    if (isExport(nOperation)) {
        m_pRun->caption(BatchRun::Running)->setText(tr(" Exporting"));
        m_pRun->caption(BatchRun::Done)->setText(tr(" Exported."));
    } else if (isImport(nOperation)) {
        m_pRun->caption(BatchRun::Running)->setText(tr(" Importing"));
        m_pRun->caption(BatchRun::Done)->setText(tr(" Imported."));
    }
}

// The port column is offered only while the tree's "all devices" entry is the current one.
bool ImportExportFeaturesMainWidget::portColumnAllowed() const
{
    return currentItemType() == YVSDeviceTree::ItemAllDevices;
}

// Gives up the camera's worker together with its row. The worker slots look the row up by device
// id on each call, so they cope with a row that has gone.
void ImportExportFeaturesMainWidget::deviceRowRemoved(long lDeviceId)
{
    m_pRun->releaseWorker(lDeviceId, false);
    BatchMainWidget::deviceRowRemoved(lDeviceId);
}

void ImportExportFeaturesMainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    setDeviceId(nRow, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    // The order must follow the table columns, because the loop indexes by distance from
    // ColPortId: ColPortId reads texts[0] and ColInterface, four columns on, reads texts[4].
    const QString texts[] = {names.strPortId, names.strModel, names.strUserId, names.strSerial, strParent};
    for (int column = ColPortId; column <= ColInterface; ++column) {
        QTableWidgetItem* item = table()->item(nRow, column);
        if (!item)
            return;
        item->setText(texts[column - ColPortId]);
    }
    // Only GigE cameras get a MAC address written; for other transports the cell is left
    // untouched.
    if (info.transportLayer() == YV_GIGE_DEVICE) {
        if (QTableWidgetItem* item = table()->item(nRow, ColMac))
            item->setText(names.strMac);
    }
    applyDeviceState(nRow, info.nDeviceState);
}

void ImportExportFeaturesMainWidget::OnShowMsg(QString strTitle, QString strContent, QString strDetail)
{
    ZYQCustomMessageBox::simple(this, strContent, strDetail, strTitle.isEmpty() ? tr("Prompt") : strTitle, 0, false);
}

void ImportExportFeaturesMainWidget::updateCommands()
{
    // Checked rows that are hidden do not count, so the commands stay disabled when nothing
    // checked can be seen.
    setCommandButtonsEnabled(visibleCheckedCount() > 0);
}

void ImportExportFeaturesMainWidget::OnEndRefresh()
{
    onCellCheckStateChanged(0, 0);
}

void ImportExportFeaturesMainWidget::OnBtnRefresh()
{
}

void ImportExportFeaturesMainWidget::setCommandButtonsEnabled(bool bEnabled)
{
    m_pImportBtn->setEnabled(bEnabled);
    m_pExportBtn->setEnabled(bEnabled);
}

void ImportExportFeaturesMainWidget::OnBtnExport()
{
    // Both commands share m_strLastPath. It holds a folder after an export and a file after an
    // import, and the user data path stands in until one has been chosen.
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString folder = ZYQCustom::getExistingDirectory(this, tr("Export Features"), start);
    setCaptions(1);
    // An empty result means no folder was chosen: nothing starts and the remembered path is kept.
    if (folder.isEmpty())
        return;
    m_strLastPath = folder;
    startOperate(1, folder);
}

void ImportExportFeaturesMainWidget::OnBtnImport()
{
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString file = YVSInterface::getOpenFileName(this, tr("Select Import File"), start, tr("Import File(*.yfs)"));
    setCaptions(0);
    if (file.isEmpty())
        return;
    m_strLastPath = file;
    // The one chosen file is imported into every checked camera.
    startOperate(0, file);
}

void ImportExportFeaturesMainWidget::clearOperationStatus()
{
    BatchDeviceTable::clearColumn(table(), ColOperation);
}

void ImportExportFeaturesMainWidget::startOperate(int nOperation, const QString& strPath)
{
    // Done before the checked devices are collected, so that a row dropped here is not among them.
    removeLostRows(false);
    clearOperationStatus();
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(table(), deviceTree());
    if (devices.isEmpty())
        return;
    // Paired with endAwaitingResults(), which onEndThread() calls after the last worker has ended.
    awaitResults(devices);
    // Keeps a second command from being started while this one's counts are open; onEndThread()
    // enables the window again.
    setEnabled(false);
    // onEndThread() judges the whole command by these two members, so nothing from the previous
    // command may remain in them.
    m_bAnySuccess = false;
    m_strLastWritten.clear();
    m_pRun->start();
    // Kept after the command has ended, so that a language change can rebuild the captions and the
    // dialog text.
    m_nOperation = nOperation;
    for (const StructDeviceInfo& info : devices) {
        // Parameters are set before start(), since the worker's thread may run as soon as it is
        // started.
        QOperateThread* worker = getOperateThread(info.nCameraID);
        if (isImport(nOperation))
            worker->SetImportParam(info, strPath);
        else
            worker->SetExportParam(info, strPath);
        worker->start(QThread::InheritPriority);
    }
    // With three checked cameras this is 3, and the third call of onEndThread() brings it to 0.
    m_nOutstanding = devices.size();
    m_pLoading->SetLabelText(isImport(nOperation) ? tr("Importing features...") : tr("Exporting features..."));
    // The workers' signals are queued: none has ended before the dialog's loop runs.
    m_pLoading->exec();
}

QOperateThread* ImportExportFeaturesMainWidget::getOperateThread(long lDeviceId)
{
    // The lambda wires a worker to the window. If it ran twice for the same worker, each end would
    // be counted twice and the dialog would close too early.
    return m_pRun->workerFor<QOperateThread>(lDeviceId, [this](QOperateThread* worker) {
        connect(worker, &QOperateThread::SigBeginThread, this, &ImportExportFeaturesMainWidget::onBeginThread);
        connect(worker, &QOperateThread::SigEndThread, this, &ImportExportFeaturesMainWidget::onEndThread);
        connect(worker, &QOperateThread::SigThreadInfo, this, &ImportExportFeaturesMainWidget::onThreadInfo);
    });
}

void ImportExportFeaturesMainWidget::onBeginThread(long lCamerID, unsigned int nThreadType)
{
    // Counted whether or not the row is still there, so that every end has its begin.
    m_pRun->begun();
    const int row = BatchDeviceTable::findDeviceRow(table(), lCamerID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    // Success is assumed from the start, so a worker that never reports a failure ends as
    // succeeded.
    item->setData(kSuccessRole, true);
    item->setText(isExport(int(nThreadType)) ? tr("Start exporting...")
            : isImport(int(nThreadType))     ? tr("Start importing...")
                                             : QString());
    item->setForeground(greyBrush());
}

void ImportExportFeaturesMainWidget::onThreadInfo(long nDeviceID, QString strMsg, bool bFailed)
{
    const int row = BatchDeviceTable::findDeviceRow(table(), nDeviceID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    // The latest message decides: one that is not a failure sets the flag back to true after an
    // earlier failure.
    item->setData(kSuccessRole, !bFailed);
    if (bFailed) {
        // The cell shows the message without line breaks. remove() edits in place, so it works on
        // a copy and the tooltip keeps the breaks.
        item->setText(QString(strMsg).remove(QStringLiteral("\r\n")));
        item->setToolTip(ZYQCustom::plainToolTip(tr("The Reasons of Failure :") + QStringLiteral("\r\n") + strMsg));
        item->setForeground(QBrush(QColor(QLatin1String(BatchWindowParts::kFailureTextColour))));
    } else {
        item->setText(strMsg);
        item->setForeground(greyBrush());
    }
}

void ImportExportFeaturesMainWidget::onEndThread(long lCameraID, unsigned int nThreadType, QString strFilePath)
{
    // The guard keeps a surplus end from taking the count below zero.
    if (m_nOutstanding > 0)
        --m_nOutstanding;
    if (m_nOutstanding == 0)
        setEnabled(true);
    const int row = BatchDeviceTable::findDeviceRow(table(), lCameraID);
    QTableWidgetItem* item = row >= 0 ? table()->item(row, ColOperation) : nullptr;
    // A device whose row has gone counts as failed.
    const bool succeeded = item && item->data(kSuccessRole).toBool();
    m_pRun->ended(!succeeded);
    if (succeeded) {
        m_bAnySuccess = true;
        item->setText(isExport(int(nThreadType)) ? tr("Exported.")
                : isImport(int(nThreadType))     ? tr("Imported.")
                                                 : QString());
        item->setForeground(greyBrush());
        if (isExport(int(nThreadType)))
            m_strLastWritten = strFilePath;
    }
    // Earlier ends stop here; what follows runs once, for the end that brings the count to zero.
    if (m_nOutstanding > 0)
        return;
    endAwaitingResults();
    // Ends the exec() in startOperate(), which is still waiting further down the call stack.
    m_pLoading->accept();
    // When every camera failed no closing message appears; the rows carry the reasons.
    if (!m_bAnySuccess)
        return;
    if (isImport(int(nThreadType))) {
        ZYQCustomMessageBox::simple(this, tr("Importing process is over."), QString(), tr("Prompt"), 0, false);
    } else if (isExport(int(nThreadType))) {
        // The worker that ended last may have failed: name a file that was written, else the folder.
        const QString shown = QFileInfo::exists(m_strLastWritten) ? m_strLastWritten : QFileInfo(strFilePath).path();
        ZYQCustomSaveDoneHintDlg dialog(this, QString(), QString());
        dialog.SetMsgText(tr("Exporting process is over."), QDir::toNativeSeparators(shown), false);
        dialog.exec();
    }
}

void ImportExportFeaturesMainWidget::onBackClicked()
{
    m_pRun->showCommandPage();
}

void ImportExportFeaturesMainWidget::changeEvent(QEvent* event)
{
    // The table is tested because retranslateTexts() writes its headings and cannot run before it
    // exists.
    if (event->type() == QEvent::LanguageChange && table()) {
        retranslateTexts();
        // The operation texts were written in the previous language and are not kept in a form
        // that could be translated again.
        clearOperationStatus();
        // The results are gone: so are the rows kept for them.
        removeLostRows(true);
        if (isImport(m_nOperation))
            m_pLoading->SetLabelText(tr("Importing features..."));
        else if (isExport(m_nOperation))
            m_pLoading->SetLabelText(tr("Exporting features..."));
    }
    ZYQCustomMainWindow::changeEvent(event);
}

void ImportExportFeaturesMainWidget::closeEvent(QCloseEvent* event)
{
    // Refusing to close keeps the window alive as the receiver of the outstanding ends. A count
    // above zero does not block closing once no worker is running.
    if (m_nOutstanding > 0 && m_pRun->anyWorkerRunning()) {
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}
