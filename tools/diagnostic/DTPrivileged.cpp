#include "DTPrivileged.h"

#include "DTDetectRoutines.h"

#include <HostDetector.h>
#include <tqos/libraryscan.h>
#include <tqos/netadapters.h>
#include <tqos/platform.h>
#include <tqos/runner.h>
#include <tqos/sysenv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DTPrivileged {

namespace {

const int kScriptTimeoutMs = 120000;
const int kMinMtu = 68;
const int kMaxMtu = 65535;

bool asRoot()
{
    return geteuid() == 0;
}

// Root-owned and writable by no one else.
bool trustedNode(const QString& path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return st.st_uid == 0 && !(st.st_mode & (S_IWGRP | S_IWOTH)) && !S_ISLNK(st.st_mode);
}

} // namespace

bool isSdkCopyPath(const QString& path)
{
    const QFileInfo info(path);
    if (!path.startsWith(QLatin1Char('/')) || !sdkLibraryNames().contains(info.fileName())
        || QDir::cleanPath(path) != path)
        return false;
    return tqos::libraryFolders().contains(info.path());
}

bool isDriverScriptTrusted(const QString& path)
{
    const QString drivers = QDir::cleanPath(dtDetector().runtimeFolder() + QStringLiteral("/Drivers"));
    const QString clean = QDir::cleanPath(path);
    if (clean != gigeDriverScript() && clean != u3vDriverScript())
        return false;
    if (!clean.startsWith(drivers + QLatin1Char('/')) || !QFileInfo(clean).isFile())
        return false;
    return trustedNode(clean) && trustedNode(QFileInfo(clean).path());
}

bool isKnownInterface(const QString& interfaceName)
{
    if (interfaceName.isEmpty() || interfaceName.size() >= IFNAMSIZ)
        return false;
    for (const tqos::NetAdapter& a : tqos::listAdapters()) {
        if (a.name == interfaceName)
            return true;
    }
    return false;
}

bool writeEnv(const QString& name, const QString& value)
{
    if (!sdkEnvNames().contains(name) || !tqos::isEnvironmentValue(value) || !asRoot())
        return false;
    return tqos::writeSystemEnvironmentValue(name, value);
}

QStringList removeSdkFiles(const QStringList& paths)
{
    QStringList left;
    for (const QString& path : paths) {
        const QFileInfo file(tqos::hostPath(path));
        const bool removable = asRoot() && isSdkCopyPath(path) && file.isFile() && !file.isSymLink()
            && !tqos::isPackageOwned(path);
        if (!removable || !QFile::remove(file.filePath()))
            left.append(path);
    }
    return left;
}

bool runDriverScript(const QString& path)
{
    if (!asRoot() || !isDriverScriptTrusted(path))
        return false;
    // The script is read by the system shell; no command text is ever built.
    return tqos::runProgram(QStringLiteral("/bin/sh"), {QDir::cleanPath(path)}, kScriptTimeoutMs).started;
}

bool setMtu(const QString& interfaceName, int mtu)
{
    if (mtu < kMinMtu || mtu > kMaxMtu || !isKnownInterface(interfaceName) || !asRoot())
        return false;
    if (!tqos::sysroot().isEmpty()) {
        QFile file(tqos::hostPath(QStringLiteral("/sys/class/net/%1/mtu").arg(interfaceName)));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(QByteArray::number(mtu) + '\n') > 0;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct ifreq ifr;
    std::memset(&ifr, 0, sizeof ifr);
    const QByteArray name = interfaceName.toLocal8Bit();
    std::memcpy(ifr.ifr_name, name.constData(), size_t(name.size()));
    ifr.ifr_mtu = mtu;
    const bool ok = ioctl(fd, SIOCSIFMTU, &ifr) == 0;
    close(fd);
    return ok;
}

} // namespace DTPrivileged
