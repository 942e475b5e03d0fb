// The control-channel socket Aravis opens for a GigE Vision device. Aravis keeps
// it private, and after a device loss every further command on it waits for
// answers that cannot come (stop, close and the farewell of the device object
// each retry for seconds). Found once at open, it is cut at the loss, so those
// commands fail at once and nothing more reaches the lost camera's address; a
// command already waiting for its answer then ends too.
#ifndef CAMCONTROLSOCKET_H
#define CAMCONTROLSOCKET_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include <sys/types.h>

class CamControlSocket
{
public:
    // Held from before the device object is built until identify(): device
    // opens in the layer run one at a time through it.
    class Watch
    {
    public:
        explicit Watch(uint32_t localIp);
        // The one UDP socket bound to the local address that appeared since, or -1
        // when none or several did (then nothing is cut later). Other threads make
        // and close sockets meanwhile (other cameras' streams, events, closes), and
        // a closed socket's number comes back at once: sockets count by inode.
        int newSocket(uint16_t* port) const;

    private:
        std::lock_guard<std::mutex> m_lock;
        uint32_t m_ip;
        std::set<ino_t> m_before; // socket inodes
    };

    void set(int fd, uint32_t localIp, uint16_t port);
    void clear();
    // Shuts the socket down for sending, if it still is the one found, and
    // ends the wait of a command in flight on it.
    void cut();
    bool isCut() const { return m_cut.load(); }
    // The socket found, or -1; valid while the device object lives.
    int fd() const { return m_fd.load(); }

private:
    void wake() const;

    std::atomic<int> m_fd{-1};
    uint32_t m_ip = 0;
    uint16_t m_port = 0;
    std::atomic<bool> m_cut{false};
};

#endif // CAMCONTROLSOCKET_H
