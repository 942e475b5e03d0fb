/*
 * Shows the result of the environment check in a table and lets the user repair it. The
 * constructor builds the table from the result; the button then either closes the dialog or runs
 * the repair, checks again into the same result object and refills the table. Row status and
 * button text are derived from that object each time, so it has to outlive the dialog.
 */
#include "DTEnvCheckDlg.h"

#include "CEnvDetectInfo.h"
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "DTInfoTable.h"
#include "DTOperateThread.h"
#include "StructOperateParam.h"

#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QVBoxLayout>

namespace {

const int kRowHeight = 38;
const int kHeaderHeight = 34;
const int kTableWidth = 735;
// The separator of list variables (PATH and the like) on this system.
const QChar kListSeparator = QLatin1Char(':');
// Red that still reads on the kit's dark table (pure red does not).
const QColor kExceptionColour(0xFF, 0x55, 0x55);

} // namespace

DTEnvCheckDlg::DTEnvCheckDlg(CEnvDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    YVS_ASSERT(initUI(), return);
}

// "/b:/a" gives the lines "/a:" and "/b:". Empty entries are dropped before counting, so "/a:" has
// one entry and comes back unchanged.
QString DTEnvCheckDlg::valueTip(const QString& value)
{
    QStringList parts = value.split(kListSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return value;
    parts.sort(Qt::CaseSensitive);
    for (QString& part : parts)
        part += kListSeparator;
    return parts.join(QStringLiteral("\r\n"));
}

bool DTEnvCheckDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsCustom);
    cAddCustomButtons({buttonText()});
    if (!initTable())
        return false;
    if (!connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &DTEnvCheckDlg::onButtonClicked))
        return false;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);
    layout->addWidget(m_pTable);
    layout->addStretch();
    cSetCentralWidget(central);
    // Comes last because it writes to both the title bar and the table, which has to exist by
    // then.
    retranslateTexts();
    return true;
}

bool DTEnvCheckDlg::initTable()
{
    m_pTable = new ZYQCustomTableWidget;
    m_pTable->setObjectName(QStringLiteral("DTEnvTable"));
    initInfoTable(m_pTable, {220, 420, 90});
    m_pTable->setFixedSize(kTableWidth, 200);
    // The rows fill the table exactly: a frame would push the last one under a scroll bar.
    m_pTable->cSetBorderWidth(0);
    // The longest name fits its column at 12 px.
    QFont font(ZYQCustom::globalFontFamily());
    font.setPixelSize(12);
    m_pTable->setFont(font);
    fillTable();
    // Replaces the provisional height once the rows are known. The check records five variables,
    // which gives 5 * 38 + 34 = 224 for the table and 324 for the dialog.
    m_pTable->setFixedSize(kTableWidth, m_pTable->rowCount() * kRowHeight + kHeaderHeight);
    setFixedSize(770, m_pTable->height() + 100);
    return true;
}

QString DTEnvCheckDlg::buttonText() const
{
    return m_pInfo->status ? tr("OK") : tr("Repair");
}

QString DTEnvCheckDlg::statusText(const QString& name) const
{
    return m_pInfo->mapEnvNeeded.contains(name) ? tr("Exception") : tr("Normal");
}

void DTEnvCheckDlg::fillTable()
{
    // Removes the old rows with their items, so the function can run again after a repair. Rows
    // follow the map's order, sorted by variable name.
    m_pTable->setRowCount(0);
    for (auto it = m_pInfo->mapEnvValue.cbegin(); it != m_pInfo->mapEnvValue.cend(); ++it) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        m_pTable->setItem(row, 0, new QTableWidgetItem(it.key()));
        auto* value = new QTableWidgetItem(it.value());
        value->setToolTip(valueTip(it.value()));
        m_pTable->setItem(row, 1, value);
        auto* status = new QTableWidgetItem(statusText(it.key()));
        if (m_pInfo->mapEnvNeeded.contains(it.key()))
            status->setForeground(kExceptionColour);
        m_pTable->setItem(row, 2, status);
        m_pTable->setRowHeight(row, kRowHeight);
    }
}

void DTEnvCheckDlg::onButtonClicked(int)
{
    // With a normal result the button reads OK and just closes the dialog; otherwise the same
    // button starts the repair.
    if (m_pInfo->status) {
        accept();
        return;
    }
    StructOperateParam param;
    param.bIsDetecting = false;
    param.nItems = ItemSDKEnv;
    param.pParent = this;
    param.strLoadingText = tr("Repairing environment variables...");
    // The repair gets the dialog's own result object, not a copy, so its changes show up here.
    param.mapDetectInfo.insert(ItemSDKEnv, m_pInfo);
    DTOperateThread::execOperate(param);
    // Relies on the repair having ended when execOperate() returns. The new check, not the
    // repair's own status, decides what is shown: if a variable still fails, its row stays red and
    // the button still offers the repair.
    detectSdkEnv(m_pInfo);
    // The window is not resized here; the check records the same variables on each run, so the row
    // count stays the same.
    fillTable();
    cResetCustomButtonNames({buttonText()});
}

void DTEnvCheckDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Environment Variables"));
    m_pTable->setHorizontalHeaderLabels({tr("Variable Name"), tr("Variable Value"), tr("Status")});
    // The status is worked out again from the variable name in column 0 instead of translating the
    // old text. Names and values are not translated.
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (QTableWidgetItem* name = m_pTable->item(row, 0)) {
            if (QTableWidgetItem* status = m_pTable->item(row, 2))
                status->setText(statusText(name->text()));
        }
    }
    cResetCustomButtonNames({buttonText()});
}

void DTEnvCheckDlg::changeEvent(QEvent* event)
{
    // The event can arrive before initTable() has created the table, and retranslateTexts() would
    // then use a null pointer.
    if (event->type() == QEvent::LanguageChange && m_pTable)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
