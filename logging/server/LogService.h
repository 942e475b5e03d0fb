#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CYvUdp;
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

    enum class StartFailure { None, NoLogRoot, PortNotHeld };

    LogService(const std::string& strAppFolder, uint16_t nPort);
    ~LogService();
    LogService(const LogService&) = delete;
    LogService& operator=(const LogService&) = delete;

    // False when Path.ini names no existing log root, or when the port cannot be bound
    // for this service alone: the service then stops at once (Failure, Problem say why).
    bool Start();
    StartFailure Failure() const { return m_failure; }
    // One line for the service's stderr; empty after a good start.
    std::string Problem() const { return m_strProblem; }
    // Why SDK_00.log could not be opened at start; empty when it was.
    std::string WriterProblem() const { return m_strWriterProblem; }
    // Ends receiving, then lets the writer write what the ring holds.
    void Stop();

    uint64_t RingDrops() const;
    uint64_t WrittenCount() const;
    uint64_t UnwrittenAtStop() const;

private:
    void Receive();
    void HandLimitsToWriter(int nFileSize, int nLogLevel);

    const std::string m_strAppFolder;
    uint16_t m_nPort; // 0 until bound when any free port was asked for
    std::string m_strRoot;
    StartFailure m_failure = StartFailure::None;
    std::string m_strProblem;
    std::string m_strWriterProblem;
    std::unique_ptr<CYvUdp> m_pEndpoint; // made at start, then the receive thread's own
    std::mutex m_lock; // guards the log writer pointer and each put into its ring
    std::unique_ptr<LogWriter> m_pWriter;
    std::thread m_receiveThread;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_nRingDrops{0};
};
