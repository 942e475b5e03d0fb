#include "helperverbs.h"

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

} // namespace hosthelper
