// A UDP socket made inside a network namespace and bound to one of its
// addresses (any port): a sender at that address, wherever the test runs.
#ifndef NETNSUDPSOCKET_H
#define NETNSUDPSOCKET_H

#include "NetnsPair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class NetnsUdpSocket
{
public:
    NetnsUdpSocket(const QString& ns, uint32_t address)
    {
        NetnsPair::Inside inside(ns);
        if (!inside.ok())
            return;
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(address);
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~NetnsUdpSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    NetnsUdpSocket(const NetnsUdpSocket&) = delete;
    NetnsUdpSocket& operator=(const NetnsUdpSocket&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

#endif // NETNSUDPSOCKET_H
