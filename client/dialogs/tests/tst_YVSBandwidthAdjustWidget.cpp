// The bandwidth adjuster over the grabbing virtual camera, found by enumeration
// inside a namespace pair (needs root): rows, the delay a user's bandwidth
// writes, its clamps, and the central window's display-only update.
#include "ClientShutdownFixture.h"
#include "DeviceListFixture.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "TestRoot.h"
#include "YVSBandwidthAdjustWidget.h"
#include "YVSListenManager.h"
#include "ZYQCustomSlider.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTableWidget.h"

#include <QTest>

// The camera grabs during the whole run with a packet size of 1496, and the tests compare its
// GevSCPD node with the delay that a bandwidth should give. Each test builds its own window, so
// rows and the current cell do not carry over, but the node's value does. Tests that expect no
// write therefore set the node to 1234 first and look for that number again.
class tst_YVSBandwidthAdjustWidget : public QObject
{
    Q_OBJECT

private:
    static constexpr long kCamera = 7;
    TestRoot m_root;

    static QCameraTask* task() { return QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->GetCameraTask(); }
    // A failed read gives -1. The expected delays are all 0 or more, so a node that cannot be read
    // never passes for a match.
    static qint64 node(const char* name)
    {
        _YVCC_INTVALUE_EX_T value{};
        return task()->GetNodeAccess().getInteger(QLatin1String(name), &value) ? value.nCurValue : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QCOMPARE(DeviceListFixture::connectVirtualEntry(kCamera), 0);
        // Set before grabbing starts and left alone afterwards: the expected delay of 1406 at 500
        // Mbps holds for this packet size only.
        QVERIFY(task()->GetNodeAccess().setInteger(QStringLiteral("GevSCPSPacketSize"), 1496));
        QCOMPARE(task()->StartGrabbing(), 0);
    }
    void cleanupTestCase()
    {
        // Grabbing ends before the camera is closed, and the entry is removed only after that.
        task()->StopGrabbing();
        QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->_DisConnectCamera();
        QCameraTaskManager::GetInstance()->RemoveCameraTask(kCamera);
        ClientShutdownFixture::shutDown();
    }

    void rowsAreKeptPerCamera()
    {
        YVSBandwidthAdjustWidget window;
        // Adding the same id twice must leave one row, and id 57 gets none. setCellText tells the
        // two apart by its return value, 0 for a camera with a row and -1 for one without.
        window.addCamera(kCamera);
        window.addCamera(kCamera);
        window.addCamera(kCamera + 50); // not in the registry
        QCOMPARE(window.table()->rowCount(), 1);
        QVERIFY(window.spinBox(kCamera));
        QCOMPARE(window.setCellText(kCamera + 50, YVSBandwidthAdjustWidget::ColumnLost, QStringLiteral("3")), -1);
        QCOMPARE(window.setCellText(kCamera, YVSBandwidthAdjustWidget::ColumnLost, QStringLiteral("3")), 0);
        QCOMPARE(window.table()->item(0, YVSBandwidthAdjustWidget::ColumnLost)->text(), QStringLiteral("3"));
        QCOMPARE(window.table()->horizontalHeaderItem(2)->text(), QStringLiteral("Bandwidth(Mbps)"));
    }

    void aUserBandwidthBecomesThePacketDelay_data()
    {
        QTest::addColumn<int>("bandwidth");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("500 Mbps at 1496 bytes") << 500 << qint64(1406);
        // The two large numbers in these rows are different things: in this row 100000 is the
        // delay, in the next it is the bandwidth. Bandwidths 1 and 0 both end at the longest
        // delay, so zero has a defined result as well.
        QTest::newRow("too slow: the longest delay") << 1 << qint64(100000);
        QTest::newRow("too fast: no delay") << 100000 << qint64(0);
        QTest::newRow("zero: the longest delay") << 0 << qint64(100000);
    }
    void aUserBandwidthBecomesThePacketDelay()
    {
        QFETCH(int, bandwidth);
        QFETCH(qint64, delay);
        YVSBandwidthAdjustWidget window;
        window.addCamera(kCamera);
        // 1234 is none of the expected delays, so it shows both that setBandwidth left the node
        // alone and that the later edit changed it.
        QVERIFY(task()->GetNodeAccess().setInteger(QStringLiteral("GevSCPD"), 1234));
        window.setBandwidth(kCamera, 777, 0, 100000);
        QCOMPARE(window.spinBox(kCamera)->value(), 777);
        QCOMPARE(node("GevSCPD"), qint64(1234)); // shown, not written

        // The row has to be current before its spin box may write; without this line the edit
        // below would stay in the window.
        window.table()->setCurrentCell(0, YVSBandwidthAdjustWidget::ColumnBandwidth);
        // A spin box signals only a real change. The window shows 777, which none of the rows use,
        // so each of them triggers the write.
        window.spinBox(kCamera)->setValue(bandwidth);
        QCOMPARE(node("GevSCPD"), delay);
    }

    void onlyTheCurrentRowWrites()
    {
        YVSBandwidthAdjustWidget window;
        window.addCamera(kCamera);
        QVERIFY(task()->GetNodeAccess().setInteger(QStringLiteral("GevSCPD"), 1234));
        window.setBandwidth(kCamera, 600, 0, 100000);
        // The same edit would give a delay of 1406 on a current row. Here no cell was made
        // current, so the node must keep 1234.
        window.spinBox(kCamera)->setValue(500); // no current row
        QCOMPARE(node("GevSCPD"), qint64(1234));
    }

    void theSliderEditsTheSpinBoxUnderIt()
    {
        // The window is really shown because a child widget reports itself visible only while its
        // parents are.
        YVSBandwidthAdjustWidget window;
        window.resize(880, 504);
        window.show();
        window.addCamera(kCamera);
        // The arguments are the value, the minimum and the maximum; the slider takes over 600 and
        // 1000 from the spin box.
        window.setBandwidth(kCamera, 600, 10, 1000);
        ZYQCustomSpinBox* pSpin = window.spinBox(kCamera);
        // The signal is emitted by hand in place of the pointer entering the spin box, and it
        // brings up the slider for that row.
        emit pSpin->SigForceIn();
        QVERIFY(window.slider()->isVisible());
        QCOMPARE(window.slider()->maximum(), 1000);
        QCOMPARE(window.slider()->value(), 600);
        window.slider()->setValue(500);
        // The test sets no current cell here, so the slider's own path has to carry 500 into the
        // spin box and on to the camera.
        emit window.slider()->SigSaveParam();
        QCOMPARE(pSpin->value(), 500);
        QCOMPARE(node("GevSCPD"), qint64(1406));

        // The camera stops: its row goes, and the slider with it.
        int nId = int(kCamera);
        YVSListenManager::instance()->notifyRenderViewRemoved(nId);
        QCOMPARE(window.table()->rowCount(), 0);
        // The window itself is still open, so the slider can only be invisible because it was
        // hidden along with its row.
        QVERIFY(!window.slider()->isVisible());
    }

    void theDelayFormula()
    {
        // At 500 Mbps a packet 4 bytes shorter gives a delay lower by 4, from 1410 to 1406. No
        // window or camera is needed for the calculation.
        QCOMPARE(YVSBandwidthAdjustWidget::packetDelay(1500, 500), qint64(1410));
        QCOMPARE(YVSBandwidthAdjustWidget::packetDelay(1496, 500), qint64(1406));
    }
};

NETNS_PAIR_TEST_MAIN(tst_YVSBandwidthAdjustWidget)
#include "tst_YVSBandwidthAdjustWidget.moc"
