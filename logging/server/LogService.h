#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class LogWriter;

// The log service: a receive thread that takes UDP log records on 127.0.0.1 and hands
// them to the log writer, which writes them below the root that Path.ini names.
class LogService
{
public:
    static constexpr uint32_t kReceiveTimeoutUs = 10000;
    // How long a record waits for a ring slot before it is dropped. Meanwhile the socket's
    // buffer holds what follows, so a disk stall of the writer loses nothing.
    static constexpr uint32_t kRingWaitUs = 500000;
    static constexpr int kConfigPasses = 300; // LogServer.ini is read again after this many passes
    static constexpr int kMaxSetupPasses = 10; // gives up on the socket after this many passes since the last read
    static constexpr int kSetupRetrySeconds = 10;

    LogService(const std::string& strAppFolder, uint16_t nPort);
    ~LogService();
    LogService(const LogService&) = delete;
    LogService& operator=(const LogService&) = delete;

    // False when Path.ini names no existing log root: the service then stops at once.
    bool Start();
    // Ends receiving, then lets the writer write what the ring holds.
    void Stop();

    uint64_t RingDrops() const;
    uint64_t WrittenCount() const;
    uint64_t UnwrittenAtStop() const;

private:
    void Receive();
    void HandLimitsToWriter(int nFileSize, int nLogLevel);
    bool PauseBeforeSetup();

    const std::string m_strAppFolder;
    uint16_t m_nPort; // 0 until bound when any free port was asked for; the receive thread's own
    std::string m_strRoot;
    std::mutex m_lock; // guards the log writer pointer and each put into its ring
    std::unique_ptr<LogWriter> m_pWriter;
    std::thread m_receiveThread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pause;
    std::atomic<uint64_t> m_nRingDrops{0};
};
