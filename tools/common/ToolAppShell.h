#ifndef TOOLAPPSHELL_H
#define TOOLAPPSHELL_H

#include "ToolIdentity.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QEvent;
class QLockFile;
class QTranslator;
class QWidget;

// The start, guard, languages and end that every tool program shares; each
// tool's main() runs it with its identity row and its main window.
class ToolAppShell
{
public:
    using WindowFactory = std::function<QWidget*()>;
    using AfterShow = std::function<void(QWidget*)>;

    explicit ToolAppShell(const ToolIdentity& identity);
    ~ToolAppShell();

    // The whole program: the event loop's result, or 0 when it ends before its window runs.
    int run(int& argc, char** argv, const WindowFactory& createWindow, const AfterShow& afterShow = AfterShow());

    // Applies "CH" or "ENG" to the translators and the widget kit by the row's
    // loader policy; false when a translation file cannot be loaded.
    bool LoadTranslators(const QString& language);
    // True when another copy runs (its window, found by title, is raised).
    bool CheckSingleInstance();
    // True: no tool of the suite is kept from running on this platform.
    bool CheckSystemBitness() const;
    // The log viewer's precondition: false, after the warning, when the log service is not running.
    bool checkLogService() const;

    const ToolIdentity& identity() const { return m_identity; }

    // The shell of the running program; null outside run().
    static ToolAppShell* instance();
    // "CH" or "ENG": the language this run's texts are in. The command line may
    // differ from the utility library's language; outside run() that one.
    static QString textLanguage();
    // For a main window's customEvent: the language-change event reloads the
    // translators by the utility library's language. Accepts every event.
    static void handleCustomEvent(QEvent* event);

private:
    void loadFonts() const;
    void registerResources() const;
    void setUpLog() const;
    bool loadAll();
    bool installEachAsLoaded();

    ToolIdentity m_identity;
    QList<QTranslator*> m_translators;
    QString m_lastApplied;
    std::unique_ptr<QLockFile> m_lock;
};

#endif // TOOLAPPSHELL_H
