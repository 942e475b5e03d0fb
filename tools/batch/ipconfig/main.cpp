// TQ_Ip_Configurator: the IP configuration of GigE Vision cameras, one or many at once.
#include "IPConfiguratorMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Ip_Configurator")));
    return shell.run(argc, argv, [] { return new IPConfiguratorMainWidget; });
}
