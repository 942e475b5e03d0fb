// The bandwidth manager's window as a user drives it: the virtual camera in
// the process, GigE Vision fake cameras at the far end of a namespace pair
// (one on the host end's loopback), listed by the window's own tree,
// connected, set, analysed and closed through its widgets.
#include "BandwidthCameraEntry.h"
#include "BandwidthCameraManager.h"
#include "BandwidthCameraTask.h"
#include "BandWidthManagerMainWidget.h"
#include "BatchDeviceTable.h"
#include "FakeGvCamera.h"
#include "NetnsPair.h"
#include "PeerProcess.h"
#include "TestRoot.h"
#include "TextContrast.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLoadingDialog.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTest.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QTranslator>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {

// Together with the virtual camera this makes eleven, one more than the ten rows the table keeps
// when there are fewer cameras.
const int kFakes = 10;
const char kVirtualSerial[] = "TQVC00001";
const char kLoopSerial[] = "TQBWLOOP";

// Padded to four digits, as in TQBW0003 for 3, so that sorting the serials as text also sorts them
// by number.
QString fakeSerial(int i)
{
    return QStringLiteral("TQBW%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The last part of the address runs from 20 for camera 0 to 29 for camera 9.
QString fakeAddress(int i)
{
    return QStringLiteral("10.213.7.%1").arg(20 + i);
}

// Gives -1 when the serial is not shown. Filler rows may have no item in the column, hence the
// null check. Sorting and rescans move rows, so a row number should be looked up again after
// either.
int rowOfSerial(ZYQCustomTableWidget* table, const QString& serial)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, BandWidthManagerMainWidget::ColSerial) && table->item(row, BandWidthManagerMainWidget::ColSerial)->text() == serial)
            return row;
    return -1;
}

// A missing item gets a text of its own, so that a comparison tells it apart from an empty cell.
QString cell(ZYQCustomTableWidget* table, int row, int column)
{
    return table->item(row, column) ? table->item(row, column)->text() : QString("<none>");
}

long cameraId(ZYQCustomTableWidget* table, int row)
{
    return BatchDeviceTable::deviceId(table, row);
}

// Null both when the id has no entry and when its entry has no task, so a test can wait for a
// camera to be closed without knowing which of the two goes first.
bwm::BandwidthCameraTask* taskOf(long id)
{
    bwm::BandwidthCameraEntry* entry = bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(id));
    return entry ? entry->GetCameraTask() : nullptr;
}

// The -1 stands for a camera that is not open as well as for a failed read; none of the values
// compared with it here is negative.
qint64 nodeValue(long id, const char* name)
{
    _YVCC_INTVALUE_EX_T v{};
    bwm::BandwidthCameraTask* task = taskOf(id);
    return task && task->GetIntegerNodeValue(QString::fromLatin1(name), &v) ? v.nCurValue : -1;
}

// How wide a header section's text is drawn: from its first to its last
// column of pixels that stand out from the section's surface.
int drawnTextWidth(ZYQCustomTableWidget* table, int nSection)
{
    QHeaderView* header = table->horizontalHeader();
    // The header is grabbed from its viewport, so the section has to be scrolled into view and the
    // events handled before its position is read.
    table->scrollTo(table->model()->index(0, nSection));
    QApplication::processEvents();
    const QRect rect(header->sectionViewportPosition(nSection), 0, header->sectionSize(nSection), header->height());
    const QImage image = header->viewport()->grab(rect).toImage();
    // Inside the section's border lines.
    const QRect inner = image.rect().adjusted(2, 2, -3, -2);
    // The surface colour is taken from the picture itself, so the measurement does not depend on a
    // fixed theme colour.
    const QColor fill(TextContrast::surface(image, inner));
    int left = -1, right = -1;
    for (int x = inner.left(); x <= inner.right(); ++x) {
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            // One pixel of enough contrast marks the column, and the rest of it is skipped. The
            // first marked column becomes the left edge and the last one the right edge, so gaps
            // between letters do not matter.
            if (ZYQCustom::contrastRatio(QColor(image.pixel(x, y)), fill) > 1.5) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    // Both edges count: columns 5 to 9 give 5. A section with no visible text gives 0, which the
    // caller treats as a failure.
    return left < 0 ? 0 : right - left + 1;
}

// Message boxes only, each as its text and title joined by a slash, for example "Operation
// Failed./Prompt". Other entries of the log are passed over.
QStringList messages()
{
    QStringList texts;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox)
            texts << r.text + "/" + r.title;
    return texts;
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

    void noCameraLeavesTenEmptyRows();
    void columnFlags();
    void headerTextsAreWhole();
    void elevenCamerasFillElevenRowsAndAllConnect();
    void connectPlacesTheBoxAndWritesTheDelay();
    void failedConnectShowsDashesAndNoEntry();
    void heldCameraCannotBeConnected();
    void analysisShowsStatisticsForItsDuration();
    void durationUnitsBoundTheValue();
    void limitKeepsTheSelectionSmall();
    void optimizeSharesTheAdapter();
    void lostCameraDuringAnalysisLeavesTheTable();
    void cameraDyingWhileConnectingIsReported();
    void lostCameraStopsOnlyItsOwnAnalysis();

private:
    // Camera 0 is started again before each test if it is missing. A test that starts others must
    // reset them, since the next one counts its rows on camera 0 and the virtual camera alone.
    bool startFake(int i) { return startFakes({i}); }
    bool startFakes(const QList<int>& numbers);
    bool waitForRows(BandWidthManagerMainWidget& window, int count);
    void openWindow(BandWidthManagerMainWidget& window, int rows);
    bool connectRow(BandWidthManagerMainWidget& window, int row);
    void closeWindow(BandWidthManagerMainWidget& window);

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    // A null slot means that the camera is not running; startFakes() relies on that to tell which
    // ones to launch. A test that kills a camera therefore has to reset its slot as well.
    std::unique_ptr<FakeGvCamera> m_fakes[kFakes];
    std::unique_ptr<FakeGvCamera> m_loop;
};

void tst_MainWidget::initTestCase()
{
    QVERIFY(m_root.isValid());
    QString why;
    for (int i = 0; i < kFakes; ++i)
        QVERIFY2(m_pair.addCameraAddress(fakeAddress(i), &why), qPrintable(why));
    // Qt can pass a pointer type through a queued signal or record it from a signal only when the
    // type is registered under its name.
    qRegisterMetaType<QTreeWidgetItem*>("QTreeWidgetItem*");
}

// The cameras run inside the namespace pair, so they are ended before it is taken down.
void tst_MainWidget::cleanupTestCase()
{
    for (auto& fake : m_fakes)
        fake.reset();
    m_loop.reset();
    m_pair.destroy();
}

// Those not running yet start together: one discovery lists them all.
bool tst_MainWidget::startFakes(const QList<int>& numbers)
{
    // Holds only the cameras launched by this call, so the wait below does not concern those that
    // were already running.
    QList<FakeGvCamera*> launched;
    QString why;
    for (int i : numbers) {
        if (m_fakes[i])
            continue;
        m_fakes[i].reset(new FakeGvCamera);
        m_fakes[i]->setNamespace(m_pair.camera(), fakeAddress(i));
        // launch() is called for all of them first and the wait for their listing comes once at
        // the end, which keeps starting ten cameras from taking ten waits.
        if (!m_fakes[i]->launch(fakeSerial(i), &why)) {
            qWarning() << why;
            return false;
        }
        launched << m_fakes[i].get();
    }
    if (!FakeGvCamera::waitListed(launched, &why)) {
        qWarning() << why;
        return false;
    }
    return true;
}

// Restores what the test before may have changed: the virtual camera switched off, camera 0
// killed, answers left in the queue, or a longer scan interval. The interval is set here so that
// it holds before the window is made.
void tst_MainWidget::init()
{
    YV_CC_SetVirtualCameraEnabled(true);
    QVERIFY(startFake(0));
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::clearAnswers();
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
}

// Runs after failed tests too, so neither the selection limit nor saved view settings reach the
// next window.
void tst_MainWidget::cleanup()
{
    ZYQCustom::Test::clearAnswers();
    qunsetenv("TQLV_TOOLS_SUPPORT_NUM");
    QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat).clear();
}

// Cameras are counted by their check boxes and not by rowCount(), which includes the empty filler
// rows. The outcome of the wait is dropped and the count is taken afresh for the result.
bool tst_MainWidget::waitForRows(BandWidthManagerMainWidget& window, int count)
{
    // A discovery answer can be lost on a loaded machine: the tree scans again by itself.
    (void)QTest::qWaitFor([&] { return BatchDeviceTable::rowsWithCheckbox(window.table()) == count; }, 90000);
    return BatchDeviceTable::rowsWithCheckbox(window.table()) == count;
}

void tst_MainWidget::openWindow(BandWidthManagerMainWidget& window, int rows)
{
    window.show();
    // Waiting for the first enumeration is not enough, since a camera may answer a later scan. The
    // row count comes next, and after it the end of any work and of the loading dialog, which
    // would stand in the way of clicks.
    window.WaitForFirstEnumeration();
    QVERIFY(waitForRows(window, rows));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && !window.loadingDialog()->isVisible(), 30000);
}

// Returns a bool so that the caller checks it with QVERIFY in the test function itself, where a
// failure ends the test.
bool tst_MainWidget::connectRow(BandWidthManagerMainWidget& window, int row)
{
    // A filler row has no switch at all, and a camera held by another program has a disabled one;
    // neither can be clicked.
    ZYQCustomCheckBox* box = window.table()->cellCheckBox(row, BandWidthManagerMainWidget::ColConnect);
    if (!box || !box->isEnabled()) {
        qWarning() << "no enabled Connect switch in row" << row;
        return false;
    }
    box->click();
    (void)QTest::qWaitFor([&] { return !window.isBusy() && window.bandwidthBox(row); }, 30000);
    // The bandwidth box appears once the camera is connected and measured, so its absence after
    // the wait means that the connect failed. The warning gathers what the window shows, as the
    // caller reports no more than a false result.
    if (!window.bandwidthBox(row))
        qWarning() << "row" << row << "busy" << window.isBusy() << "hidden" << window.table()->isRowHidden(row)
                   << "cell" << cell(window.table(), row, BandWidthManagerMainWidget::ColBandwidth) << messages();
    return window.bandwidthBox(row) != nullptr;
}

void tst_MainWidget::closeWindow(BandWidthManagerMainWidget& window)
{
    window.close();
    // Checked straight after close() without any wait: closing must itself finish the work under
    // way, or it would go on after the window is destroyed.
    QVERIFY(!window.isBusy());
}

void tst_MainWidget::noCameraLeavesTenEmptyRows()
{
    // Both sources of cameras are removed before the window is made, so its first enumeration
    // finds nothing. init() brings them back for the next test.
    YV_CC_SetVirtualCameraEnabled(false);
    m_fakes[0].reset();
    BandWidthManagerMainWidget window;
    window.show();
    window.WaitForFirstEnumeration();
    QVERIFY(!window.loadingDialog()->isVisible());
    QCOMPARE(window.table()->rowCount(), 10);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(window.table()), 0);
    QVERIFY(!window.startButton()->isEnabled());
    QVERIFY(!window.optimizeButton()->isEnabled());
    // Reset acts on the table and needs no camera, unlike the other two buttons.
    QVERIFY(window.resetButton()->isEnabled());
    closeWindow(window);
}

// With no saved settings the user id column alone is hidden, and ticking entry 12 shows it. With a
// saved flag value of 0 just the columns up to Connect are left.
void tst_MainWidget::columnFlags()
{
    {
        BandWidthManagerMainWidget window;
        QHeaderView* header = window.table()->horizontalHeader();
        QVERIFY(window.table()->isColumnHidden(BandWidthManagerMainWidget::ColUserId));
        for (int c = 0; c < BandWidthManagerMainWidget::ColumnCount; ++c)
            QCOMPARE(window.table()->isColumnHidden(c), c == BandWidthManagerMainWidget::ColUserId);
        QCOMPARE(header->sectionResizeMode(BandWidthManagerMainWidget::ColLostFrames), QHeaderView::Stretch);
        window.OnSelectedChecked(12, true);
        QVERIFY(!window.table()->isColumnHidden(BandWidthManagerMainWidget::ColUserId));
        closeWindow(window);
    }
    // The temporary QSettings writes the file when it is destroyed at the end of this statement,
    // before the second window is built and reads it. The first window is already gone by then.
    QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat)
        .setValue("View/MultiBandWidthManagerShowFlage", 0);
    BandWidthManagerMainWidget window;
    QHeaderView* header = window.table()->horizontalHeader();
    for (int c = 0; c < BandWidthManagerMainWidget::ColumnCount; ++c) {
        QCOMPARE(window.table()->isColumnHidden(c), c > BandWidthManagerMainWidget::ColConnect);
        // The stretching column is among the hidden ones here, so no section may be left in
        // stretch mode.
        QVERIFY(header->sectionResizeMode(c) != QHeaderView::Stretch);
    }
    closeWindow(window);
}

// Each header text shows whole, in English and in Chinese: as wide as it is
// drawn in a section with room to spare.
void tst_MainWidget::headerTextsAreWhole()
{
    BandWidthManagerMainWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZYQCustomTableWidget* table = window.table();
    QHeaderView* header = table->horizontalHeader();
    const auto check = [&] {
        // The sortable columns draw their arrow at the section's end; the last one stretches.
        for (int c = BandWidthManagerMainWidget::ColBandwidth; c < BandWidthManagerMainWidget::ColLostFrames; ++c) {
            const QString text = table->horizontalHeaderItem(c)->text();
            // The text is measured at the section's own width and again with 300 pixels more, and
            // the width is then put back. A text drawn 80 pixels wide at first and 95 with more
            // room was cut off.
            const int width = header->sectionSize(c);
            const int shown = drawnTextWidth(table, c);
            header->resizeSection(c, width + 300);
            const int whole = drawnTextWidth(table, c);
            header->resizeSection(c, width);
            QVERIFY2(shown > 0 && shown == whole, qPrintable(QStringLiteral("%1: %2 of %3 pixels in a %4 section")
                                                                  .arg(text).arg(shown).arg(whole).arg(width)));
        }
    };
    check();
    // A QVERIFY inside the lambda returns from the lambda alone, so the test has to ask whether it
    // failed and leave by itself.
    if (QTest::currentTestFailed())
        return;
    QTranslator chinese;
    QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Bandwidth_Manager_zh_CN.qm"));
    QCoreApplication::installTranslator(&chinese);
    // The window changes its texts in answer to an event, so the test waits for one header to
    // differ from its English wording before measuring.
    QTRY_VERIFY(table->horizontalHeaderItem(BandWidthManagerMainWidget::ColFramesReceived)->text()
        != QStringLiteral("Frames Received(fps)"));
    check();
    // Taken out again because later tests compare the English texts of buttons and messages.
    QCoreApplication::removeTranslator(&chinese);
    closeWindow(window);
}

// More cameras than the ten standard rows: the table has to grow to eleven, keep each connected
// camera's widgets with its row when sorted, and shrink to ten again when a camera leaves.
void tst_MainWidget::elevenCamerasFillElevenRowsAndAllConnect()
{
    QList<int> all;
    for (int i = 0; i < kFakes; ++i)
        all << i;
    QVERIFY(startFakes(all));
    // Held by pointer so that the window can be destroyed in the middle of the function, before
    // the cameras are stopped.
    auto owned = std::make_unique<BandWidthManagerMainWidget>();
    BandWidthManagerMainWidget& window = *owned;
    openWindow(window, kFakes + 1);
    ZYQCustomTableWidget* table = window.table();
    QCOMPARE(table->rowCount(), kFakes + 1);
    // Every camera of the first scan connects.
    for (int row = 0; row < kFakes + 1; ++row) {
        QVERIFY2(connectRow(window, row), qPrintable(cell(table, row, BandWidthManagerMainWidget::ColSerial)));
        QVERIFY(table->cellCheckEnable(row, BandWidthManagerMainWidget::ColCheck));
    }
    // Descending order puts the virtual camera on top, since "TQVC" sorts after "TQBW"; ascending
    // order below brings up camera 0.
    window.onSortTableWidget(BandWidthManagerMainWidget::ColSerial, false);
    QCOMPARE(cell(table, 0, BandWidthManagerMainWidget::ColSerial), QString(kVirtualSerial));
    QVERIFY(!table->item(kFakes + 1, 0) || kFakes + 1 >= table->rowCount());
    window.onSortTableWidget(BandWidthManagerMainWidget::ColSerial, true);
    QCOMPARE(cell(table, 0, BandWidthManagerMainWidget::ColSerial), fakeSerial(0));
    // The bandwidth box is a widget and not cell text, so it has to be moved along with its row
    // when the table is sorted.
    QVERIFY(window.bandwidthBox(0));

    // A camera gone from the next scan leaves the table: ten rows remain.
    m_fakes[kFakes - 1].reset();
    // Nine fakes and the virtual camera are left. The window's own rescans must notice the missing
    // one, as nothing here asks for a scan.
    QVERIFY(waitForRows(window, kFakes));
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(rowOfSerial(table, fakeSerial(kFakes - 1)), -1);
    closeWindow(window);
    // Gone before the cameras: a scan under way would wait out each stopped one.
    owned.reset();
    // Camera 0 is kept, since init() wants it for the next test anyway.
    for (int i = 1; i < kFakes; ++i)
        m_fakes[i].reset();
}

void tst_MainWidget::connectPlacesTheBoxAndWritesTheDelay()
{
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, kVirtualSerial);
    QVERIFY(connectRow(window, row));
    ZYQCustomSpinBox* box = window.bandwidthBox(row);
    // The limits are those of a 1496-byte packet: 1460 / 1514 with no delay gives 964, and 1460 /
    // 101514 with the longest delay gives 14.
    QCOMPARE(box->minimum(), 14);
    QCOMPARE(box->maximum(), 964);
    QCOMPARE(box->value(), 964);
    // The id is kept because it stays the same when the row's contents change, and the camera is
    // still looked up by it after being closed.
    const long id = cameraId(table, row);
    QCOMPARE(nodeValue(id, "GevSCPD"), qint64(0));
    QCOMPARE(cell(table, row, BandWidthManagerMainWidget::ColLostPackets), QString("0"));

    box->setValue(250);
    // The reverse calculation: 250 needs 1460 / 0.25 = 5840, and 5840 - 1514 is 4326. There is no
    // wait in between, so the value is expected to be written while setValue() runs.
    QCOMPARE(nodeValue(id, "GevSCPD"), qint64(4326));
    // The camera now sends what the link lets through.
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColCheck)->click();
    window.startButton()->click();
    // 250 million bits a second over frames of 5013504 bytes is 6.23 frames a second. Only the
    // start of the text is compared because later digits may vary.
    QTRY_VERIFY_WITH_TIMEOUT(cell(table, row, BandWidthManagerMainWidget::ColFramesSent).startsWith("6.2"), 30000);
    window.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);

    // Clearing the switch closes the camera and removes the box.
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColConnect)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && !taskOf(id), 30000);
    QVERIFY(!window.bandwidthBox(row));
    // A camera that is no longer connected cannot be analysed, so its tick is taken away together
    // with the chance to set it.
    QVERIFY(!table->cellCheckEnable(row, BandWidthManagerMainWidget::ColCheck));
    QCOMPARE(table->cellCheckState(row, BandWidthManagerMainWidget::ColCheck), int(Qt::Unchecked));
    closeWindow(window);
}

// The camera dies before the click, so the connect is bound to fail. The row has to show it and
// return to its unconnected state, and the registry must keep no entry for a camera that never
// opened.
void tst_MainWidget::failedConnectShowsDashesAndNoEntry()
{
    // No rescan meanwhile: the killed camera stays listed.
    qputenv("TQLV_DEVICE_SCAN_MS", "600000");
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, fakeSerial(0));
    const long id = cameraId(table, row);
    // The log names the camera as its row does: the row may be gone when it is read.
    QTest::ignoreMessage(QtCriticalMsg,
        qPrintable(QStringLiteral("Camera %1 %2 could not be connected and measured.")
                       .arg(cell(table, row, BandWidthManagerMainWidget::ColModel), fakeSerial(0))));
    m_fakes[0]->kill();
    m_fakes[0].reset();
    // The answer is queued before the click, because the message box appears while the failed
    // connect is handled and there is nobody to press its button.
    ZYQCustom::Test::pushAnswer(1);
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColConnect)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && cell(table, row, BandWidthManagerMainWidget::ColBandwidth) == "--", 60000);
    QCOMPARE(messages(), QStringList{"Operation Failed./Prompt"});
    QCOMPARE(table->cellCheckState(row, BandWidthManagerMainWidget::ColConnect), int(Qt::Unchecked));
    QVERIFY(!table->cellCheckEnable(row, BandWidthManagerMainWidget::ColCheck));
    QVERIFY(!bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(id)));
    closeWindow(window);
}

// Another program streams from camera 0. The window must not offer it for connecting, and once
// that program is gone and the camera has released it, the camera must work here as any other.
void tst_MainWidget::heldCameraCannotBeConnected()
{
    PeerProcess streamer;
    streamer.start("arv-camera-test-0.8", {"-n", fakeAddress(0), "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));
    // Declared outside the block because the record is still needed after the first window, and
    // the tree it comes from, are gone.
    StructDeviceInfo info;
    {
        BandWidthManagerMainWidget window;
        openWindow(window, 2);
        ZYQCustomTableWidget* table = window.table();
        const int row = rowOfSerial(table, fakeSerial(0));
        // The row is there before the streamer may have taken control, so the switch going grey is
        // waited for over several scans. The virtual camera's switch stays usable, which shows
        // that the state belongs to one row.
        QTRY_VERIFY_WITH_TIMEOUT(!table->cellCheckEnable(row, BandWidthManagerMainWidget::ColConnect), 60000);
        QVERIFY(table->cellCheckEnable(rowOfSerial(table, kVirtualSerial), BandWidthManagerMainWidget::ColConnect));
        QVERIFY(BatchDeviceTable::recordOf(window.deviceTree()->findCameraItem(cameraId(table, row)), &info));
        streamer.kill();
        streamer.waitForFinished();
        closeWindow(window);
    }

    // The camera lets the killed streamer go when its heartbeat lapses, still
    // acquiring. A read of its privilege register counts as a heartbeat, as the
    // scans of a window left open would read it; a refused take-over does not.
    void* probe = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&probe, &info.stDevInfo), YV_OK);
    int open = YV_E_BUSY;
    QDeadlineTimer deadline(120000);
    // The camera gives no sign when it becomes free, so opening it is tried every 200 ms for up to
    // two minutes. The last result is kept for the check after the loop.
    while ((open = YV_CC_OpenDevice(probe, YV_ACCESS_Control, 0)) != YV_OK && !deadline.hasExpired())
        QTest::qWait(200);
    // The successful probe holds the camera itself and has to go before the next window tries to
    // connect.
    YV_CC_DestroyHandle(probe);
    QCOMPARE(open, YV_OK);
    // Then it connects here and its frames arrive here.
    BandWidthManagerMainWidget again;
    openWindow(again, 2);
    const int freed = rowOfSerial(again.table(), fakeSerial(0));
    QVERIFY(connectRow(again, freed));
    again.table()->cellCheckBox(freed, BandWidthManagerMainWidget::ColCheck)->click();
    again.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(cell(again.table(), freed, BandWidthManagerMainWidget::ColImages).toInt() > 0, 30000);
    again.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!again.isBusy(), 30000);
    closeWindow(again);
}

void tst_MainWidget::analysisShowsStatisticsForItsDuration()
{
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, kVirtualSerial);
    // The camera keeps what earlier cases set: reset, it streams its full sensor at 25 fps.
    StructDeviceInfo info;
    // The record is taken from the tree the window filled, so the handles below address the very
    // camera shown in the row.
    QVERIFY(BatchDeviceTable::recordOf(window.deviceTree()->findCameraItem(cameraId(table, row)), &info));
    void* h = nullptr;
    QCOMPARE(YV_CC_CreateHandle(&h, &info.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
    QCOMPARE(YV_CC_SetCommandValue(h, "DeviceReset"), YV_OK);
    YV_CC_DestroyHandle(h);
    h = nullptr;
    QVERIFY(connectRow(window, row));
    // Being connected is not enough to start: a camera must be ticked as well.
    QVERIFY(!window.startButton()->isEnabled());
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColCheck)->click();
    QVERIFY(window.startButton()->isEnabled());
    window.durationBox()->click();
    QVERIFY(window.durationValue()->isEnabled());
    // A value of 2 in the unit chosen by default. The analysis has to last long enough for the
    // payload and frame rates to be seen below before it ends.
    window.durationValue()->setValue(2);
    window.startButton()->click();
    QCOMPARE(window.startButton()->text(), QString("Stop Analysis"));
    QVERIFY(!window.deviceTree()->isEnabled());
    // 5013504 bytes a frame at 25 frames a second and 8 bits a byte gives 1002.7 million bits a
    // second.
    QTRY_COMPARE_WITH_TIMEOUT(cell(table, row, BandWidthManagerMainWidget::ColPayloadSent), QString("1002.7"), 30000);
    QCOMPARE(cell(table, row, BandWidthManagerMainWidget::ColFramesSent), QString("25"));
    // The duration ends the analysis by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isAnalysing(), 30000);
    QCOMPARE(window.startButton()->text(), QString("Start Analysis"));
    QVERIFY(window.deviceTree()->isEnabled());
    // Leaving the analysis and finishing the work are separate: the button and tree come back
    // first, and the task's state is read after the grab has really been stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
    QCOMPARE(taskOf(cameraId(table, row))->state(), int(bwm::BandwidthCameraTask::StateOpen));
    QVERIFY(cell(table, row, BandWidthManagerMainWidget::ColImages).toInt() > 0);

    // The statistics stay in the cells after the analysis ends and are set to "0" by the reset,
    // including the payload and frame rates.
    window.resetButton()->click();
    for (int column = BandWidthManagerMainWidget::ColPayloadSent; column <= BandWidthManagerMainWidget::ColLostFrames; ++column)
        QCOMPARE(cell(table, row, column), QString("0"));

    // Closing closes every camera: an exclusive open succeeds afterwards.
    closeWindow(window);
    QCOMPARE(YV_CC_CreateHandle(&h, &info.stDevInfo), YV_OK);
    QCOMPARE(YV_CC_OpenDevice(h, YV_ACCESS_Exclusive, 0), YV_OK);
    YV_CC_DestroyHandle(h);
}

// 45 is allowed in the second unit, but the third goes up to 24, so changing the unit has to pull
// the value down and renew the tooltip. Going back to the first raises the maximum to 60 again.
void tst_MainWidget::durationUnitsBoundTheValue()
{
    BandWidthManagerMainWidget window;
    window.durationBox()->click();
    window.durationUnit()->setCurrentIndex(1);
    window.durationValue()->setValue(45);
    window.durationUnit()->setCurrentIndex(2);
    QCOMPARE(window.durationValue()->value(), 24);
    QCOMPARE(window.durationValue()->toolTip(), QString("1~24"));
    window.durationUnit()->setCurrentIndex(0);
    QCOMPARE(window.durationValue()->maximum(), 60);
    closeWindow(window);
}

void tst_MainWidget::limitKeepsTheSelectionSmall()
{
    QVERIFY(startFake(1));
    // Set before the window is made, so that the limit of two holds from the start; cleanup()
    // removes it.
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "2");
    BandWidthManagerMainWidget window;
    openWindow(window, 3);
    ZYQCustomTableWidget* table = window.table();
    for (int row = 0; row < 3; ++row)
        QVERIFY(connectRow(window, row));
    table->cellCheckBox(0, BandWidthManagerMainWidget::ColCheck)->click();
    table->cellCheckBox(1, BandWidthManagerMainWidget::ColCheck)->click();
    auto* header = static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader());
    // Two of three rows are ticked, yet the header shows a full tick: at the limit nothing more
    // can be chosen.
    QCOMPARE(header->checkState(0), int(Qt::Checked));
    table->cellCheckBox(2, BandWidthManagerMainWidget::ColCheck)->click();
    // The third tick is taken back without a message box, as the empty log below confirms.
    QCOMPARE(table->cellCheckState(2, BandWidthManagerMainWidget::ColCheck), int(Qt::Unchecked));
    QVERIFY(messages().isEmpty());
    // The header's tick stops at the limit too.
    header->setCheckState(0, Qt::Unchecked, true);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 0);
    header->setCheckState(0, Qt::Checked, true);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    closeWindow(window);
    m_fakes[1].reset();
}

// Sharing works on one adapter at a time. The virtual camera and the loopback fake sit under the
// same one, while camera 0 is reached over the pair and must take no part.
void tst_MainWidget::optimizeSharesTheAdapter()
{
    // A fake on the host end's own loopback, beside the virtual camera.
    m_loop.reset(new FakeGvCamera);
    YV_CC_DEVICE_INFO block{};
    QString why;
    QVERIFY2(m_loop->start(kLoopSerial, &block, &why), qPrintable(why));
    BandWidthManagerMainWidget window;
    openWindow(window, 3);
    ZYQCustomTableWidget* table = window.table();
    const int virt = rowOfSerial(table, kVirtualSerial), loop = rowOfSerial(table, kLoopSerial);
    QVERIFY(connectRow(window, virt));
    QVERIFY(connectRow(window, loop));
    table->cellCheckBox(virt, BandWidthManagerMainWidget::ColCheck)->click();
    table->cellCheckBox(loop, BandWidthManagerMainWidget::ColCheck)->click();
    // Two ticked cameras do not enable the button by themselves; an adapter has to be selected in
    // the tree first.
    QVERIFY(!window.optimizeButton()->isEnabled());
    YVSDeviceTree* tree = window.deviceTree();
    // Camera items are children of their adapter's item. Selecting the parent filters the table to
    // its cameras, which is why camera 0's row is hidden below.
    QTreeWidgetItem* adapter = tree->findCameraItem(cameraId(table, virt))->parent();
    QVERIFY(adapter);
    tree->setCurrentItem(adapter);
    QVERIFY(!table->isRowHidden(virt) && !table->isRowHidden(loop));
    QVERIFY(table->isRowHidden(rowOfSerial(table, fakeSerial(0))));
    QVERIFY(window.optimizeButton()->isEnabled());
    window.optimizeButton()->click();
    // Two cameras share 1000, so each gets 500. The box can change while the command still runs,
    // hence both conditions.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && window.bandwidthBox(virt)->value() == 500, 30000);
    // Sharing moves the value and not the range: the user can still raise the camera to 964 by
    // hand.
    QCOMPARE(window.bandwidthBox(virt)->maximum(), 964);
    closeWindow(window);
    m_loop.reset();
}

// The lost camera is the only one under analysis. Its row must go, the analysis must end because
// nothing is left to measure, and the window must stay usable.
void tst_MainWidget::lostCameraDuringAnalysisLeavesTheTable()
{
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, fakeSerial(0));
    QVERIFY(connectRow(window, row));
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColCheck)->click();
    window.startButton()->click();
    QVERIFY(window.isAnalysing());
    // Frames have to be arriving before the kill, so that the loss hits a running grab and not one
    // still starting.
    QTRY_VERIFY_WITH_TIMEOUT(cell(table, row, BandWidthManagerMainWidget::ColImages).toInt() > 0, 30000);
    m_fakes[0]->kill();
    // The serial is looked up again and the old row number is not used: after the loss that row
    // may hold another camera or none.
    QTRY_COMPARE_WITH_TIMEOUT(rowOfSerial(table, fakeSerial(0)), -1, 60000);
    QVERIFY(!window.isAnalysing());
    QCOMPARE(table->rowCount(), 10);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
    // Still responding: the duration box still toggles.
    window.durationBox()->click();
    QVERIFY(window.durationValue()->isEnabled());
    m_fakes[0].reset();
    closeWindow(window);
}

// The camera dies as its connect starts; the rescans lose it meanwhile.
void tst_MainWidget::cameraDyingWhileConnectingIsReported()
{
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int row = rowOfSerial(table, fakeSerial(0));
    // Read while the camera still has its row; after the loss the id is the one way left to ask
    // the registry about it.
    const long id = cameraId(table, row);
    table->cellCheckBox(row, BandWidthManagerMainWidget::ColConnect)->click();
    // The kill follows the click at once, so the connect is already under way when the camera
    // disappears. Killing it first would be the case of a connect that fails from the start.
    m_fakes[0]->kill();
    m_fakes[0].reset();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && rowOfSerial(table, fakeSerial(0)) == -1, 90000);
    // The failure must be reported although the row it belongs to is gone, and the entry made for
    // the connect must be removed as well.
    QTRY_COMPARE_WITH_TIMEOUT(messages(), QStringList{"Operation Failed./Prompt"}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy() && !bwm::BandwidthCameraManager::GetInstance()->FindCameraTask(int(id)), 30000);
    closeWindow(window);
}

// Two cameras in an analysis, one of them lost: its failure shows, and the
// other camera's statistics go on.
void tst_MainWidget::lostCameraStopsOnlyItsOwnAnalysis()
{
    BandWidthManagerMainWidget window;
    openWindow(window, 2);
    ZYQCustomTableWidget* table = window.table();
    const int lost = rowOfSerial(table, fakeSerial(0));
    QVERIFY(connectRow(window, lost));
    // The row is looked up at each use in this test, as the virtual camera's place can change once
    // the other row is removed.
    QVERIFY(connectRow(window, rowOfSerial(table, kVirtualSerial)));
    table->cellCheckBox(lost, BandWidthManagerMainWidget::ColCheck)->click();
    table->cellCheckBox(rowOfSerial(table, kVirtualSerial), BandWidthManagerMainWidget::ColCheck)->click();
    auto* header = static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader());
    QCOMPARE(header->checkState(0), int(Qt::Checked));
    window.startButton()->click();
    QVERIFY(window.isAnalysing());
    QTRY_VERIFY_WITH_TIMEOUT(cell(table, lost, BandWidthManagerMainWidget::ColImages).toInt() > 0, 30000);
    m_fakes[0]->kill();
    m_fakes[0].reset();
    QTRY_COMPARE_WITH_TIMEOUT(rowOfSerial(table, fakeSerial(0)), -1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(messages(), QStringList{"Operation Failed./Prompt"}, 30000);
    // The message about the lost camera must not end the analysis, since one ticked camera is
    // still streaming.
    QVERIFY(window.isAnalysing());
    // The analysis greys the boxes out; the one row left is still ticked, and the header says so.
    QCOMPARE(header->checkState(0), int(Qt::Checked));
    const int kept = rowOfSerial(table, kVirtualSerial);
    // The count is noted after the loss, and a higher one must follow. A count above zero would
    // prove nothing, because the images from before the loss are in it.
    const int images = cell(table, kept, BandWidthManagerMainWidget::ColImages).toInt();
    QTRY_VERIFY_WITH_TIMEOUT(cell(table, kept, BandWidthManagerMainWidget::ColImages).toInt() > images, 30000);
    window.startButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
    // Ending the analysis enables the boxes again, and the header must then still agree with the
    // one ticked row.
    QCOMPARE(header->checkState(0), int(Qt::Checked));
    closeWindow(window);
}

// The tests need a GUI application for their widgets. The moc output is included below because the
// class is defined in this source file.
NETNS_PAIR_TEST_MAIN(tst_MainWidget)
#include "tst_MainWidget.moc"
