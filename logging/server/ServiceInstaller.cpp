#include "ServiceInstaller.h"

#include "LogServerConfig.h"
#include "LogServer_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The service's own system account: it owns the log folder, and nothing else.
const char kServiceUser[] = "tqlogserver";

// A quoted word for ExecStart= or a tmpfiles.d path: C-style escapes inside quotes;
// % starts a specifier, and in ExecStart= $ starts a variable.
std::string quoted(const std::string& path, bool variables)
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
            quoted += variables ? "$$" : "$";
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

// Written aside and linked into place: the file is whole or absent, and one that
// exists already is left as it is. 0 or an errno value.
int writeOnce(const std::string& folder, const std::string& name, const std::string& text)
{
    tqlog::makeFolders(folder);
    const std::string path = folder + "/" + name;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    int result = 0;
    if (::fchmod(fd, 0644) != 0 || !writeAll(fd, text) || ::fsync(fd) != 0)
        result = errno ? errno : EIO;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    if (result == 0 && ::link(temporary.c_str(), path.c_str()) != 0)
        result = errno;
    ::unlink(temporary.c_str());
    return result;
}

std::string underRoot(const char* folder)
{
    const char* root = std::getenv("TQLV_ROOT");
    return root && *root ? std::string(root) + folder : std::string(folder);
}

} // namespace

std::string ServiceInstaller::UnitFolder()
{
    return underRoot(kUnitFolder);
}

std::string ServiceInstaller::UnitText(const std::string& strExecutable)
{
    // Not root: a record that reaches the service can at worst fill its own folder.
    return std::string("[Unit]\n"
                       "Description=TQLV SDK log service\n"
                       "\n"
                       "[Service]\n"
                       "Type=simple\n"
                       "User=")
        + kServiceUser + "\nGroup=" + kServiceUser + "\nNice=" + std::to_string(tqlog::kRaisedNice)
        + "\nExecStart=" + quoted(strExecutable, true) + "\n"
        + "\n"
          "[Install]\n"
          "WantedBy=multi-user.target\n";
}

std::string ServiceInstaller::UserText()
{
    return std::string("u ") + kServiceUser + " - \"TQLV SDK log service\" - -\n";
}

std::string ServiceInstaller::FolderText(const std::string& strLogFolder)
{
    const std::string path = quoted(strLogFolder, false);
    const std::string owner = std::string(kServiceUser) + " " + kServiceUser;
    // d makes the folder, Z hands over the files an earlier root service left in it.
    return "d " + path + " 0755 " + owner + " -\nZ " + path + " - " + owner + " -\n";
}

int ServiceInstaller::Install(const std::string& strExecutable)
{
    const std::string file = std::string(kServiceName) + ".conf";
    int result = writeOnce(underRoot(kUsersFolder), file, UserText());
    const std::string root = LogServerConfig::ReadRoot(LogServerConfig::FolderOf(strExecutable));
    if (!root.empty() && root[0] == '/') {
        const int folder = writeOnce(underRoot(kFoldersFolder), file, FolderText(root + "/TQSdkLog"));
        result = result ? result : folder;
    }
    const int unit = writeOnce(UnitFolder(), std::string(kServiceName) + ".service", UnitText(strExecutable));
    return result ? result : unit;
}
