#include "HostToolLaunchers.h"

#include "YVSInterface.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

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
    QProcess::startDetached(folder + QLatin1Char('/') + QLatin1String(program), {language});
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
