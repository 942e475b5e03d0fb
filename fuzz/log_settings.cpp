// log4qt ".conf" settings through the logger's reader: appenders, sizes, patterns, then one
// message through the configured pattern. Every path stays below a scratch root: inputs with
// an absolute path, "..", or a line continuation (which could build either) are skipped.
#include "YVSLogger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* g_root = nullptr;

bool staysInside(const QByteArray& text)
{
    static const QRegularExpression absolute(QStringLiteral("[=:]\\s*/"));
    return !text.contains("..") && !text.contains('\\') && !absolute.match(QString::fromUtf8(text)).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_root = new QTemporaryDir;
    if (!g_root->isValid())
        std::abort();
    // ${USERDATA} and ${PROGRAMDATA} expand below the root.
    qputenv("TQLV_ROOT", QFile::encodeName(g_root->path()));
    std::atexit([] {
        YVSLogger::reset();
        delete g_root;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    if (!staysInside(text))
        return 0;
    const QString conf = g_root->path() + QStringLiteral("/log4qt/fuzz.conf");
    QDir().mkpath(g_root->path() + QStringLiteral("/log4qt"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(text);
    file.close();
    if (YVSLogger::configure(conf)) {
        qInfo("fuzz %d", int(size));
        YVSLogger::reset();
    }
    return 0;
}
