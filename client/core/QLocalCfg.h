/*
 * Declares a settings object in which two X-macro tables produce most of the interface: a row in a
 * table becomes a getter, a setter and a field with matching names, and the less regular settings
 * are written out by hand below them. Values pass between callers and fields as copies made under
 * m_lock, so a caller holds no reference into the store. Loading fills the fields and records what
 * the file held in m_stored and m_storedLayouts; saving compares the fields with that record to
 * decide what to write. A new plain setting therefore starts as a table row, with the value at
 * construction and the value for a missing key chosen separately.
 */
#ifndef QLOCALCFG_H
#define QLOCALCFG_H

#include "CustomLayout.h"
#include "LocalConfig.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <mutex>

// Keys with one plain getter and setter: type, accessor stem, key, value at
// construction, value when missing from an existing file.
#define QLOCALCFG_PLAIN_KEYS(X)                                                                                        \
    X(int, UserLevel, "General/UserLevel", 0, 0)                                                                       \
    X(bool, AutoScanNewDev, "General/AutoScanNewDev", true, true)                                                      \
    X(int, EncodingType, LocalConfig::kEncodingTypeKey, LocalConfig::kDefaultEncodingType,                            \
        LocalConfig::kDefaultEncodingType)                                                                             \
    X(QString, CtiFilePath, "General/CtiFilePath", QString(), QString())                                               \
    X(bool, OpenDefaultCtiPath, "General/OpenDefaultCtiPath", false, false)                                            \
    X(QString, AddCameraIP, "AddCamera/IP", QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"))                      \
    X(int, SaveMode, "Recording/SaveMode", 0, 0)                                                                       \
    X(QString, OutputFolder, "Recording/OutputFolder", QString(), QString())                                           \
    X(bool, AutoSave, "Recording/AutoSave", true, false)                                                               \
    X(int, RecordVideoFormat, "Recording/RecdingVedioFormat", 0, 0)                                                    \
    X(int, VideoQualityType, "Recording/VideoQualityType", 0, 0)                                                       \
    X(int, VideoQuality, "Recording/VideoQuality", 40, 40)                                                             \
    X(bool, EnableSetFixedPlaybackSpeed, "Recording/EnableSetFixedPlaybackSpeed", false, false)                        \
    X(float, FixedPlaybackSpeed, "Recording/FixedPlaybackSpeed", 25.0f, 25.0f)                                         \
    X(QString, RecSavePreFileName, "Recording/RecSavePreFileName", QStringLiteral("Video_"), QStringLiteral("Video_")) \
    X(int, RecSaveFileNameIndex, "Recording/RecSaveFileNameIndex", 0, 0)                                               \
    X(int, ImgFormat, "Recording/ImgFormat", 0, 0)                                                                     \
    X(int, ImgQualityType, "Recording/ImgQualityType", 0, 0)                                                           \
    X(int, ImgQuality, "Recording/ImgQuality", 40, 40)                                                                 \
    X(int, ImgSaveMode, "Recording/ImgSaveMode", 0, 0)                                                                 \
    X(int, ImgSaveSpanFrames, "Recording/ImgSaveSpanFrames", 1, 1)                                                     \
    X(bool, ImgSaveFixedFrames, "Recording/ImgSaveFixedFrames", false, false)                                          \
    X(int, ImgSaveFixedFramesNum, "Recording/ImgSaveFixedFramesNum", 1000, 1000)                                       \
    X(int, ImgSaveSpanTime, "Recording/ImgSaveSpanTime", 1, 1)                                                         \
    X(int, ImgSaveSpanTimeUnit, "Recording/ImgSaveSpanTimeUnit", 1, 1)                                                 \
    X(bool, ImgSaveFixedTime, "Recording/ImgSaveFixedTime", false, false)                                              \
    X(int, ImgSaveFixedTimeNum, "Recording/ImgSaveFixedTimeNum", 5, 5)                                                 \
    X(int, ImgSaveFixedTimeUnit, "Recording/ImgSaveFixedTimeUnit", 2, 2)                                               \
    X(QString, ImgSavePreFileName, "Recording/ImgSavePreFileName", QStringLiteral("Image_"), QStringLiteral("Image_")) \
    X(int, ImgSaveFileNameIndex, "Recording/ImgSaveFileNameIndex", 0, 0)                                               \
    X(bool, AutoCheckNetwork, "NetWorkCfg/AutoCheckNetwork", true, true)                                               \
    X(bool, AutoLostPacketConfig, "NetWorkCfg/AutoLostPacketConfig", true, true)                                       \
    X(int, ImgSaveBufferSize, "Buffers/ImgSaveBufferSize", 3, 3)                                                       \
    X(int, StatusShowFlag, "View/StatusShowFlage", 638, 638)                                                           \
    X(int, MultiStatusShowFlag, "View/MultiStatusShowFlage", 511, 511)                                                 \
    X(int, MultiEmbeddedShowFlag, "View/MultiEmbeddedShowFlage", 511, 511)                                             \
    X(int, LocalFileStatusShowFlag, "View/LocalFileStatusShowFlage", 32776, 32776)                                     \
    X(int, RenderEngine, "Common/RenderEngine", 1, 1)                                                                  \
    X(int, DisplayRate, "Common/DisplayRate", 30, 30)                                                                  \
    X(int, FRMode, "Common/FRMode", 0, 0)                                                                              \
    X(bool, FRVMode, "Common/FRVMode", false, false)                                                                   \
    X(bool, PreferentialAnswer, "Common/PreferentialAnswer", false, false)                                             \
    X(bool, ResendPackageChecked, "ResendPackage/IsChecked", true, false)                                              \
    X(int, ResendPackagePercent, "ResendPackage/Percent", 100, 0)                                                      \
    X(int, ResendPackageTime, "ResendPackage/Time", 50, 0)                                                             \
    X(int, CrossWidthPercent, "CrossHelperEditor/WidthPercent", 5, 0)                                                  \
    X(int, CrossHeightPercent, "CrossHelperEditor/HeightPercent", 6, 0)                                                \
    X(int, CrossX, "CrossHelperEditor/CrossX", -1, 0)                                                                  \
    X(int, CrossY, "CrossHelperEditor/CrossY", -1, 0)                                                                  \
    X(bool, CrossEnableZoom, "CrossHelperEditor/CrossEnableZoom", false, false)                                        \
    X(bool, CrossIsLocked, "CrossHelperEditor/CrossIsLocked", false, false)                                            \
    X(QString, CrossColor, "CrossHelperEditor/CrossColor", QStringLiteral("#D0DF00"), QString())                       \
    X(int, CrossThickness, "CrossHelperEditor/CrossThickness", 3, 0)                                                   \
    X(bool, CrossCentral, "CrossHelperEditor/CrossCentral", true, false)                                               \
    X(bool, CrossIsImageCoor, "CrossHelperEditor/CrossIsImageCoor", false, false)                                      \
    X(bool, RenderGridIsCustom, "RenderGridEditor/IsCustom", false, false)                                             \
    X(bool, AWBIgnoreNotice, "AWB/IgnoreNotice", false, false)

// Shortcut pairs: accessor stem, key below "ModifierKey/" and "ShortcutKey/",
// action number, built-in modifiers and key. Every key reads 0 when missing.
#define QLOCALCFG_SHORTCUTS(X)                                                                                         \
    X(Connect, "Connect", 1, 0, Qt::Key_F1)                                                                            \
    X(Grabbing, "Grabbing", 2, 0, Qt::Key_F2)                                                                          \
    X(Render, "Render", 3, 0, Qt::Key_F3)                                                                              \
    X(ImgSave, "ImgSave", 4, Qt::ControlModifier, Qt::Key_P)                                                           \
    X(Record, "Record", 5, Qt::ControlModifier, Qt::Key_R)                                                             \
    X(FullScreen, "FullScreen", 6, 0, Qt::Key_F4)                                                                      \
    X(ZoomIn, "ZoomIn", 7, Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)                                     \
    X(ZoomOut, "ZoomOut", 8, Qt::ControlModifier, Qt::Key_Minus)                                                       \
    X(FitToWindow, "FitToWindow", 9, Qt::ControlModifier, Qt::Key_1)                                                   \
    X(ActualSize, "ActualSize", 10, Qt::ControlModifier, Qt::Key_2)                                                    \
    X(ServicePanel, "KeyMoss", 12, Qt::ControlModifier | Qt::AltModifier, Qt::Key_M)

// The client's settings store over LocalConfig.ini: every key as a typed
// member with a getter and a setter. Getters may run on worker threads; one
// lock makes every read a whole value, old or new. A save writes only the keys
// whose value differs from what the file held, so that a tool's change to the
// shared file while the client runs survives the client's exit.
class QLocalCfg : public QObject
{
public:
    // Hands out a raw pointer whose life ends with DestroyInstance, so callers fetch it again when
    // they need it rather than keep it. A call made after DestroyInstance still gets a store,
    // which then answers true to IsRecreatedAfterDestroy.
    static QLocalCfg* GetInstance();
    static void DestroyInstance();
    // Starts a new life cycle: the next GetInstance is an ordinary first use.
    static void ClearDestroyedMark();

    // The constructor has to give a value to each number and flag that comes from the tables,
    // because those fields are declared without initialisers and would otherwise hold garbage
    // until a load.
    QLocalCfg();
    ~QLocalCfg() override;

    // Loading from an existing file can change a setting whose key is missing there, since the
    // last two table columns differ for some rows. Recording/AutoSave is true at construction but
    // false when the file lacks the key, and ResendPackage/Percent goes from 100 to 0 in the same
    // way.
    bool LoadConfig();
    // The comparison is with the value last read or written, not with the file as it stands now.
    // If VideoQuality was read as 40 and is still 40, it is left out of the save, so a 60 that
    // another tool has put there stays.
    void SaveConfig();
    // True for a store handed out after DestroyInstance: a late caller.
    bool IsRecreatedAfterDestroy() const { return m_recreated; }

// The stem is pasted into both names, so the VideoQuality row gives GetVideoQuality() and
// SetVideoQuality(int). Key, Default and Absent are not used in this expansion, but the parameter
// list must match the five columns of the table or the macro does not compile.
#define QLOCALCFG_DECLARE(Type, Stem, Key, Default, Absent)                                                            \
    Type Get##Stem() const;                                                                                            \
    void Set##Stem(Type value);
    QLOCALCFG_PLAIN_KEYS(QLOCALCFG_DECLARE)
#undef QLOCALCFG_DECLARE

#define QLOCALCFG_DECLARE_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                              \
    int Get##Stem##ModifierKey() const;                                                                                \
    void Set##Stem##ModifierKey(int value);                                                                            \
    int Get##Stem##ShortcutKey() const;                                                                                \
    void Set##Stem##ShortcutKey(int value);
    QLOCALCFG_SHORTCUTS(QLOCALCFG_DECLARE_SHORTCUT)
#undef QLOCALCFG_DECLARE_SHORTCUT

    // Read-only options.
    bool GetSupportOtherCameraFeature() const;
    bool GetFirstStartClient() const;

    // The feature-name language, "ENG" or "CH".
    QString GetLangue() const;
    void SetLangue(const QString& value);

    // Never below 2: a lower stored value is raised in the member.
    int GetSDKBufferSize();
    void SetSDKBufferSize(int value);

    // The mask and its list leave in one call so that both can be copied under one hold of the
    // lock. Two separate getters could pair a new mask with an old list if a setter ran between
    // them.
    void GetFrameShowFlag(int& mask, QString& list) const;
    void SetFrameShowFlag(int mask, const QString& list);

    int GetRenderGridGap() const;
    void SetRenderGridGap(int value);
    QString GetRenderGridColor() const;
    void SetRenderGridColor(const QString& value);

    // Returns a snapshot: cameras added or removed later do not show up in a list that a caller
    // already holds.
    QStringList GetStayTopCameras() const;
    void SetStayTopCamera(const QString& serial, bool add);

    // Also a copy. To change one layout, a caller edits its copy and passes the whole list back
    // through SetCustomLayouts; editing the copy alone changes nothing here.
    CustomLayoutList GetCustomLayouts() const;
    void SetCustomLayouts(const CustomLayoutList& layouts);
    QString GetCustomLayoutInfo(const QString& name) const;

    // Both coordinates travel as one QPoint, so a reader cannot get the x of one point with the y
    // of another.
    QPoint GetCrossImagePoint() const;
    void SetCrossImagePoint(const QPoint& point);

    int GetIgnoreNum() const;
    // Takes the number and its changed mark together, because they belong to one decision and
    // should not be seen half updated.
    void SetIgnoreNum(int value, bool changed);

    // Short names of AWB/IgnoreNotice.
    bool GetIgnoreNotice() const
    {
        // The generated getter does the locking. Taking m_lock here as well would lock a
        // non-recursive mutex twice on one thread and hang.
        return GetAWBIgnoreNotice();
    }
    void SetIgnoreNotice(bool value)
    {
        // Forwards for the same reason, and keeps a single field behind both pairs of names.
        SetAWBIgnoreNotice(value);
    }

    // Shortcuts and key names.
    void CheckShortcutKeys();
    void InitKeyNameMap();
    // The action is the number from the shortcut table, not a row position: 1 to 10 and 12 have
    // rows, 11 has none. The noName pointer may be left null by callers that do not need that
    // answer.
    QString GetShortcutKeyText(int action, bool* noName = nullptr) const;
    // Works on the OR of Qt modifier flags, such as Qt::ControlModifier | Qt::AltModifier. Being
    // static, it depends on its argument and needs no lock.
    static QString GetModifierText(int modifiers);
    // Results come back through outKey and outModifiers, so the caller's own key and modifiers
    // stay as they were. Keypad keys need this care because Qt marks them with KeypadModifier: the
    // built-in ZoomIn shortcut carries that flag, while ZoomOut does not.
    static bool GetKeypadAlternateKey(int key, int modifiers, int& outKey, int& outModifiers);
    // Changes the caller's modifiers in place. Pass a copy if the combination as pressed is still
    // needed afterwards.
    static void RemoveShiftForSymbolKey(int key, int& modifiers);

private:
    // Copying would split the settings into two stores with separate locks and separate records of
    // the file, and neither QObject nor std::mutex can be copied anyway.
    Q_DISABLE_COPY(QLocalCfg)

    bool readFile();
    // The written keys and their values now; the layouts are an array of their own.
    QMap<QString, QVariant> valuesLocked() const;
    // A lookup must compare action numbers rather than index into the table: action 12 stands in
    // the eleventh row.
    bool shortcutOf(int action, int* modifiers, int* key) const;
    // Whole values for readers on other threads.
    template <typename T> T locked(const T& member) const
    {
        // The result is copied before the guard is destroyed, so the copy itself happens under the
        // lock. Returning a reference instead would let another thread read a QString while
        // store() is replacing it.
        std::lock_guard<std::mutex> lock(m_lock);
        return member;
    }
    // T is deduced from both arguments, so the member and the value must have exactly the same
    // type. Storing a double literal into a float member does not compile, which keeps silent
    // conversions out of the setters.
    template <typename T> void store(T& member, const T& value)
    {
        // Pairs with the guard in locked(). An assignment outside it could be seen half done by a
        // reader on another thread.
        std::lock_guard<std::mutex> lock(m_lock);
        member = value;
    }

    // Mutable so that const getters can lock it. It is not recursive: code that already holds it
    // must reach the fields directly and must not call locked(), store() or a getter built on
    // them.
    mutable std::mutex m_lock;

// One field per plain row, with no initialiser. The Default column is not applied here, so adding
// a row also relies on the constructor walking the table.
#define QLOCALCFG_MEMBER(Type, Stem, Key, Default, Absent) Type m_##Stem;
    QLOCALCFG_PLAIN_KEYS(QLOCALCFG_MEMBER)
#undef QLOCALCFG_MEMBER
#define QLOCALCFG_SHORTCUT_MEMBER(Stem, Key, Action, Modifiers, KeyCode)                                               \
    int m_##Stem##ModifierKey;                                                                                         \
    int m_##Stem##ShortcutKey;
    QLOCALCFG_SHORTCUTS(QLOCALCFG_SHORTCUT_MEMBER)
#undef QLOCALCFG_SHORTCUT_MEMBER

    bool m_SupportOtherCameraFeature = true;
    bool m_FirstStartClient = true;
    QString m_Langue;
    // Starts at the lowest value that GetSDKBufferSize returns. That getter is not const because
    // it writes here: a stored 1 comes back as 2 and stays 2.
    int m_SDKBufferSize = 2;
    // Belongs with m_SelfDefineFrameShowFlag below; the two are read and set together.
    int m_FrameShowFlag = 0;
    QString m_SelfDefineFrameShowFlag;
    int m_RenderGridGap = 30;
    QString m_RenderGridColor;
    QStringList m_StayTopCameras;
    CustomLayoutList m_CustomLayouts;
    // A default QPoint is (0, 0), unlike CrossX and CrossY, which are -1 at construction.
    QPoint m_CrossImagePoint;
    int m_IgnoreNum = 100;
    bool m_IgnoreNumChanged = false;
    QMap<int, QString> m_KeyNameMap;
    // What the file holds as far as this store knows: as read, then as written.
    QMap<QString, QVariant> m_stored;
    // Needed beside the list, since an empty m_storedLayouts alone cannot tell a stored array
    // without layouts from no stored array.
    bool m_layoutsStored = false;
    CustomLayoutList m_storedLayouts;
    // IsRecreatedAfterDestroy reads this without the lock, so it has to be set before the store is
    // handed to other threads.
    bool m_recreated = false;
};

#endif // QLOCALCFG_H
