// The one-key page driven as the main window drives it, over fixture trees, the
// simulated adapter store and the real helper.
#include "DTCheckItems.h"
#include "DTDetectRoutines.h"
#include "DTInterProgressBar.h"
#include "DTOneKeyResultTree.h"
#include "DTOneKeyWidget.h"
#include "DTOperateThread.h"

#include <HostDetector.h>
#include <ZYQCustomLabel.h>
#include <ZYQCustomPushButton.h>
#include <ZYQCustomTest.h>
#include <tqos/simstore.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "DiagnosticFixture.h"

using ZYQCustom::Test::Request;

using namespace diagfixture;

// Drives a DTOneKeyWidget through diagnosis, stopping, optimization and export by calling its
// methods and clicking its buttons, then checks titles, labels, item masks and states. Qt Test
// runs initTestCase() once and init() before each test function and each data row, so every run
// starts on a new temporary tree with an empty request log. The page hands its work to a
// DTOperateThread, and what that thread reports arrives through the event loop. For that reason
// the tests read some values straight after a call and reach the end states through
// waitForState().
class tst_OneKeyPage : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_root;
    // Stands for the root of the system under test: m_sys + "/proc/sys/net/core/rmem_max" plays
    // the part of the real file under /proc.
    QString m_sys;

    // Runs the event loop until the state, the idle flag and the enabled flag all match in the
    // same look, for at most 60 s. The state alone would not do, because the next step may click a
    // button and needs a page that accepts input.
    void waitForState(DTOneKeyWidget& page, int state)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(page.state() == state && page.isIdle() && page.isEnabled(),
            qPrintable(QString("state %1 idle %2 enabled %3").arg(page.state()).arg(page.isIdle()).arg(page.isEnabled())), 60000);
    }

private slots:
    void initTestCase()
    {
        // The library path is static, so setting it once before the first page serves all the
        // tests.
        HostDetector::setNicCfgLibPath(qEnvironmentVariable("TQLV_BIN_DIR") + "/libNicCfgLib.so");
    }

    void init()
    {
        // The new folder is created before reset() deletes the old one, so two tests never share a
        // path.
        m_root.reset(new QTemporaryDir);
        m_sys = m_root->path() + "/sys";
        useFixtureRoot(m_root->path());
        // With this value the GigE driver check reports the driver as missing; the scripts below
        // that write 33554432 make it pass.
        write(m_sys + "/proc/sys/net/core/rmem_max", "212992\n");
        // Ten minutes is far beyond the 60 s of waitForState(), so a driver wait in these tests
        // ends by a stop or by the driver appearing, not by its own limit.
        DTOperateThread::setDriverWaitLimit(600000);
        // Every request is answered at once with 1, so no message box waits for a user.
        ZYQCustom::Test::setHandler([](const Request&) { return QVariant(1); });
        ZYQCustom::Test::clearLog();
    }

    // The argument of startDiagnose() is a mask of categories: 2 is bit 1, which shows top-level
    // item 1 and hides items 0 and 2. Its three checks each emit a start and an end, which gives
    // the six titles expected below.
    void driverCategoryTitlesAndProgress()
    {
        DTOneKeyWidget page;
        page.show();
        QStringList titles;
        QList<int> progress;
        // The count in the title moves on the end signal, not on the start: the first item is
        // recorded as (0/3) and then as (1/3), and the second starts at (1/3).
        const auto record = [&](CDetectInfo*) {
            titles << page.titleLabel()->text();
            progress << page.progressBar()->percent();
        };
        connect(page.operateThread(), &DTOperateThread::sigStartDetectItem, this, record);
        connect(page.operateThread(), &DTOperateThread::sigEndDetectItem, this, record);
        page.startDiagnose(2);
        // Read before any event is processed, so the title has the total but no item name yet.
        QCOMPARE(page.titleLabel()->text(), QString("Diagnosis: (0/3)"));
        QCOMPARE(page.secondButton()->text(), QString("Stop Diagnosis"));
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
        QCOMPARE(titles, QStringList({"Diagnosis: GigE Vision Driver Status(0/3)", "Diagnosis: GigE Vision Driver Status(1/3)",
                             "Diagnosis: USB3 Vision Driver Status(1/3)", "Diagnosis: USB3 Vision Driver Status(2/3)",
                             "Diagnosis: USB3.0 Controller Driver Version(2/3)",
                             "Diagnosis: USB3.0 Controller Driver Version(3/3)"}));
        QCOMPARE(progress.last(), 100);
        QVERIFY(page.resultTree()->topLevelItem(0)->isHidden());
        QVERIFY(!page.resultTree()->topLevelItem(1)->isHidden());
        QVERIFY(page.resultTree()->topLevelItem(2)->isHidden());
        QCOMPARE(page.titleLabel()->text(), QString("Diagnosis completed."));
        QVERIFY(page.exportButton()->isVisible());
        QVERIFY(page.firstButton()->isEnabled()); // both drivers are missing here
        // The third check, of the controller driver, ran as well but adds no bit to the mask.
        QCOMPARE(page.optimizeItems(), ItemGigEDriver | ItemU3VDriver);
    }

    // Prepares the environment so that both checks of category 1 come out normal. The variables
    // must be set before startDiagnose(), as the pass reads them.
    void noException()
    {
        const QString runtime = sdkRuntimeFolder();
        // The runtime folder is put in front of the old PATH instead of replacing it, so programs
        // started later are still found.
        qputenv("PATH", (runtime + "/x86_64:" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("YVCAM_COMMON_RUNENV", (QCoreApplication::applicationFilePath() + "Development").toUtf8());
        qputenv("YVCAM_GIGE_DEBUG_HEARTBEAT", "60000");
        qputenv("YVCAM_GENICAM_CLPROTOCOL", (runtime + "/CLProtocol").toUtf8());
        qputenv("GENICAM_GENTL64_PATH", (runtime + "/x86_64").toUtf8());
        DTOneKeyWidget page;
        page.show();
        page.startDiagnose(1);
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
        QVERIFY(page.countLabel(0)->isVisible());
        QCOMPARE(page.countLabel(0)->text(), QString("Normal: 2 Item(s)"));
        // Labels whose count is zero are hidden, so only the normal one shows.
        QVERIFY(!page.countLabel(1)->isVisible());
        QVERIFY(!page.countLabel(2)->isVisible());
        // The button keeps its caption but is disabled, since nothing was found to optimize.
        QVERIFY(!page.firstButton()->isEnabled());
        QCOMPARE(page.firstButton()->text(), QString("Start Optimization"));
        QCOMPARE(page.secondButton()->text(), QString("Diagnose Again"));
    }

    // A serious result that has no automatic repair: the mask stays 0 while the button is enabled,
    // and the optimization then completes without repairing an item.
    void lineRateAloneIsSerious()
    {
        simAdapter("eth0", 1, 100, "9014");
        DTOneKeyWidget page;
        page.show();
        page.startDiagnose(4);
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
        QCOMPARE(page.countLabel(1)->text(), QString("Serious: 1 Item(s)"));
        QVERIFY(page.countLabel(1)->isVisible());
        QVERIFY(!page.countLabel(2)->isVisible());
        QVERIFY(page.firstButton()->isEnabled());
        QCOMPARE(page.optimizeItems(), 0);
        QTest::mouseClick(page.firstButton(), Qt::LeftButton);
        waitForState(page, DTOneKeyWidget::OptimizationCompleted);
        QCOMPARE(page.titleLabel()->text(), QString("Optimization completed."));
        QVERIFY(!page.firstButton()->isVisible());
    }

    // Mask 7 is 1 + 2 + 4, all three categories, so plenty of items are left when the first one
    // ends and the stop falls inside the pass.
    void stopDiagnosis()
    {
        DTOneKeyWidget page;
        page.show();
        QSignalSpy ended(page.operateThread(), &DTOperateThread::sigEndDetectItem);
        page.startDiagnose(7);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() >= 1, 30000);
        QTest::mouseClick(page.secondButton(), Qt::LeftButton);
        // The page changes state within the click, while the thread may still be busy with its
        // current item.
        QCOMPARE(page.state(), int(DTOneKeyWidget::DiagnosisStopped));
        QCOMPARE(page.titleLabel()->text(), QString("Diagnosis stopped."));
        QVERIFY2(page.subtitleLabel()->isVisible(), qPrintable(QString("%1 hidden %2 parent %3 %4").arg(page.subtitleLabel()->text()).arg(page.subtitleLabel()->isHidden()).arg(page.subtitleLabel()->parentWidget()->metaObject()->className()).arg(page.subtitleLabel()->parentWidget()->isVisible())));
        // Which items finished before the stop depends on timing, so both wordings are accepted.
        QVERIFY(page.subtitleLabel()->text().contains("exception") || page.subtitleLabel()->text() == "No exception.");
        QTRY_VERIFY_WITH_TIMEOUT(!page.operateThread()->isRunning(), 30000);
        QCOMPARE(page.state(), int(DTOneKeyWidget::DiagnosisStopped)); // the stopped pass's end changes nothing
        QTest::mouseClick(page.secondButton(), Qt::LeftButton);
        QCOMPARE(page.state(), int(DTOneKeyWidget::Diagnosing));
        // The restart empties the tree within the click, so no result of the stopped pass is
        // counted in the new one.
        QCOMPARE(page.resultTree()->countBySeverity(0) + page.resultTree()->countBySeverity(1)
                + page.resultTree()->countBySeverity(2), 0);
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
    }

    // Installing one driver from its row takes only that bit out of the mask and leaves the page
    // in its completed state, so a later optimization does not repeat it.
    void treeInstallDropsItem()
    {
        DTOneKeyWidget page;
        page.show();
        page.startDiagnose(2);
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
        QVERIFY(page.optimizeItems() & ItemGigEDriver);
        QTest::mouseClick(page.resultTree()->actionButton(ItemGigEDriver), Qt::LeftButton);
        QCOMPARE(page.optimizeItems(), int(ItemU3VDriver));
        QCOMPARE(page.state(), int(DTOneKeyWidget::DiagnosisCompleted));
    }

    void exportPathLimit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("written");
        QTest::newRow("256 bytes") << 256 << true;
        QTest::newRow("257 bytes") << 257 << false;
    }
    void exportPathLimit()
    {
        QFETCH(int, bytes);
        QFETCH(bool, written);
        DTOneKeyWidget page;
        const QString folder = m_root->path() + "/";
        // Pads the name to the exact length: with a folder of 20 bytes and a limit of 256, 232
        // letters plus the 4 bytes of ".log" make 256.
        const QString path = folder + QString(bytes - folder.toUtf8().size() - 4, QLatin1Char('a')) + ".log";
        QCOMPARE(path.toUtf8().size(), bytes);
        page.exportTo(path);
        QCOMPARE(QFile::exists(path), written);
        const QList<Request> log = ZYQCustom::Test::log();
        // One message appears in both rows, whether the file was written or refused.
        QCOMPARE(log.size(), 1);
        if (!written)
            QCOMPARE(log.at(0).text, QString("The file path is too long."));
        ZYQCustom::Test::pushAnswer(QString()); // a cancelled save dialog
        QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    }

    void stopOptimization_data()
    {
        // True stands for scripts that do nothing, false for scripts that put the driver in place.
        QTest::addColumn<bool>("scripts");
        QTest::addColumn<int>("outcome");
        QTest::newRow("items left: stopped") << true << int(DTOneKeyWidget::OptimizationStopped);
        QTest::newRow("both installed: completed") << false << int(DTOneKeyWidget::OptimizationCompleted);
    }
    // A stop click leads to different end states: with drivers still missing the page is stopped,
    // but when the last item has already ended nothing remains and it is completed.
    void stopOptimization()
    {
        QFETCH(bool, scripts);
        QFETCH(int, outcome);
        // Waiting scripts leave the drivers missing; the others install them at once.
        const QString drivers = m_root->path() + "/CommonFiles/TQLV/Drivers";
        write(drivers + "/GigE/install.sh",
            scripts ? "true\n" : "echo 33554432 > \"$TQLV_SYSROOT/proc/sys/net/core/rmem_max\"\n");
        // The USB3 check needs both the rules file and the usbfs limit; 0 means no limit to the
        // kernel.
        write(drivers + "/Usb3.0/install.sh",
            scripts ? "true\n"
                    : "mkdir -p \"$TQLV_SYSROOT/etc/udev/rules.d\" \"$TQLV_SYSROOT/sys/module/usbcore/parameters\"\n"
                      "touch \"$TQLV_SYSROOT/etc/udev/rules.d/60-tqlv-u3v.rules\"\n"
                      "echo 0 > \"$TQLV_SYSROOT/sys/module/usbcore/parameters/usbfs_memory_mb\"\n");
        DTOneKeyWidget page;
        page.show();
        page.startDiagnose(2);
        waitForState(page, DTOneKeyWidget::DiagnosisCompleted);
        QCOMPARE(page.optimizeItems(), ItemGigEDriver | ItemU3VDriver);
        // Stop once the first item runs (its driver wait), or once the last one ended.
        const auto signal = scripts ? &DTOperateThread::sigStartOptimizeItem : &DTOperateThread::sigEndOptimizeItem;
        const int clickAt = scripts ? 1 : 2;
        int seen = 0;
        bool clicked = false;
        // The click happens while the item's signal is being handled, so in the second row it
        // comes after the last item but before the page has dealt with the end of the pass.
        connect(page.operateThread(), signal, this, [&](CDetectInfo*) {
            if (++seen == clickAt) {
                clicked = true;
                page.secondButton()->click();
            }
        });
        QTest::mouseClick(page.firstButton(), Qt::LeftButton);
        QCOMPARE(page.state(), int(DTOneKeyWidget::Optimizing));
        // The header names the first item before the thread reaches it.
        QCOMPARE(page.titleLabel()->text(), QString("Optimization: GigE Vision Driver Status(0/2)"));
        QTRY_VERIFY_WITH_TIMEOUT(clicked, 30000);
        waitForState(page, outcome);
        // A stop drops the items that are left, so the repair counts as done in both rows.
        QVERIFY(page.operateThread()->isRepairDone());
    }
};

// The class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_OneKeyPage)
#include "tst_OneKeyPage.moc"
