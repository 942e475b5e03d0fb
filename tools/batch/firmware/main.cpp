// TQ_Firmware_Updater: loads a firmware file into many cameras at once.
#include "FirmwareUpdaterMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Firmware_Updater")));
    return shell.run(argc, argv, [] { return new FirmwareUpdaterMainWidget; });
}
