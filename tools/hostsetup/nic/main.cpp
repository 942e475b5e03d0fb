// TQ_NIC_Configurator: jumbo frames and ring buffers of the network adapters, through the tools' program shell.
#include "NicConfiguratorMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_NIC_Configurator")));
    return shell.run(argc, argv, [] { return new NicConfiguratorMainWidget; });
}
