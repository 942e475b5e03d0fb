// A scratch TQLV_ROOT for targets that read the suite's own files: every folder function
// of the utility library points below it, and it goes at exit.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace FuzzRoot {

inline QTemporaryDir*& root()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}

inline void init()
{
    root() = new QTemporaryDir;
    if (!root()->isValid())
        std::abort();
    qputenv("TQLV_ROOT", QFile::encodeName(root()->path()));
    // Records of the camera layer go nowhere.
    qputenv("TQLV_LOG_PORT", "9");
    std::atexit([] { delete root(); });
}

inline bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace FuzzRoot
