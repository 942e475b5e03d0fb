/*
 * Moves one file between the PC and the camera entry chosen in a combo box. onExport and onImport
 * settle the local path, startTransfer translates the chosen display text into the device's name
 * and starts the worker thread, and a progress dialog runs while a timer polls the camera's byte
 * counts. onEndThread closes that dialog and reports the result. The selector is fetched from the
 * camera's feature tree for each use instead of being kept, because the tree can go away while
 * this window is open.
 */
#include "YVSFileAccessDialog.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "YVSFeatureTree.h"
#include "YVSFileAccessThread.h"
#include "YVSInterface.h"
#include "YVSListenManager.h"
#include "YVSLog.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "YVSProgressDialog.h"
#include "ZYQCustom.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomMessageBox.h"
#include "ZYQCustomSaveDoneHintDlg.h"
#include "ZYQCustomTitleBar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Counted in UTF-8 bytes, not characters: 90 Chinese characters at three bytes each make 270 and
// are too long, while exactly 256 bytes still pass.
const int kMaxExportPathBytes = 256;

// Null covers a missing manager, an unknown camera and an entry without a task alike.
QCameraTask* cameraTask(int nCameraId)
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(nCameraId) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

// The tree's FileSelector value, when the camera's tree has that enumeration.
const CTreeEnumationItemValue* fileSelectorValue(int nCameraId)
{
    // A missing link anywhere from dock to tree to item gives null. The result points into the
    // tree's item, so callers use it at once and do not store it.
    YVSMainFeatureWidget* pDock = YVSMainFeatureWidget::instance();
    YVSFeatureTree* pTree = pDock ? pDock->featureTree(nCameraId) : nullptr;
    YVSPropertyTreeItem* pItem = pTree ? pTree->findItem(QStringLiteral("FileSelector")) : nullptr;
    return pItem ? dynamic_cast<const CTreeEnumationItemValue*>(pItem->value()) : nullptr;
}

QString fileFilter()
{
    return YVSFileAccessDialog::tr("FileAccess File") + QStringLiteral("(*.yfa)");
}

} // namespace

YVSFileAccessDialog::YVSFileAccessDialog(int nCameraId, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_nCameraId(nCameraId)
{
    // Without a title bar none of the parts below are built, which is why the other methods test
    // combo, worker and timer for null.
    if (cTitleBar()) {
        const QString title = tr("File Access");
        setWindowTitle(title);
        cTitleBar()->cSetTitleText(title);
        cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);

        auto* pCentral = new QWidget(this);
        auto* pLabel = new ZYQCustomLabel(pCentral);
        pLabel->setText(tr("Device Feature"));
        pLabel->cSetFontSize(13);
        pLabel->cSetFontColor(ZYQCustom::fontColor(2));
        m_pFileCombo = new ZYQCustomComboBox(pCentral, 2);
        m_pFileCombo->setFixedSize(180, 25);

        auto* pRow = new QHBoxLayout;
        pRow->setContentsMargins(0, 0, 0, 0);
        pRow->setSpacing(0);
        pRow->addSpacing(20);
        pRow->addWidget(pLabel);
        pRow->addSpacing(30);
        pRow->addWidget(m_pFileCombo);
        pRow->addSpacing(20);
        auto* pLayout = new QVBoxLayout(pCentral);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(0);
        pLayout->addSpacing(20);
        pLayout->addLayout(pRow);
        pLayout->addSpacing(10);
        cSetCentralWidget(pCentral);

        // Deliberately without a parent: a child would be deleted together with the window, and
        // destroying a QThread that is still running aborts the program.
        m_pWorker = new YVSFileAccessThread(nCameraId);
        m_pProgressTimer = new QTimer(this);

        cSetEnableButtonBar(true);
        cSetButtons(ButtonsCustom);
        // The order fixes the indexes that onButtonCliked() receives: 0 is Import, 1 is Export.
        cAddCustomButtons({tr("Import"), tr("Export")});

        connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &YVSFileAccessDialog::onButtonCliked);
        connect(m_pWorker, &YVSFileAccessThread::SigEndFileAccessThread, this, &YVSFileAccessDialog::onEndThread);
        connect(m_pProgressTimer, &QTimer::timeout, this, &YVSFileAccessDialog::updateProgress);

        // Without a selector entry there is nothing to transfer; the window still opens, with both
        // buttons disabled.
        if (!initFileSelector()) {
            for (int i = 0; i < 2; ++i) {
                if (QPushButton* pButton = cButton(i))
                    pButton->setEnabled(false);
            }
        }
    }
    // Outside the title bar branch, so it pairs with the removal in the destructor in either case.
    YVSListenManager::instance()->addListen(this, 1);
}

YVSFileAccessDialog::~YVSFileAccessDialog()
{
    // Taken off the list first, so no page removal is announced to a window that is being
    // destroyed.
    YVSListenManager::instance()->removeListen(this);
    if (m_pWorker) {
        // A running transfer ends on its own and takes the worker with it; waiting here
        // would block the GUI thread. A finish queued meanwhile dies with a deleted worker.
        disconnect(m_pWorker, nullptr, this, nullptr);
        // Connected before the running test: a thread that ended between a test and a later
        // connect would have nobody left to delete it.
        connect(m_pWorker, &QThread::finished, m_pWorker, &QObject::deleteLater);
        if (!m_pWorker->isRunning())
            delete m_pWorker;
        m_pWorker = nullptr;
    }
}

// Reverse lookup, since the combo box holds display texts but the camera is addressed by name. If
// "FileA" and "FileB" are both displayed as "File", the result is "FileA"; a text without a match
// gives an empty name.
QString YVSFileAccessDialog::deviceFileName(const CTreeEnumationItemValue& selector, const QString& strDisplay)
{
    // The map's keys are in ascending UTF-16 order, so the first match is the smallest name.
    for (auto it = selector.m_mapNameToDisplayName.cbegin(); it != selector.m_mapNameToDisplayName.cend(); ++it) {
        if (it.value() == strDisplay)
            return it.key();
    }
    return QString();
}

// Returns whether there is an entry to choose from, which the constructor uses to enable the
// buttons.
bool YVSFileAccessDialog::initFileSelector()
{
    if (!m_pFileCombo)
        return false;
    const CTreeEnumationItemValue* pSelector = fileSelectorValue(m_nCameraId);
    if (!pSelector)
        return false;
    m_pFileCombo->addItems(pSelector->m_listDisplayNames);
    const QString strCurrent = pSelector->m_mapValueToName.value(pSelector->m_nValue);
    // An index of -1 leaves nothing selected when the current value is unknown or its text is not
    // in the list.
    m_pFileCombo->setCurrentIndex(strCurrent.isEmpty() ? -1 : m_pFileCombo->findText(strCurrent));
    return m_pFileCombo->count() > 0;
}

void YVSFileAccessDialog::onButtonCliked(int nIndex)
{
    if (nIndex == 0)
        onImport();
    else
        onExport();
}

void YVSFileAccessDialog::onExport()
{
    QCameraTaskManager* pRegistry = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pRegistry ? pRegistry->FindCameraTask(m_nCameraId) : nullptr;
    if (!pEntry)
        return;
    // Only a proposal: model "M1", serial "007" and entry "FileA" give "M1_007_FileA".
    const QString strName = QStringLiteral("%1_%2_%3")
                                .arg(pEntry->GetModelName(), pEntry->GetSerialNumber(),
                                    m_pFileCombo ? m_pFileCombo->currentText() : QString());
    const QString strPath = ZYQCustom::getSaveFileName(
        this, tr("Save File."), QString(), strName, fileFilter(), QStringLiteral("yfa"), QStringList());
    if (strPath.isEmpty())
        return;
    if (strPath.toUtf8().size() > kMaxExportPathBytes) {
        YVS_LOG_CRITICAL("The file path is too long. Export failed.");
        ZYQCustomMessageBox::error(nullptr, tr("The file path is too long. Export failed."), QString(), 1);
        return;
    }
    // Kept beyond the call: the worker gets it as its local path and onEndThread shows it in the
    // success hint.
    m_strLocalFile = strPath;
    // Read and write are meant from the camera's side: an export reads the device file, an import
    // writes it.
    startTransfer(YVSFileAccessThread::TypeRead, false);
}

void YVSFileAccessDialog::onImport()
{
    const QString strPath = YVSInterface::getOpenFileName(this, tr("Select File."), QString(), fileFilter());
    // The ending must match in case too, so "a.YFA" is dropped without a message, just like a
    // cancelled dialog.
    if (strPath.isEmpty() || !strPath.endsWith(QLatin1String(".yfa"), Qt::CaseSensitive))
        return;
    m_strLocalFile = strPath;
    startTransfer(YVSFileAccessThread::TypeWrite, true);
}

// Blocks until the progress dialog has closed, and its callers with it. The parameters have to be
// set before start(), since the thread works from them.
void YVSFileAccessDialog::startTransfer(int nThreadType, bool bImport)
{
    const CTreeEnumationItemValue* pSelector = fileSelectorValue(m_nCameraId);
    if (!m_pWorker || !m_pFileCombo || !pSelector)
        return;
    const QString strDevice = deviceFileName(*pSelector, m_pFileCombo->currentText());
    m_pWorker->SetParam(nThreadType, strDevice, m_strLocalFile);
    m_pWorker->start();
    showProgressDialog(bImport);
}

void YVSFileAccessDialog::showProgressDialog(bool bImport)
{
    if (!m_pProgressDialog)
        m_pProgressDialog = new YVSProgressDialog(bImport, this);
    else
        m_pProgressDialog->resetProgress(bImport);
    // Started before exec(), which does not return until the dialog closes; the ticks are
    // delivered by the dialog's own event loop.
    m_pProgressTimer->start(200);
    m_pProgressDialog->exec();
}

// Polls the counts instead of being told of them. If the camera's task has gone, the bar keeps its
// last state.
void YVSFileAccessDialog::updateProgress()
{
    QCameraTask* pTask = m_pProgressDialog ? cameraTask(m_nCameraId) : nullptr;
    if (!pTask)
        return;
    int64_t nTotal = 0;
    int64_t nCompleted = 0;
    pTask->FileAccessProgress(nTotal, nCompleted);
    m_pProgressDialog->setTotalBytes(nTotal);
    m_pProgressDialog->setCompletedBytes(nCompleted);
}

// The progress dialog is closed before a result is shown, so the two do not stand on top of each
// other. The exec() in showProgressDialog() can return once this slot is done.
void YVSFileAccessDialog::onEndThread(int nThreadType, bool bResult, QString strError)
{
    if (m_pProgressDialog) {
        m_pProgressDialog->setTotalBytes(0);
        m_pProgressDialog->setCompletedBytes(0);
        m_pProgressDialog->close();
    }
    if (!m_pProgressTimer)
        return;
    // Stopped before the result boxes, whose event loops would otherwise keep the polling alive.
    m_pProgressTimer->stop();
    if (nThreadType == YVSFileAccessThread::TypeRead) {
        if (bResult) {
            ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
            hint.SetMsgText(tr("Exported."), QDir::toNativeSeparators(m_strLocalFile), false);
            hint.exec();
        } else {
            ZYQCustomMessageBox::information(
                this, tr("Failed to export.") + QStringLiteral("\r\n") + strError, tr("Prompt"), 1, QString(), false);
        }
    } else if (nThreadType == YVSFileAccessThread::TypeWrite) {
        const QString strText = bResult ? tr("Imported.") : tr("Failed to import.") + QStringLiteral("\r\n") + strError;
        ZYQCustomMessageBox::information(this, strText, tr("Prompt"), 1, QString(), false);
    }
}

// Closes the window when its own camera's tree is removed, because the selector lives in that
// tree. A running transfer is not stopped here.
void YVSFileAccessDialog::onFeaturePageRemoved(int nCameraId)
{
    // Another camera's tree going away must not freeze this dialog's progress.
    if (nCameraId != m_nCameraId)
        return;
    if (m_pProgressTimer)
        m_pProgressTimer->stop();
    close();
}
