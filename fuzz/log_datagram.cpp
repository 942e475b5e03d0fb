// One log record datagram through the service's path: its level from the text, then the
// writer's ring and the writer thread, into files below a scratch root (small files, so the
// rollover runs too).
#include "LogServerConfig.h"
#include "LogWriter.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

LogWriter* g_writer = nullptr;
std::string g_root;

void finish()
{
    delete g_writer;
    g_writer = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/tqlv-fuzz-log-XXXXXX";
    if (!mkdtemp(&root[0]))
        std::abort();
    g_root = root;
    g_writer = new LogWriter(root);
    if (g_writer->Create() != 0)
        std::abort();
    g_writer->SetSizeLimit(64 * 1024);
    std::atexit(finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t level = LogServerConfig::LevelOf(data, size);
    g_writer->Put(data, uint32_t(size), level, 500000);
    return 0;
}
