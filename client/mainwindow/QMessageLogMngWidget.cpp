/*
 * Shows application messages in a table of limited size, in order of arrival until the user picks
 * a column to sort by. A message comes in through the hub's signal at InsertMsgLog, which fills an
 * empty row or appends one, drops the oldest at the limit, then sorts or scrolls. Clearing,
 * copying and sorting work on the same table. They share m_nFilledRows, which is both the number
 * of rows holding a message and the index of the first free row. The level cell also carries two
 * hidden values, the arrival number and the raw level.
 */
#include "QMessageLogMngWidget.h"

#include "QFunction.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSortHeaderView.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTitleBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The arrival number, kept on the level cell. Sorting moves rows, so a row's position says nothing
// about its age; this number does.
const int kSequenceRole = Qt::UserRole + 1;
const int kLevelRole = Qt::UserRole + 2; // the level, for its text in another language
const int kRowHeight = 38;
const int kColumnCount = 4;
const int kLevelColumn = 0;
const int kDateColumn = 1;
const int kContentColumn = 2;
const int kSourceColumn = 3;

// Fields are padded with zeros and run from year to millisecond, so sorting the column as text
// also sorts it by time. Month 3 gives "03" and 45 ms gives "045"; without the padding, month 10
// would sort before month 3.
QString dateText(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QStringLiteral("%1-%2-%3")
               .arg(date.year())
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
        + QLatin1Char(' ')
        + QStringLiteral("%1:%2:%3.%4")
              .arg(time.hour(), 2, 10, QLatin1Char('0'))
              .arg(time.minute(), 2, 10, QLatin1Char('0'))
              .arg(time.second(), 2, 10, QLatin1Char('0'))
              .arg(time.msec(), 3, 10, QLatin1Char('0'));
}

} // namespace

QMessageLogMngWidget::QMessageLogMngWidget(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cTitleBar()->cSetTitleControls(ZYQCustomTitleBar::ControlClose);

    m_pClearButton = new ZYQCustomPushButton(this);
    m_pClearButton->setFixedSize(80, 26);

    m_pTable = new ZYQCustomTableWidget(this);
    m_pHeader = new ZYQCustomSortHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(m_pHeader);
    m_pHeader->enableSort({0, 1, 2, 3});
    m_pTable->connetSectionResized(true);
    m_pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pHeader->setFixedHeight(34);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // 414 is the header's 34 plus ten placeholder rows of 38 (380), so an empty log already fills
    // the table's height.
    m_pTable->setFixedHeight(414);
    m_pTable->setShowGrid(true);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setColumnCount(kColumnCount);
    const int widths[kColumnCount] = {90, 160, 335, 160};
    for (int column = 0; column < kColumnCount; ++column)
        m_pTable->setColumnWidth(column, widths[column]);
    // The last column takes the width the others leave over, so its 160 above is only a starting
    // value.
    m_pHeader->setStretchLastSection(true);
    addPlaceholderRows();
    connect(m_pHeader, &ZYQCustomSortHeaderView::SigSortByColumn, this, &QMessageLogMngWidget::onSortTableWidget);

    m_pMenu = new ZYQCustomMenu(m_pTable);
    m_pCopySelected = new QAction(m_pTable);
    m_pCopyAll = new QAction(m_pTable);
    m_pMenu->addAction(m_pCopySelected);
    m_pMenu->addAction(m_pCopyAll);

    auto* pBody = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setContentsMargins(16, 9, 16, 0);
    pLayout->setSpacing(0);
    auto* pButtonRow = new QHBoxLayout;
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pClearButton);
    pLayout->addLayout(pButtonRow);
    pLayout->addSpacing(9);
    pLayout->addWidget(m_pTable);
    pLayout->addStretch();
    cSetCentralWidget(pBody);

    if (QFunction* pHub = QFunction::GetInstance())
        connect(pHub, &QFunction::SigShowMessage, this, &QMessageLogMngWidget::InsertMsgLog);
    connect(m_pClearButton, &QPushButton::clicked, this, &QMessageLogMngWidget::OnClearMsgLog);
    connect(m_pTable, &QWidget::customContextMenuRequested, this, &QMessageLogMngWidget::OnRBtnShow);
    connect(m_pCopySelected, &QAction::triggered, this, &QMessageLogMngWidget::OnCopySelectedLogs);
    connect(m_pCopyAll, &QAction::triggered, this, &QMessageLogMngWidget::OnCopyAllLog);
    // The newest line stays in sight while the table keeps its arrival order, until
    // the user scrolls away from the bottom; back at the bottom it follows again.
    QScrollBar* pBar = m_pTable->verticalScrollBar();
    // actionTriggered comes after sliderPosition has moved but before value() follows, so value()
    // would still give the old place here. The signal reports user actions; scrollToBottom() in
    // InsertMsgLog does not raise it and leaves the flag alone.
    connect(pBar, &QAbstractSlider::actionTriggered, this,
        [this, pBar](int) { m_bFollowNewest = pBar->sliderPosition() >= pBar->maximum(); });

    resize(854, 504);
    cSetWindowLever(1);
    cEnableDefualtShadow();
    cSetStrechEdges(StretchAll);
    // Runs last because it writes to the title bar, the button and the header labels, which must
    // exist by then.
    retranslateUi();
}

QString QMessageLogMngWidget::levelText(int nLevel)
{
    switch (nLevel) {
    case QFunction::MsgInfo:
        return tr("Information");
    case QFunction::MsgWarning:
        return tr("Warning");
    case QFunction::MsgCritical:
        return tr("Critical");
    default:
        return QString();
    }
}

// Appends rows that have a height but no items. The missing items are what marks a row as empty
// for copyRows, retranslateUi and the search for the oldest message.
void QMessageLogMngWidget::addPlaceholderRows()
{
    for (int i = 0; i < kPlaceholderRows; ++i) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        m_pTable->setRowHeight(row, kRowHeight);
    }
}

void QMessageLogMngWidget::InsertMsgLog(int nMsgLogLevel, QString strSource, QString strMsg)
{
    if (!m_pTable || strMsg.isEmpty() || strSource.isEmpty())
        return;
    // Counts accepted messages from 0 and is not reset by a clear, so numbers stay unique and
    // consecutive within the table.
    ++m_nSequence;
    int row = m_nFilledRows;
    if (m_nFilledRows >= kPlaceholderRows) {
        if (m_nFilledRows >= kMaxMessages) {
            // The oldest goes by its number, wherever the sort put it.
            for (int i = 0; i < m_pTable->rowCount(); ++i) {
                const QTableWidgetItem* pLevel = m_pTable->item(i, kLevelColumn);
                // With 50 rows filled by numbers 0 to 49, the next message is number 50 and 50 -
                // 50 = 0 goes. This needs the numbers in the table to have no gaps, so count only
                // messages that get a row.
                if (pLevel && pLevel->data(kSequenceRole).toInt() == m_nSequence - kMaxMessages) {
                    m_pTable->removeRow(i);
                    --m_nFilledRows;
                    break;
                }
            }
        }
        // Read again because a removal lowers the count: after 50 became 49, the new row goes in
        // at index 49, right below the last one.
        row = m_nFilledRows;
        m_pTable->insertRow(row);
        m_pTable->setRowHeight(row, kRowHeight);
    }
    // All four cells are created together, so a row has either all of its items or none. Setting a
    // new item also replaces one already in the cell.
    for (int column = 0; column < kColumnCount; ++column)
        m_pTable->setItem(row, column, new QTableWidgetItem);
    m_pTable->item(row, kLevelColumn)->setData(kSequenceRole, m_nSequence);
    m_pTable->item(row, kLevelColumn)->setData(kLevelRole, nMsgLogLevel);
    m_pTable->item(row, kLevelColumn)->setText(levelText(nMsgLogLevel));
    m_pTable->item(row, kDateColumn)->setText(dateText(QDateTime::currentDateTime()));
    // Line breaks go without a space in their place: "a\r\nb" becomes "ab". A lone "\n" stays.
    m_pTable->item(row, kContentColumn)->setText(strMsg.remove(QStringLiteral("\r\n")));
    m_pTable->item(row, kSourceColumn)->setText(strSource);
    ++m_nFilledRows;
    // While the window is hidden a chosen sort is put off to showEvent, which saves sorting once
    // per message. Scrolling applies only without a sort column, as the newest row need not be the
    // bottom one after a sort.
    if (isVisible() && m_nSortColumn >= 0)
        sortTable();
    else if (m_bFollowNewest && m_nSortColumn < 0)
        m_pTable->scrollToBottom();
}

// Removes the rows with their items and starts again with empty ones. The count must return to 0
// so that the next message takes row 0. Sort column and direction stay in force.
void QMessageLogMngWidget::OnClearMsgLog()
{
    m_pTable->setRowCount(0);
    addPlaceholderRows();
    m_nFilledRows = 0;
}

// The texts are set here, each time the menu opens, so a language change needs no extra step for
// them.
void QMessageLogMngWidget::updateMenuActions()
{
    m_pCopySelected->setText(tr("Copy Selected Logs"));
    m_pCopyAll->setText(tr("Copy All"));
    m_pCopyAll->setEnabled(m_nFilledRows != 0);
    // selectedItems() leaves out cells without an item, so selecting only placeholder rows keeps
    // the action disabled.
    const QList<QTableWidgetItem*> selected = m_pTable->selectedItems();
    const bool bAnyText = std::any_of(
        selected.begin(), selected.end(), [](const QTableWidgetItem* pItem) { return !pItem->text().isEmpty(); });
    m_pCopySelected->setEnabled(bAnyText);
}

// The signal's point is relative to the widget while popup() wants screen coordinates, so the
// cursor position is used instead.
void QMessageLogMngWidget::OnRBtnShow(QPoint)
{
    updateMenuActions();
    m_pMenu->popup(QCursor::pos());
}

void QMessageLogMngWidget::OnCopySelectedLogs()
{
    // One selected cell is enough to copy its whole row, and the set keeps a row with several
    // selected cells from being copied more than once.
    QSet<int> rows;
    for (const QTableWidgetItem* pItem : m_pTable->selectedItems())
        rows.insert(pItem->row());
    copyRows(rows.values());
}

void QMessageLogMngWidget::OnCopyAllLog()
{
    QList<int> rows;
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        rows.append(row);
    copyRows(rows);
}

// Writes one line per message, such as "[date] |[Source]: Camera, [Content]: Lost, [Level]:
// Warning", ended by "\r\n". Rows are sorted first because a QSet has no order; the text then
// follows the table from top to bottom as currently sorted.
void QMessageLogMngWidget::copyRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    QString strText;
    for (int row : qAsConst(rows)) {
        const QTableWidgetItem* pDate = m_pTable->item(row, kDateColumn);
        const QTableWidgetItem* pSource = m_pTable->item(row, kSourceColumn);
        const QTableWidgetItem* pContent = m_pTable->item(row, kContentColumn);
        const QTableWidgetItem* pLevel = m_pTable->item(row, kLevelColumn);
        // Placeholder rows have no date item and add nothing, so OnCopyAllLog can pass them along.
        if (!pDate)
            continue;
        strText += QLatin1Char('[') + pDate->text() + QStringLiteral("] |");
        if (!pSource)
            continue;
        strText += QStringLiteral("[Source]: ") + pSource->text() + QStringLiteral(", ");
        if (!pContent)
            continue;
        strText += QStringLiteral("[Content]: ") + pContent->text() + QStringLiteral(", ");
        if (!pLevel)
            continue;
        strText += QStringLiteral("[Level]: ") + pLevel->text() + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(strText, QClipboard::Clipboard);
}

void QMessageLogMngWidget::onSortTableWidget(int nColumn, bool bAscending)
{
    m_nSortColumn = nColumn;
    m_bSortAscending = bAscending;
    sortTable();
}

// Does nothing until a header click has set a column. Qt puts rows without an item after the
// others in both directions, so messages stay on top and m_nFilledRows still points at the first
// empty row.
void QMessageLogMngWidget::sortTable()
{
    if (m_nSortColumn < 0)
        return;
    m_pTable->sortItems(m_nSortColumn, m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void QMessageLogMngWidget::showEvent(QShowEvent* event)
{
    // Catches up on messages that arrived while hidden, before the rows are seen.
    sortTable();
    ZYQCustomMainWindow::showEvent(event);
}

void QMessageLogMngWidget::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QMessageLogMngWidget::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("Log Information"));
    setWindowTitle(tr("Log Information"));
    m_pClearButton->setText(tr("Clear Logs"));
    // 80 px held the text in the original's font; here it grows to its text.
    m_pClearButton->ensurePolished();
    m_pClearButton->setFixedWidth(qMax(80, m_pClearButton->sizeHint().width()));
    m_pTable->setHorizontalHeaderLabels({tr("Level"), tr("Date"), tr("Content"), tr("Source")});
    // Messages that came in before the language changed read in the new one too.
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* pLevel = m_pTable->item(row, kLevelColumn);
        // Uses the stored level, since the old text is in the former language and cannot be mapped
        // back.
        if (pLevel && pLevel->data(kLevelRole).isValid())
            pLevel->setText(levelText(pLevel->data(kLevelRole).toInt()));
    }
}
