#pragma once

#include <string>

// Registers the log service as an automatically started systemd service that runs
// as a system account of its own, which systemd makes (sysusers.d); the install makes
// the service's log folder, hands it to that account (also through tmpfiles.d) and
// names it in Path.ini.
class ServiceInstaller
{
public:
    static constexpr const char* kServiceName = "TQLogServer";
    static constexpr const char* kUnitFolder = "/etc/systemd/system";
    static constexpr const char* kUsersFolder = "/etc/sysusers.d";
    static constexpr const char* kFoldersFolder = "/etc/tmpfiles.d";
    static constexpr const char* kLogRoot = "/var/log/TQLV";

    // The service's log root; below TQLV_ROOT when that is set.
    static std::string LogRoot();
    // The systemd unit folder; below TQLV_ROOT when that is set.
    static std::string UnitFolder();
    static std::string UnitText(const std::string& strExecutable);
    static std::string UserText();
    static std::string FolderText(const std::string& strLogRoot);
    // Writes TQLogServer.service and its TQLogServer.conf of sysusers.d and of
    // tmpfiles.d, each unless it exists already; makes the log root and its TQSdkLog,
    // owned by the service's account when that exists; and names the root in Path.ini
    // beside the program. 0 or the first errno value.
    static int Install(const std::string& strExecutable);
};
