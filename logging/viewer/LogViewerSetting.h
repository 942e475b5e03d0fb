#ifndef LOGVIEWERSETTING_H
#define LOGVIEWERSETTING_H

// The log viewer's own options (LogViewerSetting.ini in the program-data folder,
// group Common) and the log service's limits it edits (LogServer.ini). Caches and
// derived paths are filled on first use and kept for the life of the process.

#include <QString>
#include <QStringList>

class QSettings;

QSettings& LogViewerSettings();

bool GetIsAscendSort();
void SetIsAscendSort(bool ascend);
bool GetIsStayOnTop();
void SetIsStayOnTop(bool onTop);
int GetMaximumCount();
void SetMaximumCount(int count);
int GetUpdateMilliSecond();
void SetUpdateMilliSecond(int ms);
int GetEnableSettingCount();

QStringList GetLogTypeList();
void ToggleLogType(const QString& type, bool checked);
QStringList GetAllDllList();
void SetAllDllList(const QStringList& names);
QStringList GetBuiltInDllList();
QStringList GetSelectedDllList();
void SetSelectedDllList(const QStringList& names);
QString GetSearchText();
void SetSearchText(const QString& text);

QString GetLogServerIniPath();
int GetFileSize();
void SetFileSize(int megabytes);
int GetLogLevel();
void SetLogLevel(int level);
QString GetLogFileName();

// An entry that matches no type and no module, so that unchecking every box
// still leaves a list that is saved and read back as such.
extern const char* const kNullEntry;

namespace LogViewerSettingTest {
// Drops the settings object, the caches and the derived paths.
void reset();
} // namespace LogViewerSettingTest

#endif // LOGVIEWERSETTING_H
