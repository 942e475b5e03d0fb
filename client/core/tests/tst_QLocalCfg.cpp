/*
 * Checks the client's settings store against a real ini file under a fresh root for each test. The
 * store reads the file when GetInstance() first creates it and writes it in SaveConfig() or
 * DestroyInstance(), so tests that need stored values write them before the first GetInstance(),
 * and saved results are read back through a separate QSettings. The store is a singleton that
 * remembers having been destroyed, and this mark has to be cleared before a planned reload. The
 * later tests cover shortcuts: repairing stored pairs, turning them into text, and finding the
 * keypad twin of a key.
 */
#include "LocalConfig.h"
#include "QLocalCfg.h"
#include "TestRoot.h"
#include "YVSInterface.h"

#include <QTest>
#include <QFuture>
#include <QRegularExpression>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

class tst_QLocalCfg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStart();
    void existingFileMissingKeys();
    void toolOnlyFile();
    void storedValues();
    void roundTripEveryGroup();
    void stayTopAndLayouts();
    void ignoreNumWrittenOnlyWhenChanged();
    void saveKeepsAnotherProgramsChange();
    void sdkBufferFloor();
    void recreatedAfterDestroyIsMarked();
    void workerReadsWholeValues();

    void shortcutCheck();
    void shortcutTexts_data();
    void shortcutTexts();
    void keyNameMap();
    void keypadAlternate_data();
    void keypadAlternate();

private:
    // Asked for on every call and not kept, as each test runs with a new TestRoot.
    QString iniPath() const { return YVSInterface::programDataPath() + "/LocalConfig.ini"; }
    void writeIni(const QMap<QString, QVariant>& values);
    // Saves, releases and loads the store again from its file.
    static QLocalCfg* reload();
    // Has to outlive cleanup(), where destroying the store still saves its file; the next init()
    // replaces it.
    QScopedPointer<TestRoot> m_root;
};

void tst_QLocalCfg::init()
{
    m_root.reset(new TestRoot);
    QVERIFY(m_root->isValid());
}

void tst_QLocalCfg::cleanup()
{
    // Destroying sets the mark, so it is cleared second; otherwise the next test's first
    // GetInstance() would count as a late request. Some tests arrive here with no store alive,
    // which DestroyInstance() must accept.
    QLocalCfg::DestroyInstance();
    QLocalCfg::ClearDestroyedMark();
}

// The old store is gone afterwards, so callers must go on with the returned pointer and not with
// one they held before.
QLocalCfg* tst_QLocalCfg::reload()
{
    QLocalCfg::DestroyInstance();
    QLocalCfg::ClearDestroyedMark();
    return QLocalCfg::GetInstance();
}

// Adds to the file and does not replace it: keys already stored and not named in values stay. Call
// it while no store is alive, or the store won't have read the new values.
void tst_QLocalCfg::writeIni(const QMap<QString, QVariant>& values)
{
    QSettings s(iniPath(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        s.setValue(it.key(), it.value());
    s.sync();
}

// With no file at all, the store starts from its full defaults and creates the Data folder itself.
void tst_QLocalCfg::firstStart()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QVERIFY(cfg);
    QCOMPARE(QLocalCfg::GetInstance(), cfg);
    const QString data = YVSInterface::userDataPath() + "/Data";
    QCOMPARE(cfg->GetOutputFolder(), data);
    QVERIFY(QFileInfo(data).isDir());
    QVERIFY(cfg->GetFirstStartClient());
    QVERIFY(cfg->GetAutoSave());
    QVERIFY(cfg->GetResendPackageChecked());
    QCOMPARE(cfg->GetResendPackagePercent(), 100);
    QCOMPARE(cfg->GetResendPackageTime(), 50);
    QCOMPARE(cfg->GetCrossX(), -1);
    QCOMPARE(cfg->GetCrossColor(), QString("#D0DF00"));
    QCOMPARE(cfg->GetRenderGridColor(), QString("#FF0000"));
    QCOMPARE(cfg->GetRenderGridGap(), 30);
    QCOMPARE(cfg->GetStatusShowFlag(), 638);
    QCOMPARE(cfg->GetLocalFileStatusShowFlag(), 32776);
    QCOMPARE(cfg->GetFixedPlaybackSpeed(), 25.0f);
    QCOMPARE(cfg->GetAddCameraIP(), QString("0.0.0.0"));
    QCOMPARE(cfg->GetLangue(), QString("ENG"));
    QCOMPARE(cfg->GetEncodingType(), 1);
    QCOMPARE(cfg->GetIgnoreNum(), 100);
    QCOMPARE(cfg->GetRecSavePreFileName(), QString("Video_"));
    QCOMPARE(cfg->GetImgSaveFixedTimeUnit(), 2);
    QCOMPARE(cfg->GetZoomInModifierKey(), int(Qt::ControlModifier | Qt::KeypadModifier));
    // Loading writes nothing; the file first appears on a save.
    QVERIFY(!QFileInfo::exists(iniPath()));

    QLocalCfg::DestroyInstance(); // saves
    QSettings s(iniPath(), QSettings::IniFormat);
    // The running client still saw true above, but the save stores false, so the next start no
    // longer counts as the first.
    QCOMPARE(s.value("Common/FirstStartClient").toBool(), false);
    QCOMPARE(s.value("Recording/OutputFolder").toString(), data);
    QCOMPARE(s.value("ResendPackage/Percent").toInt(), 100);
    QCOMPARE(s.value("ShortcutKey/KeyMoss").toInt(), int(Qt::Key_M));
    QCOMPARE(s.value("CustomLayout/size").toInt(), 0);
    // These two are left out of an ordinary save: the first is never written, the second only
    // after a change that asks for it.
    QVERIFY(!s.contains("General/SupportOtherCameraFeature"));
    QVERIFY(!s.contains("InsideParameter/IgnoreNum"));
}

void tst_QLocalCfg::existingFileMissingKeys()
{
    // One key is enough for the file to count as existing, which switches the missing keys from
    // first-start defaults to other values: the resend percentage reads 0 here but 100 on a first
    // start, and CrossX reads 0 instead of -1.
    writeIni({{"General/UserLevel", 2}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QVERIFY(cfg);
    QCOMPARE(cfg->GetUserLevel(), 2);
    // Missing keys read their "absent" values, which differ from the defaults.
    QCOMPARE(cfg->GetOutputFolder(), QString());
    QVERIFY(!cfg->GetAutoSave());
    QVERIFY(!cfg->GetResendPackageChecked());
    QCOMPARE(cfg->GetResendPackagePercent(), 0);
    QCOMPARE(cfg->GetResendPackageTime(), 0);
    QCOMPARE(cfg->GetCrossWidthPercent(), 0);
    QCOMPARE(cfg->GetCrossHeightPercent(), 0);
    QCOMPARE(cfg->GetCrossX(), 0);
    QCOMPARE(cfg->GetCrossY(), 0);
    QCOMPARE(cfg->GetCrossColor(), QString());
    QCOMPARE(cfg->GetCrossThickness(), 0);
    QVERIFY(!cfg->GetCrossCentral());
    // ... and the others their defaults.
    QCOMPARE(cfg->GetRenderGridGap(), 30);
    QCOMPARE(cfg->GetRenderGridColor(), QString("#FF0000"));
    QCOMPARE(cfg->GetVideoQuality(), 40);
    QVERIFY(cfg->GetAutoCheckNetwork());
    QVERIFY(cfg->GetSupportOtherCameraFeature());
    // Still a first start, because this depends on the key being absent and not on whether a file
    // exists.
    QVERIFY(cfg->GetFirstStartClient());
    QCOMPARE(cfg->GetLangue(), QString("ENG"));
    // The folder is created only together with the default output path; here the path is empty.
    QVERIFY(!QFileInfo::exists(YVSInterface::userDataPath() + "/Data"));
}

void tst_QLocalCfg::toolOnlyFile()
{
    // A file a batch tool wrote with its own keys only.
    writeIni({{"General/EncodingType", 0}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // The stored 0 must win over the default 1, so zero can't be taken to mean "not set".
    QCOMPARE(cfg->GetEncodingType(), 0);
    QCOMPARE(cfg->GetResendPackagePercent(), 0);
    QVERIFY(!cfg->GetResendPackageChecked());
    QVERIFY(!cfg->GetAutoSave());
    QCOMPARE(cfg->GetRenderGridGap(), 30);
    QCOMPARE(cfg->GetRenderGridColor(), QString("#FF0000"));
    // Shortcuts read 0 and the check puts the built-in pairs back.
    QCOMPARE(cfg->GetConnectShortcutKey(), int(Qt::Key_F1));
    QCOMPARE(cfg->GetConnectModifierKey(), 0);
    QCOMPARE(cfg->GetImgSaveModifierKey(), int(Qt::ControlModifier));
    QCOMPARE(cfg->GetImgSaveShortcutKey(), int(Qt::Key_P));
    QCOMPARE(cfg->GetZoomInModifierKey(), int(Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(cfg->GetActualSizeShortcutKey(), int(Qt::Key_2));
}

void tst_QLocalCfg::storedValues()
{
    // Empty text counts as missing for the language, the grid gap and the grid colour, so they
    // fall back to ENG, 30 and #FF0000. Text that is no number reads as 0, while "12.5" is parsed
    // as a float.
    writeIni({{"General/SupportOtherCameraFeature", 5}, {"Feature/Langue", ""}, {"RenderGridEditor/Gap", ""},
        {"RenderGridEditor/Color", ""}, {"Recording/FixedPlaybackSpeed", "12.5"},
        {"General/UserLevel", "not a number"}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QVERIFY(cfg->GetSupportOtherCameraFeature());
    QCOMPARE(cfg->GetLangue(), QString("ENG"));
    QCOMPARE(cfg->GetRenderGridGap(), 30);
    QCOMPARE(cfg->GetRenderGridColor(), QString("#FF0000"));
    QCOMPARE(cfg->GetFixedPlaybackSpeed(), 12.5f);
    QCOMPARE(cfg->GetUserLevel(), 0);
    QLocalCfg::DestroyInstance();

    // 5 was read as on above, but -1 is off like 0, so this is not a plain non-zero test.
    for (int stored : {0, -1}) {
        writeIni({{"General/SupportOtherCameraFeature", stored}});
        // No store is alive at this point, so reload() has nothing to save over the value just
        // written; it clears the mark and loads.
        QVERIFY(!reload()->GetSupportOtherCameraFeature());
        QLocalCfg::DestroyInstance();
        // Never written: the stored text stays.
        QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("General/SupportOtherCameraFeature").toInt(), stored);
    }
}

void tst_QLocalCfg::roundTripEveryGroup()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    cfg->SetUserLevel(1);
    cfg->SetAutoScanNewDev(false);
    cfg->SetEncodingType(0);
    cfg->SetCtiFilePath("/opt/cti");
    cfg->SetOpenDefaultCtiPath(true);
    cfg->SetAddCameraIP("192.168.1.10");
    cfg->SetLangue("CH");
    cfg->SetOutputFolder("/data/out");
    cfg->SetAutoSave(false);
    cfg->SetRecordVideoFormat(2);
    cfg->SetFixedPlaybackSpeed(7.5f);
    // Non-ASCII text has to survive the encoding used in the ini file.
    cfg->SetImgSavePreFileName(QString::fromUtf8("图像_"));
    cfg->SetImgSaveFixedFramesNum(12);
    cfg->SetAutoCheckNetwork(false);
    cfg->SetSDKBufferSize(8);
    cfg->SetImgSaveBufferSize(5);
    // The comma matters: QSettings reads an unquoted comma in an ini value as a list separator,
    // yet this must come back as the one string "a,b".
    cfg->SetFrameShowFlag(9, "a,b");
    cfg->SetMultiEmbeddedShowFlag(3);
    cfg->SetRenderEngine(0);
    cfg->SetDisplayRate(60);
    cfg->SetFRVMode(true);
    cfg->SetPreferentialAnswer(true);
    cfg->SetResendPackageChecked(false);
    // 20 differs from both the first-start default 100 and the missing-key value 0, so a save or
    // load that skipped this key would show up.
    cfg->SetResendPackagePercent(20);
    cfg->SetResendPackageTime(7);
    cfg->SetCrossX(11);
    cfg->SetCrossColor("#010203");
    cfg->SetCrossCentral(false);
    cfg->SetCrossIsImageCoor(true);
    cfg->SetRenderGridGap(44);
    cfg->SetRenderGridIsCustom(true);
    cfg->SetRenderGridColor("#00FF00");
    // The setter and its getter have different names: this value is read back through
    // GetIgnoreNotice().
    cfg->SetAWBIgnoreNotice(true);
    cfg->SetRecordModifierKey(int(Qt::ShiftModifier));
    cfg->SetRecordShortcutKey(int(Qt::Key_F9));
    // Kept in memory only, so after the reload the point is back at (0, 0).
    cfg->SetCrossImagePoint(QPoint(5, 6));
    cfg = reload();
    QCOMPARE(cfg->GetUserLevel(), 1);
    QVERIFY(!cfg->GetAutoScanNewDev());
    QCOMPARE(cfg->GetEncodingType(), 0);
    QCOMPARE(cfg->GetCtiFilePath(), QString("/opt/cti"));
    QVERIFY(cfg->GetOpenDefaultCtiPath());
    QCOMPARE(cfg->GetAddCameraIP(), QString("192.168.1.10"));
    QCOMPARE(cfg->GetLangue(), QString("CH"));
    QCOMPARE(cfg->GetOutputFolder(), QString("/data/out"));
    QVERIFY(!cfg->GetAutoSave());
    QCOMPARE(cfg->GetRecordVideoFormat(), 2);
    QCOMPARE(cfg->GetFixedPlaybackSpeed(), 7.5f);
    QCOMPARE(cfg->GetImgSavePreFileName(), QString::fromUtf8("图像_"));
    QCOMPARE(cfg->GetImgSaveFixedFramesNum(), 12);
    QVERIFY(!cfg->GetAutoCheckNetwork());
    QCOMPARE(cfg->GetSDKBufferSize(), 8);
    QCOMPARE(cfg->GetImgSaveBufferSize(), 5);
    int mask = 0;
    QString list;
    cfg->GetFrameShowFlag(mask, list);
    QCOMPARE(mask, 9);
    QCOMPARE(list, QString("a,b"));
    QCOMPARE(cfg->GetMultiEmbeddedShowFlag(), 3);
    QCOMPARE(cfg->GetRenderEngine(), 0);
    QCOMPARE(cfg->GetDisplayRate(), 60);
    QVERIFY(cfg->GetFRVMode());
    QVERIFY(cfg->GetPreferentialAnswer());
    QVERIFY(!cfg->GetResendPackageChecked());
    QCOMPARE(cfg->GetResendPackagePercent(), 20);
    QCOMPARE(cfg->GetResendPackageTime(), 7);
    QCOMPARE(cfg->GetCrossX(), 11);
    QCOMPARE(cfg->GetCrossColor(), QString("#010203"));
    QVERIFY(!cfg->GetCrossCentral());
    QVERIFY(cfg->GetCrossIsImageCoor());
    QCOMPARE(cfg->GetRenderGridGap(), 44);
    QVERIFY(cfg->GetRenderGridIsCustom());
    QCOMPARE(cfg->GetRenderGridColor(), QString("#00FF00"));
    QVERIFY(cfg->GetIgnoreNotice());
    QCOMPARE(cfg->GetRecordModifierKey(), int(Qt::ShiftModifier));
    QCOMPARE(cfg->GetRecordShortcutKey(), int(Qt::Key_F9));
    // Not set by this test: the save done by reload() stored it as false.
    QVERIFY(!cfg->GetFirstStartClient());
    QCOMPARE(cfg->GetCrossImagePoint(), QPoint(0, 0)); // never stored
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("AWB/IgnoreNotice").toString(), QString("true"));
}

void tst_QLocalCfg::stayTopAndLayouts()
{
    // Empty entries are dropped on reading but duplicates are kept, so this gives SN1, SN2, SN1.
    writeIni({{"StayTop/Cameras", "SN1;;SN2;SN1;"}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QCOMPARE(cfg->GetStayTopCameras(), (QStringList{"SN1", "SN2", "SN1"}));
    // SN2 is in the list already, so turning it on again must not add a second entry.
    cfg->SetStayTopCamera("SN2", true);
    QCOMPARE(cfg->GetStayTopCameras().count("SN2"), 1);
    cfg->SetStayTopCamera("sn2", true); // case-sensitive
    cfg->SetStayTopCamera("SN1", false); // every occurrence
    QCOMPARE(cfg->GetStayTopCameras(), (QStringList{"SN2", "sn2"}));
    QVERIFY(cfg->GetCustomLayouts().isEmpty());
    // Duplicate names are accepted and stored. A lookup by name returns the first match, here
    // "0,0,1,2", so the later "second" is reachable only through the list. Names are
    // case-sensitive, and an unknown one gives an empty string.
    cfg->SetCustomLayouts({{"Two", "0,0,1,2"}, {"Four", "cells4"}, {"Two", "second"}});
    QCOMPARE(cfg->GetCustomLayoutInfo("Two"), QString("0,0,1,2"));
    QCOMPARE(cfg->GetCustomLayoutInfo("two"), QString());
    cfg->SaveConfig();

    QSettings s(iniPath(), QSettings::IniFormat);
    QCOMPARE(s.value("StayTop/Cameras").toString(), QString("SN2;sn2;"));
    // QSettings arrays store their length under size and number their entries from 1, so "Four",
    // at index 1 of the list, is entry 2 in the file.
    QCOMPARE(s.value("CustomLayout/size").toInt(), 3);
    QCOMPARE(s.value("CustomLayout/2/LayoutName").toString(), QString("Four"));
    const CustomLayoutList layouts = reload()->GetCustomLayouts();
    QCOMPARE(layouts.size(), 3);
    QCOMPARE(layouts.at(1).LayoutInfo, QString("cells4"));
    QLocalCfg::GetInstance()->SetStayTopCamera("SN2", false);
    QLocalCfg::GetInstance()->SetStayTopCamera("sn2", false);
    QLocalCfg::GetInstance()->SaveConfig();
    // Emptying the list has to overwrite the "SN2;sn2;" saved earlier, or both cameras would
    // return on the next load.
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("StayTop/Cameras").toString(), QString(""));
}

void tst_QLocalCfg::ignoreNumWrittenOnlyWhenChanged()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // The second argument decides whether the value is meant for the file. With false the 7 stays
    // in memory; with true the 8 below is written and survives a reload.
    cfg->SetIgnoreNum(7, false);
    cfg->SaveConfig();
    QVERIFY(!QSettings(iniPath(), QSettings::IniFormat).contains("InsideParameter/IgnoreNum"));
    cfg->SetIgnoreNum(8, true);
    cfg->SaveConfig();
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("InsideParameter/IgnoreNum").toInt(), 8);
    QCOMPARE(reload()->GetIgnoreNum(), 8);
}

void tst_QLocalCfg::saveKeepsAnotherProgramsChange()
{
    // The client loads encoding type 1 and never changes it. When the tool then stores 0, the save
    // must leave that 0 alone and write only what the client changed, such as display rate 60.
    // Writing back the whole loaded set would undo the tool's change.
    writeIni({{LocalConfig::kEncodingTypeKey, 1}, {"Common/DisplayRate", 30}, {"Common/FirstStartClient", true}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    cfg->SetDisplayRate(60);
    // A batch tool changes the shared file while the client runs.
    LocalConfig::setValue(LocalConfig::kEncodingTypeKey, 0);
    cfg->SaveConfig();
    QSettings s(iniPath(), QSettings::IniFormat);
    QCOMPARE(s.value(LocalConfig::kEncodingTypeKey).toInt(), 0);
    QCOMPARE(s.value("Common/DisplayRate").toInt(), 60);
    QCOMPARE(s.value("Common/FirstStartClient").toBool(), false);
    // Keys the file lacked are written with the values the client read.
    QVERIFY(s.contains("ResendPackage/Percent"));
    // The first save has already written the client's changes, so the save on destruction has none
    // left and the tool's new value stays.
    LocalConfig::setValue(LocalConfig::kEncodingTypeKey, 1);
    QLocalCfg::DestroyInstance(); // saves again: nothing changed since
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value(LocalConfig::kEncodingTypeKey).toInt(), 1);
}

void tst_QLocalCfg::sdkBufferFloor()
{
    writeIni({{"Buffers/SDKBufferSize", 1}});
    // The minimum of 2 is applied by the getter and not on load. Reading turns the stored 1 into 2
    // and keeps it, so the same save writes 1 before the first read and 2 after it.
    QLocalCfg::GetInstance()->SaveConfig(); // before any read: written back as stored
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("Buffers/SDKBufferSize").toInt(), 1);
    QCOMPARE(QLocalCfg::GetInstance()->GetSDKBufferSize(), 2);
    QLocalCfg::GetInstance()->SaveConfig();
    QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("Buffers/SDKBufferSize").toInt(), 2);
}

void tst_QLocalCfg::recreatedAfterDestroyIsMarked()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QVERIFY(!cfg->IsRecreatedAfterDestroy());
    cfg->SetUserLevel(2);
    // Unlike reload(), this leaves the destroyed mark set, which is what the next GetInstance()
    // has to notice.
    QLocalCfg::DestroyInstance();
    // A late caller gets the saved values, never a fresh set of defaults.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("requested after"));
    QLocalCfg* late = QLocalCfg::GetInstance();
    QVERIFY(late);
    QVERIFY(late->IsRecreatedAfterDestroy());
    QCOMPARE(late->GetUserLevel(), 2);
}

void tst_QLocalCfg::workerReadsWholeValues()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // The strings differ in both length and letter, so a read that mixed old and new content would
    // equal neither of them.
    const QString a(200, 'a');
    const QString b(300, 'b');
    // Set before the reader starts, so that it can't see the initial folder and count it as torn.
    cfg->SetOutputFolder(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    QFuture<void> reader = QtConcurrent::run([&] {
        while (!stop) {
            const QString v = cfg->GetOutputFolder();
            if (v != a && v != b)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        cfg->SetOutputFolder(i % 2 ? a : b);
    // The reader loops until this is set, so it comes before the wait. The wait in turn keeps the
    // locals captured by reference alive until the reader has ended.
    stop = true;
    reader.waitForFinished();
    QCOMPARE(torn.load(), 0);
}

void tst_QLocalCfg::shortcutCheck()
{
    // Three cases: Ctrl with key 0 is an unusable pair and is replaced as a whole, so Connect gets
    // F1 and loses the Ctrl; Q without a modifier is valid and stays; Shift + X tests a shortcut
    // that ignores what is stored.
    writeIni({{"ModifierKey/Connect", int(Qt::ControlModifier)}, {"ShortcutKey/Connect", 0}, {"ModifierKey/ImgSave", 0},
        {"ShortcutKey/ImgSave", int(Qt::Key_Q)}, {"ModifierKey/KeyMoss", int(Qt::ShiftModifier)},
        {"ShortcutKey/KeyMoss", int(Qt::Key_X)}});
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QCOMPARE(cfg->GetConnectModifierKey(), 0);
    QCOMPARE(cfg->GetConnectShortcutKey(), int(Qt::Key_F1));
    QCOMPARE(cfg->GetImgSaveModifierKey(), 0);
    QCOMPARE(cfg->GetImgSaveShortcutKey(), int(Qt::Key_Q));
    // 201326592 is ControlModifier | AltModifier and 77 is Key_M, so the stored Shift + X has no
    // effect here.
    QCOMPARE(cfg->GetServicePanelModifierKey(), 201326592);
    QCOMPARE(cfg->GetServicePanelShortcutKey(), 77);
    QCOMPARE(cfg->GetShortcutKeyText(12), QString("Ctrl + Alt + M"));
}

void tst_QLocalCfg::shortcutTexts_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("withFlag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noName");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    // The keypad modifier has no name of its own: the second plus in "Ctrl + +" is the key.
    QTest::newRow("built-in zoom in") << (ctrl | keypad) << int(Qt::Key_Plus) << true << "Ctrl + +" << false;
    QTest::newRow("built-in connect") << 0 << int(Qt::Key_F1) << true << "F1" << false;
    // The symbol already implies Shift, so Shift is left out of the text. A letter keeps it, and
    // so does a plus from the keypad, which needs no Shift to type.
    QTest::newRow("shift symbol") << shift << int(Qt::Key_Exclam) << true << "!" << false;
    QTest::newRow("shift keypad plus") << (shift | keypad) << int(Qt::Key_Plus) << true << "Shift + +" << false;
    QTest::newRow("shift letter") << shift << int(Qt::Key_A) << true << "Shift + A" << false;
    // Delete is shown as the word "None" and still counts as having a name, whereas Escape below
    // gives empty text and sets the flag.
    QTest::newRow("delete") << 0 << int(Qt::Key_Delete) << true << "None" << false;
    QTest::newRow("escape") << 0 << int(Qt::Key_Escape) << true << "" << true;
    // The same pair gives different text depending on the flag pointer: with one, the text is
    // empty and the flag reports the missing key; without one, the modifiers alone come back as
    // "Ctrl".
    QTest::newRow("ctrl no key flag") << ctrl << 0 << true << "" << true;
    QTest::newRow("ctrl no key") << ctrl << 0 << false << "Ctrl" << false;
    QTest::newRow("no key at all") << 0 << 0 << true << "" << true;
    // A modifier pressed as the key itself yields its name once, yet the flag still says that no
    // real key is there.
    QTest::newRow("ctrl control") << ctrl << int(Qt::Key_Control) << true << "Ctrl" << true;
    // The order is fixed as Shift, Ctrl, Alt whatever was pressed first, and Meta is left out of
    // the text.
    QTest::newRow("all modifiers") << (shift | ctrl | int(Qt::AltModifier) | int(Qt::MetaModifier)) << int(Qt::Key_F5)
                                   << true << "Shift + Ctrl + Alt + F5" << false;
}

void tst_QLocalCfg::shortcutTexts()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, withFlag);
    QFETCH(QString, text);
    QFETCH(bool, noName);
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    cfg->SetFullScreenModifierKey(modifiers);
    cfg->SetFullScreenShortcutKey(key);
    bool flag = false;
    // Action 6 is the full-screen shortcut set just above. When nullptr is passed, flag stays
    // false, so those rows must expect false.
    QCOMPARE(cfg->GetShortcutKeyText(6, withFlag ? &flag : nullptr), text);
    QCOMPARE(flag, noName);
}

void tst_QLocalCfg::keyNameMap()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // These two actions give the same text without any key being set, and the flag reports that no
    // key belongs to them.
    for (int action : {0, 11}) {
        bool flag = false;
        QCOMPARE(cfg->GetShortcutKeyText(action, &flag), QString("Shift + Ctrl + Alt"));
        QVERIFY(flag);
    }
    // Every named key of the table, and nothing past F12.
    const QList<QPair<int, QString>> names{{Qt::Key_Backtab, "Shift+Tab"}, {Qt::Key_PageDown, "PgDown"},
        {Qt::Key_F12, "F12"}, {Qt::Key_Space, "Space"}, {Qt::Key_QuoteLeft, "`"}, {Qt::Key_Backslash, "\\"},
        {Qt::Key_Z, "Z"}, {Qt::Key_0, "0"}, {Qt::Key_F13, ""}, {Qt::Key_Shift, ""}};
    for (const auto& n : names) {
        // Without a modifier the text is the bare key name. Keys with no name, such as F13 and
        // Shift, give an empty string.
        cfg->SetConnectModifierKey(0);
        cfg->SetConnectShortcutKey(n.first);
        QCOMPARE(cfg->GetShortcutKeyText(1), n.second);
    }
    QCOMPARE(QLocalCfg::GetModifierText(0), QString());
    QCOMPARE(QLocalCfg::GetModifierText(int(Qt::KeypadModifier | Qt::MetaModifier)), QString());
}

void tst_QLocalCfg::keypadAlternate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("outModifiers");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    // On the main block a plus is typed with Shift, so Ctrl with the keypad plus pairs with Ctrl +
    // Shift and the main plus; "shift plus" below is the way back. Digits need no Shift, so for
    // them only the keypad modifier is switched.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (ctrl | keypad) << true << (ctrl | shift);
    QTest::newRow("keypad digit") << int(Qt::Key_1) << (ctrl | keypad) << true << ctrl;
    QTest::newRow("main block digit") << int(Qt::Key_1) << ctrl << true << (ctrl | keypad);
    QTest::newRow("shift plus") << int(Qt::Key_Plus) << (ctrl | shift) << true << (ctrl | keypad);
    QTest::newRow("shift star") << int(Qt::Key_Asterisk) << shift << true << keypad;
    // A letter has no twin on the keypad, so the result is false, yet the output modifiers are
    // still filled in. Callers must go by the return value.
    QTest::newRow("shift letter") << int(Qt::Key_A) << shift << false << (shift | keypad);
    QTest::newRow("both") << int(Qt::Key_Plus) << (shift | keypad) << false << (shift | keypad);
}

void tst_QLocalCfg::keypadAlternate()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, exists);
    QFETCH(int, outModifiers);
    // Starting from -1 shows that both outputs are written even when the function returns false.
    int outKey = -1;
    int outMods = -1;
    QCOMPARE(QLocalCfg::GetKeypadAlternateKey(key, modifiers, outKey, outMods), exists);
    QCOMPARE(outKey, key);
    QCOMPARE(outMods, outModifiers);

    // m is changed in place: Shift is removed for a main-block plus, but the second case keeps it
    // because the keypad modifier is set.
    int m = int(Qt::ShiftModifier | Qt::ControlModifier);
    QLocalCfg::RemoveShiftForSymbolKey(Qt::Key_Plus, m);
    QCOMPARE(m, int(Qt::ControlModifier));
    m = int(Qt::ShiftModifier | Qt::KeypadModifier);
    QLocalCfg::RemoveShiftForSymbolKey(Qt::Key_Plus, m);
    QCOMPARE(m, int(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Creates only a QCoreApplication, so tests added here can't use widgets.
QTEST_GUILESS_MAIN(tst_QLocalCfg)
#include "tst_QLocalCfg.moc"
