// File dialogs with a remembered folder and an answer seam for headless runs.

#include "YVSFileDialog.h"
#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace YVSInterface {

namespace {

// Runs the open, save and folder choosers. Each asks the test hook for an answer, then the
// environment lists, and shows a window only if neither has one and the session is not headless. A
// file dialog starts in the caller's folder, else the default, else the last one used, and
// dialogStartPath turns that into a folder that exists. A chosen file updates the last folder; the
// folder chooser does not. This mutex guards both stored folders.
QMutex g_dirMutex;
QString g_defaultDir;
QString g_lastDir;

QString startFolder(const QString& dir)
{
    if (!dir.isEmpty())
        return dir;
    QMutexLocker lock(&g_dirMutex);
    // A set default wins over the last folder, which counts again only once the default is empty.
    return g_defaultDir.isEmpty() ? g_lastDir : g_defaultDir;
}

void remember(const QString& chosen)
{
    rememberDialogPath(chosen);
}

// "OpenFile=a;SaveFile=b" lists consumed in order, for programs run by tests.
bool envAnswer(const char* kind, QString* answer)
{
    static QMutex mutex;
    static QHash<QString, QStringList> answers;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    // The variables are parsed once, on the first request; later changes to them have no effect.
    if (!loaded) {
        loaded = true;
        for (const char* env : {"UTILKIT_ANSWERS", "SKINCTRL_ANSWERS"}) {
            const QStringList items = qEnvironmentVariable(env).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& item : items) {
                const int eq = item.indexOf(QLatin1Char('='));
                // Splits at the first '=', so "OpenFile=a=b.xml" yields "a=b.xml"; items without a
                // kind are dropped. "OpenFile=" queues an empty answer, which acts like a
                // cancelled dialog.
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

// Without a window system nobody could close a modal dialog, so callers then return an empty
// string, as on cancel.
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
    // The order matters: short-circuiting leaves the environment answer queued when the hook has
    // already answered.
    if (!Internal::nextFileAnswer(req, &chosen) && !envAnswer("OpenFile", &chosen) && !headless()) {
        QFileDialog dialog(parent, caption, dialogStartPath(req.dir), filter);
        dialog.setOptions(options);
        dialog.setFileMode(QFileDialog::ExistingFile);
        chosen = execFileDialog(dialog, selectedFilter);
    }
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
        // "/data" and "a.bmp" give "/data/a.bmp"; without a folder the bare name is left for
        // dialogStartPath to place.
        if (!defaultName.isEmpty())
            start = start.isEmpty() ? defaultName : start + QLatin1Char('/') + defaultName;
        QFileDialog dialog(parent, caption, dialogStartPath(start), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        chosen = execFileDialog(dialog);
    }
    remember(chosen);
    return chosen;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    Test::FileRequest req;
    req.save = false;
    req.caption = caption;
    // Passed on unresolved: the hook sees the caller's own value, and dialogStartPath fills in an
    // empty one.
    req.dir = dir;
    QString chosen;
    if (!Internal::nextFileAnswer(req, &chosen) && !envAnswer("Directory", &chosen) && !headless())
        chosen = QFileDialog::getExistingDirectory(parent, caption, dialogStartPath(dir), QFileDialog::ShowDirsOnly);
    return chosen;
}

QStringList nameFilterPatterns(const QString& filter)
{
    QString patterns = filter;
    const int open = filter.indexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        patterns = filter.mid(open + 1, close - open - 1);
    // "Images (*.bmp *.jpg;*.png)" gives three patterns; a filter without brackets is split as a
    // whole.
    return patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QString execFileDialog(QFileDialog& dialog, QString* selectedFilter)
{
    // Must precede the first follow() below, which reads the selected filter.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // A native dialog reads the filters itself; Qt's own one lists what its model's patterns match.
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (model && !dialog.nameFilters().isEmpty()) {
        const auto follow = [&dialog, model] { model->setNameFilters(nameFilterPatterns(dialog.selectedNameFilter())); };
        // The signal fires only when the user picks a type, so the initial filter is applied by
        // hand.
        follow();
        // Runs after the dialog's own handler, which sets Qt's reading of the filter.
        if (types)
            QObject::connect(types, QOverload<int>::of(&QComboBox::activated), &dialog, follow);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Written only on acceptance; a cancelled dialog leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

QString dialogStartPath(const QString& proposal)
{
    const QString path = QDir::fromNativeSeparators(proposal);
    QString base;
    QString name;
    // A relative proposal counts as a name inside the remembered folder.
    if (path.isEmpty() || QFileInfo(path).isRelative()) {
        base = startFolder(QString());
        name = path;
    } else {
        QFileInfo info(path);
        if (info.isDir())
            return path;
        base = info.absolutePath();
        name = info.fileName();
    }
    QFileInfo folder(base);
    // Climbs to the nearest existing parent: if "/data/run7" is gone, "/data/run7/a.bmp" becomes
    // "/data/a.bmp". The root test ends the loop where no parent is left, and the home folder then
    // steps in.
    while (!base.isEmpty() && !folder.isDir() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    base = !base.isEmpty() && folder.isDir() ? folder.absoluteFilePath() : QDir::homePath();
    return name.isEmpty() ? base : QDir(base).filePath(name);
}

void rememberDialogPath(const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    QMutexLocker lock(&g_dirMutex);
    // Expects a file path, since the last component is cut off: "/data/a.bmp" stores "/data".
    g_lastDir = QFileInfo(chosen).absolutePath();
}

void setFileDialogDefaultPath(const QString& path)
{
    QMutexLocker lock(&g_dirMutex);
    // An empty path clears the default and brings the last used folder back into play.
    g_defaultDir = QDir::fromNativeSeparators(path);
}

} // namespace YVSInterface
