/*
 * Keeps the viewer's settings in one INI file and the log server's file size and level in another,
 * with some values held in memory as well. The viewer's file is opened at the first access and
 * kept open, while the server's is opened anew for each read or write. Both lists, the server path
 * and the log file name are remembered once found, so later edits to the files from outside do not
 * show in them. The search text lives in memory only. Each public accessor that touches the shared
 * state takes the same lock.
 */
#include "LogViewerSetting.h"

#include <YVSInterface.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <memory>

// Keeps a list from being empty. An empty stored list means "use the defaults", so with all three
// types unticked the text "Null_YVS_Can_Not_Set;" remains and the choice of none survives a
// restart.
const char* const kNullEntry = "Null_YVS_Can_Not_Set";

namespace {

const char* const kDefaultDlls = "YvCameraControl;ZURuzIVadareVAV;ViVid3aDO;YvCamLVision";

// An empty list or path here means not loaded yet.
struct State {
    std::unique_ptr<QSettings> settings;
    QStringList typeList;
    QStringList selectedDlls;
    QString searchText;
    QString serverIni;
    // Meaningful only after serverIniLocked() has run; it also decides which folder the default
    // log file is in.
    bool serviceFile = false;
    QString logFile;
    bool logFileKnown = false;
};

State& state()
{
    static State s;
    return s;
}

// The tail thread reads settings too; one object is shared, so every access locks.
QRecursiveMutex& pathMutex()
{
    // Recursive because accessors call each other under the lock: ToggleLogType() calls
    // GetLogTypeList(), which calls LogViewerSettings(), and each of them locks.
    static QRecursiveMutex m;
    return m;
}

QString key(const char* name)
{
    return QStringLiteral("Common/") + QLatin1String(name);
}

QString joinList(const QStringList& list)
{
    QString out;
    // Each entry gets a separator, the last one too: "Warning" and "Info" become "Warning;Info;".
    // splitList() skips the empty part this leaves. An entry containing a semicolon would come
    // back as two.
    for (const QString& entry : list)
        out += entry + QLatin1Char(';');
    return out;
}

QStringList splitList(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The caller must hold the lock. The service's file wins if it exists; otherwise a file in the
// temporary folder is used, and created with starting values if absent. The path is returned even
// when that creation fails.
QString serverIniLocked()
{
    State& s = state();
    if (!s.serverIni.isEmpty())
        return s.serverIni;
    const QString common = YVSInterface::commonFilesPath() + QStringLiteral("/TQLV/Service/LogServer.ini");
    if (QFileInfo::exists(common)) {
        s.serviceFile = true;
        s.serverIni = common;
        return s.serverIni;
    }
    s.serviceFile = false;
    s.serverIni = YVSInterface::systemTemp() + QStringLiteral("/TQSdkLog/LogServer.ini");
    if (!QFileInfo::exists(s.serverIni)) {
        QFile file(s.serverIni);
        // Opening for writing creates the file but not its folder, so the starting values are
        // written only if the folder is there.
        if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
            file.close();
            QSettings ini(s.serverIni, QSettings::IniFormat);
            ini.setValue(QStringLiteral("File/FileSize"), 10);
            ini.setValue(QStringLiteral("Level/LogLevel"), 7);
        }
    }
    return s.serverIni;
}

} // namespace

// The lock ends on return while the reference lives on, so callers hold the lock themselves for as
// long as they use it.
QSettings& LogViewerSettings()
{
    QMutexLocker lock(&pathMutex());
    State& s = state();
    if (!s.settings)
        s.settings.reset(new QSettings(
            YVSInterface::programDataPath() + QStringLiteral("/LogViewerSetting.ini"), QSettings::IniFormat));
    return *s.settings;
}

bool GetIsAscendSort()
{
    QMutexLocker lock(&pathMutex());
    return LogViewerSettings().value(key("IsAscendSort"), 0).toInt() > 0;
}
void SetIsAscendSort(bool ascend)
{
    QMutexLocker lock(&pathMutex());
    LogViewerSettings().setValue(key("IsAscendSort"), ascend ? 1 : 0);
}
bool GetIsStayOnTop()
{
    QMutexLocker lock(&pathMutex());
    return LogViewerSettings().value(key("IsStayOnTop"), 0).toInt() > 0;
}
void SetIsStayOnTop(bool onTop)
{
    QMutexLocker lock(&pathMutex());
    LogViewerSettings().setValue(key("IsStayOnTop"), onTop ? 1 : 0);
}
int GetMaximumCount()
{
    QMutexLocker lock(&pathMutex());
    return LogViewerSettings().value(key("MaximumCount"), 1000).toInt();
}
void SetMaximumCount(int count)
{
    QMutexLocker lock(&pathMutex());
    LogViewerSettings().setValue(key("MaximumCount"), count);
}
int GetUpdateMilliSecond()
{
    QMutexLocker lock(&pathMutex());
    return LogViewerSettings().value(key("UpdateMilliSecond"), 1000).toInt();
}
void SetUpdateMilliSecond(int ms)
{
    QMutexLocker lock(&pathMutex());
    LogViewerSettings().setValue(key("UpdateMilliSecond"), ms);
}

int GetEnableSettingCount()
{
    QMutexLocker lock(&pathMutex());
    QSettings& settings = LogViewerSettings();
    QString text = settings.value(key("EnableSettingCount")).toString();
    if (text.isEmpty()) {
        // The default is written out at the first read, so it appears in the file for editing. The
        // tail run multiplies this count by 500 bytes to choose where to start: 100000 lines reach
        // back 50,000,000 bytes.
        settings.setValue(key("EnableSettingCount"), 100000);
        text = settings.value(key("EnableSettingCount")).toString();
    }
    // Text that is not a number gives 0.
    return text.toInt(nullptr, 10);
}

QStringList GetLogTypeList()
{
    QMutexLocker lock(&pathMutex());
    State& s = state();
    if (s.typeList.isEmpty()) {
        s.typeList = splitList(LogViewerSettings().value(key("LogTypeList")).toString());
        if (s.typeList.isEmpty())
            s.typeList = QStringList{
                QStringLiteral("Warning"), QStringLiteral("Info"), QStringLiteral("Error"), QLatin1String(kNullEntry)};
    }
    return s.typeList;
}

void ToggleLogType(const QString& type, bool checked)
{
    QMutexLocker lock(&pathMutex());
    // Called for its side effect: it fills the list in the state, so the change starts from the
    // stored or default types and not from an empty list.
    GetLogTypeList();
    QStringList& list = state().typeList;
    if (!checked || list.contains(type))
        list.removeOne(type);
    else
        list.append(type);
    LogViewerSettings().setValue(key("LogTypeList"), joinList(list));
}

QStringList GetAllDllList()
{
    QMutexLocker lock(&pathMutex());
    QSettings& settings = LogViewerSettings();
    QString text = settings.value(key("AllDllList")).toString();
    if (text.isEmpty()) {
        text = QLatin1String(kDefaultDlls);
        settings.setValue(key("AllDllList"), text);
    }
    return splitList(text);
}

void SetAllDllList(const QStringList& names)
{
    QMutexLocker lock(&pathMutex());
    LogViewerSettings().setValue(key("AllDllList"), joinList(names));
}

QStringList GetBuiltInDllList()
{
    return splitList(QLatin1String(kDefaultDlls));
}

QStringList GetSelectedDllList()
{
    QMutexLocker lock(&pathMutex());
    State& s = state();
    if (s.selectedDlls.isEmpty()) {
        // Reading falls back to the built-in names plus the placeholder, so removing those names
        // one by one never empties the list.
        s.selectedDlls = splitList(LogViewerSettings().value(key("SelectedDllList")).toString());
        if (s.selectedDlls.isEmpty())
            s.selectedDlls = GetBuiltInDllList() << QLatin1String(kNullEntry);
    }
    return s.selectedDlls;
}

void SetSelectedDllList(const QStringList& names)
{
    QMutexLocker lock(&pathMutex());
    state().selectedDlls = names;
    LogViewerSettings().setValue(key("SelectedDllList"), joinList(names));
}

QString GetSearchText()
{
    QMutexLocker lock(&pathMutex());
    return state().searchText;
}
void SetSearchText(const QString& text)
{
    QMutexLocker lock(&pathMutex());
    state().searchText = text;
}

QString GetLogServerIniPath()
{
    QMutexLocker lock(&pathMutex());
    return serverIniLocked();
}

int GetFileSize()
{
    QMutexLocker lock(&pathMutex());
    // 1 is returned if the key is missing, whereas a file created here starts with 10.
    return QSettings(GetLogServerIniPath(), QSettings::IniFormat).value(QStringLiteral("File/FileSize"), 1).toInt();
}

void SetFileSize(int megabytes)
{
    QMutexLocker lock(&pathMutex());
    // The temporary object writes the value to the file when it is destroyed at the end of the
    // statement.
    QSettings(GetLogServerIniPath(), QSettings::IniFormat).setValue(QStringLiteral("File/FileSize"), megabytes);
}

int GetLogLevel()
{
    // The mask keeps the lowest three bits, so a stored 15 reads as 7 and 8 reads as 0.
    QMutexLocker lock(&pathMutex());
    return QSettings(GetLogServerIniPath(), QSettings::IniFormat).value(QStringLiteral("Level/LogLevel"), 0).toInt()
        & 7;
}

void SetLogLevel(int level)
{
    QMutexLocker lock(&pathMutex());
    QSettings(GetLogServerIniPath(), QSettings::IniFormat).setValue(QStringLiteral("Level/LogLevel"), level);
}

QString GetLogFileName()
{
    QMutexLocker lock(&pathMutex());
    State& s = state();
    if (s.logFileKnown)
        return s.logFile;
    // Run for its effect on serviceFile, which the choice below reads. A name given in the
    // settings takes precedence over both default folders.
    serverIniLocked();
    const QString named = LogViewerSettings().value(key("LogFileName")).toString();
    if (!named.isEmpty())
        s.logFile = named;
    else if (s.serviceFile)
        s.logFile = YVSInterface::userDataPath() + QStringLiteral("/TQSdkLog/SDK_00.log");
    else
        s.logFile = YVSInterface::systemTemp() + QStringLiteral("/TQSdkLog/SDK_00.log");
    s.logFileKnown = true;
    return s.logFile;
}

namespace LogViewerSettingTest {
void reset()
{
    QMutexLocker lock(&pathMutex());
    // Replacing the state also destroys the settings object, so a reference from
    // LogViewerSettings() must not be kept across this call. The next access loads everything
    // again.
    state() = State();
}
} // namespace LogViewerSettingTest
