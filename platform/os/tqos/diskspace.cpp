#include "tqos/diskspace.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace tqos {

namespace {

QStorageInfo storageOf(const QString &path)
{
    if (path.isEmpty())
        return QStorageInfo();
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    while (!info.exists()) {
        const QString parent = info.path();
        if (parent == info.filePath())
            return QStorageInfo();
        info.setFile(parent);
    }
    return QStorageInfo(info.isDir() ? info.filePath() : info.path());
}

} // namespace

qint64 availableDiskBytes(const QString &path)
{
    const QStorageInfo storage = storageOf(path);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

qint64 totalDiskBytes(const QString &path)
{
    const QStorageInfo storage = storageOf(path);
    return storage.isValid() && storage.isReady() ? storage.bytesTotal() : -1;
}

} // namespace tqos
