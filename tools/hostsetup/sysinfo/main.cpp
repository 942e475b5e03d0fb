// TQ_System_Info: the PC's processor, memory, system and display, through the tools' program shell.
#include "SysMainWindow.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_System_Info")));
    return shell.run(argc, argv, [] { return new SysMainWindow; });
}
