#include "ServiceInstaller.h"

#include "LogServer_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// ExecStart= takes C-style escapes inside quotes; % and $ start specifiers and variables.
std::string quotedCommand(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        switch (c) {
        case '"':
        case '\\':
            quoted += '\\';
            quoted += c;
            break;
        case '%':
            quoted += "%%";
            break;
        case '$':
            quoted += "$$";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string ServiceInstaller::UnitFolder()
{
    const char* root = std::getenv("TQLV_ROOT");
    return root && *root ? std::string(root) + kUnitFolder : std::string(kUnitFolder);
}

std::string ServiceInstaller::UnitText(const std::string& strExecutable)
{
    return std::string("[Unit]\n"
                       "Description=TQLV SDK log service\n"
                       "\n"
                       "[Service]\n"
                       "Type=simple\n"
                       "ExecStart=")
        + quotedCommand(strExecutable) + "\n"
        + "\n"
          "[Install]\n"
          "WantedBy=multi-user.target\n";
}

int ServiceInstaller::Install(const std::string& strExecutable)
{
    const std::string folder = UnitFolder();
    const std::string unit = folder + "/" + kServiceName + ".service";
    tqlog::makeFolders(folder);

    // Written aside and linked into place: the unit is whole or absent, and one that
    // exists already is left as it is.
    std::string temporary = unit + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    int result = 0;
    if (::fchmod(fd, 0644) != 0 || !writeAll(fd, UnitText(strExecutable)) || ::fsync(fd) != 0)
        result = errno ? errno : EIO;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    if (result == 0 && ::link(temporary.c_str(), unit.c_str()) != 0)
        result = errno;
    ::unlink(temporary.c_str());
    return result;
}
