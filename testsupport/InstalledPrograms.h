#ifndef INSTALLEDPROGRAMS_H
#define INSTALLEDPROGRAMS_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Programs of bin/ copied into a folder of the test's own, root's and 0755 below /tmp,
// as an installed runtime is: a test that acts as another user reaches and runs them
// wherever the checkout lies (below a 0700 home, say). The shared libraries of bin/
// come along, since the programs find them beside themselves.
class InstalledPrograms
{
public:
    // Names are files or folders of bin/ (a folder is copied whole).
    explicit InstalledPrograms(const QStringList& names);
    InstalledPrograms(const InstalledPrograms&) = delete;
    InstalledPrograms& operator=(const InstalledPrograms&) = delete;

    // False, with the reason, when something could not be copied.
    bool isValid() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    // The folder, to name as TQLV_BIN_DIR.
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    bool copy(const QString& from, const QString& to);

    QTemporaryDir m_dir;
    QString m_why;
};

#endif // INSTALLEDPROGRAMS_H
