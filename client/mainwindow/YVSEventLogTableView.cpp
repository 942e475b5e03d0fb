/*
 * Takes log lines from any thread and shows them in batches. Each line gets a time prefix from the
 * view's own clock, goes to the save file when auto-save is on and the file is open, and then
 * waits in a pending list under the lock. While logging is enabled, a timer moves that list into
 * the model. Stopping the log does one last transfer.
 */
#include "YVSEventLogTableView.h"

#include "ZYQCustom.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>

YVSEventLogTableView::YVSEventLogTableView(QWidget* parent)
    : QTableView(parent)
{
    m_pModel = new YVSEventLogModel(this);
    m_pFlushTimer = new QTimer(this);
    connect(m_pFlushTimer, &QTimer::timeout, this, &YVSEventLogTableView::flushPending);
    m_clock.start();

    setModel(m_pModel);
    setColumnWidth(0, 250);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setFixedHeight(38);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->setVisible(false);
    setStyleSheet(ZYQCustom::styleSheet(9));
    horizontalHeader()->setStyleSheet(ZYQCustom::styleSheet(1));
}

YVSEventLogTableView::~YVSEventLogTableView()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_file.close();
}

// Whole hours are dropped: 3605007 ms leaves 5007, which becomes "5.007" and is padded to
// "0005.007". Short values are filled up to three decimals first, so 7 gives ".007" and then
// "0000.007".
QString YVSEventLogTableView::timePrefix(qint64 nMilliseconds)
{
    QString text = QString::number(nMilliseconds % 3600000);
    if (text.size() < 3)
        text = QStringLiteral(".") + QString(3 - text.size(), QLatin1Char('0')) + text;
    else
        text.insert(text.size() - 3, QLatin1Char('.'));
    while (text.indexOf(QLatin1Char('.')) < 4)
        text.prepend(QLatin1Char('0'));
    return text;
}

void YVSEventLogTableView::appendLog(const QString& strLine)
{
    appendAt(m_clock.elapsed(), strLine);
}

void YVSEventLogTableView::appendAt(qint64 nMilliseconds, const QString& strLine)
{
    const QString strPrefix = timePrefix(nMilliseconds);
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_bAutoSave && m_file.isOpen()) {
        QTextStream stream(&m_file);
        stream << strPrefix << strLine << "\r\n";
        // The first flush empties the stream's buffer into the file object, the second hands that
        // object's buffer to the system, so each line is out before the next event.
        stream.flush();
        m_file.flush();
    }
    m_pending.append(YVSEventLogEntry(strPrefix, strLine));
}

void YVSEventLogTableView::setLogEnabled(bool bOn)
{
    if (bOn) {
        m_pFlushTimer->start(kFlushIntervalMs);
    } else {
        m_pFlushTimer->stop();
        // Lines queued since the last tick would otherwise stay hidden until logging is enabled
        // again.
        flushPending();
    }
}

void YVSEventLogTableView::setAutoSave(bool bOn)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_bAutoSave = bOn;
    if (bOn && !m_file.isOpen())
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    else if (!bOn && m_file.isOpen())
        m_file.close();
}

void YVSEventLogTableView::setSaveFile(const QString& strPath)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (strPath == m_file.fileName())
        return;
    // QFile must be closed before it takes another name; with auto-save on, logging then continues
    // at the end of the new file.
    m_file.close();
    m_file.setFileName(strPath);
    if (m_bAutoSave && !m_file.isOpen())
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void YVSEventLogTableView::clearLog()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_pModel->clearRows();
}

void YVSEventLogTableView::flushPending()
{
    QList<YVSEventLogEntry> entries;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // The swap empties the queue in one short step, so no line is shown twice and writers
        // hardly wait.
        entries.swap(m_pending);
    }
    if (!entries.isEmpty())
        m_pModel->appendRows(entries);
}

void YVSEventLogTableView::doItemsLayout()
{
    QScrollBar* pBar = verticalScrollBar();
    // Must be read before the base layout, which can raise the maximum. A view at the end follows
    // new lines; one scrolled up is left where it is.
    const bool bAtBottom = pBar->value() == pBar->maximum();
    QTableView::doItemsLayout();
    if (bAtBottom)
        pBar->setValue(pBar->maximum());
}
