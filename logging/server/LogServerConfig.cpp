/*
 * Finds the log folder and turns ini values, record bytes and an environment variable into checked
 * settings. ReadRoot takes the folder from a file in the application folder; ReadLimits loads the
 * ini below it and returns raw numbers, which SizeLimitBytes and LevelMask bring into range.
 * RootProblem repeats the lookup to put a failure into words. Nothing is cached, so a changed file
 * counts at the next call.
 */
#include "LogServerConfig.h"

#include "PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxRootLength = 255;
constexpr size_t kProfileValueLength = 15;
constexpr int kMaxFileSizeMiB = 1024;
constexpr uint32_t kMiB = 1048576;
constexpr uint32_t kAllLevels = 7;

} // namespace

std::string LogServerConfig::ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string LogServerConfig::FolderOf(const std::string& strPath)
{
    const size_t slash = strPath.rfind('/');
    if (slash == std::string::npos)
        return std::string(".");
    return slash == 0 ? std::string("/") : strPath.substr(0, slash);
}

std::string LogServerConfig::ReadRoot(const std::string& strAppFolder)
{
    // Only read: nothing in Path.ini is ever written.
    const std::string path = strAppFolder + "/" + kPathFile;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    char buffer[kMaxRootLength];
    ssize_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until end of file, an error or a
    // full buffer. A first line beyond 255 bytes is cut there.
    while (got < ssize_t(sizeof(buffer))) {
        const ssize_t n = ::read(fd, buffer + got, sizeof(buffer) - size_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    std::string root(buffer, size_t(std::max<ssize_t>(got, 0)));
    // The explicit length 3 makes the zero byte one of the characters that end the line; without
    // it the string would stop before that byte.
    root = root.substr(0, root.find_first_of(std::string("\r\n\0", 3)));
    std::replace(root.begin(), root.end(), '\\', '/');
    return root;
}

std::string LogServerConfig::RootProblem(const std::string& strAppFolder)
{
    const std::string path = strAppFolder + "/" + kPathFile;
    const std::string root = ReadRoot(strAppFolder);
    if (root.empty()) {
        if (::access(path.c_str(), R_OK) != 0)
            return "no readable " + path + ": its first line names the folder of the logs";
        return path + " names no folder on its first line";
    }
    struct stat st;
    // An empty result means that the folder exists. errno is saved at once, since building the
    // message may change it.
    if (::stat(root.c_str(), &st) != 0) {
        // A folder this user may not enter exists all the same: say what the system says.
        const int error = errno;
        if (error == ENOENT)
            return "the log folder " + root + " named by " + path + " does not exist";
        return "the log folder " + root + " named by " + path + " cannot be reached: " + std::strerror(error);
    }
    if (!S_ISDIR(st.st_mode))
        return "the log folder " + root + " named by " + path + " is not a folder";
    return std::string();
}

// On false both outputs keep the caller's values.
bool LogServerConfig::ReadLimits(const std::string& strAppFolder, int& nFileSize, int& nLogLevel)
{
    const std::string root = ReadRoot(strAppFolder);
    if (root.empty())
        return false;
    PrivateProfile profile;
    if (!profile.Load(root + kServerIni))
        return false;
    nFileSize = ProfileInt(profile.Value("File", "FileSize"));
    nLogLevel = ProfileInt(profile.Value("Level", "LogLevel"));
    return true;
}

uint32_t LogServerConfig::SizeLimitBytes(int nFileSizeMiB)
{
    // Zero and negative sizes become 1 MiB. The upper limit of 1024 MiB is 1073741824 bytes, which
    // fits in 32 bits.
    return uint32_t(std::clamp(nFileSizeMiB, 1, kMaxFileSizeMiB)) * kMiB;
}

uint32_t LogServerConfig::LevelMask(int nLogLevel)
{
    // 0 to 7 are taken as they are, 0 included; a value such as 8 or -1 turns all levels on.
    return nLogLevel >= 0 && nLogLevel <= int(kAllLevels) ? uint32_t(nLogLevel) : kAllLevels;
}

// The length includes the line end: "ab\r\ncd" gives 4 and "ab\rcd" gives 3. Without a line end
// the whole input is one record.
size_t LogServerConfig::RecordLength(const uint8_t* pData, size_t nLength)
{
    for (size_t i = 0; i < nLength; ++i) {
        if (pData[i] == '\n')
            return i + 1;
        if (pData[i] == '\r')
            return i + 1 < nLength && pData[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return nLength;
}

uint32_t LogServerConfig::LevelOf(const uint8_t* pData, size_t nLength)
{
    if (nLength == 0)
        return 0;
    switch (pData[0]) {
    case 'E':
        return kLevelError;
    case 'W':
        return kLevelWarning;
    case 'I':
        return kLevelInfo;
    default:
        return 0;
    }
}

int LogServerConfig::ProfileInt(const std::string& strValue)
{
    // atoi itself is undefined past the int range; saturate instead.
    const std::string text = strValue.substr(0, kProfileValueLength);
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Capping at INT_MAX + 1 in each round keeps the product far from overflow and still lets a
    // negated value reach INT_MIN; a positive one is clamped to INT_MAX below. Parsing stops at
    // the first non-digit, so "12abc" gives 12 and text without digits gives 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

uint16_t LogServerConfig::Port()
{
    const char* text = std::getenv(kPortVariable);
    if (!text || !*text)
        return kDefaultPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text must be a number, so "80x" falls back to the default. Numbers too large for
    // long are returned as LONG_MAX and fail the range check. Port 0 is accepted.
    return *end == '\0' && port >= 0 && port <= 65535 ? uint16_t(port) : kDefaultPort;
}
