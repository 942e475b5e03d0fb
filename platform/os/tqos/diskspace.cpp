#include "tqos/diskspace.h"

#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace tqos {

namespace {

// The file system of the nearest existing folder on the path. statvfs directly:
// QStorageInfo reads the whole mount table on every call, too slow for a check per saved frame.
bool statOf(const QString& path, struct statvfs& st)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    while (!info.exists()) {
        const QString parent = info.path();
        if (parent == info.filePath())
            return false;
        info.setFile(parent);
    }
    const QString folder = info.isDir() ? info.filePath() : info.path();
    return ::statvfs(QFile::encodeName(folder).constData(), &st) == 0;
}

} // namespace

qint64 availableDiskBytes(const QString& path)
{
    struct statvfs st;
    return statOf(path, st) ? qint64(st.f_bavail) * qint64(st.f_frsize) : -1;
}

qint64 totalDiskBytes(const QString& path)
{
    struct statvfs st;
    return statOf(path, st) ? qint64(st.f_blocks) * qint64(st.f_frsize) : -1;
}

} // namespace tqos
