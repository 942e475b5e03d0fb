#include "ImportExportFeaturesMainWidget.h"

#include "BatchWindowParts.h"
#include "ImportExportFeaturesSelectedWidget.h"
#include "QOperateThread.h"
#include "ToolAppShell.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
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

#include <new>

namespace {

const QBrush& greyBrush()
{
    static const QBrush brush{QColor(QStringLiteral("#555555"))};
    return brush;
}

bool isImport(int operation)
{
    return operation == 0 || operation == int(QOperateThread::kImport);
}

bool isExport(int operation)
{
    return operation == 1 || operation == int(QOperateThread::kExport);
}

} // namespace

ImportExportFeaturesMainWidget::ImportExportFeaturesMainWidget(QWidget* parent)
    : BatchMainWidget(parent)
{
    cSetBackgroundColor("#F2F3F5", 0);
    cSetStrechEdges(StretchAll);
    cEnableDefualtShadow();
    if (!initUI())
        throw std::bad_alloc();
    setCommandButtonsEnabled(false);
}

ImportExportFeaturesMainWidget::~ImportExportFeaturesMainWidget()
{
    // Workers are children: each waits for its run when it is destroyed.
    const QList<QOperateThread*> workers = m_mapThreads.values();
    m_mapThreads.clear();
    qDeleteAll(workers);
}

bool ImportExportFeaturesMainWidget::initUI()
{
    if (!setUpFrame(QStringLiteral(":/YVS/AppIcon/FeatureBag.png"), 37) || !createWidgets() || !initConnections())
        return false;
    initLayout();
    retranslateTexts();
    return true;
}

bool ImportExportFeaturesMainWidget::createWidgets()
{
    TableShape shape;
    shape.widths = {38, 130, 170, 130, 162, 100, 137, 54, 131};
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
    setUpDeviceTable(shape, new ImportExportFeaturesSelectedWidget(this));

    m_pImportBtn = BatchWindowParts::commandButton(this, "ImportBtn", 70);
    m_pExportBtn = BatchWindowParts::commandButton(this, "ExportBtn", 70);
    m_pBackBtn = BatchWindowParts::commandButton(this, "BackBtn", 86);

    m_pLoading = new ZYQCustomLoadingDialog(this);

    m_pRunningCount = BatchWindowParts::countLabel(this, BatchWindowParts::kRunningColour);
    m_pSucceededCount = BatchWindowParts::countLabel(this, BatchWindowParts::kDoneColour);
    m_pFailedCount = BatchWindowParts::countLabel(this, BatchWindowParts::kFailedColour);
    m_pRunningCaption = BatchWindowParts::captionLabel(this);
    m_pSucceededCaption = BatchWindowParts::captionLabel(this);
    m_pFailedCaption = BatchWindowParts::captionLabel(this);
    return true;
}

bool ImportExportFeaturesMainWidget::initConnections()
{
    bool ok = true;
    ok &= bool(connect(m_pImportBtn, &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::OnBtnImport));
    ok &= bool(connect(m_pExportBtn, &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::OnBtnExport));
    ok &= bool(connect(m_pBackBtn, &QPushButton::clicked, this, &ImportExportFeaturesMainWidget::onBackClicked));
    return ok;
}

void ImportExportFeaturesMainWidget::initLayout()
{
    QWidget* commands = new QWidget;
    QHBoxLayout* commandLayout = new QHBoxLayout(commands);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    commandLayout->setSpacing(0);
    commandLayout->addWidget(m_pImportBtn);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(m_pExportBtn);
    commandLayout->addStretch();
    commandLayout->addWidget(m_pCheckListBtn);

    ZYQCustomLabel* const counts[] = {m_pRunningCount, m_pSucceededCount, m_pFailedCount};
    ZYQCustomLabel* const captions[] = {m_pRunningCaption, m_pSucceededCaption, m_pFailedCaption};
    m_pStack = commandStack(commands, counts, captions, m_pBackBtn);

    QWidget* central = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(25, 0, 25, 20);
    layout->setSpacing(0);
    layout->addWidget(m_pStack);
    layout->addLayout(deviceListsLayout());
    cSetCentralWidget(central);
}

void ImportExportFeaturesMainWidget::retranslateTexts()
{
    setTitle(tr("Import/Export Features"));
    m_pTable->setHorizontalHeaderLabels({QString(), tr("PortID"), tr("Model Name"), tr("Device User ID"),
        tr("Serial Number"), tr("Interface Type"), tr("MAC Address"), tr("Status"), tr("Operation Status")});
    m_pImportBtn->setText(tr("Import"));
    m_pExportBtn->setText(tr("Export"));
    m_pBackBtn->setText(tr("Back"));
    m_pFailedCaption->setText(tr("Failed"));
    setCaptions(m_nOperation);
}

void ImportExportFeaturesMainWidget::setCaptions(int nOperation)
{
    if (isExport(nOperation)) {
        m_pRunningCaption->setText(tr(" Exporting"));
        m_pSucceededCaption->setText(tr(" Exported."));
    } else if (isImport(nOperation)) {
        m_pRunningCaption->setText(tr(" Importing"));
        m_pSucceededCaption->setText(tr(" Imported."));
    }
}

bool ImportExportFeaturesMainWidget::portColumnAllowed() const
{
    return currentItemType() == YVSDeviceTree::ItemAllDevices;
}

void ImportExportFeaturesMainWidget::deviceRowRemoved(long lDeviceId)
{
    releaseWorker(lDeviceId);
    BatchMainWidget::deviceRowRemoved(lDeviceId);
}

void ImportExportFeaturesMainWidget::releaseWorker(long lDeviceId)
{
    QOperateThread* worker = m_mapThreads.take(lDeviceId);
    if (!worker)
        return;
    // A running worker goes once its run is over; its end still reaches the window.
    if (worker->isRunning())
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    else
        delete worker;
}

void ImportExportFeaturesMainWidget::fillDeviceRow(int nRow, const StructDeviceInfo& info, const QString& strParent)
{
    setDeviceId(nRow, info.nCameraID);
    const BatchDeviceTable::Names names = BatchDeviceTable::deviceNames(info);
    const QString texts[] = {names.strPortId, names.strModel, names.strUserId, names.strSerial, strParent};
    for (int column = ColPortId; column <= ColInterface; ++column) {
        QTableWidgetItem* item = m_pTable->item(nRow, column);
        if (!item)
            return;
        item->setText(texts[column - ColPortId]);
    }
    if (info.transportLayer() == YV_GIGE_DEVICE) {
        if (QTableWidgetItem* item = m_pTable->item(nRow, ColMac))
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
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString folder = ZYQCustom::getExistingDirectory(this, tr("Export Features"), start);
    m_pRunningCaption->setText(tr(" Exporting"));
    m_pSucceededCaption->setText(tr(" Exported."));
    if (folder.isEmpty())
        return;
    m_strLastPath = folder;
    startOperate(1, folder);
}

void ImportExportFeaturesMainWidget::OnBtnImport()
{
    const QString start = m_strLastPath.isEmpty() ? YVSInterface::userDataPath() : m_strLastPath;
    const QString file = YVSInterface::getOpenFileName(this, tr("Select Import File"), start, tr("Import File(*.yfs)"));
    m_pRunningCaption->setText(tr(" Importing"));
    m_pSucceededCaption->setText(tr(" Imported."));
    if (file.isEmpty())
        return;
    m_strLastPath = file;
    startOperate(0, file);
}

void ImportExportFeaturesMainWidget::clearOperationStatus()
{
    BatchDeviceTable::clearColumn(m_pTable, ColOperation);
}

void ImportExportFeaturesMainWidget::showCount(ZYQCustomLabel* label, int value)
{
    label->setText(QString::number(value));
}

void ImportExportFeaturesMainWidget::startOperate(int nOperation, const QString& strPath)
{
    clearOperationStatus();
    const QList<StructDeviceInfo> devices = BatchDeviceTable::collectCheckedDevices(m_pTable, m_pTree);
    if (devices.isEmpty())
        return;
    setEnabled(false);
    m_nRunning = m_nSucceeded = m_nFailed = 0;
    m_bAnySuccess = false;
    m_strLastWritten.clear();
    showCount(m_pRunningCount, 0);
    showCount(m_pSucceededCount, 0);
    showCount(m_pFailedCount, 0);
    m_pStack->setCurrentIndex(1);
    m_nOperation = nOperation;
    for (const StructDeviceInfo& info : devices) {
        QOperateThread* worker = getOperateThread(info.nCameraID);
        if (isImport(nOperation))
            worker->SetImportParam(info, strPath);
        else
            worker->SetExportParam(info, strPath);
        worker->start(QThread::InheritPriority);
    }
    m_nOutstanding = devices.size();
    m_pLoading->SetLabelText(isImport(nOperation) ? tr("Importing features...") : tr("Exporting features..."));
    // The workers' signals are queued: none has ended before the dialog's loop runs.
    m_pLoading->exec();
}

QOperateThread* ImportExportFeaturesMainWidget::getOperateThread(long lDeviceId)
{
    if (QOperateThread* worker = m_mapThreads.value(lDeviceId))
        return worker;
    QOperateThread* worker = new QOperateThread(this);
    m_mapThreads.insert(lDeviceId, worker);
    connect(worker, &QOperateThread::SigBeginThread, this, &ImportExportFeaturesMainWidget::onBeginThread);
    connect(worker, &QOperateThread::SigEndThread, this, &ImportExportFeaturesMainWidget::onEndThread);
    connect(worker, &QOperateThread::SigThreadInfo, this, &ImportExportFeaturesMainWidget::onThreadInfo);
    return worker;
}

void ImportExportFeaturesMainWidget::onBeginThread(long lCamerID, unsigned int nThreadType)
{
    // Counted whether or not the row is still there, so that every end has its begin.
    ++m_nRunning;
    showCount(m_pRunningCount, m_nRunning);
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, lCamerID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    item->setData(kSuccessRole, true);
    item->setText(isExport(int(nThreadType)) ? tr("Start exporting...")
            : isImport(int(nThreadType))     ? tr("Start importing...")
                                             : QString());
    item->setForeground(greyBrush());
}

void ImportExportFeaturesMainWidget::onThreadInfo(long nDeviceID, QString strMsg, bool bFailed)
{
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, nDeviceID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    if (!item)
        return;
    item->setData(kSuccessRole, !bFailed);
    if (bFailed) {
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
    if (m_nRunning > 0)
        --m_nRunning;
    if (m_nOutstanding > 0)
        --m_nOutstanding;
    if (m_nOutstanding == 0)
        setEnabled(true);
    showCount(m_pRunningCount, m_nRunning);
    const int row = BatchDeviceTable::findDeviceRow(m_pTable, lCameraID);
    QTableWidgetItem* item = row >= 0 ? m_pTable->item(row, ColOperation) : nullptr;
    if (item && item->data(kSuccessRole).toBool()) {
        m_bAnySuccess = true;
        item->setText(isExport(int(nThreadType)) ? tr("Exported.")
                : isImport(int(nThreadType))     ? tr("Imported.")
                                                 : QString());
        item->setForeground(greyBrush());
        showCount(m_pSucceededCount, ++m_nSucceeded);
        if (isExport(int(nThreadType)))
            m_strLastWritten = strFilePath;
    } else {
        // A device whose row has gone counts as failed.
        showCount(m_pFailedCount, ++m_nFailed);
    }
    if (m_nOutstanding > 0)
        return;
    m_pLoading->accept();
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

void ImportExportFeaturesMainWidget::onBackClicked()
{
    m_pStack->setCurrentIndex(0);
}

bool ImportExportFeaturesMainWidget::hasRunningWorker() const
{
    for (QOperateThread* worker : m_mapThreads)
        if (worker->isRunning())
            return true;
    return false;
}

void ImportExportFeaturesMainWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pTable) {
        retranslateTexts();
        clearOperationStatus();
        if (isImport(m_nOperation))
            m_pLoading->SetLabelText(tr("Importing features..."));
        else if (isExport(m_nOperation))
            m_pLoading->SetLabelText(tr("Exporting features..."));
    }
    ZYQCustomMainWindow::changeEvent(event);
}

void ImportExportFeaturesMainWidget::closeEvent(QCloseEvent* event)
{
    if (m_nOutstanding > 0 && hasRunningWorker()) {
        event->ignore();
        return;
    }
    ZYQCustomMainWindow::closeEvent(event);
}

void ImportExportFeaturesMainWidget::customEvent(QEvent* event)
{
    ToolAppShell::handleCustomEvent(event);
}
