// Two network namespaces joined by a veth pair, made and removed by a test:
// the "camera" end holds 10.213.7.1/24, the "host" end 10.213.7.2/24. Nothing
// sent inside them reaches any other network. Needs root.
#ifndef NETNSPAIR_H
#define NETNSPAIR_H

#include "NetnsProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

class NetnsPair
{
public:
    static constexpr uint32_t kCameraIp = 0x0AD50701; // 10.213.7.1
    static constexpr uint32_t kHostIp = 0x0AD50702; // 10.213.7.2
    static constexpr const char* kCameraAddress = "10.213.7.1";
    static constexpr const char* kHostAddress = "10.213.7.2";

    // The second link's camera end (addSecondLink).
    static constexpr const char* kSecondCameraAddress = "10.213.8.1";
    static constexpr const char* kSecondHostAddress = "10.213.8.2";

    NetnsPair()
    {
        const QString base = QString("tqlv%1-%2").arg(QCoreApplication::applicationPid()).arg(s_count++);
        m_camera = base + "c";
        m_host = base + "h";
        m_secondCamera = base + "d";
    }
    ~NetnsPair() { destroy(); }
    NetnsPair(const NetnsPair&) = delete;
    NetnsPair& operator=(const NetnsPair&) = delete;

    QString camera() const { return m_camera; }
    QString secondCamera() const { return m_secondCamera; }
    QString host() const { return m_host; }

    bool create(QString* why)
    {
        removeStale();
        m_made = true;
        const QList<QStringList> host = {{"netns", "add", m_host}, {"-n", m_host, "link", "set", "lo", "up"}};
        if (runIp(host + linkSteps(m_camera, "veth0", "veth1", kCameraAddress, kHostAddress), why))
            return true;
        destroy();
        return false;
    }

    // One more address at the camera end, for a further camera process there.
    bool addCameraAddress(const QString& address, QString* why)
    {
        return runIp({{"-n", m_camera, "addr", "add", address + "/24", "dev", "veth0"}}, why);
    }

    // Jumbo frames on the first link, as the client asks of a GigE Vision adapter.
    bool setJumboFrames(QString* why) const
    {
        return runIp({{"-n", m_camera, "link", "set", "veth0", "mtu", "9000"},
                         {"-n", m_host, "link", "set", "veth1", "mtu", "9000"}},
            why);
    }

    // A second adapter at the host end, to a camera namespace of its own:
    // cameras there list under another adapter than the first link's.
    bool addSecondLink(QString* why)
    {
        m_second = true;
        return runIp(linkSteps(m_secondCamera, "veth2", "veth3", kSecondCameraAddress, kSecondHostAddress), why);
    }

    // Replaces the camera end's own nftables rules (empty: none), for a camera
    // that stops answering some of its requests.
    bool setCameraRules(const QString& rules, QString* why)
    {
        QProcess nft;
        nft.setProcessChannelMode(QProcess::MergedChannels);
        nft.start("ip", {"netns", "exec", m_camera, "nft", "-f", "-"});
        if (!nft.waitForStarted(10000)) {
            *why = "nft did not start";
            return false;
        }
        nft.write(("flush ruleset\n" + rules + "\n").toUtf8());
        nft.closeWriteChannel();
        if (nft.waitForFinished(10000) && nft.exitStatus() == QProcess::NormalExit && nft.exitCode() == 0)
            return true;
        *why = "nft: " + QString::fromLocal8Bit(nft.readAll());
        return false;
    }

    // A rule for setCameraRules: GVCP reads of one address get no answer.
    static QString unansweredReadRule(quint32 address)
    {
        // The address is the first word after the UDP and GVCP headers (bit 128 of the transport header).
        return QString("table inet tqlv_drop {\n chain in {\n  type filter hook input priority 0;\n"
                       "  udp dport 3956 @th,128,32 0x%1 drop\n }\n}")
            .arg(address, 8, 16, QLatin1Char('0'));
    }

    void destroy()
    {
        m_inside.reset();
        if (m_second) {
            m_second = false;
            QProcess::execute("ip", {"netns", "del", m_secondCamera});
        }
        if (!m_made)
            return;
        m_made = false;
        for (const QString& ns : {m_camera, m_host})
            QProcess::execute("ip", {"netns", "del", ns});
    }

    // Runs the calling thread inside a namespace while it lives; sockets made
    // meanwhile stay there.
    class Inside
    {
    public:
        explicit Inside(const QString& ns)
        {
            m_previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
            const int fd = open(("/var/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
            m_ok = m_previous >= 0 && fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0)
                close(fd);
        }
        ~Inside()
        {
            if (m_ok)
                setns(m_previous, CLONE_NEWNET);
            if (m_previous >= 0)
                close(m_previous);
        }
        bool ok() const { return m_ok; }

    private:
        int m_previous = -1;
        bool m_ok = false;
    };

    // Makes the pair and runs the calling thread at the host end until destroy().
    bool createAndEnterHost(QString* why)
    {
        if (!create(why))
            return false;
        m_inside.reset(new Inside(m_host));
        if (m_inside->ok())
            return true;
        *why = "cannot enter " + m_host;
        destroy();
        return false;
    }

    // The whole process at the host end, for tests whose own threads enumerate:
    // call before any thread starts. A private /sys shows the host end's links
    // to adapter scans.
    bool createAndEnterHostProcess(QString* why)
    {
        if (!createAndEnterHost(why))
            return false;
        if (NetnsProcess::remountSys(why))
            return true;
        destroy();
        return false;
    }

    // The pair of NETNS_PAIR_TEST_MAIN.
    static NetnsPair*& processPair()
    {
        static NetnsPair* pair = nullptr;
        return pair;
    }

private:
    // A camera namespace joined to the host end by a veth pair on a /24 of the camera's address.
    QList<QStringList> linkSteps(const QString& ns, const QString& cameraLink, const QString& hostLink,
        const QString& cameraAddress, const QString& hostAddress) const
    {
        const QString broadcast = cameraAddress.section('.', 0, 2) + ".255";
        return {
            {"netns", "add", ns},
            // Made inside the camera side, so no interface ever shows in the machine's own namespace.
            {"-n", ns, "link", "add", cameraLink, "type", "veth", "peer", "name", hostLink, "netns", m_host},
            {"-n", ns, "addr", "add", cameraAddress + "/24", "broadcast", broadcast, "dev", cameraLink},
            {"-n", m_host, "addr", "add", hostAddress + "/24", "broadcast", broadcast, "dev", hostLink},
            {"-n", ns, "link", "set", "lo", "up"},
            {"-n", ns, "link", "set", cameraLink, "up"},
            {"-n", m_host, "link", "set", hostLink, "up"},
            // The camera side's multicast leaves by its only link.
            {"-n", ns, "route", "add", "224.0.0.0/4", "dev", cameraLink},
        };
    }

    // Runs the ip steps in order; false with the failed step and its output.
    static bool runIp(const QList<QStringList>& steps, QString* why)
    {
        for (const QStringList& step : steps) {
            QProcess ip;
            ip.setProcessChannelMode(QProcess::MergedChannels);
            ip.start("ip", step);
            if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
                *why = "ip " + step.join(' ') + ": " + QString::fromLocal8Bit(ip.readAll());
                return false;
            }
        }
        return true;
    }

    // Pairs of a test process that died before its clean-up (a crash, a kill
    // at a time-out) go with the next pair made.
    static void removeStale()
    {
        static const QRegularExpression own("^tqlv(\\d+)-\\d+[chd]$");
        const QStringList names
            = QDir("/var/run/netns").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& ns : names) {
            const QRegularExpressionMatch m = own.match(ns);
            if (!m.hasMatch())
                continue;
            const pid_t pid = pid_t(m.captured(1).toLongLong());
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
                QProcess::execute("ip", {"netns", "del", ns});
        }
    }

    static inline int s_count = 0;
    std::unique_ptr<Inside> m_inside;
    QString m_camera;
    QString m_host;
    QString m_secondCamera;
    bool m_made = false;
    bool m_second = false;
};

// QTEST_MAIN / QTEST_GUILESS_MAIN for a test that runs wholly at the host end
// of a pair made before any thread starts; the test reaches it through
// NetnsPair::processPair().
#define TQLV_NETNS_PAIR_MAIN_(App, TestObject)                                                                         \
    static NetnsPair* tqlvProcessPair(QString* why)                                                                    \
    {                                                                                                                  \
        static NetnsPair pair;                                                                                         \
        if (!pair.createAndEnterHostProcess(why))                                                                      \
            return nullptr;                                                                                            \
        return NetnsPair::processPair() = &pair;                                                                       \
    }                                                                                                                  \
    TQLV_NETNS_MAIN_(App, TestObject, tqlvProcessPair(&why) != nullptr)
#define NETNS_PAIR_TEST_MAIN(TestObject) TQLV_NETNS_PAIR_MAIN_(QApplication, TestObject)
#define NETNS_PAIR_TEST_GUILESS_MAIN(TestObject) TQLV_NETNS_PAIR_MAIN_(QCoreApplication, TestObject)

#endif // NETNSPAIR_H
