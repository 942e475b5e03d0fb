/*
 * Keeps the client's settings in memory and mirrors them to a QSettings file. GetInstance creates
 * the single object, whose LoadConfig reads the file or, at a first start, keeps the built-in
 * values; the destructor saves. Macros expand the key tables into initialisers, reads, writes and
 * accessors, which keeps these in step. m_lock guards the values, and m_stored remembers what the
 * file holds, so that SaveConfig writes only what differs. The last part turns shortcuts into text
 * and maps keypad keys to their main-block counterparts.
 */
#include "QLocalCfg.h"

#include "LocalConfig.h"
#include "YVSInterface.h"
#include "YVSLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <exception>
#include <mutex>

namespace {

const char kDefaultLangue[] = "ENG";
const int kMinSDKBufferSize = 2;
const int kDefaultRenderGridGap = 30;
const char kDefaultRenderGridColor[] = "#FF0000";
const int kDefaultIgnoreNum = 100;

// Left undefined for other types, so a new value type in the key table fails at link time until it
// gets its own specialisation below.
template <typename T> T fromVariant(const QVariant& v);
template <> int fromVariant<int>(const QVariant& v)
{
    return v.toInt();
}
// Text is converted too: QVariant takes an empty text, "0" and "false" as false and other texts as
// true.
template <> bool fromVariant<bool>(const QVariant& v)
{
    return v.toBool();
}
template <> float fromVariant<float>(const QVariant& v)
{
    return v.toFloat();
}
template <> QString fromVariant<QString>(const QVariant& v)
{
    return v.toString();
}

// Symbols typed with Shift on a main key block; their names already say Shift.
bool isShiftedSymbol(int key)
{
    switch (key) {
    case Qt::Key_Exclam:
    case Qt::Key_QuoteDbl:
    case Qt::Key_NumberSign:
    case Qt::Key_Dollar:
    case Qt::Key_Percent:
    case Qt::Key_Ampersand:
    case Qt::Key_ParenLeft:
    case Qt::Key_ParenRight:
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
    case Qt::Key_Colon:
    case Qt::Key_Less:
    case Qt::Key_Greater:
    case Qt::Key_Question:
    case Qt::Key_At:
    case Qt::Key_AsciiCircum:
    case Qt::Key_Underscore:
    case Qt::Key_BraceLeft:
    case Qt::Key_Bar:
    case Qt::Key_BraceRight:
    case Qt::Key_AsciiTilde:
        return true;
    default:
        return false;
    }
}

bool holds(int modifiers, Qt::KeyboardModifier m)
{
    return (modifiers & int(m)) != 0;
}

// Guards the two variables below, not the settings, which have m_lock. Where both are held, this
// one is taken first, as GetInstance keeps it while loading.
std::mutex g_instanceLock;
QLocalCfg* g_instance = nullptr;
bool g_destroyed = false;

} // namespace

QLocalCfg* QLocalCfg::GetInstance()
{
    // Held through the whole load, so two threads cannot both create the object. Code reached from
    // LoadConfig must not call GetInstance, because this mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance)
        return g_instance;
    const bool late = g_destroyed;
    if (late)
        YVS_LOG_WARN(QStringLiteral("Settings requested after they were released; reloading the saved file"));
    QLocalCfg* cfg = new QLocalCfg;
    cfg->m_recreated = late;
    if (!cfg->LoadConfig()) {
        delete cfg;
        return nullptr;
    }
    g_instance = cfg;
    return g_instance;
}

void QLocalCfg::DestroyInstance()
{
    QLocalCfg* cfg = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        cfg = g_instance;
        g_instance = nullptr;
        if (cfg)
            g_destroyed = true;
    }
    // Deleted after the lock is released, because the destructor writes the file and would
    // otherwise keep other threads waiting in GetInstance for that long.
    delete cfg;
}

void QLocalCfg::ClearDestroyedMark()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    g_destroyed = false;
}

// The Default column and the shortcut rows' Modifiers and KeyCode give the state of a first start,
// when no file exists. The Absent column plays no part here.
QLocalCfg::QLocalCfg()
    : QObject(nullptr)
#define QLOCALCFG_INIT(Type, Stem, Key, Default, Absent) , m_##Stem(Default)
        QLOCALCFG_PLAIN_KEYS(QLOCALCFG_INIT)
#undef QLOCALCFG_INIT
#define QLOCALCFG_SHORTCUT_INIT(Stem, Key, Action, Modifiers, KeyCode)                                                 \
    , m_##Stem##ModifierKey(int(Modifiers)), m_##Stem##ShortcutKey(int(KeyCode))
            QLOCALCFG_SHORTCUTS(QLOCALCFG_SHORTCUT_INIT)
#undef QLOCALCFG_SHORTCUT_INIT
    , m_Langue(QLatin1String(kDefaultLangue))
    , m_RenderGridColor(QLatin1String(kDefaultRenderGridColor))
{
}

QLocalCfg::~QLocalCfg()
{
    SaveConfig();
}

bool QLocalCfg::LoadConfig()
{
    try {
        // Needed in both cases below, since GetShortcutKeyText looks up the names even when there
        // was no file.
        InitKeyNameMap();
        if (!QFileInfo::exists(LocalConfig::filePath())) {
            // First start: images go below the user's data folder.
            const QString data = YVSInterface::userDataPath() + QStringLiteral("/Data");
            QDir().mkpath(data);
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_OutputFolder.isEmpty())
                m_OutputFolder = data;
            // The constructor's values stay in force. m_stored is still empty, so the first
            // SaveConfig writes each value that valuesLocked returns.
            return true;
        }
        if (!readFile())
            return false;
        // Runs after readFile has released m_lock, which it takes itself. It supplies the default
        // keys where the file held none.
        CheckShortcutKeys();
        return true;
    } catch (const std::exception& e) {
        YVS_LOG_CRITICAL(QStringLiteral("Reading the settings failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        YVS_LOG_CRITICAL(QStringLiteral("Reading the settings failed"));
    }
    return false;
}

bool QLocalCfg::readFile()
{
    QSettings s = LocalConfig::open();
    std::lock_guard<std::mutex> lock(m_lock);
// Absent is used when the file exists but lacks the key; it may differ from Default, which holds
// when there is no file.
#define QLOCALCFG_READ(Type, Stem, Key, Default, Absent)                                                               \
    m_##Stem = fromVariant<Type>(s.value(QLatin1String(Key), QVariant::fromValue<Type>(Absent)));
    QLOCALCFG_PLAIN_KEYS(QLOCALCFG_READ)
#undef QLOCALCFG_READ
#define QLOCALCFG_READ_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                 \
    m_##Stem##ModifierKey = s.value(QStringLiteral("ModifierKey/" Key), 0).toInt();                                    \
    m_##Stem##ShortcutKey = s.value(QStringLiteral("ShortcutKey/" Key), 0).toInt();
    QLOCALCFG_SHORTCUTS(QLOCALCFG_READ_SHORTCUT)
#undef QLOCALCFG_READ_SHORTCUT

    m_SupportOtherCameraFeature = s.value(QStringLiteral("General/SupportOtherCameraFeature"), 1).toInt() > 0;
    // A missing key counts as true, while valuesLocked supplies false, so a true in the file lasts
    // only until the next save.
    m_FirstStartClient = s.value(QStringLiteral("Common/FirstStartClient"), true).toBool();
    m_Langue = s.value(QStringLiteral("Feature/Langue"), QLatin1String(kDefaultLangue)).toString();
    if (m_Langue.isEmpty())
        m_Langue = QLatin1String(kDefaultLangue);
    m_SDKBufferSize = s.value(QStringLiteral("Buffers/SDKBufferSize"), kMinSDKBufferSize).toInt();
    m_FrameShowFlag = s.value(QStringLiteral("View/FrameShowFlage"), 0).toInt();
    m_SelfDefineFrameShowFlag = s.value(QStringLiteral("View/SelfDefineFrameShowFlage"), QString()).toString();

    // Gap and colour keep their built-in values unless a text is stored.
    if (!s.value(QStringLiteral("RenderGridEditor/Gap")).toString().isEmpty())
        m_RenderGridGap = s.value(QStringLiteral("RenderGridEditor/Gap")).toInt();
    const QString color = s.value(QStringLiteral("RenderGridEditor/Color")).toString();
    if (!color.isEmpty())
        m_RenderGridColor = color;

    // valuesLocked ends each serial with a semicolon, so "A;B;" must split into A and B without an
    // empty third entry. A serial must not contain a semicolon itself.
    m_StayTopCameras
        = s.value(QStringLiteral("StayTop/Cameras"), QString()).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);

    m_CustomLayouts.clear();
    const int count = s.beginReadArray(QStringLiteral("CustomLayout"));
    for (int i = 0; i < count; ++i) {
        s.setArrayIndex(i);
        CustomLayout layout;
        layout.LayoutInfo = s.value(QStringLiteral("LayoutInfo")).toString();
        layout.LayoutName = s.value(QStringLiteral("LayoutName")).toString();
        m_CustomLayouts.append(layout);
    }
    s.endArray();
    // An empty list is stored as size 0, so this key tells an empty list from one that was never
    // written.
    m_layoutsStored = s.contains(QStringLiteral("CustomLayout/size"));
    m_storedLayouts = m_CustomLayouts;

    m_IgnoreNum = s.value(QStringLiteral("InsideParameter/IgnoreNum"), kDefaultIgnoreNum).toInt();

    // m_stored gets only keys that the file has, with the value as converted on reading. A missing
    // key therefore looks changed, and the next save writes it even when it equals the built-in
    // value.
    m_stored.clear();
    const QMap<QString, QVariant> values = valuesLocked();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (s.contains(it.key()))
            m_stored.insert(it.key(), it.value());
    }
    // A save marks the first start done; the file holds what was read.
    if (s.contains(QStringLiteral("Common/FirstStartClient")))
        m_stored.insert(QStringLiteral("Common/FirstStartClient"), m_FirstStartClient);
    return true;
}

// Gives the file keys with their current values. The caller must hold m_lock; taking it here would
// deadlock, since readFile and SaveConfig already hold it.
QMap<QString, QVariant> QLocalCfg::valuesLocked() const
{
    QMap<QString, QVariant> v;
#define QLOCALCFG_VALUE(Type, Stem, Key, Default, Absent)                                                              \
    v.insert(QLatin1String(Key), QVariant::fromValue<Type>(m_##Stem));
    QLOCALCFG_PLAIN_KEYS(QLOCALCFG_VALUE)
#undef QLOCALCFG_VALUE
#define QLOCALCFG_VALUE_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                \
    v.insert(QStringLiteral("ModifierKey/" Key), m_##Stem##ModifierKey);                                               \
    v.insert(QStringLiteral("ShortcutKey/" Key), m_##Stem##ShortcutKey);
    QLOCALCFG_SHORTCUTS(QLOCALCFG_VALUE_SHORTCUT)
#undef QLOCALCFG_VALUE_SHORTCUT

    // General/SupportOtherCameraFeature is read-only: never written.
    v.insert(QStringLiteral("Common/FirstStartClient"), false);
    v.insert(QStringLiteral("Feature/Langue"), m_Langue);
    v.insert(QStringLiteral("Buffers/SDKBufferSize"), m_SDKBufferSize);
    v.insert(QStringLiteral("View/FrameShowFlage"), m_FrameShowFlag);
    v.insert(QStringLiteral("View/SelfDefineFrameShowFlage"), m_SelfDefineFrameShowFlag);
    v.insert(QStringLiteral("RenderGridEditor/Gap"), m_RenderGridGap);
    v.insert(QStringLiteral("RenderGridEditor/Color"), m_RenderGridColor);

    QString stayTop;
    for (const QString& serial : qAsConst(m_StayTopCameras))
        stayTop += serial + QLatin1Char(';');
    v.insert(QStringLiteral("StayTop/Cameras"), stayTop);

    // Left out unless the last SetIgnoreNum call had changed set; otherwise the value stays in
    // memory and the file keeps its own.
    if (m_IgnoreNumChanged)
        v.insert(QStringLiteral("InsideParameter/IgnoreNum"), m_IgnoreNum);
    return v;
}

void QLocalCfg::SaveConfig()
{
    QSettings s = LocalConfig::open();
    std::lock_guard<std::mutex> lock(m_lock);
    const QMap<QString, QVariant> values = valuesLocked();
    // A key is skipped when the file still has it and its value equals the one in m_stored. If the
    // gap was read as 30 and is still 30, nothing is written; once set to 40, the key is written
    // and m_stored holds 40.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto stored = m_stored.constFind(it.key());
        // A key the file lost since it was read (the file removed or rewritten) is written again.
        if (stored != m_stored.cend() && stored.value() == it.value() && s.contains(it.key()))
            continue;
        s.setValue(it.key(), it.value());
        m_stored.insert(it.key(), it.value());
    }

    if (!m_layoutsStored || m_storedLayouts != m_CustomLayouts || !s.contains(QStringLiteral("CustomLayout/size"))) {
        // The size decides how many entries readFile takes. If the list shrinks from 3 to 2, the
        // third entry may stay in the file but is no longer read.
        s.beginWriteArray(QStringLiteral("CustomLayout"), m_CustomLayouts.size());
        for (int i = 0; i < m_CustomLayouts.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("LayoutName"), m_CustomLayouts.at(i).LayoutName);
            s.setValue(QStringLiteral("LayoutInfo"), m_CustomLayouts.at(i).LayoutInfo);
        }
        s.endArray();
        m_layoutsStored = true;
        m_storedLayouts = m_CustomLayouts;
    }
    // Write errors lose the changes silently, as the file's users expect.
    s.sync();
}

// ---------------------------------------------------------------- accessors

#define QLOCALCFG_DEFINE(Type, Stem, Key, Default, Absent)                                                             \
    Type QLocalCfg::Get##Stem() const                                                                                  \
    {                                                                                                                  \
        return locked(m_##Stem);                                                                                       \
    }                                                                                                                  \
    void QLocalCfg::Set##Stem(Type value)                                                                              \
    {                                                                                                                  \
        store(m_##Stem, value);                                                                                        \
    }
// Each plain row becomes one getter, which returns a copy, and one setter. The same row also feeds
// the initial value, the read and the write, so its columns must suit all of these uses.
QLOCALCFG_PLAIN_KEYS(QLOCALCFG_DEFINE)
#undef QLOCALCFG_DEFINE

#define QLOCALCFG_DEFINE_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                               \
    QLOCALCFG_DEFINE_INT(Stem##ModifierKey)                                                                            \
    QLOCALCFG_DEFINE_INT(Stem##ShortcutKey)
#define QLOCALCFG_DEFINE_INT(Name)                                                                                     \
    int QLocalCfg::Get##Name() const                                                                                   \
    {                                                                                                                  \
        return locked(m_##Name);                                                                                       \
    }                                                                                                                  \
    void QLocalCfg::Set##Name(int value)                                                                               \
    {                                                                                                                  \
        store(m_##Name, value);                                                                                        \
    }
QLOCALCFG_SHORTCUTS(QLOCALCFG_DEFINE_SHORTCUT)
#undef QLOCALCFG_DEFINE_SHORTCUT
#undef QLOCALCFG_DEFINE_INT

bool QLocalCfg::GetSupportOtherCameraFeature() const
{
    return locked(m_SupportOtherCameraFeature);
}

bool QLocalCfg::GetFirstStartClient() const
{
    return locked(m_FirstStartClient);
}

QString QLocalCfg::GetLangue() const
{
    return locked(m_Langue);
}

void QLocalCfg::SetLangue(const QString& value)
{
    store(m_Langue, value);
}

// Not const, because a value under 2 is raised in the member itself: a stored 1 becomes 2, and the
// next save writes the 2.
int QLocalCfg::GetSDKBufferSize()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_SDKBufferSize < kMinSDKBufferSize)
        m_SDKBufferSize = kMinSDKBufferSize;
    return m_SDKBufferSize;
}

void QLocalCfg::SetSDKBufferSize(int value)
{
    store(m_SDKBufferSize, value);
}

// Mask and list are copied under one lock, so a reader cannot get the mask of one SetFrameShowFlag
// call with the list of another.
void QLocalCfg::GetFrameShowFlag(int& mask, QString& list) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    mask = m_FrameShowFlag;
    list = m_SelfDefineFrameShowFlag;
}

void QLocalCfg::SetFrameShowFlag(int mask, const QString& list)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_FrameShowFlag = mask;
    m_SelfDefineFrameShowFlag = list;
}

int QLocalCfg::GetRenderGridGap() const
{
    return locked(m_RenderGridGap);
}

void QLocalCfg::SetRenderGridGap(int value)
{
    store(m_RenderGridGap, value);
}

QString QLocalCfg::GetRenderGridColor() const
{
    return locked(m_RenderGridColor);
}

void QLocalCfg::SetRenderGridColor(const QString& value)
{
    store(m_RenderGridColor, value);
}

QStringList QLocalCfg::GetStayTopCameras() const
{
    return locked(m_StayTopCameras);
}

void QLocalCfg::SetStayTopCamera(const QString& serial, bool add)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A known serial is neither added twice nor moved. Removal takes out each copy, as a list read
    // from the file could hold duplicates.
    if (add) {
        if (!m_StayTopCameras.contains(serial, Qt::CaseSensitive))
            m_StayTopCameras.append(serial);
    } else {
        m_StayTopCameras.removeAll(serial);
    }
}

CustomLayoutList QLocalCfg::GetCustomLayouts() const
{
    return locked(m_CustomLayouts);
}

void QLocalCfg::SetCustomLayouts(const CustomLayoutList& layouts)
{
    store(m_CustomLayouts, layouts);
}

// The first layout of that name wins. An empty result means either that there is no such layout or
// that its info is empty.
QString QLocalCfg::GetCustomLayoutInfo(const QString& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const CustomLayout& l : m_CustomLayouts) {
        if (l.LayoutName == name)
            return l.LayoutInfo;
    }
    return QString();
}

// The point lives in memory only; neither readFile nor valuesLocked handles it.
QPoint QLocalCfg::GetCrossImagePoint() const
{
    return locked(m_CrossImagePoint);
}

void QLocalCfg::SetCrossImagePoint(const QPoint& point)
{
    store(m_CrossImagePoint, point);
}

int QLocalCfg::GetIgnoreNum() const
{
    return locked(m_IgnoreNum);
}

// The flag decides whether valuesLocked includes the value, so a later call with false also takes
// it out of the next save.
void QLocalCfg::SetIgnoreNum(int value, bool changed)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_IgnoreNum = value;
    m_IgnoreNumChanged = changed;
}

// ---------------------------------------------------------------- shortcuts

void QLocalCfg::CheckShortcutKeys()
{
    std::lock_guard<std::mutex> lock(m_lock);
// A key of 0 means that the file had none, so the row's default key is put back together with its
// modifiers. Action 12 is exempt and may stay without a key. Modifiers stored without a key are
// replaced as well.
#define QLOCALCFG_CHECK_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                \
    if (Action != 12 && m_##Stem##ShortcutKey == 0) {                                                                  \
        m_##Stem##ModifierKey = int(Modifiers);                                                                        \
        m_##Stem##ShortcutKey = int(KeyCode);                                                                          \
    }
    QLOCALCFG_SHORTCUTS(QLOCALCFG_CHECK_SHORTCUT)
#undef QLOCALCFG_CHECK_SHORTCUT
    // The service panel's hot key is fixed, whatever the file holds.
    m_ServicePanelModifierKey = int(Qt::ControlModifier | Qt::AltModifier);
    m_ServicePanelShortcutKey = int(Qt::Key_M);
}

void QLocalCfg::InitKeyNameMap()
{
    QMap<int, QString> map;
    map.insert(Qt::Key_Tab, QStringLiteral("Tab"));
    map.insert(Qt::Key_Backtab, QStringLiteral("Shift+Tab"));
    map.insert(Qt::Key_Backspace, QStringLiteral("BackSpace"));
    map.insert(Qt::Key_Return, QStringLiteral("Return"));
    map.insert(Qt::Key_Enter, QStringLiteral("Enter"));
    map.insert(Qt::Key_Insert, QStringLiteral("Ins"));
    // Delete cancels a shortcut on the settings page.
    map.insert(Qt::Key_Delete, QStringLiteral("None"));
    map.insert(Qt::Key_Pause, QStringLiteral("Pause"));
    map.insert(Qt::Key_Print, QStringLiteral("Print"));
    map.insert(Qt::Key_SysReq, QStringLiteral("SysReq"));
    map.insert(Qt::Key_Clear, QStringLiteral("Clear"));
    map.insert(Qt::Key_Home, QStringLiteral("Home"));
    map.insert(Qt::Key_End, QStringLiteral("End"));
    map.insert(Qt::Key_Left, QStringLiteral("Left"));
    map.insert(Qt::Key_Up, QStringLiteral("Up"));
    map.insert(Qt::Key_Right, QStringLiteral("Right"));
    map.insert(Qt::Key_Down, QStringLiteral("Down"));
    map.insert(Qt::Key_PageUp, QStringLiteral("PgUp"));
    map.insert(Qt::Key_PageDown, QStringLiteral("PgDown"));
    // The Qt codes of F1 to F12 are consecutive: i = 4 gives the code of F5 and the name "F5".
    for (int i = 0; i < 12; ++i)
        map.insert(Qt::Key_F1 + i, QStringLiteral("F%1").arg(i + 1));
    map.insert(Qt::Key_Space, QStringLiteral("Space"));
    // Printable keys: the Qt code is the character's own code.
    for (char c = '0'; c <= '9'; ++c)
        map.insert(c, QString(QLatin1Char(c)));
    for (char c = 'A'; c <= 'Z'; ++c)
        map.insert(c, QString(QLatin1Char(c)));
    static const char symbols[] = "~!@#$%^&*()_+{}:\"|<>?`-=[];'\\,./";
    for (const char* p = symbols; *p; ++p)
        map.insert(*p, QString(QLatin1Char(*p)));
    std::lock_guard<std::mutex> lock(m_lock);
    m_KeyNameMap = map;
}

// Copies the pair under one lock, so key and modifiers belong together. Neither pointer may be
// null, as both are written even when no row has the action.
bool QLocalCfg::shortcutOf(int action, int* modifiers, int* key) const
{
    std::lock_guard<std::mutex> lock(m_lock);
#define QLOCALCFG_PAIR(Stem, Key, Action, Modifiers, KeyCode)                                                          \
    if (action == Action) {                                                                                            \
        *modifiers = m_##Stem##ModifierKey;                                                                            \
        *key = m_##Stem##ShortcutKey;                                                                                  \
        return true;                                                                                                   \
    }
    QLOCALCFG_SHORTCUTS(QLOCALCFG_PAIR)
#undef QLOCALCFG_PAIR
    *modifiers = -1;
    *key = -1;
    return false;
}

// Builds texts such as "Ctrl + F5". With noName given, a key that has no name sets it and yields
// an empty text; Shift, Ctrl or Alt as the key, with modifiers set, also sets it but yields the
// modifiers alone. Without noName, an unnamed key yields just the modifiers.
QString QLocalCfg::GetShortcutKeyText(int action, bool* noName) const
{
    if (noName)
        *noName = false;
    int modifiers = -1;
    int key = -1;
    shortcutOf(action, &modifiers, &key);
    // Has to come before the modifier text is built: Ctrl, Shift and ! shows as "Ctrl + !",
    // because the symbol already implies Shift.
    RemoveShiftForSymbolKey(key, modifiers);
    const QString modText = GetModifierText(modifiers);

    QString keyName;
    {
        // Taken only here, because shortcutOf takes and releases m_lock itself; holding it across
        // that call would deadlock.
        std::lock_guard<std::mutex> lock(m_lock);
        keyName = m_KeyNameMap.value(key);
    }
    if (keyName.isEmpty() && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != -1) {
        if (noName) {
            *noName = true;
            return QString();
        }
    }
    if (modText.isEmpty())
        return keyName;
    if (!keyName.isEmpty())
        return modText + QStringLiteral(" + ") + keyName;
    if (noName)
        *noName = true;
    return modText;
}

// The order is fixed as Shift, Ctrl, Alt. Other bits, such as the keypad one, are not shown, and
// no modifier gives an empty text.
QString QLocalCfg::GetModifierText(int modifiers)
{
    QStringList parts;
    if (holds(modifiers, Qt::ShiftModifier))
        parts << QStringLiteral("Shift");
    if (holds(modifiers, Qt::ControlModifier))
        parts << QStringLiteral("Ctrl");
    if (holds(modifiers, Qt::AltModifier))
        parts << QStringLiteral("Alt");
    return parts.join(QStringLiteral(" + "));
}

// Finds the second way to press the same shortcut, on the keypad or on the main block. The key
// stays the same and only the modifiers change. The outputs count only when the result is true,
// since a Shift combination can return false with the keypad bit already added.
bool QLocalCfg::GetKeypadAlternateKey(int key, int modifiers, int& outKey, int& outModifiers)
{
    outKey = key;
    outModifiers = modifiers;
    const bool keypad = holds(modifiers, Qt::KeypadModifier);
    const bool shift = holds(modifiers, Qt::ShiftModifier);
    const bool starOrPlus = key == Qt::Key_Asterisk || key == Qt::Key_Plus;
    if (keypad && !shift) {
        outModifiers &= ~int(Qt::KeypadModifier);
        // On the main block * and + need Shift, so keypad + alone maps to Shift with +. The branch
        // for Shift without the keypad maps it back.
        if (starOrPlus)
            outModifiers |= int(Qt::ShiftModifier);
        return true;
    }
    if (!keypad && !shift) {
        outModifiers |= int(Qt::KeypadModifier);
        return true;
    }
    if (shift && !keypad) {
        outModifiers |= int(Qt::KeypadModifier);
        if (starOrPlus) {
            outModifiers &= ~int(Qt::ShiftModifier);
            return true;
        }
        return false;
    }
    return false;
}

// Keypad combinations keep their Shift, because * and + are typed there without it, so Shift is a
// real part of the shortcut.
void QLocalCfg::RemoveShiftForSymbolKey(int key, int& modifiers)
{
    if (holds(modifiers, Qt::ShiftModifier) && !holds(modifiers, Qt::KeypadModifier) && isShiftedSymbol(key))
        modifiers &= ~int(Qt::ShiftModifier);
}
