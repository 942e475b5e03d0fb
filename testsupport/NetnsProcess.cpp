#include "NetnsProcess.h"

#include <QObject>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool loopbackUp(QString* why)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = errnoText("socket");
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags |= IFF_UP | IFF_RUNNING;
        ok = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        *why = errnoText("bringing lo up");
    close(fd);
    return ok;
}

// Stands in for the program's own tests when the namespace is not to be had.
class NetnsUnavailable : public QObject
{
    Q_OBJECT
public:
    explicit NetnsUnavailable(const QString& why)
        : m_why(why)
    {
    }

private slots:
    void initTestCase() { QSKIP(qPrintable(m_why)); }
    void inNetworkNamespace() {}

private:
    QString m_why;
};

} // namespace

bool NetnsProcess::permitted(QString* why)
{
    if (geteuid() == 0)
        return true;
    *why = QStringLiteral("needs root to run in a network namespace of its own");
    return false;
}

bool NetnsProcess::remountSys(QString* why)
{
    if (unshare(CLONE_NEWNS) != 0) {
        *why = errnoText("unshare(CLONE_NEWNS)");
        return false;
    }
    if (mount("", "/", nullptr, MS_SLAVE | MS_REC, nullptr) != 0 || umount2("/sys", MNT_DETACH) != 0
        || mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) {
        *why = errnoText("a private /sys");
        return false;
    }
    return true;
}

bool NetnsProcess::enterFresh(QString* why)
{
    if (unshare(CLONE_NEWNET) != 0) {
        *why = errnoText("unshare(CLONE_NEWNET)");
        return false;
    }
    return loopbackUp(why) && remountSys(why);
}

int NetnsProcess::refuse(int argc, char** argv, const QString& why)
{
    QString reason;
    if (!permitted(&reason)) {
        NetnsUnavailable skipped(reason);
        return QTest::qExec(&skipped, argc, argv);
    }
    fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

#include "NetnsProcess.moc"
