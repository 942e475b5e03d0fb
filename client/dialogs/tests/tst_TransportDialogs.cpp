// The GVCP, GVSP and U3V transfer dialogs on the virtual camera opened through
// the camera registry: what they show, what OK writes, and their refusals.
// The camera is found by enumeration, inside a namespace pair (needs root).
#include "ClientShutdownFixture.h"
#include "DeviceListFixture.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "TestRoot.h"
#include "YVSGVCPSetDlg.h"
#include "YVSGVSPSetDlg.h"
#include "YVSUSBTransferSetDlg.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTest.h"

#include <QTest>

// One virtual camera is opened in initTestCase under id 7 and serves every test, so a value
// written through a dialog stays in the camera layer for the tests after it. Qt Test runs the
// slots in the order they are declared, and the first test expects the starting values 3, 500 and
// 100, so a test that writes must not be put before it. Message boxes the dialogs raise end up in
// m_boxes, and the tests judge a dialog by that list, by its result and visibility, and by what
// the layer returns afterwards.
class tst_TransportDialogs : public QObject
{
    Q_OBJECT

private:
    static constexpr long kCamera = 7;
    TestRoot m_root;
    QStringList m_boxes;

    // Usable only between initTestCase and cleanupTestCase: the registry entry is dereferenced
    // directly, so it has to exist.
    QCameraTask* task() const { return QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->GetCameraTask(); }
    // Reads rows 0 to nRows - 1, so nRows must not exceed the rows the dialog has.
    static QList<int> shown(const YVSTransportSetDlg& dialog, int nRows)
    {
        QList<int> values;
        for (int i = 0; i < nRows; ++i)
            values << dialog.spinBox(i)->value();
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QCOMPARE(DeviceListFixture::connectVirtualEntry(kCamera), 0);
        // The handler captures this and must be cleared before the test object goes. A box is kept
        // as its icon style, a colon and its text, so a box with style 3 starts with "3:". The
        // empty QVariant is returned for every kind of request.
        ZYQCustom::Test::setHandler([this](const ZYQCustom::Test::Request& request) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                m_boxes << QString::number(request.iconStyle) + ":" + request.text;
            return QVariant();
        });
    }
    void init() { m_boxes.clear(); }
    void cleanupTestCase()
    {
        ZYQCustom::Test::clearHandler();
        // The camera is closed while its entry still exists, then the entry goes, and the shared
        // shutdown comes last.
        QCameraTaskManager::GetInstance()->FindCameraTask(kCamera)->_DisConnectCamera();
        QCameraTaskManager::GetInstance()->RemoveCameraTask(kCamera);
        ClientShutdownFixture::shutDown();
    }

    void theLayersValuesAreShownAndOkWritesThem()
    {
        {
            // These dialogs live in a block of their own: the second pair below is built from
            // nothing but the layer, so the 7, 1200 and 2000 it shows prove the writes and not a
            // dialog's memory.
            YVSGVCPSetDlg gvcp(kCamera);
            QCOMPARE(shown(gvcp, 2), QList<int>({3, 500}));
            QCOMPARE(gvcp.spinBox(1)->minimum(), 0);
            QCOMPARE(gvcp.spinBox(1)->toolTip(), QStringLiteral("Min:0; Max:10000; Step Value:1"));
            YVSGVSPSetDlg gvsp(kCamera);
            QCOMPARE(shown(gvsp, 1), QList<int>({100}));
            gvsp.spinBox(0)->setValue(5);
            QCOMPARE(gvsp.spinBox(0)->value(), 10); // the stream timeout's floor
            gvcp.show();
            gvcp.spinBox(0)->setValue(7);
            gvcp.spinBox(1)->setValue(1200);
            gvcp.cOnOKClicked();
            QCOMPARE(gvcp.result(), 1);
            QVERIFY(!gvcp.isVisible());
            gvsp.spinBox(0)->setValue(2000);
            gvsp.cOnOKClicked();
            QCOMPARE(gvsp.result(), 1);
        }
        YVSGVCPSetDlg gvcp(kCamera);
        QCOMPARE(shown(gvcp, 2), QList<int>({7, 1200}));
        YVSGVSPSetDlg gvsp(kCamera);
        QCOMPARE(shown(gvsp, 1), QList<int>({2000}));
        QVERIFY(m_boxes.isEmpty());
    }

    void aTypedTimeoutBelowTheFloorIsRaisedToIt()
    {
        // The layer starts at 300, so the 10 read at the end can only come from this dialog's OK.
        QCOMPARE(task()->SetGigeGvspTimeout(300), 0);
        YVSGVSPSetDlg gvsp(kCamera);
        gvsp.show();
        QSpinBox* pSpin = gvsp.spinBox(0);
        pSpin->setFocus();
        pSpin->selectAll();
        // The key replaces the selected text. A lone 5 is below the minimum of 10 but could be the
        // start of 50, so a spin box may hold it as unfinished text. No further key or focus
        // change follows, which leaves it to the OK handler to settle the text before the value is
        // written.
        QTest::keyClicks(pSpin, "5");
        gvsp.cOnOKClicked();
        QCOMPARE(gvsp.result(), 1);
        QCOMPARE(pSpin->value(), 10);
        unsigned int nTimeout = 0;
        QCOMPARE(task()->GetGigeGvspTimeout(nTimeout), 0);
        QCOMPARE(nTimeout, 10u);
        QVERIFY(m_boxes.isEmpty());
    }

    void whileGrabbingNothingIsWritten()
    {
        QCOMPARE(task()->StartGrabbing(), 0);
        unsigned int nBefore = 0;
        QCOMPARE(task()->GetGigeGvcpTimeout(nBefore), 0);
        YVSGVCPSetDlg gvcp(kCamera);
        QVERIFY(!gvcp.spinBox(0)->isEnabled());
        QVERIFY(!gvcp.spinBox(1)->isEnabled());
        // A disabled spin box still takes a value from code. The offset makes the dialog differ
        // from the layer, for example 1211 against the 1200 left by the first test, so an unwanted
        // write would show in nAfter.
        gvcp.spinBox(1)->setValue(int(nBefore) + 11);
        gvcp.show();
        gvcp.cOnOKClicked();
        QCOMPARE(gvcp.result(), 1);
        unsigned int nAfter = 0;
        QCOMPARE(task()->GetGigeGvcpTimeout(nAfter), 0);
        QCOMPARE(nAfter, nBefore);
        // The camera has to be idle again, because the next test expects enabled spin boxes.
        QCOMPARE(task()->StopGrabbing(), 0);
    }

    void aRefusedWriteIsShownAndTheDialogStays()
    {
        // The virtual camera is GigE Vision: the layer refuses USB transfer values.
        YVSUSBTransferSetDlg usb(kCamera);
        QCOMPARE(shown(usb, 2), QList<int>({64, 1}));
        QVERIFY(usb.spinBox(0)->isEnabled());
        usb.show();
        usb.cOnOKClicked();
        // The dialog has two rows, yet a refused OK raises a single box.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith("3:"), qPrintable(m_boxes.first()));
        QVERIFY(usb.isVisible());
        usb.reject();
    }

    void aCameraThatIsGoneKeepsTheDialogOpen()
    {
        // Id 57 was never registered. The dialog can still be built, but it has no range to put in
        // the tooltip, and OK neither closes it nor raises a box.
        YVSGVSPSetDlg gvsp(kCamera + 50);
        QCOMPARE(gvsp.spinBox(0)->toolTip(), QString());
        gvsp.show();
        gvsp.cOnOKClicked();
        QVERIFY(gvsp.isVisible());
        QVERIFY(m_boxes.isEmpty());
        gvsp.reject();
    }

    void packetSizesAreShownInWholeKilobytes_data()
    {
        QTest::addColumn<unsigned int>("bytes");
        QTest::addColumn<int>("kilobytes");
        QTest::addColumn<unsigned int>("written");
        // 100000 / 1024 is 97.6, shown as 97, and 97 * 1024 is 99328: the way back does not
        // restore the dropped remainder.
        QTest::newRow("remainder dropped") << 100000u << 97 << 99328u;
        // 1000 / 1024 gives 0, which is raised to 64, and 64 * 1024 is 65536.
        QTest::newRow("below the minimum") << 1000u << 64 << 65536u;
        QTest::newRow("exact") << 1048576u << 1024 << 1048576u;
        // The largest unsigned value is 4194303 whole kilobytes, limited to 20480. It must not
        // turn negative on its way to int, or it would end at the minimum instead.
        QTest::newRow("above the maximum") << 0xFFFFFFFFu << 20480 << 20971520u;
    }
    void packetSizesAreShownInWholeKilobytes()
    {
        QFETCH(unsigned int, bytes);
        QFETCH(int, kilobytes);
        QFETCH(unsigned int, written);
        // The range 64 to 20480 is in kilobytes while the getter and setter work in bytes. Both
        // conversions are static and get no camera id, so these rows need only the number and the
        // field.
        const YVSTransportSetDlg::Field size{
            "Packet Size", "KB", 64, 20480, &QCameraTask::GetUsbTransferSize, &QCameraTask::SetUsbTransferSize, 10};
        QCOMPARE(YVSTransportSetDlg::shownValue(bytes, size), kilobytes);
        QCOMPARE(YVSTransportSetDlg::cameraValue(kilobytes, size), written);
    }
};

NETNS_PAIR_TEST_MAIN(tst_TransportDialogs)
#include "tst_TransportDialogs.moc"
