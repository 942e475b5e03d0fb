#include "CamControlSocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

namespace {

std::mutex g_openLock;

// Whether fd is a UDP socket bound to ip; its port in *port, its inode in *inode.
bool boundUdp(int fd, uint32_t ip, uint16_t* port, ino_t* inode = nullptr)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    if (inode)
        *inode = st.st_ino;
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_DGRAM)
        return false;
    sockaddr_in a{};
    len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET)
        return false;
    if (ntohl(a.sin_addr.s_addr) != ip)
        return false;
    if (port)
        *port = ntohs(a.sin_port);
    return true;
}

// By fd, each with its socket's inode.
std::map<int, ino_t> udpSockets(uint32_t ip)
{
    std::map<int, ino_t> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return fds;
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end || fd == own)
            continue;
        ino_t inode = 0;
        if (boundUdp(int(fd), ip, nullptr, &inode))
            fds.emplace(int(fd), inode);
    }
    closedir(dir);
    return fds;
}

} // namespace

CamControlSocket::Watch::Watch(uint32_t localIp)
    : m_lock(g_openLock)
    , m_ip(localIp)
{
    for (const auto& socket : udpSockets(localIp))
        m_before.insert(socket.second);
}

int CamControlSocket::Watch::newSocket(uint16_t* port) const
{
    int found = -1;
    ino_t foundInode = 0;
    for (const auto& socket : udpSockets(m_ip)) {
        if (m_before.count(socket.second))
            continue;
        if (found >= 0)
            return -1;
        found = socket.first;
        foundInode = socket.second;
    }
    ino_t inode = 0;
    if (found >= 0 && (!boundUdp(found, m_ip, port, &inode) || inode != foundInode))
        return -1;
    return found;
}

void CamControlSocket::set(int fd, uint32_t localIp, uint16_t port)
{
    m_ip = localIp;
    m_port = port;
    m_cut = false;
    m_fd = fd;
}

void CamControlSocket::clear()
{
    m_fd = -1;
}

void CamControlSocket::cut()
{
    const int fd = m_fd.load();
    uint16_t port = 0;
    // The device object still owns the socket while the handle holds it; the
    // check guards against a number taken over by another socket anyway.
    if (fd < 0 || !boundUdp(fd, m_ip, &port) || port != m_port)
        return;
    // Sending only: a command sent later fails at once, one waiting for its
    // answer just times out. A shut receive side would leave the socket
    // readable with nothing to read, and GLib's blocking receive spins forever.
    shutdown(fd, SHUT_WR);
    m_cut = true;
    wake();
}

void CamControlSocket::wake() const
{
    // A PENDING_ACK that gives no more time: Aravis stops waiting for the
    // answer of the command it has in flight, and its retries fail to send.
    // It takes any such packet for its own command, whoever sent it.
    const unsigned char pending[12] = {0, 0, 0x00, 0x89, 0, 4, 0, 0, 0, 0, 0, 0};
    const int own = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (own < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(m_ip);
    sendto(own, pending, sizeof pending, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(own);
}
