/*
 * Shows the jumbo frame state per adapter from a check result and can start the pass that enables
 * it. The table, the cell texts and the button label are all derived from m_pInfo, which the
 * caller must keep alive as long as the dialog. The button closes the dialog when the status is
 * good; otherwise it runs the operation on that same result and then redraws from it.
 */
#include "DTJumbPacketDlg.h"

#include "DTCheckItems.h"
#include "DTInfoTable.h"
#include "DTOperateThread.h"
#include "StructOperateParam.h"

#include <CJumboPacketDetectInfo.h>
#include <YVSLog.h>
#include <ZYQCustomTableWidget.h>
#include <ZYQCustomTitleBar.h>

#include <QEvent>
#include <QVBoxLayout>

DTJumbPacketDlg::DTJumbPacketDlg(CJumboPacketDetectInfo* pInfo, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_pInfo(pInfo)
{
    YVS_ASSERT(initUI(), return);
}

bool DTJumbPacketDlg::initUI()
{
    // Must come first, as buttonText() and fillTable() read m_pInfo without a test of their own.
    if (!m_pInfo || !cTitleBar())
        return false;
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(ButtonsCustom);
    cAddCustomButtons({buttonText()});
    setFixedSize(430, 300);
    if (!initTable())
        return false;
    if (!connect(this, &ZYQCustomMainWindow::cSigButtonClick, this, &DTJumbPacketDlg::onButtonClicked))
        return false;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(m_pTable);
    layout->addStretch();
    cSetCentralWidget(central);
    // Comes after initTable(), because it writes the headers and walks the rows of m_pTable.
    retranslateTexts();
    return true;
}

bool DTJumbPacketDlg::initTable()
{
    m_pTable = new ZYQCustomTableWidget;
    m_pTable->setObjectName(QStringLiteral("DTJumboTable"));
    initInfoTable(m_pTable, {200, 150});
    fillTable();
    return true;
}

QString DTJumbPacketDlg::buttonText() const
{
    return m_pInfo->status ? tr("OK") : tr("Enable Jumbo Frame for All NICs");
}

QString DTJumbPacketDlg::stateText(const QString& adapter) const
{
    // Any state but 1 reads as disabled, as does an adapter missing from the map. State 1 with
    // size 9014 gives "Enabled. Value: 9014 ".
    if (m_pInfo->mapJumboState.value(adapter, 0) != 1)
        return tr("Disabled");
    return tr("Enabled. Value: %1 ").arg(m_pInfo->mapJumboSize.value(adapter, 0));
}

void DTJumbPacketDlg::fillTable()
{
    // A smaller refill keeps no rows of adapters that are gone.
    m_pTable->setRowCount(m_pInfo->mapJumboState.size());
    int row = 0;
    for (auto it = m_pInfo->mapJumboState.cbegin(); it != m_pInfo->mapJumboState.cend(); ++it, ++row) {
        // The table takes ownership of the items and deletes those they replace, so a refill leaks
        // nothing.
        m_pTable->setItem(row, 0, new QTableWidgetItem(it.key()));
        m_pTable->setItem(row, 1, new QTableWidgetItem(stateText(it.key())));
    }
}

void DTJumbPacketDlg::onButtonClicked(int)
{
    if (m_pInfo->status) {
        accept();
        return;
    }
    StructOperateParam param;
    param.bIsDetecting = false;
    param.nItems = ItemJumboFrame;
    param.pParent = this;
    param.strLoadingText = tr("Enabling jumbo frame...");
    // Hands over the dialog's own result object, so that the redraw below shows what the pass
    // wrote into it. If the status is still false, the button keeps its label and can be pressed
    // again.
    param.mapDetectInfo.insert(ItemJumboFrame, m_pInfo);
    DTOperateThread::execOperate(param);
    fillTable();
    cResetCustomButtonNames({buttonText()});
}

void DTJumbPacketDlg::retranslateTexts()
{
    cTitleBar()->cSetTitleText(tr("Jumbo Frame Info"));
    m_pTable->setHorizontalHeaderLabels({tr("Network Interfaces"), tr("Jumbo Frame Info")});
    cResetCustomButtonNames({buttonText()});
    // Column 0 holds the untranslated adapter name, which is also the key into the maps; only
    // column 1 needs new text.
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* name = m_pTable->item(row, 0);
        QTableWidgetItem* state = m_pTable->item(row, 1);
        if (name && state)
            state->setText(stateText(name->text()));
    }
}

void DTJumbPacketDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pTable)
        retranslateTexts();
    ZYQCustomMainWindow::changeEvent(event);
}
