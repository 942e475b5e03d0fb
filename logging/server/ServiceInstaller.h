#pragma once

#include <string>

// Registers the log service as an automatically started systemd service.
class ServiceInstaller
{
public:
    static constexpr const char* kServiceName = "TQLogServer";
    static constexpr const char* kUnitFolder = "/etc/systemd/system";

    // The systemd unit folder; below TQLV_ROOT when that is set.
    static std::string UnitFolder();
    static std::string UnitText(const std::string& strExecutable);
    // Writes TQLogServer.service unless it exists already: 0 or an errno value.
    static int Install(const std::string& strExecutable);
};
