// The device list's context menu over the real panel and the virtual camera:
// entries by item type and camera state, stay-on-top, adding a remote camera
// and the multicast setting of a closed camera.
#include "NetnsProcess.h"
#include "ClientShutdownFixture.h"
#include "CommonInterface.h"
#include "QAddCameraWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QDevListWidget.h"
#include "QForceIPWidget.h"
#include "QLocalCfg.h"
#include "QMulitcastSettingDlg.h"
#include "QYvsCentralWindow.h"
#include "CTreeStringItemValue.h"
#include "TestRoot.h"
#include "YVSDeviceTree.h"
#include "YVSFeatureTree.h"
#include "YVSMainFeatureWidget.h"
#include "YVSPropertyTreeItem.h"
#include "QPropertyLineEdit.h"
#include "YVSRenameUserId.h"
#include "QPrevTitleBar.h"
#include "QRenderWidget.h"
#include "RenderViewRegistry.h"
#include "YVSOperateCameraThread.h"
#include "ZYQCustomCheckBox.h"
#include "ZYQCustomComboBox.h"
#include "ZYQCustomLineEdit.h"
#include "ZYQCustomMenu.h"
#include "ZYQCustomTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QSignalSpy>

namespace {

// A camera without an entry or without a task reads as 0, so a closed camera can be compared like
// an open one (1) or an acquiring one (2).
int stateOf(long lCameraID)
{
    QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(int(lCameraID));
    QCameraTask* pTask = pEntry ? pEntry->GetCameraTask() : nullptr;
    return pTask ? pTask->GetCameraState() : 0;
}

} // namespace

// Each case gets a new central window and works on the device list inside it. menuFor() opens the
// context menu and reads it, while action() hands an entry straight to the panel's slot. Dialogs
// that an entry runs are answered by a test handler, which fills them in and returns the result,
// so nothing waits for a user.
class tst_DevListMenu : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    std::unique_ptr<QYvsCentralWindow> m_window;
    // The three raw pointers are taken from the window in init() and are not owned here. They may
    // be used only until cleanup() resets the window.
    QDevListWidget* m_pPanel = nullptr;
    YVSDeviceTree* m_pTree = nullptr;
    ZYQCustomMenu* m_pMenu = nullptr;

    // Returns the first match in the iterator's order, or null. Callers look the item up again
    // after a change to the list rather than keep a pointer to it.
    QTreeWidgetItem* itemOfType(int nType)
    {
        for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
            if ((*it)->data(0, YVSDeviceTree::RoleItemType).toInt() == nType)
                return *it;
        return nullptr;
    }
    // Needs a GigE camera in the list, which init() waits for; the lookup is not checked for null
    // here.
    long cameraId()
    {
        return itemOfType(YVSDeviceTree::ItemGigECamera)->data(0, YVSDeviceTree::RoleItemId).toLongLong();
    }
    // Right-click on the item; the visible entries as "id:text:enabled".
    QStringList menuFor(QTreeWidgetItem* item)
    {
        // Hidden first, so that a menu visible afterwards was opened by this very request.
        m_pMenu->hide();
        // A null item stands for empty space: a point 5 pixels from the left and bottom edges,
        // which must lie below the last row. The window size set in init() leaves room for that.
        const QPoint pos = item ? m_pTree->visualItemRect(item).center() : QPoint(5, m_pTree->viewport()->height() - 5);
        m_pPanel->OnDevListCunstomContextMenuRequested(pos);
        QStringList entries;
        for (QAction* pAction : m_pMenu->actions())
            if (!pAction->isSeparator() && pAction->isVisible())
                entries << QStringLiteral("%1:%2:%3")
                               .arg(pAction->data().toInt())
                               .arg(pAction->text())
                               .arg(pAction->isEnabled());
        return entries;
    }
    // Unlike menuFor(), this also finds hidden and disabled entries. It returns null if no entry
    // carries the id.
    QAction* action(int nId)
    {
        for (QAction* pAction : m_pMenu->actions())
            if (pAction->data().toInt() == nId && !pAction->isSeparator())
                return pAction;
        return nullptr;
    }
    // Events are processed while this waits, so results the worker posts to the window's thread
    // are still delivered.
    void waitIdle() { QTRY_VERIFY(!YVSOperateCameraThread::isThreadRunning()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }
    void init()
    {
        m_window = std::make_unique<QYvsCentralWindow>();
        QVERIFY(m_window->init());
        // The window gets a fixed size and is shown because menuFor() takes its click positions
        // from the laid-out tree.
        m_window->resize(1200, 800);
        m_window->show();
        m_pPanel = m_window->devListWidget();
        m_pTree = m_pPanel->deviceTree();
        m_pMenu = m_pPanel->findChild<ZYQCustomMenu*>(QStringLiteral("DevListMenu"));
        QVERIFY(m_pMenu);
        // The list fills some time after the window appears, and nearly all cases start from this
        // camera.
        QTRY_VERIFY_WITH_TIMEOUT(itemOfType(YVSDeviceTree::ItemGigECamera), 20000);
        // Drops requests made during start-up; the remote camera test counts the message boxes in
        // the whole log.
        ZYQCustom::Test::clearLog();
    }
    void cleanup()
    {
        // Comes first because several handlers capture local variables of the test function, which
        // has returned by now. Closing the window must not call them any more.
        ZYQCustom::Test::clearHandler();
        if (m_pMenu)
            m_pMenu->hide();
        if (m_window)
            m_window->close();
        waitIdle();
        m_window.reset();
    }
    void cleanupTestCase() { ClientShutdownFixture::shutDown(); }

    void gigECameraEntriesFollowItsState()
    {
        const long lId = cameraId();
        // The shortcut can be configured, so its text is read instead of written into the expected
        // entry, where it follows a tab.
        const QString strGrab = QLocalCfg::GetInstance()->GetShortcutKeyText(2);
        // Expanded list: no connect entry.
        QCOMPARE(menuFor(itemOfType(YVSDeviceTree::ItemGigECamera)),
            QStringList({QStringLiteral("39:Start Acquisition\t%1:0").arg(strGrab), "43:Modify IP:1",
                "44:Multicast Settings:1", "45:Rename User ID:0", "51:Stick to Top :1", "53:GVCP Settings:0",
                "54:GVSP Settings:0", "46:Event Monitor:0", "47:Save GenICam XML:0"}));
        QVERIFY(m_pMenu->isVisible());

        m_window->OnOpenCamera(lId);
        QTRY_COMPARE(stateOf(lId), 1);
        waitIdle();
        // With the list no longer expanded, the menu gains entry 38 for disconnecting.
        m_pPanel->OnSigExpand(false);
        // Opening the camera turns the entries around: those that need a connection become
        // enabled, while changing the IP address becomes disabled.
        QCOMPARE(menuFor(itemOfType(YVSDeviceTree::ItemGigECamera)),
            QStringList({"38:Disconnect Camera:1", QStringLiteral("39:Start Acquisition\t%1:1").arg(strGrab),
                "43:Modify IP:0", "44:Multicast Settings:1", "45:Rename User ID:1", "51:Stick to Top :1",
                "53:GVCP Settings:1", "54:GVSP Settings:1", "46:Event Monitor:1", "47:Save GenICam XML:1"}));

        m_window->OnStartGrabbing(lId);
        QTRY_COMPARE(stateOf(lId), 2);
        waitIdle();
        // Compared with the open camera, just two entries differ: 39 now offers to stop, and the
        // multicast settings are disabled.
        QCOMPARE(menuFor(itemOfType(YVSDeviceTree::ItemGigECamera)),
            QStringList({"38:Disconnect Camera:1", QStringLiteral("39:Stop Acquisition\t%1:1").arg(strGrab),
                "43:Modify IP:0", "44:Multicast Settings:0", "45:Rename User ID:1", "51:Stick to Top :1",
                "53:GVCP Settings:1", "54:GVSP Settings:1", "46:Event Monitor:1", "47:Save GenICam XML:1"}));
        m_pPanel->OnSigExpand(true);
    }

    void adapterAndEmptySpace()
    {
        QCOMPARE(menuFor(itemOfType(YVSDeviceTree::ItemNetwork)),
            QStringList({"48:NIC Settings:1", "49:Add Remote Camera:1"}));
        m_pMenu->hide();
        // The returned entries are of no interest here, since the menu object may still hold those
        // of the last item. What counts is that it stays hidden.
        menuFor(nullptr);
        QVERIFY(!m_pMenu->isVisible());
    }

    void stickThenUnstickLeavesTheList()
    {
        QLocalCfg* pCfg = QLocalCfg::GetInstance();
        // The list is compared with its earlier content and not with an empty one, so cameras
        // already in it do not disturb the test.
        const QStringList before = pCfg->GetStayTopCameras();
        QTreeWidgetItem* pItem = itemOfType(YVSDeviceTree::ItemGigECamera);
        // The slot receives only the action, not the item, so the camera is made the current item
        // before the call.
        m_pTree->setCurrentItem(pItem);
        m_pPanel->OnRBtnClicked(action(51));
        QCOMPARE(pCfg->GetStayTopCameras().size(), before.size() + 1);
        pItem = itemOfType(YVSDeviceTree::ItemGigECamera);
        // Filtering by "51:" leaves the one entry whose text must have changed.
        QCOMPARE(menuFor(pItem).filter(QStringLiteral("51:")), QStringList({"51:Cancel Sticking to Top:1"}));
        m_pTree->setCurrentItem(pItem);
        m_pPanel->OnRBtnClicked(action(51));
        QCOMPARE(pCfg->GetStayTopCameras(), before);
    }

    void addRemoteCameraWithEmptyOrRefusedAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("boxes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("refused") << QStringLiteral("0.0.0.0") << 1;
    }
    void addRemoteCameraWithEmptyOrRefusedAddress()
    {
        QFETCH(QString, address);
        int nCameras = 0;
        for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
            nCameras += m_pTree->isCameraItem(*it) ? 1 : 0;
        m_pTree->setCurrentItem(itemOfType(YVSDeviceTree::ItemNetwork));
        // Plays the user: it types the row's address and returns 1 to accept the dialog. Other
        // requests, the failure box among them, get an empty answer and are found in the log
        // afterwards.
        ZYQCustom::Test::setHandler([address](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pDialog = qobject_cast<QAddCameraWidget*>(request.widget.data())) {
                pDialog->addressEdit()->setText(address);
                return 1;
            }
            return QVariant();
        });
        m_pPanel->OnRBtnClicked(action(49));
        QList<ZYQCustom::Test::Request> boxes;
        for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log())
            if (request.kind == ZYQCustom::Test::MessageBox)
                boxes << request;
        QTEST(int(boxes.size()), "boxes");
        if (!boxes.isEmpty())
            QVERIFY(boxes[0].text.startsWith(QStringLiteral("Failed to add the camera.")));
        int nAfter = 0;
        for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
            nAfter += m_pTree->isCameraItem(*it) ? 1 : 0;
        QCOMPARE(nAfter, nCameras);
        // The address is remembered in both rows, even though no camera was added.
        QCOMPARE(QLocalCfg::GetInstance()->GetAddCameraIP(), address);
    }

    void modifyIpRunsTheDialogOnATemporaryEntry()
    {
        const long lId = cameraId();
        StructDeviceInfo stRecord;
        QVERIFY(m_pPanel->getDeviceInfo(lId, &stRecord));
        m_pTree->setCurrentItem(itemOfType(YVSDeviceTree::ItemGigECamera));
        bool bEntryDuringDialog = false;
        int nDialogIp = 0;
        // The entry has to be looked up from inside the handler, because it exists only while the
        // dialog runs. Returning 0 rejects the dialog, so the camera's address stays as it is.
        ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pDialog = qobject_cast<QForceIPWidget*>(request.widget.data())) {
                bEntryDuringDialog
                    = QCameraTaskManager::GetInstance()->FindCameraTask(int(pDialog->cameraId())) != nullptr;
                nDialogIp = int(pDialog->deviceInfo().nIP);
                return 0;
            }
            return QVariant();
        });
        m_window->OnToolBarBtnClicked(43, lId);
        // The flag starts as false, so this also fails if the dialog never appeared.
        QVERIFY(bEntryDuringDialog);
        QCOMPARE(nDialogIp, int(stRecord.stDevInfo.SpecialInfo.stGigEInfo.nCurrentIp));
        // The camera was never opened, so no entry may remain once the dialog has ended.
        QVERIFY(!QCameraTaskManager::GetInstance()->FindCameraTask(int(lId)));
    }

    void renameUserIdWritesTheNodeThroughTheFeatureTree()
    {
        const long lId = cameraId();
        QVERIFY(m_window->OnOpenCamera(lId, false));
        QTRY_COMPARE(stateOf(lId), 1);
        waitIdle();
        YVSFeatureTree* pTree = YVSMainFeatureWidget::instance()->featureTree(int(lId), true);
        // The first read gave the node its value holder's length.
        QTRY_VERIFY([pTree] {
            YVSPropertyTreeItem* pNode = pTree->findItem(QStringLiteral("DeviceUserID"));
            auto* pValue = pNode ? dynamic_cast<CTreeStringItemValue*>(pNode->value()) : nullptr;
            return pValue && pValue->m_nMaxLength > 0;
        }());
        m_pTree->setCurrentItem(itemOfType(YVSDeviceTree::ItemGigECamera));
        QCameraTask* pTask = QCameraTaskManager::GetInstance()->FindCameraTask(int(lId))->GetCameraTask();
        // Typed text (null: OK without editing) and what reaches the camera's 16-byte node.
        const struct {
            const char* typed;
            const char* written;
        } cases[] = {
            {"Line 7", "Line 7"},
            {nullptr, "Line 7"},
            {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
            {"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D", "\u4E00\u4E8C\u4E09\u56DB\u4E94"},
        };
        for (const auto& c : cases) {
            QString strTip;
            QString strShown;
            ZYQCustom::Test::setHandler([&](const ZYQCustom::Test::Request& request) -> QVariant {
                if (auto* pDialog = qobject_cast<YVSRenameUserId*>(request.widget.data())) {
                    strTip = pDialog->nameEdit()->toolTip();
                    strShown = pDialog->nameEdit()->text();
                    if (c.typed)
                        pDialog->nameEdit()->setText(QString::fromUtf8(c.typed));
                    return 1;
                }
                return QVariant();
            });
            m_window->OnToolBarBtnClicked(45, lId);
            // strTip is empty at the start of each round, so this also shows that the dialog
            // really ran.
            QCOMPARE(strTip, QStringLiteral("Length Limit: 15"));
            if (!c.typed)
                QCOMPARE(strShown, QString::fromUtf8(c.written));
            QString strValue;
            QVERIFY(pTask->GetNodeAccess().getString(QStringLiteral("DeviceUserID"), &strValue));
            QCOMPARE(strValue, QString::fromUtf8(c.written));
            // The open camera's view is named as the list names it.
            QRenderWidget* pView = COMMONINTERFACE::GetRenderWidgetMap().value(int(lId));
            QVERIFY(pView && pView->GetTitleBar());
            // The title may contain more than the name, and it follows the rename with some delay,
            // hence the search within it and the longer wait.
            QTRY_VERIFY2_WITH_TIMEOUT(pView->GetTitleBar()->GetTitle().contains(QString::fromUtf8(c.written)),
                qPrintable(pView->GetTitleBar()->GetTitle()), 20000);
        }
        // Leaves the name empty, so that the last case's text does not stay in the camera.
        QVERIFY(pTask->GetNodeAccess().setString(QStringLiteral("DeviceUserID"), QString()));
    }

    void transferEntriesRunTheirDialogs()
    {
        m_pTree->setCurrentItem(itemOfType(YVSDeviceTree::ItemGigECamera));
        QStringList seen;
        // Notes the class of each dialog that is run and gives no answer of its own. Message boxes
        // and other kinds of request are left out.
        ZYQCustom::Test::setHandler([&seen](const ZYQCustom::Test::Request& request) -> QVariant {
            if (request.kind == ZYQCustom::Test::Exec && request.widget)
                seen << QString::fromLatin1(request.widget->metaObject()->className());
            return QVariant();
        });
        // The camera is closed here, so 53 and 54 are disabled in its menu and 52 is not listed
        // for it at all. Calling the slot directly still runs all three, and the names must come
        // in this order.
        for (int nId : {52, 53, 54})
            m_pPanel->OnRBtnClicked(action(nId));
        QCOMPARE(seen, QStringList({"YVSUSBTransferSetDlg", "YVSGVCPSetDlg", "YVSGVSPSetDlg"}));
    }

    void multicastOnAClosedCameraOpensItForControllers_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("opens");
        // Role 2 is offered only for a device another host streams to (state 6).
        QTest::newRow("controller and receiver") << 0 << true << true;
        QTest::newRow("controller") << 1 << true << true;
        // Even with multicast off the accepted settings have to be stored; the camera just stays
        // closed.
        QTest::newRow("multicast off") << 1 << false << false;
    }
    void multicastOnAClosedCameraOpensItForControllers()
    {
        QFETCH(int, role);
        QFETCH(bool, enable);
        const long lId = cameraId();
        m_pTree->setCurrentItem(itemOfType(YVSDeviceTree::ItemGigECamera));
        ZYQCustom::Test::setHandler([role, enable](const ZYQCustom::Test::Request& request) -> QVariant {
            if (auto* pDialog = qobject_cast<QMulitcastSettingDlg*>(request.widget.data())) {
                // A closed camera's role can be chosen.
                if (!pDialog->roleBox()->isEnabled())
                    return 0;
                // The role is found by its item data, so the test does not depend on the order of
                // entries in the box.
                pDialog->roleBox()->setCurrentIndex(pDialog->roleBox()->findData(role));
                pDialog->enableBox()->setChecked(enable);
                return 1;
            }
            return QVariant();
        });
        // Has to be connected before the entry is triggered, or the request to open the camera
        // would be missed.
        QSignalSpy spy(m_pPanel, SIGNAL(SigOnOpenCamera(long)));
        m_pPanel->OnRBtnClicked(action(44));
        QFETCH(bool, opens);
        QCOMPARE(spy.count(), opens ? 1 : 0);
        const StructMulticast stNow = m_pPanel->getMulticastInfo(lId);
        QCOMPARE(stNow.nRole, role);
        QCOMPARE(stNow.bEnable, enable);
        // The controller rows may have started an opening, which should end before cleanup()
        // closes the window.
        waitIdle();
    }
};

NETNS_TEST_MAIN(tst_DevListMenu)
#include "tst_DevListMenu.moc"
