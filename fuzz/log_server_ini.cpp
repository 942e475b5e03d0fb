// LogServer.ini as the log service reads its limits: the private-profile reader, then the
// value conversion and clamping.
#include "LogServerConfig.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Serves as both the application folder handed to ReadLimits and the log root named in Path.ini.
// It is set once before the first input and shared by every run after it.
std::string g_app;

void finish()
{
    // The overload taking an error code reports a failed removal there instead of throwing, which
    // would end the process from inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(g_app, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X characters in place, so the template has to sit in a writable
    // string.
    g_app = std::string(tmp && *tmp ? tmp : "/tmp") + "/tqlv-fuzz-ini-XXXXXX";
    if (!mkdtemp(&g_app[0]))
        std::abort();
    // The folder is its own log root.
    FILE* path = std::fopen((g_app + "/Path.ini").c_str(), "wb");
    if (!path)
        std::abort();
    std::fputs(g_app.c_str(), path);
    std::fclose(path);
    ::mkdir((g_app + "/TQSdkLog").c_str(), 0755);
    std::atexit(finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mode "wb" truncates, so nothing of a longer earlier input is left behind the current one.
    FILE* ini = std::fopen((g_app + LogServerConfig::kServerIni).c_str(), "wb");
    if (!ini)
        return 0;
    std::fwrite(data, 1, size, ini);
    std::fclose(ini);
    int fileSize = LogServerConfig::kDefaultFileSize;
    int logLevel = LogServerConfig::kDefaultLogLevel;
    if (LogServerConfig::ReadLimits(g_app, fileSize, logLevel)) {
        LogServerConfig::SizeLimitBytes(fileSize);
        LogServerConfig::LevelMask(logLevel);
    }
    return 0;
}
