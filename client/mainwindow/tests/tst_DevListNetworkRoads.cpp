// The device list's network roads over real GigE Vision cameras at the camera
// end of a namespace pair (needs root): a camera outside the host's subnet
// brought in through the Modify IP dialog, and a multicast change that the
// camera layer refuses while the camera grabs.
#include "ClientShutdownFixture.h"
#include "FakeGvCamera.h"
#include "ForceIpFakeCamera.h"
#include "NetnsPair.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QForceIPWidget.h"
#include "QMulitcastSettingDlg.h"
#include "QYvsCentralWindow.h"
#include "StructMulticast.h"
#include "TestRoot.h"
#include "YVSDeviceTree.h"
#include "YVSInterface.h"
#include "YVSModifyIPThread.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomTest.h"

#include <QPushButton>
#include <QTest>

namespace {

// Looked up afresh on every call, because the entry goes away when the camera closes. Null means
// either no entry or an entry without a camera task, so the waits below test the pointer before
// they ask for the state.
QCameraTask* taskOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

quint32 ip(const char* text)
{
    return YVSInterface::strIP2IntIP(QLatin1String(text));
}

} // namespace

// Each test runs in a fresh central window that init() builds and cleanup() takes down. The task
// manager, the operate thread and the dialog handler are shared by the whole process, so cleanup()
// has to leave all three idle before the next test starts.
class tst_DevListNetworkRoads : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Dereferenced while the test object is constructed, so the process's pair has to exist before
    // that.
    NetnsPair& m_pair = *NetnsPair::processPair();
    std::unique_ptr<QYvsCentralWindow> m_window;
    // Both pointers belong to the current m_window. init() fetches them again for each test, and
    // they dangle once cleanup() has reset the window.
    QDevListWidget* m_pPanel = nullptr;
    YVSDeviceTree* m_pTree = nullptr;

    // Matches a part of the serial text, so the test serials must not contain one another. Returns
    // null while the camera is not listed, which is what the timed waits poll for.
    QTreeWidgetItem* cameraItem(const QString& serial) const
    {
        for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
            if (m_pTree->isCameraItem(*it) && m_pTree->getCameraSerial(*it).contains(serial))
                return *it;
        return nullptr;
    }
    StructDeviceInfo record(QTreeWidgetItem* item) const
    {
        // A null item yields a default record, while idOf() needs a real item.
        return item ? item->data(0, YVSDeviceTree::RoleItemRecord).value<StructDeviceInfo>() : StructDeviceInfo();
    }
    long idOf(QTreeWidgetItem* item) const { return item->data(0, YVSDeviceTree::RoleItemId).toLongLong(); }
    // Press, release, press, double-click, release, as the window system delivers them.
    void doubleClick(QTreeWidgetItem* item)
    {
        // visualItemRect() counts in viewport coordinates, but the event goes to the top-level
        // window's handle, so the point is mapped first. The window must have been shown, since it
        // has no handle before that, and the item must not lie under a collapsed parent.
        QWidget* pWindow = m_pTree->window();
        const QPoint at = m_pTree->viewport()->mapTo(pWindow, m_pTree->visualItemRect(item).center());
        QTest::mouseDClick(pWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        YV_CC_SetVirtualCameraEnabled(false);
        QString why;
        QVERIFY2(ForceIpFakeCamera::prepareHost(m_pair.host(), &why), qPrintable(why));
    }
    void init()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        m_window->resize(1200, 800);
        m_window->show();
        m_pPanel = m_window->devListWidget();
        m_pTree = m_pPanel->deviceTree();
    }
    void cleanup()
    {
        // The handlers capture locals of the test function by reference. They are gone by now, so
        // the handler is removed before closing the window can raise another request.
        ZYQCustom::Test::clearHandler();
        if (m_window)
            m_window->close();
        // The operate thread may still be closing a camera, so the window is destroyed only after
        // it has ended. An entry left in the task manager then fails here instead of disturbing
        // the next test.
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window.reset();
        QCOMPARE(QCameraTaskManager::GetInstance()->GetCameraTaskCount(), 0);
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void modifyIpBringsACameraOutsideTheSubnetIn()
    {
        ForceIpFakeCamera camera;
        ForceIpFakeCamera::Setup setup;
        // The host end of the pair is in 10.213.7.x, so this address lies in another subnet and
        // the list has to show the camera as unreachable.
        setup.address = "192.168.77.5";
        setup.serial = "TQROADIP";
        setup.mac = "00:A1:B2:C3:D4:31";
        setup.config = YV_IP_CURRENT_STATIC | YV_IP_CURRENT_LLA;
        setup.gateway = "192.168.77.1";
        // Address, mask and gateway as stored in the camera. They differ from what the dialog
        // sets, so the stored values read back at the end prove that the change was written.
        setup.persistent = "192.168.77.5/255.255.255.0/192.168.77.1";
        QString why;
        QVERIFY2(camera.start(m_pair.camera(), setup, &why), qPrintable(why));
        m_pTree->updateDeviceTypes(5, false);
        QTRY_VERIFY_WITH_TIMEOUT(cameraItem(setup.serial), 30000);
        QTreeWidgetItem* item = cameraItem(setup.serial);
        const long lId = idOf(item);
        QCOMPARE(record(item).nDeviceState, DeviceState::GigeUnreachable);
        QCOMPARE(record(item).stDevInfo.SpecialInfo.stGigEInfo.nNetExport, NetnsPair::kHostIp);

        // The user types the last octet into the offered prefix and presses OK.
        QString shownIp;
        bool bEntryDuringDialog = false;
        int nResult = -1;
        QStringList boxes;
        // Runs inside doubleClick(), in place of the dialog's own event loop, so the results can
        // be checked as soon as doubleClick() returns.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::MessageBox) {
                boxes << request.text + QLatin1Char('|') + request.detail;
                return QVariant();
            }
            auto* pDialog = qobject_cast<QForceIPWidget*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pDialog)
                return QVariant();
            // Sampled while the dialog is up, because the entry is expected to exist only that
            // long.
            bEntryDuringDialog = QCameraTaskManager::GetInstance()->FindCameraTask(int(lId)) != nullptr;
            ZYQCustomLineEdit* pIp = pDialog->editor(QForceIPWidget::FieldIP);
            shownIp = pIp->text();
            pIp->setFocus();
            pIp->end(false);
            QTest::keyClicks(pIp, QStringLiteral("60"));
            // With OK disabled nResult stays -1, so the test fails at the comparison below instead
            // of waiting out the minute.
            if (!pDialog->cButton(0)->isEnabled())
                return 0;
            // The wait that follows keeps events running so that the thread's result can reach the
            // dialog. A message box ends it early, and its text then appears in the failure
            // message.
            pDialog->cOnOKClicked();
            // The change runs in the dialog's thread; success closes the dialog.
            QTest::qWaitFor([&] { return pDialog->result() == QDialog::Accepted || !boxes.isEmpty(); }, 60000);
            nResult = pDialog->result();
            return nResult;
        });
        doubleClick(item);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(shownIp, QStringLiteral("10.213.7."));
        QVERIFY(bEntryDuringDialog);
        QCOMPARE(nResult, int(QDialog::Accepted));
        // The same command may reach the camera more than once, so only distinct ones are
        // compared. The test typed just the address; the mask and the gateway came from the
        // dialog.
        QStringList forced = camera.forceIps();
        forced.removeDuplicates();
        QCOMPARE(forced, QStringList{"10.213.7.60 255.255.255.0 10.213.7.254"});
        // The entry made for the dialog is gone; the list finds the camera at its new address.
        QVERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(lId)));
        // The item is searched for again in each poll, since the list may replace it when the
        // address changes. Address and state have to be right at the same moment.
        QTRY_VERIFY_WITH_TIMEOUT(cameraItem(setup.serial)
                && record(cameraItem(setup.serial)).stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp == ip("10.213.7.60")
                && record(cameraItem(setup.serial)).nDeviceState == DeviceState::GigeFree,
            30000);
        // The id survives the change of address, which is why lId still serves below.
        QCOMPARE(idOf(cameraItem(setup.serial)), lId);
        // Static: it comes back there after a restart.
        uint32_t persistent[3] = {};
        // Index 0 holds the address and index 2 the gateway.
        QVERIFY(ForceIpFakeCamera::readPersistent(record(cameraItem(setup.serial)).stDevInfo, persistent));
        QCOMPARE(persistent[0], ip("10.213.7.60"));
        QCOMPARE(persistent[2], ip("10.213.7.254"));

        // Now a double-click opens it.
        doubleClick(cameraItem(setup.serial));
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId) && taskOf(lId)->GetCameraState() == 1, 30000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
    }

    void aMulticastChangeRefusedWhileGrabbingKeepsTheRecord()
    {
        FakeGvCamera fake;
        fake.setNamespace(m_pair.camera(), NetnsPair::kCameraAddress);
        YV_CC_DEVICE_INFO info{};
        QString why;
        QVERIFY2(fake.start(QStringLiteral("TQROADMC"), &info, &why), qPrintable(why));
        m_pTree->updateDeviceTypes(5, false);
        QTRY_VERIFY_WITH_TIMEOUT(cameraItem(QStringLiteral("TQROADMC")), 30000);
        QTreeWidgetItem* item = cameraItem(QStringLiteral("TQROADMC"));
        const long lId = idOf(item);
        // Opening goes on in the operate thread. State 1 is open and state 2 is grabbing; each
        // step waits for its state and then for the thread to end, so that no two operations
        // overlap.
        QVERIFY(m_window->OnOpenCamera(lId));
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId) && taskOf(lId)->GetCameraState() == 1, 30000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->OnToolBarBtnClicked(41, -1);
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId)->GetCameraState() == 2, 30000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        // Multicast has to be off at the start, or ticking the box would change nothing and the
        // comparison afterwards would prove nothing.
        const StructMulticast before = m_pPanel->getMulticastInfo(lId);
        QVERIFY(!before.bEnable);

        QStringList boxes;
        bool bOpenRows = false;
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::MessageBox) {
                boxes << request.text + QLatin1Char('|') + request.detail;
                return QVariant();
            }
            auto* pDialog = qobject_cast<QMulitcastSettingDlg*>(request.widget.data());
            if (request.kind != ZYQCustom::Test::Exec || !pDialog)
                return QVariant();
            // Open: the enable box is offered; ticking it shows the address.
            ZYQCustomCheckBox* pEnable = pDialog->enableBox();
            // isHidden() tells whether the widget itself was hidden. isVisible() would be false
            // for every child as long as the dialog is not on screen.
            bOpenRows = !pEnable->isHidden() && !pEnable->isChecked() && pDialog->addressEdit()->isHidden();
            pEnable->setChecked(true);
            bOpenRows = bOpenRows && !pDialog->addressEdit()->isHidden();
            pDialog->cOnOKClicked();
            return pDialog->result();
        });
        m_pTree->setCurrentItem(item);
        m_window->OnToolBarBtnClicked(44, lId);
        QVERIFY(bOpenRows);
        // With a detail the box shows the error first and the failure below it.
        QCOMPARE(boxes,
            QStringList{YVSInterface::GenerateYVSErrorDesc(YV_E_CALLORDER) + QStringLiteral("\r\n")
                + YVSInterface::GenerateSDKCode(YV_E_CALLORDER) + QStringLiteral("|Failed to set multicast.")});
        const StructMulticast after = m_pPanel->getMulticastInfo(lId);
        QCOMPARE(after.bEnable, before.bEnable);
        QCOMPARE(after.nIP, before.nIP);
        QCOMPARE(after.nRole, before.nRole);

        // The camera keeps streaming to this host alone, also after a restart of the grab.
        m_window->OnToolBarBtnClicked(42, -1);
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId)->GetCameraState() == 1, 30000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        m_window->OnToolBarBtnClicked(41, -1);
        QTRY_VERIFY_WITH_TIMEOUT(taskOf(lId)->GetCameraState() == 2, 30000);
        QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning());
        _YVCC_INTVALUE_EX_T destination{};
        // GevSCDA is the stream channel's destination address. A multicast setting that had
        // slipped through would leave a group address here instead of the host's own.
        QVERIFY(taskOf(lId)->GetNodeAccess().getInteger(QStringLiteral("GevSCDA"), &destination));
        QCOMPARE(quint32(destination.nCurValue), NetnsPair::kHostIp);
    }
};

NETNS_PAIR_TEST_MAIN(tst_DevListNetworkRoads)
#include "tst_DevListNetworkRoads.moc"
