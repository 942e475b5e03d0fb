/*
 * Builds a fixed-size dialog that lists the entries of a speed map, name beside rate, above a hint
 * shown whatever the rates are. The constructor copies the record, then initUI fills the table
 * once from that copy. The wording lives apart in retranslateTexts, which runs near the end of
 * initUI and again on a language change.
 */
#include "DTNetRateDlg.h"

#include "DTInfoTable.h"
#include "DTTipsWidget.h"

#include <YVSLog.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QVBoxLayout>

namespace {

const int kRowHeight = 34;

} // namespace

DTNetRateDlg::DTNetRateDlg(const CNetworkSpeedDetectInfo& info, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_info(info)
{
    YVS_ASSERT(initUI(), return);
}

// Divides by 1000.0 so that the fraction survives: 100 gives "0.10Gbps", where integer division
// would give zero. The result tree's report uses it too.
QString DTNetRateDlg::rateText(int mbps)
{
    return QString::number(mbps / 1000.0, 'f', 2) + QStringLiteral("Gbps");
}

bool DTNetRateDlg::initUI()
{
    if (!cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(430, 330);

    m_pTable = new ZYQCustomTableWidget;
    m_pTable->setObjectName(QStringLiteral("DTNetRateTable"));
    initInfoTable(m_pTable, {200, 100});
    for (auto it = m_info.mapSpeed.cbegin(); it != m_info.mapSpeed.cend(); ++it) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        m_pTable->setRowHeight(row, kRowHeight);
        m_pTable->setItem(row, 0, new QTableWidgetItem(it.key()));
        m_pTable->setItem(row, 1, new QTableWidgetItem(rateText(it.value())));
    }

    m_pTips = new DTTipsWidget;
    // 390 is the dialog width of 430 less the two side margins of 20.
    m_pTips->setFixedWidth(390);
    m_pTips->setIcon(QStringLiteral(":/YVS/Hint/warning.png"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(m_pTable);
    layout->addStretch();
    layout->addWidget(m_pTips);
    layout->addStretch();
    retranslateTexts();
    cSetCentralWidget(central);
    return true;
}

void DTNetRateDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Line Rate"));
    m_pTable->setHorizontalHeaderLabels({tr("Network Interfaces"), tr("Line Rate")});
    m_pTips->setText(
        tr("The line rate of the NIC is lower than 1Gbps. Please check if the NIC, network, or the switch is abnormal."));
    m_pTips->updateSize();
}

void DTNetRateDlg::changeEvent(QEvent* event)
{
    // initUI can return early with the table still null, and retranslateTexts uses it unchecked.
    if (event->type() == QEvent::LanguageChange && m_pTable)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
