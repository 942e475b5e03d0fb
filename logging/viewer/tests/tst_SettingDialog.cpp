/*
 * Seeds the stores behind CSettingDialog, builds the dialog, works its widgets and checks what it
 * shows and what OK or Cancel leaves behind. Two stores are involved: the viewer's own settings,
 * read through stored(), and the log service's ini file, reached through serverValue() and
 * setServerValue(). Values are seeded before the dialog is constructed, since that is when it
 * takes them over. For each test init supplies a new TestRoot and the folder that holds the
 * service's ini file.
 */
#include <CSettingDialog.h>
#include <LogViewerSetting.h>
#include <YVSInterface.h>
#include <TestRoot.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QValidator>
#include <QTest>

namespace {

// A missing key gives an empty string, so a check that a name is not contained also passes when
// the key was never written.
QString stored(const QString& key)
{
    return LogViewerSettings().value(key).toString();
}

QVariant serverValue(const QString& key)
{
    return QSettings(GetLogServerIniPath(), QSettings::IniFormat).value(key);
}

// The temporary QSettings writes the value out when it is destroyed, at the end of the statement.
void setServerValue(const QString& key, int value)
{
    QSettings(GetLogServerIniPath(), QSettings::IniFormat).setValue(key, value);
}

// Returns nullptr when no box has exactly this text; the tests use that to show that a name is
// absent.
QCheckBox* box(const QList<QCheckBox*>& boxes, const QString& text)
{
    for (QCheckBox* b : boxes) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TstSettingDialog : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<TestRoot> m_root;

    static QSpinBox* spin(CSettingDialog& d, const char* name) { return d.findChild<QSpinBox*>(name); }
    // The module boxes are check boxes of the same dialog, so they are taken out first: a module
    // named like a level must not be found in its place.
    static QCheckBox* levelBox(CSettingDialog& d, const QString& text)
    {
        QList<QCheckBox*> all = d.findChildren<QCheckBox*>();
        for (QCheckBox* module : d.moduleBoxes())
            all.removeAll(module);
        return box(all, text);
    }
    // The field must be empty after the click, also when the name was in the grid already. On
    // failure QCOMPARE returns from this helper only; the calling test goes on, marked as failed.
    static void add(CSettingDialog& d, const QString& text)
    {
        QLineEdit* field = d.findChild<QLineEdit*>("AddDllField");
        field->setText(text);
        d.findChild<QPushButton*>("AddDllButton")->click();
        QCOMPARE(field->text(), QString());
    }
    static void ok(CSettingDialog& d) { d.cButton(0)->click(); }

private slots:
    void init()
    {
        m_root.reset(new TestRoot);
        LogViewerSettingTest::reset();
        QDir().mkpath(YVSInterface::systemTemp() + "/TQSdkLog");
    }

    // The size is held to 1 to 1000, the lowest interval is 100 times the shown size, and the
    // maximum count ends at 100000. Size 10 with interval 500: the minimum is 1000, so 1000 shows.
    // Size 1500 becomes 1000 and gives a minimum of 100000, which 200000 meets unchanged.
    void storedValuesShowClampedAndOkStoresWhatShows_data()
    {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<int>("intervalMinimum");
        QTest::addColumn<int>("shownInterval");
        QTest::addColumn<int>("shownMaximum");
        QTest::newRow("interval below 100 x size") << 10 << 500 << 1000 << 10 << 1000 << 1000 << 1000;
        QTest::newRow("size above 1000") << 1500 << 200000 << 1000 << 1000 << 100000 << 200000 << 1000;
        QTest::newRow("size 0") << 0 << 2000 << 1000 << 1 << 100 << 2000 << 1000;
        QTest::newRow("maximum above the enabled count") << 1 << 1000 << 100001 << 1 << 100 << 1000 << 100000;
        QTest::newRow("as stored") << 20 << 5000 << 300 << 20 << 2000 << 5000 << 300;
    }
    // OK is clicked without an edit, so a value altered by clamping alone counts as changed and is
    // stored: 500 shown as 1000 sets isUpdateIntervalChanged().
    void storedValuesShowClampedAndOkStoresWhatShows()
    {
        QFETCH(int, fileSize);
        QFETCH(int, interval);
        QFETCH(int, maximum);
        setServerValue("File/FileSize", fileSize);
        SetUpdateMilliSecond(interval);
        SetMaximumCount(maximum);
        CSettingDialog d;
        QFETCH(int, shownSize);
        QFETCH(int, intervalMinimum);
        QFETCH(int, shownInterval);
        QFETCH(int, shownMaximum);
        QCOMPARE(spin(d, "MaxStorageSize")->value(), shownSize);
        QCOMPARE(spin(d, "UpdateInterval")->minimum(), intervalMinimum);
        QCOMPARE(spin(d, "UpdateInterval")->maximum(), 1000000);
        QCOMPARE(spin(d, "UpdateInterval")->value(), shownInterval);
        QCOMPARE(spin(d, "MaxDisplayedLogs")->maximum(), GetEnableSettingCount());
        QCOMPARE(spin(d, "MaxDisplayedLogs")->value(), shownMaximum);
        ok(d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.isUpdateIntervalChanged(), shownInterval != interval);
        QCOMPARE(d.isMaximumCountChanged(), shownMaximum != maximum);
        QVERIFY(!d.isDllSelectionChanged());
        QCOMPARE(serverValue("File/FileSize").toInt(), shownSize);
        QCOMPARE(GetUpdateMilliSecond(), shownInterval);
        QCOMPARE(GetMaximumCount(), shownMaximum);
    }

    void storageSizeRaisesTheIntervalMinimum()
    {
        setServerValue("File/FileSize", 10);
        SetUpdateMilliSecond(1500);
        CSettingDialog d;
        QCOMPARE(spin(d, "UpdateInterval")->value(), 1500);
        // The minimum goes from 1000 to 2000, and a QSpinBox lifts a value that is below its
        // minimum, so 1500 becomes 2000.
        spin(d, "MaxStorageSize")->setValue(20);
        QCOMPARE(spin(d, "UpdateInterval")->minimum(), 2000);
        QCOMPARE(spin(d, "UpdateInterval")->value(), 2000);
    }

    // A name may have 12 letters but not 13, and semicolons may repeat or trail but not lead. The
    // refused texts are Invalid rather than Intermediate, so the field does not let them be typed
    // at all.
    void addFieldTakesNamesSeparatedBySemicolons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("one name") << "Mod_A" << int(QValidator::Acceptable);
        QTest::newRow("two semicolons") << "Mod_A;;Mod_B" << int(QValidator::Acceptable);
        QTest::newRow("trailing semicolon") << "Mod_A;" << int(QValidator::Acceptable);
        QTest::newRow("12 letters") << "abcdefghijkl" << int(QValidator::Acceptable);
        QTest::newRow("13 letters") << "abcdefghijklm" << int(QValidator::Invalid);
        QTest::newRow("dot") << "a.dll" << int(QValidator::Invalid);
        QTest::newRow("leading semicolon") << ";a" << int(QValidator::Invalid);
        QTest::newRow("space") << "a b" << int(QValidator::Invalid);
    }
    void addFieldTakesNamesSeparatedBySemicolons()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        CSettingDialog d;
        const QValidator* v = d.findChild<QLineEdit*>("AddDllField")->validator();
        QVERIFY(v);
        int pos = 0;
        QCOMPARE(int(v->validate(text, pos)), state);
    }

    void theGridAddsAndDeletesNames()
    {
        CSettingDialog d;
        // Two boxes to a row: 4 boxes fill 2 rows, 5 need 3, and 6 still fit in 3.
        QCOMPARE(d.moduleBoxes().size(), 4);
        QCOMPARE(d.moduleRowCount(), 2);
        QVERIFY(d.deleteButtons().isEmpty());
        for (QCheckBox* b : d.moduleBoxes())
            QVERIFY2(b->isChecked(), qPrintable(b->text()));
        // kNullEntry belongs to the stored selection but gets no box, so the user can't uncheck it
        // here.
        QVERIFY(!box(d.moduleBoxes(), kNullEntry));

        add(d, "Mod_A");
        QCOMPARE(d.moduleBoxes().size(), 5);
        QCOMPARE(d.moduleRowCount(), 3);
        QCOMPARE(d.moduleBoxes().last()->text(), QString("Mod_A"));
        // An added name starts unchecked and has a delete button, which the four names before it
        // lack; its box is narrower, 140 against 165.
        QVERIFY(!d.moduleBoxes().last()->isChecked());
        QCOMPARE(d.deleteButtons().size(), 1);
        QCOMPARE(d.moduleBoxes().first()->width(), 165);
        QCOMPARE(d.moduleBoxes().last()->width(), 140);

        // Mod_A is there already and the part between the semicolons is empty, so Mod_B is the one
        // name added.
        add(d, "Mod_A;;Mod_B");
        QStringList names;
        for (QCheckBox* b : d.moduleBoxes())
            names << b->text();
        QCOMPARE(
            names, (QStringList{"YvCameraControl", "ZURuzIVadareVAV", "ViVid3aDO", "YvCamLVision", "Mod_A", "Mod_B"}));
        QCOMPARE(d.moduleRowCount(), 3);
        add(d, "Mod_B");
        QCOMPARE(d.moduleBoxes().size(), 6);

        // A checked name that is deleted stays selected.
        box(d.moduleBoxes(), "Mod_A")->click();
        d.deleteButtons().first()->click();
        QCOMPARE(d.moduleBoxes().size(), 5);
        QVERIFY(!box(d.moduleBoxes(), "Mod_A"));
        QVERIFY(box(d.moduleBoxes(), "Mod_B"));
        ok(d);
        QVERIFY(d.isDllSelectionChanged());
        // The deleted name leaves the list of names but not the selection, where its click had
        // appended it after kNullEntry.
        QCOMPARE(stored("Common/AllDllList"), QString("YvCameraControl;ZURuzIVadareVAV;ViVid3aDO;YvCamLVision;Mod_B;"));
        QCOMPARE(stored("Common/SelectedDllList"),
            QString("YvCameraControl;ZURuzIVadareVAV;ViVid3aDO;YvCamLVision;%1;Mod_A;").arg(kNullEntry));
        QCOMPARE(GetSelectedDllList().last(), QString("Mod_A"));
    }

    // Unchecking removes the name and checking appends it. The same five entries in a new order
    // count as a changed selection.
    void aModuleCheckedAgainMovesToTheEnd()
    {
        CSettingDialog d;
        QCheckBox* vivid = box(d.moduleBoxes(), "ViVid3aDO");
        vivid->click();
        vivid->click();
        QVERIFY(vivid->isChecked());
        ok(d);
        QVERIFY(d.isDllSelectionChanged());
        QVERIFY(!d.isMaximumCountChanged() && !d.isUpdateIntervalChanged());
        QCOMPARE(GetSelectedDllList(),
            (QStringList{"YvCameraControl", "ZURuzIVadareVAV", "YvCamLVision", kNullEntry, "ViVid3aDO"}));
    }

    // Bit 0 is Error, bit 1 Warning and bit 2 Information: 5 = 1 + 4 checks Error and Information.
    // Bit 3 has no box, so 15 shows the same checks as 7, and OK stores 7.
    void levelBoxesAreTheStoredBits_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<bool>>("checks");
        QTest::addColumn<int>("stored");
        QTest::newRow("5 as stored") << 5 << QList<bool>{true, false, true} << 5;
        QTest::newRow("none") << 7 << QList<bool>{false, false, false} << 0;
        QTest::newRow("all") << 0 << QList<bool>{true, true, true} << 7;
        QTest::newRow("15 reads as 7") << 15 << QList<bool>{true, true, true} << 7;
    }
    void levelBoxesAreTheStoredBits()
    {
        QFETCH(int, level);
        QFETCH(QList<bool>, checks);
        // This local hides the helper stored() for the rest of the function.
        QFETCH(int, stored);
        setServerValue("Level/LogLevel", level);
        CSettingDialog d;
        const QStringList texts{"Error", "Warning", "Information"};
        for (int i = 0; i < 3; ++i) {
            QCheckBox* b = levelBox(d, texts[i]);
            QVERIFY(b);
            QCOMPARE(b->isChecked(), bool((level >> i) & 1));
            b->setChecked(checks[i]);
        }
        ok(d);
        QCOMPARE(serverValue("Level/LogLevel").toInt(), stored);
    }

    void onlyOkWrites()
    {
        const QString serverIni = GetLogServerIniPath();
        QFile before(serverIni);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray serverText = before.readAll();
        before.close();
        {
            // The block destroys the dialog before the stores are read, so a write made on its way
            // out would show as well.
            CSettingDialog d;
            spin(d, "MaxDisplayedLogs")->setValue(5);
            spin(d, "MaxStorageSize")->setValue(30);
            levelBox(d, "Error")->setChecked(false);
            box(d.moduleBoxes(), "YvCamLVision")->click();
            add(d, "Mod_C");
            d.cButton(1)->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QFile after(serverIni);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), serverText);
        LogViewerSettings().sync();
        // The keys must be absent and not just hold their defaults: Cancel writes nothing for
        // them.
        QVERIFY(!LogViewerSettings().contains("Common/MaximumCount"));
        QVERIFY(!LogViewerSettings().contains("Common/SelectedDllList"));
        QVERIFY(!stored("Common/AllDllList").contains("Mod_C"));
        QVERIFY(GetSelectedDllList().contains("YvCamLVision"));
    }
};

QTEST_MAIN(TstSettingDialog)
#include "tst_SettingDialog.moc"
