#ifndef LOGRECORDSTORE_H
#define LOGRECORDSTORE_H

#include "LogRecord.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>

// The records of one log table: every record kept (by sequence number), the
// window of the newest MaximumCount of them, the working list of those that
// passed the filter and the display list the table shows. One lock guards
// every operation, so the tail run, the filter run and the GUI thread each
// see the lists whole. Pointers handed out stay valid until trim or clear.
class LogRecordStore
{
public:
    LogRecordStore();
    ~LogRecordStore();

    LogRecord* newRecord();
    bool updateWindow(bool apply);
    void addVisible(LogRecord* record);
    void clearVisible();
    int windowCount() const;
    LogRecord* recordAt(int i) const;
    bool passesFilter(const LogRecord* record) const;
    void trim();
    void publish();
    void setAscending(bool ascending);
    bool isAscending() const;
    void clear();
    void reloadFilter();

    QString lastLine() const;
    void setLastLine(const QString& line);
    int displayCount() const;
    LogRecord* displayAt(int row) const;
    int displayIndexOf(const LogRecord* record) const;
    int recordCount() const;
    QList<LogRecord*> workingList() const;

private:
    bool passesFilterLocked(const LogRecord* record) const;
    void addVisibleLocked(LogRecord* record);
    void sortDisplayLocked();

    mutable QMutex m_mutex;
    bool m_bAscending = false;
    int m_nFirst = 0;
    int m_nCount = 0;
    QString m_strLastLine;
    QString m_strSearch;
    QStringList m_types;
    QStringList m_dlls;
    QList<LogRecord*> m_display;
    QList<LogRecord*> m_working;
    QMap<int, LogRecord*> m_records;
};

#endif // LOGRECORDSTORE_H
