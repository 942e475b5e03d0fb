// The firmware updater's window, offscreen: the virtual camera and GigE Vision
// fake cameras at the camera end of a namespace pair, the test at the host
// end; dialogs answered through the kit's and the utility library's hooks.
#include "BatchDeviceTable.h"
#include "ShownText.h"
#include "BatchWindowParts.h"
#include "FakeGvCamera.h"
#include "FirmwareFixture.h"
#include "FirmwareUpdaterSelectedWidget.h"
#include "FirmwareUpdaterMainWidget.h"
#include "NetnsPair.h"
#include "PeerProcess.h"
#include "QUpgradeThread.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomFolderSelectWidget.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTest.h"

#include <QApplication>
#include <QPushButton>
#include <QProcess>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidgetItem>
#include <QTest>

#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

// Address and serial belong together by index, and so do the entries of m_fakes and m_blocks.
const char* const kAddresses[] = {"10.213.7.11", "10.213.7.12"};
const char* const kSerials[] = {"TQFWWIN1", "TQFWWIN2"};

// Rows without a camera have no items, hence the null check. Returns the first match from the top,
// or -1 when there is none.
int rowWhere(ZYQCustomTableWidget* table, int column, const QString& text)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, column) && table->item(row, column)->text() == text)
            return row;
    return -1;
}

// Sorting and new scans move rows, so the tests look a row up again by serial where they need it
// and do not keep an index for long.
int rowOfSerial(ZYQCustomTableWidget* table, const QString& serial)
{
    return rowWhere(table, FirmwareUpdaterMainWidget::ColSerial, serial);
}

// The virtual camera is recognised by its model name, as its serial is not one of the test's own.
int virtualRow(ZYQCustomTableWidget* table)
{
    return rowWhere(table, FirmwareUpdaterMainWidget::ColModel, QString::fromLatin1(TestCameras::kVirtualModel));
}

// The click goes to the header's viewport, whose coordinates checkBoxRect() is used in. The cast
// is unchecked and relies on the table having this kind of header.
void clickHeaderBox(ZYQCustomTableWidget* table)
{
    auto* header = static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->checkBoxRect(0).center());
}

// Keeps the order of the log, so first() is the oldest box since the last clearLog().
QList<ZYQCustom::Test::Request> messages()
{
    QList<ZYQCustom::Test::Request> boxes;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox)
            boxes << r;
    return boxes;
}

// Built afresh for each call. As a temporary it writes its changes to the file when the statement
// ends, so the window can read them at once.
QSettings localConfig()
{
    return QSettings(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"), QSettings::IniFormat);
}

// The id sits on the item of the check column. The row must hold a camera: there is no null check
// here.
long rowId(ZYQCustomTableWidget* table, int row)
{
    return table->item(row, 0)->data(BatchDeviceTable::kIdRole).toInt();
}

// What the window showed between its queued reports: the updating count and
// whether Update was enabled, each time it changed, and the result column as
// the first report of a run found it.
class RunWatcher : public QObject
{
public:
    // Filters the window's own events, since the workers' reports arrive there as queued calls.
    RunWatcher(FirmwareUpdaterMainWidget* window, ZYQCustomLabel* updating, QPushButton* update)
        : m_window(window)
        , m_updating(updating)
        , m_update(update)
    {
        window->installEventFilter(this);
    }
    QStringList counts;
    QList<bool> enabledAt;
    QStringList firstResults;

    // What the last report left.
    void sample()
    {
        // Adds an entry only when the text differs from the last one, so two neighbours in the
        // list are never equal.
        if (counts.isEmpty() || counts.last() != m_updating->text()) {
            counts << m_updating->text();
            enabledAt << m_update->isEnabled();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A queued slot call arrives as a MetaCall event, and the filter runs before the window
        // handles it. It therefore records what the previous report left, and the last state needs
        // a sample() after the run.
        if (watched == m_window && event->type() == QEvent::MetaCall) {
            // Taken at the first queued call only, before that call can write a result. The loop
            // stops at the first row without items.
            if (firstResults.isEmpty()) {
                ZYQCustomTableWidget* table = m_window->table();
                for (int row = 0; row < table->rowCount() && table->item(row, 0); ++row)
                    firstResults << table->item(row, FirmwareUpdaterMainWidget::ColUpdateStatus)->text();
            }
            sample();
        }
        // The event is only watched; returning true would keep the report from the window.
        return false;
    }

private:
    FirmwareUpdaterMainWidget* m_window;
    ZYQCustomLabel* m_updating;
    QPushButton* m_update;
};

} // namespace

// Each test builds a window of its own and waits until its rows are there. The fake cameras, the
// settings file and the image counter outlast a test: init() restarts fakes that are gone, and
// cleanup() takes back the hooks, the limit and the stored columns.
class tst_MainWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void runOfThreeUpdatesTheVirtualCamera();
    void requestWithoutConfirmationOnlyKeepsTheFolder();
    void closeDuringARunIsIgnored();
    void cameraRemovedDuringItsRunStillEndsIt();
    void frozenCameraKeepsItsFailedRowUntilTheNextRun();
    void limitCountsTheTicksOfEveryView();
    void fileDialogStartsInTheKeptFolder();
    void columnsFollowFlagsAndPopup_data();
    void columnsFollowFlagsAndPopup();
    void heldFakeIsOutOfReachAndSortsLast();
    void outOfSubnetFakeIsUnreachable();
    void languageSwitchTakesEffectAtOnce();
    void cameraThatTakesNoFirmwareIsNeverWritten();

private:
    bool waitForRows(FirmwareUpdaterMainWidget& window, int count);
    ZYQCustomLabel* updatingLabel(FirmwareUpdaterMainWidget& window);
    QString writeImage(const QByteArray& version);

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    // A null entry stands for a fake that a test has ended; init() passes the array to
    // startMissing() before the next test.
    std::unique_ptr<FakeGvCamera> m_fakes[2];
    YV_CC_DEVICE_INFO m_blocks[2]{};
    // Numbers the image files and, through the tests that add it to their version text, the
    // versions, so an update shows as a change.
    int m_nextVersion = 0;
};

void tst_MainWidget::initTestCase()
{
    QVERIFY(m_root.isValid());
    QString why;
    // Added once for all tests, as a fake restarted later uses the same address again.
    for (const char* address : kAddresses)
        QVERIFY2(m_pair.addCameraAddress(address, &why), qPrintable(why));
    qRegisterMetaType<QString>("QString");
}

void tst_MainWidget::cleanupTestCase()
{
    // The fakes run in the pair's camera namespace, so they end before it is destroyed.
    for (auto& fake : m_fakes)
        fake.reset();
    m_pair.destroy();
}

void tst_MainWidget::init()
{
    QString why;
    // Those a test before stopped start together: one discovery lists them all.
    QVERIFY2(FakeGvCamera::startMissing(m_fakes, 2, m_pair.camera(), kAddresses, kSerials, m_blocks, &why), qPrintable(why));
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::clearAnswers();
    // Set before a test creates its window, with 2 s between scans so that lost and returned
    // cameras are noticed soon.
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
}

void tst_MainWidget::cleanup()
{
    ZYQCustom::Test::clearAnswers();
    // The handler a test installs captures that test's local variables, so it must not stay
    // installed after the test.
    YVSInterface::Test::setFileDialogHandler(nullptr);
    qunsetenv("TQLV_TOOLS_SUPPORT_NUM");
    // Without the stored key the next window starts with the default columns.
    localConfig().remove(QStringLiteral("View/MultiFirmwareUpdaterShowFlage"));
}

// Waits for exactly this many cameras, not for at least as many, so a camera left over from an
// earlier test makes it fail. The count is read again at the end, and that reading is the answer.
bool tst_MainWidget::waitForRows(FirmwareUpdaterMainWidget& window, int count)
{
    // A discovery answer can be lost on a loaded machine: the tree scans again by itself.
    QTest::qWaitFor([&] { return BatchDeviceTable::rowsWithCheckbox(window.table()) == count; }, 90000);
    return BatchDeviceTable::rowsWithCheckbox(window.table()) == count;
}

ZYQCustomLabel* tst_MainWidget::updatingLabel(FirmwareUpdaterMainWidget& window)
{
    // The first of the three counts on the progress page.
    QWidget* page = window.stack()->widget(1);
    const QList<ZYQCustomLabel*> labels = page->findChildren<ZYQCustomLabel*>();
    return labels.value(0);
}

// Returns an empty path when the file cannot be written. The caller's m_nextVersion + 1 is worked
// out before the increment here, so the number in the version matches the one in the file name.
QString tst_MainWidget::writeImage(const QByteArray& version)
{
    const QString path = m_root.filePath(QStringLiteral("fw/image%1.dav").arg(++m_nextVersion));
    QDir().mkpath(m_root.filePath(QStringLiteral("fw")));
    return writeAll(path, cameraImage(version)) ? path : QString();
}

// Follows a whole run with one camera that takes the image and two that refuse it, then repeats it
// to show that a worker can be used again.
void tst_MainWidget::runOfThreeUpdatesTheVirtualCamera()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // Three cameras are listed, and the other seven rows are placeholders without items.
    QCOMPARE(table->rowCount(), 10);
    auto* update = window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"));
    // Nothing is ticked yet, so the command must be locked.
    QVERIFY(update && !update->isEnabled());
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    QVERIFY(update->isEnabled());
    const QByteArray version = "TQ-WIN-" + QByteArray::number(m_nextVersion + 1);
    const QString path = writeImage(version);
    window.fileSelector()->setText(path);

    ZYQCustomLabel* updating = updatingLabel(window);
    QVERIFY(updating);
    auto run = [&](RunWatcher& watcher) {
        // The answer is queued before the click, because the question is asked and answered while
        // the click is handled.
        ZYQCustom::Test::pushAnswer(1);
        QTest::mouseClick(update, Qt::LeftButton);
        // The count alone is not enough: it can pass through 0 between the end of one camera's run
        // and the begin of another's. The button comes back only after the last end.
        QTRY_VERIFY_WITH_TIMEOUT(window.updatingCount() == 0 && update->isEnabled(), 120000);
        watcher.sample();
    };
    {
        // Lives in its own block, so its event filter is gone before the checks that follow.
        RunWatcher watcher(&window, updating, update);
        run(watcher);
        // Each begin counts up and each end down; the fakes are refused at once,
        // so their runs may end before the virtual camera's begins.
        QVERIFY2(watcher.counts.size() >= 3 && watcher.counts.last() == "0", qPrintable(watcher.counts.join(' ')));
        // The shortest record that passes is 0, 1, 0. A count below 0 would mean an end without
        // its begin, and one above 3 a begin counted twice.
        for (const QString& count : watcher.counts)
            QVERIFY2(count.toInt() >= 0 && count.toInt() <= 3, qPrintable(watcher.counts.join(' ')));
        // Locked until the last end, also while the count is 0 between two runs.
        QCOMPARE(watcher.enabledAt.count(true), 1);
        QVERIFY(watcher.enabledAt.last());
    }
    const QList<ZYQCustom::Test::Request> boxes = messages();
    QVERIFY(!boxes.isEmpty());
    // Looks at the oldest box, the question before the run, whatever boxes came after it.
    QCOMPARE(boxes.first().text, QString("Firmware update is irrevocable. Confirm to continue?"));
    QCOMPARE(boxes.first().title, QString("Prompt"));
    // The virtual camera takes the image, and both fakes are refused as having no way to take
    // firmware.
    QCOMPARE(window.updatedCount(), 1);
    QCOMPARE(window.failedCount(), 2);
    QCOMPARE(window.stack()->currentIndex(), 1);
    // The folder is stored, not the full path of the image.
    QCOMPARE(localConfig().value(QStringLiteral("Recording/FirmwareUpdateFolder")).toString(),
        m_root.filePath(QStringLiteral("fw")));

    const int vrow = virtualRow(table);
    QTableWidgetItem* good = table->item(vrow, FirmwareUpdaterMainWidget::ColUpdateStatus);
    QCOMPARE(good->text(), QString("Upgraded."));
    QCOMPARE(good->foreground().color(), QColor(Qt::black));
    for (const char* serial : kSerials) {
        QTableWidgetItem* bad = table->item(rowOfSerial(table, serial), FirmwareUpdaterMainWidget::ColUpdateStatus);
        // Only the start is compared, since the printed code and its description follow it in the
        // cell.
        QVERIFY2(bad->text().startsWith(QStringLiteral("Failed to Upgrade.")), qPrintable(bad->text()));
        QCOMPARE(bad->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
        // The tooltip is a heading followed by the cell's own text, so a reason cut off in a
        // narrow cell can still be read in full.
        QCOMPARE(ShownText::of(bad->toolTip()), QStringLiteral("The Reasons of failure :\n") + bad->text());
        // A failed camera stays tickable, so it can be tried again.
        QVERIFY(table->cellCheckEnable(rowOfSerial(table, serial), 0));
    }
    // Under the mouse, a failure still reads red.
    {
        const QModelIndex failure = table->model()->index(rowOfSerial(table, kSerials[0]), FirmwareUpdaterMainWidget::ColUpdateStatus);
        QTest::mouseMove(table->viewport(), table->visualRect(failure).center());
        // The hover colour needs the viewport to know that the mouse is over it, which can take a
        // few turns of the event loop.
        QTRY_VERIFY(table->viewport()->underMouse());
        QRgb text = 0, back = 0;
        // The comma expression reads the cell's colours anew on each try and then compares the
        // background, so the check waits until the hover colour has been painted.
        QTRY_COMPARE((TextContrast::cellText(table, failure, &text, &back), QColor(back).name()), QString("#eef0f3"));
        const double contrast = TextContrast::cellText(table, failure, &text, &back);
        const QString seen = QColor(text).name() + " on " + QColor(back).name();
        QVERIFY2(TextContrast::isRed(text), qPrintable(seen));
        QVERIFY2(contrast >= ZYQCustom::kReadableContrast, qPrintable(seen));
    }
    // The tree lists the cameras again: the new version shows.
    QTRY_COMPARE_WITH_TIMEOUT(
        table->item(virtualRow(table), FirmwareUpdaterMainWidget::ColVersion)->text(), QString::fromLatin1(version), 60000);
    window.findChild<ZYQCustomPushButton*>(QStringLiteral("BackBtn"))->click();
    QCOMPARE(window.stack()->currentIndex(), 0);

    // A second run takes the same workers and empties the result column first.
    QUpgradeThread* worker = window.worker(rowId(table, virtualRow(table)));
    // Kept for comparison after the second run, when the same pointer must come back for this
    // camera.
    QVERIFY(worker);
    // The ticks outlast the first run, so the second one covers the same three cameras without
    // another click.
    QVERIFY(BatchDeviceTable::checkedCount(table) == 3);
    {
        RunWatcher watcher(&window, updating, update);
        run(watcher);
        // Three empty texts at the first report: the old results were cleared before any worker
        // was heard.
        QCOMPARE(watcher.firstResults, QStringList({"", "", ""}));
    }
    QCOMPARE(window.worker(rowId(table, virtualRow(table))), worker);
    // The image's version is the camera's already: it takes it again.
    QCOMPARE(window.updatedCount(), 1);
    QCOMPARE(window.failedCount(), 2);
}

// Covers the requests that must not start a run: one without a file and one where the question is
// declined.
void tst_MainWidget::requestWithoutConfirmationOnlyKeepsTheFolder()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    auto* update = window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"));

    // No file: an error, nothing written.
    localConfig().remove(QStringLiteral("Recording/FirmwareUpdateFolder"));
    // Calls the slot directly, because with no camera ticked the button is locked and a click
    // would do nothing.
    window.OnBtnUpgrade();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().text, QString("Please select the update file."));
    QCOMPARE(messages().first().title, QString("Error"));
    QVERIFY(!localConfig().contains(QStringLiteral("Recording/FirmwareUpdateFolder")));

    clickHeaderBox(window.table());
    QVERIFY(update->isEnabled());
    // A path gives its folder, so /r/fw/a.dav is stored as /r/fw. A bare name has no slash to cut
    // at and is stored whole.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/r/fw/a.dav", "/r/fw"}, {"a.dav", "a.dav"}};
    for (const auto& c : cases) {
        ZYQCustom::Test::clearLog();
        window.fileSelector()->setText(QString::fromLatin1(c.path));
        // 0 declines the question, where the other tests push 1 to go on.
        ZYQCustom::Test::pushAnswer(0);
        QTest::mouseClick(update, Qt::LeftButton);
        // The folder is stored although the question was declined.
        QCOMPARE(localConfig().value(QStringLiteral("Recording/FirmwareUpdateFolder")).toString(),
            QString::fromLatin1(c.folder));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(window.stack()->currentIndex(), 0);
        // No worker may exist for the first row's camera, which is ticked like the others.
        QCOMPARE(window.worker(rowId(window.table(), 0)), nullptr);
        QVERIFY(update->isEnabled());
    }
}

// A close request must be refused while a camera takes its image and accepted once the run has
// ended.
void tst_MainWidget::closeDuringARunIsIgnored()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    QTest::mouseClick(table->cellCheckBox(virtualRow(table), 0), Qt::LeftButton);
    window.fileSelector()->setText(writeImage("TQ-CLOSE-" + QByteArray::number(m_nextVersion + 1)));
    ZYQCustom::Test::pushAnswer(1);
    window.OnBtnUpgrade();
    // Waits for the begin to be counted, so that the close below really falls into the run.
    QTRY_COMPARE_WITH_TIMEOUT(window.updatingCount(), 1, 30000);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(window.updatingCount(), 0, 60000);
    // The refused close must not have disturbed the transfer.
    QCOMPARE(window.updatedCount(), 1);
    QVERIFY(window.close());
}

// The tree loses a camera mid-run: its row waits for the result, out of
// reach, the controls stay locked, and the camera comes back into its row
// when the tree lists it again.
void tst_MainWidget::cameraRemovedDuringItsRunStillEndsIt()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const int row = virtualRow(table);
    // Read before the removal: with it the camera can be found in the table, the tree and the
    // worker map afterwards.
    const long id = rowId(table, row);
    QTest::mouseClick(table->cellCheckBox(row, 0), Qt::LeftButton);
    // A fake, refused at once, stays ticked through the run.
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[0]), 0), Qt::LeftButton);
    const QByteArray version = "TQ-GONE-" + QByteArray::number(m_nextVersion + 1);
    window.fileSelector()->setText(writeImage(version));
    auto* update = window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"));
    ZYQCustom::Test::pushAnswer(1);
    window.OnBtnUpgrade();
    // Reaches the moment the test needs: the fake has already failed and the virtual camera is
    // still loading.
    QTRY_VERIFY_WITH_TIMEOUT(window.updatingCount() == 1 && window.failedCount() == 1, 30000);
    QUpgradeThread* worker = window.worker(id);
    QVERIFY(worker && worker->isRunning());
    // Takes the camera out of the tree by hand, so the loss falls into the run instead of
    // depending on a scan.
    window.deviceTree()->deleteCameraItem(window.deviceTree()->findCameraItem(id));
    // The row must stay at the same index, since the result still has to be written there.
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable));
    // The worker must survive as well: it is in the middle of the transfer, and deleting it would
    // block the window until the end.
    QCOMPARE(window.worker(id), worker);
    QVERIFY(!update->isEnabled());
    QVERIFY(!window.fileSelector()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(window.updatingCount(), 0, 30000);
    // The end was counted although the tree no longer held the camera.
    QCOMPARE(window.updatedCount(), 1);
    QCOMPARE(window.failedCount(), 1);
    QVERIFY(update->isEnabled());
    QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColUpdateStatus)->text(), QString("Upgraded."));
    QVERIFY(window.findChild<ZYQCustomPushButton*>(QStringLiteral("BackBtn"))->isEnabled());
    QVERIFY(window.deviceTree()->isEnabled());
    // Asks the library for a new listing and not the window, so it shows that the image reached
    // the camera.
    QCOMPARE(listedVersion(), version);
    // Listed again by the scan that ends the run, into the row it had.
    QTRY_VERIFY_WITH_TIMEOUT(window.deviceTree()->findCameraItem(id), 60000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
    QTRY_COMPARE_WITH_TIMEOUT(
        table->item(row, FirmwareUpdaterMainWidget::ColVersion)->text(), QString::fromLatin1(version), 60000);
}

// A run of three with a camera frozen: the scans lose it after its failure,
// and its row keeps the failure, out of reach, until the camera answers again
// (into the same row) or the next run starts.
void tst_MainWidget::frozenCameraKeepsItsFailedRowUntilTheNextRun()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    YVSDeviceTree* tree = window.deviceTree();
    // The header click passes over rows that cannot be ticked, so all three must be ready before
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(table->cellCheckEnable(0, 0) && table->cellCheckEnable(1, 0) && table->cellCheckEnable(2, 0), 30000);
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    const int row = rowOfSerial(table, kSerials[1]);
    const long id = rowId(table, row);
    const pid_t frozen = pid_t(m_fakes[1]->pid());
    // Lets the fake run again from its destructor, because a failed check returns from the test at
    // once and would otherwise leave the process stopped.
    struct Thaw {
        pid_t pid;
        ~Thaw() { ::kill(pid, SIGCONT); }
    } thaw{frozen};
    window.fileSelector()->setText(writeImage("TQ-FROZEN-" + QByteArray::number(m_nextVersion + 1)));
    auto* update = window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"));
    ::kill(frozen, SIGSTOP);
    ZYQCustom::Test::pushAnswer(1);
    QTest::mouseClick(update, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.updatingCount() == 0 && update->isEnabled(), 120000);
    QCOMPARE(window.updatedCount(), 1);
    QCOMPARE(window.failedCount(), 2);
    // The stopped fake no longer answers discovery, so the scans drop it from the tree after a
    // while.
    QTRY_VERIFY_WITH_TIMEOUT(!tree->findCameraItem(id), 90000);
    // Gone from the tree but still in the table: the failed result keeps the row.
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    QTableWidgetItem* result = table->item(row, FirmwareUpdaterMainWidget::ColUpdateStatus);
    QVERIFY2(result->text().startsWith(QStringLiteral("Failed to Upgrade.")), qPrintable(result->text()));
    QCOMPARE(result->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
    QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable));
    // Out of reach, the row loses its tick and its box is locked, so the next run cannot include
    // it.
    QCOMPARE(table->cellCheckState(row, 0), int(Qt::Unchecked));
    QVERIFY(!table->cellCheckEnable(row, 0));

    ::kill(frozen, SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(tree->findCameraItem(id), 90000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
    // The row shows what the tree says of the camera again: free, or held by the failed
    // open's take-over that reached it through the freeze (the fake keeps a dead holder).
    const auto shownState = [&] {
        return table->item(row, FirmwareUpdaterMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt();
    };
    const auto treeState = [&] {
        StructDeviceInfo info;
        const QTreeWidgetItem* item = tree->findCameraItem(id);
        return item && BatchDeviceTable::recordOf(item, &info)
            ? int(BatchDeviceTable::classify(BatchDeviceTable::firmwareUpdaterStates(), info.nDeviceState))
            : -1;
    };
    // Tree and table are read together on each try, because the state can still change from one
    // scan to the next.
    QTRY_VERIFY_WITH_TIMEOUT(shownState() == treeState(), 30000);
    // The box can be used exactly when the row shows the camera as free.
    QCOMPARE(table->cellCheckEnable(row, 0), shownState() == int(BatchDeviceTable::StateFree));

    // Gone for good, it keeps the row until the next run starts.
    m_fakes[1]->kill();
    m_fakes[1].reset();
    QTRY_VERIFY_WITH_TIMEOUT(!tree->findCameraItem(id), 90000);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), row);
    ZYQCustom::Test::pushAnswer(1);
    QTest::mouseClick(update, Qt::LeftButton);
    // Checked straight after the click, without waiting: the old row has to be removed as the run
    // starts, not when it ends.
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, id), -1);
    // Two cameras remain, the virtual one and the first fake.
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 2);
    QTRY_VERIFY_WITH_TIMEOUT(window.updatingCount() == 0 && update->isEnabled(), 120000);
    // Only the sum is checked: both cameras left must have ended, whichever way each of them did.
    QCOMPARE(window.updatedCount() + window.failedCount(), 2);
}

void tst_MainWidget::limitCountsTheTicksOfEveryView()
{
    // Set before the window is created, so that the window starts with it; cleanup() removes it
    // again.
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "2");
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // The header ticks the first two visible rows and stops.
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QCOMPARE(table->cellCheckState(0, 0), int(Qt::Checked));
    QCOMPARE(table->cellCheckState(1, 0), int(Qt::Checked));
    QCOMPARE(table->cellCheckState(2, 0), int(Qt::Unchecked));
    // The third tick is one too many: it brings a message and the box goes back to unticked.
    QTest::mouseClick(table->cellCheckBox(2, 0), Qt::LeftButton);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().text, QString("Operation failed. You can operate 2 devices at most."));
    QCOMPARE(messages().first().title, QString("Prompt"));
    QCOMPARE(table->cellCheckState(2, 0), int(Qt::Unchecked));

    // Below the fakes' adapter the virtual camera's ticked row is hidden, and still counts:
    // the limit is the command's, which "All devices" shows acting on every tick.
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 0);
    const int vrow = virtualRow(table);
    QTest::mouseClick(table->cellCheckBox(vrow, 0), Qt::LeftButton);
    YVSDeviceTree* tree = window.deviceTree();
    QTreeWidgetItem* fake = tree->findCameraItem(rowId(table, rowOfSerial(table, kSerials[0])));
    QVERIFY(fake && fake->parent());
    // The second half needs the virtual camera under another adapter than the fakes; otherwise
    // choosing their adapter would not hide its row.
    QVERIFY(tree->findCameraItem(rowId(table, vrow))->parent() != fake->parent());
    tree->setCurrentItem(fake->parent());
    QVERIFY(table->isRowHidden(vrow));
    QCOMPARE(table->cellCheckState(vrow, 0), int(Qt::Checked));
    // The boxes report their row by where they sit: let the table lay out the rows left shown.
    for (const char* serial : kSerials) {
        const int row = rowOfSerial(table, serial);
        QTRY_COMPARE(table->indexAt(table->cellWidget(row, 0)->geometry().center()).row(), row);
    }
    // Empties the log, so the box counts below start from 0 again.
    ZYQCustom::Test::clearLog();
    // The hidden tick and this one make two, which the limit still allows.
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[0]), 0), Qt::LeftButton);
    QCOMPARE(messages().size(), 0);
    // The third tick is refused although only one ticked row is in view.
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, kSerials[1]), 0), Qt::LeftButton);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().text, QString("Operation failed. You can operate 2 devices at most."));
    QCOMPARE(table->cellCheckState(rowOfSerial(table, kSerials[1]), 0), int(Qt::Unchecked));
    // checkedCount() gives 1 here while two rows are ticked: the hidden row is not in it.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 1);
    tree->setCurrentItem(tree->findItem(YVSDeviceTree::ItemAllDevices, -1));
    // Switching the view must not ask again, so the box from the refused tick is still the only
    // one.
    QCOMPARE(messages().size(), 1);
    const QList<StructDeviceInfo> chosen = BatchDeviceTable::collectCheckedDevices(table, tree);
    // With all devices shown, the command collects both ticked cameras, the formerly hidden one
    // among them.
    QCOMPARE(chosen.size(), 2);
    QVERIFY(chosen.at(0).nCameraID == rowId(table, vrow) || chosen.at(1).nCameraID == rowId(table, vrow));
}

void tst_MainWidget::fileDialogStartsInTheKeptFolder()
{
    // Written before the window exists, as an earlier session would have left it.
    localConfig().setValue(QStringLiteral("Recording/FirmwareUpdateFolder"), m_root.filePath(QStringLiteral("kept")));
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    // A camera is ticked first, and the file selector is checked for being usable before it is
    // clicked.
    QTest::mouseClick(window.table()->cellCheckBox(0, 0), Qt::LeftButton);
    QList<YVSInterface::Test::FileRequest> asked;
    // Stands in for the file dialog: it notes the request and returns a path at once. It refers to
    // the local list, which is why cleanup() removes it.
    YVSInterface::Test::setFileDialogHandler([&](const YVSInterface::Test::FileRequest& r) {
        asked << r;
        return QStringLiteral("/chosen/image.dav");
    });
    QVERIFY(window.fileSelector()->isEnabled());
    QTest::mouseClick(window.fileSelector()->cSearchButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, QString("Select Update File"));
    QCOMPARE(asked.first().filter, QString("Update File(*.dav *.bin)"));
    QCOMPARE(asked.first().dir, m_root.filePath(QStringLiteral("kept")));
    QCOMPARE(window.fileSelector()->text(), QString("/chosen/image.dav"));
}

// Each row names a box of the popup and the columns it must switch. Box 0 is hidden and has no
// row, and box 8 acts on all seven columns that the other boxes switch.
void tst_MainWidget::columnsFollowFlagsAndPopup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("Model Name") << 1 << QList<int>{FirmwareUpdaterMainWidget::ColModel};
    QTest::newRow("Device User ID") << 2 << QList<int>{FirmwareUpdaterMainWidget::ColUserId};
    QTest::newRow("Serial Number") << 3 << QList<int>{FirmwareUpdaterMainWidget::ColSerial};
    QTest::newRow("MAC Address") << 4 << QList<int>{FirmwareUpdaterMainWidget::ColMac};
    QTest::newRow("Status") << 5 << QList<int>{FirmwareUpdaterMainWidget::ColStatus};
    QTest::newRow("Firmware Version") << 6 << QList<int>{FirmwareUpdaterMainWidget::ColVersion};
    QTest::newRow("Update Status") << 7 << QList<int>{FirmwareUpdaterMainWidget::ColUpdateStatus};
    QTest::newRow("All") << 8
                         << QList<int>{FirmwareUpdaterMainWidget::ColModel, FirmwareUpdaterMainWidget::ColUserId, FirmwareUpdaterMainWidget::ColSerial,
                                FirmwareUpdaterMainWidget::ColMac, FirmwareUpdaterMainWidget::ColStatus, FirmwareUpdaterMainWidget::ColVersion,
                                FirmwareUpdaterMainWidget::ColUpdateStatus};
}

void tst_MainWidget::columnsFollowFlagsAndPopup()
{
    QFETCH(int, index);
    QFETCH(QList<int>, columns);
    FirmwareUpdaterMainWidget window;
    ZYQCustomTableWidget* table = window.table();
    // Flags 235: model, serial, status, version and result; no user id, MAC or port.
    const QList<int> shown{FirmwareUpdaterMainWidget::ColModel, FirmwareUpdaterMainWidget::ColSerial, FirmwareUpdaterMainWidget::ColStatus, FirmwareUpdaterMainWidget::ColVersion,
        FirmwareUpdaterMainWidget::ColUpdateStatus};
    // Starts at 1 to leave out the check column, which is not among the columns a user can switch.
    for (int column = 1; column < FirmwareUpdaterMainWidget::ColumnCount; ++column)
        QCOMPARE(table->isColumnHidden(column), !shown.contains(column));
    auto* popup = window.findChild<FirmwareUpdaterSelectedWidget*>();
    QVERIFY(popup);
    QVERIFY(!popup->box(0)->isVisibleTo(popup));
    // "All" starts cleared (not every column shows): its first click shows them all.
    const bool before = index == 8 ? true : table->isColumnHidden(columns.first());
    popup->box(index)->click();
    // The first click must turn the columns to the opposite of how they started, and the second
    // must bring them back. For "All" the starting value is set to hidden, so its first click
    // shows and its second hides.
    for (int column : columns)
        QCOMPARE(table->isColumnHidden(column), !before);
    popup->box(index)->click();
    for (int column : columns)
        QCOMPARE(table->isColumnHidden(column), before);
    // The interface column has no box of its own, and "All" must not bring it up either.
    QVERIFY(table->isColumnHidden(FirmwareUpdaterMainWidget::ColInterface));
    // A single box must leave the other columns as the flags set them. "All" is left out, because
    // its second click also hides columns that were shown at the start.
    if (index != 8)
        for (int column = 1; column < FirmwareUpdaterMainWidget::ColumnCount; ++column)
            if (!columns.contains(column))
                QCOMPARE(table->isColumnHidden(column), !shown.contains(column));
}

void tst_MainWidget::heldFakeIsOutOfReachAndSortsLast()
{
    // Another program streams from the first fake (its control goes with the process).
    PeerProcess streamer;
    // The program runs for up to 120 s and holds the camera that long; the test ends it sooner.
    streamer.start("arv-camera-test-0.8", {"-n", kAddresses[0], "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));
    FirmwareUpdaterMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // Waits for the state and not only for the row, which can be listed before the camera is seen
    // as held.
    QTRY_COMPARE_WITH_TIMEOUT(table->item(rowOfSerial(table, kSerials[0]), FirmwareUpdaterMainWidget::ColStatus)
                                  ->data(BatchDeviceTable::kSortKeyRole)
                                  .toInt(),
        int(BatchDeviceTable::StateUnreachable), 90000);
    const int held = rowOfSerial(table, kSerials[0]);
    QVERIFY(!table->cellCheckEnable(held, 0));
    QCOMPARE(table->cellCheckState(held, 0), int(Qt::Unchecked));
    // Icons have no useful comparison of their own, so both are drawn at size 34 and compared as
    // images.
    const QImage heldIcon = table->item(held, FirmwareUpdaterMainWidget::ColStatus)->icon().pixmap(34).toImage();
    const QImage usable
        = table->item(rowOfSerial(table, kSerials[1]), FirmwareUpdaterMainWidget::ColStatus)->icon().pixmap(34).toImage();
    QCOMPARE(heldIcon, QIcon(QStringLiteral(":/YVS/State/notreach.png")).pixmap(34).toImage());
    QCOMPARE(usable, QIcon(QStringLiteral(":/YVS/State/use.png")).pixmap(34).toImage());

    window.onSortTableWidget(FirmwareUpdaterMainWidget::ColStatus, true);
    // Ascending puts the two free cameras in rows 0 and 1 and the held one in row 2.
    QCOMPARE(rowOfSerial(table, kSerials[0]), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
            int(BatchDeviceTable::StateFree));
    window.onSortTableWidget(FirmwareUpdaterMainWidget::ColStatus, false);
    QCOMPARE(rowOfSerial(table, kSerials[0]), 0);
    // Descending must reverse only the three cameras: the placeholder rows stay below them and do
    // not move to the top.
    QVERIFY(!table->item(3, 0));
    clickHeaderBox(table);
    // The header ticks the two free cameras and passes over the held one.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    QCOMPARE(table->cellCheckState(rowOfSerial(table, kSerials[0]), 0), int(Qt::Unchecked));
    streamer.kill();
    streamer.waitForFinished(5000);
    // The fake keeps the dead program's control: a later test starts a fresh one.
    m_fakes[0].reset();
}

// A camera with an address of another subnet can still be discovered, so it must be listed, but
// shown as out of reach.
void tst_MainWidget::outOfSubnetFakeIsUnreachable()
{
    QString why;
    QVERIFY2(m_pair.addCameraAddress(QStringLiteral("10.213.9.5"), &why), qPrintable(why));
    // Local to this test: it ends with it, so later tests find three cameras again.
    FakeGvCamera far;
    far.setNamespace(m_pair.camera(), QStringLiteral("10.213.9.5"));
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(far.start(QStringLiteral("TQFWFAR1"), &block, &why), qPrintable(why));
    FirmwareUpdaterMainWidget window;
    window.show();
    // Four rows: the virtual camera, the two usual fakes and this one.
    QVERIFY(waitForRows(window, 4));
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, QStringLiteral("TQFWFAR1"));
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable));
    QCOMPARE(table->item(row, FirmwareUpdaterMainWidget::ColStatus)->icon().pixmap(34).toImage(),
        QIcon(QStringLiteral(":/YVS/State/notreach.png")).pixmap(34).toImage());
    QVERIFY(!table->cellCheckEnable(row, 0));
    clickHeaderBox(table);
    // The header reaches the three cameras that can be used; the far one stays unticked.
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    QCOMPARE(table->cellCheckState(row, 0), int(Qt::Unchecked));
    window.onSortTableWidget(FirmwareUpdaterMainWidget::ColStatus, true);
    QCOMPARE(rowOfSerial(table, QStringLiteral("TQFWFAR1")), 3);
}

// Switches a window that is already open, without building a new one.
void tst_MainWidget::languageSwitchTakesEffectAtOnce()
{
    FirmwareUpdaterMainWidget window;
    window.show();
    QTranslator chinese;
    QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Firmware_Updater_zh_CN.qm"));
    // Installing a translator makes Qt send a language change event, and the window has to set its
    // texts again in answer. That is why the title is waited for.
    QCoreApplication::installTranslator(&chinese);
    QTRY_COMPARE(window.windowTitle(), QString::fromUtf8("固件升级工具"));
    QCOMPARE(window.table()->horizontalHeaderItem(FirmwareUpdaterMainWidget::ColUpdateStatus)->text(), QString::fromUtf8("升级状态"));
    QCOMPARE(window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"))->text(), QString::fromUtf8("升级"));
    auto* popup = window.findChild<FirmwareUpdaterSelectedWidget*>();
    QCOMPARE(popup->box(6)->text(), QString::fromUtf8("固件版本"));
    // Taking the translator away is a language change too, and the English source texts must
    // return.
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(window.windowTitle(), QString("Firmware Updater"));
    QCOMPARE(window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"))->text(), QString("Update"));
}

// The fake camera has no way to take firmware: its update is refused before
// the window's worker writes anything to it (control, packet size).
void tst_MainWidget::cameraThatTakesNoFirmwareIsNeverWritten()
{
    QString why;
    QVERIFY2(m_pair.addCameraAddress(QStringLiteral("10.213.7.13"), &why), qPrintable(why));
    QTemporaryDir logs;
    FakeGvCamera watched;
    watched.setNamespace(m_pair.camera(), QStringLiteral("10.213.7.13"));
    // Set before the start, so that the log covers the camera's whole life.
    watched.setWriteLog(logs.filePath(QStringLiteral("writes.txt")));
    YV_CC_DEVICE_INFO block{};
    QVERIFY2(watched.start(QStringLiteral("TQFWWRIT"), &block, &why), qPrintable(why));
    FirmwareUpdaterMainWidget window;
    window.show();
    // Listing the camera and ticking it must not write to it either, since the log is expected to
    // be empty after the run.
    QVERIFY(waitForRows(window, 4));
    ZYQCustomTableWidget* table = window.table();
    QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, QStringLiteral("TQFWWRIT")), 0), Qt::LeftButton);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 1);
    window.fileSelector()->setText(writeImage("TQ-NEVER"));
    auto* update = window.findChild<ZYQCustomPushButton*>(QStringLiteral("UpdateBtn"));
    ZYQCustom::Test::pushAnswer(1);
    QTest::mouseClick(update, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.updatingCount() == 0 && update->isEnabled(), 60000);
    QCOMPARE(window.failedCount(), 1);
    const QString result
        = table->item(rowOfSerial(table, QStringLiteral("TQFWWRIT")), FirmwareUpdaterMainWidget::ColUpdateStatus)->text();
    // The refusal uses the same text as a failed upgrade, so the user sees one kind of message for
    // both.
    QVERIFY2(result.startsWith(QStringLiteral("Failed to Upgrade.")), qPrintable(result));
    QCOMPARE(watched.writes(), QStringList());
    // The camera logs the writes it takes: opening it takes its control.
    bool exclusive = false;
    // A counter-check: this open takes control and has to appear in the log. Without it, an empty
    // log could also mean that nothing is ever recorded.
    featureVersion(block, &exclusive);
    // The open must succeed exclusively, which it could not do if the window's worker still held
    // the camera.
    QVERIFY(exclusive);
    QTRY_VERIFY(!watched.writes().isEmpty());
}

NETNS_PAIR_TEST_MAIN(tst_MainWidget)
#include "tst_MainWidget.moc"
