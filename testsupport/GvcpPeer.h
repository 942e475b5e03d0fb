// A GigE Vision control port for tests: listens on UDP 3956 inside a network
// namespace, records every command with its sender and destination address,
// answers FORCEIP, READREG, WRITEREG, READMEM and ACTION as a device would, and
// keeps the registers written to it. Like a camera that does one thing at a
// time, it can take a while over writes to one register: it answers them with
// PENDING_ACK until done and leaves every other command for later meanwhile.
#ifndef GVCPPEER_H
#define GVCPPEER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

class GvcpPeer
{
public:
    struct Command {
        QByteArray bytes;
        uint32_t from = 0;
        uint16_t fromPort = 0;
        uint32_t to = 0;
        uint16_t code() const { return uint16_t(uint8_t(bytes[2]) << 8 | uint8_t(bytes[3])); }
        uint32_t word(int at) const
        {
            return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
                | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
        }
    };

    static constexpr uint16_t kForceIp = 0x0004, kReadReg = 0x0080, kWriteReg = 0x0082, kReadMem = 0x0084,
                              kPendingAck = 0x0089, kAction = 0x0100;
    static constexpr uint32_t kCcp = 0x0A00;

    ~GvcpPeer() { stop(); }

    // Behaviour, set before start.
    bool answer = true;
    bool answerForceIp = true; // false: a camera that takes writes but never FORCEIP
    uint16_t actionStatus = 0;
    uint16_t ccpStatus = 0; // non-zero: the control privilege is refused
    std::map<uint32_t, uint32_t> registers;
    // Bytes from address 0 that READMEM reads, and READREG where no register is kept.
    QByteArray memory;
    // A write to this register takes slowWriteMs, told every pendingEveryMs.
    uint32_t slowRegister = 0xFFFFFFFF;
    int slowWriteMs = 0;
    int pendingEveryMs = 300;

    bool start(const QString& ns)
    {
        std::atomic<int> ready{0};
        m_thread = std::thread([this, ns, &ready] {
            const int nsFd = open(("/var/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
            const bool inside = nsFd >= 0 && setns(nsFd, CLONE_NEWNET) == 0;
            if (nsFd >= 0)
                close(nsFd);
            m_fd = inside ? socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) : -1;
            int on = 1;
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(3956);
            const bool ok = m_fd >= 0 && setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0
                && bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
            ready = ok ? 1 : -1;
            if (ok)
                run();
        });
        while (ready == 0)
            std::this_thread::yield();
        if (ready < 0)
            stop();
        return ready > 0;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    QList<Command> commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    uint32_t reg(uint32_t address) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = registers.find(address);
        return it == registers.end() ? 0 : it->second;
    }

private:
    static void put16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
    static void put32(uint8_t* p, uint32_t v)
    {
        put16(p, uint16_t(v >> 16));
        put16(p + 2, uint16_t(v));
    }

    void run()
    {
        uint8_t in[1024];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            iovec iov{in, sizeof in};
            alignas(cmsghdr) char control[256];
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(m_fd, &msg, 0);
            if (n < 8)
                continue;
            Command c;
            c.bytes = QByteArray(reinterpret_cast<const char*>(in), int(n));
            c.from = ntohl(from.sin_addr.s_addr);
            c.fromPort = ntohs(from.sin_port);
            for (cmsghdr* h = CMSG_FIRSTHDR(&msg); h; h = CMSG_NXTHDR(&msg, h))
                if (h->cmsg_level == IPPROTO_IP && h->cmsg_type == IP_PKTINFO)
                    c.to = ntohl(reinterpret_cast<in_pktinfo*>(CMSG_DATA(h))->ipi_addr.s_addr);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands << c;
            if (answer)
                reply(c, from);
        }
    }

    void reply(const Command& c, const sockaddr_in& to)
    {
        uint8_t out[600] = {};
        size_t len = 8;
        uint16_t status = 0;
        uint16_t ack = uint16_t(c.code() + 1);
        const bool wantsAck = uint8_t(c.bytes[1]) & 0x01;
        switch (c.code()) {
        case kForceIp:
            if (!answerForceIp)
                return;
            registers[0x0024] = c.word(8 + 20);
            registers[0x0034] = c.word(8 + 36);
            registers[0x0044] = c.word(8 + 52);
            break;
        case kReadReg: {
            const uint32_t address = c.word(8);
            auto kept = registers.find(address);
            put32(out + 8, kept != registers.end() ? kept->second : memoryWord(address));
            len = 12;
            break;
        }
        case kReadMem: {
            const uint32_t address = c.word(8);
            const uint32_t size = c.word(12) & 0xFFFF;
            if (size > sizeof out - 12)
                return;
            put32(out + 8, address);
            for (uint32_t i = 0; i < size; ++i)
                out[12 + i] = address + i < uint32_t(memory.size()) ? uint8_t(memory[int(address + i)]) : 0;
            len = 12 + size;
            break;
        }
        case kWriteReg:
            if (c.word(8) == slowRegister && slowWriteMs > 0 && !takeAWhile(c, to))
                return; // stopped before it was done: never answered
            if (c.word(8) == kCcp && ccpStatus)
                status = ccpStatus;
            else
                registers[c.word(8)] = c.word(12);
            put32(out + 8, 1);
            len = 12;
            break;
        case kAction:
            status = actionStatus;
            break;
        default:
            return;
        }
        if (!wantsAck)
            return;
        put16(out, status);
        put16(out + 2, ack);
        put16(out + 4, uint16_t(len - 8));
        out[6] = uint8_t(c.bytes[6]);
        out[7] = uint8_t(c.bytes[7]);
        sendto(m_fd, out, len, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    uint32_t memoryWord(uint32_t address) const
    {
        uint32_t v = 0;
        for (uint32_t i = 0; i < 4; ++i)
            v = v << 8 | (address + i < uint32_t(memory.size()) ? uint8_t(memory[int(address + i)]) : 0);
        return v;
    }

    // The command's PENDING_ACKs until the work is done (true) or the peer
    // stops (false); nothing else is read meanwhile.
    bool takeAWhile(const Command& c, const sockaddr_in& to)
    {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < slowWriteMs && !m_stop) {
            uint8_t pending[12] = {};
            put16(pending + 2, kPendingAck);
            put16(pending + 4, 4);
            pending[6] = uint8_t(c.bytes[6]);
            pending[7] = uint8_t(c.bytes[7]);
            put32(pending + 8, uint32_t(2 * pendingEveryMs)); // time to completion, ms
            sendto(m_fd, pending, sizeof pending, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(pendingEveryMs));
        }
        return !m_stop;
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_fd = -1;
    mutable std::mutex m_mutex;
    QList<Command> m_commands;
};

#endif // GVCPPEER_H
