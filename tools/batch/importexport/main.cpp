// TQ_Import_Export_Features: the features of many cameras into and out of feature stream files.
#include "ImportExportFeaturesMainWidget.h"

#include <ToolAppShell.h>

int main(int argc, char** argv)
{
    ToolAppShell shell(ToolIdentity::forProgram(QStringLiteral("TQ_Import_Export_Features")));
    return shell.run(argc, argv, [] { return new ImportExportFeaturesMainWidget; });
}
