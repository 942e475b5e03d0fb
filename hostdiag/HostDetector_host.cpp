// Driver checks, host facts and the command runner of the host detector.
#include "HostDetector.h"

#include "CSystemDetectInfo.h"
#include "FirewallCheck.h"
#include "GevFilterDriver.h"
#include "YVSInterface.h"

#include <tqos/hostreadiness.h>
#include <tqos/runner.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

// Everything but GevOk reads as not installed, including the GevErrResource of a failed
// allocation.
bool HostDetector::isGevFilterDriverInstalled()
{
    return GevFilterIsInstalled() == GevOk;
}

bool HostDetector::isUsb3DriverInstalled()
{
    // The package in the runtime folder does not count: only the installed rules do.
    return tqos::u3vDriverInstalled();
}

// The sense is inverted: status true means that the firewall is off.
bool HostDetector::detectFirewall(CDetectInfo* info)
{
    info->status = !IsFirewallEnabled();
    return info->status;
}

// Status is true whatever the getters deliver, so a missing fact can show only in its own field.
void HostDetector::detectSystemInfo(CSystemDetectInfo* info)
{
    info->status = true;
    info->cpu = YVSInterface::cpu();
    info->numOfCpu = YVSInterface::numOfCpu();
    info->availableMemory = YVSInterface::availbleMmeory();
    info->byteOrder = YVSInterface::byteOrder();
    info->operatingSystem = YVSInterface::operatingSys();
    info->graphicsChips = YVSInterface::graphicsChips();
    info->resolution = YVSInterface::resolution();
}

QStringList HostDetector::findFileFolders(
    const QString& folder, const QStringList& patterns, QDirIterator::IteratorFlags flags)
{
    QStringList folders;
    // An empty pattern list is refused because QDirIterator would take it as no filter and match
    // all files.
    if (folder.isEmpty() || patterns.isEmpty())
        return folders;
    QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden | QDir::System, flags);
    while (it.hasNext()) {
        it.next();
        // Adds the folder once per matching file, so a folder with three matches is listed three
        // times.
        folders.append(it.fileInfo().absolutePath());
    }
    return folders;
}

QString HostDetector::runtimeFolder()
{
    return YVSInterface::commonFilesPath() + QStringLiteral("/TQLV");
}

QString HostDetector::runCommand(const QString& program, const QStringList& arguments, bool wait, int timeoutMs)
{
    // A detached program has no output to collect, so this path ignores timeoutMs and does not
    // report a failed start.
    if (!wait) {
        QProcess::startDetached(tqos::findProgram(program), arguments);
        return QString();
    }
    const tqos::RunResult result = tqos::runProgram(program, arguments, timeoutMs);
    // An empty result may mean an unfinished run or a program that printed nothing; callers cannot
    // tell them apart.
    if (!result.finished)
        return QString();
    return QString::fromLocal8Bit(result.out);
}
