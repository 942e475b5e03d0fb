// The settings dialog's General, Network, Buffer and Resend Packet pages against
// a settings file of each test's own.
#include "QBufferCfg.h"
#include "QGeneralCfgWidget.h"
#include "QIntegerParamSetCtrl.h"
#include "QNetworkCfg.h"
#include "SettingsFixture.h"
#include "YVSRetransmitCfg.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomSpinBox.h"

// Each page reads the settings when it is built, so the fixture always comes first, seeded with
// the keys a test needs. From there a test changes widgets, asks CheckSettings() where the page
// has something to refuse, and calls ApplySettings() to see what reaches the store.
class tst_SettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void newFileShowsTheBuiltInValues();
    void userLevelOutsideTheChoicesStoresBeginner();
    void ctiPathCheck_data();
    void ctiPathCheck();
    void bufferCountsAreClamped_data();
    void bufferCountsAreClamped();
    void resendKeysMissingFromAnExistingFile();
};

void tst_SettingsPages::newFileShowsTheBuiltInValues()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    // The host is declared before the pages and so destroyed after them. Each page then leaves its
    // parent before the parent goes; in the opposite order the host would try to delete children
    // that live on the stack.
    QWidget host;
    QGeneralCfgWidget general(&host);
    QNetworkCfg network(&host);
    QBufferCfg buffer(&host);
    YVSRetransmitCfg resend(&host);
    // Showing the host shows the four pages, which the visibility check on the resend percentage
    // needs.
    host.show();

    QVERIFY(SettingsFixture::find<ZYQCustomRadioButton>(&general, "guruRadio")->isChecked());
    QVERIFY(!SettingsFixture::find<ZYQCustomRadioButton>(&general, "expertRadio")->isChecked());
    QVERIFY(SettingsFixture::find<ZYQCustomCheckBox>(&general, "autoRefreshCheck")->isChecked());
    QCOMPARE(SettingsFixture::find<ZYQCustomComboBox>(&general, "encodingCombo")->currentText(),
        QStringLiteral("Local Encoding Type"));
    QVERIFY(SettingsFixture::find<ZYQCustomFolderSelectWidget>(&general, "ctiPathField")->text().isEmpty());
    QVERIFY(!SettingsFixture::find<ZYQCustomCheckBox>(&general, "useCtiPathCheck")->isChecked());

    QVERIFY(SettingsFixture::find<ZYQCustomCheckBox>(&network, "autoCheckNetworkCheck")->isChecked());
    QVERIFY(SettingsFixture::find<ZYQCustomCheckBox>(&network, "adaptiveDropCheck")->isChecked());
    // Without a central window the prompt choice stays as built.
    QVERIFY(!SettingsFixture::find<ZYQCustomCheckBox>(&network, "lossPromptCheck")->isChecked());

    QCOMPARE(SettingsFixture::find<ZYQCustomSpinBox>(&buffer, "streamBuffersSpin")->value(), 2);
    QCOMPARE(SettingsFixture::find<ZYQCustomSpinBox>(&buffer, "saveBuffersSpin")->value(), 3);

    // These values hold for a new file only. A file that exists but lacks the resend keys gives
    // unticked, 0 and 0, as the last test shows.
    QVERIFY(SettingsFixture::find<ZYQCustomCheckBox>(&resend, "resendCheck")->isChecked());
    auto* pPercent = SettingsFixture::find<QIntegerParamSetCtrl>(&resend, "resendPercentCtrl");
    QCOMPARE(pPercent->value(), 100);
    QVERIFY(pPercent->isVisible());
    QCOMPARE(SettingsFixture::find<ZYQCustomSpinBox>(&resend, "resendTimeSpin")->value(), 50);
}

void tst_SettingsPages::userLevelOutsideTheChoicesStoresBeginner()
{
    // 3 matches none of the three buttons. The page leaves them all unticked, still passes its
    // check, and saves 2, the beginner level, so confirming the dialog replaces the stored number.
    SettingsFixture store(SettingsFixture::Keys{{"General/UserLevel", 3}});
    QVERIFY(store.valid());
    QGeneralCfgWidget page;
    for (const char* pName : {"guruRadio", "expertRadio", "beginnerRadio"})
        QVERIFY2(!SettingsFixture::find<ZYQCustomRadioButton>(&page, pName)->isChecked(), pName);
    QVERIFY(page.CheckSettings());
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetUserLevel(), 2);
}

void tst_SettingsPages::ctiPathCheck_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("passes");
    QTest::newRow("used, empty") << true << QString() << false;
    // The text is not trimmed: three blanks count as a path and are stored as three blanks.
    QTest::newRow("used, blanks") << true << QStringLiteral("   ") << true;
    QTest::newRow("unused, empty") << false << QString() << true;
    // Only emptiness is checked, not whether the file is there.
    QTest::newRow("used, a path that does not exist") << true << QStringLiteral("/nowhere/p.cti") << true;
}

void tst_SettingsPages::ctiPathCheck()
{
    QFETCH(bool, use);
    QFETCH(QString, path);
    QFETCH(bool, passes);
    SettingsFixture store;
    QVERIFY(store.valid());
    QGeneralCfgWidget page;
    SettingsFixture::find<ZYQCustomCheckBox>(&page, "useCtiPathCheck")->setChecked(use);
    SettingsFixture::find<ZYQCustomFolderSelectWidget>(&page, "ctiPathField")->setText(path);
    QCOMPARE(page.CheckSettings(), passes);
    if (!passes) {
        QCOMPARE(SettingsFixture::messages(), QStringList{"Please set the cti default path."});
        QCOMPARE(ZYQCustom::Test::log().last().call, QStringLiteral("warning"));
        // The box is ticked at this point, but checking writes nothing, so the store still holds
        // the new file's "off".
        QVERIFY(!store.cfg()->GetOpenDefaultCtiPath());
        return;
    }
    QVERIFY(SettingsFixture::messages().isEmpty());
    page.ApplySettings();
    // The path is saved whether or not it is in use, so the two settings are compared separately.
    QCOMPARE(store.cfg()->GetCtiFilePath(), path);
    QCOMPARE(store.cfg()->GetOpenDefaultCtiPath(), use);
}

void tst_SettingsPages::bufferCountsAreClamped_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("save");
    QTest::addColumn<int>("shownStream");
    QTest::addColumn<int>("shownSave");
    // The lower limits differ: 2 for stream buffers but 1 for save buffers.
    QTest::newRow("below the stream minimum") << 1 << 3 << 2 << 3;
    // The upper limits are 30 and 10000, so 50 and 20000 are cut to these.
    QTest::newRow("above both maximums") << 50 << 20000 << 30 << 10000;
    QTest::newRow("save buffers below one") << 5 << 0 << 5 << 1;
}

void tst_SettingsPages::bufferCountsAreClamped()
{
    QFETCH(int, stream);
    QFETCH(int, save);
    QFETCH(int, shownStream);
    QFETCH(int, shownSave);
    SettingsFixture store(SettingsFixture::Keys{{"Buffers/SDKBufferSize", stream}, {"Buffers/ImgSaveBufferSize", save}});
    QVERIFY(store.valid());
    QBufferCfg page;
    QCOMPARE(SettingsFixture::find<ZYQCustomSpinBox>(&page, "streamBuffersSpin")->value(), shownStream);
    QCOMPARE(SettingsFixture::find<ZYQCustomSpinBox>(&page, "saveBuffersSpin")->value(), shownSave);
    // Reading raised a count below two in the store already.
    if (stream < 2)
        QCOMPARE(store.cfg()->GetSDKBufferSize(), 2);
    // Saving writes the numbers shown, not those read. A file with 50 and 20000 therefore holds 30
    // and 10000 after the user confirms, even without touching a field.
    page.ApplySettings();
    QCOMPARE(store.cfg()->GetSDKBufferSize(), shownStream);
    QCOMPARE(store.cfg()->GetImgSaveBufferSize(), shownSave);
}

void tst_SettingsPages::resendKeysMissingFromAnExistingFile()
{
    // One unrelated key is enough to make the file an existing one, so the resend settings are not
    // filled with the values of a new file.
    SettingsFixture store(SettingsFixture::Keys{{"General/UserLevel", 1}});
    QVERIFY(store.valid());
    YVSRetransmitCfg page;
    page.show();
    auto* pResend = SettingsFixture::find<ZYQCustomCheckBox>(&page, "resendCheck");
    auto* pPercent = SettingsFixture::find<QIntegerParamSetCtrl>(&page, "resendPercentCtrl");
    auto* pTime = SettingsFixture::find<ZYQCustomSpinBox>(&page, "resendTimeSpin");
    QVERIFY(!pResend->isChecked());
    // The percentage and time rows follow the check box and are hidden as long as it is unticked.
    QVERIFY(!pPercent->isVisible());
    QVERIFY(!pTime->isVisible());
    QCOMPARE(pPercent->value(), 0);
    QCOMPARE(pTime->value(), 0);

    // Ticking shows both rows; values typed there survive unticking.
    pResend->setChecked(true);
    QVERIFY(pPercent->isVisible() && pTime->isVisible());
    // Only the time is changed. The percentage stays at 0, so the two values saved below can be
    // told apart.
    pTime->setValue(300);
    pResend->setChecked(false);
    QVERIFY(!pTime->isVisible());
    page.ApplySettings();
    QVERIFY(!store.cfg()->GetResendPackageChecked());
    QCOMPARE(store.cfg()->GetResendPackagePercent(), 0);
    // The hidden time is saved too, so 300 is there again when the user next ticks the box.
    QCOMPARE(store.cfg()->GetResendPackageTime(), 300);
}

QTEST_MAIN(tst_SettingsPages)
#include "tst_SettingsPages.moc"
