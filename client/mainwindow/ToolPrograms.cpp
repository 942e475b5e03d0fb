/*
 * Starts the companion tools and sends messages to those that are running. A launch looks its menu
 * id up in kPrograms, while both broadcasts take their windows from kWindows and go through
 * sendToWindows. The order of kWindows and its nCloseOrder values decide who is told first, and
 * the two order functions report the same sequences as titles. The rest builds paths from the
 * application's folder and hands them to the desktop to open. The tables are constant and no state
 * is kept between calls.
 */
#include "ToolPrograms.h"

#include "YVSInterface.h"
#include "YVSLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <iterator>

namespace {

const int kSendTimeoutMs = 5000;
const int kLanguageChangeMessage = 2048;
const int kCloseMessage = 16;

struct ToolProgram {
    int nMenuId;
    const char* pszName;
};

const ToolProgram kPrograms[] = {
    {23, "TQ_Ip_Configurator"},
    {24, "TQ_Firmware_Updater"},
    {25, "TQ_Import_Export_Features"},
    {26, "TQ_LogViewer"},
    {28, "Frame_Grabber_Setup"},
    {29, "TQ_Bandwidth_Manager"},
    {48, "TQ_NIC_Configurator"},
};

// The titles are UTF-8 text and need fromUtf8; fromLatin1 would garble the Chinese ones and the
// window would not be found.
struct ToolWindow {
    const char* pszChinese;
    const char* pszEnglish;
    int nCloseOrder; // 0: not closed at exit
};

// In the order of the language message.
const ToolWindow kWindows[] = {
    {"IP配置工具", "IP Configurator", 1},
    {"固件升级工具", "Firmware Updater", 2},
    {"日志查看工具", "Log Viewer", 4},
    {"导入/导出属性", "Import/Export Features", 3},
    {"带宽管理工具", "Bandwidth Manager", 5},
    {"诊断工具", "Diagnostic Tool", 0},
    {"驱动管理工具", "Driver Installation Tool", 0},
    {"系统信息", "System Information", 0},
    {"网卡配置工具", "NIC Configurator", 0},
    {"采集卡配置工具", "Frame Grabber Setup", 6},
};

// Sorts by rank, scanning the table once for each: Import/Export Features (3) comes before Log
// Viewer (4), though the table has them the other way round.
QList<const ToolWindow*> closeOrder()
{
    QList<const ToolWindow*> windows;
    // The bound is the highest rank in kWindows. A tool given rank 7 would be left out until this
    // is raised.
    for (int nOrder = 1; nOrder <= 6; ++nOrder) {
        for (const ToolWindow& window : kWindows) {
            if (window.nCloseOrder == nOrder)
                windows.append(&window);
        }
    }
    return windows;
}

// Looks every window up first, then sends, as the tools expect.
void sendToWindows(const QList<const ToolWindow*>& windows, int nMessage)
{
    QStringList targets;
    for (const ToolWindow* pWindow : windows)
        targets.append(ToolPrograms::FindToolWindow(
            QString::fromUtf8(pWindow->pszChinese), QString::fromUtf8(pWindow->pszEnglish)));
    for (const QString& strTarget : qAsConst(targets)) {
        // An empty name means the tool isn't running.
        if (strTarget.isEmpty())
            continue;
        // A failed send is logged and the loop goes on to the next tool.
        if (!YVSInterface::sendWindowMessage(strTarget, nMessage, 0, 0, kSendTimeoutMs))
            YVS_LOG_WARN(QStringLiteral("%1 did not answer message %2.").arg(strTarget).arg(nMessage));
    }
}

} // namespace

namespace ToolPrograms {

QString ProgramName(int nMenuId)
{
    for (const ToolProgram& program : kPrograms) {
        if (program.nMenuId == nMenuId)
            return QString::fromLatin1(program.pszName);
    }
    // Ids without a program, such as 27, end here, and LaunchTool then starts nothing.
    return QString();
}

void LaunchTool(int nMenuId)
{
    const QString strName = ProgramName(nMenuId);
    if (strName.isEmpty())
        return;
    const QString strPath = YVSInterface::programFolder() + QLatin1Char('/') + strName;
    // Any language other than "ENG" is passed on as "CH".
    const QStringList arguments{
        YVSInterface::language() == QLatin1String("ENG") ? QStringLiteral("ENG") : QStringLiteral("CH")};
    // Detached, so the tool keeps running after the client exits.
    QProcess::startDetached(strPath, arguments);
}

QString FindToolWindow(const QString& strChineseTitle, const QString& strEnglishTitle)
{
    return YVSInterface::findToolWindow(strChineseTitle, strEnglishTitle);
}

QStringList LanguageMessageOrder()
{
    QStringList titles;
    for (const ToolWindow& window : kWindows)
        titles.append(QString::fromUtf8(window.pszEnglish));
    return titles;
}

QStringList CloseMessageOrder()
{
    QStringList titles;
    for (const ToolWindow* pWindow : closeOrder())
        titles.append(QString::fromUtf8(pWindow->pszEnglish));
    return titles;
}

void NotifyToolsLanguageChanged()
{
    QList<const ToolWindow*> windows;
    for (const ToolWindow& window : kWindows)
        windows.append(&window);
    // Takes the whole table, including the tools with close order 0.
    sendToWindows(windows, kLanguageChangeMessage);
}

void CloseToolsAtExit()
{
    sendToWindows(closeOrder(), kCloseMessage);
}

bool IsOnlyProcessInstance(const QString& strExecutableName)
{
    // The count includes the caller if it runs under that name; 0 gives false just as 2 does.
    return YVSInterface::processCountByFileName(strExecutableName) == 1;
}

QString UserManualPath()
{
    return QCoreApplication::applicationDirPath()
        + QStringLiteral("/doc/%1/User Manual of TQLV Control Client.pdf")
              .arg(QStringLiteral("User_Manual_TQLV_English"));
}

QString DevelopmentFolderPath()
{
    QDir dir(QCoreApplication::applicationDirPath());
    // Goes two levels up: from /opt/suite/client/bin the result is /opt/suite/Development.
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath() + QStringLiteral("/Development");
}

void OpenUserManual()
{
    // A missing manual shows nothing.
    if (QFileInfo::exists(UserManualPath()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(UserManualPath()));
}

void OpenDevelopmentFolder()
{
    if (QFileInfo::exists(DevelopmentFolderPath()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(DevelopmentFolderPath()));
}

} // namespace ToolPrograms
