// A GigE Vision camera that takes FORCEIP, for tests at the camera end of a
// namespace pair. arv-fake-gv-camera-0.8 answers no FORCEIP and reports MAC 0,
// so this program runs one as its child, gives it a MAC, IP capability and
// configuration, mask, gateway, persistent address and user name through
// WRITEREG, and listens beside it on 255.255.255.255:3956. A FORCEIP for its MAC
// is done as a device does it: the configuration, persistent and user-name
// registers are kept, the address moves on veth0, the fake restarts there, the
// kept registers and the FORCEIP's mask and gateway are written back, and only
// then the acknowledge goes out from the new address (a retry of the same command is acknowledged
// again). Each FORCEIP for its MAC is appended to the record file as
// "<address> <mask> <gateway>".
//
// forceip_fake_camera --address A --serial S --mac 00:11:22:33:44:55 --xml F
//     [--config BITS] [--capability BITS] [--mask M] [--gateway G]
//     [--persistent A/M/G] [--user NAME] [--host-net 10.213.7.0/24]
//     [--record FILE] [--interface veth0]
#include "PeerProcess.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr uint16_t kPort = 3956;
constexpr uint16_t kForceIpCmd = 0x0004, kForceIpAck = 0x0005;
constexpr uint16_t kReadRegCmd = 0x0080, kWriteRegCmd = 0x0082;
constexpr uint32_t kMacHigh = 0x0008, kMacLow = 0x000C, kCapability = 0x0010, kConfig = 0x0014;
constexpr uint32_t kCurrentMask = 0x0034, kCurrentGateway = 0x0044;
constexpr uint32_t kUserName = 0x00E8; // 16 bytes
constexpr uint32_t kPersistentIp = 0x064C, kPersistentMask = 0x065C, kPersistentGateway = 0x066C;

volatile sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    put16(p, uint16_t(v >> 16));
    put16(p + 2, uint16_t(v));
}
QString dotted(uint32_t ip) { return QHostAddress(ip).toString(); }
uint32_t parseIp(const QString& text) { return QHostAddress(text).toIPv4Address(); }
int prefixOf(uint32_t mask)
{
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n)))
        ++n;
    return n >= 1 && n <= 30 ? n : 24;
}

struct Options {
    uint32_t address = 0;
    QString serial = "FORCEIP01";
    uint32_t macHigh = 0, macLow = 0;
    QString xml;
    uint32_t config = 0x5, capability = 0x7;
    uint32_t mask = 0xFFFFFF00u, gateway = 0;
    uint32_t persistent[3] = {0, 0, 0};
    QByteArray user;
    bool hasUser = false;
    QString hostNet = "10.213.7.0/24";
    QString record;
    QString interface = "veth0";
};

class Device
{
public:
    explicit Device(const Options& o)
        : m_o(o)
    {
        m_regs[kMacHigh] = o.macHigh;
        m_regs[kMacLow] = o.macLow;
        m_regs[kCapability] = o.capability;
        m_regs[kConfig] = o.config;
        m_regs[kCurrentMask] = o.mask;
        m_regs[kCurrentGateway] = o.gateway;
        m_regs[kPersistentIp] = o.persistent[0];
        m_regs[kPersistentMask] = o.persistent[1];
        m_regs[kPersistentGateway] = o.persistent[2];
        if (o.hasUser) {
            uint8_t name[16] = {};
            std::memcpy(name, o.user.constData(), size_t(qMin(15, o.user.size())));
            for (uint32_t i = 0; i < 4; ++i)
                m_regs[kUserName + 4 * i] = be32(name + 4 * i);
        }
        m_address = o.address;
    }
    ~Device() { stopFake(); }

    bool startFake()
    {
        m_fake.setStandardOutputFile(QProcess::nullDevice());
        m_fake.setStandardErrorFile(QProcess::nullDevice());
        m_fake.start("arv-fake-gv-camera-0.8", {"-i", dotted(m_address), "-s", m_o.serial, "-g", m_o.xml});
        if (!m_fake.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200 && !g_stop; ++i) {
            uint32_t value = 0;
            if (m_fake.state() != QProcess::Running)
                return false;
            if (command(kReadRegCmd, {0x0024}, 100, &value))
                break;
        }
        // Our registers, in one command each: the fake keeps what it is told.
        for (const auto& r : m_regs)
            if (!command(kWriteRegCmd, {r.first, r.second}, 500, nullptr))
                return false;
        return true;
    }

    // At once: the host waits for the acknowledge meanwhile, and the fake keeps nothing we need.
    void stopFake()
    {
        if (m_fake.state() == QProcess::NotRunning)
            return;
        m_fake.kill();
        m_fake.waitForFinished(3000);
    }

    // Keeps the registers a restart would lose (the device's own store).
    void keepRegisters()
    {
        for (uint32_t a : {kConfig, kPersistentIp, kPersistentMask, kPersistentGateway, kUserName, kUserName + 4,
                 kUserName + 8, kUserName + 12}) {
            uint32_t value = 0;
            if (command(kReadRegCmd, {a}, 500, &value))
                m_regs[a] = value;
        }
    }

    bool moveTo(uint32_t ip, uint32_t mask, uint32_t gateway)
    {
        if (ip != m_address) {
            keepRegisters();
            stopFake();
            ip_({"addr", "del", QString("%1/%2").arg(dotted(m_address)).arg(m_prefix), "dev", m_o.interface});
            m_prefix = prefixOf(mask);
            if (!ip_({"addr", "add", QString("%1/%2").arg(dotted(ip)).arg(m_prefix), "brd", "+", "dev",
                    m_o.interface}))
                return false;
            // Outside the host's subnet the camera still answers the host on the link.
            ip_({"route", "replace", m_o.hostNet, "dev", m_o.interface});
            m_address = ip;
            m_regs[kCurrentMask] = mask;
            m_regs[kCurrentGateway] = gateway;
            return startFake();
        }
        m_regs[kCurrentMask] = mask;
        m_regs[kCurrentGateway] = gateway;
        return command(kWriteRegCmd, {kCurrentMask, mask}, 500, nullptr)
            && command(kWriteRegCmd, {kCurrentGateway, gateway}, 500, nullptr);
    }

    void serve()
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kPort);
        at.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            std::fprintf(stderr, "forceip_fake_camera: cannot listen on 255.255.255.255:3956\n");
            return;
        }
        std::printf("READY\n");
        std::fflush(stdout);
        uint8_t in[1500];
        while (!g_stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = recvfrom(fd, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 8 + 56 || in[0] != 0x42 || (uint16_t(in[2] << 8 | in[3])) != kForceIpCmd)
                continue;
            const uint8_t* d = in + 8;
            if (uint32_t(d[2] << 8 | d[3]) != m_o.macHigh || be32(d + 4) != m_o.macLow)
                continue;
            const uint32_t ip = be32(d + 20), mask = be32(d + 36), gateway = be32(d + 52);
            record(QString("%1 %2 %3").arg(dotted(ip), dotted(mask), dotted(gateway)));
            if (!ip || !moveTo(ip, mask, gateway))
                continue;
            if (in[1] & 0x01) {
                uint8_t ack[8] = {0, 0, 0, 0, 0, 0, in[6], in[7]};
                put16(ack + 2, kForceIpAck);
                // From the address it now holds, as a device answers: the namespace's
                // first address on the link is not the camera's.
                const int out = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                sockaddr_in own{};
                own.sin_family = AF_INET;
                own.sin_addr.s_addr = htonl(m_address);
                bind(out, reinterpret_cast<sockaddr*>(&own), sizeof own);
                sendto(out, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
                close(out);
            }
        }
        close(fd);
    }

private:
    bool ip_(const QStringList& args)
    {
        QProcess ip;
        ip.setProcessChannelMode(QProcess::MergedChannels);
        ip.start("ip", args);
        return ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    }

    void record(const QString& line)
    {
        if (m_o.record.isEmpty())
            return;
        QFile f(m_o.record);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write((line + "\n").toUtf8());
    }

    // One READREG or WRITEREG to the fake, waiting for its acknowledge.
    bool command(uint16_t code, std::initializer_list<uint32_t> words, int timeoutMs, uint32_t* value)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kPort);
        to.sin_addr.s_addr = htonl(m_address);
        uint8_t cmd[64] = {0x42, 0x01};
        put16(cmd + 2, code);
        put16(cmd + 4, uint16_t(4 * words.size()));
        put16(cmd + 6, ++m_id ? m_id : ++m_id);
        size_t at = 8;
        for (uint32_t w : words) {
            put32(cmd + at, w);
            at += 4;
        }
        bool ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            sendto(fd, cmd, at, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            pollfd p{fd, POLLIN, 0};
            while (!ok && poll(&p, 1, timeoutMs) > 0) {
                uint8_t ack[64];
                const ssize_t n = recv(fd, ack, sizeof ack, 0);
                if (n >= 8 && uint16_t(ack[2] << 8 | ack[3]) == code + 1 && ack[6] == cmd[6] && ack[7] == cmd[7]) {
                    if (value && n >= 12)
                        *value = be32(ack + 8);
                    ok = true;
                }
            }
        }
        close(fd);
        return ok;
    }

    Options m_o;
    PeerProcess m_fake; // dies with us, whatever ends us
    std::map<uint32_t, uint32_t> m_regs;
    uint32_t m_address = 0;
    int m_prefix = 24;
    uint16_t m_id = 0;
};

bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        bool ok = true;
        if (key == "--address") {
            o->address = parseIp(value);
        } else if (key == "--serial") {
            o->serial = value;
        } else if (key == "--mac") {
            const QStringList b = value.split(':');
            if (b.size() != 6)
                return false;
            o->macHigh = b[0].toUInt(&ok, 16) << 8 | b[1].toUInt(nullptr, 16);
            o->macLow = b[2].toUInt(nullptr, 16) << 24 | b[3].toUInt(nullptr, 16) << 16
                | b[4].toUInt(nullptr, 16) << 8 | b[5].toUInt(nullptr, 16);
        } else if (key == "--xml") {
            o->xml = value;
        } else if (key == "--config") {
            o->config = value.toUInt(&ok, 0);
        } else if (key == "--capability") {
            o->capability = value.toUInt(&ok, 0);
        } else if (key == "--mask") {
            o->mask = parseIp(value);
        } else if (key == "--gateway") {
            o->gateway = parseIp(value);
        } else if (key == "--persistent") {
            const QStringList p = value.split('/');
            if (p.size() != 3)
                return false;
            for (int k = 0; k < 3; ++k)
                o->persistent[k] = parseIp(p[k]);
        } else if (key == "--user") {
            o->user = value.toUtf8();
            o->hasUser = true;
        } else if (key == "--host-net") {
            o->hostNet = value;
        } else if (key == "--record") {
            o->record = value;
        } else if (key == "--interface") {
            o->interface = value;
        } else {
            return false;
        }
        if (!ok)
            return false;
    }
    return o->address && !o->xml.isEmpty() && (o->macHigh || o->macLow);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr, "usage: forceip_fake_camera --address A --mac XX:..:XX --xml FILE [options]\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    Device device(o);
    if (!device.startFake()) {
        std::fprintf(stderr, "forceip_fake_camera: arv-fake-gv-camera-0.8 did not come up at %s\n",
            qPrintable(dotted(o.address)));
        return 1;
    }
    device.serve();
    return 0;
}
