#include "LogService.h"

#include "CYvUdp.h"
#include "LogServerCodes.h"
#include "LogServerConfig.h"
#include "LogServer_p.h"
#include "LogWriter.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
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
    Stop();
}

bool LogService::Start()
{
    const std::string root = LogServerConfig::ReadRoot(m_strAppFolder);
    struct stat st;
    if (root.empty() || ::stat(root.c_str(), &st) != 0)
        return false;
    if (!m_pWriter && root.size() <= kMaxRootLength)
        m_strRoot = root;

    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Without a writer the service still runs: records are received and dropped.
        auto writer = std::make_unique<LogWriter>(m_strRoot);
        if (writer->Create() == kOk)
            m_pWriter = std::move(writer);
    }
    m_bStop = false;
    m_receiveThread = std::thread(&LogService::Receive, this);
    return true;
}

void LogService::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_pauseLock);
        m_bStop = true;
        m_pause.notify_all();
    }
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

bool LogService::PauseBeforeSetup()
{
    std::unique_lock<std::mutex> lock(m_pauseLock);
    return !m_pause.wait_for(lock, std::chrono::seconds(kSetupRetrySeconds), [this] { return m_bStop.load(); });
}

void LogService::Receive()
{
    raiseThreadPriority();
    int fileSize = LogServerConfig::kDefaultFileSize;
    int logLevel = LogServerConfig::kDefaultLogLevel;
    int passes = kConfigPasses; // the first pass reads the configuration
    std::unique_ptr<CYvUdp> endpoint;
    for (;;) {
        if (!endpoint) {
            try {
                endpoint = std::make_unique<CYvUdp>(CYvUdp::kLoopbackAddress, m_nPort);
            } catch (const std::bad_alloc&) {
                break;
            }
            // Any free port: told once, and kept should the socket be set up again.
            if (m_nPort == 0 && endpoint->SetupStatus() == kOk) {
                m_nPort = endpoint->Port();
                std::printf("TQLogServer listening on port %u\n", unsigned(m_nPort));
                std::fflush(stdout);
            }
        }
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
            if (m_pWriter && m_pWriter->Put(request.pBuffer, length, level, kRingWaitUs) == kNoResource)
                m_nRingDrops.fetch_add(1, std::memory_order_relaxed);
        } else if (request.nSetupStatus != kOk) {
            endpoint.reset();
            if (passes > kMaxSetupPasses || !PauseBeforeSetup())
                break;
        }

        ++passes;
        if (m_bStop.load())
            break;
    }
}
