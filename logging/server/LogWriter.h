#pragma once

#include "LogRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Writes the records of the ring to SDK_00.log below the log root and rolls it over
// to SDK_01.log at the size limit. A record leaves the ring only once it is written.
class LogWriter
{
public:
    static constexpr uint32_t kDefaultSizeLimit = 10485760;
    static constexpr uint32_t kDefaultLevelMask = 7;
    static constexpr const char* kFolderName = "TQSdkLog";
    static constexpr const char* kCurrentFile = "SDK_00.log";
    static constexpr const char* kPreviousFile = "SDK_01.log";

    explicit LogWriter(const std::string& strRoot);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Opens SDK_00.log for appending and starts the writer thread: 0 or kNoResource.
    uint32_t Create();
    // Receive thread only: 0, kNotReady, kNoResource (ring still full after waiting up to
    // nWaitUs for a slot) or kBadArgument (too long).
    uint32_t Put(const uint8_t* pData, uint32_t nLength, uint32_t nLevel, uint32_t nWaitUs = 0);
    void SetSizeLimit(uint32_t nBytes);
    void SetLevelMask(uint32_t nMask);
    // Writes what the ring still holds, then ends the writer thread.
    void Stop();

    uint64_t WrittenCount() const;
    // Records the ring still held when the writer had to give up at stop.
    uint64_t UnwrittenAtStop() const;

    static std::string LogFolder(const std::string& strRoot);

    // Every byte escaped, and the line end.
    static constexpr size_t kMaxLineLength = 4 * LogRing::kRecordSize + 2;
    // The record as it goes into the file: up to its first NUL, control bytes as \xHH,
    // ending with its own line end (CR LF or LF), LF when it had none. pLine holds
    // kMaxLineLength bytes. Its length.
    static size_t LineOf(const char* pText, size_t nLength, char* pLine);

private:
    void Run();
    bool Open(bool bTruncate);
    bool WriteFront(const LogRing::Slot& slot);
    void Rotate();
    void WaitForRecord();
    void PopFront();
    bool PauseBeforeRetry();

    std::string m_strFolder;
    std::string m_strCurrent;
    std::string m_strPrevious;
    int m_fd = -1;
    uint64_t m_nPosition = 0;
    uint32_t m_nPartial = 0; // bytes of the front record's line already in the file
    std::unique_ptr<char[]> m_line; // the front record's line
    size_t m_nLineLength = 0;
    LogRing m_ring;
    std::atomic<bool> m_bRunning{false};
    std::atomic<uint32_t> m_nSizeLimit{kDefaultSizeLimit};
    std::atomic<uint32_t> m_nLevelMask{kDefaultLevelMask};
    std::atomic<uint64_t> m_nWritten{0};
    std::atomic<uint64_t> m_nUnwritten{0};
    std::thread m_thread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::atomic<bool> m_bWaiting{false}; // the writer waits for a record
    std::condition_variable m_space;
    std::atomic<bool> m_bProducerWaiting{false}; // the receive thread waits for a slot
};
