#include "LogServerConfig.h"
#include "LogService.h"
#include "ServiceInstaller.h"

#include <signal.h>
#include <sysexits.h>

#include <cstdio>
#include <cstring>

// TQLogServer: runs in the foreground until SIGTERM or SIGINT; "install" writes its systemd unit.
int main(int argc, char* argv[])
{
    const std::string executable = LogServerConfig::ExecutablePath();
    if (argc == 2 && std::strcmp(argv[1], "install") == 0) {
        // An existing unit or a failure changes nothing; the command succeeds either way.
        ServiceInstaller::Install(executable);
        return 0;
    }

    // Every thread inherits the blocked stop signals; only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const std::string folder = LogServerConfig::FolderOf(executable);
    LogService service(folder, LogServerConfig::Port());
    if (!service.Start()) {
        // A service manager sees the failure; the reason goes to its journal.
        std::fprintf(stderr, "TQLogServer: not started: %s\n", service.Problem().c_str());
        return service.Failure() == LogService::StartFailure::PortNotHeld ? EX_UNAVAILABLE : EX_CONFIG;
    }
    if (!service.WriterProblem().empty()) {
        std::fprintf(stderr, "TQLogServer: %s; records are received and dropped\n", service.WriterProblem().c_str());
        std::fflush(stderr);
    }

    int signalNumber = 0;
    while (sigwait(&stopSignals, &signalNumber) != 0) { }
    service.Stop();

    std::printf("TQLogServer stopped: %llu records written, %llu dropped because the ring was full\n",
        static_cast<unsigned long long>(service.WrittenCount()), static_cast<unsigned long long>(service.RingDrops()));
    if (service.UnwrittenAtStop())
        std::printf("TQLogServer: %llu records could not be written before the stop\n",
            static_cast<unsigned long long>(service.UnwrittenAtStop()));
    return 0;
}
