// The camera runtime's driver scripts: only the four of its Drivers folder, and only
// while nobody but root can change them.
#include "helperverbs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hosthelper {

int runDriverScript(const Args& args)
{
    if (args.size() != 1)
        return refuse("usage: run-driver-script <path>");
    const std::string& path = args[0];
    const std::string drivers = runtimeRoot() + "/Drivers";
    const char* const scripts[] = {"/GigE/install.sh", "/GigE/uninstall.sh", "/Usb3.0/install.sh",
        "/Usb3.0/uninstall.sh"};
    bool known = false;
    for (const char* script : scripts)
        known = known || path == drivers + script;
    if (!known)
        return refuse(path + ": not a driver script of " + drivers);
    std::string why;
    if (!trustedPath(path, true, &why))
        return refuse(why);
    // The script takes the helper's place: its output and its status are the caller's.
    ::execl("/bin/sh", "sh", path.c_str(), static_cast<char*>(nullptr));
    return fail(std::string("cannot start /bin/sh: ") + std::strerror(errno));
}

} // namespace hosthelper
