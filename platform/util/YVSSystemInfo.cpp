#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QSysInfo>
#include <QThread>

namespace YVSInterface {
bool testDirPermission(const QString& path, bool isFilePath) { return false; }
bool isSupportDir(const QString& path) { return false; }
int systemType() { return YVS_SYSTEM_TYPE_OTHER; }
int systemName() { return YVS_SYSTEM_NAME_LINUX; }
QString availbleMmeory() { return QStringLiteral("0 MB"); }
QString totalMmeory() { return QStringLiteral("0 MB"); }
QString cpu() { return QStringLiteral("Unknown"); }
QString numOfCpu() { return QString::number(QThread::idealThreadCount()); }
QString byteOrder() { return QStringLiteral("Little Endian"); }
QString operatingSys() { return QSysInfo::prettyProductName(); }
QString graphicsChips() { return QStringLiteral("Unknown"); }
QString resolution() { return QString(); }
} // namespace YVSInterface
