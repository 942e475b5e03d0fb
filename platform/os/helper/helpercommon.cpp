#include "helperverbs.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace hosthelper {

int refuse(const std::string& reason)
{
    std::fprintf(stderr, "tqlv-host-helper: %s\n", reason.c_str());
    return kRefused;
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "tqlv-host-helper: %s\n", reason.c_str());
    return kFailed;
}

bool parseNumber(const std::string& text, long long min, long long max, long long* value)
{
    if (text.empty() || text.size() > 18)
        return false;
    long long v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > max)
        return false;
    *value = v;
    return true;
}

std::string setting(const char* name)
{
    if (std::getenv("PKEXEC_UID"))
        return std::string();
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string runtimeRoot()
{
    std::string common = setting("TQLV_COMMONFILES_DIR");
    if (common.empty()) {
        const std::string root = setting("TQLV_ROOT");
        if (!root.empty())
            common = root + "/CommonFiles";
    }
    if (common.empty() || common[0] != '/')
        common = "/opt";
    while (common.size() > 1 && common.back() == '/')
        common.pop_back();
    return common + "/TQLV";
}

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

} // namespace hosthelper
