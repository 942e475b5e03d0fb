#include "tqos/trustedpath.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace tqos {

bool trustedPath(const std::string& path, bool wantFile, std::string* why)
{
    if (path.empty() || path[0] != '/') {
        *why = path + ": not an absolute path";
        return false;
    }
    if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos
        || path.compare(path.size() < 3 ? 0 : path.size() - 3, 3, "/..") == 0) {
        *why = path + ": holds a relative step";
        return false;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        *why = path + ": does not exist";
        return false;
    }
    if (path != resolved) {
        *why = path + ": reached through a symbolic link";
        return false;
    }
    std::string current = path;
    bool first = true;
    for (;;) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) {
            *why = current + ": cannot be read";
            return false;
        }
        const bool isFile = first && wantFile;
        if (isFile ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) {
            *why = current + (isFile ? ": not a regular file" : ": not a folder");
            return false;
        }
        if (st.st_uid != 0) {
            *why = current + ": not owned by root";
            return false;
        }
        const bool sticky = !isFile && (st.st_mode & S_ISVTX);
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky) {
            *why = current + ((st.st_mode & S_IWOTH) ? ": writable by everyone" : ": writable by its group");
            return false;
        }
        if (current == "/")
            return true;
        const std::string::size_type slash = current.rfind('/');
        current = slash == 0 ? std::string("/") : current.substr(0, slash);
        first = false;
    }
}

} // namespace tqos
