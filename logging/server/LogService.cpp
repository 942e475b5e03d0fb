/*
 * Receives log records as UDP datagrams on loopback and passes them to a LogWriter, which writes
 * them from a thread of its own. Start checks the log root, binds the port, opens the writer and
 * only then launches the receive thread, which owns the socket until it ends. Each pass of that
 * thread waits for one datagram, cuts it to one record and puts it into the writer's ring; from
 * time to time it also reads the limits anew. Stop ends the receive thread first and the writer
 * second.
 */
#include "LogService.h"

#include "CYvUdp.h"
#include "LogServerCodes.h"
#include "LogServerConfig.h"
#include "LogServer_p.h"
#include "LogWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

using namespace tqlog;

namespace {
constexpr size_t kMaxRootLength = 255;
}

LogService::LogService(const std::string& strAppFolder, uint16_t nPort)
    : m_strAppFolder(strAppFolder)
    , m_nPort(nPort)
{
}

LogService::~LogService()
{
    // Destroying a std::thread that is still joinable ends the program, so the receive thread is
    // joined here. After an earlier Stop this does nothing more.
    Stop();
}

bool LogService::Start()
{
    m_failure = StartFailure::None;
    m_strProblem.clear();
    m_strWriterProblem.clear();
    const std::string root = LogServerConfig::ReadRoot(m_strAppFolder);
    struct stat st;
    if (root.empty() || ::stat(root.c_str(), &st) != 0) {
        m_failure = StartFailure::NoLogRoot;
        m_strProblem = LogServerConfig::RootProblem(m_strAppFolder);
        // RootProblem looks at the folder again and is empty if it finds one by then; this text
        // keeps the failure from going unexplained.
        if (m_strProblem.empty())
            m_strProblem = "the log folder cannot be used";
        return false;
    }

    // The port before anything else: while another program holds it, that program would
    // take the records of a service that reports itself running.
    try {
        m_pEndpoint = std::make_unique<CYvUdp>(CYvUdp::kLoopbackAddress, m_nPort);
    } catch (const std::bad_alloc&) {
        m_pEndpoint.reset();
    }
    if (!m_pEndpoint || m_pEndpoint->SetupStatus() != kOk) {
        m_failure = StartFailure::PortNotHeld;
        const int error = m_pEndpoint ? m_pEndpoint->SetupErrno() : ENOMEM;
        m_pEndpoint.reset();
        m_strProblem = "cannot listen on 127.0.0.1 port " + std::to_string(m_nPort);
        if (error == EADDRINUSE)
            m_strProblem += ": another program holds it";
        else if (error)
            m_strProblem += std::string(": ") + std::strerror(error);
        return false;
    }
    if (m_nPort == 0) {
        // Any free port: told once.
        m_nPort = m_pEndpoint->Port();
        std::printf("TQLogServer listening on port %u\n", unsigned(m_nPort));
        std::fflush(stdout);
    }

    if (!m_pWriter && root.size() <= kMaxRootLength)
        m_strRoot = root;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Without a writer the service still runs: records are received and dropped.
        auto writer = std::make_unique<LogWriter>(m_strRoot);
        if (writer->Create() == kOk) {
            m_pWriter = std::move(writer);
        } else {
            const int error = errno;
            m_strWriterProblem = "cannot open " + LogWriter::LogFolder(m_strRoot) + "/" + LogWriter::kCurrentFile
                + ": " + std::strerror(error);
        }
    }
    // Cleared before the thread exists: left true by an earlier Stop, it would end the receive
    // loop before its first pass.
    m_bStop = false;
    m_receiveThread = std::thread(&LogService::Receive, this);
    return true;
}

void LogService::Stop()
{
    m_bStop = true;
    // Joined before m_lock is taken, because the receive thread needs that lock to finish its last
    // put. Once it has ended nothing can enter the ring, so the writer drains a fixed set of
    // records.
    if (m_receiveThread.joinable())
        m_receiveThread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pWriter)
        m_pWriter->Stop();
}

uint64_t LogService::RingDrops() const
{
    return m_nRingDrops.load(std::memory_order_relaxed);
}

uint64_t LogService::WrittenCount() const
{
    return m_pWriter ? m_pWriter->WrittenCount() : 0;
}

uint64_t LogService::UnwrittenAtStop() const
{
    return m_pWriter ? m_pWriter->UnwrittenAtStop() : 0;
}

// The writer keeps both limits in atomics that its thread reads as it handles records, so changed
// values apply without reopening the log.
void LogService::HandLimitsToWriter(int nFileSize, int nLogLevel)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pWriter)
            m_pWriter->SetSizeLimit(LogServerConfig::SizeLimitBytes(nFileSize));
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pWriter)
        m_pWriter->SetLevelMask(LogServerConfig::LevelMask(nLogLevel));
}

void LogService::Receive()
{
    raiseThreadPriority();
    int fileSize = LogServerConfig::kDefaultFileSize;
    int logLevel = LogServerConfig::kDefaultLogLevel;
    int passes = kConfigPasses; // the first pass reads the configuration
    // Bound at start and kept to the end: the port is never let go while the service runs.
    const std::unique_ptr<CYvUdp> endpoint = std::move(m_pEndpoint);
    while (!m_bStop.load()) {
        // With no traffic, 300 passes of 10 ms timeouts make about 3 s between reads; under load
        // the passes are shorter and the reads come sooner. A failed read leaves both variables
        // alone, so the last good limits stay in force.
        if (passes >= kConfigPasses) {
            LogServerConfig::ReadLimits(m_strAppFolder, fileSize, logLevel);
            HandLimitsToWriter(fileSize, logLevel);
            passes = 0;
        }

        StructYvUdpRecvRequest request;
        request.nTimeoutUs = kReceiveTimeoutUs;
        if (endpoint->Receive(request) == kOk) {
            const uint32_t length = uint32_t(LogServerConfig::RecordLength(request.pBuffer, request.nLength));
            const uint32_t level = LogServerConfig::LevelOf(request.pBuffer, length);
            std::lock_guard<std::mutex> guard(m_lock);
            // Only a ring still full after kRingWaitUs counts as a drop; kNotReady and
            // kBadArgument leave the counter alone.
            if (m_pWriter && m_pWriter->Put(request.pBuffer, length, level, kRingWaitUs) == kNoResource)
                m_nRingDrops.fetch_add(1, std::memory_order_relaxed);
        }
        ++passes;
    }
}
