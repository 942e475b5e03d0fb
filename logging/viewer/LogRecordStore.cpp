/*
 * Collects log records under growing sequence numbers and derives from them what the table shows.
 * newRecord() files an empty record under its number; updateWindow() moves the window to the
 * newest records and can pass the new ones that match the filter to the working list; publish()
 * copies that list to the display list, which alone follows the sort setting. Helpers ending in
 * Locked expect the caller to hold the lock, because the mutex is not recursive.
 */
#include "LogRecordStore.h"

#include "LogViewerSetting.h"

#include <QSet>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_nextSequence{0};

} // namespace

LogRecordStore::LogRecordStore()
    : m_bAscending(GetIsAscendSort())
{
    reloadFilter();
}

LogRecordStore::~LogRecordStore()
{
    qDeleteAll(m_records);
}

LogRecord* LogRecordStore::newRecord()
{
    LogRecord* record = new LogRecord(g_nextSequence++);
    QMutexLocker lock(&m_mutex);
    m_records.insert(record->sequence(), record);
    return record;
}

// With a maximum of 1000 and records 0 to 1499 the window is 500 to 1499. Without apply only the
// window moves, and the working list is left for a filter run.
bool LogRecordStore::updateWindow(bool apply)
{
    const int maximum = GetMaximumCount();
    QMutexLocker lock(&m_mutex);
    if (m_records.isEmpty())
        return false;
    const int highest = m_records.lastKey();
    const int first = m_records.size() > maximum ? highest - maximum + 1 : m_records.firstKey();
    const int count = highest - first + 1;
    const bool changed = first != m_nFirst || count != m_nCount;
    const int oldEnd = m_nFirst + m_nCount;
    m_nFirst = first;
    m_nCount = count;
    if (changed && apply) {
        // Starts after the old window, so no record is added twice: when the newest goes from 1499
        // to 1509, only 1500 to 1509 are tested. max() skips those already outside the new window.
        for (int seq = std::max(first, oldEnd); seq <= highest; ++seq) {
            LogRecord* record = m_records.value(seq);
            if (passesFilterLocked(record))
                addVisibleLocked(record);
        }
    }
    return changed;
}

void LogRecordStore::addVisibleLocked(LogRecord* record)
{
    m_working.append(record);
    if (m_working.size() > GetMaximumCount())
        m_working.removeFirst();
}

void LogRecordStore::addVisible(LogRecord* record)
{
    QMutexLocker lock(&m_mutex);
    addVisibleLocked(record);
}

void LogRecordStore::clearVisible()
{
    QMutexLocker lock(&m_mutex);
    m_working.clear();
}

int LogRecordStore::windowCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_nCount;
}

LogRecord* LogRecordStore::recordAt(int i) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.value(m_nFirst + i);
}

// A record must pass all three tests. An empty search text passes everything, but an empty type or
// module list passes nothing. The ".dll" is part of the comparison, so "Core" matches "core.dll("
// but not "CoreNet.dll(".
bool LogRecordStore::passesFilterLocked(const LogRecord* record) const
{
    if (!record)
        return false;
    if (!m_strSearch.isEmpty() && !record->content.contains(m_strSearch, Qt::CaseInsensitive))
        return false;
    if (!m_types.contains(record->type))
        return false;
    for (const QString& dll : m_dlls) {
        if (record->source.startsWith(dll + QStringLiteral(".dll"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool LogRecordStore::passesFilter(const LogRecord* record) const
{
    QMutexLocker lock(&m_mutex);
    return passesFilterLocked(record);
}

void LogRecordStore::trim()
{
    const int keep = GetEnableSettingCount();
    QMutexLocker lock(&m_mutex);
    // Leaves some slack, so that records need not be removed at every call: with 20000 to keep,
    // 30000 records stay untouched, while 30001 are cut by 5001 to 25000.
    const int excess = m_records.size() - keep;
    if (excess <= 10000)
        return;
    QSet<LogRecord*> gone;
    for (int i = 0; i < excess - 5000; ++i) {
        LogRecord* record = m_records.take(m_records.firstKey());
        gone.insert(record);
    }
    // No list may keep pointing at a deleted record.
    auto alive = [&gone](LogRecord* r) { return gone.contains(r); };
    // remove_if drops the records for which the predicate is true, here those found in gone.
    m_working.erase(std::remove_if(m_working.begin(), m_working.end(), alive), m_working.end());
    m_display.erase(std::remove_if(m_display.begin(), m_display.end(), alive), m_display.end());
    qDeleteAll(gone);
}

void LogRecordStore::sortDisplayLocked()
{
    if (m_bAscending)
        std::sort(m_display.begin(), m_display.end(),
            [](const LogRecord* a, const LogRecord* b) { return a->sequence() < b->sequence(); });
    else
        std::sort(m_display.begin(), m_display.end(),
            [](const LogRecord* a, const LogRecord* b) { return a->sequence() > b->sequence(); });
}

void LogRecordStore::publish()
{
    QMutexLocker lock(&m_mutex);
    m_display = m_working;
    // The working list is taken to be in sequence order already, so only descending order needs a
    // sort.
    if (!m_bAscending)
        sortDisplayLocked();
}

void LogRecordStore::setAscending(bool ascending)
{
    QMutexLocker lock(&m_mutex);
    if (ascending == m_bAscending)
        return;
    SetIsAscendSort(ascending);
    m_bAscending = ascending;
    sortDisplayLocked();
}

bool LogRecordStore::isAscending() const
{
    QMutexLocker lock(&m_mutex);
    return m_bAscending;
}

void LogRecordStore::clear()
{
    QMutexLocker lock(&m_mutex);
    m_nFirst = 0;
    m_nCount = 0;
    m_working.clear();
    m_display.clear();
    qDeleteAll(m_records);
    m_records.clear();
}

void LogRecordStore::reloadFilter()
{
    // The settings are read before locking; the three criteria then change together, so no test
    // sees a mix. The lists keep their contents until the filter is applied again.
    const QString search = GetSearchText();
    const QStringList dlls = GetSelectedDllList();
    const QStringList types = GetLogTypeList();
    QMutexLocker lock(&m_mutex);
    m_strSearch = search;
    m_dlls = dlls;
    m_types = types;
}

QString LogRecordStore::lastLine() const
{
    QMutexLocker lock(&m_mutex);
    return m_strLastLine;
}

void LogRecordStore::setLastLine(const QString& line)
{
    QMutexLocker lock(&m_mutex);
    m_strLastLine = line;
}

int LogRecordStore::displayCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_display.size();
}

LogRecord* LogRecordStore::displayAt(int row) const
{
    QMutexLocker lock(&m_mutex);
    // A row past the end gives null.
    return m_display.value(row);
}

int LogRecordStore::displayIndexOf(const LogRecord* record) const
{
    QMutexLocker lock(&m_mutex);
    return m_display.indexOf(const_cast<LogRecord*>(record));
}

int LogRecordStore::recordCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_records.size();
}

QList<LogRecord*> LogRecordStore::workingList() const
{
    QMutexLocker lock(&m_mutex);
    return m_working;
}
