/*
 * Reads and changes the MTU and ring sizes of a network interface. MTU limits come from a netlink
 * link query; ring sizes and the MTU change go through ioctls that share one helper. Each call
 * opens and closes its own socket, so nothing is kept between calls. The setters return 0 or an
 * errno value, while the readers return only whether they got an answer.
 */
#include "tqos/linkcontrol.h"

#include <linux/ethtool.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tqos {
namespace linkcontrol {

namespace {

bool fillName(ifreq* ifr, const std::string& name)
{
    // The name must leave room for the terminating zero, which the memset supplies: with IFNAMSIZ
    // 16, at most 15 characters fit.
    if (name.empty() || name.size() >= IFNAMSIZ)
        return false;
    std::memset(ifr, 0, sizeof *ifr);
    std::memcpy(ifr->ifr_name, name.data(), name.size());
    return true;
}

// One ioctl on a datagram socket; 0 or the errno.
int interfaceIoctl(unsigned long request, ifreq* ifr)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // The errno is saved before close(), which may overwrite it.
    const int rc = ::ioctl(fd, request, ifr) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The request must begin with its ethtool command number. The kernel writes its answer into the
// same structure.
int ethtool(const std::string& name, void* request)
{
    ifreq ifr;
    if (!fillName(&ifr, name))
        return ENODEV;
    ifr.ifr_data = static_cast<char*>(request);
    return interfaceIoctl(SIOCETHTOOL, &ifr);
}

} // namespace

bool interfaceExists(const std::string& name)
{
    return name.size() < IFNAMSIZ && name.find('/') == std::string::npos && ::if_nametoindex(name.c_str()) != 0;
}

bool mtuLimits(const std::string& name, MtuLimits* limits)
{
    if (!interfaceExists(name))
        return false;
    const unsigned index = ::if_nametoindex(name.c_str());
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    // Bounds the wait for the reply to two seconds, so a missing answer ends in false instead of a
    // hang.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request;
    std::memset(&request, 0, sizeof request);
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    // Naming the index asks for this one link instead of a dump of all, so one receive is enough.
    request.info.ifi_index = int(index);

    bool found = false;
    MtuLimits result;
    if (::send(fd, &request, request.header.nlmsg_len, 0) == ssize_t(request.header.nlmsg_len)) {
        alignas(nlmsghdr) char buffer[32768];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        unsigned remaining = n > 0 ? unsigned(n) : 0;
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, remaining); h = NLMSG_NEXT(h, remaining)) {
            // An error reply has another type and ends the loop with found still false.
            if (h->nlmsg_type != RTM_NEWLINK)
                break;
            auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(h));
            // What remains after the two headers is the attribute list: both headers take 32
            // bytes, so a message of 1000 leaves 968.
            int length = int(h->nlmsg_len) - int(NLMSG_LENGTH(sizeof *info));
            for (auto* a = IFLA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
                // Shorter attributes are skipped so that the copy below never reads beyond the
                // payload.
                if (RTA_PAYLOAD(a) < sizeof(uint32_t))
                    continue;
                uint32_t v;
                std::memcpy(&v, RTA_DATA(a), sizeof v);
                if (a->rta_type == IFLA_MTU)
                    result.mtu = int(v);
                else if (a->rta_type == IFLA_MIN_MTU)
                    result.minMtu = int(v);
                else if (a->rta_type == IFLA_MAX_MTU)
                    result.maxMtu = int(v);
            }
            found = true;
            break;
        }
    }
    ::close(fd);
    if (found && limits)
        *limits = result;
    return found;
}

bool rings(const std::string& name, Rings* out)
{
    ethtool_ringparam ring;
    std::memset(&ring, 0, sizeof ring);
    ring.cmd = ETHTOOL_GRINGPARAM;
    // Two zero maxima mean that the driver reports no adjustable rings, which counts as no answer.
    if (ethtool(name, &ring) != 0 || (ring.rx_max_pending == 0 && ring.tx_max_pending == 0))
        return false;
    if (out)
        *out = {ring.rx_pending, ring.rx_max_pending, ring.tx_pending, ring.tx_max_pending};
    return true;
}

int setMtu(const std::string& name, int mtu)
{
    ifreq ifr;
    if (!fillName(&ifr, name))
        return ENODEV;
    ifr.ifr_mtu = mtu;
    return interfaceIoctl(SIOCSIFMTU, &ifr);
}

int setRings(const std::string& name, uint32_t rx, uint32_t tx)
{
    ethtool_ringparam ring;
    std::memset(&ring, 0, sizeof ring);
    // The current values are read first because the set request carries the whole structure; the
    // mini and jumbo ring sizes go back as they were.
    ring.cmd = ETHTOOL_GRINGPARAM;
    if (const int rc = ethtool(name, &ring))
        return rc;
    ring.cmd = ETHTOOL_SRINGPARAM;
    ring.rx_pending = rx;
    ring.tx_pending = tx;
    return ethtool(name, &ring);
}

} // namespace linkcontrol
} // namespace tqos
