#ifndef CLIENTPROCESS_H
#define CLIENTPROCESS_H

#include <QString>

// The client process's own start and end: the crash dump filter and the
// clean-up after the event loop.
namespace ClientProcess {

// The dump name: "%1/TQLV%2_%3.DMP" of the dump folder, the version and the time.
QString crashDumpPattern();
QString crashDumpFolder();
// From here to the end of the process a fatal signal leaves a report, then ends it.
bool InstallCrashDumpFilter();
// The last running client closes the tool windows.
void CloseToolsIfLastClient();
// The client's one end, once, after the main window is destroyed: closes the
// tools when this is the last client, then frees every process-wide object of
// the client in the order of ClientShutdown.h (the settings store last, which
// writes LocalConfig.ini). A failed start ends without it.
void CleanupOnExit();

} // namespace ClientProcess

#endif // CLIENTPROCESS_H
