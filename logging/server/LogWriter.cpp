#include "LogWriter.h"

#include "LogServerCodes.h"
#include "LogServer_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace tqlog;

namespace {

constexpr auto kIdlePoll = std::chrono::milliseconds(5);

// A control byte other than a tab is written as \xHH: raw, it could move a terminal's
// cursor or recolour what a reader of the file sees.
bool isControl(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

} // namespace

LogWriter::LogWriter(const std::string& strRoot)
    : m_strFolder(LogFolder(strRoot))
    , m_strCurrent(m_strFolder + "/" + kCurrentFile)
    , m_strPrevious(m_strFolder + "/" + kPreviousFile)
    , m_line(new char[kMaxLineLength])
{
}

LogWriter::~LogWriter()
{
    Stop();
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string LogWriter::LogFolder(const std::string& strRoot)
{
    return strRoot.empty() ? std::string(kFolderName) : strRoot + "/" + kFolderName;
}

uint32_t LogWriter::Create()
{
    if (!Open(false))
        return kNoResource;
    m_bRunning = true;
    try {
        m_thread = std::thread(&LogWriter::Run, this);
    } catch (const std::system_error&) {
        m_bRunning = false;
        return kNoResource;
    }
    return kOk;
}

uint32_t LogWriter::Put(const uint8_t* pData, uint32_t nLength, uint32_t nLevel, uint32_t nWaitUs)
{
    if (!m_bRunning.load(std::memory_order_relaxed))
        return kNotReady;
    uint32_t result = m_ring.Put(pData, nLength, nLevel);
    if (result == kNoResource && nWaitUs) {
        std::unique_lock<std::mutex> lock(m_wakeLock);
        m_bProducerWaiting.store(true, std::memory_order_seq_cst);
        m_space.wait_for(lock, std::chrono::microseconds(nWaitUs), [&] {
            result = m_ring.Put(pData, nLength, nLevel);
            return result != kNoResource || !m_bRunning.load();
        });
        m_bProducerWaiting.store(false, std::memory_order_relaxed);
    }
    if (result == kOk) {
        // Pairs with the writer publishing m_bWaiting before it looks at the ring again.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_bWaiting.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> guard(m_wakeLock);
            m_wake.notify_one();
        }
    }
    return result;
}

void LogWriter::SetSizeLimit(uint32_t nBytes)
{
    m_nSizeLimit.store(nBytes, std::memory_order_relaxed);
}

void LogWriter::SetLevelMask(uint32_t nMask)
{
    m_nLevelMask.store(nMask, std::memory_order_relaxed);
}

void LogWriter::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_bRunning = false;
        m_wake.notify_all();
    }
    m_thread.join();
}

uint64_t LogWriter::WrittenCount() const
{
    return m_nWritten.load(std::memory_order_relaxed);
}

uint64_t LogWriter::UnwrittenAtStop() const
{
    return m_nUnwritten.load(std::memory_order_relaxed);
}

bool LogWriter::Open(bool bTruncate)
{
    makeFolders(m_strFolder);
    // Never through a symbolic link: the service runs privileged and the folder may be shared.
    const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (bTruncate ? O_TRUNC : 0);
    const int fd = ::open(m_strCurrent.c_str(), flags, 0644);
    if (fd < 0)
        return false;
    struct stat st;
    m_nPosition = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    m_fd = fd;
    return true;
}

size_t LogWriter::LineOf(const char* pText, size_t nLength, char* pLine)
{
    // The record ends at its first NUL byte, and its line end is kept.
    size_t length = ::strnlen(pText, nLength);
    const char* end = "\n";
    if (length >= 2 && pText[length - 2] == '\r' && pText[length - 1] == '\n') {
        end = "\r\n";
        length -= 2;
    } else if (length >= 1 && (pText[length - 1] == '\n' || pText[length - 1] == '\r')) {
        // A lone CR is no line end to a reader: the next record would join this line.
        end = pText[length - 1] == '\r' ? "\r\n" : "\n";
        length -= 1;
    }
    static const char kHex[] = "0123456789ABCDEF";
    char* out = pLine;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(pText[i]);
        if (isControl(c)) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xf];
        } else {
            *out++ = char(c);
        }
    }
    while (*end)
        *out++ = *end++;
    return size_t(out - pLine);
}

bool LogWriter::WriteFront(const LogRing::Slot& slot)
{
    // Every record written ends with its line end, so no record runs into the next sender's.
    if (m_nPartial == 0)
        m_nLineLength = LineOf(slot.text, slot.nLength, m_line.get());
    const size_t length = m_nLineLength;
    while (m_nPartial < length) {
        const ssize_t n = ::write(m_fd, m_line.get() + m_nPartial, length - m_nPartial);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        m_nPartial += uint32_t(n);
        m_nPosition += uint64_t(n);
    }
    m_nPartial = 0;
    return true;
}

void LogWriter::Rotate()
{
    // rename() replaces SDK_01.log in one step, so it is never deleted before the new copy stands.
    // When the rename fails the file stays open and the next record tries again.
    if (::rename(m_strCurrent.c_str(), m_strPrevious.c_str()) != 0 && errno != ENOENT)
        return;
    ::close(m_fd);
    m_fd = -1;
    Open(true); // on failure the next record opens SDK_00.log again
}

void LogWriter::WaitForRecord()
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_bWaiting.store(true, std::memory_order_seq_cst);
    if (m_ring.IsEmpty() && m_bRunning.load())
        m_wake.wait_for(lock, kIdlePoll);
    m_bWaiting.store(false, std::memory_order_relaxed);
}

void LogWriter::PopFront()
{
    m_ring.PopFront();
    // Pairs with the receive thread publishing m_bProducerWaiting before it tries again.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_bProducerWaiting.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_space.notify_one();
    }
}

bool LogWriter::PauseBeforeRetry()
{
    // While stopping nobody waits for the disk to come back.
    if (!m_bRunning.load())
        return false;
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wake.wait_for(lock, kIdlePoll, [this] { return !m_bRunning.load(); });
    return true;
}

void LogWriter::Run()
{
    raiseThreadPriority();
    for (;;) {
        const LogRing::Slot* slot = m_ring.Front();
        if (!slot) {
            if (!m_bRunning.load())
                break;
            WaitForRecord();
            continue;
        }
        if ((slot->nLevel & m_nLevelMask.load(std::memory_order_relaxed)) == 0) {
            PopFront();
            continue;
        }
        if ((m_fd < 0 && !Open(false)) || !WriteFront(*slot)) {
            if (!PauseBeforeRetry())
                break;
            continue;
        }
        PopFront();
        m_nWritten.fetch_add(1, std::memory_order_relaxed);
        if (m_nPosition >= m_nSizeLimit.load(std::memory_order_relaxed))
            Rotate();
    }
    m_nUnwritten.store(m_ring.Count(), std::memory_order_relaxed);
}
