/*
 * Finds stray library files in the folders the loader searches. libraryFolders() joins the
 * built-in folders with the configured ones and reduces them to existing, distinct canonical
 * paths; findLibraryCopies() then looks for each name there and drops files that a package lists.
 * Paths are passed around as host paths and get the sysroot prefix only when the file system is
 * touched, so a canonical result has to be stripped of it again.
 */
#include "tqos/libraryscan.h"

#include "tqos/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tqos {

namespace {

const char* const kDefaultFolders[] = {
    "/lib", "/usr/lib", "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib"};
const int kMaxIncludeDepth = 8;

// Appends folders in the order they are read, with an include expanded at the place where it
// stands. The depth limit ends files that include each other; an unreadable file adds nothing.
void readLoaderConfig(const QString& path, QStringList* folders, int depth)
{
    if (depth > kMaxIncludeDepth)
        return;
    bool ok = false;
    const QByteArray text = readHostFile(hostPath(path), &ok);
    if (!ok)
        return;
    for (QByteArray line : text.split('\n')) {
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const QString entry = QString::fromUtf8(line).trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.startsWith(QLatin1String("include")) && entry.size() > 7 && entry.at(7).isSpace()) {
            for (const QString& pattern : entry.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString absolute = pattern.startsWith(QLatin1Char('/'))
                    ? pattern
                    : QFileInfo(path).path() + QLatin1Char('/') + pattern;
                const QFileInfo glob(hostPath(absolute));
                // Wildcards work in the last path component only, and sorting by name makes the
                // folder order repeatable.
                const QStringList names = QDir(glob.path()).entryList(QStringList{glob.fileName()}, QDir::Files, QDir::Name);
                const QString hostFolder = QFileInfo(absolute).path();
                for (const QString& name : names)
                    readLoaderConfig(hostFolder + QLatin1Char('/') + name, folders, depth + 1);
            }
            continue;
        }
        if (entry.startsWith(QLatin1Char('/')))
            folders->append(entry);
    }
}

// With the sysroot /srv/r, /srv/r/usr/lib becomes /usr/lib. A path outside gives an empty string,
// and the added slash keeps /srv/r2 from passing as inside.
QString fromHost(const QString& path)
{
    const QString root = sysroot();
    if (root.isEmpty())
        return path;
    if (path == root)
        return QStringLiteral("/");
    return path.startsWith(root + QLatin1Char('/')) ? path.mid(root.size()) : QString();
}

} // namespace

QString canonicalHostPath(const QString& path)
{
    const QString canonical = QFileInfo(hostPath(path)).canonicalFilePath();
    return canonical.isEmpty() ? QString() : fromHost(canonical);
}

QStringList libraryFolders()
{
    QStringList candidates;
    for (const char* folder : kDefaultFolders)
        candidates.append(QLatin1String(folder));
    readLoaderConfig(QStringLiteral("/etc/ld.so.conf"), &candidates, 0);
    QStringList folders;
    QSet<QString> seen;
    for (const QString& folder : candidates) {
        const QString canonical = canonicalHostPath(folder);
        // Duplicates are dropped after links are resolved, so the first mention decides a folder's
        // place in the search order.
        if (canonical.isEmpty() || !QFileInfo(hostPath(canonical)).isDir() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        folders.append(canonical);
    }
    return folders;
}

bool isPackageOwned(const QString& filePath)
{
    const QString target = canonicalHostPath(filePath);
    if (target.isEmpty())
        return false;
    const QString fileName = QFileInfo(filePath).fileName();
    const QByteArray suffix = '/' + fileName.toUtf8();
    QDir info(hostPath(QStringLiteral("/var/lib/dpkg/info")));
    for (const QString& list : info.entryList(QStringList{QStringLiteral("*.list")}, QDir::Files)) {
        bool ok = false;
        const QByteArray text = readHostFile(info.filePath(list), &ok);
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray entry = line.trimmed();
            // The cheap name comparison spares a file system lookup for most lines. Comparing
            // canonical paths lets an entry under /lib match a file found under /usr/lib when the
            // two are merged.
            if (entry.endsWith(suffix) && canonicalHostPath(QString::fromUtf8(entry)) == target)
                return true;
        }
    }
    return false;
}

QMap<QString, QStringList> findLibraryCopies(const QStringList& fileNames)
{
    QMap<QString, QStringList> out;
    const QStringList folders = libraryFolders();
    for (const QString& fileName : fileNames) {
        // A slash would lead the lookup out of the searched folder.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
            continue;
        for (const QString& folder : folders) {
            const QString path = folder + QLatin1Char('/') + fileName;
            const QFileInfo file(hostPath(path));
            // The ownership test comes last because it reads through the package lists.
            if (!file.exists() || file.isSymLink() || !file.isFile() || isPackageOwned(path))
                continue;
            out[fileName].append(folder);
        }
    }
    return out;
}

} // namespace tqos
