#pragma once
// Copies of a shared library where the dynamic loader would find them before the
// runtime's own: the loader's default folders and those of /etc/ld.so.conf (with its
// includes), each searched once by canonical path and not recursively.
// LD_LIBRARY_PATH is not looked at (a build folder holds no stale copy).
// Paths are host paths; every file is read under the sysroot.

#include <QMap>
#include <QString>
#include <QStringList>

namespace tqos {

// The folders in search order, each once (a merged /lib is /usr/lib).
QStringList libraryFolders();

// For each file name, the folders that hold a regular file of that name which no
// Debian package owns (/var/lib/dpkg/info/*.list); symbolic links are not copies.
// Names without a copy are left out. The folders are read once.
QMap<QString, QStringList> findLibraryCopies(const QStringList& fileNames);

// True when a package's file list names that file (by canonical path).
bool isPackageOwned(const QString& filePath);

// The canonical host path of a host path; empty when it does not exist.
QString canonicalHostPath(const QString& path);

} // namespace tqos
