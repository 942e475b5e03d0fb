// Adapter settings: the MTU and the ethtool ring sizes, within the kernel's limits.
#include "helperverbs.h"

#include "tqos/linkcontrol.h"

#include <cstring>

namespace hosthelper {

namespace ln = tqos::linkcontrol;

namespace {

bool knownInterface(const std::string& name, std::string* why)
{
    if (!ln::interfaceExists(name)) {
        *why = "no interface " + name;
        return false;
    }
    return true;
}

// "-" keeps the ring as it is.
bool ringValue(const std::string& text, uint32_t current, uint32_t max, const char* what, uint32_t* value,
    std::string* why)
{
    if (text == "-") {
        *value = current;
        return true;
    }
    long long v = 0;
    if (max == 0 || !parseNumber(text, 1, max, &v)) {
        *why = std::string(what) + " ring " + text + " outside 1.." + std::to_string(max);
        return false;
    }
    *value = uint32_t(v);
    return true;
}

} // namespace

int setMtu(const Args& args)
{
    if (args.size() != 2)
        return refuse("usage: set-mtu <interface> <mtu>");
    std::string why;
    if (!knownInterface(args[0], &why))
        return refuse(why);
    ln::MtuLimits limits;
    if (!ln::mtuLimits(args[0], &limits))
        return refuse("cannot read the limits of " + args[0]);
    const long long min = limits.minMtu > 0 ? limits.minMtu : 68;
    const long long max = limits.maxMtu > 0 ? limits.maxMtu : 65535;
    long long mtu = 0;
    if (!parseNumber(args[1], min, max, &mtu))
        return refuse("MTU " + args[1] + " outside " + std::to_string(min) + ".." + std::to_string(max));
    if (const int rc = ln::setMtu(args[0], int(mtu)))
        return fail("set-mtu " + args[0] + ": " + std::strerror(rc));
    return 0;
}

int setRings(const Args& args)
{
    if (args.size() != 3)
        return refuse("usage: set-rings <interface> <rx|-> <tx|->");
    std::string why;
    if (!knownInterface(args[0], &why))
        return refuse(why);
    ln::Rings rings;
    if (!ln::rings(args[0], &rings))
        return refuse(args[0] + " has no ring sizes");
    uint32_t rx = 0, tx = 0;
    if (!ringValue(args[1], rings.rx, rings.rxMax, "receive", &rx, &why)
        || !ringValue(args[2], rings.tx, rings.txMax, "transmit", &tx, &why))
        return refuse(why);
    if (const int rc = ln::setRings(args[0], rx, tx))
        return fail("set-rings " + args[0] + ": " + std::strerror(rc));
    return 0;
}

} // namespace hosthelper
