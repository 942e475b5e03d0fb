#ifndef YVSINTERFACE_H
#define YVSINTERFACE_H

// The utility library: folders, language, text encodings, conversions, error
// texts, the formula calculator, file dialogs, system facts and logging set-up.
// Every function is thread-safe; none shows UI except the file dialogs.

#include <QFileDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QWidget;

enum _ENCODING_TYPE_ {
    ENCODING_TYPE_UTF8 = 0,
    ENCODING_TYPE_LOCAL = 1,
};

enum YVSSystemType {
    YVS_SYSTEM_TYPE_OTHER = 0,
    YVS_SYSTEM_TYPE_WINXP = 1,
};

enum YVSSystemName {
    YVS_SYSTEM_NAME_UNKNOWN = 0,
    YVS_SYSTEM_NAME_WIN7 = 1, // selects the adapter keyword "Jumboframe"
    YVS_SYSTEM_NAME_WINXP = 8, // no stay-on-top control in the log viewer
    YVS_SYSTEM_NAME_LINUX = 100,
};

namespace YVSInterface {

// ---- folders (no trailing separator, "/" separators, created on first request)
QString programDataPath();
QString userDataPath();
QString commonFilesPath();
QString localPath();
QString systemTemp();
QString appName();
// Folder of the per-user sockets programs talk over (created 0700); empty, with a
// warning in the log, when there is none or it is not this user's own 0700 folder.
QString runtimePath();
// Folder of the suite's own programs: this program's folder.
QString programFolder();

// ---- language: "CH" or "ENG"
QString language();
void setLanguage(const QString& lang);

// ---- versions
QString softwareVersion(); // suite version, file-name safe, e.g. "1.2.0.0"
QString curExeVersion(); // "V" + the running program's version

// ---- text encoding
void SetEncodingType(int type);
int encodingType();
QString GetEncodeQStringFromUnChar(const unsigned char* data, int len = -1);
QString GetEncodeQStringFromChar(const char* data, int len = -1);
int CovertEncodeCharFromQString(const QString& text, char* buf, int size);
QString char2QStringLocale(const char* data, int len = -1);
QString char2QString(const char* data, int len, const char* codec);
QString uchar2QString(const unsigned char* data, int len, const char* codec);
int string2Uchar(const QString& text, unsigned char* buf, int len, const char* codec);
int string2UcharLocale(const QString& text, unsigned char* buf, int len);
QString cutString(const QString& text, int maxBytes, const char* codec);
void RemoveIllegalChar(QString& text);

// ---- addresses (first octet in the most significant byte)
quint32 strIP2IntIP(const QString& ip);
QString numIP2StrIP(int ip);
bool CheckIpAble(const QString& ip);
bool CheckSubnetMask(const QString& mask);
QString int2StringMacAddress(quint32 high, quint32 low);
QString int64_2StringMacAddress(quint64 mac);

// ---- numbers, hex, bits
QString toHexadecimalString(quint32 low, quint32 high, int digits);
QString Int2HexNumberQString(int value);
quint32 HexNumberQString2Int(const QString& text);
qint64 string2Int(const QString& text);
bool testFlag(quint64 bits, quint64 set);

// ---- error codes and texts
int SDKCode2YVSCode(int sdkCode);
QString GenerateYVSErrorDesc(int suiteCode);
QString GenerateSDKCode(int suiteCode);

// ---- formula calculator (GenICam SwissKnife/Converter grammar)
// On failure sets ok = false and returns 0; on success leaves ok unchanged.
double Compute(const char* utf8Formula, bool& ok);
// Substitutes whole identifiers from vars; ok (when given) is set either way.
double Compute(const QString& formula, const QMap<QString, double>& vars, bool* ok = nullptr);
// Integer semantics (truncating "/"), for address formulas.
qint64 ComputeInt(const char* utf8Formula, bool& ok);
// Message of the last failure on this thread; "" before any failure.
const char* GetCalculatorErro();

// ---- file dialogs ("" on cancel)
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
    QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options());
QString getSaveFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& defaultName, const QString& filter);
// A folder (directories only), answered by the same seam as the file dialogs.
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);
void setFileDialogDefaultPath(const QString& path);

// ---- folder tests
bool testDirPermission(const QString& path, bool isFilePath);
bool isSupportDir(const QString& path);

// ---- system facts (display texts)
int systemType();
int systemName();
QString availbleMmeory();
QString totalMmeory();
QString cpu();
QString numOfCpu();
QString byteOrder();
QString operatingSys();
QString graphicsChips();
QString resolution();

// ---- edition and device filters (UtilKit.ini)
bool isNeutralVision();
QString basicFeatureFilter();
int vendorFilterState();
int modelFilterState();
void setVendorFilterState(const int& state);
void setModelFilterState(const int& state);
QString vendorFilterInclude();
QString vendorFilterExclude();
QString modelFilterInclude();
QString modelFilterExclude();
void setVendorFilterInclude(const QString& list);
void setVendorFilterExclude(const QString& list);
void setModelFilterInclude(const QString& list);
void setModelFilterExclude(const QString& list);

// ---- batch tools
unsigned toolsSupportNum();

// ---- processes (same user only)
qint64 processID(const QString& name, QList<qint64>& ids);
void killProcess(const QString& name);
// Processes whose executable's file name is exactly that name (case-sensitive).
int processCountByFileName(const QString& fileName);

// ---- messages to the tool programs
// verb: "LANG", "CLOSE", "RAISE", "TITLE" or a raw "MSG <id> <wParam> <lParam>".
// False when the program does not run or does not answer in time.
bool sendToolMessage(const QString& programBaseName, const QString& verb, int timeoutMs = 5000);
// One request line to a running program; its reply line, "" when none.
QString toolRequest(const QString& programBaseName, const QString& line, int timeoutMs = 5000);
// The socket a program listens on for these messages.
QString toolSocketPath(const QString& programBaseName);

// ---- program windows by title (a main window's title is its address)
// The socket name of the running program whose main window has exactly this
// title, asking every socket of the runtime folder for its title (perSocketMs
// each); "" when none. Own sockets are skipped on the GUI thread, which serves them.
QString findToolWindow(const QString& title, int perSocketMs = 100);
// By the Chinese title first, then by the English one.
QString findToolWindow(const QString& chineseTitle, const QString& englishTitle, int perSocketMs = 100);
// Sends "MSG <id> <wParam> <lParam>" to a window found above; true only when it
// answered DONE within timeoutMs (a hung program never blocks the sender longer).
bool sendWindowMessage(const QString& window, int id, qint64 wParam, qint64 lParam, int timeoutMs = 5000);
// Restores and raises that window; true when it answered DONE.
bool raiseWindow(const QString& window, int timeoutMs = 5000);

// ---- ping (no shell, no name lookups; answered = exit code 0)
bool pingAnswers(const QString& ipv4, int timeoutMs = 30000);
// Whether the ping program can be started here; without it pingAnswers is
// false for every address, which a caller must not take for "free".
bool pingAvailable();

// ---- logging
void initLog4qtConfig(const QString& confPath);

// ---- test seams (in-process overrides; reset with resetAll)
namespace Test {
enum Folder { ProgramData, UserData, CommonFiles, Local, Temp, Runtime };
void setFolder(Folder folder, const QString& path); // "" drops the override
void setProcRoot(const QString& root); // fixture /proc
void setSysRoot(const QString& root); // fixture /sys
void setProgramFolder(const QString& folder); // "" drops the override
void setFact(const QString& name, const QString& text); // "" drops the override
void setPingResponder(std::function<bool(const QString&)> responder);

struct FileRequest {
    bool save = false;
    QString caption;
    QString dir;
    QString filter;
    QString defaultName;
};
void setFileDialogHandler(std::function<QString(const FileRequest&)> handler);
void pushFileAnswer(const QString& answer);
QList<FileRequest> fileDialogLog();
void resetAll();
} // namespace Test

} // namespace YVSInterface

#endif // YVSINTERFACE_H
