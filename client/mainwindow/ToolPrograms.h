#ifndef TOOLPROGRAMS_H
#define TOOLPROGRAMS_H

#include <QString>
#include <QStringList>

// The suite's tool programs as the client sees them: started from the program
// folder, found by their window titles over the per-user sockets, and told of a
// language change or to close.
namespace ToolPrograms {

// The program file of a Tool menu id (23 to 26, 28, 29) or of the NIC
// Settings command (48); "" for other ids.
QString ProgramName(int nMenuId);
// Starts the tool detached with "ENG" or "CH"; a missing program does nothing.
void LaunchTool(int nMenuId);

// The socket name of the program whose main window has the Chinese title, else
// the English one; "" when neither runs.
QString FindToolWindow(const QString& strChineseTitle, const QString& strEnglishTitle);
// The English titles of the tools told of a language change, in that order.
QStringList LanguageMessageOrder();
// The English titles of the tools the last client closes, in that order.
QStringList CloseMessageOrder();

// Language change message (2048) to every running tool window.
void NotifyToolsLanguageChanged();
// Close message (16) to the six tool windows the last client closes.
void CloseToolsAtExit();

// True when exactly one process of this user runs the executable named "TQLV".
bool IsOnlyProcessInstance(const QString& strExecutableName);

QString UserManualPath();
QString DevelopmentFolderPath();
void OpenUserManual();
void OpenDevelopmentFolder();

} // namespace ToolPrograms

#endif // TOOLPROGRAMS_H
