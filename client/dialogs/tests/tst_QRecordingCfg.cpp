// The Recording/Capturing page: combo boxes by stored value, what each format
// shows, the quality presets and bands, the prefixes, the naming example and the
// three checks on OK.
#include "QIntegerParamSetCtrl.h"
#include "QRecordingCfg.h"
#include "SettingsFixture.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomSpinBox.h"

#include <QDateTime>
#include <QDir>

namespace {

// Widgets are reached by the object name the page gives them, so renaming one in the page has to
// be followed here and in the loop that uses findChild directly.
template <typename T> T* part(QRecordingCfg& page, const char* pName)
{
    return SettingsFixture::find<T>(&page, pName);
}

// The slider's release is what the user's move reports.
void moveQuality(QIntegerParamSetCtrl* pCtrl, int nValue)
{
    // The search goes through nested children too, so the control must contain a QSlider somewhere
    // below it. In Qt setValue() reports a changed value but no release, so the release is emitted
    // by hand afterwards, when the slider already holds the new number.
    auto* pSlider = pCtrl->findChild<QSlider*>();
    pSlider->setValue(nValue);
    emit pSlider->sliderReleased();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each from the slot of the same name ending in
// _data, if there is one. Apart from namingExample, every test creates the SettingsFixture first
// and the page second, because the page takes its values from the settings when it is built.
// ApplySettings() then writes the page back, and the getters of store.cfg() show what was kept.
class tst_QRecordingCfg : public QObject
{
    Q_OBJECT

private slots:
    void comboBoxesByStoredValue_data();
    void comboBoxesByStoredValue();
    void rawVideoHidesItsRowsAndKeepsTheirValues();
    void qualityPresetsAndBands();
    void prefixesTakeWordCharactersOnly_data();
    void prefixesTakeWordCharactersOnly();
    void namingExample_data();
    void namingExample();
    void checks_data();
    void checks();
    void captureModeOutsideTheChoices();
    void customSpeedTakesNothingAboveTheTop_data();
    void customSpeedTakesNothingAboveTheTop();
};

void tst_QRecordingCfg::comboBoxesByStoredValue_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("picture");
    // The picture format is expected back as stored, so only the video side needs a column for
    // what saving leaves behind.
    QTest::addColumn<int>("videoStored");
    QTest::newRow("0") << 0 << "AVI" << "BMP" << 0;
    // 1 belongs to JPG in the picture list but to nothing in the video list. The video box then
    // falls back to AVI, and saving turns the stored 1 into 0.
    QTest::newRow("1: no video item, JPG") << 1 << "AVI" << "JPG" << 0;
    QTest::newRow("2") << 2 << "RAW" << "RAW" << 2;
    QTest::newRow("3") << 3 << "AVI" << "PNG" << 0;
    QTest::newRow("4") << 4 << "AVI" << "TIFF" << 0;
}

void tst_QRecordingCfg::comboBoxesByStoredValue()
{
    QFETCH(int, stored);
    QFETCH(QString, video);
    QFETCH(QString, picture);
    QFETCH(int, videoStored);
    // One number seeds both formats, so each row tests the two boxes against the same stored
    // value.
    SettingsFixture store(SettingsFixture::Keys{{"Recording/RecdingVedioFormat", stored}, {"Recording/ImgFormat", stored}});
    QVERIFY(store.valid());
    QRecordingCfg page;
    // isVisible() is false for a child of a window that has not been shown, so without this the
    // rows that expect a visible quality box would fail.
    page.show();
    auto* pPictures = part<ZYQCustomComboBox>(page, "pictureFormatCombo");
    QStringList listed;
    for (int i = 0; i < pPictures->count(); ++i)
        listed << QStringLiteral("%1 %2").arg(pPictures->itemText(i)).arg(pPictures->itemData(i).toInt());
    // List position and stored value differ: RAW is second but stores 2, JPG is third but stores
    // 1. Code that took the index for the value would mix these two up.
    QCOMPARE(listed, (QStringList{"BMP 0", "RAW 2", "JPG 1", "PNG 3", "TIFF 4"}));
    QCOMPARE(part<ZYQCustomComboBox>(page, "videoFormatCombo")->currentText(), video);
    QCOMPARE(pPictures->currentText(), picture);
    // The quality choice belongs to AVI on the video side and to JPG and PNG on the picture side;
    // BMP, RAW and TIFF have none.
    QCOMPARE(part<ZYQCustomComboBox>(page, "videoQualityCombo")->isVisible(), video == "AVI");
    QCOMPARE(part<ZYQCustomComboBox>(page, "pictureQualityCombo")->isVisible(), picture == "JPG" || picture == "PNG");
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetRecordVideoFormat(), videoStored);
    QCOMPARE(store.cfg()->GetImgFormat(), stored);
}

void tst_QRecordingCfg::rawVideoHidesItsRowsAndKeepsTheirValues()
{
    // 55 is a value set by hand: it falls in the band of item 1, yet differs from the 70 which
    // that item sets on the picture side. 12.5 has an exact binary form, so it passes through text
    // and float without rounding.
    SettingsFixture store(SettingsFixture::Keys{{"Recording/RecdingVedioFormat", 0},
        {"Recording/VideoQualityType", 1}, {"Recording/VideoQuality", 55},
        {"Recording/EnableSetFixedPlaybackSpeed", true}, {"Recording/FixedPlaybackSpeed", 12.5}});
    QVERIFY(store.valid());
    QRecordingCfg page;
    page.show();
    auto* pSpeed = part<ZYQCustomLineEdit>(page, "playbackSpeedEdit");
    QCOMPARE(pSpeed->text(), QStringLiteral("12.5"));
    QVERIFY(pSpeed->isVisible());
    // Index 1 is the RAW item, whose stored value is 2, as the read-back after saving confirms.
    part<ZYQCustomComboBox>(page, "videoFormatCombo")->setCurrentIndex(1);
    for (const char* pName : {"videoQualityCombo", "videoQualityCtrl", "originalRateRadio", "customRateRadio",
             "playbackSpeedEdit"}) {
        // The names belong to several widget classes, hence the search by QWidget. The pointer is
        // tested first, so a missing widget fails under its name and does not pass as hidden.
        auto* pWidget = page.findChild<QWidget*>(QLatin1String(pName));
        QVERIFY2(pWidget && !pWidget->isVisible(), pName);
    }
    // Hiding is a matter of display only: the hidden rows are still saved with what they hold, so
    // a user who returns to AVI finds the old quality and speed.
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetRecordVideoFormat(), 2);
    QCOMPARE(store.cfg()->GetVideoQualityType(), 1);
    QCOMPARE(store.cfg()->GetVideoQuality(), 55);
    QVERIFY(store.cfg()->GetEnableSetFixedPlaybackSpeed());
    QCOMPARE(store.cfg()->GetFixedPlaybackSpeed(), 12.5f);
}

// Items 0, 1 and 2 are Normal, Better and Best. Influence runs both ways: choosing an item sets
// the number, and moving the slider selects the item whose band holds the number. The second
// direction must not trigger the first, or the user's number would be replaced by the preset.
void tst_QRecordingCfg::qualityPresetsAndBands()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    QRecordingCfg page;
    auto* pFormat = part<ZYQCustomComboBox>(page, "pictureFormatCombo");
    auto* pQuality = part<ZYQCustomComboBox>(page, "pictureQualityCombo");
    auto* pCtrl = part<QIntegerParamSetCtrl>(page, "pictureQualityCtrl");
    pFormat->setCurrentIndex(pFormat->findText("PNG"));
    // Best means 90 for PNG but 100 for JPG.
    pQuality->setCurrentIndex(2);
    QCOMPARE(pCtrl->value(), 90);
    // Going back to item 0 makes the next choice of Best a real change of index. Had Best stayed
    // selected, the 100 could have come from the change of format, which is tested separately
    // below.
    pQuality->setCurrentIndex(0);
    pFormat->setCurrentIndex(pFormat->findText("JPG"));
    pQuality->setCurrentIndex(2);
    QCOMPARE(pCtrl->value(), 100);
    pQuality->setCurrentIndex(1);
    QCOMPARE(pCtrl->value(), 70);
    // "Best" left selected across a change of format gives that format's best.
    pQuality->setCurrentIndex(2);
    pFormat->setCurrentIndex(pFormat->findText("PNG"));
    QCOMPARE(pCtrl->value(), 90);
    pFormat->setCurrentIndex(pFormat->findText("JPG"));
    QCOMPARE(pCtrl->value(), 100);
    // A value the user chose stays.
    moveQuality(pCtrl, 95);
    // 95 lies in the Best band, so the box still reads "Best" as it did with the preset. The page
    // therefore has to tell a preset from a number set by hand; going by the selected item alone
    // would give 90 here.
    pFormat->setCurrentIndex(pFormat->findText("PNG"));
    QCOMPARE(pCtrl->value(), 95);

    struct Band {
        int value;
        const char* item;
    };
    // The numbers sit at the band edges: 40 is the last Normal, 41 the first Better and 71 is
    // Best.
    for (const Band& band : {Band{40, "Normal"}, Band{41, "Better"}, Band{71, "Best"}, Band{1, "Normal"}}) {
        moveQuality(pCtrl, band.value);
        QCOMPARE(pQuality->currentText(), QString::fromLatin1(band.item));
        // The format is PNG at this point, so 71 selects Best but must not jump to that item's 90.
        QCOMPARE(pCtrl->value(), band.value);
    }
    // The video side has no PNG exception.
    auto* pVideoQuality = part<ZYQCustomComboBox>(page, "videoQualityCombo");
    auto* pVideoCtrl = part<QIntegerParamSetCtrl>(page, "videoQualityCtrl");
    pVideoQuality->setCurrentIndex(2);
    QCOMPARE(pVideoCtrl->value(), 100);
    moveQuality(pVideoCtrl, 41);
    QCOMPARE(pVideoQuality->currentText(), QStringLiteral("Better"));
    QCOMPARE(pVideoCtrl->value(), 41);
    // Number and item are saved as two settings, 41 and index 1, and both have to follow the
    // slider.
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetVideoQuality(), 41);
    QCOMPARE(store.cfg()->GetVideoQualityType(), 1);
}

void tst_QRecordingCfg::prefixesTakeWordCharactersOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters, digits, underscore") << "Video_01" << "Video_01";
    // Word characters are meant in the Unicode sense, not as ASCII letters only.
    QTest::newRow("CJK") << QString::fromUtf8("录像") << QString::fromUtf8("录像");
    QTest::newRow("minus") << "a-b" << "ab";
    QTest::newRow("point") << "a.b" << "ab";
    QTest::newRow("space") << "a b" << "ab";
    // The field holds ten characters, and the eleventh is refused while the first ten stay.
    QTest::newRow("eleventh character") << "abcdefghijk" << "abcdefghij";
}

void tst_QRecordingCfg::prefixesTakeWordCharactersOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    SettingsFixture store;
    QVERIFY(store.valid());
    QRecordingCfg page;
    for (const char* pName : {"videoPrefixEdit", "picturePrefixEdit"}) {
        auto* pEdit = part<ZYQCustomLineEdit>(page, pName);
        // The stored prefix has to go first, as it would use up part of the ten characters and
        // appear in the result.
        pEdit->clear();
        // Characters as a keyboard of any script delivers them.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(pEdit->text(), kept);
    }
}

void tst_QRecordingCfg::namingExample_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("example");
    // A fixed instant, 1000 seconds after the epoch, makes the expected text predictable.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    // The stamp counts seconds and is padded with zeros to 16 digits. In milliseconds the same
    // instant would end in 1000000.
    QTest::newRow("time stamp") << 2 << "Example:  Image_0000000000001000";
    QTest::newRow("increasing number") << 1 << "Example:  Image_01";
    // The example shows local time, so the expected text is converted in the same way and the row
    // holds in whatever time zone the test runs.
    QTest::newRow("date and time")
        << 0 << "Example:  Image_" + at.toLocalTime().toString("yyyyMMddhhmmsszzz");
    // A rule outside the three choices leaves the prefix with nothing after it.
    QTest::newRow("unknown rule") << 7 << "Example:  Image_";
}

void tst_QRecordingCfg::namingExample()
{
    QFETCH(int, rule);
    QFETCH(QString, example);
    // The function is static and takes the time as an argument, so neither a page nor a settings
    // file is needed.
    QCOMPARE(QRecordingCfg::BuildNamingExample("Image_", rule, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)), example);
}

void tst_QRecordingCfg::checks_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("spanUnit");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("totalUnit");
    QTest::addColumn<bool>("stopTicked");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("message");
    const QString interval = "The interval for capturing pictures should not be larger than the total capture duration.";
    const QString path = "The saving path in Recording tab doesn't exist. Please reselect saving path.";
    const QString speed = "Custom playback speed cannot be empty.";
    // Units are 1 for seconds, 2 for minutes and 3 for hours. Here 30 is more than 1 as a bare
    // number, but 30 s is less than 60 s, so the page passes.
    QTest::newRow("30 s in 1 min") << 30 << 1 << 1 << 2 << true << true << true << false << "25" << QString();
    // The opposite trap: 1 is less than 59, but 3600 s is more than 3540 s.
    QTest::newRow("1 h in 59 min") << 1 << 3 << 59 << 2 << true << true << true << false << "25" << interval;
    // The comparison is made even when the stop box is unticked and the total has no effect.
    QTest::newRow("1 h in 59 min, stop unticked") << 1 << 3 << 59 << 2 << false << true << true << false << "25" << interval;
    // Equal lengths are allowed; only a longer interval is refused.
    QTest::newRow("5 min in 5 min") << 5 << 2 << 5 << 2 << true << true << true << false << "25" << QString();
    QTest::newRow("6 min in 5 min") << 6 << 2 << 5 << 2 << true << true << true << false << "25" << interval;
    QTest::newRow("missing folder, Auto Save") << 1 << 1 << 5 << 2 << false << true << false << false << "25" << path;
    // The folder matters only with Auto Save on. Without it the missing path is accepted and saved
    // as it stands.
    QTest::newRow("missing folder, no Auto Save") << 1 << 1 << 5 << 2 << false << false << false << false << "25" << QString();
    // RAW hides the speed field, but its emptiness is still reported.
    QTest::newRow("empty custom speed under RAW") << 1 << 1 << 5 << 2 << false << true << true << true << "" << speed;
    // The check asks only whether the field is empty, so 0 passes and is stored.
    QTest::newRow("custom speed 0") << 1 << 1 << 5 << 2 << false << true << true << false << "0" << QString();
}

void tst_QRecordingCfg::checks()
{
    QFETCH(int, span);
    QFETCH(int, spanUnit);
    QFETCH(int, total);
    QFETCH(int, totalUnit);
    QFETCH(bool, stopTicked);
    QFETCH(bool, autoSave);
    QFETCH(bool, folderExists);
    QFETCH(bool, raw);
    QFETCH(QString, speed);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // The temporary folder is newly made, so a subfolder named "gone" cannot exist in it.
    const QString strFolder = folderExists ? folder.path() : folder.path() + "/gone";
    // The custom speed is switched on in every row, so the text set below always counts.
    SettingsFixture store(SettingsFixture::Keys{{"Recording/ImgSaveMode", 1}, {"Recording/ImgSaveSpanTime", span},
        {"Recording/ImgSaveSpanTimeUnit", spanUnit}, {"Recording/ImgSaveFixedTimeNum", total},
        {"Recording/ImgSaveFixedTimeUnit", totalUnit}, {"Recording/ImgSaveFixedTime", stopTicked},
        {"Recording/AutoSave", autoSave}, {"Recording/OutputFolder", strFolder},
        {"Recording/RecdingVedioFormat", raw ? 2 : 0}, {"Recording/EnableSetFixedPlaybackSpeed", true}});
    QVERIFY(store.valid());
    QRecordingCfg page;
    part<ZYQCustomLineEdit>(page, "playbackSpeedEdit")->setText(speed);
    QCOMPARE(page.CheckSettings(), message.isEmpty());
    // The whole list is compared, so a second message after the first would fail the row as well.
    QCOMPARE(SettingsFixture::messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(ZYQCustom::Test::log().last().iconStyle, 3);
        // A refused page is not applied; what follows is for accepted rows.
        return;
    }
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetOutputFolder(), strFolder);
    QCOMPARE(store.cfg()->GetFixedPlaybackSpeed(), speed.toFloat());
    QCOMPARE(store.cfg()->GetImgSaveFixedTimeUnit(), totalUnit);
}

// Mode 2 matches neither radio button, so neither is ticked and the inputs of both schedules stay
// visible until the user picks one.
void tst_QRecordingCfg::captureModeOutsideTheChoices()
{
    SettingsFixture store(SettingsFixture::Keys{{"Recording/ImgSaveMode", 2}});
    QVERIFY(store.valid());
    QRecordingCfg page;
    page.show();
    QVERIFY(!part<ZYQCustomRadioButton>(page, "captureByFrameRadio")->isChecked());
    QVERIFY(!part<ZYQCustomRadioButton>(page, "captureByTimeRadio")->isChecked());
    QVERIFY(part<ZYQCustomSpinBox>(page, "spanFramesSpin")->isVisible());
    QVERIFY(part<ZYQCustomSpinBox>(page, "spanTimeSpin")->isVisible());
    // The inputs behind an unticked stop box are disabled.
    QVERIFY(!part<ZYQCustomSpinBox>(page, "fixedFramesSpin")->isEnabled());
    part<ZYQCustomCheckBox>(page, "fixedFramesCheck")->setChecked(true);
    QVERIFY(part<ZYQCustomSpinBox>(page, "fixedFramesSpin")->isEnabled());
    page.ApplySettings();
    // With no button ticked the page saves -1; the 2 it read is not kept.
    QCOMPARE(store.cfg()->GetImgSaveMode(), -1);

    // A click picks one schedule and hides the other.
    QTest::mouseClick(part<ZYQCustomRadioButton>(page, "captureByTimeRadio"), Qt::LeftButton);
    QVERIFY(!part<ZYQCustomSpinBox>(page, "spanFramesSpin")->isVisible());
    QVERIFY(part<ZYQCustomSpinBox>(page, "spanTimeSpin")->isVisible());
}

// Q_OBJECT stands in a .cpp here, so the moc output must be included after the class. The macro
// needs only the class declaration, which is why two of the test functions can be defined below
// it.
QTEST_MAIN(tst_QRecordingCfg)
#include "tst_QRecordingCfg.moc"

void tst_QRecordingCfg::customSpeedTakesNothingAboveTheTop_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("10000") << "10000" << "10000";
    // Each key is judged against the text it would produce. 1, 10, 100 and 1000 are accepted,
    // 10001 exceeds 10000, and so the last key is dropped and 1000 remains.
    QTest::newRow("10001") << "10001" << "1000";
    QTest::newRow("99999") << "99999" << "9999";
    // The plus sign and the comma are refused one at a time while the digits around them are kept,
    // so the result is 15, not 1.5.
    QTest::newRow("sign and separator") << "+1,5" << "15";
}

// Typed key by key, as the user does: what the field refuses never reaches the settings file.
void tst_QRecordingCfg::customSpeedTakesNothingAboveTheTop()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // An existing folder keeps the path check from failing, so CheckSettings() depends on the
    // speed here.
    QTemporaryDir folder;
    SettingsFixture store(SettingsFixture::Keys{{"Recording/OutputFolder", folder.path()},
        {"Recording/EnableSetFixedPlaybackSpeed", true}, {"Recording/FixedPlaybackSpeed", 25.0}});
    QVERIFY(store.valid());
    QRecordingCfg page;
    page.show();
    auto* pSpeed = part<ZYQCustomLineEdit>(page, "playbackSpeedEdit");
    // Without this the typed digits would join the stored 25.
    pSpeed->clear();
    pSpeed->setFocus();
    QTest::keyClicks(pSpeed, typed);
    QCOMPARE(pSpeed->text(), shown);
    QVERIFY(page.CheckSettings());
    page.ApplySettings();
    // The value is read back from the file, not from memory, so it has to be written out first.
    // The seeded 25 matches no row, so a save that did nothing would be noticed.
    store.cfg()->SaveConfig();
    QCOMPARE(store.fileValue("Recording/FixedPlaybackSpeed").toDouble(), shown.toDouble());
}
