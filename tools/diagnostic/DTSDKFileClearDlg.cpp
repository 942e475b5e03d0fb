/*
 * Shows found library copies in a table, one row for each file and folder pair, and has them
 * deleted row by row or all together. The check result handed in fills the table. A row's button
 * works on a temporary result, so the shared one lags behind the table until hideEvent rebuilds it
 * from the rows that remain. Clear All works on the shared result directly, refills the table from
 * it and turns the button into OK once the status is normal.
 */
#include "DTSDKFileClearDlg.h"

#include "CSDKPathDetectInfo.h"
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "DTInfoTable.h"
#include "DTTipsWidget.h"

#include <YVSLog.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QVBoxLayout>

namespace {

const int kRowHeight = 38;

} // namespace

DTSDKFileClearDlg::DTSDKFileClearDlg(CSDKPathDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    YVS_ASSERT(initUI(), return);
}

bool DTSDKFileClearDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsCustom);
    cAddCustomButtons({tr("Clear All")});
    setFixedSize(650, 472);
    if (!initTable())
        return false;
    if (!connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &DTSDKFileClearDlg::onClearAllClicked))
        return false;
    m_pTips = new DTTipsWidget;
    // updateSize breaks the hint to this width, so it is set before retranslateTexts runs: 650
    // less two margins of 18 leaves 614.
    m_pTips->setFixedWidth(614);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);
    layout->addWidget(m_pTable);
    layout->addStretch();
    layout->addWidget(m_pTips);
    cSetCentralWidget(central);
    retranslateTexts();
    return true;
}

bool DTSDKFileClearDlg::initTable()
{
    m_pTable = new ZYQCustomTableWidget;
    m_pTable->setObjectName(QStringLiteral("DTSDKFileTable"));
    initInfoTable(m_pTable, {140, 380, 90});
    m_pTable->setFixedSize(615, 300);
    fillTable();
    return true;
}

// Rebuilds the rows from the map: a file found in two folders gets two rows. Emptying the table
// first lets it run again after a clean-up.
void DTSDKFileClearDlg::fillTable()
{
    m_pTable->setRowCount(0);
    for (auto it = m_pInfo->mapSDKPath.cbegin(); it != m_pInfo->mapSDKPath.cend(); ++it) {
        for (const QString& folder : it.value()) {
            if (!folder.isEmpty())
                addRow(it.key(), folder);
        }
    }
}

void DTSDKFileClearDlg::addRow(const QString& file, const QString& folder)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    m_pTable->setItem(row, 0, new QTableWidgetItem(file));
    m_pTable->setItem(row, 1, new QTableWidgetItem(folder));
    auto* clear = new ZYQCustomPushButton(nullptr, 0);
    clear->setObjectName(QStringLiteral("DTClearRowButton"));
    clear->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/Clear.png"), 0);
    clear->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/Clear_dis.png"), 3);
    clear->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/Clear_sel.png"), 1);
    clear->cSetBackgroundImage(QStringLiteral(":/DT/DiagnosticTool/Clear_sel.png"), 2);
    connect(clear, &QPushButton::clicked, this, &DTSDKFileClearDlg::onClearRowClicked);
    m_pTable->setCellWidget(row, 2, clear);
    m_pTable->setRowHeight(row, kRowHeight);
}

// Follows m_bShowsOk, so a language change keeps the label that the last Clear All left.
QString DTSDKFileClearDlg::buttonText() const
{
    return m_bShowsOk ? tr("OK") : tr("Clear All");
}

void DTSDKFileClearDlg::onClearRowClicked()
{
    QWidget* button = qobject_cast<QWidget*>(sender());
    int row = -1;
    // Rows move up when one is removed, so the row is looked up by its button at each click; -1
    // stays when none matches.
    for (int i = 0; button && i < m_pTable->rowCount(); ++i) {
        if (m_pTable->cellWidget(i, 2) == button)
            row = i;
    }
    if (row < 0 || !m_pTable->item(row, 0) || !m_pTable->item(row, 1))
        return;
    // Holds this one pair, so the deletion is asked for it alone; an empty map afterwards is taken
    // as success.
    CSDKPathDetectInfo one;
    one.checkItem = ItemSDKFilePath;
    one.status = false;
    one.mapSDKPath.insert(m_pTable->item(row, 0)->text(), {m_pTable->item(row, 1)->text()});
    removeSdkFiles(&one);
    // A copy that is still there keeps its row, so the result never forgets it.
    if (one.mapSDKPath.isEmpty())
        m_pTable->removeRow(row);
}

void DTSDKFileClearDlg::onClearAllClicked(int)
{
    if (m_pInfo->status) {
        accept();
        return;
    }
    removeSdkFiles(m_pInfo);
    // What could not be deleted stays listed.
    fillTable();
    m_bShowsOk = m_pInfo->status;
    cResetCustomButtonNames({buttonText()});
}

// Writes the remaining rows back, as single clears do not reach m_pInfo. The map is emptied first,
// so a repeated hide gives the same result. Two rows of one file become one key with two folders,
// and no rows give a normal status.
void DTSDKFileClearDlg::hideEvent(QHideEvent* event)
{
    m_pInfo->mapSDKPath.clear();
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* file = m_pTable->item(row, 0);
        QTableWidgetItem* folder = m_pTable->item(row, 1);
        if (file && folder)
            m_pInfo->mapSDKPath[file->text()].append(folder->text());
    }
    m_pInfo->status = m_pInfo->mapSDKPath.isEmpty();
    ZYQCustomMainWindow::hideEvent(event);
}

void DTSDKFileClearDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("SDK File Info"));
    m_pTable->setHorizontalHeaderLabels({tr("SDK File"), tr("Saving Path"), tr("Operation")});
    m_pTips->setText(tr("SDK files exist in directories such as /usr/lib and /usr/local/lib, which may cause software "
                        "exception after upgrading software version. Please clear SDK files in directories except the "
                        "RunningTime directory."));
    m_pTips->updateSize();
    cResetCustomButtonNames({buttonText()});
}

// The event can come while initUI is still running. m_pTips is created after the table, so testing
// it covers both.
void DTSDKFileClearDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pTips)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
