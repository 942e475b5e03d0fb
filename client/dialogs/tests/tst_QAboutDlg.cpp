// The about box: its build date rule, its look and its re-translation.
#include "QAboutDlg.h"
#include "YVSInterface.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomTitleBar.h"

#include <QRegularExpression>
#include <QTranslator>
#include <QTest>

// Checks the date rule through the static buildDate, and the rest on real dialogs whose labels are
// found by object name, so renaming those objects breaks the tests. Each dialog test builds its
// own dialog. The language test also needs TQLV_BIN_DIR to point at a folder with the compiled
// translations.
class tst_QAboutDlg : public QObject
{
    Q_OBJECT

private slots:
    // The compiler pads a one-digit day with a second space, so splitting at single spaces gives
    // four parts for "Apr  8 2022" and three for "Dec 25 2023". The rows with one and five parts
    // expect an empty result, and an unknown month is expected to pass through unchanged between
    // year and day.
    void buildDate_data()
    {
        QTest::addColumn<QString>("compilerDate");
        QTest::addColumn<QString>("date");
        QTest::newRow("space-padded day") << "Apr  8 2022" << "20220408";
        QTest::newRow("two-digit day") << "Dec 25 2023" << "20231225";
        QTest::newRow("first of the year") << "Jan  1 2024" << "20240101";
        QTest::newRow("one part") << "Foo" << "";
        QTest::newRow("five parts") << "Jan  1 2024 x" << "";
        QTest::newRow("unknown month stays") << "Xyz 10 2024" << "2024Xyz10";
    }
    // Qt Test runs this once for each row of buildDate_data, pairing the two by name; the fetched
    // names must match the column names.
    void buildDate()
    {
        QFETCH(QString, compilerDate);
        QFETCH(QString, date);
        QCOMPARE(QAboutDlg::buildDate(compilerDate), date);
    }

    void showsNameVersionEditionAndBuild()
    {
        QAboutDlg dialog;
        dialog.show();
        QCOMPARE(dialog.height(), 380);
        QCOMPARE(dialog.minimumHeight(), 380);
        QCOMPARE(dialog.maximumHeight(), 380);
        auto* pIcon = dialog.findChild<ZYQCustomLabel*>("aboutIcon");
        auto* pTitle = dialog.findChild<ZYQCustomLabel*>("aboutTitle");
        auto* pEdition = dialog.findChild<ZYQCustomLabel*>("aboutEdition");
        auto* pVersion = dialog.findChild<ZYQCustomLabel*>("aboutVersion");
        // QVERIFY leaves the test here if a label is missing, so the checks below can use the
        // pointers.
        QVERIFY(pIcon && pTitle && pEdition && pVersion);
        QCOMPARE(pIcon->size(), QSize(100, 100));
        QCOMPARE(pTitle->font().family(), QString("Lato Black"));
        QCOMPARE(pTitle->font().pixelSize(), 36);
        QCOMPARE(pTitle->text(), YVSInterface::appName() + " " + YVSInterface::curExeVersion());
        QCOMPARE(pEdition->text(), QString("Standard Edition"));
        // The dialog's own compile date, which a build across midnight can put a day
        // before this file's: the rule itself is covered by buildDate() above.
        QVERIFY2(QRegularExpression("^V1\\.2 build20\\d{2}(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])$")
                     .match(pVersion->text())
                     .hasMatch(),
                 qPrintable(pVersion->text()));
        // Nothing cut: each line gets its whole width.
        for (ZYQCustomLabel* pLabel : {pTitle, pEdition, pVersion})
            QVERIFY2(pLabel->width() >= pLabel->sizeHint().width(), qPrintable(pLabel->text()));
        QCOMPARE(dialog.cTitleBar()->cTitleText(), QString("About"));
    }

    void retitledOnLanguageChange()
    {
        QAboutDlg dialog;
        dialog.show();
        QTranslator translator;
        QVERIFY(translator.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_dialogs_zh_CN.qm"));
        QTranslator edition;
        QVERIFY(edition.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/TQLV_servicedialogs_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::installTranslator(&edition);
        // Installing a translator only posts the language change to the window, so the title is
        // polled while events run. Once it has changed, the edition text can be compared directly.
        QTRY_COMPARE(dialog.cTitleBar()->cTitleText(), QString::fromUtf8("关于"));
        QCOMPARE(dialog.findChild<ZYQCustomLabel*>("aboutEdition")->text(), QString::fromUtf8("标准版"));
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::removeTranslator(&edition);
        // Removing the translators sends the change again, and the title must return to its source
        // text.
        QTRY_COMPARE(dialog.cTitleBar()->cTitleText(), QString("About"));
    }
};

QTEST_MAIN(tst_QAboutDlg)
#include "tst_QAboutDlg.moc"
