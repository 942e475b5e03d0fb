#ifndef TESTROOT_H
#define TESTROOT_H

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A fresh folder as the suite's root (TQLV_ROOT) for as long as the object lives,
// so that a test reads and writes nothing of the user's; the earlier value comes
// back when it ends.
class TestRoot
{
public:
    TestRoot()
        : m_hadPrevious(qEnvironmentVariableIsSet("TQLV_ROOT"))
        , m_previous(qgetenv("TQLV_ROOT"))
    {
        if (m_dir.isValid())
            qputenv("TQLV_ROOT", QDir::toNativeSeparators(m_dir.path()).toLocal8Bit());
    }
    ~TestRoot()
    {
        // A root made after this one has taken over: leave it be.
        if (qgetenv("TQLV_ROOT") != QDir::toNativeSeparators(m_dir.path()).toLocal8Bit())
            return;
        if (m_hadPrevious)
            qputenv("TQLV_ROOT", m_previous);
        else
            qunsetenv("TQLV_ROOT");
    }
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    bool m_hadPrevious;
    QByteArray m_previous;
    QTemporaryDir m_dir;
};

#endif // TESTROOT_H
