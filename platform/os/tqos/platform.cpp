/*
 * Turns environment variables into the choice of where host facts come from, and reads small files
 * whole. The path given to the read functions is opened as it stands, so callers apply hostPath()
 * first.
 */
#include "tqos/platform.h"

#include <QFile>

namespace tqos {

QString sysroot()
{
    QString root = qEnvironmentVariable("TQLV_SYSROOT");
    // "/srv/tree//" becomes "/srv/tree", while a lone "/" survives the loop and is turned into an
    // empty prefix below.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root == QLatin1String("/") ? QString() : root;
}

QString hostPath(const QString& path)
{
    return sysroot() + path;
}

bool simulated(const char* concern)
{
    const QByteArray own = qgetenv(QByteArray("TQLV_PLATFORM_") + concern);
    // Any non-empty value decides here, so a value other than "sim" turns simulation off for this
    // concern even when TQLV_PLATFORM is "sim".
    if (!own.isEmpty())
        return own == "sim";
    return qgetenv("TQLV_PLATFORM") == "sim";
}

QByteArray readHostFile(const QString& path, bool* ok)
{
    QFile file(path);
    // sysfs files report a size of 4096 whatever they hold, so read to the end.
    const bool opened = file.open(QIODevice::ReadOnly);
    QByteArray data;
    if (opened)
        data = file.readAll();
    const bool good = opened && file.error() == QFileDevice::NoError;
    if (ok)
        *ok = good;
    return good ? data : QByteArray();
}

QString readHostLine(const QString& path, bool* ok)
{
    return QString::fromUtf8(readHostFile(path, ok)).trimmed();
}

} // namespace tqos
