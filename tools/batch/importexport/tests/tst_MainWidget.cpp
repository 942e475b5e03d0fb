// The import/export window as a user drives it: three GigE Vision fake cameras
// at the far end of a namespace pair, listed by the window's own device tree,
// checked and exported by clicks, dialogs answered through the kit's hook.
#include "FakeGvCamera.h"
#include "ShownText.h"
#include "NetnsPair.h"
#include "PeerProcess.h"
#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "ImportExportFixture.h"
#include "ImportExportFeaturesMainWidget.h"
#include "QOperateThread.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTest.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTranslator>
#include <QTreeWidgetItem>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

// Runs the window inside the test process, so tests send it mouse events and read its table,
// counters and device tree directly, while the cameras are separate processes reached over the
// network. Environment settings are made before the window is built, and dialog answers are queued
// before the click that needs them, because an export or import click returns after the run is
// over. The fakes are shared between tests: one that kills a camera or leaves it held empties its
// pointer, and init() starts a fresh one.
const char* const kAddresses[] = {"10.213.7.11", "10.213.7.12", "10.213.7.13"};
// Entry i of both arrays belongs to m_fakes[i] and m_blocks[i]. Tests look rows up by serial
// because a camera's row depends on sorting and on the order of discovery.
const char* const kSerials[] = {"TQWIN001", "TQWIN002", "TQWIN003"};

// Gives -1 when no row has the serial. The table is padded with rows that hold no items, hence the
// null check. A row number is good until the table is sorted or a camera leaves, so look it up
// again after either.
int rowOfSerial(ZYQCustomTableWidget* table, const QString& serial)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, ImportExportFeaturesMainWidget::ColSerial) && table->item(row, ImportExportFeaturesMainWidget::ColSerial)->text() == serial)
            return row;
    return -1;
}

// The click goes to the header's viewport, which is where an item view takes its mouse events, and
// checkBoxRect() is in the same coordinates. The cast relies on the table having this header
// class.
void clickHeaderBox(ZYQCustomTableWidget* table)
{
    auto* header = static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader());
    const QPoint at = header->checkBoxRect(0).center();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Gathers the message boxes logged since the last clearLog(), in the order of the log. Other
// dialogs, such as the hint after saving, are left out.
QStringList messageTexts()
{
    QStringList texts;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox)
            texts << r.text;
    return texts;
}

// The export click waits in the loading dialog until the run ends: this acts
// from inside that wait, once the workers run.
void whenRunning(ImportExportFeaturesMainWidget& window, std::function<void()> action)
{
    // A timer with interval 0 fires on each pass of the event loop, including the loop the loading
    // dialog runs inside the click. The action is copied into the lambda because this function has
    // returned by then. What the action itself captures by reference stays alive, as the test is
    // still inside its click.
    auto* poll = new QTimer(&window);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, &window, [poll, &window, action] {
        if (window.runningCount() == 0)
            return;
        // Stopped before the action, so that an action which runs an event loop of its own is not
        // entered a second time.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

// As an int, to be compared with int(Qt::Checked) and its like.
int headerState(ZYQCustomTableWidget* table)
{
    return static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader())->checkState(0);
}

} // namespace

class tst_MainWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void exportsCheckedCamerasAndCountsAnOpenOneFailed();
    void failingImportShowsNoClosingMessage();
    void limitRefusesOneCameraTooMany();
    void lostCameraLeavesTheTable();
    void idleLanguageSwitchEmptiesTheResults();
    void cameraHeldBeforeTheScanIsOutOfReachAndSortsLast();
    void cameraOutsideTheSubnetAndAHeldOneAreUnreachableAfterFree();
    void elevenCamerasGrowTheTableAndARemovalKeepsTen();
    void cameraKilledMidExportCountsFailedAndKeepsItsRow();
    void closingHintNamesAWrittenFile();
    void closeIsRefusedWhileWorkersRun();
    void limitHoldsOverEveryAdapter();
    void headerCountsACameraOutOfReach();
    void frozenCameraKeepsItsFailureUntilTheNextExport();
    void importOfAnExportedFileClosesWithAPrompt();

private:
    bool waitForRows(ImportExportFeaturesMainWidget& window, int count);
    bool launchExtraFake(std::unique_ptr<FakeGvCamera>& fake, const QString& address, const QString& serial);
    static bool listed(const QList<FakeGvCamera*>& fakes);

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    // An empty pointer means the camera is not running and the next init() has to start it.
    std::unique_ptr<FakeGvCamera> m_fakes[3];
    // The cameras' SDK records, filled as the fakes start; a test opens a camera directly with
    // them.
    YV_CC_DEVICE_INFO m_blocks[3]{};
};

void tst_MainWidget::initTestCase()
{
    QVERIFY(m_root.isValid());
    // A virtual camera would add a row and upset the row counts. It is set once for the whole run,
    // and cleanup() leaves it alone.
    qputenv("TQLV_VIRTUAL_CAMERA", "0");
    QString why;
    for (int i = 0; i < 3; ++i)
        QVERIFY2(m_pair.addCameraAddress(kAddresses[i], &why), qPrintable(why));
    qRegisterMetaType<QString>("QString");
}

void tst_MainWidget::cleanupTestCase()
{
    // The fakes run inside the namespace pair, so they end before it is destroyed.
    for (auto& fake : m_fakes)
        fake.reset();
    m_pair.destroy();
}

void tst_MainWidget::init()
{
    QString why;
    // Those a test before stopped start together: one discovery lists them all.
    QVERIFY2(FakeGvCamera::startMissing(m_fakes, 3, m_pair.camera(), kAddresses, kSerials, m_blocks, &why), qPrintable(why));
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::clearAnswers();
}

void tst_MainWidget::cleanup()
{
    ZYQCustom::Test::clearAnswers();
    // QtTest calls cleanup() after a failed check too. A handler captures locals of its test by
    // reference, so it must not outlive the test.
    ZYQCustom::Test::clearHandler();
    // Left set, these would carry a limit or a scan rate into the next test's window.
    qunsetenv("TQLV_TOOLS_SUPPORT_NUM");
    qunsetenv("TQLV_DEVICE_SCAN_MS");
}

// Counts rows with a checkbox and not rowCount(), which stays at ten for fewer cameras. It serves
// for cameras that come and for cameras that go, and gives false when the count is not reached
// within 90 seconds.
bool tst_MainWidget::waitForRows(ImportExportFeaturesMainWidget& window, int count)
{
    // A discovery answer can be lost on a loaded machine: the tree scans again by itself.
    QTest::qWaitFor([&] { return BatchDeviceTable::rowsWithCheckbox(window.table()) == count; }, 90000);
    return BatchDeviceTable::rowsWithCheckbox(window.table()) == count;
}

// Holds one of three ticked cameras and expects the run to finish the other two, then lets it go
// and expects all three. In between it checks how the failed row reads, which files exist and
// which path the hint names.
void tst_MainWidget::exportsCheckedCamerasAndCountsAnOpenOneFailed()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // Three cameras, yet ten rows: the table is padded with empty ones.
    QCOMPARE(table->rowCount(), 10);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table->item(row, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(), 1);
        QVERIFY(table->cellCheckEnable(row, 0));
    }
    auto* exportBtn = window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn"));
    // With no camera ticked there is nothing to export, so the button starts disabled; the header
    // click enables it.
    QVERIFY(exportBtn && !exportBtn->isEnabled());
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    QVERIFY(exportBtn->isEnabled());

    // Another program holds the second camera once it is listed.
    void* holder = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&holder, &m_blocks[1]), YV_OK);
    // A failed check returns from the test at once, and this still frees the handle. It holds a
    // reference, so setting holder to null after the normal release keeps the handle from being
    // closed twice.
    struct Release {
        void*& handle;
        ~Release()
        {
            if (handle) {
                YV_CC_CloseDevice(handle);
                YV_CC_DestroyHandle(handle);
            }
        }
    } release{holder};
    // Opened after the ticks are set, so the camera goes into the run as a free one and the
    // failure arises in the worker's own open.
    QCOMPARE(YV_CC_OpenDevice(holder, 1, 0), YV_OK);

    QTemporaryDir folder;
    // Queued before the click, which opens the folder dialog and does not return until the run is
    // over.
    ZYQCustom::Test::pushAnswer(folder.path());
    QTest::mouseClick(exportBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    YV_CC_CloseDevice(holder);
    YV_CC_DestroyHandle(holder);
    // The second export below needs this camera free again.
    holder = nullptr;

    QCOMPARE(window.succeededCount(), 2);
    QCOMPARE(window.failedCount(), 1);
    QVERIFY(window.isEnabled());
    // Page 1 is the result page; onBackClicked() leads from it to the commands.
    QCOMPARE(window.stack()->currentIndex(), 1);
    QCOMPARE(window.lastPath(), folder.path());
    const int failed = rowOfSerial(table, kSerials[1]);
    QTableWidgetItem* status = table->item(failed, ImportExportFeaturesMainWidget::ColOperation);
    // Two messages joined: what failed, then why.
    QCOMPARE(status->text(), QString("Failed to export features.Failed to open device."));
    QCOMPARE(status->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
    QCOMPARE(ShownText::of(status->toolTip()),
        QString("The Reasons of Failure :\nFailed to export features.Failed to open device."));
    // Clicked, the failed row is highlighted and its failure still reads red.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
        table->visualItemRect(table->item(failed, ImportExportFeaturesMainWidget::ColModel)).center());
    QVERIFY(table->selectionModel()->isRowSelected(failed, QModelIndex()));
    QRgb text = 0, back = 0;
    const double contrast = TextContrast::cellText(table, table->model()->index(failed, ImportExportFeaturesMainWidget::ColOperation), &text, &back);
    const QString seen = QColor(text).name() + " on " + QColor(back).name();
    // The background is compared first: it shows that the cell was painted as highlighted, so the
    // contrast below is measured against the highlight and not the plain row.
    QCOMPARE(QColor(back).name(), QString("#d6e4fd"));
    QVERIFY2(TextContrast::isRed(text), qPrintable(seen));
    QVERIFY2(contrast >= ZYQCustom::kReadableContrast, qPrintable(seen));
    QCOMPARE(table->item(rowOfSerial(table, kSerials[0]), ImportExportFeaturesMainWidget::ColOperation)->text(), QString("Exported."));
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // The camera that could not be opened leaves no file. QDir sorts by name by default, so the
    // order of the list is fixed.
    QCOMPARE(files, QStringList({"Fake_TQWIN001.yfs", "Fake_TQWIN003.yfs"}));

    // The closing hint names a file that was written.
    QString hintPath;
    // The hint's path is in the request's name; with several hints the last one would count.
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::SaveDoneHint && r.call == QLatin1String("exec"))
            hintPath = r.name;
    QCOMPARE(QFileInfo(hintPath).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    QVERIFY2(QFileInfo(hintPath).fileName().startsWith(QLatin1String("Fake_TQWIN00")), qPrintable(hintPath));

    // A second export reuses the workers and empties the column first.
    QOperateThread* worker = window.worker(table->item(0, 0)->data(BatchDeviceTable::kIdRole).toInt());
    QVERIFY(worker);
    window.onBackClicked();
    ZYQCustom::Test::pushAnswer(folder.path());
    QTest::mouseClick(exportBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    // The counters start again with each run: 3 and 0 here, not 5 and 1.
    QCOMPARE(window.succeededCount(), 3);
    QCOMPARE(window.failedCount(), 0);
    QCOMPARE(window.worker(table->item(0, 0)->data(BatchDeviceTable::kIdRole).toInt()), worker);
}

// Lets three cameras import one empty file, so that no import succeeds and the message that the
// import is over stays away. The test at the end of this file covers the case where it appears.
void tst_MainWidget::failingImportShowsNoClosingMessage()
{
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    clickHeaderBox(window.table());
    const QString empty = m_root.filePath(QStringLiteral("empty.yfs"));
    QVERIFY(writeAll(empty, QByteArray()));
    // The import file is asked for through another dialog than the export folder, so its answer
    // goes into another queue.
    YVSInterface::Test::pushFileAnswer(empty);
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ImportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QCOMPARE(window.succeededCount(), 0);
    QCOMPARE(window.failedCount(), 3);
    QVERIFY(!messageTexts().contains(QStringLiteral("Importing process is over.")));
    // The three cameras read the same file and fail alike, so row 0 will do whichever camera it
    // shows.
    QCOMPARE(window.table()->item(0, ImportExportFeaturesMainWidget::ColOperation)->text(),
        QString("Failed to import features.Failed to open xml."));
    // The chosen path is remembered even though the import failed.
    QCOMPARE(window.lastPath(), empty);
}

// With a limit of two, the header box ticks two of three cameras without going over, and a click
// on the third is refused with a message.
void tst_MainWidget::limitRefusesOneCameraTooMany()
{
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "2");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    // Which camera the header left out is not assumed but looked up.
    int unchecked = -1;
    for (int row = 0; row < 3; ++row)
        if (table->cellCheckState(row, 0) != Qt::Checked)
            unchecked = row;
    QVERIFY(unchecked >= 0);
    // What the user sees behind the message: the refused tick already taken back.
    int stateUnderTheMessage = -1;
    // The handler runs at the moment the message box would open, which makes it the place to see
    // the table as the user does behind the box. The -1 would remain if no box came.
    ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) {
        if (r.kind == ZYQCustom::Test::MessageBox)
            stateUnderTheMessage = table->cellCheckState(unchecked, 0);
        return QVariant(1);
    });
    QTest::mouseClick(table->cellCheckBox(unchecked, 0), Qt::LeftButton);
    QVERIFY(messageTexts().contains(QStringLiteral("Operation failed. You can operate 2 devices at most.")));
    QCOMPARE(stateUnderTheMessage, int(Qt::Unchecked));
    QCOMPARE(table->cellCheckState(unchecked, 0), int(Qt::Unchecked));
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
}

// A camera that disappears between runs, with no result to keep, gives up its row, and the table
// stays padded to ten.
void tst_MainWidget::lostCameraLeavesTheTable()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "1000");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    m_fakes[2]->kill();
    // The emptied pointer makes init() start a new camera for the next test.
    m_fakes[2].reset();
    QVERIFY(waitForRows(window, 2));
    QCOMPARE(window.table()->rowCount(), 10);
    QCOMPARE(rowOfSerial(window.table(), kSerials[2]), -1);
}

// Checks a camera that was taken before the window saw it: its state and icon, its locked
// checkbox, its place when sorting by state, and what the adapter views show and count.
void tst_MainWidget::cameraHeldBeforeTheScanIsOutOfReachAndSortsLast()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    // Another program streams from the first camera (its control goes with the process).
    PeerProcess streamer;
    streamer.start("arv-camera-test-0.8", {"-n", kAddresses[0], "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const int held = rowOfSerial(table, kSerials[0]);
    // Another host holds it: out of reach for this tool, not in use by it.
    QTRY_COMPARE_WITH_TIMEOUT(
        table->item(held, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable), 90000);
    // QIcon has no comparison, so both icons are drawn at 34 pixels and the images compared.
    QCOMPARE(table->item(held, ImportExportFeaturesMainWidget::ColStatus)->icon().pixmap(34).toImage(),
        QIcon(QStringLiteral(":/YVS/State/notreach.png")).pixmap(34).toImage());
    QVERIFY(!table->cellCheckEnable(held, 0));
    clickHeaderBox(table);
    // The header skips the locked box: two of three get ticked.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QCOMPARE(table->cellCheckState(rowOfSerial(table, kSerials[0]), 0), int(Qt::Unchecked));

    // With true the unreachable camera sorts last among the three, in row 2, and with false first,
    // in row 0. The padding rows stay below the cameras either way, so row 3 has no item.
    window.onSortTableWidget(ImportExportFeaturesMainWidget::ColStatus, true);
    QCOMPARE(rowOfSerial(table, kSerials[0]), 2);
    window.onSortTableWidget(ImportExportFeaturesMainWidget::ColStatus, false);
    QCOMPARE(rowOfSerial(table, kSerials[0]), 0);
    QVERIFY(!table->item(3, 0));

    // The adapter the cameras hang under shows them, another adapter none.
    YVSDeviceTree* tree = window.deviceTree();
    // Row 0 can hold whichever of the three cameras sorts there: they hang under the same adapter,
    // and the camera's parent in the tree is that adapter.
    QTreeWidgetItem* camera = tree->findCameraItem(table->item(0, 0)->data(BatchDeviceTable::kIdRole).toInt());
    QVERIFY(camera && camera->parent());
    tree->setCurrentItem(camera->parent());
    for (int row = 0; row < 3; ++row)
        QVERIFY(!table->isRowHidden(row));
    // The port column is hidden in the view of one adapter and comes back in the view of all
    // devices.
    QVERIFY(table->isColumnHidden(ImportExportFeaturesMainWidget::ColPortId));
    QTreeWidgetItem* other = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, YVSDeviceTree::RoleItemType).toInt() == YVSDeviceTree::ItemNetwork
            && tree->topLevelItem(i) != camera->parent())
            other = tree->topLevelItem(i);
    // Needs a second network adapter in the host's tree, or there is no view without cameras to
    // select.
    QVERIFY(other);
    tree->setCurrentItem(other);
    for (int row = 0; row < 3; ++row)
        QVERIFY(table->isRowHidden(row));
    // Ticks in hidden rows are not counted but are kept: the count goes from 2 to 0 here and back
    // to 2 in the view of all devices.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 0);
    tree->setCurrentItem(tree->findItem(YVSDeviceTree::ItemAllDevices, -1));
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QVERIFY(!table->isColumnHidden(ImportExportFeaturesMainWidget::ColPortId));
    streamer.kill();
    streamer.waitForFinished(5000);
    // The fake keeps the dead program's control: a later test starts a fresh one.
    m_fakes[0].reset();
}

// A language switch after a finished export clears the result column and translates window and
// labels, and taking the translator away brings the English title back.
void tst_MainWidget::idleLanguageSwitchEmptiesTheResults()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    QTest::mouseClick(window.table()->cellCheckBox(0, 0), Qt::LeftButton);
    QCOMPARE(BatchDeviceTable::checkedCount(window.table()), 1);
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QCOMPARE(window.table()->item(0, ImportExportFeaturesMainWidget::ColOperation)->text(), QString("Exported."));

    QTranslator chinese;
    QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Import_Export_Features_zh_CN.qm"));
    QCoreApplication::installTranslator(&chinese);
    // Widgets learn of a new language through posted events, so the title is waited for. The
    // result column is then read at once.
    QTRY_COMPARE(window.windowTitle(), QString::fromUtf8("导入/导出属性"));
    QCOMPARE(window.table()->item(0, ImportExportFeaturesMainWidget::ColOperation)->text(), QString());
    // The label is found by its text among all labels of the window; on failure the joined list
    // shows what was there instead.
    const QStringList labels = [&] {
        QStringList texts;
        for (ZYQCustomLabel* label : window.findChildren<ZYQCustomLabel*>())
            texts << label->text();
        return texts;
    }();
    QVERIFY2(labels.contains(QString::fromUtf8(" 已导出")), qPrintable(labels.join('|')));
    // The translator is a local object and later tests compare English texts, so it is removed and
    // the English title awaited before the window goes.
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(window.windowTitle(), QString("Import/Export Features"));
}

// Starts a camera beside the three shared ones but does not wait for it to be discovered. Several
// can thus be started in a row and waited for together with listed(). The caller owns the fake,
// which ends with the test.
bool tst_MainWidget::launchExtraFake(
    std::unique_ptr<FakeGvCamera>& fake, const QString& address, const QString& serial)
{
    QString why;
    if (!m_pair.addCameraAddress(address, &why)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    fake.reset(new FakeGvCamera);
    fake->setNamespace(m_pair.camera(), address);
    if (!fake->launch(serial, &why)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    return true;
}

// Waits until discovery finds the given cameras. The reason for a failure is logged here, since
// the caller sees just true or false.
bool tst_MainWidget::listed(const QList<FakeGvCamera*>& fakes)
{
    QString why;
    if (!FakeGvCamera::waitListed(fakes, &why)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    return true;
}

// Two cameras are out of reach for different reasons, one by its address and one by another
// program's control, and are treated alike: locked boxes, skipped by the header, sorted after the
// free ones.
void tst_MainWidget::cameraOutsideTheSubnetAndAHeldOneAreUnreachableAfterFree()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    // A camera outside the host's /24 answers from an address the host has no route to.
    QVERIFY(writeAll("/proc/sys/net/ipv4/conf/all/rp_filter", "0"));
    // Linux applies the stricter of the "all" value and the interface's own, so both must be 0.
    // Otherwise the kernel could drop packets whose source address has no route back through this
    // interface.
    QVERIFY(writeAll("/proc/sys/net/ipv4/conf/veth1/rp_filter", "0"));
    std::unique_ptr<FakeGvCamera> outside;
    QVERIFY(launchExtraFake(outside, QStringLiteral("10.213.9.14"), QStringLiteral("TQWIN009")));
    QVERIFY(listed({outside.get()}));
    PeerProcess streamer;
    streamer.start("arv-camera-test-0.8", {"-n", kAddresses[1], "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));

    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 4));
    ZYQCustomTableWidget* table = window.table();
    // Gives -1 while the serial has no row, so the wait below goes on polling instead of reading a
    // missing item.
    const auto stateOf = [&](const char* serial) {
        const int row = rowOfSerial(table, QString::fromLatin1(serial));
        return row < 0 ? -1 : table->item(row, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt();
    };
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(kSerials[1]), int(BatchDeviceTable::StateUnreachable), 90000);
    QCOMPARE(stateOf("TQWIN009"), int(BatchDeviceTable::StateUnreachable));
    QVERIFY(!table->cellCheckEnable(rowOfSerial(table, "TQWIN009"), 0));
    QVERIFY(!table->cellCheckEnable(rowOfSerial(table, kSerials[1]), 0));
    clickHeaderBox(table);
    // Four cameras listed, two out of reach, two ticked.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);

    // Compared as sets, because the order of the two unreachable cameras among themselves is not
    // fixed. They take rows 2 and 3 with true, and rows 0 and 1 with false.
    const QSet<int> unreachableRows = {2, 3};
    window.onSortTableWidget(ImportExportFeaturesMainWidget::ColStatus, true);
    QCOMPARE(QSet<int>({rowOfSerial(table, "TQWIN009"), rowOfSerial(table, kSerials[1])}), unreachableRows);
    window.onSortTableWidget(ImportExportFeaturesMainWidget::ColStatus, false);
    QCOMPARE(QSet<int>({rowOfSerial(table, "TQWIN009"), rowOfSerial(table, kSerials[1])}), QSet<int>({0, 1}));
    streamer.kill();
    streamer.waitForFinished(5000);
    m_fakes[1].reset();
}

// Checks the table's size on both sides of ten: eleven cameras give eleven rows, and when one
// leaves, the table shrinks to ten rows with a camera in each.
void tst_MainWidget::elevenCamerasGrowTheTableAndARemovalKeepsTen()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "1000");
    std::unique_ptr<FakeGvCamera> extra[8];
    QList<FakeGvCamera*> launched;
    for (int i = 0; i < 8; ++i) {
        QVERIFY(launchExtraFake(extra[i], QString("10.213.7.%1").arg(31 + i), QString("TQWIN1%1").arg(i, 2, 10, QChar('0'))));
        launched << extra[i].get();
    }
    // The eight are found by discovery before the window is made, and with the three shared
    // cameras this makes the eleven rows.
    QVERIFY(listed(launched));
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 11));
    ZYQCustomTableWidget* table = window.table();
    QCOMPARE(table->rowCount(), 11);
    QVERIFY(table->item(10, ImportExportFeaturesMainWidget::ColSerial));
    QVERIFY(!table->item(10, ImportExportFeaturesMainWidget::ColSerial)->text().isEmpty());
    QVERIFY(!table->isRowHidden(10));

    extra[7]->kill();
    extra[7].reset();
    QVERIFY(waitForRows(window, 10));
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(rowOfSerial(table, "TQWIN107"), -1);
    // No row may be left empty in the middle: the remaining cameras have to fill all ten.
    for (int row = 0; row < 10; ++row)
        QVERIFY2(!table->item(row, ImportExportFeaturesMainWidget::ColSerial)->text().isEmpty(), qPrintable(QString::number(row)));
}

// The row of a camera killed mid-export keeps its failure, out of reach, after
// the scans have lost the camera.
void tst_MainWidget::cameraKilledMidExportCountsFailedAndKeepsItsRow()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "1000");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, kSerials[2]);
    // The id ties the table row, the tree item and the worker together, and it still finds the row
    // after the tree has lost the camera.
    const long id = table->item(row, 0)->data(BatchDeviceTable::kIdRole).toInt();
    QTest::mouseClick(table->cellCheckBox(row, 0), Qt::LeftButton);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 1);
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    bool killedWhileRunning = false;
    // The camera must be alive when the export starts and die during it, so the kill waits for a
    // running worker. The flag shows afterwards that it really happened during the run.
    whenRunning(window, [&] {
        m_fakes[2]->kill();
        killedWhileRunning = true;
    });
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    m_fakes[2].reset();
    QVERIFY(killedWhileRunning);
    QCOMPARE(window.failedCount(), 1);
    QCOMPARE(window.succeededCount(), 0);
    QVERIFY(window.isEnabled());
    // The row is checked after the tree has dropped the camera; before that, its presence would
    // prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!window.deviceTree()->findCameraItem(id), 90000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    // Just the beginning is compared, as the rest of the text depends on the step at which the
    // camera died.
    QVERIFY2(table->item(row, ImportExportFeaturesMainWidget::ColOperation)->text().startsWith("Failed to"),
        qPrintable(table->item(row, ImportExportFeaturesMainWidget::ColOperation)->text()));
    QCOMPARE(table->item(row, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable));
    QVERIFY(!table->cellCheckEnable(row, 0));
    // Not even an incomplete file may remain.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// Two cameras ticked, one frozen as the export starts and killed once the
// other's file is written: the frozen one ends last, and the closing hint
// names the file that was written, never the one that was not.
void tst_MainWidget::closingHintNamesAWrittenFile()
{
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[0]), 0), Qt::LeftButton);
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[1]), 0), Qt::LeftButton);
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    // The process id is read ahead, because the signal is sent from within the click.
    const qint64 frozen = m_fakes[1]->pid();
    // A stopped process keeps its sockets but does not answer, so the worker on it hangs while the
    // other one completes. The second timer kills it after the first result is counted, which
    // makes the failing camera the last to end.
    whenRunning(window, [&] {
        ::kill(pid_t(frozen), SIGSTOP);
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
            if (window.succeededCount() + window.failedCount() == 0)
                return;
            poll->stop();
            poll->deleteLater();
            m_fakes[1]->kill();
        });
        poll->start(20);
    });
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    m_fakes[1].reset();
    QCOMPARE(window.succeededCount(), 1);
    QCOMPARE(window.failedCount(), 1);
    // One file, from the camera that was left running.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"Fake_TQWIN001.yfs"});
    QString hintPath;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::SaveDoneHint && r.call == QLatin1String("exec"))
            hintPath = r.name;
    QCOMPARE(QFileInfo(hintPath).absoluteFilePath(), QDir(folder.path()).absoluteFilePath("Fake_TQWIN001.yfs"));
}

// A close request during an export must be refused without disturbing the run. Once the workers
// are done, the same call closes the window.
void tst_MainWidget::closeIsRefusedWhileWorkersRun()
{
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    clickHeaderBox(window.table());
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    // The starting values are those of a failed test: if the action were not called, the checks
    // below would notice.
    int runningAtClose = -1;
    bool closed = true;
    bool visibleAfter = false;
    whenRunning(window, [&] {
        runningAtClose = window.runningCount();
        // close() gives false when the window ignores the close event.
        closed = window.close();
        visibleAfter = window.isVisible();
    });
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QVERIFY(runningAtClose > 0);
    QVERIFY(!closed);
    QVERIFY(visibleAfter);
    // The refused close cost nothing: three exports and three files.
    QCOMPARE(window.succeededCount(), 3);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    QVERIFY(window.close());
}

// Ticks under one adapter count when the user ticks under another: the limit
// is for the command, which acts on every ticked camera of the "All" view.
void tst_MainWidget::limitHoldsOverEveryAdapter()
{
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "2");
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    QString why;
    // A second link gives the host another adapter with a camera of its own, so the tree has two
    // adapter branches.
    QVERIFY2(m_pair.addSecondLink(&why), qPrintable(why));
    FakeGvCamera other;
    other.setNamespace(m_pair.secondCamera(), NetnsPair::kSecondCameraAddress);
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(other.start(QStringLiteral("TQWIN201"), &block, &why), qPrintable(why));
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 4));
    ZYQCustomTableWidget* table = window.table();
    YVSDeviceTree* tree = window.deviceTree();
    // Goes from the serial to the row, from the row's id to the tree item, and from there to its
    // parent, the adapter. It gives null when the row or the item is missing.
    const auto adapterOf = [&](const QString& serial) -> QTreeWidgetItem* {
        const int row = rowOfSerial(table, serial);
        QTreeWidgetItem* camera
            = row < 0 ? nullptr : tree->findCameraItem(table->item(row, 0)->data(BatchDeviceTable::kIdRole).toInt());
        return camera ? camera->parent() : nullptr;
    };
    QTreeWidgetItem* first = adapterOf(kSerials[0]);
    QTreeWidgetItem* second = adapterOf(QStringLiteral("TQWIN201"));
    QVERIFY(first && second && first != second);

    tree->setCurrentItem(first);
    clickHeaderBox(table);
    // The limit is now used up under the first adapter, which has three cameras.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);

    tree->setCurrentItem(second);
    const int row = rowOfSerial(table, QStringLiteral("TQWIN201"));
    QVERIFY(!table->isRowHidden(row));
    // A box reports its row by where it sits: let the table lay out the rows left shown.
    QTRY_COMPARE(table->indexAt(table->cellWidget(row, 0)->geometry().center()).row(), row);
    // The view of the second adapter counts none, as the two ticked rows are hidden. The click
    // below is refused all the same, because the limit counts hidden ticks too.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 0);
    ZYQCustom::Test::pushAnswer(1);
    QTest::mouseClick(table->cellCheckBox(row, 0), Qt::LeftButton);
    QVERIFY(messageTexts().contains(QStringLiteral("Operation failed. You can operate 2 devices at most.")));
    QCOMPARE(table->cellCheckState(row, 0), int(Qt::Unchecked));

    // Emptied so that the next check speaks of the change of view alone: two ticks with a limit of
    // two must bring no message.
    ZYQCustom::Test::clearLog();
    tree->setCurrentItem(tree->findItem(YVSDeviceTree::ItemAllDevices, -1));
    QVERIFY(messageTexts().isEmpty());
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QCOMPARE(BatchDeviceTable::collectCheckedDevices(table, tree).size(), 2);
    QVERIFY(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn"))->isEnabled());
}

// In an adapter's view, a camera another program holds cannot be ticked: the
// header shows ticked only once every row is, and a click with nothing left
// to tick clears the rows.
void tst_MainWidget::headerCountsACameraOutOfReach()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
    PeerProcess streamer;
    streamer.start("arv-camera-test-0.8", {"-n", kAddresses[0], "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // The box locks once a scan has reported the camera as held, which can come later than its
    // row.
    QTRY_VERIFY_WITH_TIMEOUT(!table->cellCheckEnable(rowOfSerial(table, kSerials[0]), 0), 90000);
    YVSDeviceTree* tree = window.deviceTree();
    QTreeWidgetItem* camera = tree->findCameraItem(table->item(0, 0)->data(BatchDeviceTable::kIdRole).toInt());
    QVERIFY(camera && camera->parent());
    tree->setCurrentItem(camera->parent());
    for (const char* serial : {kSerials[1], kSerials[2]}) {
        const int row = rowOfSerial(table, serial);
        // The same wait as in limitHoldsOverEveryAdapter(): the click has to find the box where
        // the layout puts its row.
        QTRY_COMPARE(table->indexAt(table->cellWidget(row, 0)->geometry().center()).row(), row);
        QTest::mouseClick(table->cellCheckBox(row, 0), Qt::LeftButton);
    }
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    // Two of three rows are ticked, and the third cannot be, so the header stays clear.
    QCOMPARE(headerState(table), int(Qt::Unchecked));
    // The free rows are ticked already, so this click clears them, 2 to 0, and the next finds two
    // to tick again, 0 to 2. The header reads unticked throughout.
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 0);
    QCOMPARE(headerState(table), int(Qt::Unchecked));
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QCOMPARE(headerState(table), int(Qt::Unchecked));
    streamer.kill();
    streamer.waitForFinished(5000);
    // The fake keeps the dead program's control: a later test starts a fresh one.
    m_fakes[0].reset();
}

// A camera frozen mid-export fails while the other two are written. The scans
// lose it while "Exporting process is over." is still up: its row keeps the
// failure, out of reach, the camera comes back into it, and only the next
// export lets it go (the header then shows the two rows left all ticked).
void tst_MainWidget::frozenCameraKeepsItsFailureUntilTheNextExport()
{
    qputenv("TQLV_DEVICE_SCAN_MS", "1000");
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    YVSDeviceTree* tree = window.deviceTree();
    // A camera a test before let go may still show out of reach for a scan or two.
    QTRY_VERIFY_WITH_TIMEOUT(table->cellCheckEnable(0, 0) && table->cellCheckEnable(1, 0) && table->cellCheckEnable(2, 0), 30000);
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    const int row = rowOfSerial(table, kSerials[2]);
    const long id = table->item(row, 0)->data(BatchDeviceTable::kIdRole).toInt();
    const pid_t frozen = pid_t(m_fakes[2]->pid());
    // Wakes the camera process on any way out of the test, so that a failed check does not leave
    // it stopped.
    struct Thaw {
        pid_t pid;
        ~Thaw() { ::kill(pid, SIGCONT); }
    } thaw{frozen};
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    whenRunning(window, [&] { ::kill(frozen, SIGSTOP); });
    // The closing hint stays up until the scans have lost the frozen camera.
    bool lostUnderTheHint = false;
    // The text remains if the hint does not come, and then tells so in the failure message.
    QString shownUnderTheHint = "<no hint>";
    // Requests other than the hint get no answer from here; the folder comes from the answer
    // pushed above.
    ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& r) {
        if (r.kind != ZYQCustom::Test::SaveDoneHint)
            return QVariant();
        // The wait runs the event loop inside the open hint, so the tree goes on scanning and can
        // lose the camera while the hint is up.
        lostUnderTheHint = QTest::qWaitFor([&] { return !tree->findCameraItem(id); }, 90000);
        const int at = BatchDeviceTable::findDeviceRow(table, id);
        shownUnderTheHint = at == row ? table->item(at, ImportExportFeaturesMainWidget::ColOperation)->text()
                                      : QString("<row %1>").arg(at);
        return QVariant(0);
    });
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    // The later export shows a hint too, and this handler must not wait in it again.
    ZYQCustom::Test::clearHandler();
    QCOMPARE(window.succeededCount(), 2);
    QCOMPARE(window.failedCount(), 1);
    QVERIFY(lostUnderTheHint);
    QVERIFY2(shownUnderTheHint.startsWith("Failed to"), qPrintable(shownUnderTheHint));
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    // This item is read again after the camera has come back, so the test also relies on the row
    // keeping its item.
    QTableWidgetItem* result = table->item(row, ImportExportFeaturesMainWidget::ColOperation);
    QCOMPARE(result->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
    QCOMPARE(table->item(row, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable));
    QCOMPARE(table->cellCheckState(row, 0), int(Qt::Unchecked));
    QVERIFY(!table->cellCheckEnable(row, 0));

    // Answering again, the camera takes its row back, the failure still there.
    ::kill(frozen, SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(tree->findCameraItem(id), 90000);
    // Still three rows: the camera returned to its old row and did not get a fourth.
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    // The row shows what the tree says of the camera again: free, or held by the failed
    // open's take-over that reached it through the freeze (the fake keeps a dead holder).
    const auto shownState = [&] {
        return table->item(row, ImportExportFeaturesMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt();
    };
    // Classifies the camera's record in the tree with the state table for import and export, to
    // get a value comparable with the row's sort key. It gives -1 while the tree has no such
    // camera or no record for it.
    const auto treeState = [&] {
        StructDeviceInfo info;
        const QTreeWidgetItem* item = tree->findCameraItem(id);
        return item && BatchDeviceTable::recordOf(item, &info)
            ? int(BatchDeviceTable::classify(BatchDeviceTable::importExportStates(), info.nDeviceState))
            : -1;
    };
    // Tree and table may take up a change at different moments, so they are compared until they
    // agree.
    QTRY_VERIFY_WITH_TIMEOUT(shownState() == treeState(), 30000);
    // The box can be ticked exactly when the state is free, whichever of the two states came out.
    QCOMPARE(table->cellCheckEnable(row, 0), shownState() == int(BatchDeviceTable::StateFree));
    QVERIFY(result->text().startsWith("Failed to"));

    // Gone for good, it keeps the row until the next export.
    m_fakes[2]->kill();
    m_fakes[2].reset();
    QTRY_VERIFY_WITH_TIMEOUT(!tree->findCameraItem(id), 90000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    window.onBackClicked();
    ZYQCustom::Test::pushAnswer(folder.path());
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    // No box is clicked before this run: the two other cameras are still ticked from the first
    // export.
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), -1);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 2);
    QCOMPARE(window.succeededCount(), 2);
    QCOMPARE(headerState(table), int(Qt::Checked));
}

// The note that an import is over comes under the tool's usual title.
void tst_MainWidget::importOfAnExportedFileClosesWithAPrompt()
{
    ImportExportFeaturesMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[0]), 0), Qt::LeftButton);
    QTemporaryDir folder;
    ZYQCustom::Test::pushAnswer(folder.path());
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ExportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QCOMPARE(window.succeededCount(), 1);
    window.onBackClicked();
    // The name is known in advance from model and serial.
    YVSInterface::Test::pushFileAnswer(folder.filePath(QStringLiteral("Fake_TQWIN001.yfs")));
    // Emptied so that the titles gathered below come from the import and not from the export
    // before it.
    ZYQCustom::Test::clearLog();
    QTest::mouseClick(window.findChild<ZYQCustomPushButton*>(QStringLiteral("ImportBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.runningCount(), 0, 120000);
    QCOMPARE(window.succeededCount(), 1);
    QStringList titles;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox && r.text == QLatin1String("Importing process is over."))
            titles << r.title;
    // Comparing the whole list checks two things: the message came exactly once, and under this
    // title.
    QCOMPARE(titles, QStringList{"Prompt"});
}

// This test shows widgets in its own process, unlike the journey test, which uses the form without
// a GUI.
NETNS_PAIR_TEST_MAIN(tst_MainWidget)
#include "tst_MainWidget.moc"
