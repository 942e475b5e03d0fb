#include "InstalledPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString binFolder()
{
    const QString bin = qEnvironmentVariable("TQLV_BIN_DIR");
    return bin.isEmpty() ? QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath() : bin;
}

} // namespace

InstalledPrograms::InstalledPrograms(const QStringList& names)
    // Not $TMPDIR: that may lie where other users cannot reach.
    : m_dir(QStringLiteral("/tmp/tqlv-installed-XXXXXX"))
{
    if (!m_dir.isValid() || ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0) {
        m_why = QStringLiteral("no folder of the test's own below /tmp: ") + m_dir.errorString();
        return;
    }
    const QDir bin(binFolder());
    QStringList all = names;
    for (const QString& library : bin.entryList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files))
        all << library;
    all.removeDuplicates();
    for (const QString& name : all) {
        if (!copy(bin.filePath(name), m_dir.filePath(name)))
            return;
    }
}

bool InstalledPrograms::copy(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (source.isDir()) {
        if (!QDir().mkpath(to) || ::chmod(QFile::encodeName(to).constData(), 0755) != 0) {
            m_why = to + QStringLiteral(": cannot be made");
            return false;
        }
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            if (!copy(it.filePath(), to + QLatin1Char('/') + it.fileName()))
                return false;
        }
        return true;
    }
    // QFile::copy keeps the mode; a copy of root's own stays root's.
    if (!source.isFile() || !QFile::copy(from, to)) {
        m_why = from + QStringLiteral(": cannot be copied to ") + to;
        return false;
    }
    return true;
}
