#include "HostToolLaunchers.h"

#include "YVSInterface.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <thread>

#include <sys/wait.h>

namespace {

QString& programFolder()
{
    static QString folder;
    return folder;
}

void launch(const char* program)
{
    const QString language
        = YVSInterface::language() == QLatin1String("ENG") ? QStringLiteral("ENG") : QStringLiteral("CH");
    const QString folder = programFolder().isEmpty() ? QCoreApplication::applicationDirPath() : programFolder();
    qint64 pid = 0;
    if (!QProcess::startDetached(folder + QLatin1Char('/') + QLatin1String(program), {language}, QString(), &pid)
        || pid <= 0)
        return;
    // The started program is this one's child when this one is the reaper of its
    // orphans (the first process of a namespace, a subreaper): it is reaped when it
    // ends, so that it does not stay defunct until this program ends. Otherwise the
    // wait returns at once.
    std::thread([pid] {
        while (::waitpid(pid_t(pid), nullptr, 0) < 0 && errno == EINTR) { }
    }).detach();
}

} // namespace

void HostToolLaunchersTest::setProgramFolder(const QString& folder)
{
    programFolder() = folder;
}

void LaunchDriverInstallationTool()
{
    launch("TQ_Driver_Installation_Tool");
}
void LaunchLogViewer()
{
    launch("TQ_LogViewer");
}
void LaunchNicConfigurator()
{
    launch("TQ_NIC_Configurator");
}
void LaunchSystemInfo()
{
    launch("TQ_System_Info");
}
