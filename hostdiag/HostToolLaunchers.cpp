#include "HostToolLaunchers.h"

#include "YVSInterface.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace {

void launch(const char* program)
{
    const QString language
        = YVSInterface::language() == QLatin1String("ENG") ? QStringLiteral("ENG") : QStringLiteral("CH");
    QProcess::startDetached(
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(program), {language});
}

} // namespace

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
