#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tqlog {

// Receiving and writing run above normal priority, so that a busy desktop does not
// make the ring overflow. Without the right to raise it the thread stays as it is
// (the systemd unit starts the whole service at this niceness).
constexpr int kRaisedNice = -5;

inline void raiseThreadPriority()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRaisedNice);
}

// Creates every missing folder of the path; a failure shows when a file in it is opened.
inline void makeFolders(const std::string& folder)
{
    struct stat st;
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        const std::string part = folder.substr(0, i);
        if (::stat(part.c_str(), &st) != 0)
            ::mkdir(part.c_str(), 0755);
    }
}

} // namespace tqlog
