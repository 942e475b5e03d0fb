/*
 * Shows the log records in a table, with sorting by time and a menu to export, copy or clear them.
 * Two threads and the model share one store: the timer restarts the tail run, a changed filter
 * restarts the filter run, and an end signal of type 0 makes the model publish the result, after
 * which the current cell and the column widths are adjusted. The menu's texts are built from the
 * store's display list. The view deletes the store itself, after the model and the threads have
 * let go of it.
 */
#include "LogTableView.h"

#include "LogRecordStore.h"
#include "LogTableViewModel.h"
#include "LogUpdateThread.h"
#include "LogViewerSetting.h"

#include <ZYQCustom.h>
#include <ZYQCustomMenu.h>
#include <ZYQCustomSaveDoneHintDlg.h>
#include <ZYQCustomSortHeaderView.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

const int kTimeColumn = 1;
const int kSourceColumn = 3;
// One width per column; the loops over six columns rely on this count.
const int kColumnWidths[] = {127, 152, 438, 100, 100, 100};
// A source ("Module.dll(File.cpp:123)") wider than this is cut, with its tool tip.
const int kMaxSourceWidth = 420;

} // namespace

LogTableView::LogTableView(QWidget* parent)
    : QTableView(parent)
    , ZYQCustomQssHelper(this)
{
    m_pMenu = new ZYQCustomMenu(this);
    m_pStore = new LogRecordStore;
    m_pModel = new LogTableViewModel(m_pStore, this);
    m_pTailThread = new LogUpdateThread(LogUpdateThread::Tail, m_pStore);
    m_pFilterThread = new LogUpdateThread(LogUpdateThread::Filter, m_pStore);
    m_pTimer = new QTimer(this);

    setModel(m_pModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    verticalHeader()->hide();
    setStyleSheet(ZYQCustom::styleSheet(9));

    // The header is replaced before any width or resize mode is set, since both are kept in the
    // header.
    ZYQCustomSortHeaderView* header = new ZYQCustomSortHeaderView(Qt::Horizontal, this);
    setHorizontalHeader(header);
    header->setFixedHeight(32);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->enableSort(kTimeColumn, true);
    header->setSortRule(kTimeColumn, GetIsAscendSort());
    header->showSortIcon(kTimeColumn);
    resetColumnWidths();
    header->setSectionResizeMode(5, QHeaderView::Stretch);

    setContextMenuPolicy(Qt::CustomContextMenu);
    m_pExportAll = m_pMenu->addAction(QString());
    m_pExportSelected = m_pMenu->addAction(QString());
    m_pMenu->addSeparator();
    m_pCopyAll = m_pMenu->addAction(QString());
    m_pCopySelected = m_pMenu->addAction(QString());
    m_pMenu->addSeparator();
    m_pClear = m_pMenu->addAction(QString());
    retranslateActions();
    connect(m_pExportAll, &QAction::triggered, this, &LogTableView::onExportAllLog);
    connect(m_pExportSelected, &QAction::triggered, this, &LogTableView::onExportSelectedLog);
    connect(m_pCopyAll, &QAction::triggered, this, &LogTableView::onCopyAllLog);
    connect(m_pCopySelected, &QAction::triggered, this, &LogTableView::onCopySelectedLog);
    connect(m_pClear, &QAction::triggered, this, &LogTableView::onClearLog);

    connect(header, &ZYQCustomSortHeaderView::SigSortByColumn, this, &LogTableView::onSortTableWidget);
    // Only a change made while the table is visible, and not by fitTextColumns() or
    // resetColumnWidths(), counts as the user's; it then stops the automatic fitting until
    // resetColumnWidths() is called.
    connect(header, &QHeaderView::sectionResized, this, [this](int nColumn) {
        if (!m_bFittingColumns && (nColumn == kTimeColumn || nColumn == kSourceColumn) && isVisible())
            m_bUserSizedColumns = true;
    });
    connect(m_pTailThread, &LogUpdateThread::SigEndThread, this, &LogTableView::onEndUpdateThread);
    connect(m_pFilterThread, &LogUpdateThread::SigEndThread, this, &LogTableView::onEndUpdateThread);
    connect(m_pTimer, &QTimer::timeout, m_pTailThread, &LogUpdateThread::restart);
    connect(this, &QWidget::customContextMenuRequested, this, &LogTableView::onContextMenu);
    // setModel() creates the selection model, so this cannot be connected before it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &LogTableView::onSelectChange);

    // The first run starts at once instead of after a whole interval.
    m_pTailThread->restart();
    m_pTimer->start(GetUpdateMilliSecond());
}

LogTableView::~LogTableView()
{
    // The order matters: without the timer no new run is started by it, the model is detached
    // because, as a child of the view, it outlives this body, and the threads go before the store
    // they work on.
    m_pTimer->stop();
    m_pModel->detach();
    delete m_pTailThread;
    delete m_pFilterThread;
    delete m_pStore;
}

QList<QAction*> LogTableView::menuActions() const
{
    return {m_pExportAll, m_pExportSelected, m_pCopyAll, m_pCopySelected, m_pClear};
}

void LogTableView::retranslateActions()
{
    m_pExportAll->setText(tr("Export All Logs"));
    m_pExportSelected->setText(tr("Export Selected Logs"));
    m_pCopyAll->setText(tr("Copy All Logs"));
    m_pCopySelected->setText(tr("Copy Selected Logs"));
    m_pClear->setText(tr("Clear Logs"));
}

void LogTableView::resetColumnWidths()
{
    m_bUserSizedColumns = false;
    m_bFittingColumns = true;
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, kColumnWidths[c]);
    m_bFittingColumns = false;
    fitTextColumns();
}

// The default widths are for another font: the time and source columns grow to their
// header and to the texts shown, until the user sizes them.
void LogTableView::fitTextColumns()
{
    if (m_bUserSizedColumns)
        return;
    m_bFittingColumns = true;
    for (int c : {kTimeColumn, kSourceColumn}) {
        if (isColumnHidden(c) || horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch)
            continue;
        // Widths only grow here: a source text of 500 px takes the column from 100 to 420, and
        // shorter texts later leave it there.
        int nWidth = qMax(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
        if (c == kSourceColumn)
            nWidth = qMin(nWidth, kMaxSourceWidth);
        if (nWidth > columnWidth(c))
            setColumnWidth(c, nWidth);
    }
    m_bFittingColumns = false;
}

void LogTableView::refresh()
{
    m_pTailThread->restart();
}

void LogTableView::SetLastColumnStretch()
{
    int last = -1;
    // Visible columns first go back to Interactive, which releases the one that stretched before.
    // With columns 4 and 5 hidden, column 3 stretches, and fitTextColumns() then skips it. With
    // all of them hidden nothing changes.
    for (int c = 0; c < 6; ++c) {
        if (!isColumnHidden(c)) {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
            last = c;
        }
    }
    if (last >= 0)
        horizontalHeader()->setSectionResizeMode(last, QHeaderView::Stretch);
}

void LogTableView::onEndUpdateThread(int nThreadType)
{
    if (nThreadType != 0)
        return;
    // The current cell is remembered by its record, because publishing may move it to another row.
    // The pointer is only compared, not followed, as the record may be gone by then.
    const QModelIndex current = currentIndex();
    const LogRecord* record = static_cast<const LogRecord*>(current.internalPointer());
    const int column = current.column();
    m_pModel->publish();
    const int row = record ? m_pStore->displayIndexOf(record) : -1;
    if (row >= 0)
        setCurrentIndex(m_pModel->index(row, column));
    fitTextColumns();
}

// The column is ignored, as sorting is enabled for the time column alone.
void LogTableView::onSortTableWidget(int, bool bAscending)
{
    m_pModel->sortByTime(bAscending);
}

void LogTableView::prepareContextMenu()
{
    if (!m_pMenu || !selectionModel())
        return;
    const int rows = m_pModel->rowCount();
    if (m_bSelectionChanged) {
        m_selectedRows.clear();
        QList<int> selected;
        // The ranges need not come in row order; sorting and dropping repeats gives the rows from
        // top to bottom, once each.
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            for (int r = range.top(); r <= range.bottom(); ++r)
                selected.append(r);
        }
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        for (int r : qAsConst(selected))
            m_selectedRows.append(m_pModel->index(r, 0));
    }
    for (QAction* action : menuActions()) {
        // Actions on the selection need a selected row, the others a table that is not empty.
        const bool selectedKind = action == m_pExportSelected || action == m_pCopySelected;
        action->setEnabled(selectedKind ? !m_selectedRows.isEmpty() : rows != 0);
    }
}

void LogTableView::onContextMenu(const QPoint&)
{
    if (!m_pMenu || !selectionModel())
        return;
    prepareContextMenu();
    m_pMenu->exec(QCursor::pos());
}

QString LogTableView::recordText(const QList<const LogRecord*>& records)
{
    QString text;
    int i = 0;
    for (const LogRecord* r : records) {
        // The number goes in first, then the six fields in a single pass, so a "%3" inside a log
        // text stays as it is instead of being taken for a placeholder.
        text += QStringLiteral("%1:  LogType:%2;  LogTime:%3;  LogContent:%4;  LogSource:%5;  LogProcessName:%6;  "
                               "LogProcessID:%7\r\n")
                    .arg(++i)
                    .arg(r->type, r->time, r->content, r->source, r->processName, r->processId);
    }
    return text;
}

QList<const LogRecord*> LogTableView::allRecords() const
{
    QList<const LogRecord*> out;
    for (int row = 0; row < m_pStore->displayCount(); ++row)
        out.append(m_pStore->displayAt(row));
    return out;
}

QList<const LogRecord*> LogTableView::selectedRecords() const
{
    QList<const LogRecord*> out;
    for (const QModelIndex& index : m_selectedRows) {
        // A row chosen before a refresh or clear may have no record any more.
        const int row = index.row();
        if (const LogRecord* r = m_pStore->displayAt(row))
            out.append(r);
    }
    return out;
}

void LogTableView::exportRecords(const QList<const LogRecord*>& records)
{
    const QString path = ZYQCustom::getSaveFileName(this, tr("Export All Logs"), QString(), QStringLiteral("Log.txt"),
        QStringLiteral("File(*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // Whole or not at all, and "Exported." only once it is whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream stream(&file);
    // QTextStream would otherwise write in the encoding of the locale.
    stream.setCodec("UTF-8");
    stream << recordText(records);
    // The stream has its own buffer, which must reach the file before commit(). commit() runs only
    // if the stream reports no error; without it QSaveFile leaves an existing file untouched.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        qWarning("%s could not be written: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return;
    }
    ZYQCustomSaveDoneHintDlg hint(this, QString(), QString());
    hint.SetMsgText(tr("Exported."), QDir::toNativeSeparators(path), false);
    hint.exec();
}

void LogTableView::onExportAllLog()
{
    exportRecords(allRecords());
}
void LogTableView::onExportSelectedLog()
{
    exportRecords(selectedRecords());
}

void LogTableView::onCopyAllLog()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(recordText(allRecords()));
}

void LogTableView::onCopySelectedLog()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(recordText(selectedRecords()));
}

void LogTableView::onClearLog()
{
    if (!m_pTailThread || !m_pFilterThread || !m_pModel)
        return;
    // Both runs are told to stop before the model clears everything and are released afterwards.
    // The remembered rows go too, as they refer to the old list.
    m_pFilterThread->setStopped(true);
    m_pTailThread->setStopped(true);
    m_pModel->clearAll();
    m_selectedRows.clear();
    m_pFilterThread->setStopped(false);
    m_pTailThread->setStopped(false);
}

void LogTableView::onSelectChange(const QItemSelection&, const QItemSelection&)
{
    m_bSelectionChanged = true;
}

void LogTableView::reloadLog()
{
    // The criteria come first, so the filter run starts with the new ones.
    m_pStore->reloadFilter();
    m_pFilterThread->restart();
}

// The arguments match the three flags of CSettingDialog. A new maximum moves the window without
// touching the working list, which is left to the filter run started below; the tail run is
// released only after that start.
void LogTableView::applySettings(bool bDllChanged, bool bMaxCountChanged, bool bIntervalChanged)
{
    if (bMaxCountChanged) {
        m_pTailThread->setStopped(true);
        m_pStore->updateWindow(false);
    }
    if (bMaxCountChanged || bDllChanged) {
        if (m_pFilterThread) {
            m_pStore->reloadFilter();
            m_pFilterThread->restart();
        }
        m_pTailThread->setStopped(false);
    }
    // Starting a running timer again replaces its interval.
    if (bIntervalChanged)
        m_pTimer->start(GetUpdateMilliSecond());
}

void LogTableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        cLanguageChange();
        retranslateActions();
        m_pModel->retranslate();
    }
    QTableView::changeEvent(event);
}
