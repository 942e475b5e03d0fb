#pragma once
// The kernel calls behind adapter MTU and ring sizes, in plain C++ so that the
// privileged helper can use them without the rest of the host layer.

#include <cstdint>
#include <string>

namespace tqos {
namespace linkcontrol {

struct MtuLimits {
    int mtu = 0;
    int minMtu = 0;
    int maxMtu = 0; // 0 when the kernel does not say
};

struct Rings {
    uint32_t rx = 0, rxMax = 0;
    uint32_t tx = 0, txMax = 0;
};

// True when the interface exists in this process's network namespace.
bool interfaceExists(const std::string& name);

// The interface's MTU and its limits, from rtnetlink.
bool mtuLimits(const std::string& name, MtuLimits* limits);

// ethtool's ring sizes; false when the driver has none.
bool rings(const std::string& name, Rings* rings);

// The setters return 0, or the errno of the refusing call.
int setMtu(const std::string& name, int mtu);
int setRings(const std::string& name, uint32_t rx, uint32_t tx);

} // namespace linkcontrol
} // namespace tqos
