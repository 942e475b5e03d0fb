/*
 * Resolves the suite's folders, keeps the shared settings in UtilKit.ini and converts addresses
 * and numbers to and from text. A folder request goes through folder(), which tries a test
 * override, environment variables and a per-user default in that order; the settings functions sit
 * on top of it, since the ini file lives in the ProgramData folder. The overrides set through Test
 * are held in one State behind one mutex. That mutex is not recursive, so nothing that resolves a
 * folder or touches the ini file may be called while holding it. Conversions keep no state and
 * report bad text as 0 or false.
 */
#include "YVSInterface.h"
#include "YVSInterface_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace YVSInterface {

namespace {

// Sub-folders below TQLV_ROOT, one per folder function.
struct FolderInfo {
    const char* rootName;
    const char* envName;
};
// Indexed directly by Test::Folder, so the rows must keep the order of that enum; a folder added
// there needs a row at the same position here.
const FolderInfo kFolders[] = {
    {"ProgramData", "TQLV_PROGRAMDATA_DIR"},
    {"UserData", "TQLV_USERDATA_DIR"},
    {"CommonFiles", "TQLV_COMMONFILES_DIR"},
    {"Local", "TQLV_LOCAL_DIR"},
    {"Temp", "TQLV_TEMP_DIR"},
    {"Runtime", "TQLV_RUNTIME_DIR"},
};

const char kDefaultLanguage[] = "ENG";
const unsigned kDefaultToolsSupportNum = 32;
const char kDefaultBasicFeatureFilter[] = "TQLV";

struct State {
    QMutex mutex;
    // Keyed by the Test::Folder value; a folder without an entry is resolved from the environment.
    QHash<int, QString> folderOverrides;
    QHash<QString, QString> facts;
    QString procRoot;
    QString sysRoot;
    QString programFolder;
    std::function<bool(const QString&)> pingResponder;
    std::function<QString(const Test::FileRequest&)> fileHandler;
    // Consumed from the front, one per dialog request, before fileHandler is asked.
    QStringList fileAnswers;
    // Grows with each request passed to nextFileAnswer until resetAll empties it.
    QList<Test::FileRequest> fileLog;
};

// A function-local static is built on first use, and by one thread only, so callers need not care
// about the order in which static objects are initialised.
State& state()
{
    static State s;
    return s;
}

// Gives paths one spelling, so that "/" plus a name can be appended: "/a/b/../c/" becomes "/a/c".
// The size test keeps the root "/" from being cut to an empty string.
QString cleanFolder(QString path)
{
    path = QDir::fromNativeSeparators(QDir::cleanPath(path));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString xdgHome(const char* env, const char* fallbackBelowHome)
{
    const QString v = qEnvironmentVariable(env);
    // A relative value is ignored, as the XDG base directory rules ask; it would otherwise depend
    // on the working folder.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

// A folder of this user's own that nobody else may enter, reached through no link.
bool isPrivateFolder(const QString& path)
{
    // lstat does not follow a link at the end of the path, so a link to a suitable folder fails
    // S_ISDIR. The mask 0777 compares the permission bits alone: 0750 is refused, while a
    // set-group-ID bit does not matter.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 0777) == 0700;
}

QString defaultFolder(Test::Folder f)
{
    switch (f) {
    case Test::ProgramData:
        return xdgHome("XDG_CONFIG_HOME", ".config") + "/TQLV";
    case Test::UserData:
        return xdgHome("XDG_DATA_HOME", ".local/share") + "/TQLV";
    case Test::CommonFiles:
        return QStringLiteral("/opt");
    case Test::Local:
        return xdgHome("XDG_STATE_HOME", ".local/state") + "/TQLV";
    // The log service's root; a per-user folder, never the world-writable /tmp.
    case Test::Temp:
        return xdgHome("XDG_CACHE_HOME", ".cache") + "/TQLV/Temp";
    case Test::Runtime: {
        // Whoever owns or may write the folder above could swap ours for one of theirs.
        const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
            // A rejected XDG_RUNTIME_DIR does not end the search: it is logged and the folder
            // below the temporary path is tried next.
            if (isPrivateFolder(xdg))
                return xdg + "/tqlv";
            qWarning("XDG_RUNTIME_DIR %s is not used: not this user's own of mode 0700", qUtf8Printable(xdg));
        }
        // Else where Qt would make one without XDG_RUNTIME_DIR; none when that is not private.
        const struct passwd* pw = ::getpwuid(::geteuid());
        // A user ID may have no passwd entry, as in some containers; the number then stands in for
        // the name, e.g. "runtime-1000".
        const QString user = pw ? QFile::decodeName(pw->pw_name) : QString::number(::geteuid());
        const QString base = QDir::tempPath() + QStringLiteral("/runtime-") + user;
        ::mkdir(QFile::encodeName(base).constData(), 0700);
        // The result of mkdir is not needed: it fails when the folder is already there, and this
        // check decides in both cases whether the folder can be used.
        return isPrivateFolder(base) ? base + "/tqlv" : QString();
    }
    }
    return QString();
}

// The first non-empty source wins: test override, the folder's own variable, TQLV_ROOT plus its
// sub-folder, then the default. With TQLV_ROOT=/srv/t and TQLV_TEMP_DIR unset, Temp gives
// "/srv/t/Temp". Only Runtime can come back empty, so its callers must check for that.
QString folder(Test::Folder f)
{
    State& s = state();
    QString path;
    {
        // The lock covers just the lookup and is released before the slower file system calls.
        QMutexLocker lock(&s.mutex);
        path = s.folderOverrides.value(f);
    }
    if (path.isEmpty())
        path = qEnvironmentVariable(kFolders[f].envName);
    if (path.isEmpty()) {
        const QString root = qEnvironmentVariable("TQLV_ROOT");
        if (!root.isEmpty())
            path = root + QLatin1Char('/') + QLatin1String(kFolders[f].rootName);
    }
    if (path.isEmpty())
        path = defaultFolder(f);
    if (f == Test::Runtime && path.isEmpty()) {
        qWarning("No runtime folder for the programs' sockets: XDG_RUNTIME_DIR is not set and none can be made");
        return QString();
    }
    path = cleanFolder(path);

    // A missing folder is created with its parents. mkpath follows the umask, which usually leaves
    // a folder readable by others, so a new runtime folder is narrowed to 0700; an existing one
    // keeps its mode and has to pass the test below as it is.
    if (!QFileInfo(path).isDir()) {
        QDir().mkpath(path);
        // Sockets live in the runtime folder: private to the user.
        if (f == Test::Runtime)
            ::chmod(QFile::encodeName(path).constData(), 0700);
    }
    // Applies whichever source named the path, so a test override or TQLV_RUNTIME_DIR must also
    // point to a 0700 folder of this user.
    if (f == Test::Runtime) {
        // Another user's folder, or one others may enter, could hold a stranger's socket.
        struct stat st;
        const QByteArray name = QFile::encodeName(path);
        const char* why = nullptr;
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            why = "not a folder";
        else if (st.st_uid != ::geteuid())
            why = "not owned by this user";
        else if ((st.st_mode & 0777) != 0700)
            why = "not of mode 0700";
        if (why) {
            qWarning("The runtime folder %s is not used: %s", name.constData(), why);
            return QString();
        }
    }
    return path;
}

// The default stands in for a missing key only; a value that is not a number reads as 0. The file
// is opened anew per call, so changes made by other programs are picked up.
int iniInt(const char* key, int defaultValue)
{
    QSettings ini(Internal::utilKitIni(), QSettings::IniFormat);
    return ini.value(QLatin1String(key), defaultValue).toInt();
}

// A hand-written value containing commas must be quoted: QSettings reads bare commas as a list,
// and a list of several items turns into an empty string here. Values written through setIni are
// quoted by QSettings itself.
QString iniString(const char* key, const QString& defaultValue)
{
    QSettings ini(Internal::utilKitIni(), QSettings::IniFormat);
    return ini.value(QLatin1String(key), defaultValue).toString();
}

void setIni(const char* key, const QVariant& value)
{
    QSettings ini(Internal::utilKitIni(), QSettings::IniFormat);
    ini.setValue(QLatin1String(key), value);
    // Writes the change out at once, so that other running programs can read it.
    ini.sync();
}

// One decimal part of an address: 1 to 3 digits, 0..255.
const QRegularExpression& ipPattern()
{
    // Compiled once and shared. It checks the digit count only; the upper limit of 255 is tested
    // in parseIp.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    return re;
}

// Leaves *value untouched on failure. Parts are read as decimal even with leading zeros, so "010"
// is 10.
bool parseIp(const QString& text, quint32* value)
{
    const QRegularExpressionMatch m = ipPattern().match(text);
    if (!m.hasMatch())
        return false;
    quint32 v = 0;
    for (int i = 1; i <= 4; ++i) {
        const int part = m.captured(i).toInt();
        if (part > 255)
            return false;
        v = (v << 8) | quint32(part);
    }
    *value = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------- folders

QString programDataPath()
{
    return folder(Test::ProgramData);
}
QString userDataPath()
{
    return folder(Test::UserData);
}
QString commonFilesPath()
{
    return folder(Test::CommonFiles);
}
QString localPath()
{
    return folder(Test::Local);
}
QString systemTemp()
{
    return folder(Test::Temp);
}
// Unlike the other folders, this one is neither cleaned nor created; it is where the running
// executable lies unless a test says otherwise.
QString programFolder()
{
    QMutexLocker lock(&state().mutex);
    return state().programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : state().programFolder;
}

QString runtimePath()
{
    return folder(Test::Runtime);
}

QString appName()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QFileInfo(QFile::decodeName(QFile::encodeName(QCoreApplication::applicationFilePath())))
                   .completeBaseName();
    if (name.isEmpty()) {
        // Last resort that needs no application object: the kernel keeps this link to the running
        // executable.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        name = QFileInfo(exe).fileName();
    }
    return name;
}

// ---------------------------------------------------------------- language

// The language is a top-level key, which QSettings keeps under "[General]", so a
// hand-written "[General] Language=CH" is read. Earlier files held it in a group named
// General, which QSettings spells "[%General]"; that form is moved once when found.
const char kLanguageKey[] = "Language";
const char kOldLanguageKey[] = "General/Language";

// Narrows any text to the two supported values. The comparison is case-sensitive, so "ch" and an
// empty string both give "ENG".
QString normalLanguage(const QString& lang)
{
    return lang == QLatin1String("CH") ? QStringLiteral("CH") : QStringLiteral("ENG");
}

QString language()
{
    // Read every time: a tool told of a language change reloads from here.
    QSettings ini(Internal::utilKitIni(), QSettings::IniFormat);
    // Reading can therefore write the file, but just once: after the move the new key exists and
    // this branch is skipped. If both keys are present, the new one wins.
    if (!ini.contains(QLatin1String(kLanguageKey)) && ini.contains(QLatin1String(kOldLanguageKey))) {
        const QString old = ini.value(QLatin1String(kOldLanguageKey)).toString();
        ini.remove(QLatin1String(kOldLanguageKey));
        ini.setValue(QLatin1String(kLanguageKey), normalLanguage(old));
        ini.sync();
        return normalLanguage(old);
    }
    return normalLanguage(ini.value(QLatin1String(kLanguageKey), QLatin1String(kDefaultLanguage)).toString());
}

void setLanguage(const QString& lang)
{
    QSettings ini(Internal::utilKitIni(), QSettings::IniFormat);
    // Drops the old form too, so that one entry for the language remains.
    ini.remove(QLatin1String(kOldLanguageKey));
    ini.setValue(QLatin1String(kLanguageKey), normalLanguage(lang));
    ini.sync();
}

// ---------------------------------------------------------------- versions

QString softwareVersion()
{
    return QStringLiteral(TQLV_SOFTWARE_VERSION);
}

QString curExeVersion()
{
    QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty())
        v = softwareVersion();
    return QLatin1Char('V') + v;
}

// ---------------------------------------------------------------- addresses

quint32 strIP2IntIP(const QString& ip)
{
    quint32 v = 0;
    return parseIp(ip, &v) ? v : 0;
}

QString numIP2StrIP(int ip)
{
    const quint32 v = quint32(ip);
    return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 0xFF).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

bool CheckIpAble(const QString& ip)
{
    quint32 v = 0;
    return parseIp(ip, &v);
}

bool CheckSubnetMask(const QString& mask)
{
    quint32 v = 0;
    if (!parseIp(mask, &v))
        return false;
    // Contiguous leading ones: the inverted mask plus one is a power of two.
    const quint32 inv = ~v;
    return (inv & (inv + 1)) == 0;
}

QString int64_2StringMacAddress(quint64 mac)
{
    QStringList parts;
    // Takes the lower 48 bits from the top byte down and ignores the 16 above: 0x1A2B gives
    // "00:00:00:00:1A:2B".
    for (int shift = 40; shift >= 0; shift -= 8)
        parts << QStringLiteral("%1").arg((mac >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

QString int2StringMacAddress(quint32 high, quint32 low)
{
    // high carries the first two bytes in its lower half. It is widened before the shift because
    // shifting a 32-bit value by 32 is undefined.
    return int64_2StringMacAddress((quint64(high & 0xFFFF) << 32) | low);
}

// ---------------------------------------------------------------- numbers

QString toHexadecimalString(quint32 low, quint32 high, int digits)
{
    const quint64 v = (quint64(high) << 32) | low;
    QString text = QString::number(v, 16).toUpper();
    if (digits > 0 && text.size() < digits)
        text = QString(digits - text.size(), QLatin1Char('0')) + text;
    return text;
}

QString Int2HexNumberQString(int value)
{
    // Shown as its 32-bit pattern, so -1 becomes "0xFFFFFFFF".
    return QStringLiteral("0x") + QString::number(quint32(value), 16).toUpper();
}

quint32 HexNumberQString2Int(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    // At most eight digits fit in 32 bits, so the conversion below cannot overflow. The pattern
    // also refuses signs, which toUInt would partly accept.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    if (!hex.match(t).hasMatch())
        return 0;
    return t.toUInt(nullptr, 16);
}

// Guesses the base from the text: "0x10" is 16, "10" is 10 and "1F" is 31, since only digits are
// tried as decimal first. A minus sign works with decimal only, so "-1F" gives 0.
qint64 string2Int(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    static const QRegularExpression dec(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^(0[xX])?[0-9A-Fa-f]+$"));
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Read as unsigned so that full 64-bit patterns fit: sixteen F digits come out as -1.
        if (hex.match(t).hasMatch())
            v = qint64(t.mid(2).toULongLong(&ok, 16));
    } else if (dec.match(t).hasMatch()) {
        v = t.toLongLong(&ok, 10);
    } else if (hex.match(t).hasMatch()) {
        v = qint64(t.toULongLong(&ok, 16));
    }
    // ok is still false when no pattern matched and when the number overflows, so both give 0, the
    // same as a real zero.
    return ok ? v : 0;
}

// The bits asked for come first, the set to search second, and all of them must be present: bits 6
// in set 2 is false, bits 2 in set 6 is true.
bool testFlag(quint64 bits, quint64 set)
{
    // As QFlags::testFlag: a zero flag is only held by an empty set.
    return (set & bits) == bits && (bits != 0 || set == 0);
}

// ---------------------------------------------------------------- edition, filters, tools

bool isNeutralVision()
{
    return iniInt("Edition/Neutral", 0) != 0;
}
QString basicFeatureFilter()
{
    return iniString("Edition/BasicFeatureFilter", QLatin1String(kDefaultBasicFeatureFilter));
}

int vendorFilterState()
{
    return iniInt("DeviceFilter/VendorState", 0);
}
int modelFilterState()
{
    return iniInt("DeviceFilter/ModelState", 0);
}
void setVendorFilterState(const int& state)
{
    setIni("DeviceFilter/VendorState", state);
}
void setModelFilterState(const int& state)
{
    setIni("DeviceFilter/ModelState", state);
}
QString vendorFilterInclude()
{
    return iniString("DeviceFilter/VendorInclude", QString());
}
QString vendorFilterExclude()
{
    return iniString("DeviceFilter/VendorExclude", QString());
}
QString modelFilterInclude()
{
    return iniString("DeviceFilter/ModelInclude", QString());
}
QString modelFilterExclude()
{
    return iniString("DeviceFilter/ModelExclude", QString());
}
void setVendorFilterInclude(const QString& list)
{
    setIni("DeviceFilter/VendorInclude", list);
}
void setVendorFilterExclude(const QString& list)
{
    setIni("DeviceFilter/VendorExclude", list);
}
void setModelFilterInclude(const QString& list)
{
    setIni("DeviceFilter/ModelInclude", list);
}
void setModelFilterExclude(const QString& list)
{
    setIni("DeviceFilter/ModelExclude", list);
}

// The environment goes before the ini file. Zero, negative or non-numeric values in either are
// passed over, so the result is at least 1.
unsigned toolsSupportNum()
{
    bool ok = false;
    const unsigned env = qEnvironmentVariable("TQLV_TOOLS_SUPPORT_NUM").toUInt(&ok);
    if (ok && env > 0)
        return env;
    const int v = iniInt("Tools/SupportNum", int(kDefaultToolsSupportNum));
    return v > 0 ? unsigned(v) : kDefaultToolsSupportNum;
}

// ---------------------------------------------------------------- internals and seams

namespace Internal {

// Follows the ProgramData folder, so a test that overrides that folder also gets its own settings
// file.
QString utilKitIni()
{
    return programDataPath() + QStringLiteral("/UtilKit.ini");
}

QString factOverride(const QString& name)
{
    QMutexLocker lock(&state().mutex);
    return state().facts.value(name);
}

QString procRoot()
{
    QMutexLocker lock(&state().mutex);
    return state().procRoot.isEmpty() ? QStringLiteral("/proc") : state().procRoot;
}

QString sysRoot()
{
    QMutexLocker lock(&state().mutex);
    return state().sysRoot.isEmpty() ? QStringLiteral("/sys") : state().sysRoot;
}

// Hands out a copy, so the caller can run it without holding the lock.
std::function<bool(const QString&)> pingResponder()
{
    QMutexLocker lock(&state().mutex);
    return state().pingResponder;
}

// Logs the request first, even when there is no answer. False means that neither a queued answer
// nor a handler exists and *answer is unchanged; an empty answer still returns true and stands for
// a cancelled dialog.
bool nextFileAnswer(const Test::FileRequest& request, QString* answer)
{
    std::function<QString(const Test::FileRequest&)> handler;
    {
        QMutexLocker lock(&state().mutex);
        state().fileLog.append(request);
        if (!state().fileAnswers.isEmpty()) {
            *answer = state().fileAnswers.takeFirst();
            return true;
        }
        // Copied here and called after the lock is released, because a handler that itself uses a
        // Test function, such as pushFileAnswer, would otherwise deadlock.
        handler = state().fileHandler;
    }
    if (handler) {
        *answer = handler(request);
        return true;
    }
    return false;
}

bool fileDialogsNonInteractive()
{
    // The variables must hold a non-zero integer; unset or text such as "yes" counts as 0. Without
    // an application object no dialog could be shown anyway.
    return qEnvironmentVariableIntValue("UTILKIT_NONINTERACTIVE") != 0
        || qEnvironmentVariableIntValue("SKINCTRL_NONINTERACTIVE") != 0 || QCoreApplication::instance() == nullptr;
}

} // namespace Internal

namespace Test {

void setFolder(Folder f, const QString& path)
{
    QMutexLocker lock(&state().mutex);
    if (path.isEmpty())
        state().folderOverrides.remove(f);
    else
        state().folderOverrides.insert(f, path);
}

void setProcRoot(const QString& root)
{
    QMutexLocker lock(&state().mutex);
    state().procRoot = root;
}

void setSysRoot(const QString& root)
{
    QMutexLocker lock(&state().mutex);
    state().sysRoot = root;
}

void setProgramFolder(const QString& folder)
{
    QMutexLocker lock(&state().mutex);
    state().programFolder = folder;
}

void setFact(const QString& name, const QString& text)
{
    QMutexLocker lock(&state().mutex);
    if (text.isEmpty())
        state().facts.remove(name);
    else
        state().facts.insert(name, text);
}

void setPingResponder(std::function<bool(const QString&)> responder)
{
    QMutexLocker lock(&state().mutex);
    state().pingResponder = std::move(responder);
}

void setFileDialogHandler(std::function<QString(const FileRequest&)> handler)
{
    QMutexLocker lock(&state().mutex);
    state().fileHandler = std::move(handler);
}

void pushFileAnswer(const QString& answer)
{
    QMutexLocker lock(&state().mutex);
    state().fileAnswers.append(answer);
}

QList<FileRequest> fileDialogLog()
{
    QMutexLocker lock(&state().mutex);
    return state().fileLog;
}

// Clears the in-process overrides under one lock, so no other thread sees half of them gone.
// Environment variables and values already written to UtilKit.ini stay as they are.
void resetAll()
{
    QMutexLocker lock(&state().mutex);
    State& s = state();
    s.folderOverrides.clear();
    s.facts.clear();
    s.procRoot.clear();
    s.sysRoot.clear();
    s.programFolder.clear();
    s.pingResponder = nullptr;
    s.fileHandler = nullptr;
    s.fileAnswers.clear();
    s.fileLog.clear();
}

} // namespace Test

} // namespace YVSInterface
