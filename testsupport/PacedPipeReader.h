// The reading end of a named pipe that a recording writes into: it reads only as much
// as the test allows, so the writer, and the save loop behind it, is as slow as the test
// wants while the camera goes on filling the pool. What it reads may be kept in a file.
#ifndef PACEDPIPEREADER_H
#define PACEDPIPEREADER_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

class PacedPipeReader
{
public:
    explicit PacedPipeReader(const QString& path, const QString& keepIn = QString())
        : m_path(QFile::encodeName(path))
        , m_keepIn(QFile::encodeName(keepIn))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PacedPipeReader()
    {
        release();
        // A reader still waiting for a writer is let go by a writer that opens and closes.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        m_thread.join();
    }
    void allow(qint64 nBytes)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_allowed += nBytes;
        m_wake.notify_all();
    }
    // Reads everything from now on, up to the writer's close.
    void release()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_free = true;
        m_wake.notify_all();
    }
    qint64 bytesRead() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_read;
    }
    bool ended() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_ended;
    }
    // Everything read is in the file given to the constructor.
    bool kept() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return !m_keepIn.isEmpty() && !m_keepFailed;
    }

private:
    void run()
    {
        const int fd = ::open(m_path.constData(), O_RDONLY);
        const int keep = m_keepIn.isEmpty() ? -1 : ::open(m_keepIn.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!m_keepIn.isEmpty() && keep < 0) {
            std::lock_guard<std::mutex> locker(m_lock);
            m_keepFailed = true;
        }
        std::vector<char> buffer(65536);
        while (fd >= 0) {
            size_t nChunk = 0;
            {
                std::unique_lock<std::mutex> locker(m_lock);
                m_wake.wait(locker, [this] { return m_free || m_allowed > m_read; });
                nChunk = m_free ? buffer.size() : size_t(std::min<qint64>(qint64(buffer.size()), m_allowed - m_read));
            }
            const ssize_t n = ::read(fd, buffer.data(), nChunk);
            if (n <= 0)
                break;
            const bool keptAll = keep < 0 || ::write(keep, buffer.data(), size_t(n)) == n;
            std::lock_guard<std::mutex> locker(m_lock);
            m_keepFailed = m_keepFailed || !keptAll;
            m_read += n;
        }
        if (fd >= 0)
            ::close(fd);
        if (keep >= 0)
            ::close(keep);
        std::lock_guard<std::mutex> locker(m_lock);
        m_ended = true;
    }

    const QByteArray m_path;
    const QByteArray m_keepIn;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    qint64 m_allowed = 0;
    qint64 m_read = 0;
    bool m_free = false;
    bool m_ended = false;
    bool m_keepFailed = false;
    std::thread m_thread;
};

#endif // PACEDPIPEREADER_H
