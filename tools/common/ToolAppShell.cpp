/*
 * Takes a tool program from start to end as its identity row directs. run() builds the
 * application, prepares resources, log, fonts and translators, makes the start checks, then
 * creates the window and runs the event loop. While it runs, g_running lets the static functions
 * find the shell, so a language-change event reaches LoadTranslators(). The translators pair by
 * index with the row's translation files, and run() must create them before the first load.
 */
#include "ToolAppShell.h"

#include <YVSInterface.h>
#include <YVSNativeEventFilter.h>
#include <ZYQCustom.h>
#include <ZYQCustomMainWindow.h>
#include <ZYQCustomMessageBox.h>
#include <tqos/crashreport.h>
#include <tqos/services.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLockFile>
#include <QResource>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTranslator>

namespace {

// These codes are matched exactly, against both the first program argument and the utility
// library's language.
const char* const kChinese = "CH";
const char* const kEnglish = "ENG";
// The suite's own log service, whose files the log viewer shows.
const char* const kLogServiceName = "TQLogServer";

ToolAppShell* g_running = nullptr;

// Needs a living application object, from which Qt derives the path; run() therefore creates it
// before anything that calls this.
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

ToolAppShell::ToolAppShell(const ToolIdentity& identity)
    : m_identity(identity)
{
}

// Cleans up after run()'s early returns, which leave the translators and g_running set. After a
// full run the list is already empty.
ToolAppShell::~ToolAppShell()
{
    qDeleteAll(m_translators);
    if (g_running == this)
        g_running = nullptr;
}

ToolAppShell* ToolAppShell::instance()
{
    return g_running;
}

QString ToolAppShell::textLanguage()
{
    // The kit's language follows every load of the translators.
    return g_running ? ZYQCustom::languageString() : YVSInterface::language();
}

void ToolAppShell::handleCustomEvent(QEvent* event)
{
    if (!event)
        return;
    // Reads the utility library's language again, so a change during the run replaces a choice
    // made by the program argument.
    if (event->type() == QEvent::Type(YVSNativeEventFilter::LanguageChangeEventType) && g_running)
        g_running->LoadTranslators(YVSInterface::language());
    event->accept();
}

void ToolAppShell::registerResources() const
{
    QResource::registerResource(programFolder() + QStringLiteral("/rcc/yvs.rcc"));
    if (m_identity.toolBarResources)
        QResource::registerResource(programFolder() + QStringLiteral("/rcc/ToolBarBtn.rcc"));
}

void ToolAppShell::setUpLog() const
{
    if (!m_identity.logConfig.isEmpty())
        YVSInterface::initLog4qtConfig(programFolder() + m_identity.logConfig);
}

void ToolAppShell::loadFonts() const
{
    const QString folder = programFolder() + QStringLiteral("/FontLato");
    for (const QString& entry : QDir(folder).entryList())
        QFontDatabase::addApplicationFont(folder + QLatin1Char('/') + entry);
}

int ToolAppShell::run(int& argc, char** argv, const WindowFactory& createWindow, const AfterShow& afterShow)
{
    QApplication app(argc, argv);
    g_running = this;
    if (m_identity.fusionStyle)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Two flags move the resource and log steps behind the fonts, and each step runs once either
    // way. By default the order is resources, log, fonts; the bandwidth manager has resources,
    // fonts, log; the driver tool has log, fonts, resources.
    if (!m_identity.resourcesAfterFonts)
        registerResources();
    QCoreApplication::addLibraryPath(programFolder() + QStringLiteral("/plugins"));
    if (!m_identity.logAfterFonts)
        setUpLog();
    loadFonts();
    if (m_identity.logAfterFonts)
        setUpLog();
    if (m_identity.resourcesAfterFonts)
        registerResources();
    if (m_identity.threadPoolMax > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(m_identity.threadPoolMax);
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);

    // One translator per file, made before the first load: LoadTranslators() loops over this list
    // and would load nothing from an empty one.
    for (int i = 0; i < m_identity.translations.size(); ++i)
        m_translators.append(new QTranslator);
    LoadTranslators(YVSInterface::language());
    if (argc > 1) {
        // The argument decides this run's translators only, never the stored language.
        const QByteArray arg(argv[1]);
        // Any other argument, "eng" included, leaves the language loaded above in force.
        if (arg == kChinese)
            LoadTranslators(QString::fromLatin1(kChinese));
        else if (arg == kEnglish)
            LoadTranslators(QString::fromLatin1(kEnglish));
    }
    // The pattern alone decides whether the reporter is installed; the folder only completes the
    // path.
    if (!m_identity.dumpPattern.isEmpty())
        tqos::installCrashReporter(m_identity.dumpPattern, {YVSInterface::userDataPath() + m_identity.dumpFolder});
    QApplication::setWindowIcon(QIcon(m_identity.icon));

    // Stands before createWindow(), so a second copy ends with 0 and never shows a window of its
    // own.
    if (CheckSingleInstance())
        return 0;
    if (m_identity.precondition == ToolIdentity::LogServiceCheck && !checkLogService())
        return 0;

    QWidget* window = createWindow ? createWindow() : nullptr;
    if (!window)
        return 0;
    // Unlike the log service check, this one comes when the window already exists, so a refusal
    // has to delete it.
    if (m_identity.precondition == ToolIdentity::ArchitectureCheck && !CheckSystemBitness()) {
        delete window;
        return 0;
    }
    if (auto* kitWindow = qobject_cast<ZYQCustomMainWindow*>(window))
        kitWindow->cSetProgramWindow(true);
    window->show();
    if (afterShow)
        afterShow(window);
    YVSNativeEventFilter* filter = new YVSNativeEventFilter(window, m_identity.mutexName);
    app.installNativeEventFilter(filter);

    const int result = QApplication::exec();

    // The filter is taken out before it is deleted, and deleted while the window it was given
    // still exists.
    app.removeNativeEventFilter(filter);
    delete filter;
    // Destroying the QLockFile releases the lock and removes its file.
    m_lock.reset();
    // Only copies of this very program file, never another tool.
    if (!m_identity.processName.isEmpty())
        YVSInterface::killProcess(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Widgets must not outlive the QApplication, which ends when this function returns.
    delete window;
    qDeleteAll(m_translators);
    // Emptied so that the destructor does not delete the same translators again.
    m_translators.clear();
    g_running = nullptr;
    return result;
}

bool ToolAppShell::CheckSingleInstance()
{
    // Without a private runtime folder the program runs as when its lock cannot be made.
    const QString folder = YVSInterface::runtimePath();
    if (folder.isEmpty())
        return false;
    std::unique_ptr<QLockFile> lock(
        new QLockFile(folder + QLatin1Char('/') + m_identity.mutexName + QStringLiteral(".lock")));
    // Stale only when its holder is gone, however long a copy runs.
    lock->setStaleLockTime(0);
    // Does not wait. Only LockFailedError means that another process holds the lock; on other
    // errors, such as a folder without write permission, the program starts without one.
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return false;
        const QString window = YVSInterface::findToolWindow(m_identity.chineseTitle, m_identity.englishTitle);
        if (!window.isEmpty())
            YVSInterface::raiseWindow(window);
        return true;
    }
    // Kept in the member so that the lock lasts beyond this call, until run() resets it.
    m_lock = std::move(lock);
    if (m_identity.processName.isEmpty())
        return false;
    QList<qint64> ids;
    YVSInterface::processID(m_identity.processName, ids);
    // One match is taken as this process itself; two or more count as another copy, even though
    // the lock was free.
    return ids.size() > 1;
}

bool ToolAppShell::CheckSystemBitness() const
{
    return true;
}

bool ToolAppShell::checkLogService() const
{
    if (tqos::serviceRunning(QString::fromLatin1(kLogServiceName)))
        return true;
    ZYQCustomMessageBox::warning(nullptr, QObject::tr("Please Open Service."), QObject::tr("Log Viewer"), 1, QString());
    return false;
}

// Loads file i into translator i and stops at the first failure. It installs and removes nothing,
// which is left to the caller.
bool ToolAppShell::loadAll()
{
    for (int i = 0; i < m_translators.size(); ++i) {
        if (!m_translators.at(i)->load(
                QStringLiteral("./Translation/") + m_identity.translations.at(i), programFolder()))
            return false;
    }
    return true;
}

bool ToolAppShell::installEachAsLoaded()
{
    // Set before any file is loaded, so the kit is in Chinese even when a load below fails.
    ZYQCustom::setLanguage(ZYQCustom::Chinese);
    for (int i = 0; i < m_translators.size(); ++i) {
        QTranslator* t = m_translators.at(i);
        if (!t->load(QStringLiteral("./Translation/") + m_identity.translations.at(i), programFolder()))
            return false;
        // Removing first keeps a repeated load from installing a translator twice. Qt asks the
        // latest installed translator first, so with the tool's own file at the head of the list,
        // a later file wins where both translate the same text.
        QCoreApplication::removeTranslator(t);
        QCoreApplication::installTranslator(t);
    }
    return true;
}

bool ToolAppShell::LoadTranslators(const QString& language)
{
    const bool chinese = language == QLatin1String(kChinese);
    const bool english = language == QLatin1String(kEnglish);
    if (m_identity.loader == ToolIdentity::InstallEachUnlessSame) {
        // With "CH" stored and "CH" as the argument, run()'s second call ends here without reading
        // the files again.
        if (language == m_lastApplied)
            return true;
        m_lastApplied = language;
    }
    if (m_identity.loader != ToolIdentity::LoadAllThenApply) {
        if (chinese)
            return installEachAsLoaded();
        // English needs no files: with the translators removed, the source texts show as written.
        if (english) {
            ZYQCustom::setLanguage(ZYQCustom::English);
            for (QTranslator* t : qAsConst(m_translators))
                QCoreApplication::removeTranslator(t);
        }
        return true;
    }
    // Runs for English too, so a file that cannot be loaded returns false before the kit language
    // or the installed translators change.
    if (!loadAll())
        return false;
    if (chinese) {
        ZYQCustom::setLanguage(ZYQCustom::Chinese);
        for (QTranslator* t : qAsConst(m_translators)) {
            QCoreApplication::removeTranslator(t);
            QCoreApplication::installTranslator(t);
        }
    } else if (english) {
        ZYQCustom::setLanguage(ZYQCustom::English);
        for (QTranslator* t : qAsConst(m_translators))
            QCoreApplication::removeTranslator(t);
    }
    return true;
}
