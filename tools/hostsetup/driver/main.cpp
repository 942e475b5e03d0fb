// TQ_Driver_Installation_Tool: installs and removes the camera runtime's drivers, through the tools' program shell.
#include "DriverInstallationMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Driver_Installation_Tool")));
    return shell.run(argc, argv, [] { return new DriverInstallationMainWidget; });
}
