#include "LogUpdateThread.h"

#include "LogRecordStore.h"
#include "LogViewerSetting.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <atomic>

namespace {

const int kBytesPerLine = 500;
const int kStopCheckLines = 5000;

// The file size the last tail run saw, shared by every tail run of the process.
std::atomic<qint32> g_lastSize{-1};

// Whether the bytes read so far end with a line feed.
bool endsWithLineEnd(QFile& file)
{
    const qint64 end = file.pos();
    char c = 0;
    return end > 0 && file.seek(end - 1) && file.getChar(&c) && c == '\n';
}

} // namespace

LogUpdateThread::LogUpdateThread(int kind, LogRecordStore* store, QObject* parent)
    : QThread(parent)
    , m_nKind(kind)
    , m_pStore(store)
{
}

LogUpdateThread::~LogUpdateThread()
{
    setStopped(true);
}

void LogUpdateThread::run()
{
    if (isStopped())
        return;
    if (m_nKind == Tail)
        tailRun();
    else
        filterRun();
}

void LogUpdateThread::restart()
{
    if (isRunning()) {
        if (m_nKind == Tail)
            return;
        setStopped(true);
        setStopped(false);
    }
    start(QThread::InheritPriority);
}

void LogUpdateThread::setStopped(bool stopped)
{
    if (!stopped) {
        QMutexLocker lock(&m_mutex);
        m_bStopped = false;
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_bStopped = true;
    }
    quit();
    wait();
    // Stays set, so a run started later returns at once.
    QMutexLocker lock(&m_mutex);
    m_bStopped = true;
}

bool LogUpdateThread::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_bStopped;
}

void LogUpdateThread::tailRun()
{
    const int n = GetEnableSettingCount();
    QFile file(GetLogFileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    // The log is written as UTF-8, whatever the locale says.
    stream.setCodec("UTF-8");
    const qint32 size = qint32(file.size());
    const qint32 offset = qint32(size - qint64(n) * kBytesPerLine);
    if (offset > 0)
        stream.seek(offset);
    if (isStopped())
        return;
    const QString last = m_pStore->lastLine();
    bool resume = !last.isEmpty() && g_lastSize.load() <= size;
    g_lastSize.store(size);
    const QString lastTime = last.mid(8, 24);

    QStringList collected;
    collected.reserve(2 * n);
    QStringList skipped; // read before the last line was found
    bool found = false;
    bool sameTime = false;
    const auto take = [&](const QString& line) {
        if (resume && !found) {
            if (line == last) {
                found = true;
                sameTime = true;
                skipped.clear();
            } else {
                skipped.append(line);
            }
            return;
        }
        if (sameTime) {
            sameTime = line.contains(lastTime);
            if (sameTime && line == last) {
                collected.clear();
                return;
            }
        }
        collected.append(line);
    };
    // Each line is taken once the next one shows that it ended.
    int lines = 0;
    QString line;
    QString previous;
    while (stream.readLineInto(&line)) {
        if (++lines % kStopCheckLines == 0 && isStopped())
            return;
        if (lines > 1)
            take(previous);
        previous.swap(line);
    }
    // A last line without its line end is still being written, or waits for what ends
    // it: taken now, it would come back as a new line once it grew.
    if (lines > 0 && endsWithLineEnd(file))
        take(previous);
    // The file rotated and grew past the old size: everything read is new.
    if (resume && !found)
        collected = skipped;
    if (isStopped() || collected.isEmpty())
        return;
    for (int i = std::max(0, int(collected.size()) - n); i < collected.size(); ++i)
        m_pStore->newRecord()->parse(collected.at(i));
    if (!collected.last().isEmpty())
        m_pStore->setLastLine(collected.last());
    if (m_pStore->updateWindow(true) && !isStopped())
        emit SigEndThread(0);
    m_pStore->trim();
}

void LogUpdateThread::filterRun()
{
    m_pStore->clearVisible();
    const int count = m_pStore->windowCount();
    for (int i = 0; i < count; ++i) {
        if (isStopped())
            return;
        LogRecord* record = m_pStore->recordAt(i);
        if (m_pStore->passesFilter(record))
            m_pStore->addVisible(record);
    }
    emit SigEndThread(0);
}
