// tqlv-host-helper <verb> <arguments>: run as root, directly or through pkexec.
#include "helperverbs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

struct Verb {
    const char* name;
    int (*run)(const hosthelper::Args&);
};

const Verb kVerbs[] = {
    {"set-mtu", hosthelper::setMtu},
    {"set-rings", hosthelper::setRings},
    {"run-driver-script", hosthelper::runDriverScript},
    {"write-env", hosthelper::writeEnv},
    {"remove-sdk-files", hosthelper::removeSdkFiles},
};

// Through pkexec the caller's settings must not steer the helper or what it runs.
void dropCallerSettings()
{
    if (!std::getenv("PKEXEC_UID"))
        return;
    for (bool again = true; again;) {
        again = false;
        for (char** e = environ; e && *e; ++e) {
            if (std::strncmp(*e, "TQLV_", 5) == 0) {
                const std::string name(*e, std::strcspn(*e, "="));
                ::unsetenv(name.c_str());
                again = true;
                break;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The runner asks who this is before it hands it to root; nothing else is done.
    if (argc == 2 && std::strcmp(argv[1], "--identity") == 0) {
        std::puts("tqlv-host-helper");
        return 0;
    }
    dropCallerSettings();
    if (::geteuid() != 0)
        return hosthelper::refuse("must run as root");
    if (argc < 2)
        return hosthelper::refuse("no verb given");
    const hosthelper::Args args(argv + 2, argv + argc);
    for (const Verb& verb : kVerbs) {
        if (std::strcmp(argv[1], verb.name) == 0)
            return verb.run(args);
    }
    return hosthelper::refuse(std::string("unknown verb ") + argv[1]);
}
