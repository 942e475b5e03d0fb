#include "ServiceInstaller.h"

#include "LogServerConfig.h"
#include "LogServer_p.h"
#include "LogWriter.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sysexits.h>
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

// The text in a new file beside path, named in temporary (empty when none was made).
// 0 or an errno value.
int writeAside(const std::string& path, const std::string& text, std::string& temporary)
{
    temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        temporary.clear();
        return error;
    }
    int result = 0;
    if (::fchmod(fd, 0644) != 0 || !writeAll(fd, text) || ::fsync(fd) != 0)
        result = errno ? errno : EIO;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    return result;
}

// Written aside and linked into place: the file is whole or absent, and one that
// exists already is left as it is. 0 or an errno value.
int writeOnce(const std::string& folder, const std::string& name, const std::string& text)
{
    tqlog::makeFolders(folder);
    const std::string path = folder + "/" + name;
    std::string temporary;
    int result = writeAside(path, text, temporary);
    if (result == 0 && ::link(temporary.c_str(), path.c_str()) != 0)
        result = errno;
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    return result;
}

// Written aside and renamed over the old file: whole or as it was. 0 or an errno value.
int writeReplacing(const std::string& path, const std::string& text)
{
    std::string temporary;
    int result = writeAside(path, text, temporary);
    if (result == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        result = errno;
    if (result != 0 && !temporary.empty())
        ::unlink(temporary.c_str());
    return result;
}

// The folder made (its parents as root's), and handed to the service's account once that
// exists; never through a symbolic link. 0 or an errno value.
int makeServiceFolder(const std::string& folder)
{
    tqlog::makeFolders(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fchmod(fd, 0755) == 0 ? 0 : errno;
    const passwd* user = ::getpwnam(kServiceUser);
    const group* grp = ::getgrnam(kServiceUser);
    if (result == 0 && user && ::fchown(fd, user->pw_uid, grp ? grp->gr_gid : user->pw_gid) != 0)
        result = errno;
    ::close(fd);
    return result;
}

std::string underRoot(const char* folder)
{
    const char* root = std::getenv("TQLV_ROOT");
    return root && *root ? std::string(root) + folder : std::string(folder);
}

} // namespace

std::string ServiceInstaller::LogRoot()
{
    return underRoot(kLogRoot);
}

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
        + "\nExecStart=" + quoted(strExecutable, true)
        // A port another program holds ends the service: it comes back once the port is free.
        // A missing log folder stays an error until someone mends Path.ini.
        + "\nRestart=on-failure\nRestartSec=10\nRestartPreventExitStatus=" + std::to_string(EX_CONFIG) + "\n"
        + "\n"
          "[Install]\n"
          "WantedBy=multi-user.target\n";
}

std::string ServiceInstaller::UserText()
{
    return std::string("u ") + kServiceUser + " - \"TQLV SDK log service\" - -\n";
}

std::string ServiceInstaller::FolderText(const std::string& strLogRoot)
{
    const std::string root = quoted(strLogRoot, false);
    const std::string folder = quoted(strLogRoot + "/" + LogWriter::kFolderName, false);
    const std::string owner = std::string(kServiceUser) + " " + kServiceUser;
    // d makes the folders, Z hands over the files an earlier root service left in them.
    return "d " + root + " 0755 " + owner + " -\nd " + folder + " 0755 " + owner + " -\nZ " + folder + " - " + owner
        + " -\n";
}

int ServiceInstaller::Install(const std::string& strExecutable)
{
    const std::string file = std::string(kServiceName) + ".conf";
    int result = writeOnce(underRoot(kUsersFolder), file, UserText());
    const auto keep = [&result](int step) { result = result ? result : step; };

    // The service's account must reach its log folder: the installer's folder of its own,
    // never one below a person's home. Path.ini beside the program names it.
    const std::string root = LogRoot();
    keep(makeServiceFolder(root));
    keep(makeServiceFolder(LogWriter::LogFolder(root)));
    keep(writeOnce(underRoot(kFoldersFolder), file, FolderText(root)));
    const std::string appFolder = LogServerConfig::FolderOf(strExecutable);
    if (LogServerConfig::ReadRoot(appFolder) != root)
        keep(writeReplacing(appFolder + "/" + LogServerConfig::kPathFile, root + "\n"));

    keep(writeOnce(UnitFolder(), std::string(kServiceName) + ".service", UnitText(strExecutable)));
    return result;
}
