// TQ_LogViewer: the newest records of the SDK log, through the tools' program shell.
#include "LogViewer.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_LogViewer")));
    return shell.run(argc, argv, [] { return new LogViewer; });
}
