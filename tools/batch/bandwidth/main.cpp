// TQ_Bandwidth_Manager: the bandwidth of GigE Vision and USB3 Vision cameras, set and measured.
#include "BandWidthManagerMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Bandwidth_Manager")));
    return shell.run(argc, argv, [] { return new BandWidthManagerMainWidget; },
        [](QWidget* window) { static_cast<BandWidthManagerMainWidget*>(window)->WaitForFirstEnumeration(); });
}
