// The diagnostic tool's repairs: one entry of the system environment drop-in, and the
// removal of stray copies of the suite's libraries from the loader's folders.
#include "helperverbs.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace hosthelper {

namespace {

const char* const kEnvNames[] = {"PATH", "YVCAM_COMMON_RUNENV", "YVCAM_GIGE_DEBUG_HEARTBEAT",
    "YVCAM_GENICAM_CLPROTOCOL", "GENICAM_GENTL64_PATH"};
const char kDropInFolder[] = "/etc/environment.d";
const char kDropIn[] = "/etc/environment.d/60-tqlv.conf";
const char* const kSdkFiles[] = {"libhAcqYVision.so", "libNicCfgLib.so"};
const char* const kLoaderFolders[] = {
    "/lib", "/usr/lib", "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib"};
const int kMaxIncludeDepth = 8;

// Tests hand in a fixture tree; through pkexec it is always the real root.
std::string sysroot()
{
    std::string root = setting("TQLV_SYSROOT");
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

bool readFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Writes the whole file beside its place and renames it over: whole or not at all.
bool writeWhole(const std::string& path, const std::string& text, std::string* why)
{
    const std::string temp = path + ".tqlv-new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *why = temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            *why = temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        *why = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Why the value cannot stand unquoted after NAME= in an environment.d file, as
// systemd reads it (a quote or a backslash starts quoting or escaping, also across
// lines, and blanks at either end are dropped); empty when it can. $ stays: the
// suite's values refer to the variables they extend.
std::string envFileProblem(const std::string& value)
{
    if (value.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return "the value must keep to one line";
    if (value.find_first_of("\"'\\") != std::string::npos)
        return "the value holds a quote or a backslash, which an environment file cannot hold as it is";
    const char* const blanks = " \t\v\f";
    if (!value.empty() && (std::strchr(blanks, value.front()) || std::strchr(blanks, value.back())))
        return "the value begins or ends with a blank, which an environment file drops";
    return std::string();
}

bool isSuiteVariable(const std::string& name)
{
    for (const char* known : kEnvNames) {
        if (name == known)
            return true;
    }
    return false;
}

// "${NAME}" or "$NAME" of one of the suite's variables: what the login's value holds.
bool isReference(const std::string& part)
{
    if (part.size() > 3 && part.compare(0, 2, "${") == 0 && part.back() == '}')
        return isSuiteVariable(part.substr(2, part.size() - 3));
    return part.size() > 1 && part[0] == '$' && isSuiteVariable(part.substr(1));
}

// Why a folder may not go into every user's environment; empty when only root can
// change it. One not made yet passes when root alone could make it.
std::string folderProblem(const std::string& folder)
{
    if (folder.empty())
        return "an empty entry, which names the working folder";
    if (folder[0] != '/')
        return folder + ": not an absolute path";
    if (folder.find('$') != std::string::npos)
        return folder + ": names a variable";
    std::string existing = folder;
    while (existing.size() > 1 && existing.back() == '/')
        existing.pop_back();
    for (;;) {
        const size_t slash = existing.rfind('/');
        const std::string last = existing.substr(slash + 1);
        if (last == "." || last == "..")
            return folder + ": holds a relative step";
        struct stat st;
        if (::lstat(existing.c_str(), &st) == 0 || errno != ENOENT)
            break;
        existing = slash == 0 ? std::string("/") : existing.substr(0, slash);
    }
    std::string why;
    return trustedPath(existing, false, &why) ? std::string() : why;
}

// The folders of a value, at ":" (the heartbeat is a number, not a folder).
std::string foldersProblem(const std::string& name, const std::string& value)
{
    if (name == "YVCAM_GIGE_DEBUG_HEARTBEAT")
        return std::string();
    size_t start = 0;
    for (;;) {
        const size_t end = value.find(':', start);
        const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!isReference(part)) {
            const std::string why = folderProblem(part);
            if (!why.empty())
                return why + "; only folders that root alone can change go into the system environment";
        }
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
}

// The text with NAME=VALUE in place of the first line of that name (later ones
// dropped), or appended; every other line stays.
std::string withEntry(const std::string& text, const std::string& name, const std::string& value)
{
    std::istringstream in(text);
    std::string line, out;
    bool replaced = false;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        const size_t eq = t.find('=');
        const bool ours = !t.empty() && t[0] != '#' && eq != std::string::npos && trim(t.substr(0, eq)) == name;
        if (ours) {
            if (!replaced)
                out += name + "=" + value + "\n";
            replaced = true;
            continue;
        }
        out += line + "\n";
    }
    if (!replaced)
        out += name + "=" + value + "\n";
    return out;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

void readLoaderConfig(const std::string& root, const std::string& path, std::vector<std::string>* folders, int depth)
{
    std::string text;
    if (depth > kMaxIncludeDepth || !readFile(root + path, &text))
        return;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        const std::string entry = trim(line);
        if (entry.compare(0, 8, "include ") == 0 || entry.compare(0, 8, "include\t") == 0) {
            std::istringstream patterns(entry.substr(8));
            std::string pattern;
            while (patterns >> pattern) {
                if (pattern[0] != '/')
                    pattern = path.substr(0, path.rfind('/') + 1) + pattern;
                glob_t g;
                if (::glob((root + pattern).c_str(), 0, nullptr, &g) == 0) {
                    for (size_t i = 0; i < g.gl_pathc; ++i)
                        readLoaderConfig(root, std::string(g.gl_pathv[i]).substr(root.size()), folders, depth + 1);
                }
                ::globfree(&g);
            }
        } else if (!entry.empty() && entry[0] == '/') {
            folders->push_back(entry);
        }
    }
}

// The loader's folders, canonical, below the sysroot.
std::set<std::string> loaderFolders(const std::string& root)
{
    std::vector<std::string> candidates(std::begin(kLoaderFolders), std::end(kLoaderFolders));
    readLoaderConfig(root, "/etc/ld.so.conf", &candidates, 0);
    std::set<std::string> out;
    for (const std::string& folder : candidates) {
        const std::string c = canonical(root + folder);
        if (!c.empty())
            out.insert(c);
    }
    return out;
}

bool packageOwned(const std::string& root, const std::string& canonicalFile, const std::string& fileName)
{
    glob_t g;
    bool owned = false;
    if (::glob((root + "/var/lib/dpkg/info/*.list").c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc && !owned; ++i) {
            std::string text;
            if (!readFile(g.gl_pathv[i], &text))
                continue;
            std::istringstream in(text);
            std::string line;
            while (!owned && std::getline(in, line)) {
                const std::string entry = trim(line);
                if (entry.size() > fileName.size() && entry.compare(entry.size() - fileName.size() - 1, std::string::npos,
                                                                    "/" + fileName) == 0)
                    owned = canonical(root + entry) == canonicalFile;
            }
        }
    }
    ::globfree(&g);
    return owned;
}

} // namespace

int writeEnv(const Args& args)
{
    if (args.empty() || args.size() % 2 != 0)
        return refuse("usage: write-env <name> <value> [<name> <value>]...");
    for (size_t i = 0; i < args.size(); i += 2) {
        if (!isSuiteVariable(args[i]))
            return refuse(args[i] + ": not a variable of the suite");
        std::string why = envFileProblem(args[i + 1]);
        if (why.empty())
            why = foldersProblem(args[i], args[i + 1]);
        if (!why.empty())
            return refuse(args[i] + ": " + why);
    }
    const std::string root = sysroot();
    const std::string folder = root + kDropInFolder;
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(folder + ": " + std::strerror(errno));
    const std::string path = root + kDropIn;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse(path + ": not a regular file");
    std::string old, why;
    const bool existed = readFile(path, &old);
    // All entries in one write, so that the backup is the file as it was before.
    if (existed && !writeWhole(path + ".bak", old, &why))
        return fail(why);
    std::string text = old;
    for (size_t i = 0; i < args.size(); i += 2)
        text = withEntry(text, args[i], args[i + 1]);
    if (!writeWhole(path, text, &why))
        return fail(why);
    return 0;
}

int removeSdkFiles(const Args& args)
{
    if (args.empty())
        return refuse("usage: remove-sdk-files <path>...");
    const std::string root = sysroot();
    const std::set<std::string> folders = loaderFolders(root);
    // Every path is checked before anything is removed.
    for (const std::string& path : args) {
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        bool known = false;
        for (const char* file : kSdkFiles)
            known = known || name == file;
        if (path.empty() || path[0] != '/' || !known || path.find("/.") != std::string::npos)
            return refuse(path + ": not a copy of the suite's libraries");
        if (!folders.count(root + path.substr(0, slash)))
            return refuse(path + ": not in a folder of the loader");
        struct stat st;
        if (::lstat((root + path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return refuse(path + ": not a regular file");
        if (packageOwned(root, canonical(root + path), name))
            return refuse(path + ": owned by a package");
    }
    int status = 0;
    for (const std::string& path : args) {
        if (::unlink((root + path).c_str()) != 0)
            status = fail(path + ": " + std::strerror(errno));
    }
    return status;
}

} // namespace hosthelper
