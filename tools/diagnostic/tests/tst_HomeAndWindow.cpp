// The home page's choice of categories and the main window's two pages.
#include "DTCheckBox.h"
#include "DTHomeWidget.h"
#include "DTMainWindow.h"
#include "DTOneKeyWidget.h"
#include "DTOperateThread.h"
#include "DTSDKFileClearDlg.h"

#include <HostToolLaunchers.h>
#include <YVSInterface.h>
#include <ZYQCustomLoadingDialog.h>
#include <ZYQCustomTableWidget.h>

#include <ZYQCustom.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTest.h>

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DiagnosticFixture.h"

// Clicks through the home page and the main window and checks what the user would see: sizes,
// texts, images, the dialogs and programs that open, and the switch between the two pages. Dialogs
// that the kit would run are answered by a handler that is global to the process. The tests that
// need to look into a dialog install their own handler and put the plain one, which answers 1,
// back at the end. The theme and the language are global too and are likewise set back, since
// later tests compare unthemed sizes and English texts.
class tst_HomeAndWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        diagfixture::useFixtureRoot(m_root.path());
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
    }

    // The program runs under the kit's theme, whose button rules would lower fixed heights.
    void sizesUnderTheTheme()
    {
        qApp->setStyleSheet(ZYQCustom::themeStyleSheet());
        DTHomeWidget home;
        home.resize(920, 520);
        home.show();
        // The size settles only once the shown window has been laid out and polished, so it is
        // waited for.
        QTRY_COMPARE(home.diagnoseButton()->size(), QSize(148, 40));
        for (ZYQCustomPushButton* b : home.toolButtons())
            QCOMPARE(b->height(), 50);
        // A language switch polishes the kit's widgets again.
        ZYQCustom::setLanguage(ZYQCustom::Chinese);
        // Ending in English matters beyond this test, as the summary and the button texts are
        // compared in English later.
        ZYQCustom::setLanguage(ZYQCustom::English);
        // Lets the events of the language switch run first. Without the wait the comparison below
        // could pass at once on the sizes from before the switch.
        QTest::qWait(50);
        QTRY_COMPARE(home.diagnoseButton()->size(), QSize(148, 40));
        for (ZYQCustomPushButton* b : home.toolButtons())
            QCOMPARE(b->height(), 50);
        qApp->setStyleSheet(QString());
    }

    void summary_data()
    {
        // checked is a sum of category bits: 1 for SDK, 2 for driver, 4 for system. The item
        // counts add up: 3 for driver alone and 7 for SDK with system make the 10 of all.
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all") << 7 << "10 item(s) need to be diagnosed. The process takes about 1 minute(s)." << true;
        QTest::newRow("none") << 0 << "0 item(s) need to be diagnosed. The process takes about 0 minute(s)." << false;
        QTest::newRow("driver only") << 2 << "3 item(s) need to be diagnosed. The process takes about 1 minute(s)." << true;
        QTest::newRow("SDK and system") << 5 << "7 item(s) need to be diagnosed. The process takes about 1 minute(s)." << true;
    }
    void summary()
    {
        QFETCH(int, checked);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        DTHomeWidget home;
        QCOMPARE(home.checkedCategories(), 7);
        // The page starts with all three tiles on, so the ones whose bit is missing are clicked
        // off. For 5 that is tile 2 alone, as 5 & 2 is 0, and 7 becomes 5.
        for (int category : {1, 2, 4}) {
            if (!(checked & category))
                QTest::mouseClick(home.tile(category), Qt::LeftButton);
        }
        QCOMPARE(home.checkedCategories(), checked);
        QCOMPARE(home.summaryLabel()->text(), text);
        QCOMPARE(home.diagnoseButton()->isEnabled(), enabled);
    }

    void toolBarFillsWidth()
    {
        DTHomeWidget home;
        // A width that five buttons cannot share evenly: each gets 200, which makes 1000 and
        // leaves 3 pixels over.
        home.resize(1003, 500);
        home.show();
        QTRY_COMPARE(home.toolButtons().at(0)->width(), 200);
        QStringList texts;
        for (ZYQCustomPushButton* b : home.toolButtons()) {
            QCOMPARE(b->width(), 200);
            texts << b->text();
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
                QVERIFY(!b->icon().pixmap(32, mode).isNull());
        }
        QCOMPARE(texts, QStringList({"Log Viewer", "Driver Manager", "NIC Configurator", "Dump File Capture", "SDK Clear"}));
        QCOMPARE(home.tile(1)->currentImage(), QString(":/DT/DiagnosticTool/SDKChecked.png"));
        QTest::mouseClick(home.tile(1), Qt::LeftButton);
        // Just the beginning of the name is compared, so a variant of the unchecked image passes
        // too. The next check shows that the image named really loads.
        QVERIFY(home.tile(1)->currentImage().startsWith(":/DT/DiagnosticTool/SDKUnchecked"));
        QVERIFY(!QPixmap(home.tile(1)->currentImage()).isNull());
    }

    void sdkClearSearches_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("a stray copy") << true;
        QTest::newRow("none") << false;
    }
    void sdkClearSearches()
    {
        QFETCH(bool, copy);
        const QString stray = m_root.path() + "/sys/usr/lib/libNicCfgLib.so";
        // The rows share m_root, so the copy written for the first row has to go before the second
        // one expects an empty list.
        QFile::remove(stray);
        if (copy)
            diagfixture::write(stray, "a stray copy");
        DTHomeWidget home;
        home.show();
        // The loading notice is up while the search runs.
        QStringList loading;
        // With an interval of 0 the timer fires whenever the event loop turns. It therefore
        // catches the notice while the search keeps events running, and notes each text once.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* notice = qobject_cast<ZYQCustomLoadingDialog*>(w);
                if (notice && notice->isVisible() && !loading.contains(notice->labelText()))
                    loading << notice->labelText();
            }
        });
        watch.start(0);
        QString title;
        QStringList rows;
        // The handler stands in for running the dialog. It reads the rows while the dialog exists
        // and joins folder and file name: "/usr/lib" and "libNicCfgLib.so" give the path as the
        // user sees it, without the fixture root.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) {
            title = r.title;
            if (auto* dlg = qobject_cast<DTSDKFileClearDlg*>(r.widget.data())) {
                for (int row = 0; row < dlg->table()->rowCount(); ++row)
                    rows << dlg->table()->item(row, 1)->text() + "/" + dlg->table()->item(row, 0)->text();
            }
            return QVariant(0);
        });
        QTest::mouseClick(home.toolButtons().at(4), Qt::LeftButton);
        watch.stop();
        QCOMPARE(loading, QStringList{"Finding the SDK Files"});
        QCOMPARE(title, QString("SDK File Info"));
        QCOMPARE(rows, copy ? QStringList{"/usr/lib/libNicCfgLib.so"} : QStringList());
        // The handler above refers to local variables of this test, so it has to be replaced
        // before they go.
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
    }

    void dumpOpensCollector()
    {
        DTHomeWidget home;
        QString title;
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) {
            title = r.title;
            return QVariant(0);
        });
        // Button 3 is "Dump File Capture" in the order that toolBarFillsWidth checks.
        QTest::mouseClick(home.toolButtons().at(3), Qt::LeftButton);
        QCOMPARE(title, QString("Acquire Dump Files"));
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
    }

    void launchButtonsStartTools()
    {
        QTemporaryDir tools;
        QVERIFY(tools.isValid());
        const QString record = tools.path() + "/launched.txt";
        for (const char* name : {"TQ_LogViewer", "TQ_Driver_Installation_Tool", "TQ_NIC_Configurator"}) {
            const QString program = tools.path() + "/" + name;
            diagfixture::write(program, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"" + record.toUtf8() + "\"\n",
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        HostToolLaunchersTest::setProgramFolder(tools.path());
        YVSInterface::setLanguage("ENG");
        DTHomeWidget home;
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(home.toolButtons().at(i), Qt::LeftButton);
        const auto launched = [&] {
            QStringList lines = QString::fromUtf8(diagfixture::readAll(record)).split('\n', Qt::SkipEmptyParts);
            // The three programs run independently and may write in any order, so the lines are
            // sorted before they are compared.
            lines.sort();
            return lines;
        };
        QTRY_COMPARE(launched().size(), 3);
        QCOMPARE(launched(), QStringList({"TQ_Driver_Installation_Tool ENG", "TQ_LogViewer ENG", "TQ_NIC_Configurator ENG"}));
        HostToolLaunchersTest::setProgramFolder(QString());
    }

    void pagesAndClose()
    {
        DTMainWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QString("Diagnostic Tool"));
        QCOMPARE(window.size(), QSize(920, 563));
        QVERIFY(!window.homeButton()->isVisible());
        QCOMPARE(window.stackedWidget()->currentWidget(), window.homeWidget());
        QTest::mouseClick(window.homeWidget()->diagnoseButton(), Qt::LeftButton);
        QCOMPARE(window.stackedWidget()->currentWidget(), window.oneKeyWidget());
        QVERIFY(window.homeButton()->isVisible());
        // Busy: neither Home nor close leaves the page.
        QVERIFY(!window.oneKeyWidget()->isIdle());
        QTest::mouseClick(window.homeButton(), Qt::LeftButton);
        QCOMPARE(window.stackedWidget()->currentWidget(), window.oneKeyWidget());
        // A close event starts out accepted, so the window has to refuse it actively while the
        // diagnosis runs.
        QCloseEvent busy;
        QApplication::sendEvent(&window, &busy);
        QVERIFY(!busy.isAccepted());
        // Both conditions are awaited, as Home and close are refused while the page is not idle.
        QTRY_VERIFY_WITH_TIMEOUT(window.oneKeyWidget()->isIdle() && window.oneKeyWidget()->state() == DTOneKeyWidget::DiagnosisCompleted, 60000);
        QTest::mouseClick(window.homeButton(), Qt::LeftButton);
        QCOMPARE(window.stackedWidget()->currentWidget(), window.homeWidget());
        QVERIFY(!window.homeButton()->isVisible());
        QCloseEvent idle;
        QApplication::sendEvent(&window, &idle);
        QVERIFY(idle.isAccepted());
    }
};

QTEST_MAIN(tst_HomeAndWindow)
#include "tst_HomeAndWindow.moc"
