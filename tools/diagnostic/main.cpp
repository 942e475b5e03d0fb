// TQ_Diagnostic_Tool: checks the PC for what the cameras need and repairs what it can.
#include "DTMainWindow.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Diagnostic_Tool")));
    return shell.run(argc, argv, [] { return new DTMainWindow; });
}
