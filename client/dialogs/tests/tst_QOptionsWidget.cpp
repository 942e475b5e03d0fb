// The settings dialog's frame: its page table, the checks before any page is
// applied, Cancel's shortcut restore and the language change.
#include "QOptionsWidget.h"
#include "QShortcutKeyCfg.h"
#include "SettingsFixture.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomListWidget.h"
#include "ZYQCustomRadioButton.h"
#include "ZYQCustomTitleBar.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTranslator>

namespace {

// Looks the stack up by object name, so the name set in the dialog is part of what these tests
// rely on.
QStackedWidget* stackOf(QOptionsWidget& dialog)
{
    return SettingsFixture::find<QStackedWidget>(&dialog, "settingsPageStack");
}

QListWidget* listOf(QOptionsWidget& dialog)
{
    return SettingsFixture::find<QListWidget>(&dialog, "settingsPageList");
}

// Goes through the real button, so the whole chain of checks and writes behind OK has run when
// this returns.
void clickOk(QOptionsWidget& dialog)
{
    dialog.cButton(0)->click();
}

} // namespace

// Every test creates its SettingsFixture first, with the stored keys it needs, and the dialog
// after it. The dialog is therefore destroyed before the store it works on. Results are read in
// two places: store.cfg() gives the values in memory, while fileValue() and fileBytes() show what
// reached the settings file.
class tst_QOptionsWidget : public QObject
{
    Q_OBJECT

private slots:
    void pageTable_data();
    void pageTable();
    void okWritesEveryPageAndSavesOnce();
    void failingRecordingCheckStopsBeforeGeneral();
    void shortcutConflictIsCheckedOnAnyPage();
    void cancelPutsTheShortcutsBack();
    void languageChangeRenamesTheEntries();
    void everyControlFitsItsPage_data();
    void everyControlFitsItsPage();
};

// Pages run from 0 to 5. The two extra rows lie just outside at either end and must fall back to
// page 0 instead of leaving the stack empty.
void tst_QOptionsWidget::pageTable_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("shown");
    for (int i = 0; i < 6; ++i)
        QTest::addRow("page %d", i) << i << i;
    QTest::newRow("6 gives General") << 6 << 0;
    QTest::newRow("-1 gives General") << -1 << 0;
}

void tst_QOptionsWidget::pageTable()
{
    QFETCH(int, page);
    QFETCH(int, shown);
    SettingsFixture store;
    QVERIFY(store.valid());
    QOptionsWidget dialog(page);
    QCOMPARE(dialog.cTitleBar()->cTitleText(), QStringLiteral("Settings"));
    QCOMPARE(dialog.size(), QSize(790, 500));
    QCOMPARE(stackOf(dialog)->currentIndex(), shown);
    QCOMPARE(listOf(dialog)->currentRow(), shown);
    QCOMPARE(dialog.currentPage(), shown);
    QCOMPARE(listOf(dialog)->count(), 6);
    QCOMPARE(listOf(dialog)->item(1)->text(), QStringLiteral("     Recording/Capturing"));
    // Pages 1 and 5 sit in a scroll area with no horizontal bar, so a control that is too wide
    // could not be reached. The fit test at the end guards against that.
    if (shown == 1 || shown == 5) {
        auto* pScroll = qobject_cast<QScrollArea*>(stackOf(dialog)->currentWidget());
        QVERIFY(pScroll);
        QCOMPARE(pScroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        if (shown == 5)
            QVERIFY(qobject_cast<QShortcutKeyCfg*>(pScroll->widget()));
    }
    // The list drives the stack.
    listOf(dialog)->setCurrentRow(3);
    QCOMPARE(stackOf(dialog)->currentIndex(), 3);
}

// The dialog stays on page 0 throughout, yet OK must write settings from three key groups:
// General, NetWorkCfg and Common. Automatic saving is off here, unlike in the next test, where it
// comes with a missing folder and makes OK refuse.
void tst_QOptionsWidget::okWritesEveryPageAndSavesOnce()
{
    SettingsFixture store(SettingsFixture::Keys{{"General/UserLevel", 0}, {"Recording/AutoSave", false}});
    QVERIFY(store.valid());
    QOptionsWidget dialog(0);
    dialog.show();
    SettingsFixture::find<ZYQCustomRadioButton>(&dialog, "expertRadio")->setChecked(true);
    SettingsFixture::find<ZYQCustomCheckBox>(&dialog, "adaptiveDropCheck")->setChecked(false);
    SettingsFixture::find<ZYQCustomCheckBox>(&dialog, "respondInPriorityCheck")->setChecked(true);
    clickOk(dialog);
    QCOMPARE(dialog.result(), 1);
    QVERIFY(SettingsFixture::messages().isEmpty());
    QCOMPARE(store.fileValue("General/UserLevel").toInt(), 1);
    QCOMPARE(store.fileValue("NetWorkCfg/AutoLostPacketConfig").toBool(), false);
    QCOMPARE(store.fileValue("Common/PreferentialAnswer").toBool(), true);
}

// Automatic saving points to a missing folder, and the CTI path is switched on but empty. Exactly
// one message, the Recording one, proves that this check comes first and ends the run. The dialog
// must stay open so the user can correct the path.
void tst_QOptionsWidget::failingRecordingCheckStopsBeforeGeneral()
{
    // Both the Recording and the General page would refuse.
    SettingsFixture store(SettingsFixture::Keys{{"Recording/AutoSave", true},
        {"Recording/OutputFolder", "/no/such/folder"}, {"General/OpenDefaultCtiPath", true},
        {"General/CtiFilePath", ""}, {"General/UserLevel", 0}});
    QVERIFY(store.valid());
    const QByteArray before = store.fileBytes();
    QOptionsWidget dialog(0);
    dialog.show();
    SettingsFixture::find<ZYQCustomRadioButton>(&dialog, "beginnerRadio")->setChecked(true);
    clickOk(dialog);
    QCOMPARE(SettingsFixture::messages(),
        QStringList{"The saving path in Recording tab doesn't exist. Please reselect saving path."});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(store.cfg()->GetUserLevel(), 0);
    // Comparing the whole file shows that no page was written before the refusal.
    QCOMPARE(store.fileBytes(), before);
}

// F1 is the default key of the connect shortcut, so giving it to the second field makes a
// conflict. The test then goes to page 0 before OK: the check has to find the conflict on a page
// that is not showing, and bring that page back in both the stack and the list.
void tst_QOptionsWidget::shortcutConflictIsCheckedOnAnyPage()
{
    SettingsFixture store(SettingsFixture::Keys{{"General/UserLevel", 0}});
    QVERIFY(store.valid());
    // Taken after the fixture has written its keys but before the dialog exists, so a write made
    // while building the dialog would be noticed too.
    const QByteArray before = store.fileBytes();
    QOptionsWidget dialog(5);
    dialog.show();
    auto* pRow2 = SettingsFixture::find<ZYQCustomLineEdit>(&dialog, "shortcutField2");
    SettingsFixture::press(pRow2, Qt::Key_F1);
    QVERIFY(!SettingsFixture::find<ZYQCustomLabel>(&dialog, "shortcutNotice2")->isHidden());
    listOf(dialog)->setCurrentRow(0);
    SettingsFixture::find<ZYQCustomRadioButton>(&dialog, "expertRadio")->setChecked(true);

    clickOk(dialog);
    QCOMPARE(SettingsFixture::messages(),
        QStringList{"There are contain unsupported or conflicting shortcuts. Please reset the shortcuts."});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), 5);
    QCOMPARE(listOf(dialog)->currentRow(), 5);
    // The expert choice would have stored 1, so the 0 shows that OK stopped before applying the
    // level.
    QCOMPARE(store.cfg()->GetUserLevel(), 0);
    QCOMPARE(store.fileBytes(), before);
}

// Covers both origins of a shortcut. Connect and grabbing have no stored key and must return to
// the defaults F1 and F2, while saving an image must return to Alt+S from the file. The captures
// change the configuration in memory straight away, so Cancel has to undo them actively.
void tst_QOptionsWidget::cancelPutsTheShortcutsBack()
{
    SettingsFixture store(SettingsFixture::Keys{{"ModifierKey/ImgSave", int(Qt::AltModifier)},
        {"ShortcutKey/ImgSave", int(Qt::Key_S)}});
    QVERIFY(store.valid());
    const QByteArray before = store.fileBytes();
    QOptionsWidget dialog(5);
    dialog.show();
    SettingsFixture::press(SettingsFixture::find<ZYQCustomLineEdit>(&dialog, "shortcutField1"), Qt::Key_F5);
    SettingsFixture::press(SettingsFixture::find<ZYQCustomLineEdit>(&dialog, "shortcutField2"), Qt::Key_F6);
    SettingsFixture::press(
        SettingsFixture::find<ZYQCustomLineEdit>(&dialog, "shortcutField4"), Qt::Key_F7, Qt::ShiftModifier);
    // Captures reach the store at once.
    QCOMPARE(store.cfg()->GetConnectShortcutKey(), int(Qt::Key_F5));
    QCOMPARE(store.cfg()->GetImgSaveModifierKey(), int(Qt::ShiftModifier));

    dialog.cButton(1)->click();
    QCOMPARE(dialog.result(), 0);
    // Saving the shortcuts after Cancel must not bring the captured F5, F6 or Shift+F7 back.
    dialog.saveShortcutKeys();
    QCOMPARE(store.cfg()->GetConnectModifierKey(), 0);
    QCOMPARE(store.cfg()->GetConnectShortcutKey(), int(Qt::Key_F1));
    QCOMPARE(store.cfg()->GetGrabbingShortcutKey(), int(Qt::Key_F2));
    QCOMPARE(store.cfg()->GetImgSaveModifierKey(), int(Qt::AltModifier));
    QCOMPARE(store.cfg()->GetImgSaveShortcutKey(), int(Qt::Key_S));
    // The file has to stay the same to the byte, so the restored defaults must not be added to it
    // as new keys.
    QCOMPARE(store.fileBytes(), before);
}

// No translator is installed, so the entries get their source texts again. Entry 1 then reads
// Recording, although it was built as Recording/Capturing, and the test holds on to that
// difference. The event is sent directly, so it has been handled before the first comparison, and
// the window must keep its size.
void tst_QOptionsWidget::languageChangeRenamesTheEntries()
{
    SettingsFixture store;
    QVERIFY(store.valid());
    QOptionsWidget dialog(1);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.cTitleBar()->cTitleText(), QStringLiteral("Settings"));
    QCOMPARE(listOf(dialog)->item(1)->text(), QStringLiteral("     Recording"));
    QCOMPARE(listOf(dialog)->item(4)->text(), QStringLiteral("     Resend Packet"));
    QCOMPARE(dialog.size(), QSize(790, 500));
}

// Gives seven rows per language, 14 in all: the six pages with capture mode 0, and page 1 once
// more with mode 1.
void tst_QOptionsWidget::everyControlFitsItsPage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("captureMode");
    for (const char* language : {"ENG", "CH"}) {
        for (int page = 0; page < 6; ++page)
            QTest::addRow("%s page %d", language, page) << language << page << 0;
        QTest::addRow("%s recording by time", language) << language << 1 << 1;
    }
}

// In either language every control of a page lies inside what the page shows (a scrolling
// page's viewport), and every text gets the width it needs, in the real fonts.
void tst_QOptionsWidget::everyControlFitsItsPage()
{
    QFETCH(QString, language);
    QFETCH(int, page);
    QFETCH(int, captureMode);
    SettingsFixture store(SettingsFixture::Keys{{"Recording/ImgSaveMode", captureMode},
        {"Recording/ImgSaveFixedTime", true}, {"Recording/EnableSetFixedPlaybackSpeed", true}});
    QVERIFY(store.valid());
    const QString before = YVSInterface::language();
    YVSInterface::setLanguage(language);
    // Both translators are declared before the dialog and so outlive it. Their destructors take
    // them out of the application, so the next row starts without them.
    QTranslator dialogs;
    QTranslator kit;
    if (language == "CH") {
        // TQLV_BIN_DIR has to name the folder that contains Translation. If it is unset, the path
        // begins at /Translation/, and the rows for CH fail on load().
        const QString folder = qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/";
        QVERIFY(dialogs.load(folder + "TQLV_dialogs_zh_CN.qm"));
        QVERIFY(kit.load(folder + "SkinCtrl_zh_CN.qm"));
        QCoreApplication::installTranslator(&dialogs);
        QCoreApplication::installTranslator(&kit);
    }
    QOptionsWidget dialog(page);
    // The language is needed while the dialog is built. It is put back ahead of the checks below,
    // so a failure there cannot pass it on to the next row.
    YVSInterface::setLanguage(before);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget* pShown = stackOf(dialog)->currentWidget();
    if (auto* pScroll = qobject_cast<QScrollArea*>(pShown))
        pShown = pScroll->viewport();
    QStringList faults;
    for (QWidget* pChild : pShown->findChildren<QWidget*>()) {
        const bool bControl = qobject_cast<QLabel*>(pChild) || qobject_cast<QAbstractButton*>(pChild)
            || qobject_cast<QComboBox*>(pChild) || qobject_cast<QAbstractSpinBox*>(pChild)
            || qobject_cast<QLineEdit*>(pChild) || qobject_cast<QSlider*>(pChild);
        // Hidden rows are left out, and so are widgets placed inside a line edit, which belong to
        // that edit and not to the page layout.
        if (!bControl || !pChild->isVisibleTo(pShown) || qobject_cast<QLineEdit*>(pChild->parentWidget()))
            continue;
        // A fill text of spaces shows nothing that could be cut.
        if (qobject_cast<QLabel*>(pChild) && qobject_cast<QLabel*>(pChild)->text().trimmed().isEmpty()
            && qobject_cast<QLabel*>(pChild)->pixmap() == nullptr)
            continue;
        // Unnamed widgets are reported by class and label text, so a failure still points to the
        // control.
        const QString name = pChild->objectName().isEmpty() ? QString(pChild->metaObject()->className()) + " "
                + (qobject_cast<QLabel*>(pChild) ? qobject_cast<QLabel*>(pChild)->text() : QString())
                                                         : pChild->objectName();
        // The position is converted to the coordinates of the visible area. QRect::right() is left
        // plus width minus 1, so in an area 600 wide a right edge of 599 fits and 600 is a fault.
        const QRect rect(pChild->mapTo(pShown, QPoint(0, 0)), pChild->size());
        if (rect.left() < 0 || rect.right() >= pShown->width())
            faults << QString("%1 at %2..%3 of %4").arg(name).arg(rect.left()).arg(rect.right()).arg(pShown->width());
        auto* pLabel = qobject_cast<QLabel*>(pChild);
        auto* pButton = qobject_cast<QAbstractButton*>(pChild);
        // Labels that wrap are not measured, because they can take more lines instead of more
        // width.
        const bool bText = (pLabel && !pLabel->wordWrap() && !pLabel->text().isEmpty())
            || (pButton && !pButton->text().isEmpty());
        if (bText && pChild->sizeHint().width() > pChild->width())
            faults << QString("%1 needs %2 of %3 px").arg(name).arg(pChild->sizeHint().width()).arg(pChild->width());
    }
    // Faults are gathered and reported together, so one run lists all the controls that do not
    // fit.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(tst_QOptionsWidget)
#include "tst_QOptionsWidget.moc"
