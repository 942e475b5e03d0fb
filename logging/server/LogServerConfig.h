#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the log service finds its files, and how it reads its limits.
class LogServerConfig
{
public:
    static constexpr uint16_t kDefaultPort = 12345;
    static constexpr const char* kPortVariable = "TQLV_LOG_PORT";
    static constexpr const char* kPathFile = "Path.ini";
    static constexpr const char* kServerIni = "/TQSdkLog/LogServer.ini";
    static constexpr int kDefaultFileSize = 10; // MiB
    static constexpr int kDefaultLogLevel = 7;

    static constexpr uint32_t kLevelError = 1;
    static constexpr uint32_t kLevelWarning = 2;
    static constexpr uint32_t kLevelInfo = 4;

    // The running program's full path.
    static std::string ExecutablePath();
    static std::string FolderOf(const std::string& strPath);

    // The log root named by the first line of Path.ini in strAppFolder; empty when unreadable.
    static std::string ReadRoot(const std::string& strAppFolder);
    // Why no log root can be had from strAppFolder, as one line for the service's
    // stderr; empty when Path.ini names an existing folder.
    static std::string RootProblem(const std::string& strAppFolder);
    // FileSize and LogLevel as LogServer.ini below the root holds them; false (values
    // unchanged) when Path.ini or LogServer.ini cannot be read.
    static bool ReadLimits(const std::string& strAppFolder, int& nFileSize, int& nLogLevel);

    static uint32_t SizeLimitBytes(int nFileSizeMiB);
    static uint32_t LevelMask(int nLogLevel);
    static uint32_t LevelOf(const uint8_t* pData, size_t nLength);
    // How much of a datagram is its record: up to its first line end (LF, CR or CR LF),
    // which stays; what follows it is dropped, so one datagram never makes two records.
    static size_t RecordLength(const uint8_t* pData, size_t nLength);
    // A profile value as the C library's atoi reads its first 15 characters.
    static int ProfileInt(const std::string& strValue);

    // The UDP port to listen on: TQLV_LOG_PORT when it holds a valid port, else 12345.
    // 0 takes any free port; the service prints the one it bound.
    static uint16_t Port();
};
