// The home page's choice of categories and the main window's two pages.
#include "DTCheckBox.h"
#include "DTHomeWidget.h"
#include "DTMainWindow.h"
#include "DTOneKeyWidget.h"
#include "DTOperateThread.h"

#include <ZYQCustomLabel.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTest.h>

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

class tst_HomeAndWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        qputenv("TQLV_ROOT", m_root.path().toUtf8());
        qputenv("TQLV_SYSROOT", (m_root.path() + "/sys").toUtf8());
        qputenv("TQLV_SIMROOT", (m_root.path() + "/Sim").toUtf8());
        qputenv("TQLV_PLATFORM_ADAPTERS", "sim");
        qputenv("TQLV_PLATFORM_FIREWALL", "sim");
        ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request&) { return QVariant(1); });
    }

    void summary_data()
    {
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
        home.resize(901, 500);
        home.show();
        QTRY_COMPARE(home.toolButtons().at(0)->width(), 300);
        for (ZYQCustomPushButton* b : home.toolButtons())
            QCOMPARE(b->width(), 300);
        QCOMPARE(home.tile(1)->currentImage(), QString(":/DT/DiagnosticTool/SDKChecked.png"));
        QTest::mouseClick(home.tile(1), Qt::LeftButton);
        QVERIFY(home.tile(1)->currentImage().startsWith(":/DT/DiagnosticTool/SDKUnchecked"));
        QVERIFY(!QPixmap(home.tile(1)->currentImage()).isNull());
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
        QCloseEvent busy;
        QApplication::sendEvent(&window, &busy);
        QVERIFY(!busy.isAccepted());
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
