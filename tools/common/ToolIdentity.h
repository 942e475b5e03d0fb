#ifndef TOOLIDENTITY_H
#define TOOLIDENTITY_H

#include <QString>
#include <QStringList>

// What one tool program sets differently in the common program shell.
struct ToolIdentity {
    // How the translators follow a language.
    enum LoaderPolicy {
        // Load every file first; at the first failed load apply nothing.
        LoadAllThenApply,
        // "CH": set the kit language, then load and install file by file,
        // stopping at the first failed load with the earlier ones installed.
        InstallEachAsLoaded,
        // As InstallEachAsLoaded, but a language equal to the last applied one
        // returns at once (the firmware updater).
        InstallEachUnlessSame
    };
    enum Precondition { NoPrecondition, LogServiceCheck, ArchitectureCheck };

    QString program; // the deliverable's file name
    QString mutexName; // the single-instance lock and socket name
    QString chineseTitle;
    QString englishTitle;
    QString processName; // "" when the tool counts and ends no processes
    QString dumpFolder; // below the user-data folder; "" writes no dumps
    QString dumpPattern; // %1 the folder, the next placeholder the time
    QString logConfig; // below the program folder; "" sets up no log
    QString icon;
    QStringList translations; // below the program folder's Translation, in order
    LoaderPolicy loader = LoadAllThenApply;
    Precondition precondition = NoPrecondition;
    bool toolBarResources = false; // also registers rcc/ToolBarBtn.rcc
    bool fusionStyle = true;
    bool resourcesAfterFonts = false;
    bool logAfterFonts = false;
    int threadPoolMax = 0; // 0 leaves the global pool as it is

    // The nine tool programs' rows, by deliverable name; an empty row when unknown.
    static ToolIdentity forProgram(const QString& program);
    static QStringList programs();
    bool isValid() const { return !program.isEmpty(); }
};

#endif // TOOLIDENTITY_H
