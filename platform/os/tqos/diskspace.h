#pragma once
// Free and total space of the file system a path would be written to.

#include <QString>

namespace tqos {

// Bytes this user may still write where the path lives, measured at its nearest
// existing folder (an output folder may not exist yet); -1 when it cannot be told.
qint64 availableDiskBytes(const QString& path);

// Size of that file system; -1 when it cannot be told.
qint64 totalDiskBytes(const QString& path);

} // namespace tqos
