// File dialogs with a remembered folder and an answer seam for headless runs.

#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

namespace YVSInterface {

namespace {

QMutex g_dirMutex;
QString g_defaultDir;
QString g_lastDir;

QString startFolder(const QString& dir)
{
    if (!dir.isEmpty())
        return dir;
    QMutexLocker lock(&g_dirMutex);
    return g_defaultDir.isEmpty() ? g_lastDir : g_defaultDir;
}

void remember(const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    QMutexLocker lock(&g_dirMutex);
    g_lastDir = QFileInfo(chosen).absolutePath();
}

// "OpenFile=a;SaveFile=b" lists consumed in order, for programs run by tests.
bool envAnswer(const char* kind, QString* answer)
{
    static QMutex mutex;
    static QHash<QString, QStringList> answers;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (!loaded) {
        loaded = true;
        for (const char* env : {"UTILKIT_ANSWERS", "SKINCTRL_ANSWERS"}) {
            const QStringList items = qEnvironmentVariable(env).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& item : items) {
                const int eq = item.indexOf(QLatin1Char('='));
                if (eq > 0)
                    answers[item.left(eq).trimmed()].append(item.mid(eq + 1));
            }
        }
    }
    QStringList& list = answers[QLatin1String(kind)];
    if (list.isEmpty())
        return false;
    *answer = list.takeFirst();
    return true;
}

bool headless()
{
    return Internal::fileDialogsNonInteractive() || QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
    QString* selectedFilter, QFileDialog::Options options)
{
    Test::FileRequest req;
    req.save = false;
    req.caption = caption;
    req.dir = startFolder(dir);
    req.filter = filter;
    QString chosen;
    if (!Internal::nextFileAnswer(req, &chosen) && !envAnswer("OpenFile", &chosen) && !headless())
        chosen = QFileDialog::getOpenFileName(parent, caption, req.dir, filter, selectedFilter, options);
    remember(chosen);
    return chosen;
}

QString getSaveFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& defaultName, const QString& filter)
{
    Test::FileRequest req;
    req.save = true;
    req.caption = caption;
    req.dir = startFolder(dir);
    req.filter = filter;
    req.defaultName = defaultName;
    QString chosen;
    if (!Internal::nextFileAnswer(req, &chosen) && !envAnswer("SaveFile", &chosen) && !headless()) {
        QString start = req.dir;
        if (!defaultName.isEmpty())
            start = start.isEmpty() ? defaultName : start + QLatin1Char('/') + defaultName;
        chosen = QFileDialog::getSaveFileName(parent, caption, start, filter);
    }
    remember(chosen);
    return chosen;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    Test::FileRequest req;
    req.save = false;
    req.caption = caption;
    req.dir = dir;
    QString chosen;
    if (!Internal::nextFileAnswer(req, &chosen) && !envAnswer("Directory", &chosen) && !headless())
        chosen = QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
    return chosen;
}

void setFileDialogDefaultPath(const QString& path)
{
    QMutexLocker lock(&g_dirMutex);
    g_defaultDir = QDir::fromNativeSeparators(path);
}

} // namespace YVSInterface
