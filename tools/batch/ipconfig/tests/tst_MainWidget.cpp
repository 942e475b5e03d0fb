// The IP configurator's window as a user drives it: cameras that take FORCEIP
// at the far end of a namespace pair, listed by the window's own device tree,
// checked, double-clicked and renumbered, dialogs answered through the kit's hook.
#include "BatchDeviceTable.h"
#include "BatchWindowParts.h"
#include "ShownText.h"
#include "IpConfigFixture.h"
#include "IPConfiguratorMainWidget.h"
#include "NetnsPair.h"
#include "PeerProcess.h"
#include "QBatchSettingDlg.h"
#include "QSaveThread.h"
#include "QSetIpAddrDlg.h"
#include "TestRoot.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomCheckHeaderView.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomPushButton.h"
#include "ZYQCustomTableWidget.h"
#include "ZYQCustomTest.h"

#include <QKeyEvent>
#include <QTranslator>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

struct CameraSpec {
    const char* address;
    unsigned config;
    const char* user;
};
// A static and a DHCP camera inside the adapter's subnet, an LLA one outside it.
const CameraSpec kCameras[] = {{"10.213.7.11", 0x5, "Left"}, {"10.213.7.12", 0x6, "Mid"}, {"192.168.60.9", 0x4, "Out"}};

int rowOfSerial(ZYQCustomTableWidget* table, const QString& serial)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, IPConfiguratorMainWidget::ColSerial) && table->item(row, IPConfiguratorMainWidget::ColSerial)->text() == serial)
            return row;
    return -1;
}

void clickHeaderBox(ZYQCustomTableWidget* table)
{
    auto* header = static_cast<ZYQCustomCheckHeaderView*>(table->horizontalHeader());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->checkBoxRect(0).center());
}

QStringList messageTexts()
{
    QStringList texts;
    for (const ZYQCustom::Test::Request& r : ZYQCustom::Test::log())
        if (r.kind == ZYQCustom::Test::MessageBox)
            texts << r.text;
    return texts;
}

ZYQCustomPushButton* modifyButton(IPConfiguratorMainWidget& window)
{
    return window.findChild<ZYQCustomPushButton*>(QStringLiteral("ForceIpBtn"));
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

    void listsCamerasWithTheirAddresses();
    void storedMaskZeroHidesEveryColumn();
    void limitRefusesOneCameraTooMany();
    void cameraHeldByAnotherHostCanBeReaddressed();
    void modifyOpensTheDialogByCount();
    void doubleClickedCameraIsTheOneChanged();
    void resultsShowRedAndSuccessesGo();
    void batchRenumbersTheCheckedCameras();
    void renumberedCameraMissedByAScanKeepsItsRowAndResult();
    void closeDuringARunWaitsForItsEnd();
    void cameraFrozenDuringABatchKeepsItsFailure();
    void addressSentToAFrozenCameraGoesToNoOther();
    // These add the second adapter, which stays: they come last.
    void batchOverTwoAdaptersIsRefused();
    void addressInAnotherAdaptersSubnetTakesAndSucceeds();

private:
    bool waitForRows(IPConfiguratorMainWidget& window, int count);
    void restartCameras();
    long idOf(IPConfiguratorMainWidget& window, int nCamera);
    // Checks the given cameras and runs a static batch from 10.213.7.40;
    // beforeOk runs as the batch dialog is confirmed.
    void batchCameras(IPConfiguratorMainWidget& window, const QList<int>& cameras, std::function<void()> beforeOk);
    void batchSerials(IPConfiguratorMainWidget& window, const QStringList& serials, const QString& start,
        std::function<void()> beforeOk);
    // Static cameras on a second adapter, at 10.213.8.4 and up.
    void startFarCameras(int nCount);
    void batchFirstTwo(IPConfiguratorMainWidget& window, std::function<void()> beforeOk)
    {
        batchCameras(window, {0, 1}, beforeOk);
    }

    TestRoot m_root;
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<ForceIpFakeCamera> m_cameras[3];
    ForceIpFakeCamera::Setup m_setups[3];
    std::unique_ptr<ForceIpFakeCamera> m_far[2];
    ForceIpFakeCamera::Setup m_farSetups[2];
    bool m_bSecondLink = false;
};

void tst_MainWidget::initTestCase()
{
    QVERIFY(m_root.isValid());
    qputenv("TQLV_VIRTUAL_CAMERA", "0");
    QString why;
    QVERIFY2(ForceIpFakeCamera::prepareHost(m_pair.host(), &why), qPrintable(why));
    for (int i = 0; i < 3; ++i) {
        m_setups[i] = fakeSetup(100 + i, kCameras[i].address, kCameras[i].config);
        m_setups[i].user = kCameras[i].user;
    }
    m_setups[0].mac = "00:A1:B2:C3:D4:E5";
    qRegisterMetaType<QString>("QString");
}

void tst_MainWidget::cleanupTestCase()
{
    for (auto& camera : m_cameras)
        camera.reset();
    m_pair.destroy();
}

void tst_MainWidget::restartCameras()
{
    QString why;
    for (int i = 0; i < 3; ++i) {
        m_cameras[i].reset(new ForceIpFakeCamera);
        QVERIFY2(m_cameras[i]->start(m_pair.camera(), m_setups[i], &why), qPrintable(why));
    }
}

void tst_MainWidget::init()
{
    // Each test starts from the same three cameras where they began.
    restartCameras();
    ZYQCustom::Test::clearLog();
    ZYQCustom::Test::clearAnswers();
    ZYQCustom::Test::clearHandler();
    qputenv("TQLV_DEVICE_SCAN_MS", "2000");
}

void tst_MainWidget::cleanup()
{
    ZYQCustom::Test::clearHandler();
    ZYQCustom::Test::clearAnswers();
    for (auto& camera : m_cameras)
        camera.reset();
    for (auto& camera : m_far)
        camera.reset();
    qunsetenv("TQLV_TOOLS_SUPPORT_NUM");
    QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat).clear();
}

bool tst_MainWidget::waitForRows(IPConfiguratorMainWidget& window, int count)
{
    (void)QTest::qWaitFor([&] { return BatchDeviceTable::rowsWithCheckbox(window.table()) == count; }, 90000);
    return BatchDeviceTable::rowsWithCheckbox(window.table()) == count;
}

long tst_MainWidget::idOf(IPConfiguratorMainWidget& window, int nCamera)
{
    const int row = rowOfSerial(window.table(), m_setups[nCamera].serial);
    return row < 0 ? -1 : BatchDeviceTable::deviceId(window.table(), row);
}

void tst_MainWidget::batchCameras(
    IPConfiguratorMainWidget& window, const QList<int>& cameras, std::function<void()> beforeOk)
{
    QStringList serials;
    for (int camera : cameras)
        serials << m_setups[camera].serial;
    batchSerials(window, serials, QStringLiteral("10.213.7.40"), beforeOk);
}

void tst_MainWidget::batchSerials(IPConfiguratorMainWidget& window, const QStringList& serials, const QString& start,
    std::function<void()> beforeOk)
{
    ZYQCustomTableWidget* table = window.table();
    for (const QString& serial : serials)
        QTest::mouseClick(table->cellCheckBox(rowOfSerial(table, serial), 0), Qt::LeftButton);
    ZYQCustom::Test::setHandler([beforeOk, start](const ZYQCustom::Test::Request& r) -> QVariant {
        auto* dialog = qobject_cast<QBatchSettingDlg*>(r.widget.data());
        if (r.kind != ZYQCustom::Test::Exec || !dialog)
            return QVariant();
        dialog->findChild<ZYQCustomLineEdit*>("IpAddrEdit")->setText(start);
        if (beforeOk)
            beforeOk();
        dialog->cOnOKClicked();
        return QVariant();
    });
    QTest::mouseClick(modifyButton(window), Qt::LeftButton);
}

void tst_MainWidget::listsCamerasWithTheirAddresses()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    QCOMPARE(table->rowCount(), 10);
    const int a = rowOfSerial(table, m_setups[0].serial);
    const int b = rowOfSerial(table, m_setups[1].serial);
    const int c = rowOfSerial(table, m_setups[2].serial);
    QVERIFY(a >= 0 && b >= 0 && c >= 0);
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColMac)->text(), QString("00:A1:B2:C3:D4:E5"));
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColIpConfig)->text(), QString("Static IP"));
    QCOMPARE(table->item(b, IPConfiguratorMainWidget::ColIpConfig)->text(), QString("DHCP"));
    QCOMPARE(table->item(c, IPConfiguratorMainWidget::ColIpConfig)->text(), QString("LLA"));
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColIpAddress)->text(), QString("10.213.7.11"));
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColMask)->text(), QString("255.255.255.0"));
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColUserId)->text(), QString("Left"));
    // The camera outside the subnet is unreachable and still checkable.
    QCOMPARE(table->item(c, IPConfiguratorMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(), 2);
    QVERIFY(table->cellCheckEnable(c, 0));
    // The default view mask 757: user ID, MAC and gateway hidden, the interface column always.
    for (int column : {IPConfiguratorMainWidget::ColUserId, IPConfiguratorMainWidget::ColMac, IPConfiguratorMainWidget::ColGateway, IPConfiguratorMainWidget::ColInterface})
        QVERIFY2(table->isColumnHidden(column), qPrintable(QString::number(column)));
    for (int column : {IPConfiguratorMainWidget::ColModel, IPConfiguratorMainWidget::ColSerial, IPConfiguratorMainWidget::ColStatus, IPConfiguratorMainWidget::ColIpConfig,
             IPConfiguratorMainWidget::ColIpAddress, IPConfiguratorMainWidget::ColMask, IPConfiguratorMainWidget::ColConfigStatus})
        QVERIFY2(!table->isColumnHidden(column), qPrintable(QString::number(column)));

    QVERIFY(!modifyButton(window)->isEnabled());
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 3);
    QVERIFY(modifyButton(window)->isEnabled());

    // Addresses sort as texts.
    window.onSortTableWidget(IPConfiguratorMainWidget::ColIpAddress, false);
    QCOMPARE(table->item(0, IPConfiguratorMainWidget::ColIpAddress)->text(), QString("192.168.60.9"));
    window.onSortTableWidget(IPConfiguratorMainWidget::ColIpAddress, true);
    QCOMPARE(table->item(0, IPConfiguratorMainWidget::ColIpAddress)->text(), QString("10.213.7.11"));
    QVERIFY(!table->item(3, 0));

    // No key acts on the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QString("IP Configurator"));
}

void tst_MainWidget::storedMaskZeroHidesEveryColumn()
{
    QSettings(YVSInterface::programDataPath() + "/LocalConfig.ini", QSettings::IniFormat)
        .setValue("View/MultiIPConfiguratorShowFlage", 0);
    IPConfiguratorMainWidget window;
    for (int column = IPConfiguratorMainWidget::ColModel; column < IPConfiguratorMainWidget::ColumnCount; ++column)
        QVERIFY2(window.table()->isColumnHidden(column), qPrintable(QString::number(column)));
    QVERIFY(!window.table()->isColumnHidden(IPConfiguratorMainWidget::ColCheck));

    // A language switch takes effect at once, in the window and in its dialogs.
    QTranslator chinese;
    QVERIFY(chinese.load(qEnvironmentVariable("TQLV_BIN_DIR") + "/Translation/Ip_Configurator_zh_CN.qm"));
    QCoreApplication::installTranslator(&chinese);
    QTRY_COMPARE(window.windowTitle(), QString::fromUtf8("IP配置工具"));
    QCOMPARE(window.table()->horizontalHeaderItem(IPConfiguratorMainWidget::ColConfigStatus)->text(), QString::fromUtf8("配置状态"));
    QCOMPARE(window.singleDialog()->windowTitle(), QString::fromUtf8("修改IP地址"));
    QCOMPARE(window.batchDialog()->windowTitle(), QString::fromUtf8("批量修改IP地址"));
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(window.windowTitle(), QString("IP Configurator"));
}

void tst_MainWidget::limitRefusesOneCameraTooMany()
{
    qputenv("TQLV_TOOLS_SUPPORT_NUM", "2");
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    clickHeaderBox(table);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 2);
    int unchecked = -1;
    for (int row = 0; row < 3; ++row)
        if (table->cellCheckState(row, 0) != Qt::Checked)
            unchecked = row;
    QVERIFY(unchecked >= 0);
    ZYQCustom::Test::pushAnswer(1);
    QTest::mouseClick(table->cellCheckBox(unchecked, 0), Qt::LeftButton);
    QVERIFY(messageTexts().contains(QStringLiteral("Operation failed. You can operate 2 devices at most.")));
    QCOMPARE(table->cellCheckState(unchecked, 0), int(Qt::Unchecked));
}

void tst_MainWidget::cameraHeldByAnotherHostCanBeReaddressed()
{
    // Another program controls the first camera (its control goes with the process).
    PeerProcess streamer;
    streamer.start("arv-camera-test-0.8", {"-n", kCameras[0].address, "--duration", "120"});
    QVERIFY2(streamer.waitForStarted(5000), qPrintable(streamer.errorString()));
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const int held = rowOfSerial(table, m_setups[0].serial);
    QTRY_COMPARE_WITH_TIMEOUT(
        table->item(held, IPConfiguratorMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(),
        int(BatchDeviceTable::StateUnreachable), 90000);
    // The user can still tick it and change its address.
    QVERIFY(table->cellCheckEnable(held, 0));
    auto* modify = window.findChild<ZYQCustomPushButton*>(QStringLiteral("ForceIpBtn"));
    QVERIFY(modify && !modify->isEnabled());
    QTest::mouseClick(table->cellCheckBox(held, 0), Qt::LeftButton);
    QCOMPARE(table->cellCheckState(held, 0), int(Qt::Checked));
    QVERIFY(modify->isEnabled());
    streamer.kill();
    streamer.waitForFinished(5000);
}

void tst_MainWidget::modifyOpensTheDialogByCount()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    QList<QWidget*> opened;
    ZYQCustom::Test::setHandler([&opened](const ZYQCustom::Test::Request& r) -> QVariant {
        if (r.kind != ZYQCustom::Test::Exec)
            return QVariant();
        opened << r.widget.data();
        return 0;
    });
    const int a = rowOfSerial(table, m_setups[0].serial);
    const int b = rowOfSerial(table, m_setups[1].serial);
    QTest::mouseClick(table->cellCheckBox(a, 0), Qt::LeftButton);
    QTest::mouseClick(modifyButton(window), Qt::LeftButton);
    QCOMPARE(opened, QList<QWidget*>{window.singleDialog()});
    QTest::mouseClick(table->cellCheckBox(b, 0), Qt::LeftButton);
    QTest::mouseClick(modifyButton(window), Qt::LeftButton);
    QCOMPARE(opened.last(), static_cast<QWidget*>(window.batchDialog()));
    // The batch dialog starts from the first checked camera's adapter.
    QCOMPARE(window.batchDialog()->findChild<ZYQCustomLineEdit*>("IpAddrEdit")->text(), QString("10.213.7."));

    // Only a row the tree selection hides is checked: the button is on, a click opens nothing.
    // Selecting a camera's own node hides its row.
    QTest::mouseClick(table->cellCheckBox(b, 0), Qt::LeftButton);
    QCOMPARE(BatchDeviceTable::checkedCount(table), 1);
    YVSDeviceTree* tree = window.deviceTree();
    QTreeWidgetItem* own = tree->findCameraItem(BatchDeviceTable::deviceId(table, a));
    QVERIFY(own);
    tree->setCurrentItem(own);
    QVERIFY(table->isRowHidden(a));
    table->item(a, IPConfiguratorMainWidget::ColConfigStatus)->setText("old");
    QVERIFY(modifyButton(window)->isEnabled());
    const int before = opened.size();
    QTest::mouseClick(modifyButton(window), Qt::LeftButton);
    QCOMPARE(opened.size(), before);
    QCOMPARE(table->item(a, IPConfiguratorMainWidget::ColConfigStatus)->text(), QString());
}

void tst_MainWidget::doubleClickedCameraIsTheOneChanged()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const int a = rowOfSerial(table, m_setups[0].serial);
    const int b = rowOfSerial(table, m_setups[1].serial);
    QTest::mouseClick(table->cellCheckBox(a, 0), Qt::LeftButton);
    QString shownUser;
    ZYQCustom::Test::setHandler([&shownUser](const ZYQCustom::Test::Request& r) -> QVariant {
        auto* dialog = qobject_cast<QSetIpAddrDlg*>(r.widget.data());
        if (r.kind != ZYQCustom::Test::Exec || !dialog)
            return QVariant();
        ZYQCustomLineEdit* user = dialog->findChild<ZYQCustomLineEdit*>("UserIDEdit");
        shownUser = user->text();
        user->setText(QString::fromUtf8("Mitte-Kamera-Überlang"));
        dialog->cOnOKClicked(); // runs the worker behind the loading dialog, then closes
        return QVariant();
    });
    // Press, release, double-click and release, as a mouse sends them.
    const QPoint at = table->visualItemRect(table->item(b, IPConfiguratorMainWidget::ColModel)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &twice);
    QCOMPARE(shownUser, QString("Mid"));
    QTRY_VERIFY(!window.worker()->isRunning());
    // The double-clicked camera changed, not the checked one; the name was cut to 15 UTF-8 bytes.
    QCOMPARE(m_cameras[0]->forceIps(), QStringList());
    YV_CC_DEVICE_INFO after{};
    const QByteArray cut = QString::fromUtf8("Mitte-Kamera-Ü").toUtf8();
    QCOMPARE(cut.size(), 15);
    QTRY_VERIFY_WITH_TIMEOUT(m_cameras[1]->waitListed(&after, kCameras[1].address)
            && QByteArray(after.SpecialInfo.stGigEInfo.chUserDefinedName, 15) == cut,
        15000);
    QTRY_COMPARE_WITH_TIMEOUT(table->item(rowOfSerial(table, m_setups[1].serial), IPConfiguratorMainWidget::ColUserId)->text(),
        QString::fromUtf8("Mitte-Kamera-Ü"), 30000);
}

void tst_MainWidget::resultsShowRedAndSuccessesGo()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const long a = idOf(window, 0), b = idOf(window, 1);
    window.OnSettingResult(a, "Failed to modify.\r\nNo answer.", true);
    window.OnSettingResult(b, "Modifying succeeded.", false);
    QTableWidgetItem* failed = table->item(rowOfSerial(table, m_setups[0].serial), IPConfiguratorMainWidget::ColConfigStatus);
    QTableWidgetItem* done = table->item(rowOfSerial(table, m_setups[1].serial), IPConfiguratorMainWidget::ColConfigStatus);
    QCOMPARE(failed->text(), QString("Failed to modify.No answer."));
    QCOMPARE(failed->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
    QCOMPARE(ShownText::of(failed->toolTip()), QString("The Reasons of Failure :\nFailed to modify.\nNo answer."));
    QCOMPARE(done->foreground().color(), QColor(Qt::black));
    QTRY_COMPARE_WITH_TIMEOUT(done->text(), QString(), 8000);
    QCOMPARE(failed->text(), QString("Failed to modify.No answer."));
}

void tst_MainWidget::batchRenumbersTheCheckedCameras()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    batchFirstTwo(window, nullptr);
    QTRY_VERIFY(!window.worker()->isRunning());
    // Table order: the static camera first, then the DHCP one, made static.
    // A retry of a slow FORCEIP counts once: the addresses they hold are what matters.
    QVERIFY(!m_cameras[0]->forceIps().isEmpty());
    QVERIFY(!m_cameras[1]->forceIps().isEmpty());
    QStringList addresses{m_cameras[0]->currentAddress(), m_cameras[1]->currentAddress()};
    addresses.sort();
    QCOMPARE(addresses, (QStringList{"10.213.7.40", "10.213.7.41"}));
    QCOMPARE(m_cameras[2]->forceIps(), QStringList());
    const int mid = rowOfSerial(table, m_setups[1].serial);
    QVERIFY(mid >= 0);
    QVERIFY2(table->item(mid, IPConfiguratorMainWidget::ColConfigStatus)->text().startsWith("Modifying succeeded."),
        qPrintable(table->item(mid, IPConfiguratorMainWidget::ColConfigStatus)->text()));
    // A scan may list the table again meanwhile: the row is looked up each time.
    const auto ipConfig = [&] {
        QTableWidgetItem* item = table->item(rowOfSerial(table, m_setups[1].serial), IPConfiguratorMainWidget::ColIpConfig);
        return item ? item->text() : QString("<no row>");
    };
    QTRY_COMPARE_WITH_TIMEOUT(ipConfig(), QString("Static IP"), 30000);
}

// A renumbered camera that restarts after its success is missed by a scan: its
// row keeps the result and takes the camera back in place at its new address.
void tst_MainWidget::renumberedCameraMissedByAScanKeepsItsRowAndResult()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const long movedId = idOf(window, 1);
    const int movedRow = BatchDeviceTable::findDeviceRow(table, movedId);
    const ForceIpFakeCamera* moved = m_cameras[1].get();
    struct Thaw {
        const ForceIpFakeCamera* camera;
        ~Thaw() { camera->freeze(false); }
    } thaw{moved};
    // The worker waits on the camera's first result while it is frozen until the tree loses it.
    QString shown, shownAtLoss = "<not lost>";
    connect(window.worker(), &QSaveThread::SigShowBatchInfo, &window,
        [&](long id) {
            if (id != movedId || !shown.isEmpty())
                return;
            shown = table->item(movedRow, IPConfiguratorMainWidget::ColConfigStatus)->text();
            moved->freeze(true);
            if (QTest::qWaitFor([&] { return !window.deviceTree()->findCameraItem(movedId); }, 90000)) {
                const int row = BatchDeviceTable::findDeviceRow(table, movedId);
                shownAtLoss = row == movedRow ? table->item(row, IPConfiguratorMainWidget::ColConfigStatus)->text()
                                              : QString("<row %1>").arg(row);
            }
            moved->freeze(false);
            // Listed again before the run ends, so no later loss decides the rest.
            (void)QTest::qWaitFor([&] { return window.deviceTree()->findCameraItem(movedId) != nullptr; }, 90000);
        },
        Qt::BlockingQueuedConnection);
    batchFirstTwo(window, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker()->isRunning(), 120000);
    QVERIFY2(shown.startsWith("Modifying succeeded."), qPrintable(shown));
    // The five seconds of a success may have passed while the tree lost it; the row never did.
    QVERIFY2(shownAtLoss == shown || shownAtLoss.isEmpty(), qPrintable(shownAtLoss));
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, movedId), movedRow);
    QTRY_COMPARE_WITH_TIMEOUT(table->item(movedRow, IPConfiguratorMainWidget::ColIpAddress)->text(),
        QString("10.213.7.41"), 30000);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
}

void tst_MainWidget::closeDuringARunWaitsForItsEnd()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    bool visibleAfterClose = false;
    batchFirstTwo(window, [&window, &visibleAfterClose] {
        // The client's CLOSE while the first free address is still being probed.
        QTimer::singleShot(300, &window, [&window, &visibleAfterClose] {
            window.close();
            visibleAfterClose = window.isVisible();
        });
    });
    QVERIFY(visibleAfterClose);
    QTRY_VERIFY(!window.worker()->isRunning());
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(m_cameras[0]->forceIps(), QStringList());
    QCOMPARE(m_cameras[1]->forceIps(), QStringList());
}

// A camera that freezes as a batch starts: the scans lose it before the batch
// reaches it, its change fails, and its row keeps the failure, no longer
// checkable, until the camera answers again or the next "Modify IP".
void tst_MainWidget::cameraFrozenDuringABatchKeepsItsFailure()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    const long firstId = idOf(window, 0), frozenId = idOf(window, 1);
    const ForceIpFakeCamera* frozen = m_cameras[1].get();
    struct Thaw {
        const ForceIpFakeCamera* camera;
        ~Thaw() { camera->freeze(false); }
    } thaw{frozen};
    // The worker waits on the first camera's result until the tree has lost the frozen one.
    bool lostWhilePending = false;
    connect(window.worker(), &QSaveThread::SigShowBatchInfo, &window,
        [&](long id) {
            if (id != firstId)
                return;
            lostWhilePending = QTest::qWaitFor([&] { return !window.deviceTree()->findCameraItem(frozenId); }, 90000);
            QVERIFY(BatchDeviceTable::findDeviceRow(table, frozenId) >= 0);
        },
        Qt::BlockingQueuedConnection);
    batchFirstTwo(window, [frozen] { frozen->freeze(true); });
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker()->isRunning(), 120000);
    QVERIFY(lostWhilePending);
    QCOMPARE(m_cameras[0]->currentAddress(), QString("10.213.7.40"));
    // The scans go on without the frozen camera.
    QVERIFY(!window.deviceTree()->findCameraItem(frozenId));
    QTest::qWait(500);
    const int row = BatchDeviceTable::findDeviceRow(table, frozenId);
    QVERIFY(row >= 0);
    QTableWidgetItem* result = table->item(row, IPConfiguratorMainWidget::ColConfigStatus);
    QVERIFY2(result->text().startsWith("Failed to"), qPrintable(result->text()));
    QCOMPARE(result->foreground().color(), QColor(QLatin1String(BatchWindowParts::kFailureTextColour)));
    QCOMPARE(table->item(row, IPConfiguratorMainWidget::ColStatus)->data(BatchDeviceTable::kSortKeyRole).toInt(), 2);
    QCOMPARE(table->cellCheckState(row, 0), int(Qt::Unchecked));
    QVERIFY(!table->cellCheckEnable(row, 0));

    // Answering again, the camera takes its row back; lost again, the next "Modify IP" lets it go.
    frozen->freeze(false);
    QTRY_VERIFY_WITH_TIMEOUT(window.deviceTree()->findCameraItem(frozenId), 90000);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, frozenId), row);
    frozen->freeze(true);
    QTRY_VERIFY_WITH_TIMEOUT(!window.deviceTree()->findCameraItem(frozenId), 90000);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 3);
    window.OnForceIpBtn();
    QCOMPARE(BatchDeviceTable::findDeviceRow(table, frozenId), -1);
    QCOMPARE(BatchDeviceTable::rowsWithCheckbox(table), 2);
}

// A camera that freezes as the batch reaches it was still sent its address:
// should it come back, it comes back there, so the next camera gets the one after.
void tst_MainWidget::addressSentToAFrozenCameraGoesToNoOther()
{
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 3));
    ZYQCustomTableWidget* table = window.table();
    // The batch takes the cameras in table order: DHCP, then LLA outside the
    // subnet (whose first write is its address), then static.
    window.onSortTableWidget(IPConfiguratorMainWidget::ColIpConfig, true);
    QCOMPARE(rowOfSerial(table, m_setups[1].serial), 0);
    QCOMPARE(rowOfSerial(table, m_setups[2].serial), 1);
    const ForceIpFakeCamera* frozen = m_cameras[2].get();
    struct Thaw {
        const ForceIpFakeCamera* camera;
        ~Thaw() { camera->freeze(false); }
    } thaw{frozen};
    batchCameras(window, {0, 1, 2}, [frozen] { frozen->freeze(true); });
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker()->isRunning(), 120000);
    // Every address a camera was sent (a retry counts once): no two cameras share one.
    const auto sent = [](const ForceIpFakeCamera* camera) {
        QStringList moves = camera->forceIps();
        moves.removeDuplicates();
        return moves;
    };
    QCOMPARE(sent(m_cameras[1].get()), QStringList{"10.213.7.40 255.255.255.0 10.213.7.254"});
    QCOMPARE(sent(m_cameras[0].get()), QStringList{"10.213.7.42 255.255.255.0 10.213.7.254"});
    // Let go, the frozen camera takes the address it was sent.
    frozen->freeze(false);
    QTRY_COMPARE_WITH_TIMEOUT(frozen->currentAddress(), QString("10.213.7.41"), 30000);
}

void tst_MainWidget::startFarCameras(int nCount)
{
    QString why;
    if (!m_bSecondLink) {
        QVERIFY2(m_pair.addSecondLink(&why), qPrintable(why));
        QVERIFY2(ForceIpFakeCamera::prepareHost(m_pair.host(), &why, {"veth1", "veth3"}), qPrintable(why));
        m_bSecondLink = true;
    }
    for (int i = 0; i < nCount; ++i) {
        m_farSetups[i] = fakeSetup(200 + i, QStringLiteral("10.213.8.%1").arg(4 + i), 0x5);
        m_farSetups[i].gateway = QStringLiteral("10.213.8.254");
        m_farSetups[i].link = QStringLiteral("veth2");
        m_farSetups[i].hostNet = QStringLiteral("10.213.8.0/24");
        m_far[i].reset(new ForceIpFakeCamera);
        QVERIFY2(m_far[i]->start(m_pair.secondCamera(), m_farSetups[i], &why), qPrintable(why));
    }
}

// Cameras on two adapters: the start address of the first one's subnet is no
// address for the other's camera. Nothing is sent; the message names it.
void tst_MainWidget::batchOverTwoAdaptersIsRefused()
{
    startFarCameras(1);
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 4));
    // Table order puts the first adapter's camera first: the dialog starts from its subnet.
    window.onSortTableWidget(IPConfiguratorMainWidget::ColIpAddress, true);
    QCOMPARE(rowOfSerial(window.table(), m_setups[0].serial), 0);
    batchSerials(window, {m_setups[0].serial, m_farSetups[0].serial}, QStringLiteral("10.213.7.40"), nullptr);
    QTRY_VERIFY(!window.worker()->isRunning());
    QCOMPARE(m_cameras[0]->forceIps(), QStringList());
    QCOMPARE(m_far[0]->forceIps(), QStringList());
    const QStringList shown = messageTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("10.213.7.40")) && shown.first().contains(m_farSetups[0].serial)
            && shown.first().contains(QStringLiteral("network adapter 10.213.8.2"))
            && !shown.first().contains(m_setups[0].serial),
        qPrintable(shown.first()));
    QVERIFY(modifyButton(window)->isEnabled());
}

// The user confirms an address outside the cameras' adapter, of the other
// adapter's subnet: the cameras take it and their rows say so.
void tst_MainWidget::addressInAnotherAdaptersSubnetTakesAndSucceeds()
{
    startFarCameras(2);
    IPConfiguratorMainWidget window;
    window.show();
    QVERIFY(waitForRows(window, 5));
    QStringList results;
    connect(window.worker(), &QSaveThread::SigShowBatchInfo, &window,
        [&results](long id, QString text, bool failed) {
            results << QStringLiteral("%1%2 %3").arg(failed ? "!" : "").arg(id).arg(text);
        },
        Qt::QueuedConnection);
    const long a = BatchDeviceTable::deviceId(window.table(), rowOfSerial(window.table(), m_farSetups[0].serial));
    const long b = BatchDeviceTable::deviceId(window.table(), rowOfSerial(window.table(), m_farSetups[1].serial));
    batchSerials(window, {m_farSetups[0].serial, m_farSetups[1].serial}, QStringLiteral("10.213.7.60"),
        [] { ZYQCustom::Test::pushAnswer(1); });
    QTRY_VERIFY_WITH_TIMEOUT(!window.worker()->isRunning(), 120000);
    QVERIFY(messageTexts().contains(QStringLiteral("The IP address is not reachable. Are you sure you want to continue?")));
    QStringList addresses{m_far[0]->currentAddress(), m_far[1]->currentAddress()};
    addresses.sort();
    QCOMPARE(addresses, (QStringList{"10.213.7.60", "10.213.7.61"}));
    QTRY_COMPARE(results.size(), 2);
    QStringList expected{QStringLiteral("%1 Modifying succeeded.").arg(a), QStringLiteral("%1 Modifying succeeded.").arg(b)};
    results.sort();
    expected.sort();
    QCOMPARE(results, expected);
}

NETNS_PAIR_TEST_MAIN(tst_MainWidget)
#include "tst_MainWidget.moc"
