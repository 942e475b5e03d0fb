/*
 * Sets up crash reporting when the client starts and does the clean-up when it ends.
 * InstallCrashDumpFilter joins the dump name pattern with the folder and version, and
 * CleanupOnExit closes the tools before the shared objects are freed.
 */
#include "ClientProcess.h"

#include "ClientShutdown.h"
#include "ToolPrograms.h"
#include "YVSInterface.h"
#include "YVSLog.h"
#include "tqos/crashreport.h"

namespace ClientProcess {

QString crashDumpPattern()
{
    return QStringLiteral("%1/TQLV%2_%3.DMP");
}

QString crashDumpFolder()
{
    return YVSInterface::userDataPath() + QStringLiteral("/Dump");
}

bool InstallCrashDumpFilter()
{
    if (tqos::installCrashReporter(crashDumpPattern(), {crashDumpFolder(), YVSInterface::softwareVersion()}))
        return true;
    YVS_LOG_WARN(QStringLiteral("The crash reporter could not be installed."));
    return false;
}

void CloseToolsIfLastClient()
{
    if (ToolPrograms::IsOnlyProcessInstance(QStringLiteral("TQLV")))
        ToolPrograms::CloseToolsAtExit();
}

void CleanupOnExit()
{
    // Has to come first: run() frees the process-wide objects.
    CloseToolsIfLastClient();
    ClientShutdown::run();
}

} // namespace ClientProcess
