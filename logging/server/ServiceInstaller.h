#pragma once

#include <string>

// Registers the log service as an automatically started systemd service that runs
// as a system account of its own, which systemd makes (sysusers.d) and hands the
// log folder named by Path.ini (tmpfiles.d).
class ServiceInstaller
{
public:
    static constexpr const char* kServiceName = "TQLogServer";
    static constexpr const char* kUnitFolder = "/etc/systemd/system";
    static constexpr const char* kUsersFolder = "/etc/sysusers.d";
    static constexpr const char* kFoldersFolder = "/etc/tmpfiles.d";

    // The systemd unit folder; below TQLV_ROOT when that is set.
    static std::string UnitFolder();
    static std::string UnitText(const std::string& strExecutable);
    static std::string UserText();
    static std::string FolderText(const std::string& strLogFolder);
    // Writes TQLogServer.service and its TQLogServer.conf of sysusers.d and, when
    // Path.ini names an absolute root, of tmpfiles.d; each unless it exists already.
    // 0 or the first errno value.
    static int Install(const std::string& strExecutable);
};
