/*
 * Presents one driver's details in a two-column table of four rows, above a hint. initTable sets
 * the font and columns before it adds the rows, because wrapping measures with the table's font.
 * The label texts come from labels() in row order, both when the rows are made and when the
 * language changes; the values are written once. The check result is read while the table is built
 * and is not changed.
 */
#include "DTUSBDriverDlg.h"

#include "DTTextTable.h"
#include "DTTipsWidget.h"
#include "DTUsbDriverDelegate.h"

#include <CUSBControllerDriverInfo.h>
#include <YVSLog.h>
#include <ZYQCustom.h>
#include <ZYQCustomLineWidget.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Wrap widths, each 30 px less than its column (180 and 190), which leaves room beside the text.
const int kLabelWidth = 150;
const int kValueWidth = 160;
// Has to match the break that wrapText inserts, because addRow counts it to size the row.
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

DTUSBDriverDlg::DTUSBDriverDlg(CUSBControllerDriverInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    YVS_ASSERT(initUI(), return);
}

// The order is the row order: initTable pairs the entries with the values, and retranslateTexts
// uses the index as the row.
QStringList DTUSBDriverDlg::labels() const
{
    return {tr("Driver Name:"), tr("Driver Provider:"), tr("Driver's Latest Update Time:"), tr("Driver Version:")};
}

bool DTUSBDriverDlg::initUI()
{
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsOK);
    setFixedSize(415, 470);
    if (!initTable())
        return false;
    if (!connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &DTUSBDriverDlg::onButtonClicked))
        return false;
    auto* line = new ZYQCustomLineWidget(ZYQCustomLineWidget::SolidLine);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setFixedHeight(1);
    line->cSetBackgroundColor(QStringLiteral("#E0DFDE"));
    m_pTips = new DTTipsWidget;
    // Set before retranslateTexts, since updateSize breaks the hint to the current width.
    m_pTips->setFixedWidth(370);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(m_pTable);
    layout->addStretch();
    layout->addWidget(line);
    layout->addSpacing(10);
    layout->addWidget(m_pTips);
    layout->addSpacing(20);
    cSetCentralWidget(central);
    retranslateTexts();
    return true;
}

bool DTUSBDriverDlg::initTable()
{
    m_pTable = new ZYQCustomTableWidget(0, 2);
    m_pTable->setObjectName(QStringLiteral("DTUsbDriverTable"));
    m_pTable->cSetStyleSelector(QStringLiteral("USBController"));
    // The size the labels are broken for: at 12 px the longest one stays whole.
    QFont font(ZYQCustom::globalFontFamily());
    font.setPixelSize(12);
    m_pTable->setFont(font);
    m_pTable->setItemDelegate(new DTUsbDriverDelegate(m_pTable));
    m_pTable->setColumnWidth(0, 180);
    m_pTable->setColumnWidth(1, 190);
    m_pTable->setFixedSize(370, 300);
    // The two columns fill the width exactly: a frame would add a scroll bar.
    m_pTable->cSetBorderWidth(0);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->horizontalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->hide();
    m_pTable->setWordWrap(true);
    // An information table: typing into it would only mislead.
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList names = labels();
    addRow(names.at(0), m_pInfo->description);
    addRow(names.at(1), m_pInfo->provider);
    addRow(names.at(2), m_pInfo->date);
    addRow(names.at(3), m_pInfo->version);
    return true;
}

// Both texts come by value because wrapText changes them in place. The one with more breaks sets
// the height: a value on three lines has two breaks and gives 36 + 26 * 2 = 88 px.
void DTUSBDriverDlg::addRow(QString label, QString value)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    wrapText(label, m_pTable->font(), kLabelWidth);
    wrapText(value, m_pTable->font(), kValueWidth);
    const int lines = qMax(label.count(kLineEnd), value.count(kLineEnd));
    m_pTable->setRowHeight(row, 36 + 26 * lines);
    m_pTable->setItem(row, 0, new QTableWidgetItem(label));
    m_pTable->setItem(row, 1, new QTableWidgetItem(value));
}

// Index 1 closes the dialog with a rejected result; other indexes do nothing.
void DTUSBDriverDlg::onButtonClicked(int nIndex)
{
    if (nIndex == 1)
        reject();
}

void DTUSBDriverDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("USB Controller Driver Info"));
    const QStringList names = labels();
    // The labels are broken anew, as a translation has its own length. The values do not depend on
    // the language and stay.
    for (int row = 0; row < names.size() && row < m_pTable->rowCount(); ++row) {
        QString label = names.at(row);
        wrapText(label, m_pTable->font(), kLabelWidth);
        if (QTableWidgetItem* item = m_pTable->item(row, 0))
            item->setText(label);
    }
    m_pTips->setText(tr("The latest update time of the USB controller driver is too early, which may lead to exception "
                        "when the U3V Vision camera acquires streams. Please update the driver."));
    m_pTips->updateSize();
}

void DTUSBDriverDlg::changeEvent(QEvent* event)
{
    // Until m_pTips exists there is no hint to translate; it is made after the table, so the test
    // covers both.
    if (event->type() == QEvent::LanguageChange && m_pTips)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
