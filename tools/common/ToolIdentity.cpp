/*
 * Holds the table of settings by which the common shell tells the tool programs apart. rows()
 * builds one entry per program, and forProgram() and programs() search or list a fresh copy of it,
 * so no state is shared between calls. A field that a row does not set keeps the default from the
 * struct, and the shell reads an empty text or a zero as "skip this step".
 */
#include "ToolIdentity.h"

#include <QList>

namespace {

QList<ToolIdentity> rows()
{
    // Translation files named in several rows. A row's list order is also the order of loading and
    // installing, with the tool's own file first.
    const QString qt = QStringLiteral("qt_zh_CN.qm");
    const QString skin = QStringLiteral("SkinCtrl_zh_CN.qm");
    const QString util = QStringLiteral("UtilKit_zh_CN.qm");
    const QString tree = QStringLiteral("DeviceListMgr_zh_CN.qm");
    QList<ToolIdentity> out;

    ToolIdentity r;
    r.program = QStringLiteral("TQ_Ip_Configurator");
    r.mutexName = QStringLiteral("YVSIpConfigurator");
    r.chineseTitle = QString::fromUtf8("IP配置工具");
    r.englishTitle = QStringLiteral("IP Configurator");
    r.processName = QStringLiteral("Ip_Configurator");
    r.dumpFolder = QStringLiteral("/Dump/IP_Configurator_Dump");
    r.dumpPattern = QStringLiteral("%1/IP_Configurator_%2.DMP");
    r.logConfig = QStringLiteral("/log4qt/log4qt_IP.conf");
    r.icon = QStringLiteral(":/YVS/AppIcon/IPConfig.ico");
    r.translations = QStringList{QStringLiteral("Ip_Configurator_zh_CN.qm"), qt, skin, util};
    r.toolBarResources = true;
    out << r;

    // Resets every field before the next row. Without it the bandwidth manager would keep the
    // processName "Ip_Configurator" and so count and end processes, which its row leaves out.
    r = ToolIdentity();
    r.program = QStringLiteral("TQ_Bandwidth_Manager");
    r.mutexName = QStringLiteral("YVSBandwidthManager");
    r.chineseTitle = QString::fromUtf8("带宽管理工具");
    r.englishTitle = QStringLiteral("Bandwidth Manager");
    r.dumpFolder = QStringLiteral("/Dump/Bandwidth_Manager_Dump");
    r.dumpPattern = QStringLiteral("%1/Bandwidth_Manager_%2.DMP");
    r.logConfig = QStringLiteral("/log4qt/log4qt_Bandwidth.conf");
    r.icon = QStringLiteral(":/YVS/AppIcon/BandwidthMng.ico");
    r.translations = QStringList{QStringLiteral("Bandwidth_Manager_zh_CN.qm"), qt, skin};
    r.toolBarResources = true;
    // The log is set up after the fonts here, while the resources still come before them.
    r.logAfterFonts = true;
    // Raises or lowers the global pool's limit to 100 threads before the window is created.
    r.threadPoolMax = 100;
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_LogViewer");
    r.mutexName = QStringLiteral("LogViewer");
    r.chineseTitle = QString::fromUtf8("日志查看工具");
    r.englishTitle = QStringLiteral("Log Viewer");
    r.processName = QStringLiteral("LogViewer");
    r.dumpFolder = QStringLiteral("/Dump");
    // The number after %1 differs from the other rows' %2; the time goes into the next
    // placeholder, here %3.
    r.dumpPattern = QStringLiteral("%1/LogViewer_%3.DMP");
    r.icon = QStringLiteral(":YVS/AppIcon/LogViewer.ico");
    r.translations = QStringList{QStringLiteral("LogViewer_zh.qm"), qt, skin, util};
    // With the service not running, run() shows the warning and returns 0 before any window is
    // created. This row sets no logConfig, so setUpLog() does nothing.
    r.precondition = ToolIdentity::LogServiceCheck;
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_Firmware_Updater");
    // Names the lock file, here Firmware_Updator.lock. It need not match program or processName,
    // which are spelled differently.
    r.mutexName = QStringLiteral("Firmware_Updator");
    r.chineseTitle = QString::fromUtf8("固件升级工具");
    r.englishTitle = QStringLiteral("Firmware Updater");
    r.processName = QStringLiteral("Firmware_Updater");
    r.dumpFolder = QStringLiteral("/Dump/Firmware_Updator_Dump");
    r.dumpPattern = QStringLiteral("%1/Firmware_Updator_%2.DMP");
    r.logConfig = QStringLiteral("/log4qt/log4qt_Firmware.conf");
    r.icon = QStringLiteral(":/YVS/AppIcon/FirmUpdator.ico");
    r.translations = QStringList{QStringLiteral("Firmware_Updater_zh_CN.qm"), qt, skin, util, tree};
    // A call with the language applied last returns at once, so the five files are not read again.
    r.loader = ToolIdentity::InstallEachUnlessSame;
    r.toolBarResources = true;
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_NIC_Configurator");
    r.mutexName = QStringLiteral("NetworkAdapterConfig");
    r.chineseTitle = QString::fromUtf8("网卡配置工具");
    r.englishTitle = QStringLiteral("NIC Configurator");
    r.icon = QStringLiteral(":YVS/AppIcon/NetWork.ico");
    r.translations = QStringList{QStringLiteral("Network_Adapter_Configuration_zh_CN.qm"), qt, skin};
    // Checked after the window has been created but before it is shown.
    r.precondition = ToolIdentity::ArchitectureCheck;
    // Leaves Qt's default style for the platform in place of Fusion.
    r.fusionStyle = false;
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_Driver_Installation_Tool");
    r.mutexName = QStringLiteral("Driver_Install");
    r.chineseTitle = QString::fromUtf8("驱动管理工具");
    r.englishTitle = QStringLiteral("Driver Installation Tool");
    // The same file as the firmware updater's, so an edit to it changes the logging of both tools.
    r.logConfig = QStringLiteral("/log4qt/log4qt_Firmware.conf");
    r.icon = QStringLiteral(":/YVS/AppIcon/DriverTool.ico");
    r.translations = QStringList{QStringLiteral("Driver_Installation_Tool_zh_CN.qm"), qt, skin};
    r.precondition = ToolIdentity::ArchitectureCheck;
    // Gives the order log, fonts, resources.
    r.resourcesAfterFonts = true;
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_System_Info");
    r.mutexName = QStringLiteral("SystemInfo");
    r.chineseTitle = QString::fromUtf8("系统信息");
    r.englishTitle = QStringLiteral("System Information");
    r.processName = QStringLiteral("System_Info");
    // Shared with the bandwidth manager. No dumpPattern is set, so no crash reporter is installed
    // for this tool.
    r.logConfig = QStringLiteral("/log4qt/log4qt_Bandwidth.conf");
    r.icon = QStringLiteral(":YVS/AppIcon/SystemInformation.ico");
    r.translations = QStringList{QStringLiteral("System_Info_zh_CN.qm"), qt, skin};
    out << r;

    r = ToolIdentity();
    r.program = QStringLiteral("TQ_Import_Export_Features");
    r.mutexName = QStringLiteral("Import_Export_Features");
    r.chineseTitle = QString::fromUtf8("导入/导出属性");
    r.englishTitle = QStringLiteral("Import/Export Features");
    r.processName = QStringLiteral("Import_Export_Features");
    r.dumpFolder = QStringLiteral("/Dump/Import_Export_Features_Dump");
    r.dumpPattern = QStringLiteral("%1/Import_Export_Features_%2.DMP");
    r.logConfig = QStringLiteral("/log4qt/log4qt_IEFeatures.conf");
    r.icon = QStringLiteral(":/YVS/AppIcon/FeatureBag.ico");
    r.translations = QStringList{QStringLiteral("Import_Export_Features_zh_CN.qm"), qt, skin, util, tree};
    // Unlike the firmware updater, every "CH" call loads and installs the files again, even when
    // the language is unchanged.
    r.loader = ToolIdentity::InstallEachAsLoaded;
    r.toolBarResources = true;
    out << r;

    // Runs on defaults for the rest: no log, no dumps, no process count, and the lock alone keeps
    // a second copy out.
    r = ToolIdentity();
    r.program = QStringLiteral("TQ_Diagnostic_Tool");
    r.mutexName = QStringLiteral("YVSDiagnosticTool");
    r.chineseTitle = QString::fromUtf8("诊断工具");
    r.englishTitle = QStringLiteral("Diagnostic Tool");
    r.icon = QStringLiteral(":YVS/AppIcon/DiagnosticTool.ico");
    r.translations = QStringList{QStringLiteral("Diagnostic_Tool_zh_CN.qm"), qt, skin};
    out << r;
    return out;
}

} // namespace

// The name must match exactly, case included. The result is a copy, and for an unknown name its
// isValid() is false, so a caller can test that before running the shell.
ToolIdentity ToolIdentity::forProgram(const QString& program)
{
    for (const ToolIdentity& r : rows()) {
        if (r.program == program)
            return r;
    }
    return ToolIdentity();
}

// Names come in the order of the rows, and each one is accepted by forProgram().
QStringList ToolIdentity::programs()
{
    QStringList out;
    for (const ToolIdentity& r : rows())
        out << r.program;
    return out;
}
